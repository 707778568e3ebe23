// Work on hostile statement texts must grow in step with their size: the
// Oracle rewriter on a long batch full of date styles, and the SQLite
// adapter on deeply nested parentheses (refused past its limit). Prints the
// time per size; doubling the size should about double the time.
//
//   bench_hostil [--benchmark_... options of Google Benchmark]

#include "db/ReescrituraOracle.h"
#include "db/ado/AdaptaSQLite.h"
#include "db/ado/Backend.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

const QString kOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;");

void OracleLote(benchmark::State& estado) {
    const QString linea = QStringLiteral("SELECT CONVERT(NVARCHAR, f, 103) FROM T WHERE x = 103 AND [c] = '01/02/2020'\r");
    QString lote;
    while (lote.size() < estado.range(0)) lote += linea;
    for (auto _ : estado) benchmark::DoNotOptimize(oracle::ORACLE_Dicc(lote, kOracle));
    estado.SetBytesProcessed(int64_t(estado.iterations()) * lote.size());
}
BENCHMARK(OracleLote)->Arg(11000)->Arg(22000)->Arg(44000)->Arg(88000)->Unit(benchmark::kMillisecond);

void AdaptaAnidado(benchmark::State& estado) {
    const int n = int(estado.range(0));
    const QString s = QStringLiteral("SELECT ") + QString(n, u'(') + QStringLiteral("1") + QString(n, u')');
    for (auto _ : estado) {
        try {
            benchmark::DoNotOptimize(ado::adapta::adaptaSentencia(s));
        } catch (const ado::ErrorBackend&) {
        }
    }
}
BENCHMARK(AdaptaAnidado)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
