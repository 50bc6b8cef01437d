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
    case SQLITE_PROTOCOL:
    // A write the file's tables refuse (a newer version's schema): storage
    // that cannot take the game's values now, not a fault of the write.
    case SQLITE_CONSTRAINT: return true;
    default: return false;
    }
}

} // namespace Vostrel::Mossgard::Library::Data
