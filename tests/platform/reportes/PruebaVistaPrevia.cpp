// The preview window, driven without showing it modal.

#include "common/Entorno.h"
#include "platform/reportes/MotorReportes.h"
#include "platform/reportes/Render.h"
#include "platform/reportes/VistaPrevia.h"
#include "platform/reportes/OrigenSqlitePrueba.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace reportes;

namespace {

class PruebaVistaPrevia : public PruebaConEntorno {
protected:
    void SetUp() override {
        // Sixty drivers fill two pages, which the page counts below rely on.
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
    // paginaActual counts from 0 while the label counts from 1.
    EXPECT_EQ(v.paginaActual(), 1);
    QTest::keyClick(&v, Qt::Key_PageDown);
    EXPECT_EQ(v.textoPagina(), QStringLiteral("Página 2 de 2"));
    // Page numbers are clamped: -4 goes to the first page and Ctrl+End to the last.
    v.muestraPagina(-4);
    EXPECT_EQ(v.paginaActual(), 0);
    QTest::keyClick(&v, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(v.paginaActual(), 1);

    // Zoom is capped at 4.0; 0.5 is accepted unchanged.
    v.estableceZoom(10);
    EXPECT_EQ(v.zoom(), 4.0);
    v.estableceZoom(0.5);
    EXPECT_EQ(v.zoom(), 0.5);

    // The page is drawn: the sheet is not blank.
    v.muestraPagina(0);
    const QImage hoja = v.findChild<QScrollArea*>()->widget()->grab().toImage();
    ASSERT_FALSE(hoja.isNull());
    // Counts dark pixels on every second row and column of the grabbed sheet; more than 50 means
    // text was drawn.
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
    // The name was given without extension and the file is found as copia.pdf, so ".pdf" is added.
    EXPECT_TRUE(textoPdf(entorno.archivo(QStringLiteral("copia.pdf"))).contains(QStringLiteral("Apellido 60")));

    entorno.dialogos.archivos.push_back(std::nullopt);   // cancelled
    v.guardaComo();
    // Cancelling writes nothing and shows no message.
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);

    entorno.dialogos.archivos.push_back(entorno.archivo(QStringLiteral("no/hay/carpeta.pdf")));
    v.guardaComo();
    // A missing folder makes the write fail, and the single message shown names the file.
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.contains(QStringLiteral("carpeta.pdf")));
}

// The preview the engine shows prints through its "Imprimir..." button on
// the printer the print dialog gives; a cancelled dialog prints nothing.
TEST_F(PruebaVistaPrevia, BotonImprimirDeLaVistaDelMotor) {
    const QString ruta = entorno.archivo(QStringLiteral("desde_vista.pdf"));
    int pedidos = 0;
    bool cancela = false;
    // Replaces the print dialog: it gets the preview as parent, and returning nullptr means the
    // dialog was cancelled.
    estableceDialogoImpresion([&](QWidget* padre) -> std::unique_ptr<QPrinter> {
        ++pedidos;
        EXPECT_NE(qobject_cast<VistaPrevia*>(padre), nullptr);
        if (cancela) return nullptr;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(ruta);
        return p;
    });
    // The preview the engine calls: it builds the window and clicks the button labelled
    // "Imprimir...", which asks the print dialog for a printer.
    auto pulsaImprimir = [](const DocumentoReporte& d) {
        VistaPrevia v(d);
        for (QPushButton* b : v.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Imprimir...")) QTest::mouseClick(b, Qt::LeftButton);
    };
    MotorReportes motor;
    // The deleter does nothing, so the engine's shared pointer never deletes the fixture's own
    // origen.
    motor.EstableceOrigenDatos(std::shared_ptr<OrigenDatosReporte>(&origen, [](OrigenDatosReporte*) {}));
    motor.EstableceVistaPrevia(pulsaImprimir);
    // The screen destination sends the report through the preview hook rather than straight to a
    // printer.
    motor.DestinoActual(motor.DestinoPantalla());
    motor.ImprimeReporte(QStringLiteral("lx_prueba"), {}, {}, {});
    // Cleared right after each run so later tests get the default dialog back.
    estableceDialogoImpresion({});
    EXPECT_EQ(pedidos, 1);
    const QString texto = textoPdf(ruta);
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 2 de 2"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Apellido 60")));

    // Removed first, so its absence after the cancelled run shows nothing was printed.
    QFile::remove(ruta);
    cancela = true;
    estableceDialogoImpresion([&](QWidget*) -> std::unique_ptr<QPrinter> { ++pedidos; return nullptr; });
    motor.ImprimeReporte(QStringLiteral("lx_prueba"), {}, {}, {});
    estableceDialogoImpresion({});
    EXPECT_EQ(pedidos, 2);
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

} // namespace
