#pragma once
// The running engine: one scene, the routine scheduler, the modules, the data
// folder and the application services. One frame runs in a fixed order:
//   1. input            2. physics steps (fixed 0.02 s, scaled time)
//   3. start + update   4. routines          5. after-update
//   6. module after-update work, removal of destroyed objects   7. render
#include "Engine/Core/Module.h"
#include "Engine/Core/RoutineScheduler.h"
#include "Engine/Core/Scene.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct RuntimeOptions {
    std::filesystem::path dataDir;       // empty: no data folder (nothing is stored)
    std::optional<uint64_t> seed;        // empty: seeded from the clock
    bool headless = true;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The live runtime, or nullptr.
    static Runtime* Current();

    Scene& GetScene() { return _scene; }
    RoutineScheduler& Routines() { return _routines; }
    const RuntimeOptions& Options() const { return _options; }
    const std::filesystem::path& DataDir() const { return _options.dataDir; }
    bool Headless() const { return _options.headless; }

    // Modules run in the order they were added; the runtime owns them.
    template <class T, class... Args> T& AddModule(Args&&... args) {
        auto m = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *m;
        _modules.push_back(std::move(m));
        return ref;
    }
    template <class T> T* GetModule() const {
        for (auto& m : _modules)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    // Runs one frame that lasted `unscaledSeconds` of real time.
    void Frame(float unscaledSeconds);
    uint64_t FramesRun() const { return _framesRun; }

    // The application gained or lost the focus, or was paused or resumed.
    // Delivered to the components at the start of the next frame.
    void SetFocus(bool focused);
    void SetPaused(bool paused);
    // Told of each focus (isFocus) or pause change as it is asked for (a session's recording).
    std::function<void(bool isFocus, bool value)> focusObserver;

    // Writes a PNG of the current frame through the module that renders.
    bool Screenshot(const std::filesystem::path& file, std::string& error);

    // Application services.
    void Quit() { _quit = true; }
    bool QuitRequested() const { return _quit; }
    void OpenUrl(const std::string& url);
    std::function<void(const std::string&)> openUrlHandler;   // set by the window driver
    // Screen sleep time-out in seconds; -1 never sleeps.
    void SetSleepTimeout(int seconds) { _sleepTimeout = seconds; }
    int SleepTimeout() const { return _sleepTimeout; }
    // The device's language as an ISO 639-1 code ("en", "ru"); "en" when unknown.
    std::string DeviceLanguage() const;
    std::function<std::string()> deviceLanguageHandler;   // set by the window driver
    // Fullscreen on or off, through the window while there is one (the window
    // driver sets the two handlers); without a window only remembered.
    bool Fullscreen() const { return fullscreenQuery ? fullscreenQuery() : _fullscreen; }
    void SetFullscreen(bool fullscreen);
    std::function<bool()> fullscreenQuery;
    std::function<void(bool)> fullscreenHandler;
    // Asks the engine to drop cached assets that nothing uses (no-op where nothing is cached).
    std::function<void()> releaseUnusedAssetsHandler;
    void ReleaseUnusedAssets();

private:
    RuntimeOptions _options;
    RoutineScheduler _routines;   // declared before the scene, so it outlives every component
    Scene _scene;
    std::vector<std::unique_ptr<Module>> _modules;
    double _physicsAccumulator = 0;
    uint64_t _framesRun = 0;
    std::vector<std::pair<bool, bool>> _pendingFocus;   // (is focus, value)
    bool _quit = false;
    int _sleepTimeout = 0;
    bool _fullscreen = false;
};

} // namespace Engine
