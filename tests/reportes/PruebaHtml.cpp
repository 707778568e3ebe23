/*
 * Tests for reportes::escribeHtml that read each written file back with QXmlStreamReader, so the
 * output must parse as XML as well as serve as HTML. leeHtml turns the file into a title, one list
 * of blocks per page div and the src of every image. The checks compare those blocks with the
 * document helpers from PruebaExportaComun.h (documentoChoferes, documentoDeTextos, leeArchivo).
 * The cases are page order and table rows, hard texts, an empty document and a missing folder.
 */
#include "reportes/PruebaExportaComun.h"

#include "common/Entorno.h"
#include "platform/Error.h"
#include "reportes/Salidas.h"

#include <QXmlStreamReader>

using namespace prueba_salidas;

namespace {

// What a page of the HTML holds, in document order: "p" lines with the
// texts of their spans, "th" heading rows and "td" table rows with their cells.
struct Bloque {
    // Either "p", "td" or "th"; a row starts as "td" and becomes "th" as soon as one of its cells
    // is a th.
    QString tipo;
    // One entry per span or cell, in order, with each <br> inside it read as '\n'.
    QStringList textos;
};

struct HtmlLeido {
    QString titulo;
    // One entry per div of class "pagina", each holding its blocks in document order.
    std::vector<std::vector<Bloque>> paginas;
    QStringList imagenes;   // src of every <img>
    // Empty when the whole file parsed; otherwise the reader's message and the line it stopped at.
    QString error;
};

// One pass over the tokens with two cursors: bloque, the last p or tr opened, and celda, the span
// or cell being filled. Text goes to the title while inside <title>, else to the open cell, and is
// dropped anywhere else. The reader expects every p and tr inside a pagina div and every span or
// cell inside a p or tr.
HtmlLeido leeHtml(const QByteArray& html) {
    HtmlLeido r;
    QXmlStreamReader x(html);
    Bloque* bloque = nullptr;
    QString* celda = nullptr;
    QString enTitulo;
    bool titulo = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("title")) titulo = true;
            else if (n == QLatin1String("div") && x.attributes().value(QLatin1String("class")) == QLatin1String("pagina"))
                r.paginas.emplace_back();
            else if (n == QLatin1String("p") || n == QLatin1String("tr")) {
                r.paginas.back().push_back({n == QLatin1String("p") ? QStringLiteral("p") : QStringLiteral("td"), {}});
                bloque = &r.paginas.back().back();
            } else if (n == QLatin1String("span") || n == QLatin1String("td") || n == QLatin1String("th")) {
                // A header row keeps the "th" label even if td cells follow in it.
                if (n == QLatin1String("th")) bloque->tipo = QStringLiteral("th");
                bloque->textos.push_back({});
                celda = &bloque->textos.back();
            } else if (n == QLatin1String("br") && celda) {
                *celda += QLatin1Char('\n');
            } else if (n == QLatin1String("img")) {
                r.imagenes.push_back(x.attributes().value(QLatin1String("src")).toString());
            }
        } else if (x.isCharacters()) {
            if (titulo) enTitulo += x.text();
            else if (celda) *celda += x.text();
        } else if (x.isEndElement()) {
            const auto n = x.name();
            if (n == QLatin1String("title")) titulo = false;
            // Closing a cell stops collection, so the whitespace between cells is not added to any
            // of them.
            if (n == QLatin1String("span") || n == QLatin1String("td") || n == QLatin1String("th")) celda = nullptr;
        }
    }
    if (x.hasError()) r.error = x.errorString() + QStringLiteral(" at line %1").arg(x.lineNumber());
    r.titulo = enTitulo;
    return r;
}

class PruebaHtml : public PruebaConEntorno {};

} // namespace

TEST_F(PruebaHtml, PaginasEnOrdenConTablasDeFilasYTextosEscapados) {
    const DocumentoReporte doc = documentoChoferes();
    const QString ruta = entorno.archivo(QStringLiteral("choferes.htm"));
    reportes::escribeHtml(doc, ruta);
    const QByteArray bytes = leeArchivo(ruta);
    ASSERT_TRUE(bytes.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(bytes.contains("<meta charset=\"utf-8\"/>"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("Núñez").toUtf8()));   // UTF-8 as it is, not entities

    const HtmlLeido h = leeHtml(bytes);
    ASSERT_TRUE(h.error.isEmpty()) << h.error.toStdString();
    EXPECT_EQ(h.titulo, QStringLiteral("Reporte de Choferes"));
    ASSERT_EQ(h.paginas.size(), 2u);

    size_t fila = 0;
    for (int p = 0; p < 2; ++p) {
        const auto& b = h.paginas[p];
        SCOPED_TRACE(p);
        // heading line, date and page number line, captions, rows, footer
        ASSERT_EQ(b.size(), p == 0 ? 8u : 6u);
        size_t i = 0;
        if (p == 0) {
            EXPECT_EQ(b[i].tipo, QStringLiteral("p"));   // the logo, highest on the page
            // The logo paragraph holds only an img and no span, so it has no texts.
            EXPECT_TRUE(b[i++].textos.isEmpty());
        }
        EXPECT_EQ(b[i++].textos, QStringList{QStringLiteral("Reporte de Choferes")});
        EXPECT_EQ(b[i++].textos, (QStringList{QStringLiteral("Fecha: 14/12/2026"), QStringLiteral("Página %1 de 2").arg(p + 1)}));
        EXPECT_EQ(b[i].tipo, QStringLiteral("th"));
        EXPECT_EQ(b[i++].textos, doc.columnas);
        // fila is not reset between pages, so page 2 compares against doc.filas[3] and
        // doc.filas[4].
        for (int k = 0; k < (p == 0 ? 3 : 2); ++k, ++fila) {
            EXPECT_EQ(b[i].tipo, QStringLiteral("td"));
            EXPECT_EQ(b[i++].textos, doc.filas[fila]);
        }
        EXPECT_EQ(b[i].tipo, QStringLiteral("p"));
        EXPECT_EQ(b[i++].textos, QStringList{QStringLiteral("Chofer:1 - 5")});
    }

    // The logo is the only image; it is embedded as a base64 data URI whose bytes must equal the
    // image of the last element of page 1.
    ASSERT_EQ(h.imagenes.size(), 1);
    const QString prefijo = QStringLiteral("data:image/png;base64,");
    ASSERT_TRUE(h.imagenes[0].startsWith(prefijo));
    EXPECT_EQ(QByteArray::fromBase64(h.imagenes[0].mid(prefijo.size()).toLatin1()), doc.paginas[0].elementos.back().imagen);
}

// Each text is written raw and must read back unchanged: markup characters and comment or CDATA
// markers become plain text, and a character outside the basic plane survives. BEL and NUL, which
// XML cannot hold, are removed instead.
TEST_F(PruebaHtml, TextosDificilesLleganIgualesOLimpios) {
    struct Caso {
        QString escrito, leido;
    };
    const std::vector<Caso> casos = {
        {QStringLiteral("a<b>c</b>"), QStringLiteral("a<b>c</b>")},
        {QStringLiteral("&amp; ya escapado"), QStringLiteral("&amp; ya escapado")},
        {QStringLiteral("comillas \"dobles\" y 'simples'"), QStringLiteral("comillas \"dobles\" y 'simples'")},
        {QStringLiteral("dos\nrenglones"), QStringLiteral("dos\nrenglones")},
        {QStringLiteral("campana\x07 y nulo") + QChar(0) + QStringLiteral("!"), QStringLiteral("campana y nulo!")},
        {QStringLiteral("fuera del plano básico 😀"), QStringLiteral("fuera del plano básico 😀")},
        {QStringLiteral("]]> <!-- --> <?x?>"), QStringLiteral("]]> <!-- --> <?x?>")},
    };
    QStringList textos;
    for (const Caso& c : casos) textos << c.escrito;
    const QString ruta = entorno.archivo(QStringLiteral("textos.html"));
    reportes::escribeHtml(documentoDeTextos(textos), ruta);

    const HtmlLeido h = leeHtml(leeArchivo(ruta));
    ASSERT_TRUE(h.error.isEmpty()) << h.error.toStdString();
    ASSERT_EQ(h.paginas.size(), 1u);
    // Each text of documentoDeTextos becomes one block on the single page.
    ASSERT_EQ(h.paginas[0].size(), casos.size());
    for (size_t i = 0; i < casos.size(); ++i)
        EXPECT_EQ(h.paginas[0][i].textos, QStringList{casos[i].leido}) << i;
}

TEST_F(PruebaHtml, SinPaginasEsUnDocumentoVacioValido) {
    const QString ruta = entorno.archivo(QStringLiteral("vacio.html"));
    // With no pages the file must still parse, with no pagina div in it.
    reportes::escribeHtml(DocumentoReporte{}, ruta);
    const HtmlLeido h = leeHtml(leeArchivo(ruta));
    EXPECT_TRUE(h.error.isEmpty()) << h.error.toStdString();
    EXPECT_TRUE(h.paginas.empty());
}

TEST_F(PruebaHtml, CarpetaInexistenteEsErrorClaro) {
    const QString ruta = entorno.archivo(QStringLiteral("no/existe/r.html"));
    try {
        reportes::escribeHtml(documentoChoferes(), ruta);
        FAIL() << "no error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroError::RutaNoEncontrada);
        EXPECT_TRUE(e.Description.contains(ruta)) << e.Description.toStdString();
    }
    // The failed write leaves no file behind.
    EXPECT_FALSE(QFile::exists(ruta));
}
