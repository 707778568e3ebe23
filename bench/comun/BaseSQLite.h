#pragma once
// Opens an SQLite file as the session's main database for a benchmark.
// False (and a line on stderr) when it does not open.
#include "db/DB_Dll.h"

#include <QString>
#include <cstdio>

inline bool abreBaseSQLite(const QString& archivo, const QString& usuario) {
    DB_Dll& db = gBaseDatos();
    db.gServidor = QStringLiteral("SQLITE");
    db.gDBName = archivo;
    db.gUsuario = usuario;
    db.OpenServerADODB(false, 3, {}, true, false);
    if (!db.gOpenFlag) std::fprintf(stderr, "the database did not open\n");
    return db.gOpenFlag;
}
