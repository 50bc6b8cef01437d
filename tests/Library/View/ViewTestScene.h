#pragma once
// A running scene for the localisation, widget and dialog tests: a data
// folder and an asset folder of its own in a temporary folder, a chosen device
// language, a camera and a canvas, and helpers to write locale files and make
// the locale helper.
#include "Engine/Assets/Assets.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Camera.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/LayoutRect.h"
#include "Engine/Ui/TextLabel.h"
#include "Library/L10n/LocaleHelper.h"
#include "Library/View/LocalizedText.h"
#include "Support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ViewTesting {

inline Engine::RuntimeOptions OptionsIn(const Testing::TempDir& dir) {
    Engine::RuntimeOptions o;
    o.dataDir = dir.Path() / "data";
    o.seed = 7;
    return o;
}

class ViewTestScene {
public:
    explicit ViewTestScene(std::string deviceLanguage = "en") : rt(OptionsIn(temp)), language(std::move(deviceLanguage)) {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        rt.deviceLanguageHandler = [this] { return language; };
        Engine::Assets::SetRoot(temp.Path() / "assets");
        std::filesystem::create_directories(temp.Path() / "assets" / "Languages");
        rt.GetScene().Load([](Engine::Scene&) {});
        camera = &rt.GetScene().CreateObject("Camera").AddComponent<Engine::Camera>();
        canvas = &Engine::Canvas::Create(rt.GetScene(), "Canvas");
    }
    ~ViewTestScene() { Engine::Log::SetStderrLevel(Engine::LogLevel::Info); }

    Engine::Scene& Scene() { return rt.GetScene(); }

    // Writes a file under the asset folder, for example "Languages/en/menu.properties".
    void WriteAsset(const std::string& path, const std::string& bytes) {
        auto file = temp.Path() / "assets" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The English and Russian test tables.
    void WriteEnglishAndRussian() {
        WriteAsset("Languages/en/main.properties", "hello = Hello\nscore = Score: {0}\nname = Bob\n");
        WriteAsset("Languages/en/more.properties", "time = {0:00}:{1:00}\n");
        WriteAsset("Languages/ru/main.properties", "hello = Привет\nscore = Очки: {0}\nname = Боб\n");
        WriteAsset("Languages/ru/more.properties", "time = {0:00}:{1:00}\n");
    }
    // The locale helper on a container object of its own, created at once.
    Vostrel::Mossgard::Library::L10n::LocaleHelper& MakeLocaleHelper(std::vector<std::string> keys = {"en", "ru"},
                                                                     std::vector<std::string> languages = {"en", "ru"},
                                                                     const std::string& name = "Container") {
        auto& o = Scene().CreateObject(name);
        return o.AddComponent<Vostrel::Mossgard::Library::L10n::LocaleHelper>(std::move(keys), std::move(languages));
    }
    // An element of the canvas with a text label and a localised text.
    Vostrel::Mossgard::Library::View::LocalizedText& MakeText(const std::string& key = "", Engine::Vec2 size = {6, 1}) {
        auto& o = canvas->Object().CreateChild("text");
        o.AddComponent<Engine::LayoutRect>(size);
        o.AddComponent<Engine::TextLabel>("", 0.4f);
        return o.AddComponent<Vostrel::Mossgard::Library::View::LocalizedText>(key);
    }
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.Frame(1.0f / 60);
    }

    Testing::TempDir temp{"skyrung-view"};
    Engine::Runtime rt;
    std::string language;
    Engine::Camera* camera = nullptr;
    Engine::Canvas* canvas = nullptr;
};

} // namespace ViewTesting
