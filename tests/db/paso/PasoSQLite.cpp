// paso_sqlite <paso> <archivo>: one step of a user on a database file, for
// the tests that run it under another user id.
//   lee          the program's connection reads the rows of T (prints how many)
//   lee_y_espera the same, a row at a time: prints the first row's x, waits
//                for a line on its input, then prints how many rows it read
//   escribe      the program's connection adds a row to T
//   escribe_y_espera  the same in a transaction: prints 1 once the row is
//                written, waits for a line on its input, then commits
//   escribe_y_retiene <ms>  the same, but commits <ms> milliseconds after
//                it printed 1 (holding the file's write lock meanwhile)
//   lee_directo  SQLite alone, opened as any tool opens a file, reads T
//   lee_directo_y_espera  the same, then waits for a line on its input
//                before it closes the file
//   lee_y_retiene <ms>  SQLite alone reads T in a transaction, prints how
//                many rows, and ends it <ms> milliseconds later (holding
//                the file's read lock meanwhile)
//   escribe_directo <x> [ms]  SQLite alone adds the row x to T, waiting
//                for another program's lock up to <ms> milliseconds (10 s
//                when not given)
//   dos_conexiones  the program's connection A adds the row 1; the file's
//                "-shm" is made read-only, as another user's would be, and
//                a second connection B opens; then prints how many locks
//                this process holds on the file (/proc/locks). With the
//                "-shm" writable again, another program adds 2, A adds 3,
//                the other program adds 4; both connections close and it
//                prints the rows of T in order, joined by ",".
// Exit 0 on success; 1 with the error's text on the error output.

#include "db/ado/Ado.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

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

int leeYRetiene(const char* archivo, long ms) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(archivo, &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM T", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) std::printf("%lld\n", sqlite3_column_int64(st, 0));
    else std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    std::fflush(stdout);
    if (rc == SQLITE_ROW) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_ROW ? 0 : 1;
}

int escribeDirecto(const char* archivo, const char* x, int espera) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(archivo, &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, espera);
        rc = sqlite3_exec(db, (std::string("INSERT INTO T (x) VALUES (") + x + ")").c_str(), nullptr, nullptr,
                          nullptr);
    }
    if (rc != SQLITE_OK) std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

// POSIX locks this process holds on the file, as /proc/locks lists them.
int candadosPropios(const char* archivo) {
    struct stat e {};
    if (::stat(archivo, &e) != 0) return -1;
    const QString propio = QString::number(::getpid());
    const QString nodo = QStringLiteral(":%1").arg(e.st_ino);
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    int n = 0;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        const QStringList c = QString::fromLatin1(linea).split(u' ', Qt::SkipEmptyParts);
        // "1: POSIX ADVISORY READ <pid> <major>:<minor>:<inode> <start> <end>"
        if (c.size() >= 6 && c[1] == u"POSIX" && c[4] == propio && c[5].endsWith(nodo)) ++n;
    }
    return n;
}

int otroPrograma(const char* archivo, const char* x) {
    const int estado = QProcess::execute(QCoreApplication::applicationFilePath(),
                                         {QStringLiteral("escribe_directo"), QString::fromLocal8Bit(archivo),
                                          QString::fromLatin1(x)});
    return estado;
}

int dosConexiones(const char* archivo) {
    const QString cadena =
        QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=demo;Pwd=;").arg(QString::fromLocal8Bit(archivo));
    const std::string shm = std::string(archivo) + "-shm";
    {
        ado::Connection a;
        a.Open(cadena);
        a.Execute(QStringLiteral("INSERT INTO T (x) VALUES (1)"));
        if (::chmod(shm.c_str(), 0400) != 0) return 3;
        {
            ado::Connection b;
            b.Open(cadena);
            std::printf("%d\n", candadosPropios(archivo));
            ::chmod(shm.c_str(), 0600);
            if (otroPrograma(archivo, "2") != 0) return 4;
            a.Execute(QStringLiteral("INSERT INTO T (x) VALUES (3)"));
            if (otroPrograma(archivo, "4") != 0) return 4;
        }
    }
    ado::Connection c;
    c.Open(cadena);
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT x FROM T ORDER BY rowid"), c);
    QStringList filas;
    for (; !rs.EOF_(); rs.MoveNext()) filas << rs.Fields(0).Value().toString();
    std::printf("%s\n", filas.join(u',').toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString paso = QString::fromLocal8Bit(argv[1]);
    if (paso == u"lee_directo" || paso == u"lee_directo_y_espera")
        return leeDirecto(argv[2], paso == u"lee_directo_y_espera");
    if (paso == u"escribe_directo" && (argc == 4 || argc == 5))
        return escribeDirecto(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 10000);
    if (paso == u"lee_y_retiene" && argc == 4) return leeYRetiene(argv[2], std::atol(argv[3]));
    try {
        if (paso == u"dos_conexiones") return dosConexiones(argv[2]);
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
        } else if (paso == u"escribe_y_espera" || (paso == u"escribe_y_retiene" && argc == 4)) {
            cnn.BeginTrans();
            cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (1)"));
            std::printf("1\n");
            std::fflush(stdout);
            if (argc == 4) {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[3])));
            } else {
                std::string linea;
                std::getline(std::cin, linea);
            }
            cnn.CommitTrans();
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
