#pragma once
// A headless runtime over a data folder with the game's services (the store,
// the game services, the texts, the dialogs and toasts), the gameplay scene in
// plain pictures with its game controller, and the shop built as in the game,
// hidden until Open. With `render`, frames are drawn by the software renderer
// and can be written as PNG.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Math.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Button;
class Canvas;
class GameObject;
} // namespace Engine
namespace Vostrel::Mossgard::Library::Data { class DataHelper; }
namespace Vostrel::Skyrung::App::Shop { class ShopMenuController; class PersonShopItemView; }
namespace Vostrel::Skyrung::Game { class GameController; class PersonController; }

namespace Testing {

class ShopFixture {
public:
    explicit ShopFixture(const std::filesystem::path& dataDir, bool render = false, const std::string& locale = "en");
    ~ShopFixture();
    ShopFixture(const ShopFixture&) = delete;
    ShopFixture& operator=(const ShopFixture&) = delete;

    Engine::Runtime& Runtime() { return *_runtime; }
    Vostrel::Skyrung::App::Shop::ShopMenuController& Shop() { return *_shop; }
    Vostrel::Mossgard::Library::Data::DataHelper& Data();
    Vostrel::Skyrung::Game::PersonController& Person() { return *_person; }
    Engine::Canvas& ShopCanvas();

    // Shows the shop (as the menu switcher does) and runs a frame.
    void Open();
    void Close();
    void Frames(int count = 1);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }
    // The shown element of the shop with that widget name (nullptr when none is shown).
    Engine::GameObject* Named(const std::string& name);
    // Taps the named widget's centre as a player would.
    void Press(const std::string& name);
    std::string TextOf(const std::string& name);
    // The text of the toast on screen ("" when none).
    std::string Toast();
    // The ids of the achievements reported since the last call.
    std::vector<std::string> Reported();
    Vostrel::Skyrung::App::Shop::PersonShopItemView& Page(int i);
    bool Screenshot(const std::filesystem::path& file);

private:
    std::unique_ptr<Engine::Runtime> _runtime;
    std::unique_ptr<Engine::LogCapture> _log;
    Vostrel::Skyrung::App::Shop::ShopMenuController* _shop = nullptr;
    Vostrel::Skyrung::Game::PersonController* _person = nullptr;
};

} // namespace Testing
