#pragma once
// Stored-value records as one JSON text and back, hashes included:
//   {"TimeTicks":<UTC ticks>,"HashedLongs":[{"PrefName":..,"Value":..,"Hash":..}],"HashedStrings":[...]}
// A missing text value is written as null and read back as missing.
// Rows of further tables that belong to the stored values (the game services'
// leaderboards and achievement progress) may travel beside them, in the
// member "Tables": {"<table>":[{"<column>":<value>,...},...],...}.
// A text with a member named twice in one object is refused.
#include "Library/Data/HashedLong.h"
#include "Library/Data/HashedString.h"
#include "Library/Data/SqlTable.h"
#include "Library/Data/SqlValue.h"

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

// The rows of one further table: values in the order of the table's columns.
struct SnapshotTable {
    SqlTable table;
    std::vector<SqlParams> rows;
};
using SnapshotTables = std::vector<SnapshotTable>;

class JsonDataUtils {
public:
    JsonDataUtils() = delete;
    // A snapshot text larger than this, or nested deeper than 64 levels, is refused.
    static constexpr uint64_t MaxSnapshotBytes = 1ull << 30;

    // The JSON text of the two lists, stamped with the current UTC time in ticks.
    static std::string ToJsonString(const HashedLongList& hashedLongs, const HashedStringList& hashedStrings);
    // The same with the rows of further tables in the member "Tables".
    static std::string ToJsonString(const HashedLongList& hashedLongs, const HashedStringList& hashedStrings,
                                    const SnapshotTables& tables);
    // Reads a text written by ToJsonString into two new lists of new records.
    // The whole text is checked first: on any error JsonDataError is thrown and
    // neither list is touched.
    static void FromJsonString(const std::string& jsonString, HashedLongList& hashedLongs,
                               HashedStringList& hashedStrings);
    // The same, also reading the further tables: each must be one of `known`,
    // with every column of it in every row, of the column's type, and no
    // primary key twice. `tables` is left empty when the text has no member
    // "Tables" (a snapshot of an earlier version).
    static void FromJsonString(const std::string& jsonString, HashedLongList& hashedLongs,
                               HashedStringList& hashedStrings, const std::vector<SqlTable>& known,
                               std::optional<SnapshotTables>& tables);

private:
    // `known` null: the further tables are not read.
    static void Read(const std::string& jsonString, HashedLongList& hashedLongs, HashedStringList& hashedStrings,
                     const std::vector<SqlTable>* known, std::optional<SnapshotTables>& tables);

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
