#include "Library/Data/JsonDataUtils.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace Vostrel::Mossgard::Library::Data {
namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Bad(const std::string& what) { throw JsonDataError("save snapshot: " + what); }

const Json& Member(const Json& object, const char* name, const std::string& where) {
    auto it = object.find(name);
    if (it == object.end()) Bad(where + " lacks the member '" + name + "'");
    return *it;
}

int64_t ReadInt64(const Json& value, const std::string& where) {
    if (value.is_number_integer()) {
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

std::string Where(const char* array, size_t index, const char* member) {
    return std::string("'") + member + "' of element " + std::to_string(index) + " of '" + array + "'";
}

} // namespace

std::string JsonDataUtils::ToJsonString(const HashedLongList& hashedLongs, const HashedStringList& hashedStrings) {
    // The records that exist, longs and texts.
    HashedJsonWrappersContainer container;
    for (auto& record : hashedLongs)
        if (record) container.HashedLongs.emplace_back(*record);
    for (auto& record : hashedStrings)
        if (record) container.HashedStrings.emplace_back(*record);
    // The snapshot's time.
    container.TimeTicks = Engine::Time::UtcNowTicks();
    // Each record as an object of its name, value and hash.
    Json longs = Json::array();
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
        element["Value"] = w.Value ? Json(*w.Value) : Json(nullptr);
        element["Hash"] = w.Hash;
        strings.push_back(std::move(element));
    }
    Json root = Json::object();
    root["TimeTicks"] = container.TimeTicks;
    root["HashedLongs"] = std::move(longs);
    root["HashedStrings"] = std::move(strings);
    try {
        return root.dump();
    } catch (const Json::exception& e) {
        throw JsonDataError(std::string("save snapshot: a key or text is not valid UTF-8 (") + e.what() + ")");
    }
}

void JsonDataUtils::FromJsonString(const std::string& jsonString, HashedLongList& hashedLongs,
                                   HashedStringList& hashedStrings) {
    // The whole text must parse, with the snapshot's time and both lists.
    Json root;
    try {
        root = Json::parse(jsonString);
    } catch (const Json::parse_error& e) {
        Bad(std::string("not valid JSON: ") + e.what());
    }
    if (!root.is_object()) Bad("the text is not a JSON object");
    ReadInt64(Member(root, "TimeTicks", "the snapshot"), "'TimeTicks'");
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

    // Only a snapshot read in full replaces the lists.
    Engine::Log::Info("[JsonUtils] FromJsonString: hlc=(" + std::to_string(longArray.size()) + "; " +
                      std::to_string(longs.size()) + "), hsc=(" + std::to_string(stringArray.size()) + "; " +
                      std::to_string(strings.size()) + "),");
    hashedLongs = std::move(longs);
    hashedStrings = std::move(strings);
}

} // namespace Vostrel::Mossgard::Library::Data
