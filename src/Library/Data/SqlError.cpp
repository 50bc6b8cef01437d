#include "Library/Data/SqlError.h"

#include <sqlite3.h>

namespace Vostrel::Mossgard::Library::Data {

bool SqlError::IsDamage() const { return Code() == SQLITE_NOTADB || Code() == SQLITE_CORRUPT; }

bool SqlError::CannotWriteNow() const {
    switch (Code()) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL: return true;
    // A write the file's own tables refuse (a NOT NULL or CHECK column of a
    // newer version's schema): storage that cannot take the game's values
    // now, not a fault of the write. A trigger that refuses one row by what
    // it holds is that row's own fault.
    case SQLITE_CONSTRAINT: return ExtendedCode() != SQLITE_CONSTRAINT_TRIGGER;
    default: return false;
    }
}

} // namespace Vostrel::Mossgard::Library::Data
