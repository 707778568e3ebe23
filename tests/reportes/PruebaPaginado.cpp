// Pages handed over one at a time as they are laid out (printer, PDF, HTML,
// e-mail): the same pages and files as a report rendered whole, with only
// the page being drawn held; the preview shares the engine's document.

#include "common/Entorno.h"
#include "platform/Error.h"
#include "reportes/MotorReportes.h"
#include "reportes/OrigenSqlitePrueba.h"
#include "reportes/Render.h"
#include "reportes/SalidaPaginas.h"
#include "reportes/Salidas.h"
#include "reportes/VistaPrevia.h"

#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <algorithm>
#include <QPrinter>
#include <gtest/gtest.h>
#include <set>

using namespace reportes;

namespace {

QByteArray contenido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// Two detail bands per row, together taller than the short page (each row
// is split, one band a page), names broken into lines in a narrow column,
// the page number and the rows counted at the end: no page total, so the
// layout runs once (DOS_BANDAS prints the total instead: twice).
const char* const kDefinicionSinTotal =
    "REPORTE \"Dos bandas\"\nPAGINA 400 200\nMARGENES 10 10 10 10\nTABLA ma_choferes\nORDEN -{ma_choferes.codigo}\n"
    "BANDA EncabezadoPagina alto=20\n  TEXTO 0 0 200 12 \"Choferes\"\n"
    "BANDA Detalle alto=30\n  CAMPO 0 0 100 12 {ma_choferes.codigo}\n"
    "BANDA Detalle alto=120\n  CAMPO 0 0 40 12 {ma_choferes.apellido}\n"
    "BANDA PiePagina alto=14\n  ESPECIAL 0 0 100 12 Pagina\n"
    "BANDA PieReporte alto=14\n  ESPECIAL 0 0 100 12 CantidadRegistros\n";

class PruebaPaginado : public PruebaConEntorno {
protected:
    void SetUp() override {
        origen = std::make_shared<OrigenSqlite>();
        llenaChoferes(*origen, 130);
        entorno.escribe(QStringLiteral("LX_PRUEBA.rpt"), kDefinicionChoferes);
        entorno.escribe(QStringLiteral("SIN_TOTAL.rpt"), kDefinicionSinTotal);
        entorno.escribe(QStringLiteral("DOS_BANDAS.rpt"),
                        QByteArray(kDefinicionSinTotal).replace("Pagina\n", "PaginaDeTotal\n"));
    }

    PedidoReporte pedido(const QString& reporte) const {
        PedidoReporte p;
        p.reporte = reporte;
        p.carpeta = entorno.carpeta();
        p.formulasGenerales = {QStringLiteral("NombreEmpresa = 'Transportes Sur'")};
        return p;
    }

    std::shared_ptr<OrigenSqlite> origen;
};

void comparaElementos(const Pagina& a, const Pagina& b, int pagina) {
    ASSERT_EQ(a.elementos.size(), b.elementos.size()) << "página " << pagina;
    for (size_t i = 0; i < a.elementos.size(); ++i) {
        const ElementoPagina &x = a.elementos[i], &y = b.elementos[i];
        EXPECT_TRUE(x.tipo == y.tipo && x.rect == y.rect && x.texto == y.texto && x.banda == y.banda &&
                    x.fila == y.fila && x.columna == y.columna && x.fuente.familia == y.fuente.familia)
            << "página " << pagina << ", elemento " << i << ": \"" << x.texto.toStdString() << "\" / \""
            << y.texto.toStdString() << "\"";
    }
}

// Each page comes out as the whole document has it (page totals included),
// in order, once the rows it shows are in the table, and the pages before
// it, and their rows of the table, are already let go.
TEST_F(PruebaPaginado, LasPaginasSalenUnaPorVezComoEnElDocumentoEntero) {
    for (const QString& reporte : {QStringLiteral("LX_PRUEBA"), QStringLiteral("SIN_TOTAL"), QStringLiteral("DOS_BANDAS")}) {
        SCOPED_TRACE(reporte.toStdString());
        const DocumentoReporte entero = generaReporte(pedido(reporte), *origen);
        ASSERT_GE(entero.paginas.size(), 3u);
        if (reporte != QLatin1String("LX_PRUEBA")) {
            ASSERT_TRUE(std::any_of(entero.paginas.begin(), entero.paginas.end(), [](const Pagina& p) {
                return std::any_of(p.elementos.begin(), p.elementos.end(),
                                   [](const ElementoPagina& e) { return e.texto.contains(QLatin1Char('\n')); });
            }));
        }

        int siguiente = 0;
        const DocumentoReporte porPaginas =
            generaReporte(pedido(reporte), *origen, [&](const DocumentoReporte& doc, const Pagina& p, int i) {
                EXPECT_EQ(i, siguiente++);
                ASSERT_LT(size_t(i), entero.paginas.size());
                comparaElementos(p, entero.paginas[size_t(i)], i);
                for (int j = 0; j < i; ++j) EXPECT_TRUE(doc.paginas[size_t(j)].elementos.empty()) << j;
                std::set<int> filasPagina;
                for (const ElementoPagina& e : p.elementos)
                    if (e.fila >= 0) {
                        ASSERT_NE(doc.fila(e.fila), nullptr) << e.fila;
                        EXPECT_EQ(*doc.fila(e.fila), entero.filas[size_t(e.fila)]);
                        filasPagina.insert(e.fila);
                    }
                // The table holds the rows of this page (and the last one of
                // the page before, which may go on here), never older ones.
                if (!filasPagina.empty()) {
                    EXPECT_GE(doc.primeraFila, *filasPagina.begin() - 1) << i;
                    EXPECT_LE(doc.filas.size(), filasPagina.size() + 2) << i;
                }
            });
        EXPECT_EQ(siguiente, int(entero.paginas.size()));
        EXPECT_EQ(porPaginas.paginas.size(), entero.paginas.size());
        for (const Pagina& p : porPaginas.paginas) EXPECT_TRUE(p.elementos.empty());
        ASSERT_EQ(porPaginas.primeraFila + porPaginas.filas.size(), entero.filas.size());
        EXPECT_EQ(porPaginas.filas.back(), entero.filas.back());
        EXPECT_EQ(porPaginas.columnas, entero.columnas);
        EXPECT_EQ(porPaginas.formulas, entero.formulas);
    }
}

// Through the engine, the printer, PDF, HTML and e-mail destinations draw
// page by page: the files are those of the whole document (HTML byte for
// byte, PDF text for text), and the last document keeps the count of rows and the last one.
TEST_F(PruebaPaginado, ElMotorEscribeLoMismoQueConElDocumentoEntero) {
    MotorReportes motor;
    motor.EstableceOrigenDatos(origen);
    motor.CarpetaAplicacion(entorno.carpeta());
    auto imprime = [&] {
        motor.ImprimeReporte(QStringLiteral("LX_PRUEBA"), {}, {}, {}, QStringLiteral("NombreEmpresa = 'Transportes Sur'"));
    };
    std::shared_ptr<const DocumentoReporte> entero;
    motor.EstableceVistaPrevia([&](const DocumentoReporte& d) { entero = std::make_shared<DocumentoReporte>(d); });
    imprime();
    ASSERT_TRUE(entero);
    ASSERT_GE(entero->paginas.size(), 3u);
    const QString pdfEntero = entorno.archivo(QStringLiteral("entero.pdf")), htmlEntero = entorno.archivo(QStringLiteral("entero.html"));
    escribePdf(*entero, pdfEntero);
    escribeHtml(*entero, htmlEntero);
    const QString textoEntero = textoPdf(pdfEntero);
    ASSERT_TRUE(textoEntero.contains(QStringLiteral("Página %1 de %1").arg(entero->paginas.size())));

    auto sinPaginasDibujadas = [&] {
        ASSERT_NE(motor.UltimoDocumento(), nullptr);
        const DocumentoReporte& ultimo = *motor.UltimoDocumento();
        EXPECT_EQ(ultimo.primeraFila + ultimo.filas.size(), entero->filas.size());
        EXPECT_EQ(ultimo.filas.back(), entero->filas.back());
        EXPECT_EQ(motor.UltimoDocumento()->paginas.size(), entero->paginas.size());
        for (const Pagina& p : motor.UltimoDocumento()->paginas) EXPECT_TRUE(p.elementos.empty());
    };

    motor.DestinoActual(motor.DestinoArchivo());
    const QString html = entorno.archivo(QStringLiteral("motor.html"));
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), html);
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), TipoArchivo::Html);
    imprime();
    EXPECT_EQ(contenido(html), contenido(htmlEntero));
    sinPaginasDibujadas();

    const QString pdf = entorno.archivo(QStringLiteral("motor.pdf"));
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), pdf);
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), TipoArchivo::Pdf);
    imprime();
    EXPECT_EQ(textoPdf(pdf), textoEntero);
    sinPaginasDibujadas();

    const QString impreso = entorno.archivo(QStringLiteral("impresora.pdf"));
    motor.EstableceFabricaImpresora([&](const PedidoImpresora&) {
        auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
        impresora->setOutputFormat(QPrinter::PdfFormat);
        impresora->setOutputFileName(impreso);
        return impresora;
    });
    motor.DestinoActual(motor.DestinoImpresora());
    imprime();
    EXPECT_EQ(textoPdf(impreso), textoEntero);
    sinPaginasDibujadas();

    QString enviado;
    motor.EstableceEnvioCorreo([&](const QString& ruta, const DocumentoReporte& d) {
        enviado = textoPdf(ruta);
        EXPECT_EQ(d.titulo, QStringLiteral("Listado de Choferes"));
    });
    motor.DestinoActual(motor.DestinoCorreo());
    imprime();
    EXPECT_EQ(enviado, textoEntero);
}

// An output that fails stops taking pages, the failure reaches the caller,
// nothing is left at the target and the document rendered stays available.
TEST_F(PruebaPaginado, UnaSalidaQueFallaDejaElDocumento) {
    MotorReportes motor;
    motor.EstableceOrigenDatos(origen);
    motor.CarpetaAplicacion(entorno.carpeta());
    motor.DestinoActual(motor.DestinoArchivo());
    const QString ruta = entorno.archivo(QStringLiteral("no_hay/listado.html"));
    motor.EstablecePropiedad(QStringLiteral("PrintFileName"), ruta);
    motor.EstablecePropiedad(QStringLiteral("PrintFileType"), TipoArchivo::Html);
    try {
        motor.ImprimeReporte(QStringLiteral("LX_PRUEBA"), {}, {}, {});
        ADD_FAILURE() << "sin error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroError::RutaNoEncontrada);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("no_hay"))) << e.Description.toStdString();
    }
    EXPECT_FALSE(QFile::exists(ruta));
    ASSERT_NE(motor.UltimoDocumento(), nullptr);
    EXPECT_EQ(motor.UltimoDocumento()->primeraFila + motor.UltimoDocumento()->filas.size(), 130u);
}

// The preview window shows the document it is given, not a copy of it.
TEST_F(PruebaPaginado, LaVistaPreviaComparteElDocumento) {
    const auto doc = std::make_shared<const DocumentoReporte>(generaReporte(pedido(QStringLiteral("LX_PRUEBA")), *origen));
    VistaPrevia ventana(doc);
    EXPECT_EQ(&ventana.documento(), doc.get());
    EXPECT_EQ(ventana.cantidadPaginas(), int(doc->paginas.size()));
}

// A report prepared for the preview lays out any page asked for, in any
// order, as the whole document has it (page totals and broken texts
// included), and lays out the whole document and its outputs the same.
TEST_F(PruebaPaginado, LaVistaPreviaPideCadaPaginaComoEnElDocumentoEntero) {
    for (const QString& reporte : {QStringLiteral("LX_PRUEBA"), QStringLiteral("SIN_TOTAL"), QStringLiteral("DOS_BANDAS")}) {
        SCOPED_TRACE(reporte.toStdString());
        const DocumentoReporte entero = generaReporte(pedido(reporte), *origen);
        const auto preparado = preparaReporte(pedido(reporte), *origen);
        ASSERT_EQ(preparado->cantidadPaginas(), int(entero.paginas.size()));
        EXPECT_TRUE(preparado->documento().filas.empty());
        EXPECT_EQ(preparado->documento().columnas, entero.columnas);
        EXPECT_EQ(preparado->documento().formulas, entero.formulas);
        const int n = preparado->cantidadPaginas();
        for (int i : {n - 1, 0, n / 2, 1, n - 2}) {
            const Pagina p = preparado->pagina(i);
            const Pagina& e = entero.paginas[size_t(i)];
            ASSERT_EQ(p.elementos.size(), e.elementos.size()) << "página " << i;
            for (size_t k = 0; k < p.elementos.size(); ++k) {
                const ElementoPagina &x = p.elementos[k], &y = e.elementos[k];
                EXPECT_TRUE(x.tipo == y.tipo && x.rect == y.rect && x.texto == y.texto && x.banda == y.banda &&
                            x.columna == y.columna && x.fuente.familia == y.fuente.familia &&
                            x.fuente.negrita == y.fuente.negrita)
                    << "página " << i << ", elemento " << k << ": \"" << x.texto.toStdString() << "\" / \""
                    << y.texto.toStdString() << "\"";
            }
        }
        EXPECT_TRUE(preparado->pagina(n).elementos.empty());
        EXPECT_TRUE(preparado->pagina(-1).elementos.empty());

        const DocumentoReporte completo = preparado->completo();
        ASSERT_EQ(completo.paginas.size(), entero.paginas.size());
        for (size_t i = 0; i < completo.paginas.size(); ++i) comparaElementos(completo.paginas[i], entero.paginas[i], int(i));
        EXPECT_EQ(completo.filas, entero.filas);

        const QString html = entorno.archivo(reporte + QStringLiteral(".htm"));
        preparado->escribe(*salidaHtml(html));
        escribeHtml(entero, entorno.archivo(QStringLiteral("entero.htm")));
        EXPECT_EQ(contenido(html), contenido(entorno.archivo(QStringLiteral("entero.htm"))));
    }
}

// The preview window of a prepared report draws each page as the whole
// document's, and saves the same files from it.
TEST_F(PruebaPaginado, LaVentanaMuestraYGuardaLasPaginasPedidas) {
    const auto preparado = preparaReporte(pedido(QStringLiteral("DOS_BANDAS")), *origen);
    const auto entero = std::make_shared<const DocumentoReporte>(generaReporte(pedido(QStringLiteral("DOS_BANDAS")), *origen));
    VistaPrevia porPaginas(preparado), completa(entero);
    EXPECT_EQ(porPaginas.cantidadPaginas(), completa.cantidadPaginas());
    EXPECT_EQ(porPaginas.textoPagina(), completa.textoPagina());
    auto hoja = [](VistaPrevia& v) { return v.findChild<QScrollArea*>()->widget()->grab().toImage(); };
    for (int i : {2, 0, completa.cantidadPaginas() - 1}) {
        porPaginas.muestraPagina(i);
        completa.muestraPagina(i);
        EXPECT_EQ(hoja(porPaginas), hoja(completa)) << "página " << i;
    }
    for (const QString& ext : {QStringLiteral("htm"), QStringLiteral("xls"), QStringLiteral("rtf")}) {
        entorno.dialogos.archivos.push_back(entorno.archivo(QStringLiteral("vista.") + ext));
        porPaginas.guardaComo();
        entorno.dialogos.archivos.push_back(entorno.archivo(QStringLiteral("entero.") + ext));
        completa.guardaComo();
        EXPECT_EQ(contenido(entorno.archivo(QStringLiteral("vista.") + ext)),
                  contenido(entorno.archivo(QStringLiteral("entero.") + ext))) << ext.toStdString();
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// The preview shows a report's first page before its pages are counted:
// the page as the whole document has it but for the page total, left empty
// (it takes no room). Right after that page is drawn the pages are counted
// and the page is drawn again with its total; the label names the page
// alone until then. Moving to another page counts them first.
TEST_F(PruebaPaginado, LaPrimeraPaginaSeMuestraAntesDeContarLasPaginas) {
    const DocumentoReporte entero = generaReporte(pedido(QStringLiteral("LX_PRUEBA")), *origen);
    ASSERT_GT(entero.paginas.size(), 2u);
    const auto preparado = preparaReporte(pedido(QStringLiteral("LX_PRUEBA")), *origen);
    EXPECT_FALSE(preparado->paginasContadas());
    const Pagina primera = preparado->pagina(0);
    EXPECT_FALSE(preparado->paginasContadas());
    const Pagina& e = entero.paginas.front();
    ASSERT_EQ(primera.elementos.size(), e.elementos.size());
    int sinTotal = 0;
    for (size_t k = 0; k < e.elementos.size(); ++k) {
        const ElementoPagina &x = primera.elementos[k], &y = e.elementos[k];
        EXPECT_EQ(x.rect, y.rect) << k;
        if (x.texto != y.texto) {
            EXPECT_TRUE(x.texto.isEmpty() && y.texto.endsWith(QStringLiteral(" de %1").arg(entero.paginas.size())))
                << k << ": \"" << x.texto.toStdString() << "\" / \"" << y.texto.toStdString() << "\"";
            ++sinTotal;
        }
    }
    EXPECT_EQ(sinTotal, 1);   // the footer's "Página 1 de N"

    VistaPrevia ventana(preparaReporte(pedido(QStringLiteral("LX_PRUEBA")), *origen));
    VistaPrevia completa(std::make_shared<const DocumentoReporte>(entero));
    auto hoja = [](VistaPrevia& v) { return v.findChild<QScrollArea*>()->widget()->grab().toImage(); };
    auto etiqueta = [](VistaPrevia& v) { return v.findChild<QLabel*>()->text(); };
    EXPECT_EQ(etiqueta(ventana), QStringLiteral("Página 1"));
    const QImage antes = hoja(ventana);
    EXPECT_NE(antes, hoja(completa));
    QCoreApplication::processEvents();   // the count, once the first page is drawn
    EXPECT_EQ(etiqueta(ventana), etiqueta(completa));
    EXPECT_EQ(hoja(ventana), hoja(completa));
    EXPECT_EQ(ventana.cantidadPaginas(), int(entero.paginas.size()));

    VistaPrevia otra(preparaReporte(pedido(QStringLiteral("LX_PRUEBA")), *origen));
    otra.muestraPagina(2);   // waits for the count
    completa.muestraPagina(2);
    EXPECT_EQ(etiqueta(otra), etiqueta(completa));
    EXPECT_EQ(hoja(otra), hoja(completa));
}

} // namespace
