#pragma once
// A stored value with its key and the hash of the two. The hash is computed by
// DataHelper when the value is written and checked on every read, so that a
// value edited outside the game is noticed.
#include <cstdint>
#include <optional>
#include <string>

namespace Vostrel::Mossgard::Library::Data {

template <class T> class HashedData {
public:
    // The key; unique within one table and the primary key of the stored row.
    std::string PrefName;
    // The value.
    T Value{};
    // 32 lower-case hexadecimal digits, or "" for a record never hashed or reset.
    std::string Hash;

    explicit HashedData(std::string name) : PrefName(std::move(name)) {}
    virtual ~HashedData() = default;
    HashedData(const HashedData&) = default;
    HashedData& operator=(const HashedData&) = default;

    // Whether the value equals the type's default value.
    virtual bool IsDefault() const = 0;

    // The key followed by the text of the value, nothing between them; a
    // missing part adds nothing. A 64-bit value is written in plain decimal.
    std::string GetStringForHash() const {
        std::string out;
        AppendStringForHash(out);
        return out;
    }
    // The same, appended to `out` (lets the hot read path reuse one buffer).
    void AppendStringForHash(std::string& out) const {
        out += PrefName;
        AppendValueText(out, Value);
    }

    // Back to the default value, with hash "".
    void Reset() {
        Value = GetDefault();
        Hash.clear();
    }

protected:
    HashedData() = default;
    HashedData(std::string prefName, T value, std::string hash)
        : PrefName(std::move(prefName)), Value(std::move(value)), Hash(std::move(hash)) {}

    virtual T GetDefault() const = 0;

private:
    static void AppendValueText(std::string& out, int64_t value) { out += std::to_string(value); }
    static void AppendValueText(std::string& out, const std::optional<std::string>& value) {
        if (value) out += *value;
    }
};

} // namespace Vostrel::Mossgard::Library::Data
