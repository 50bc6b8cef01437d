#pragma once
// A stored text value. A missing value (std::nullopt) is kept apart from the
// empty text: only "" is the default.
#include "Library/Data/HashedData.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {

class HashedString : public HashedData<std::optional<std::string>> {
public:
    // Empty record, filled afterwards (the table reader does this).
    HashedString() = default;
    // A key that has never been stored: value "", hash "".
    explicit HashedString(std::string name) : HashedData(std::move(name), std::string(), std::string()) {}
    HashedString(std::string name, std::optional<std::string> value, std::string hash)
        : HashedData(std::move(name), std::move(value), std::move(hash)) {}

    bool IsDefault() const override { return Value.has_value() && Value->empty(); }

protected:
    std::optional<std::string> GetDefault() const override { return std::string(); }
};

using HashedStringList = std::vector<std::shared_ptr<HashedString>>;

} // namespace Vostrel::Mossgard::Library::Data
