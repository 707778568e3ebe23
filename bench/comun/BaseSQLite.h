#pragma once
// SQLite databases of the benchmarks: opened as the session's main
// database, filled with rows in batches.
#include "db/DB_Dll.h"
#include "db/ado/Ado.h"

#include <QString>
#include <QStringList>
#include <cstdio>

// Opens an SQLite file as the session's main database. False (and a line
// on stderr) when it does not open.
inline bool abreBaseSQLite(const QString& archivo, const QString& usuario) {
    DB_Dll& db = gBaseDatos();
    db.gServidor = QStringLiteral("SQLITE");
    db.gDBName = archivo;
    db.gUsuario = usuario;
    db.OpenServerADODB(false, 3, {}, true, false);
    if (!db.gOpenFlag) std::fprintf(stderr, "the database did not open\n");
    return db.gOpenFlag;
}

// Rows of one INSERT sent in batches: `inicio` ("INSERT INTO ... VALUES ")
// with the rows gathered in `filas`, run once 500 are waiting, or with
// whatever is left when `fin`.
inline void lote(ado::Connection& cnn, const QString& inicio, QStringList& filas, bool fin) {
    if (filas.size() >= 500 || (fin && !filas.isEmpty())) {
        cnn.Execute(inicio + filas.join(u','));
        filas.clear();
    }
}
