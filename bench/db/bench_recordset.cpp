// The recordset walk as a caller does it: Open, every field of every row
// (MoveNext up to EOF, Value of each field), Close; against a bare sqlite3
// prepare/step loop that reads the same columns of the same query (integers,
// reals, the bytes of the texts) and finalizes.
// Each measure runs in a process of its own (fork), so its peak memory
// (maximum resident set) is its own. Three rounds per size, the two sides
// alternated; printed: median time, median peak memory, and the median of
// the ratios taken within each round (target: the walk at most 2 times the
// bare loop at 100,000 rows).
//
//   bench_recordset [--millon] [--rondas N] [--filas N[,N...]]
//   sizes 10,000 and 100,000 rows; --millon adds 1,000,000.

#include "db/ado/Ado.h"
#include "db/ado/Esquema.h"
#include "db/ado/FuncionesSQLite.h"
#include "platform/Memoria.h"

#include "../comun/Mediana.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* kConsulta = "SELECT id, codigo, apellido, importe, fecha, activo FROM BENCH ORDER BY id";

QString cadena(const QString& archivo) {
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;").arg(archivo);
}

void preparaBase(const QString& archivo, int filas) {
    ado::creaBaseDatos(archivo, false);
    ado::Connection cnn;
    cnn.Open(cadena(archivo));
    cnn.Execute(QStringLiteral("CREATE TABLE BENCH (id INTEGER PRIMARY KEY, codigo VARCHAR(10) COLLATE SQLSERVER, "
                               "apellido VARCHAR(50) COLLATE SQLSERVER, importe MONEY, fecha DATETIME, activo BIT)"));
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
        "INSERT INTO BENCH (id, codigo, apellido, importe, fecha, activo) "
        "SELECT x, substr('          ' || x, -10, 10), 'Apellido ' || x, x * 1.25, "
        "strftime('%Y-%m-%d %H:%M:%S', '2000-01-01', '+' || (x * 37) || ' minutes'), x % 2 FROM n")
                    .arg(filas));
    cnn.CommitTrans();
}

// Seconds of each phase of the walk: Open (the query run and its rows
// stored), the walk over every field of every row, Close.
struct Fases {
    double abre = 0, recorre = 0, cierra = 0;
};

// Open, every field of every row, Close. Returns the rows walked.
long recorre(ado::Connection& cnn, const QString& sql, Fases& fases) {
    QElapsedTimer t;
    t.start();
    ado::Recordset rs;
    rs.Open(sql, cnn);
    fases.abre = t.nsecsElapsed() / 1e9;
    const int campos = rs.FieldCount();
    long filas = 0, suma = 0;
    while (!rs.EOF_()) {
        for (int c = 0; c < campos; ++c) {
            const QVariant v = rs.Fields(c).Value();
            suma += v.isValid() ? 1 : 0;
        }
        ++filas;
        rs.MoveNext();
    }
    fases.recorre = t.nsecsElapsed() / 1e9 - fases.abre;
    rs.Close();
    fases.cierra = t.nsecsElapsed() / 1e9 - fases.abre - fases.recorre;
    if (suma < 0) std::puts("");
    return filas;
}

// The same columns by a bare step loop (texts read as bytes, not converted).
long pasos(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kConsulta, -1, &st, nullptr);
    long filas = 0, suma = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++filas;
        suma += sqlite3_column_int64(st, 0);
        for (int c : {1, 2, 4}) suma += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        suma += long(sqlite3_column_double(st, 3));
        suma += sqlite3_column_int(st, 5);
    }
    sqlite3_finalize(st);
    if (suma < 0) std::puts("");
    return filas;
}

struct Medida {
    double segundos = -1;
    double megas = 0;
    Fases fases;
};

// Runs `f` in a child process: its time (measured there), the phases it
// fills in and its peak memory.
Medida enHijo(const std::function<double(Fases&)>& f) {
    Medida r;
    int tubo[2];
    if (pipe(tubo) != 0) return r;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        Fases fases;
        const double s = f(fases);
        const double envio[4] = {s, fases.abre, fases.recorre, fases.cierra};
        if (write(tubo[1], envio, sizeof envio) != sizeof envio) _exit(1);
        _exit(0);
    }
    close(tubo[1]);
    double recibo[4] = {-1, 0, 0, 0};
    if (read(tubo[0], recibo, sizeof recibo) != sizeof recibo) recibo[0] = -1;
    close(tubo[0]);
    int estado = 0;
    rusage uso{};
    wait4(pid, &estado, 0, &uso);
    r.segundos = recibo[0];
    r.fases = {recibo[1], recibo[2], recibo[3]};
    r.megas = uso.ru_maxrss / 1024.0;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    // The heap as the program sets it at start-up (both sides run under it).
    memoria::ajustaAsignador();
    QCoreApplication app(argc, argv);
    std::vector<int> tamanos = {10000, 100000};
    int rondas = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--millon") tamanos.push_back(1000000);
        else if (a == "--rondas" && i + 1 < argc) rondas = std::max(1, std::atoi(argv[++i]));
        else if (a == "--filas" && i + 1 < argc) {
            tamanos.clear();
            for (const QString& n : QString::fromLatin1(argv[++i]).split(u',')) tamanos.push_back(n.toInt());
        } else {
            std::fprintf(stderr, "usage: bench_recordset [--millon] [--rondas N] [--filas N[,N...]]\n");
            return 2;
        }
    }
    std::printf("Recordset walk (Open, every field of every row, Close) against a bare sqlite3 step loop\n"
                "reading the same 6 columns; each measure in a process of its own; median of %d rounds;\n"
                "ratio = median of the ratios within each round.\n", rondas);
    QTemporaryDir carpeta;
    for (int filas : tamanos) {
        if (filas < 1) continue;
        const QString archivo = carpeta.filePath(QStringLiteral("bench_%1.db").arg(filas));
        // Filled by a process of its own: a child begins with its parent's
        // resident memory as its own peak, so the parent stays small.
        if (enHijo([&](Fases&) { preparaBase(archivo, filas); return 1.0; }).segundos != 1.0) {
            std::fprintf(stderr, "the database of %d rows could not be made\n", filas);
            return 1;
        }
        const QString sql = QString::fromLatin1(kConsulta);
        std::vector<double> tRs, tDir, mRs, mDir, razon, tAbre, tRecorre, tCierra;
        for (int r = 0; r < rondas; ++r) {
            const Medida a = enHijo([&](Fases& fases) {
                ado::Connection cnn;
                cnn.Open(cadena(archivo));
                QElapsedTimer t;
                t.start();
                const long n = recorre(cnn, sql, fases);
                return n == filas ? t.nsecsElapsed() / 1e9 : -1.0;
            });
            const Medida b = enHijo([&](Fases&) {
                sqlite3* db = nullptr;
                sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                ado::registraFuncionesSQLite(db, nullptr);
                QElapsedTimer t;
                t.start();
                const long n = pasos(db);
                const double s = t.nsecsElapsed() / 1e9;
                sqlite3_close(db);
                return n == filas ? s : -1.0;
            });
            if (a.segundos <= 0 || b.segundos <= 0) {
                std::fprintf(stderr, "a measure failed at %d rows\n", filas);
                return 1;
            }
            tRs.push_back(a.segundos);
            tDir.push_back(b.segundos);
            mRs.push_back(a.megas);
            mDir.push_back(b.megas);
            razon.push_back(a.segundos / b.segundos);
            tAbre.push_back(a.fases.abre);
            tRecorre.push_back(a.fases.recorre);
            tCierra.push_back(a.fases.cierra);
        }
        const double x = mediana(razon);
        std::printf("\n%d rows\n", filas);
        std::printf("  recordset walk:  %8.3f s  %10.0f rows/s  peak %7.1f MB\n", mediana(tRs), filas / mediana(tRs),
                    mediana(mRs));
        std::printf("    of which Open %.3f s, walk of the fields %.3f s, Close %.3f s\n", mediana(tAbre),
                    mediana(tRecorre), mediana(tCierra));
        std::printf("  bare sqlite3:    %8.3f s  %10.0f rows/s  peak %7.1f MB\n", mediana(tDir), filas / mediana(tDir),
                    mediana(mDir));
        std::printf("  ratio walk / bare: %.2fx (target 2x at 100,000 rows) %s\n", x, x <= 2.0 ? "MET" : "NOT MET");
        std::fflush(stdout);
    }
    return 0;
}
