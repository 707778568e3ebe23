// paso_sqlite <paso> <archivo>: one step of a user on a database file, for
// the tests that run it under another user id.
//   lee          the program's connection reads the rows of T (prints how many)
//   lee_y_espera the same, a row at a time: prints the first row's x, waits
//                for a line on its input, then prints how many rows it read
//   escribe      the program's connection adds a row to T
//   lee_directo  SQLite alone, opened as any tool opens a file, reads T
//   lee_directo_y_espera  the same, then waits for a line on its input
//                before it closes the file
// Exit 0 on success; 1 with the error's text on the error output.

#include "db/ado/Ado.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <sqlite3.h>

namespace {

int leeDirecto(const char* archivo, bool espera) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(archivo, &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM T", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) std::printf("%lld\n", sqlite3_column_int64(st, 0));
    else std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (espera && rc == SQLITE_ROW) {
        std::fflush(stdout);
        std::string linea;
        std::getline(std::cin, linea);
    }
    sqlite3_close(db);
    return rc == SQLITE_ROW ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    const QString paso = QString::fromLocal8Bit(argv[1]);
    if (paso == u"lee_directo" || paso == u"lee_directo_y_espera")
        return leeDirecto(argv[2], paso == u"lee_directo_y_espera");
    try {
        ado::Connection cnn;
        cnn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=demo;Pwd=;")
                     .arg(QString::fromLocal8Bit(argv[2])));
        if (paso == u"lee") {
            ado::Recordset rs;
            rs.Open(QStringLiteral("SELECT count(*) FROM T"), cnn);
            std::printf("%lld\n", rs.Fields(0).Value().toLongLong());
        } else if (paso == u"lee_y_espera") {
            ado::Recordset rs;
            rs.Open(QStringLiteral("SELECT x FROM T"), cnn);
            std::printf("%lld\n", rs.Fields(0).Value().toLongLong());
            std::fflush(stdout);
            std::string linea;
            std::getline(std::cin, linea);
            long filas = 0;
            for (; !rs.EOF_(); rs.MoveNext()) ++filas;
            std::printf("%ld\n", filas);
        } else if (paso == u"escribe") {
            cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (1)"));
        } else {
            return 2;
        }
        cnn.Close();
    } catch (const ado::ErrorAdo& e) {
        std::fprintf(stderr, "%s\n", e.Description.toUtf8().constData());
        return 1;
    }
    return 0;
}
