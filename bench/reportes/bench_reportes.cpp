// Where the report engine's time goes, phase by phase, on a 100,000-row
// drivers list read from a bare SQLite source: reading, selecting and
// sorting the rows, layout, PDF writing, HTML writing; and the peak memory
// of the process. A profile of the engine, not a measure against a floor:
// bench/drivers_report/bench_choferes compares the whole path the operator
// waits for with bare programs doing the same work.
// Usage: bench_reportes [rows] [folder to keep the outputs in]

#include "platform/Rutas.h"
#include "reportes/OrigenSqlite.h"
#include "reportes/Render.h"
#include "reportes/RenderDatos.h"
#include "reportes/RenderPagina.h"
#include "reportes/Salidas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

using namespace reportes;

namespace {

// The best of `veces` runs (the machine may be busy with other work).
double segundos(const std::function<void()>& f, int veces = 3) {
    double mejor = 1e300;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        mejor = std::min(mejor, t.nsecsElapsed() / 1e9);
    }
    return mejor;
}

long memoriaPicoKb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir temporal;
    const QString carpeta = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporal.path();
    Rutas::estableceCarpetaPrograma(carpeta + QStringLiteral("/"));

    const QString base = carpeta + QStringLiteral("/choferes.db");
    QFile::remove(base);
    OrigenSqlite origen(base);
    llenaChoferes(origen, filas);
    {
        QFile def(carpeta + QStringLiteral("/LX_PRUEBA.rpt"));
        def.open(QIODevice::WriteOnly);
        def.write(kDefinicionChoferes);
    }
    aseguraFuentes();

    PedidoReporte pedido;
    pedido.reporte = QStringLiteral("LX_PRUEBA");
    pedido.formulas = {QStringLiteral("parametros= 'Chofer:0001 - 9999'"), QStringLiteral("NombreEmpresa = 'Transportes Sur'")};
    const auto def = cargaDefinicion(Rutas::archivoPrograma(QStringLiteral("LX_PRUEBA.rpt")));
    const double tDatos = segundos([&] { leeDatos(*def, FormulaSeleccion(), {}, origen); });
    DocumentoReporte doc;
    const double tRender = segundos([&] { doc = generaReporte(pedido, origen); });
    const double tPdf = segundos([&] { escribePdf(doc, carpeta + QStringLiteral("/motor.pdf")); });
    const double tHtml = segundos([&] { escribeHtml(doc, carpeta + QStringLiteral("/motor.html")); });
    const long memoria = memoriaPicoKb();

    std::printf("Report engine phases (best of 3; a profile, not a target measure: see bench_choferes)\n");
    std::printf("rows %d, pages %zu\n", filas, doc.paginas.size());
    std::printf("render: %.3f s (reading, selecting and sorting the rows %.3f s, layout %.3f s)\n", tRender, tDatos,
                std::max(0.0, tRender - tDatos));
    std::printf("PDF written: %.3f s, %lld bytes\n", tPdf, QFileInfo(carpeta + QStringLiteral("/motor.pdf")).size());
    std::printf("HTML written: %.3f s, %lld bytes\n", tHtml, QFileInfo(carpeta + QStringLiteral("/motor.html")).size());
    std::printf("peak memory: %.1f MB\n", memoria / 1024.0);
    return 0;
}
