#pragma once
// Records by key, remembering the order in which keys entered the map. Putting
// a record under a key that is present replaces it in place. Lookups take a
// string_view, so reading a key allocates nothing.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {

template <class Record> class RecordMap {
public:
    using Pointer = std::shared_ptr<Record>;

    Record* Find(std::string_view key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : _records[it->second].get();
    }
    void Put(const std::string& key, Pointer record) {
        auto it = _index.find(std::string_view(key));
        if (it != _index.end()) {
            _records[it->second] = std::move(record);
            return;
        }
        _index.emplace(key, _records.size());
        _records.push_back(std::move(record));
    }
    void Clear() {
        _index.clear();
        _records.clear();
    }
    bool Empty() const { return _records.empty(); }
    size_t Size() const { return _records.size(); }
    // The records in the order their keys entered the map.
    const std::vector<Pointer>& InOrder() const { return _records; }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> _index;
    std::vector<Pointer> _records;
};

} // namespace Vostrel::Mossgard::Library::Data
