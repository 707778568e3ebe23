#include "reportes/PruebaExportaComun.h"

#include "common/Entorno.h"
#include "reportes/SalidaArchivo.h"
#include "reportes/Salidas.h"

#include <QRegularExpression>
#include <QTextDocument>

using namespace prueba_salidas;

namespace {

class PruebaRtf : public PruebaConEntorno {};

} // namespace

TEST_F(PruebaRtf, TextosDeLasPaginasEnOrdenDeLectura) {
    const DocumentoReporte doc = documentoChoferes();
    const QString ruta = entorno.archivo(QStringLiteral("choferes.rtf"));
    reportes::escribeRtf(doc, ruta);

    const QByteArray bytes = leeArchivo(ruta);
    EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << "non-ASCII byte written raw";
    EXPECT_EQ(bytes.count("\\page"), 1);

    // unrtf's text output is loose about layout; the texts have to come in
    // reading order: heading, captions, the rows left to right, footer, page after page.
    QStringList piezas;
    int fila = 0;
    for (int p = 0; p < 2; ++p) {
        piezas << QStringLiteral("Reporte de Choferes") << QStringLiteral("Fecha: 14/12/2026")
               << QStringLiteral("Página %1 de 2").arg(p + 1) << doc.columnas;
        for (int k = 0; k < (p == 0 ? 3 : 2); ++k, ++fila)
            for (const QString& celda : doc.filas[fila])
                if (!celda.isEmpty()) piezas << celda;
        piezas << QStringLiteral("Chofer:1 - 5");
    }
    // unrtf's text mode shows neither characters outside Windows-1252 nor the
    // code page's 0x80-0x9F range; those are read back in the next test.
    piezas.replace(piezas.indexOf(QStringLiteral("Straße {llave} \\ €")), QStringLiteral("Straße {llave} \\ "));
    piezas.replace(piezas.indexOf(QStringLiteral("Zoë 漢字")), QStringLiteral("Zoë "));
    EXPECT_EQ(faltaEnOrden(textoRtf(ruta), piezas), QString());
}

TEST_F(PruebaRtf, CaracteresEspecialesSeLeenIguales) {
    const QStringList textos = {
        QStringLiteral("Ñandú ÁÉÍÓÚ ü ß"),           // Latin-1 part of the code page
        QStringLiteral("€ … Œ Ÿ ‰ “comillas”"),      // 0x80-0x9F part of the code page
        QStringLiteral("漢字 Ω ₿"),                    // outside the code page
        QStringLiteral("😀"),                          // outside the basic plane
        QStringLiteral("{llaves} y \\barra\\"),
    };
    const QString ruta = entorno.archivo(QStringLiteral("textos.rtf"));
    reportes::escribeRtf(documentoDeTextos(textos), ruta);

    QTextDocument html;
    html.setHtml(textoRtf(ruta, QStringLiteral("--html")));
    const QString leido = html.toPlainText();
    for (const QString& t : textos) EXPECT_TRUE(leido.contains(t)) << t.toStdString() << "\n" << leido.toStdString();
    EXPECT_EQ(faltaEnOrden(leido, textos), QString());
}

TEST_F(PruebaRtf, ApaisadoLlevaElPapelDeCostado) {
    DocumentoReporte doc = documentoDeTextos({QStringLiteral("x")});
    doc.apaisado = true;
    const QString ruta = entorno.archivo(QStringLiteral("apaisado.rtf"));
    reportes::escribeRtf(doc, ruta);
    const QByteArray bytes = leeArchivo(ruta);
    EXPECT_TRUE(bytes.contains("\\paperw16840\\paperh11900")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\\landscape"));
}

// Detail rows are table rows with fixed cell widths: a value longer than its
// column wraps inside its cell and every value stays under its column.
TEST_F(PruebaRtf, FilasDelDetalleEnCeldasFijas) {
    DocumentoReporte doc = documentoChoferes();
    const QString largo = QStringLiteral("Etcheverrigaray Altamirano Ortíz de las Concepción y Sáenz Peña");
    doc.filas[1][1] = largo;
    for (Pagina& p : doc.paginas)
        for (ElementoPagina& e : p.elementos)
            if (e.fila == 1 && e.columna == 1) e.texto = largo;
    const QString ruta = entorno.archivo(QStringLiteral("celdas.rtf"));
    reportes::escribeRtf(doc, ruta);
    EXPECT_EQ(leeArchivo(ruta).count("\\row"), 5);

    // unrtf's HTML: one <tr> per table row, one <td> per cell.
    const QString html = textoRtf(ruta, QStringLiteral("--html"));
    std::vector<QStringList> filas;
    for (const QString& tr : html.split(QStringLiteral("<tr>")).mid(1)) {
        QStringList celdas;
        for (const QString& td : tr.split(QStringLiteral("</tr>")).front().split(QStringLiteral("<td>")).mid(1)) {
            QTextDocument d;
            d.setHtml(td);
            celdas << d.toPlainText().trimmed();
        }
        for (const QStringList& f : doc.filas)
            if (!celdas.isEmpty() && celdas.front() == f.front()) filas.push_back(celdas);
    }
    ASSERT_EQ(filas.size(), doc.filas.size()) << html.toStdString();
    // Each column of the detail table is the same cell of every row.
    for (int j = 0; j < 3; ++j) {
        const qsizetype celda = filas[0].indexOf(doc.filas[0][j]);
        ASSERT_GE(celda, 0) << j;
        for (size_t k = 0; k < filas.size(); ++k) {
            if (j != 1 || (k != 3 && k != 2)) {   // characters unrtf cannot show
                EXPECT_EQ(filas[k].value(celda), doc.filas[k][j]) << "fila " << k << " columna " << j;
            }
        }
    }
}

// The lines of a page (HTML and RTF read them): a detail row's texts make
// one line wherever they stand in the page's list, rows in their order,
// each line's texts left to right (those at the same place in page order),
// texts of blanks only left out.
TEST(LineasDePagina, FilasJuntasEnOrdenYTextosDeIzquierdaADerecha) {
    auto texto = [](double x, double y, const char* t, int fila) {
        ElementoPagina e;
        e.rect = QRectF(x, y, 40, 10);
        e.texto = QString::fromUtf8(t);
        e.fila = fila;
        return e;
    };
    Pagina p;
    p.elementos = {texto(0, 0, "Título", -1),  texto(100, 30, "b2", 2), texto(0, 20, "a1", 1),
                   texto(0, 30, "a2", 2),      texto(100, 30, "c2", 2), texto(50, 20, "   ", 1),
                   texto(100, 20, "b1", 1),    texto(0, 40, "\t \n", -1)};
    QStringList leido;
    for (const reportes::detalle::LineaPagina& l : reportes::detalle::lineasDePagina(p)) {
        QStringList linea;
        for (const ElementoPagina* e : l.elementos) linea << e->texto;
        leido << QString::number(l.fila) + QLatin1Char(':') + linea.join(u',');
    }
    EXPECT_EQ(leido, (QStringList{QStringLiteral("-1:Título"), QStringLiteral("1:a1,b1"), QStringLiteral("2:a2,b2,c2")}));
}
