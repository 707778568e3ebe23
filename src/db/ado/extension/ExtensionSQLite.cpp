// Loadable SQLite extension with the collation and functions of the embedded
// backend, for SQLite files opened through the SQLite ODBC driver (which
// loads it by its "LoadExt" attribute).

#include "db/ado/FuncionesSQLite.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** error,
                                                                             const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    (void)error;
    return ado::registraFuncionesSQLite(db, nullptr);
}
