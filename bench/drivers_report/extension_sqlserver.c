/* The SQLSERVER collation as an extension the sqlite3 shell loads
 * (".load"), so that the shell reads the drivers table as the program
 * does: in the order of its index, with no Qt to start. */
#include "colacion_sqlserver.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

int sqlite3_extension_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation(db, "SQLSERVER", SQLITE_UTF8, 0, colacion_sqlserver);
}
