/*
 * Keeps two bundles of keyed strings and objects. The Add methods write to _nextBundle and the Get
 * methods read from _activeBundle, so a Get right after an Add does not find the new value.
 * Strings and objects sit in separate maps, so one key can name one of each.
 */
#pragma once
// Hands values from one scene to the next: what is added now is readable after
// the next scene load, and only until the one after.
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"

#include <any>
#include <map>
#include <memory>
#include <string>

namespace Engine { class Scene; }

namespace Vostrel::Mossgard::Library::Common {

class SceneData : public Engine::Component {
public:
    class Bundle {
    public:
        // A key added twice keeps the later value.
        void AddString(const std::string& key, const std::string& value) { _stringData[key] = value; }
        // An unknown key gives an empty string, just as a stored empty one does.
        std::string GetString(const std::string& key) const {
            auto it = _stringData.find(key);
            return it == _stringData.end() ? std::string() : it->second;
        }
        void AddObject(const std::string& key, std::any value) { _arbitraryData[key] = std::move(value); }
        // Returns a copy; for an unknown key it holds no value, so test has_value() before
        // casting.
        std::any GetObject(const std::string& key) const {
            auto it = _arbitraryData.find(key);
            return it == _arbitraryData.end() ? std::any() : it->second;
        }

    private:
        std::map<std::string, std::string> _stringData;
        std::map<std::string, std::any> _arbitraryData;
    };

    SceneData() = default;

    void AddString(const std::string& key, const std::string& value) { _nextBundle->AddString(key, value); }
    std::string GetString(const std::string& key) const { return _activeBundle->GetString(key); }
    void AddObject(const std::string& key, std::any value) { _nextBundle->AddObject(key, std::move(value)); }
    std::any GetObject(const std::string& key) const { return _activeBundle->GetObject(key); }

    void OnLevelFinishedLoading(Engine::Scene& scene);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Both bundles exist from construction on, because the methods above dereference them without
    // a null check.
    std::unique_ptr<Bundle> _activeBundle = std::make_unique<Bundle>();
    std::unique_ptr<Bundle> _nextBundle = std::make_unique<Bundle>();
    Engine::Connection _sceneLoaded;
};

} // namespace Vostrel::Mossgard::Library::Common
