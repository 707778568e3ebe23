// Opens a 100,000-row recordset on a SQLite file through the data-access
// objects and compares it with a bare sqlite3 prepare/step loop that reads
// the same columns of the same query. Prints rows per second of each and
// their ratio (target: the recordset at most 2 times the bare loop).
//
//   bench_recordset [--benchmark_... options of Google Benchmark]

#include "db/ado/Ado.h"
#include "db/ado/BackendSQLite.h"
#include "db/ado/Esquema.h"
#include "db/ado/FuncionesSQLite.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kFilas = 100000;
const char* kConsulta = "SELECT id, codigo, apellido, importe, fecha, activo FROM BENCH ORDER BY id";

QString gArchivo;

void preparaBase(const QString& archivo) {
    ado::creaBaseDatos(archivo, false);
    ado::Connection cnn;
    cnn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;").arg(archivo));
    cnn.Execute(QStringLiteral("CREATE TABLE BENCH (id INTEGER PRIMARY KEY, codigo VARCHAR(10) COLLATE SQLSERVER, "
                               "apellido VARCHAR(50) COLLATE SQLSERVER, importe MONEY, fecha DATETIME, activo BIT)"));
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
        "INSERT INTO BENCH (id, codigo, apellido, importe, fecha, activo) "
        "SELECT x, substr('          ' || x, -10, 10), 'Apellido ' || x, x * 1.25, "
        "strftime('%Y-%m-%d %H:%M:%S', '2000-01-01', '+' || (x * 37) || ' minutes'), x % 2 FROM n")
                    .arg(kFilas));
    cnn.CommitTrans();
}

void Recordset(benchmark::State& estado) {
    ado::Connection cnn;
    cnn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;").arg(gArchivo));
    const QString sql = QString::fromLatin1(kConsulta);
    {
        // Warm-up outside the measure: the first reading also fills the
        // page cache and the table of local offsets of the dates.
        ado::Recordset previo;
        previo.Open(sql, cnn);
    }
    for (auto _ : estado) {
        auto rs = std::make_unique<ado::Recordset>();
        rs->Open(sql, cnn);
        // What is measured is the opening: releasing the rows is left out.
        estado.PauseTiming();
        if (rs->RecordCount() != kFilas) estado.SkipWithError("cantidad de filas");
        benchmark::DoNotOptimize(rs->Fields(1).Value());
        rs.reset();
        estado.ResumeTiming();
    }
    estado.SetItemsProcessed(estado.iterations() * kFilas);
}

void SQLiteDirecto(benchmark::State& estado) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(gArchivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    ado::registraFuncionesSQLite(db, nullptr);
    for (auto _ : estado) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kConsulta, -1, &st, nullptr);
        long filas = 0, suma = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++filas;
            suma += sqlite3_column_int64(st, 0);
            suma += sqlite3_column_bytes(st, 1) + (sqlite3_column_text(st, 1) ? 1 : 0);
            suma += sqlite3_column_bytes(st, 2) + (sqlite3_column_text(st, 2) ? 1 : 0);
            suma += long(sqlite3_column_double(st, 3));
            suma += sqlite3_column_bytes(st, 4) + (sqlite3_column_text(st, 4) ? 1 : 0);
            suma += sqlite3_column_int(st, 5);
        }
        sqlite3_finalize(st);
        if (filas != kFilas) estado.SkipWithError("cantidad de filas");
        benchmark::DoNotOptimize(suma);
    }
    sqlite3_close(db);
    estado.SetItemsProcessed(estado.iterations() * kFilas);
}

BENCHMARK(Recordset)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SQLiteDirecto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the mean time of each benchmark to print the comparison at the end.
class Informe : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& corridas) override {
        ConsoleReporter::ReportRuns(corridas);
        for (const Run& r : corridas)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                segundos[r.run_name.function_name] = r.real_accumulated_time / double(r.iterations);
    }
    std::map<std::string, double> segundos;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir carpeta;
    gArchivo = carpeta.filePath(QStringLiteral("bench.db"));
    preparaBase(gArchivo);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    const double ado = informe.segundos["Recordset"], directo = informe.segundos["SQLiteDirecto"];
    if (ado > 0 && directo > 0) {
        std::printf("\nRecordset:       %10.0f filas/s\n", kFilas / ado);
        std::printf("sqlite3 directo: %10.0f filas/s\n", kFilas / directo);
        std::printf("Relación recordset / directo: %.2fx (objetivo: 2x como máximo) %s\n", ado / directo,
                    ado / directo <= 2.0 ? "CUMPLE" : "NO CUMPLE");
    }
    benchmark::Shutdown();
    return 0;
}
