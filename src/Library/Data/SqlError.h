#pragma once
// A failed SQLite call: SQLite's result code and a message that says what was being done.
#include <stdexcept>
#include <string>

namespace Vostrel::Mossgard::Library::Data {

class SqlError : public std::runtime_error {
public:
    SqlError(int code, const std::string& message) : std::runtime_error(message), _code(code) {}
    // SQLite's primary result code (SQLITE_READONLY, SQLITE_FULL, ...).
    int Code() const { return _code & 0xff; }
    int ExtendedCode() const { return _code; }
    // The file is not a database, or its content is damaged.
    bool IsDamage() const;
    // Nothing can be written now (a full disk, a read-only, locked or missing
    // file, an I/O error), as opposed to a fault of the statement itself.
    bool CannotWriteNow() const;

private:
    int _code;
};

} // namespace Vostrel::Mossgard::Library::Data
