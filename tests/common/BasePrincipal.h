#pragma once
// The session's main database opened on a SQLite file, for tests of any
// folder that work through gBaseDatos(). Header only: the test executable
// that includes it links the database library.

#include "db/DB_Dll.h"

#include <QString>

// Opens the database file `archivo` as the session's main database, as
// user "demo"; the database object, for the caller to check it is open.
inline DB_Dll& abreBasePrincipal(const QString& archivo) {
    DB_Dll& b = gBaseDatos();
    b.gServidor = QStringLiteral("SQLITE");
    b.gDBName = archivo;
    b.gUsuario = QStringLiteral("demo");
    b.OpenServerADODB(false, 3, {}, true, false);
    return b;
}
