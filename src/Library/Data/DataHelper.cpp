#include "Library/Data/DataHelper.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Library/Data/Md5Hasher.h"
#include "Library/Data/SqlError.h"
#include "Library/Data/SqliteDataContainer.h"
#include "Library/Data/SqliteManager.h"
#include "Library/Utils/MathA.h"

#include <stdexcept>
#include <type_traits>

namespace Vostrel::Mossgard::Library::Data {
namespace {

std::string ValueText(int64_t value) { return std::to_string(value); }
std::string ValueText(const std::optional<std::string>& value) { return value.value_or(""); }

// Two's-complement sum: wraps around instead of overflowing.
int64_t WrappingSum(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

} // namespace

DataHelper::DataHelper() = default;

// The back-end goes first: it finishes whatever is still queued.
DataHelper::~DataHelper() { _data.reset(); }

void DataHelper::OnCreate() {
    _md5 = std::make_unique<Md5Hasher>();
    // The values are stored through the SqliteManager on the same object.
    auto* sqlManager = GetComponent<SqliteManager>();
    if (!sqlManager)
        throw std::runtime_error("[DataHelper] OnCreate : the object '" + Object().Name() +
                                 "' has no SqliteManager, so nothing can be stored");
    // A file that cannot be opened for writing now (a full disk, a folder, a
    // link or a pipe in its place) still gives a store: it reads what can be
    // read, keeps every write and opens the file as soon as it can.
    std::string cannotOpen;
    try {
        sqlManager->Database();
    } catch (const SqlError& e) {
        if (!e.CannotWriteNow()) throw;
        cannotOpen = e.what();
    }
    _keptAside = sqlManager->KeptAsideAtOpen();
    try {
        if (cannotOpen.empty()) Open();
        else OpenDeferred(*sqlManager, cannotOpen);
    } catch (const SqlError& e) {
        if (!e.CannotWriteNow()) KeepAsideAndStartAfresh(*sqlManager, e.what());
        // Nothing can be written now: nothing is overwritten either, and the writes wait.
        else if (cannotOpen.empty()) OpenDeferred(*sqlManager, e.what());
        else throw;
    } catch (const std::exception& e) {
        KeepAsideAndStartAfresh(*sqlManager, e.what());
    }
    // A store without values gets the first start's values.
    if (_longData.Empty() && _stringData.Empty()) ApplyInitialValues();
}

void DataHelper::KeepAsideAndStartAfresh(SqliteManager& sqlManager, const std::string& why) {
    {
        // The store opened but what it holds could not be read. Writing now
        // would put defaults over values the game never saw: the file is kept
        // aside as a damaged one and a fresh store is started.
        _data.reset();
        Engine::Log::Error("[DataHelper] OnCreate : the stored values cannot be read (" + why + ")");
        _keptAside = sqlManager.StartAfresh(why);
        Open();
    }
}

// The store over the SqliteManager on this object, with what it holds read and checked against its hashes.
void DataHelper::Open() {
    _data = std::make_unique<SqliteDataContainer>(*GetComponent<SqliteManager>());
    try {
        Load();
    } catch (...) {
        _data.reset();
        throw;
    }
}

void DataHelper::OpenDeferred(SqliteManager& sqlManager, const std::string& why) {
    SqliteManager* manager = &sqlManager;
    _data = std::make_unique<SqliteDataContainer>([manager] { return manager->Database(); }, sqlManager.ReadableCopy(),
                                                  why);
    try {
        Load();
    } catch (...) {
        _data.reset();
        throw;
    }
}

SqliteDataContainer* DataHelper::Container() const { return dynamic_cast<SqliteDataContainer*>(_data.get()); }

bool DataHelper::WritesFailing() const {
    auto* container = Container();
    return container && container->WritesFailing();
}

void DataHelper::Load() {
    Engine::Log::Info("[DataHelper] Load : ");
    _longData.Clear();
    for (auto& record : _data->GetLongs()) {
        std::string key = record->PrefName;
        _longData.Put(key, std::move(record));
    }
    _stringData.Clear();
    for (auto& record : _data->GetStrings()) {
        std::string key = record->PrefName;
        _stringData.Put(key, std::move(record));
    }
}

HashedLong& DataHelper::GetHashedLong(std::string_view prefName) {
    if (auto* found = _longData.Find(prefName)) return *found;
    auto record = std::make_shared<HashedLong>(std::string(prefName));
    HashedLong& ref = *record;
    _longData.Put(ref.PrefName, std::move(record));
    return ref;
}

HashedString& DataHelper::GetHashedString(std::string_view prefName) {
    if (auto* found = _stringData.Find(prefName)) return *found;
    auto record = std::make_shared<HashedString>(std::string(prefName));
    HashedString& ref = *record;
    _stringData.Put(ref.PrefName, std::move(record));
    return ref;
}

template <class Record> bool DataHelper::HashInto(const Record& record) {
    _hashInput.clear();
    record.AppendStringForHash(_hashInput);
    if (_hashInput.empty()) return false;
    _md5->HexDigest(_hashInput, _hash);
    return true;
}

template <class Record> std::string DataHelper::GetHash(const Record& record) {
    if (!HashInto(record)) return std::string();
    return std::string(_hash, sizeof _hash);
}

template <class Record> void DataHelper::Check(Record& record) {
    if constexpr (std::is_same_v<Record, HashedLong>) {
        if (record.UnreadValue) {
            // A text where the number belongs: reported like a value whose hash does not match.
            std::string key = record.PrefName;
            std::string value = *record.UnreadValue;
            std::string storedHash = record.Hash;
            record.UnreadValue.reset();
            record.Reset();
            Save(record);
            Report("Value for '" + key + "' corrupted: v=" + value + "; h=" + storedHash + "; hs=" + key + value);
            return;
        }
    }
    if (record.IsDefault()) return;
    std::string_view computed = HashInto(record) ? std::string_view(_hash, sizeof _hash) : std::string_view();
    if (computed == record.Hash) return;
    std::string key = record.PrefName;
    std::string value = ValueText(record.Value);
    std::string storedHash = record.Hash;
    std::string forHash = record.GetStringForHash();
    record.Reset();
    Save(record);
    Report("Value for '" + key + "' corrupted: v=" + value + "; h=" + storedHash + "; hs=" + forHash);
}

void DataHelper::Report(const std::string& message) {
    if (!goOnAfterReset) throw CorruptedValueError(message);
    Engine::Log::Error("[DataHelper] " + message + "; the value was reset and play goes on");
}

int64_t DataHelper::GetLong(std::string_view prefName) {
    HashedLong& r = GetHashedLong(prefName);
    Check(r);
    return r.Value;
}

void DataHelper::SetLong(std::string_view prefName, int64_t value) {
    HashedLong& r = GetHashedLong(prefName);
    Check(r);
    r.Value = value;
    r.Hash = GetHash(r);
    Save(r);
}

int64_t DataHelper::AppendLong(std::string_view prefName, int64_t value, int64_t min, int64_t max) {
    HashedLong& r = GetHashedLong(prefName);
    Check(r);
    int64_t sum = WrappingSum(r.Value, value);
    r.Value = Utils::MathA::Clamp(sum, min, max);
    r.Hash = GetHash(r);
    Save(r);
    return r.Value;
}

std::optional<std::string> DataHelper::GetString(std::string_view prefName) {
    HashedString& r = GetHashedString(prefName);
    Check(r);
    return r.Value;
}

void DataHelper::SetString(std::string_view prefName, std::optional<std::string> value) {
    HashedString& r = GetHashedString(prefName);
    Check(r);
    r.Value = std::move(value);
    r.Hash = GetHash(r);
    Save(r);
}

HashedLongList DataHelper::GetHashedLongs() const { return _longData.InOrder(); }

HashedStringList DataHelper::GetHashedStrings() const { return _stringData.InOrder(); }

namespace {
// Keeps the last write of each key of a unit, in the order the keys were first written.
template <class Record> void Keep(std::vector<Record>& unit, const Record& record) {
    for (auto& kept : unit)
        if (kept.PrefName == record.PrefName) {
            kept = record;
            return;
        }
    unit.push_back(record);
}
} // namespace

void DataHelper::Save(const HashedLong& record) {
    if (_unitDepth > 0) Keep(_unitLongs, record);
    else if (_data) _data->Save(record);
}

void DataHelper::Save(const HashedString& record) {
    if (_unitDepth > 0) Keep(_unitStrings, record);
    else if (_data) _data->Save(record);
}

DataHelper::WriteUnit::WriteUnit(DataHelper& data) : _data(data) { ++_data._unitDepth; }

DataHelper::WriteUnit::~WriteUnit() {
    if (--_data._unitDepth == 0) _data.CloseWriteUnit();
}

void DataHelper::CloseWriteUnit() {
    std::vector<HashedLong> longs;
    std::vector<HashedString> strings;
    longs.swap(_unitLongs);
    strings.swap(_unitStrings);
    if (!_data || (longs.empty() && strings.empty())) return;
    if (longs.size() + strings.size() == 1) {
        if (!longs.empty()) _data->Save(longs.front());
        else _data->Save(strings.front());
        return;
    }
    _data->SaveUnit(longs, strings);
}

void DataHelper::Reset() {
    // Writes of an open unit belong to the values that are going.
    _unitLongs.clear();
    _unitStrings.clear();
    if (_data) _data->Reset();
    _longData.Clear();
    _stringData.Clear();
}

void DataHelper::Reset(const HashedLongList& hashedLongs, const HashedStringList& hashedStrings) {
    // Copies first: the lists may be the very ones GetHashedLongs handed out.
    HashedLongList longs = hashedLongs;
    HashedStringList strings = hashedStrings;
    _unitLongs.clear();
    _unitStrings.clear();
    if (_data) _data->Reset();
    _longData.Clear();
    for (auto& record : longs) {
        if (!record) continue;
        Save(*record);
        _longData.Put(record->PrefName, record);
    }
    _stringData.Clear();
    for (auto& record : strings) {
        if (!record) continue;
        Save(*record);
        _stringData.Put(record->PrefName, record);
    }
}

void DataHelper::OnApplicationFocus(bool focusStatus) {
    if (!focusStatus && _data) _data->OnPause();
}

void DataHelper::OnDestroy() {
    Engine::Log::Info("[DataHelper] OnDestroy : ");
    if (_data) _data->OnDestroy();
}

} // namespace Vostrel::Mossgard::Library::Data
