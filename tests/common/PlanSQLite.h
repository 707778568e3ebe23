#pragma once
// SQLite's plan for a statement the program ran: what shows whether a
// lookup reads an index or every row. Header only: the test executable
// that includes it links the database library.

#include "db/DB_Dll.h"
#include "db/ado/BackendSQLite.h"
#include "db/ado/FuncionesSQLite.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

// The plan (one step a line) of the last statement the connection of `db`
// keeps prepared whose text holds every one of `partes` (without regard to
// case), explained on a read-only connection of its own to the database
// file `archivo`. A text in angle brackets when there is none.
inline QString planDeSentenciaGuardada(DB_Dll& db, const QString& archivo, const QStringList& partes) {
    auto* backend = dynamic_cast<ado::BackendSQLite*>(db.gCnn().backend());
    if (!backend) return QStringLiteral("<sin backend SQLite>");
    QString consulta;
    for (const auto& p : backend->preparadas()) {
        bool todas = true;
        for (const QString& parte : partes) todas = todas && p.texto.contains(parte, Qt::CaseInsensitive);
        if (todas) consulta = p.texto;
    }
    if (consulta.isEmpty()) return QStringLiteral("<no se guardó la sentencia>");
    sqlite3* propia = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &propia, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(propia);
        return QStringLiteral("<no se abre la base>");
    }
    ado::registraFuncionesSQLite(propia, [] { return QDateTime::currentDateTime(); });
    sqlite3_stmt* plan = nullptr;
    const QByteArray explica = (QStringLiteral("EXPLAIN QUERY PLAN ") + consulta).toUtf8();
    QStringList pasos;
    if (sqlite3_prepare_v2(propia, explica.constData(), -1, &plan, nullptr) != SQLITE_OK)
        pasos << QStringLiteral("<%1>").arg(QString::fromUtf8(sqlite3_errmsg(propia)));
    else
        while (sqlite3_step(plan) == SQLITE_ROW)
            pasos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
    sqlite3_close(propia);
    return pasos.join(u'\n');
}
