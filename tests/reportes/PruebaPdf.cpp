// PDF output and printing, read back with pdftotext.

#include "common/Entorno.h"
#include "reportes/MotorErrores.h"
#include "reportes/Render.h"
#include "reportes/Salidas.h"
#include "reportes/OrigenSqlitePrueba.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace reportes;

namespace {

class PruebaPdf : public PruebaConEntorno {
protected:
    // SetUp runs before every test, so each test starts from a freshly built document. The two
    // formula texts set here are the ones compruebaListado later looks for in every page header.
    void SetUp() override {
        doc = listadoChoferes(entorno, origen, 60,
                              {QStringLiteral("parametros= 'Chofer:0001 - 0060'"),
                               QStringLiteral("NombreEmpresa = 'Transportes Sur'")});
    }

    // Checks the text of a two-page drivers list: each page with its header,
    // headings and footer, and the rows of each page in order.
    void compruebaListado(const QString& texto) {
        // pdftotext ends each page with a form feed, so splitting leaves an empty last piece. The
        // loop drops trailing blank pieces before the pages are counted.
        QStringList paginas = texto.split(QLatin1Char('\f'));
        while (!paginas.isEmpty() && paginas.back().trimmed().isEmpty()) paginas.removeLast();
        // ASSERT leaves the helper at once on a wrong page count, so the indexing below never
        // reads past two pages.
        ASSERT_EQ(paginas.size(), 2) << texto.toStdString();
        for (int n = 0; n < 2; ++n) {
            const QString& p = paginas[n];
            for (const char* t : {"Listado de Choferes", "Transportes Sur", "Chofer:0001 - 0060", "Código", "Apellido",
                                  "Vehículo"})
                EXPECT_TRUE(p.contains(QString::fromUtf8(t))) << "página " << n + 1 << ": " << t;
            EXPECT_TRUE(p.contains(QStringLiteral("Página %1 de 2").arg(n + 1))) << p.toStdString();
        }
        auto filasEnOrden = [](const QString& p, int desde, int hasta) {
            // Searching starts after the "Vehículo" heading, so codes in the header text such as
            // "Chofer:0001 - 0060" are never counted as rows.
            qsizetype anterior = p.indexOf(QStringLiteral("Vehículo"));   // rows come after the headings
            for (int i = desde; i <= hasta; ++i) {
                // Each row is found by its code, the row number padded to four digits (7 gives
                // "0007"). Each search starts after the previous hit, so the rows must appear in
                // ascending order.
                const qsizetype pos = p.indexOf(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), anterior + 1);
                EXPECT_GE(pos, 0) << "fila " << i;
                anterior = pos;
            }
        };
        // The break falls after row 41. The two checks that follow confirm that no row shows up on
        // the wrong side of it.
        filasEnOrden(paginas[0], 1, 41);
        filasEnOrden(paginas[1], 42, 60);
        EXPECT_FALSE(paginas[0].contains(QStringLiteral("0042")));
        EXPECT_FALSE(paginas[1].contains(QStringLiteral("0041")));
        EXPECT_TRUE(paginas[0].contains(QStringLiteral("0003   Núñez")) ||
                    paginas[0].contains(QStringLiteral("Núñez")));
        EXPECT_TRUE(paginas[1].contains(QStringLiteral("Apellido 60")));
    }

    OrigenSqlite origen;
    DocumentoReporte doc;
};

TEST_F(PruebaPdf, DosPaginasConEncabezadoYFilasEnOrden) {
    const QString ruta = entorno.archivo(QStringLiteral("listado.pdf"));
    escribePdf(doc, ruta);
    compruebaListado(textoPdf(ruta));
}

TEST_F(PruebaPdf, ImpresoraQueEscribePdf) {
    const QString ruta = entorno.archivo(QStringLiteral("impreso.pdf"));
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(ruta);
    // The printer is in PDF mode with a file name, so printing leaves a file that can be read back
    // with the same check.
    imprime(doc, impresora);
    compruebaListado(textoPdf(ruta));
}

TEST_F(PruebaPdf, PaginaApaisada) {
    entorno.escribe(QStringLiteral("ancho.rpt"), "PAGINA A4 APAISADA\nTABLA ma_choferes\nBANDA Detalle alto=12\n"
                                                 "  CAMPO 700 0 100 12 {ma_choferes.apellido}\n");
    PedidoReporte p;
    p.reporte = QStringLiteral("ancho");
    p.seleccion = QStringLiteral("{ma_choferes.codigo} = '0003'");
    const QString ruta = entorno.archivo(QStringLiteral("ancho.pdf"));
    escribePdf(generaReporte(p, origen), ruta);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {ruta});
    // This fails if pdfinfo cannot start or does not finish within 30 seconds.
    ASSERT_TRUE(info.waitForFinished(30000));
    // A4 across: "Page size: 841.89 x 595.276 pts (A4)".
    const QString salida = QString::fromUtf8(info.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("Page size: *([0-9.]+) x ([0-9.]+) pts")).match(salida);
    ASSERT_TRUE(m.hasMatch()) << salida.toStdString();
    // A4 across measures 841.89 by 595.276 points. The tolerance of 1 absorbs the rounding in
    // pdfinfo's output.
    EXPECT_NEAR(m.captured(1).toDouble(), 842, 1);
    EXPECT_NEAR(m.captured(2).toDouble(), 595, 1);
    EXPECT_TRUE(textoPdf(ruta).contains(QStringLiteral("Núñez")));
}

TEST_F(PruebaPdf, ArchivoQueNoSePuedeEscribir) {
    // The folders in this path do not exist, so the write must throw. The test also checks that no
    // partial file is left behind.
    const QString ruta = entorno.archivo(QStringLiteral("no/existe/listado.pdf"));
    EXPECT_THROW(escribePdf(doc, ruta), ErrorSistema);
    EXPECT_FALSE(QFile::exists(ruta));
}

} // namespace
