#pragma once
// The storage back-end of DataHelper.
#include "Library/Data/HashedLong.h"
#include "Library/Data/HashedString.h"

namespace Vostrel::Mossgard::Library::Data {

class IDataContainer {
public:
    virtual ~IDataContainer() = default;
    // Has the record's current key, value and hash stored, replacing any stored
    // record of the same key. May return before the write is done.
    virtual void Save(const HashedLong& hashedLong) = 0;
    // Every stored 64-bit record, as new record objects.
    virtual HashedLongList GetLongs() = 0;
    virtual void Save(const HashedString& hashedString) = 0;
    virtual HashedStringList GetStrings() = 0;
    // Has the records stored as one unit: all of them, or (should the process
    // end first) none. May return before the write is done.
    virtual void SaveUnit(const std::vector<HashedLong>& hashedLongs, const std::vector<HashedString>& hashedStrings) = 0;
    // Has every stored record of both kinds removed. May return before it is done.
    virtual void Reset() = 0;
    // Completes every write and removal asked for so far, then releases the
    // back-end. Returns when that is done.
    virtual void OnDestroy() = 0;
    // Completes every write and removal asked for so far. Returns when that is done.
    virtual void OnPause() = 0;
};

} // namespace Vostrel::Mossgard::Library::Data
