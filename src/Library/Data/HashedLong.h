#pragma once
// A stored signed 64-bit value. Also used by the game as a plain named counter
// that is never hashed or stored.
#include "Library/Data/HashedData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {

class HashedLong : public HashedData<int64_t> {
public:
    // Empty record, filled afterwards (the table reader does this).
    HashedLong() = default;
    // A key that has never been stored: value 0, hash "".
    explicit HashedLong(std::string name) : HashedData(std::move(name)) {}
    HashedLong(std::string name, int64_t value, std::string hash)
        : HashedData(std::move(name), value, std::move(hash)) {}

    bool IsDefault() const override { return Value == 0; }

    // The stored text, when the stored row held something other than a number
    // where the value belongs. Not stored itself: the first read of the key
    // reports it as corrupted, like a value whose hash does not match.
    std::optional<std::string> UnreadValue;

protected:
    int64_t GetDefault() const override { return 0; }
};

using HashedLongList = std::vector<std::shared_ptr<HashedLong>>;

} // namespace Vostrel::Mossgard::Library::Data
