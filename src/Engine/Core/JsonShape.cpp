/*
 * Walks a JSON text with the nlohmann SAX parser and gives back the first reason to refuse it, or
 * an empty string. Check hands a ShapeWatcher to the parser, which calls it for each token; a
 * callback that returns false ends the parse at once. The watcher sets `why` before it returns
 * false, and Check passes that text on.
 */
#include "Engine/Core/JsonShape.h"

#include <nlohmann/json.hpp>

#include <unordered_set>
#include <vector>

namespace Engine::JsonShape {
namespace {

class ShapeWatcher : public nlohmann::json_sax<nlohmann::json> {
public:
    ShapeWatcher(size_t maxDepth, bool refuseRepeats) : _maxDepth(maxDepth), _refuseRepeats(refuseRepeats) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        if (!Enter()) return false;
        _objects.emplace_back();
        _isObject.push_back(true);
        return true;
    }
    bool key(string_t& name) override {
        // Only the innermost open object is searched, so the same name may appear again in a
        // nested or neighbouring object. Without the repeat check the sets stay empty.
        if (_refuseRepeats && !_objects.back().insert(name).second) {
            why = "the member '" + name + "' is given twice in one object";
            return false;
        }
        return true;
    }
    bool end_object() override {
        _objects.pop_back();
        _isObject.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        if (!Enter()) return false;
        // Arrays add nothing to `_objects`, so after one closes its back is still the enclosing
        // object.
        _isObject.push_back(false);
        return true;
    }
    bool end_array() override {
        _isObject.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        why = std::string("not valid JSON: ") + e.what();
        return false;
    }

    std::string why;

private:
    // Runs before the new container is pushed, so the size counts those already open: with a limit
    // of 64, the 64th level passes (63 open) and the 65th is refused (64 open).
    bool Enter() {
        if (_isObject.size() >= _maxDepth) {
            why = "nested deeper than " + std::to_string(_maxDepth) + " levels";
            return false;
        }
        return true;
    }

    size_t _maxDepth;
    bool _refuseRepeats;
    std::vector<std::unordered_set<std::string>> _objects;   // member names of the open objects
    std::vector<bool> _isObject;                              // the open containers, outermost first
};

} // namespace

std::string Check(std::string_view text, size_t maxDepth, bool refuseRepeatedMembers) {
    ShapeWatcher watcher(maxDepth, refuseRepeatedMembers);
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &watcher);
    if (ok) return {};
    return watcher.why.empty() ? std::string("not valid JSON") : watcher.why;
}

} // namespace Engine::JsonShape
