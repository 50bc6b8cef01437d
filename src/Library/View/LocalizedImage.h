#pragma once
// Shows, on the image of its own object, the picture made for the current
// locale, at the picture's own size. With no picture for the locale the image
// is left with none and keeps its size.
#include "Engine/Core/Component.h"
#include "Library/View/LocalizedImageData.h"

#include <vector>

namespace Vostrel::Mossgard::Library::View {

class LocalizedImage : public Engine::Component {
public:
    explicit LocalizedImage(std::vector<LocalizedImageData> imageDatas = {}) : _imageDatas(std::move(imageDatas)) {}

    void UpdateSprite();
    const std::vector<LocalizedImageData>& ImageDatas() const { return _imageDatas; }

protected:
    void OnStart() override { UpdateSprite(); }

private:
    std::vector<LocalizedImageData> _imageDatas;
};

} // namespace Vostrel::Mossgard::Library::View
