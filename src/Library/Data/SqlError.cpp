#include "Library/Data/SqlError.h"

#include <sqlite3.h>

namespace Vostrel::Mossgard::Library::Data {

bool SqlError::IsDamage() const { return Code() == SQLITE_NOTADB || Code() == SQLITE_CORRUPT; }

} // namespace Vostrel::Mossgard::Library::Data
