#pragma once
// Stored-value records as one JSON text and back, hashes included:
//   {"TimeTicks":<UTC ticks>,"HashedLongs":[{"PrefName":..,"Value":..,"Hash":..}],"HashedStrings":[...]}
// A missing text value is written as null and read back as missing.
#include "Library/Data/HashedLong.h"
#include "Library/Data/HashedString.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {

// A snapshot text that cannot be read: not JSON, or not of the form above.
class JsonDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonDataUtils {
public:
    JsonDataUtils() = delete;

    // The JSON text of the two lists, stamped with the current UTC time in ticks.
    static std::string ToJsonString(const HashedLongList& hashedLongs, const HashedStringList& hashedStrings);
    // Reads a text written by ToJsonString into two new lists of new records.
    // The whole text is checked first: on any error JsonDataError is thrown and
    // neither list is touched.
    static void FromJsonString(const std::string& jsonString, HashedLongList& hashedLongs,
                               HashedStringList& hashedStrings);

private:
    struct HashedLongJsonWrapper {
        explicit HashedLongJsonWrapper(const HashedLong& record)
            : PrefName(record.PrefName), Value(record.Value), Hash(record.Hash) {}
        std::string PrefName;
        int64_t Value;
        std::string Hash;
    };
    struct HashedStringJsonWrapper {
        explicit HashedStringJsonWrapper(const HashedString& record)
            : PrefName(record.PrefName), Value(record.Value), Hash(record.Hash) {}
        std::string PrefName;
        std::optional<std::string> Value;
        std::string Hash;
    };
    struct HashedJsonWrappersContainer {
        int64_t TimeTicks = 0;
        std::vector<HashedLongJsonWrapper> HashedLongs;
        std::vector<HashedStringJsonWrapper> HashedStrings;
    };
};

} // namespace Vostrel::Mossgard::Library::Data
