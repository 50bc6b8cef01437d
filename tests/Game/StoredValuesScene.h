#pragma once
// A runtime whose scene holds the container object with the store on it
// (SqliteManager, DataHelper, StaticContainer), over a data folder; Restart
// ends the runtime and starts a new one on the same folder.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteManager.h"

#include <filesystem>
#include <memory>

namespace Testing {

class StoredValuesScene {
public:
    explicit StoredValuesScene(std::filesystem::path dataDir) : _dataDir(std::move(dataDir)) { Start(); }
    ~StoredValuesScene() { Stop(); }
    StoredValuesScene(const StoredValuesScene&) = delete;
    StoredValuesScene& operator=(const StoredValuesScene&) = delete;

    void Restart() {
        Stop();
        Start();
    }
    Vostrel::Mossgard::Library::Data::DataHelper& Data() {
        return *Vostrel::Mossgard::Library::Common::StaticContainer::DataHelper();
    }

private:
    void Start() {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        Engine::RuntimeOptions options;
        options.dataDir = _dataDir;
        _runtime = std::make_unique<Engine::Runtime>(options);
        _runtime->GetScene().Load([](Engine::Scene& scene) {
            auto& container = scene.CreateObject("StaticContainer");
            container.AddComponent<Vostrel::Mossgard::Library::Data::SqliteManager>();
            // As in the game: an edited value is reset and reported, and play goes on.
            container.AddComponent<Vostrel::Mossgard::Library::Data::DataHelper>().goOnAfterReset = true;
            container.AddComponent<Vostrel::Mossgard::Library::Common::StaticContainer>();
        });
    }
    void Stop() { _runtime.reset(); }

    std::filesystem::path _dataDir;
    std::unique_ptr<Engine::Runtime> _runtime;
};

} // namespace Testing
