#pragma once
// The table of a record type: its name (the type's name) and one column per
// property, in property order.
#include <string>
#include <vector>

namespace Vostrel::Mossgard::Library::Data {

struct SqlTable {
    struct Column {
        std::string name;
        std::string declaredType;   // "varchar(140)", "bigint"
        bool primaryKey = false;
        bool notNull = false;
    };

    std::string name;
    std::vector<Column> columns;

    // The statement that creates the table when it does not exist yet.
    std::string CreateStatement() const;
    // The statement that reads every column of every row, in column order.
    std::string SelectStatement() const;
    // An identifier in double quotes, inner quotes doubled.
    static std::string Quote(const std::string& identifier);
};

} // namespace Vostrel::Mossgard::Library::Data
