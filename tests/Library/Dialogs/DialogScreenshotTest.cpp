// A headless frame of the interface in Russian, drawn by the software
// renderer: a dialog with a title, a message and two buttons over the scene,
// and a toast. The PNG goes to a temporary folder (and, when
// SKYRUNG_SCREENSHOT_DIR is set, is copied there to be looked at).
#include "DialogsTestScene.h"

#include "Engine/Render/RenderModule.h"
#include "Engine/Render/SoftwareBackend.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

using namespace Vostrel::Mossgard::Library;
using DialogsTesting::DialogsTestScene;

namespace {

// Pixels in a box of the frame (view pixels, y down) darker than `level` in every channel.
size_t DarkPixels(const Engine::FrameBuffer& frame, int x0, int y0, int x1, int y1, int level) {
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t p = frame.Rgba(x, y);
            if (static_cast<int>(p >> 24) < level && static_cast<int>((p >> 16) & 0xFF) < level &&
                static_cast<int>((p >> 8) & 0xFF) < level)
                ++n;
        }
    return n;
}

size_t LightPixels(const Engine::FrameBuffer& frame, int x0, int y0, int x1, int y1, int level) {
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t p = frame.Rgba(x, y);
            if (static_cast<int>(p >> 24) > level && static_cast<int>((p >> 16) & 0xFF) > level &&
                static_cast<int>((p >> 8) & 0xFF) > level)
                ++n;
        }
    return n;
}

TEST(DialogScreenshotTest, ARussianDialogWithTwoButtonsAndAToastAreLegible) {
    DialogsTestScene s("ru");
    Engine::Assets::SetRoot(Testing::SourceDir() / "assets");
    ASSERT_TRUE(std::filesystem::is_directory(Testing::SourceDir() / "assets" / "Languages"));
    auto& render = s.rt.AddModule<Engine::RenderModule>(std::make_unique<Engine::SoftwareBackend>());
    s.MakeLocaleHelper();

    // Something of a menu behind the dialog.
    auto& menu = s.canvas->Object().CreateChild("Menu");
    menu.AddComponent<Engine::LayoutRect>().SetFillParent(true);
    menu.AddComponent<Engine::Image>(nullptr, Engine::Color{0.45f, 0.72f, 0.9f, 1});
    auto& heading = menu.CreateChild("Heading");
    heading.AddComponent<Engine::LayoutRect>(Engine::Vec2{9, 1.4f}, Engine::Vec2{0.5f, 1}).SetAnchoredPosition({0, -1.3f});
    heading.AddComponent<Engine::TextLabel>("", 0.9f, Engine::FontStyle::Bold);
    heading.AddComponent<View::LocalizedText>("menu_title");

    auto& dialog = s.container->ShowTwoButtonsDialog("dialog_exit_title", "dialog_exit_message", [] {}, [] {});
    s.container->ShowToast("shop_no_enough_money");
    s.Frame(3);
    EXPECT_EQ(dialog.Title()->ShownText(), "Покинуть восхождение?");
    EXPECT_EQ(dialog.PositiveButton()->Object().GetComponentInChildren<View::LocalizedText>()->ShownText(), "Да");

    Testing::TempDir out("skyrung-shot");
    auto png = out.Path() / "dialog_ru.png";
    std::string error;
    ASSERT_TRUE(s.rt.Screenshot(png, error)) << error;
    EXPECT_GT(std::filesystem::file_size(png), 2000u);
    if (const char* keep = std::getenv("SKYRUNG_SCREENSHOT_DIR"); keep && *keep) {
        std::filesystem::create_directories(keep);
        std::filesystem::copy_file(png, std::filesystem::path(keep) / png.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The frame has the view's size; the title, message and button labels are inked.
    const auto& frame = render.Backend().Frame();
    ASSERT_EQ(frame.Width(), 600);
    ASSERT_EQ(frame.Height(), 800);
    auto box = [&](Engine::LayoutRect* r) {
        Engine::Rect w = r->WorldRect();
        Engine::Vec2 a = s.camera->WorldToScreen({w.x, w.Top()}), b = s.camera->WorldToScreen({w.Right(), w.y});
        return std::array<int, 4>{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y)};
    };
    auto title = box(dialog.Title()->GetComponent<Engine::LayoutRect>());
    EXPECT_GT(DarkPixels(frame, title[0], title[1], title[2], title[3], 90), 400u);
    auto message = box(dialog.Message()->GetComponent<Engine::LayoutRect>());
    EXPECT_GT(DarkPixels(frame, message[0], message[1], message[2], message[3], 120), 400u);
    auto yes = box(dialog.PositiveButton()->GetComponent<Engine::LayoutRect>());
    EXPECT_GT(LightPixels(frame, yes[0], yes[1], yes[2], yes[3], 230), 60u);
    auto* toast = s.container->CurrentToast();
    ASSERT_NE(toast, nullptr);
    auto toastBox = box(toast->GetComponent<Engine::LayoutRect>());
    EXPECT_GT(LightPixels(frame, toastBox[0], toastBox[1], toastBox[2], toastBox[3], 200), 300u);
}

} // namespace
