#pragma once
// A runtime over a data folder with the store (SqliteManager and DataHelper)
// on one object, as on the game's container object; and a second connection
// to the same database file for looking at what reached the disk.
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteDatabase.h"
#include "Library/Data/SqliteManager.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Testing {

class DataStore {
public:
    explicit DataStore(const std::filesystem::path& dataDir) {
        Engine::RuntimeOptions options;
        options.dataDir = dataDir;
        _runtime = std::make_unique<Engine::Runtime>(options);
        _runtime->GetScene().Load([this](Engine::Scene& scene) {
            auto& object = scene.CreateObject("StaticContainer");
            manager = &object.AddComponent<Vostrel::Mossgard::Library::Data::SqliteManager>();
            data = &object.AddComponent<Vostrel::Mossgard::Library::Data::DataHelper>();
        });
    }
    ~DataStore() { Stop(); }
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    // The application loses the focus: everything queued is written.
    void LoseFocus() {
        _runtime->SetFocus(false);
        _runtime->Frame(1.0f / 60);
    }
    // The application quits: the scene is cleared (DataHelper drains and ends its writer).
    void Stop() {
        if (!_runtime) return;
        _runtime->GetScene().Clear();
        _runtime.reset();
        data = nullptr;
        manager = nullptr;
    }
    Engine::Runtime& Runtime() { return *_runtime; }

    Vostrel::Mossgard::Library::Data::SqliteManager* manager = nullptr;
    Vostrel::Mossgard::Library::Data::DataHelper* data = nullptr;

private:
    std::unique_ptr<Engine::Runtime> _runtime;
};

// One stored row as the file holds it.
struct Row {
    std::optional<std::string> value;   // a 64-bit value in decimal
    std::string hash;
    bool operator==(const Row&) const = default;
};

// Every row of one table ("HashedLong" or "HashedString") of the database file.
inline std::map<std::string, Row> ReadRows(const std::filesystem::path& file, const std::string& table) {
    using namespace Vostrel::Mossgard::Library::Data;
    std::map<std::string, Row> rows;
    SqliteDatabase db(file.string());
    db.Query("SELECT PrefName, CAST(Value AS TEXT) AS Value, Hash FROM \"" + table + "\";", {},
             [&](const SqlRow& row) {
                 rows[row.Text("PrefName").value_or("")] = Row{row.Text("Value"), row.Text("Hash").value_or("")};
             });
    return rows;
}

} // namespace Testing
