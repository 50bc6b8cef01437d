#pragma once
// The part of the services container that the game and its tests build alike:
// the stored values (the SQLite access component, then DataHelper, which opens
// the store over it at creation) and the platform's game services with the
// game's door to them, added to the container object in that order. The caller
// adds what comes before and after (the game: the thread and scene helpers
// first, the players, the texts and its own container last).
#include "Engine/Core/GameObject.h"
#include "Library/Common/ServicesHelper.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteManager.h"
#include "Platform/GameServices.h"

#include <filesystem>

namespace Vostrel::Skyrung::Platform {

template <class Services = GameServices> struct StoredServices {
    Mossgard::Library::Data::SqliteManager* sqlite = nullptr;
    Mossgard::Library::Data::DataHelper* data = nullptr;
    Services* platform = nullptr;
    Mossgard::Library::Common::ServicesHelper* helper = nullptr;

    // `catalog`, when given, replaces the platform's list of leaderboards and
    // achievements; `dataFolder`, when given, is the save database's folder
    // (else the running runtime's data folder).
    static StoredServices Add(Engine::GameObject& container, const std::filesystem::path& catalog = {},
                              const std::filesystem::path& dataFolder = {}) {
        StoredServices s;
        s.sqlite = &container.AddComponent<Mossgard::Library::Data::SqliteManager>();
        s.sqlite->databaseFolder = dataFolder;
        s.data = &container.AddComponent<Mossgard::Library::Data::DataHelper>();
        s.data->goOnAfterReset = true;   // an edited value is reset and reported; play goes on
        s.platform = &container.AddComponent<Services>();
        if (!catalog.empty()) s.platform->catalogFile = catalog;
        s.helper = &container.AddComponent<Mossgard::Library::Common::ServicesHelper>();
        s.helper->plugin = s.platform;
        return s;
    }
};

} // namespace Vostrel::Skyrung::Platform
