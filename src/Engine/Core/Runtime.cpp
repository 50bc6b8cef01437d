#include "Engine/Core/Runtime.h"

#include "Engine/Core/SafeFiles.h"

#include "Engine/Core/Input.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Preferences.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace Engine {
namespace {
Runtime* g_current = nullptr;
// At most this many physics steps per frame; a longer frame drops the rest.
constexpr int MaxPhysicsStepsPerFrame = 8;
} // namespace

Runtime::Runtime(RuntimeOptions options) : _options(std::move(options)) {
    if (g_current) throw std::logic_error("only one runtime can run at a time");
    g_current = this;
    Time::Reset();
    Input::Reset();
    Random::Seed(_options.seed ? *_options.seed
                               : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    if (!_options.dataDir.empty()) {
        std::string error;
        if (!SafeFiles::MakePrivateFolder(_options.dataDir, error)) throw std::runtime_error(error);
    }
    Preferences::UseFolder(_options.dataDir);
}

Runtime::~Runtime() {
    _scene.Clear();
    _modules.clear();
    Preferences::Close();   // unsaved preference changes go to this runtime's data folder
    Preferences::UseFolder({});
    Time::SetTimeScale(1);
    g_current = nullptr;
}

Runtime* Runtime::Current() { return g_current; }

void Runtime::SetFocus(bool focused) {
    if (focusObserver) focusObserver(true, focused);
    _pendingFocus.push_back({true, focused});
}
void Runtime::SetPaused(bool paused) {
    if (focusObserver) focusObserver(false, paused);
    _pendingFocus.push_back({false, paused});
}

void Runtime::Frame(float unscaledSeconds) {
    Time::BeginFrame(unscaledSeconds);

    // Focus and pause changes, then the input each module gathered.
    if (!_pendingFocus.empty()) {
        auto pending = std::move(_pendingFocus);
        _pendingFocus.clear();
        for (auto [isFocus, value] : pending) {
            if (isFocus) _scene.BroadcastFocus(value);
            else _scene.BroadcastPause(value);
        }
    }
    for (auto& m : _modules) m->ProcessInput();

    // Fixed physics steps in scaled time.
    _physicsAccumulator += static_cast<double>(Time::DeltaTime());
    int steps = 0;
    constexpr double step = Time::FixedDeltaTime;
    while (_physicsAccumulator + 1e-7 >= step) {
        _physicsAccumulator -= step;
        if (steps++ >= MaxPhysicsStepsPerFrame) continue;
        _scene.RunPhysicsStep();
        for (auto& m : _modules) m->PhysicsStep(Time::FixedDeltaTime);
    }
    if (_physicsAccumulator < 0) _physicsAccumulator = 0;

    // Starts and updates, then the routines whose wait is over, then the late updates.
    _scene.RunStartAndUpdate();
    _routines.Step();
    _scene.RunLateUpdate();

    // The modules' after-frame work, then the objects destroyed during the frame go.
    for (auto& m : _modules) m->AfterLateUpdate();
    _scene.RemoveDestroyed();

    // The picture of the frame.
    for (auto& m : _modules) m->Render();
    Input::EndFrame();
    ++_framesRun;
}

bool Runtime::Screenshot(const std::filesystem::path& file, std::string& error) {
    for (auto& m : _modules)
        if (m->TakesScreenshots()) return m->Screenshot(file, error);
    error = "no renderer is running, so there is nothing to take a screenshot of";
    return false;
}

void Runtime::OpenUrl(const std::string& url) {
    if (openUrlHandler) openUrlHandler(url);
    else Log::Info("[Application] OpenUrl : " + url);
}

void Runtime::SetFullscreen(bool fullscreen) {
    _fullscreen = fullscreen;
    if (fullscreenHandler) fullscreenHandler(fullscreen);
    else Log::Info(std::string("[Application] fullscreen : ") + (fullscreen ? "on" : "off"));
}

std::string Runtime::DeviceLanguage() const {
    if (deviceLanguageHandler) {
        std::string lang = deviceLanguageHandler();
        if (!lang.empty()) return lang;
    }
    return "en";
}

void Runtime::ReleaseUnusedAssets() {
    if (releaseUnusedAssetsHandler) releaseUnusedAssetsHandler();
}

} // namespace Engine
