/*
 * Picks the first entry whose locale key equals the current one and gives its sprite to the Image
 * on the same object. A missing Image is logged and nothing changes.
 */
#include "Library/View/LocalizedImage.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Ui/Image.h"
#include "Library/L10n/LocaleHelper.h"

namespace Vostrel::Mossgard::Library::View {

void LocalizedImage::UpdateSprite() {
    auto* image = GetComponent<Engine::Image>();
    if (!image) {
        Engine::Log::Error("[LocalizedImage] '" + Object().Name() + "' has no Image on its object");
        return;
    }
    auto* helper = L10n::LocaleHelper::Current();
    std::string locale = helper ? helper->GetCurrentLocaleKey() : std::string();
    for (const auto& data : _imageDatas) {
        if (data.LocaleString() == locale) {
            image->SetSprite(data.Sprite());
            // The native size comes from the sprite, so it is applied after the sprite is set.
            image->SetNativeSize();
            return;
        }
    }
    image->SetSprite(nullptr);
}

} // namespace Vostrel::Mossgard::Library::View
