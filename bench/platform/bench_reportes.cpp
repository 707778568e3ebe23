// Times the report engine on a 100,000-row drivers list:
// - render + PDF, against a bare QPainter/QPdfWriter loop that draws the
//   same texts on the same number of pages (target: at most 1.3 times);
// - render + HTML, against `sqlite3 -html` over the same rows (target: at
//   most 3 times);
// - peak memory of the process.
// Usage: bench_reportes [rows] [folder to keep the outputs in]

#include "platform/Rutas.h"
#include "platform/reportes/OrigenSqlite.h"
#include "platform/reportes/Render.h"
#include "platform/reportes/RenderDatos.h"
#include "platform/reportes/RenderPagina.h"
#include "platform/reportes/Salidas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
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

// The same texts, rectangles and fonts on the same pages, drawn with no
// engine in between.
void pdfDesnudo(const DocumentoReporte& doc, const QString& ruta) {
    QFile archivo(ruta);
    archivo.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&archivo);
    pdf.setResolution(1200);
    pdf.setPageLayout(disposicionPagina(doc));
    QPainter p(&pdf);
    const double escala = 1200 / 72.0;
    p.scale(escala, escala);
    QFont fuente(QStringLiteral("DejaVu Sans"));
    fuente.setPointSizeF(9 * 72.0 / 1200);
    p.setFont(fuente);
    for (size_t i = 0; i < doc.paginas.size(); ++i) {
        if (i > 0) pdf.newPage();
        for (const ElementoPagina& e : doc.paginas[i].elementos)
            if (e.tipo == ElementoPagina::Tipo::Texto && !e.texto.isEmpty())
                p.drawText(e.rect, e.alineacion ? e.alineacion : int(Qt::AlignLeft | Qt::AlignVCenter), e.texto);
    }
    p.end();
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
    // Alternated, so that a busy moment of the machine does not weigh on one side only.
    double tPdf = 1e300, tDesnudo = 1e300;
    for (int i = 0; i < 3; ++i) {
        tPdf = std::min(tPdf, segundos([&] { escribePdf(doc, carpeta + QStringLiteral("/motor.pdf")); }, 1));
        tDesnudo = std::min(tDesnudo, segundos([&] { pdfDesnudo(doc, carpeta + QStringLiteral("/desnudo.pdf")); }, 1));
    }
    const long memoria = memoriaPicoKb();

    std::printf("rows %d, pages %zu\n", filas, doc.paginas.size());
    std::printf("render: %.3f s (reading, selecting and sorting the rows %.3f s, layout %.3f s)\n", tRender, tDatos,
                std::max(0.0, tRender - tDatos));
    std::printf("PDF: render %.3f s + write %.3f s = %.3f s; bare QPainter/QPdfWriter loop %.3f s; ratio %.2f (target <= 1.3)\n",
                tRender, tPdf, tRender + tPdf, tDesnudo, (tRender + tPdf) / tDesnudo);
    std::printf("  sizes: engine %lld bytes, bare %lld bytes\n",
                QFileInfo(carpeta + QStringLiteral("/motor.pdf")).size(),
                QFileInfo(carpeta + QStringLiteral("/desnudo.pdf")).size());

    const double tHtml = segundos([&] { escribeHtml(doc, carpeta + QStringLiteral("/motor.html")); });
    const double tSqlite = segundos([&] {
        QProcess sqlite;
        sqlite.setStandardOutputFile(carpeta + QStringLiteral("/sqlite.html"));
        sqlite.start(QStringLiteral("sqlite3"),
                     {QStringLiteral("-html"), base,
                      QStringLiteral("SELECT codigo, apellido, Vehiculo FROM ma_choferes ORDER BY codigo")});
        sqlite.waitForFinished(-1);
    });
    std::printf("HTML: render %.3f s + write %.3f s = %.3f s; sqlite3 -html %.3f s; ratio %.2f (target <= 3)\n", tRender,
                tHtml, tRender + tHtml, tSqlite, (tRender + tHtml) / tSqlite);
    std::printf("peak memory: %.1f MB (after the PDF: %.1f MB)\n", memoriaPicoKb() / 1024.0, memoria / 1024.0);
    return 0;
}
