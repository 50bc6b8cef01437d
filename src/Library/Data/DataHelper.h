#pragma once
// The one door to the game's stored values. Every value is kept in memory as
// a hashed record, loaded from the back-end at creation; every read checks the
// record's hash, every write updates the record, rehashes it and hands it to
// the back-end, which writes it in the background. A value whose hash does not
// match is reset to its default, written back, and reported as an error.
// Main thread only.
#include "Engine/Core/Component.h"
#include "Library/Data/HashedLong.h"
#include "Library/Data/HashedString.h"
#include "Library/Data/RecordMap.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {

class IDataContainer;
class Md5Hasher;
class SqliteDataContainer;
class SqliteManager;

// A stored value that fails its check (its hash does not match, or a text
// stands where a number belongs). The value has been reset to its default and
// written back by the time this is thrown.
class CorruptedValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataHelper : public Engine::Component {
public:
    // Writes made while a unit is open (SetLong, AppendLong, SetString, and the
    // reset of a damaged value) change the values in memory at once and reach
    // the store together when the outermost unit closes: in one transaction,
    // so a process that ends at any moment leaves all of them stored or none.
    //   { DataHelper::WriteUnit unit(data); ...writes... }
    class WriteUnit {
    public:
        explicit WriteUnit(DataHelper& data);
        ~WriteUnit();
        WriteUnit(const WriteUnit&) = delete;
        WriteUnit& operator=(const WriteUnit&) = delete;

    private:
        DataHelper& _data;
    };

    DataHelper();

    // Setting: what a read does with a value that fails its check, after it
    // was reset to its default and written back. false: it throws
    // CorruptedValueError. true (the game's rule): the same message goes to
    // the log as an error and the caller goes on with the reset value, so no
    // start step, trigger handler or menu action is left half done.
    bool goOnAfterReset = false;
    ~DataHelper() override;

    // The value of the key after its hash check; 0 for a key never written.
    int64_t GetLong(std::string_view prefName);
    // Writes the value (also when it did not change).
    void SetLong(std::string_view prefName, int64_t value);
    // Adds `value` (two's-complement, wrapping) and clamps the sum to [min, max];
    // stores and returns the new value.
    int64_t AppendLong(std::string_view prefName, int64_t value,
                       int64_t min = std::numeric_limits<int64_t>::min(),
                       int64_t max = std::numeric_limits<int64_t>::max());

    // The text of the key after its hash check; "" for a key never written, and
    // missing for a stored record whose text is missing.
    std::optional<std::string> GetString(std::string_view prefName);
    void SetString(std::string_view prefName, std::optional<std::string> value);

    // The records in memory (the same objects), in the order their keys entered the map.
    HashedLongList GetHashedLongs() const;
    HashedStringList GetHashedStrings() const;

    // Removes every stored value.
    void Reset();
    // Replaces every stored value by the given records, taken as they come
    // (their hashes are neither recomputed nor checked here).
    void Reset(const HashedLongList& hashedLongs, const HashedStringList& hashedStrings);

    // Whether the back-end was opened by the creation step.
    bool HasStore() const { return _data != nullptr; }
    // Whether a write unit is open.
    bool InWriteUnit() const { return _unitDepth > 0; }
    // The SQLite back-end, for other tables of the same database; nullptr without one.
    SqliteDataContainer* Container() const;
    // Where the stored values went when the file was damaged at creation (not
    // a database, or opened but not readable): it was kept aside and a fresh
    // store started. Empty otherwise.
    const std::filesystem::path& KeptAside() const { return _keptAside; }
    // Whether stored values cannot be written now (a full disk, a read-only or
    // locked file); the back-end keeps them and tries again.
    bool WritesFailing() const;

protected:
    void OnCreate() override;
    void OnApplicationFocus(bool focusStatus) override;
    void OnDestroy() override;
    // Runs after loading when nothing at all is stored; does nothing here.
    virtual void ApplyInitialValues() {}

private:
    void Open();
    void OpenDeferred(SqliteManager& sqlManager, const std::string& why);
    void KeepAsideAndStartAfresh(SqliteManager& sqlManager, const std::string& why);
    void Load();
    HashedLong& GetHashedLong(std::string_view prefName);
    HashedString& GetHashedString(std::string_view prefName);
    void Save(const HashedLong& record);
    void Save(const HashedString& record);
    void CloseWriteUnit();
    template <class Record> void Check(Record& record);
    // Throws the report, or logs it when play goes on after a reset.
    void Report(const std::string& message);
    template <class Record> std::string GetHash(const Record& record);
    // The hash of the record's string for hash, in `_hash`; false when that string is empty.
    template <class Record> bool HashInto(const Record& record);

    RecordMap<HashedLong> _longData;
    RecordMap<HashedString> _stringData;
    std::unique_ptr<Md5Hasher> _md5;
    std::unique_ptr<IDataContainer> _data;
    std::string _hashInput;   // reused buffer for the string for hash
    char _hash[32] = {};
    // The open write unit: its depth and the last write of each key in it.
    int _unitDepth = 0;
    std::vector<HashedLong> _unitLongs;
    std::vector<HashedString> _unitStrings;
    std::filesystem::path _keptAside;
};

} // namespace Vostrel::Mossgard::Library::Data
