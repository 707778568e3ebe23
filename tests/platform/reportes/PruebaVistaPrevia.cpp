// The preview window, driven without showing it modal.

#include "common/Entorno.h"
#include "platform/reportes/Render.h"
#include "platform/reportes/VistaPrevia.h"
#include "platform/reportes/OrigenSqlitePrueba.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace reportes;

namespace {

class PruebaVistaPrevia : public PruebaConEntorno {
protected:
    void SetUp() override {
        doc = listadoChoferes(entorno, origen, 60);
    }
    OrigenSqlite origen;
    DocumentoReporte doc;
};

TEST_F(PruebaVistaPrevia, PaginasYZoom) {
    VistaPrevia v(doc);
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Listado de Choferes"));
    EXPECT_EQ(v.textoPagina(), QStringLiteral("Página 1 de 2"));
    QTest::keyClick(&v, Qt::Key_PageDown);
    EXPECT_EQ(v.paginaActual(), 1);
    QTest::keyClick(&v, Qt::Key_PageDown);
    EXPECT_EQ(v.textoPagina(), QStringLiteral("Página 2 de 2"));
    v.muestraPagina(-4);
    EXPECT_EQ(v.paginaActual(), 0);
    QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(v.paginaActual(), 1);

    v.estableceZoom(10);
    EXPECT_EQ(v.zoom(), 4.0);
    v.estableceZoom(0.5);
    EXPECT_EQ(v.zoom(), 0.5);

    // The page is drawn: the sheet is not blank.
    v.muestraPagina(0);
    const QImage hoja = v.findChild<QScrollArea*>()->widget()->grab().toImage();
    ASSERT_FALSE(hoja.isNull());
    int oscuros = 0;
    for (int y = 0; y < hoja.height(); y += 2)
        for (int x = 0; x < hoja.width(); x += 2) oscuros += qGray(hoja.pixel(x, y)) < 128;
    EXPECT_GT(oscuros, 50);
}

TEST_F(PruebaVistaPrevia, GuardarComoPideElArchivoYAvisaLasFallas) {
    VistaPrevia v(doc);
    entorno.dialogos.archivos.push_back(entorno.archivo(QStringLiteral("copia")));
    v.guardaComo();
    ASSERT_EQ(entorno.dialogos.pedidosArchivo.size(), 1u);
    EXPECT_TRUE(entorno.dialogos.pedidosArchivo[0].guardar);
    EXPECT_TRUE(textoPdf(entorno.archivo(QStringLiteral("copia.pdf"))).contains(QStringLiteral("Apellido 60")));

    entorno.dialogos.archivos.push_back(std::nullopt);   // cancelled
    v.guardaComo();
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);

    entorno.dialogos.archivos.push_back(entorno.archivo(QStringLiteral("no/hay/carpeta.pdf")));
    v.guardaComo();
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.contains(QStringLiteral("carpeta.pdf")));
}

TEST_F(PruebaVistaPrevia, ImprimirEnLaImpresoraElegida) {
    VistaPrevia v(doc);
    const QString ruta = entorno.archivo(QStringLiteral("desde_vista.pdf"));
    v.elegirImpresora = [&] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(ruta);
        return p;
    };
    v.imprimir();
    EXPECT_TRUE(textoPdf(ruta).contains(QStringLiteral("Página 2 de 2")));
    v.elegirImpresora = [] { return std::unique_ptr<QPrinter>(); };   // the operator cancelled
    v.imprimir();
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

} // namespace
