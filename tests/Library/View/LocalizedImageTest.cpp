// Localized images: the picture of the locale in use, at its own size.
#include "ViewTestScene.h"

#include "Engine/Ui/Image.h"
#include "Library/View/LocalizedImage.h"

#include <gtest/gtest.h>

using namespace Vostrel::Mossgard::Library;
using ViewTesting::ViewTestScene;

namespace {

// The size given here is the sprite's own and independent of the 8 by 8 pixels. Each picture gets
// a different one, so the rectangle's size also shows which was applied.
std::shared_ptr<Engine::Sprite> Picture(Engine::Vec2 size) {
    return Engine::Sprite::FromTexture(Engine::Texture::Solid(8, 8, 0xFFFFFFFFu), size);
}

TEST(LocalizedImageTest, ShowsThePictureOfTheLocaleInUseAtItsOwnSize) {
    // Each language gets a fresh scene, because the device language is chosen when the scene is
    // built.
    for (const char* language : {"en", "ru", "de"}) {
        ViewTestScene s(language);
        // German is a supported locale but has no picture below, so it tests a missing entry and
        // not a fallback to another language.
        s.MakeLocaleHelper({"en", "ru", "de"}, {"en", "ru", "de"});
        auto en = Picture({2, 1}), ru = Picture({3, 1});
        auto& o = s.canvas->Object().CreateChild("logo");
        auto& rect = o.AddComponent<Engine::LayoutRect>(Engine::Vec2{5, 5});
        auto& image = o.AddComponent<Engine::Image>(Picture({1, 1}));
        o.AddComponent<View::LocalizedImage>(
            std::vector<View::LocalizedImageData>{View::LocalizedImageData("en", en), View::LocalizedImageData("ru", ru)});
        s.Frame();
        if (std::string(language) == "en") {
            EXPECT_EQ(image.GetSprite(), en);
            EXPECT_EQ(rect.Size(), (Engine::Vec2{2, 1}));
        } else if (std::string(language) == "ru") {
            EXPECT_EQ(image.GetSprite(), ru);
            EXPECT_EQ(rect.Size(), (Engine::Vec2{3, 1}));
        } else {
            // The image began with a 1 by 1 sprite, so null means it was cleared. The rectangle
            // keeps its 5 by 5, having no picture to take a size from.
            EXPECT_EQ(image.GetSprite(), nullptr);
            EXPECT_EQ(rect.Size(), (Engine::Vec2{5, 5}));
        }
    }
}

} // namespace
