#pragma once
// One picture of a LocalizedImage: the locale key it is made for and the sprite.
#include "Engine/Render/Sprite.h"

#include <memory>
#include <string>

namespace Vostrel::Mossgard::Library::View {

class LocalizedImageData {
public:
    LocalizedImageData(std::string localeString, std::shared_ptr<Engine::Sprite> sprite)
        : _localeString(std::move(localeString)), _sprite(std::move(sprite)) {}

    const std::string& LocaleString() const { return _localeString; }
    const std::shared_ptr<Engine::Sprite>& Sprite() const { return _sprite; }

private:
    std::string _localeString;
    std::shared_ptr<Engine::Sprite> _sprite;
};

} // namespace Vostrel::Mossgard::Library::View
