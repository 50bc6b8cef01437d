/*
 * Turns lists of hashed records, with rows of further tables if given, into one JSON text and
 * reads such a text back. Writing copies the records into plain wrappers, builds a JSON tree from
 * them and dumps it. Reading goes through Read for both overloads: ParseStrict makes the tree,
 * small helpers check and convert its parts into local lists, and the caller's variables are
 * replaced last. Helpers refuse input through Bad, so a failed check leaves as JsonDataError.
 * Hashes travel as plain text here and are neither computed nor compared with their values.
 */
#include "Library/Data/JsonDataUtils.h"

#include "Engine/Core/JsonShape.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {
namespace {

using Json = nlohmann::ordered_json;

// Being noreturn, it lets ReadInt64 end on a call to it without a return value, and lets callers
// use what they checked on the next line.
[[noreturn]] void Bad(const std::string& what) { throw JsonDataError("save snapshot: " + what); }

// The reference points into the given object, so the parsed tree must outlive it.
const Json& Member(const Json& object, const char* name, const std::string& where) {
    auto it = object.find(name);
    if (it == object.end()) Bad(where + " lacks the member '" + name + "'");
    return *it;
}

// Only numbers the parser holds as integers pass: 5 is accepted, while 5.0 is held as floating
// point and refused.
int64_t ReadInt64(const Json& value, const std::string& where) {
    if (value.is_number_integer()) {
        // The parser holds non-negative integers as unsigned 64-bit. Without this test
        // 9223372036854775808, one above the signed maximum, would come out of the conversion as a
        // negative number.
        if (value.is_number_unsigned() &&
            value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            Bad(where + " does not fit a signed 64-bit integer");
        return value.get<int64_t>();
    }
    Bad(where + " is not a whole number");
}

std::string ReadText(const Json& value, const std::string& where) {
    if (!value.is_string()) Bad(where + " is not a string");
    return value.get<std::string>();
}

const Json& ReadArray(const Json& object, const char* name) {
    const Json& array = Member(object, name, "the snapshot");
    if (!array.is_array()) Bad(std::string("'") + name + "' is not an array");
    return array;
}

// Builds the place named in an error, with the index counted from 0: ("HashedLongs", 2, "Value")
// gives "'Value' of element 2 of 'HashedLongs'".
std::string Where(const char* array, size_t index, const char* member) {
    return std::string("'") + member + "' of element " + std::to_string(index) + " of '" + array + "'";
}

// Parses the text after a first pass that refuses a member named twice in one
// object (the parser itself would keep the last one and drop the other without
// a word) and too deep a nesting; both passes are linear in the text.
Json ParseStrict(const std::string& text) {
    // Tested before either pass, so an oversized text costs no parsing. The shift turns bytes into
    // megabytes for the message: 2^30 >> 20 is 1024.
    if (text.size() > JsonDataUtils::MaxSnapshotBytes)
        Bad("larger than " + std::to_string(JsonDataUtils::MaxSnapshotBytes >> 20) + " MB");
    // An empty result means the shape is accepted; otherwise the result is the reason, passed on
    // as the message.
    if (std::string shape = Engine::JsonShape::Check(text); !shape.empty()) Bad(shape);
    Json root;
    // parse_error derives from Json::exception, so its handler has to come first to be reached.
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        Bad(std::string("not valid JSON: ") + e.what());
    } catch (const Json::exception& e) {
        // A number beyond what the reader can hold (1e400) and the like.
        Bad(std::string("a value cannot be read: ") + e.what());
    }
    return root;
}

// A prefix test: rfind from position 0 can match only at the start, so text after "bigint" does
// not matter. The match is case-sensitive, and ReadCell reads a column that fails it as text.
bool IsInteger(const SqlTable::Column& column) { return column.declaredType.rfind("bigint", 0) == 0; }

// A value that is neither an integer nor a text becomes JSON null.
Json ToJson(const SqlValue& value) {
    if (auto* n = std::get_if<int64_t>(&value)) return *n;
    if (auto* t = std::get_if<std::string>(&value)) return *t;
    return nullptr;
}

// A primary key refuses null even if its column is not marked notNull; ReadTables relies on this
// when it takes the key out of the value.
SqlValue ReadCell(const Json& value, const SqlTable::Column& column, const std::string& where) {
    if (value.is_null()) {
        if (column.notNull || column.primaryKey) Bad(where + " cannot be null");
        return std::monostate{};
    }
    if (IsInteger(column)) return ReadInt64(value, where);
    return ReadText(value, where);
}

// Matches each member to a known table by exact name and converts its rows, stopping at the first
// error. The table description is copied into the result, so the result does not depend on `known`
// afterwards.
SnapshotTables ReadTables(const Json& member, const std::vector<SqlTable>& known) {
    if (!member.is_object()) Bad("'Tables' is not an object");
    SnapshotTables out;
    for (auto& [name, rows] : member.items()) {
        const SqlTable* table = nullptr;
        for (auto& t : known)
            if (t.name == name) table = &t;
        if (!table) Bad("'Tables' holds the unknown table '" + name + "'");
        if (!rows.is_array()) Bad("the table '" + name + "' is not an array");
        SnapshotTable read{*table, {}};
        // Keys seen so far in this table, as text; a fresh set for each table lets two tables use
        // the same key.
        std::set<std::string> keys;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Json& row = rows[i];
            std::string where = "row " + std::to_string(i) + " of the table '" + name + "'";
            if (!row.is_object()) Bad(where + " is not an object");
            // Together with the lookup of each column below, an equal count rules out extra
            // members: with 3 columns, 3 members and all 3 names found, nothing is left over.
            if (row.size() != table->columns.size()) Bad(where + " does not have exactly the table's columns");
            SqlParams values;
            // Goes by the table's columns, not the order in the text, so each value lands at its
            // column's index.
            for (auto& column : table->columns) {
                std::string cell = "'" + column.name + "' of " + where;
                values.push_back(ReadCell(Member(row, column.name.c_str(), where), column, cell));
                if (column.primaryKey) {
                    // ReadCell has already refused null here, so the value holds either an integer
                    // or a string.
                    std::string key = std::holds_alternative<int64_t>(values.back())
                                          ? std::to_string(std::get<int64_t>(values.back()))
                                          : std::get<std::string>(values.back());
                    // insert reports false for a key already present: if rows 0 and 3 both hold
                    // key 7, row 3 is refused.
                    if (!keys.insert(key).second) Bad(where + " repeats the key '" + key + "'");
                }
            }
            read.rows.push_back(std::move(values));
        }
        out.push_back(std::move(read));
    }
    return out;
}

} // namespace

std::string JsonDataUtils::ToJsonString(const HashedLongList& hashedLongs, const HashedStringList& hashedStrings) {
    return ToJsonString(hashedLongs, hashedStrings, {});
}

std::string JsonDataUtils::ToJsonString(const HashedLongList& hashedLongs, const HashedStringList& hashedStrings,
                                        const SnapshotTables& tables) {
    // The records that exist, longs and texts.
    HashedJsonWrappersContainer container;
    // Null pointers in the list are skipped, so the text may hold fewer elements than the list.
    for (auto& record : hashedLongs)
        if (record) container.HashedLongs.emplace_back(*record);
    for (auto& record : hashedStrings)
        if (record) container.HashedStrings.emplace_back(*record);
    // The snapshot's time.
    container.TimeTicks = Engine::Time::UtcNowTicks();
    // Each record as an object of its name, value and hash.
    Json longs = Json::array();
    // The ordered JSON type keeps members in the order they are assigned, so these assignments fix
    // the order in the text.
    for (auto& w : container.HashedLongs) {
        Json element = Json::object();
        element["PrefName"] = w.PrefName;
        element["Value"] = w.Value;
        element["Hash"] = w.Hash;
        longs.push_back(std::move(element));
    }
    Json strings = Json::array();
    for (auto& w : container.HashedStrings) {
        Json element = Json::object();
        element["PrefName"] = w.PrefName;
        // Both branches are made Json explicitly because the conditional needs one common type.
        element["Value"] = w.Value ? Json(*w.Value) : Json(nullptr);
        element["Hash"] = w.Hash;
        strings.push_back(std::move(element));
    }
    Json root = Json::object();
    root["TimeTicks"] = container.TimeTicks;
    root["HashedLongs"] = std::move(longs);
    root["HashedStrings"] = std::move(strings);
    // With no tables the member is left out altogether, and reading that text back gives no tables
    // rather than an empty list.
    if (!tables.empty()) {
        Json all = Json::object();
        for (auto& t : tables) {
            Json rows = Json::array();
            for (auto& values : t.rows) {
                Json row = Json::object();
                // Stops at the shorter of columns and values. A row needs a value for each column
                // to be readable again, since ReadTables demands the full set.
                for (size_t c = 0; c < t.table.columns.size() && c < values.size(); ++c)
                    row[t.table.columns[c].name] = ToJson(values[c]);
                rows.push_back(std::move(row));
            }
            all[t.table.name] = std::move(rows);
        }
        root["Tables"] = std::move(all);
    }
    // Building the tree does not check text encoding; dump does, and throws on invalid UTF-8,
    // which is turned into this module's own error type.
    try {
        return root.dump();
    } catch (const Json::exception& e) {
        throw JsonDataError(std::string("save snapshot: a key or text is not valid UTF-8 (") + e.what() + ")");
    }
}

void JsonDataUtils::FromJsonString(const std::string& jsonString, HashedLongList& hashedLongs,
                                   HashedStringList& hashedStrings) {
    // Only fills the parameter Read requires; with a null `known` it stays empty.
    std::optional<SnapshotTables> ignored;
    Read(jsonString, hashedLongs, hashedStrings, nullptr, ignored);
}

void JsonDataUtils::FromJsonString(const std::string& jsonString, HashedLongList& hashedLongs,
                                   HashedStringList& hashedStrings, const std::vector<SqlTable>& known,
                                   std::optional<SnapshotTables>& tables) {
    Read(jsonString, hashedLongs, hashedStrings, &known, tables);
}

void JsonDataUtils::Read(const std::string& jsonString, HashedLongList& hashedLongs, HashedStringList& hashedStrings,
                         const std::vector<SqlTable>* known, std::optional<SnapshotTables>& tables) {
    // The whole text must parse, with the snapshot's time and both lists.
    Json root = ParseStrict(jsonString);
    if (!root.is_object()) Bad("the text is not a JSON object");
    // The time must be present and a valid integer, but its value is not kept.
    ReadInt64(Member(root, "TimeTicks", "the snapshot"), "'TimeTicks'");
    // These references point into `root`, which therefore has to live until the loops are done.
    const Json& longArray = ReadArray(root, "HashedLongs");
    const Json& stringArray = ReadArray(root, "HashedStrings");

    // Every element is checked before any list is replaced.
    HashedLongList longs;
    for (size_t i = 0; i < longArray.size(); ++i) {
        const Json& e = longArray[i];
        if (!e.is_object()) Bad("element " + std::to_string(i) + " of 'HashedLongs' is not an object");
        std::string where = "element " + std::to_string(i) + " of 'HashedLongs'";
        auto name = ReadText(Member(e, "PrefName", where), Where("HashedLongs", i, "PrefName"));
        auto value = ReadInt64(Member(e, "Value", where), Where("HashedLongs", i, "Value"));
        auto hash = ReadText(Member(e, "Hash", where), Where("HashedLongs", i, "Hash"));
        longs.push_back(std::make_shared<HashedLong>(std::move(name), value, std::move(hash)));
    }
    HashedStringList strings;
    for (size_t i = 0; i < stringArray.size(); ++i) {
        const Json& e = stringArray[i];
        if (!e.is_object()) Bad("element " + std::to_string(i) + " of 'HashedStrings' is not an object");
        std::string where = "element " + std::to_string(i) + " of 'HashedStrings'";
        auto name = ReadText(Member(e, "PrefName", where), Where("HashedStrings", i, "PrefName"));
        const Json& valueJson = Member(e, "Value", where);
        std::optional<std::string> value;
        if (!valueJson.is_null()) value = ReadText(valueJson, Where("HashedStrings", i, "Value"));
        auto hash = ReadText(Member(e, "Hash", where), Where("HashedStrings", i, "Hash"));
        strings.push_back(std::make_shared<HashedString>(std::move(name), std::move(value), std::move(hash)));
    }

    std::optional<SnapshotTables> readTables;
    // `known` is tested before it is dereferenced. When it is null, a "Tables" member is not
    // looked at, so even a malformed one does not fail the read.
    if (auto it = root.find("Tables"); known && it != root.end()) readTables = ReadTables(*it, *known);

    // Only a snapshot read in full replaces the lists.
    Engine::Log::Info("[JsonUtils] FromJsonString: hlc=(" + std::to_string(longArray.size()) + "; " +
                      std::to_string(longs.size()) + "), hsc=(" + std::to_string(stringArray.size()) + "; " +
                      std::to_string(strings.size()) + "),");
    // Nothing that can refuse the text may follow this point, or the caller could end up with only
    // part replaced. `tables` is overwritten too, losing any earlier content when the text has no
    // such member.
    hashedLongs = std::move(longs);
    hashedStrings = std::move(strings);
    tables = std::move(readTables);
}

} // namespace Vostrel::Mossgard::Library::Data
