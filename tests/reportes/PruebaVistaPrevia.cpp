// The preview window, driven without showing it modal.

#include "common/Entorno.h"
#include "platform/Ventanas.h"
#include "reportes/MotorReportes.h"
#include "reportes/Render.h"
#include "reportes/VistaPrevia.h"
#include "reportes/OrigenSqlitePrueba.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace reportes;

namespace {

class PruebaVistaPrevia : public PruebaConEntorno {
protected:
    void SetUp() override {
        // The program's settings go to the test's own folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ajustes());
        doc = listadoChoferes(entorno, origen, 60);
    }
    void TearDown() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    QString ajustes() const { return entorno.dir.path() + QStringLiteral("/ajustes"); }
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

// Right after it opens, the keyboard moves through the report: the page
// view has the focus, Down scrolls the page and goes on to the next one at
// its foot, Up goes back, Home and End reach the ends.
TEST_F(PruebaVistaPrevia, TecladoDesdeQueSeAbre) {
    VistaPrevia v(doc);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    auto* area = v.findChild<QScrollArea*>();
    QScrollBar* vertical = area->verticalScrollBar();
    ASSERT_EQ(v.focusWidget(), area);
    ASSERT_GT(vertical->maximum(), 0);   // the page is taller than the window
    const auto tecla = [&](Qt::Key k) { QTest::keyClick(v.focusWidget(), k); };

    tecla(Qt::Key_Down);
    EXPECT_GT(vertical->value(), 0);
    EXPECT_EQ(v.paginaActual(), 0);
    for (int i = 0; i < 1000 && v.paginaActual() == 0; ++i) tecla(Qt::Key_Down);
    EXPECT_EQ(v.paginaActual(), 1);
    EXPECT_EQ(vertical->value(), 0);
    tecla(Qt::Key_Up);
    EXPECT_EQ(v.paginaActual(), 0);
    EXPECT_EQ(vertical->value(), vertical->maximum());

    struct Paso {
        Qt::Key tecla;
        int pagina;
    } pasos[] = {{Qt::Key_End, 1}, {Qt::Key_PageDown, 1}, {Qt::Key_Home, 0}, {Qt::Key_PageUp, 0},
                 {Qt::Key_PageDown, 1}, {Qt::Key_PageUp, 0}};
    for (const Paso& p : pasos) {
        tecla(p.tecla);
        EXPECT_EQ(v.paginaActual(), p.pagina) << p.tecla;
        EXPECT_EQ(v.focusWidget(), area);
    }
    // Choosing a zoom gives the keyboard back to the page.
    auto* zoomes = v.findChild<QComboBox*>();
    zoomes->setFocus();
    QTest::keyClick(zoomes, Qt::Key_Down);
    EXPECT_EQ(v.focusWidget(), area);
    EXPECT_EQ(v.textoPagina(), QStringLiteral("Página 1 de 2"));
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

// A name without an extension of one of the types is saved in the type
// chosen in the dialog, its extension added; a typed extension names the
// format whatever type is chosen.
TEST_F(PruebaVistaPrevia, GuardarComoEnElTipoElegido) {
    struct Caso {
        const char* escrito;
        int filtro;   // 1 PDF, 2 HTML, 3 RTF, 4 Excel, 5 Reporte
        const char* archivo;
        QByteArray comienzo;
    } casos[] = {
        {"informe", 3, "informe.rtf", "{\\rtf"},
        {"informe", 4, "informe.xls", "\xD0\xCF\x11\xE0"},
        {"informe", 2, "informe.htm", "<!DOCTYPE html>"},
        {"informe", 5, "informe.rpt", "\x89RPT"},
        {"informe", 1, "informe.pdf", "%PDF"},
        {"informe.rtf", 1, "informe.rtf", "{\\rtf"},
        {"ventas.2024", 4, "ventas.2024.xls", "\xD0\xCF\x11\xE0"},
    };
    VistaPrevia v(doc);
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        const QString carpeta = entorno.dir.path() + QStringLiteral("/guardado%1/").arg(++n);
        QDir().mkpath(carpeta);
        entorno.dialogos.archivos.push_back(carpeta + QString::fromUtf8(c.escrito));
        entorno.dialogos.filtrosElegidos.push_back(c.filtro);
        v.guardaComo();
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{QString::fromUtf8(c.archivo)});
        QFile f(carpeta + QString::fromUtf8(c.archivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(c.comienzo.size()) == c.comienzo);
    }
    EXPECT_EQ(entorno.dialogos.pedidosArchivo[0].filtro,
              QStringLiteral("PDF|*.pdf|HTML|*.htm;*.html|RTF|*.rtf|Excel|*.xls|Reporte|*.rpt"));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// A file already there is replaced only when the operator says so: asked
// once, whether the name was typed with its extension or the dialog's type
// added it; "No" leaves the old file as it was.
TEST_F(PruebaVistaPrevia, GuardarComoPreguntaAntesDeReemplazar) {
    const QString ruta = entorno.archivo(QStringLiteral("lista1.pdf"));
    const QByteArray viejo = "contenido anterior\n";
    struct Caso {
        const char* escrito;
        int respuesta;   // 0: a new file, no question
        bool reemplazado;
    } casos[] = {
        {"lista1", Respuesta::No, false},
        {"lista1.pdf", Respuesta::No, false},
        {"lista1", Respuesta::Yes, true},
        {"lista1.pdf", Respuesta::Yes, true},
        {"nueva", 0, true},
    };
    VistaPrevia v(doc);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito);
        const QString escrita = entorno.archivo(QString::fromUtf8(c.escrito));
        const QString destino = escrita.endsWith(QStringLiteral(".pdf")) ? escrita : escrita + QStringLiteral(".pdf");
        if (c.respuesta) entorno.escribe(QStringLiteral("lista1.pdf"), viejo);
        const int antes = entorno.dialogos.cantidadMensajes();
        entorno.dialogos.archivos.push_back(escrita);
        entorno.dialogos.filtrosElegidos.push_back(1);
        if (c.respuesta) entorno.dialogos.respuestas.push_back(c.respuesta);
        v.guardaComo();
        ASSERT_EQ(entorno.dialogos.cantidadMensajes() - antes, c.respuesta ? 1 : 0);
        EXPECT_FALSE(entorno.dialogos.pedidosArchivo.back().preguntaReemplazo);
        if (c.respuesta) {
            const auto& pregunta = *entorno.dialogos.ultimoMensaje();
            EXPECT_TRUE(pregunta.texto.contains(QDir::toNativeSeparators(ruta))) << pregunta.texto.toStdString();
            EXPECT_EQ(pregunta.estilo & 7, Estilo::YesNo);
        }
        QFile f(destino);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (c.reemplazado) EXPECT_TRUE(f.read(4) == "%PDF");
        else EXPECT_EQ(f.readAll(), viejo);
    }
}

// Through the program's own dialogs: the save dialog does not ask on its
// own, so a name typed with or without its extension is asked about once.
TEST_F(PruebaVistaPrevia, GuardarComoPreguntaUnaVezEnLasVentanas) {
    // The real save dialog and question, as the program installs them.
    instalaVentanasQt();
    estableceDialogos(nullptr);
    struct Restaura {
        EntornoPrueba& e;
        ~Restaura() { estableceDialogos(&e.dialogos); }
    } restaura{entorno};
    const QByteArray viejo = "contenido anterior\n";
    entorno.escribe(QStringLiteral("lista1.pdf"), viejo);
    for (const char* escrito : {"lista1", "lista1.pdf"}) {
        SCOPED_TRACE(escrito);
        int preguntas = 0, dialogosArchivo = 0, intentos = 0, vueltas = 0;
        QPointer<QFileDialog> visto;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Whatever is still open after a while is closed: no test blocks.
            if (auto* abierto = qobject_cast<QDialog*>(modal); abierto && ++vueltas > 200) return abierto->reject();
            if (auto* d = qobject_cast<QFileDialog*>(modal)) {
                // The same dialog may still be reading its folder: typed
                // again. Shown again after a question: left.
                if (d != visto) ++dialogosArchivo, visto = d, intentos = 0;
                if (dialogosArchivo > 1 || ++intentos > 50) return d->reject();
                // Typed as the operator types it, ended with Enter (apart
                // from this slot, which a question from the dialog would
                // keep from running again).
                QPointer<QLineEdit> nombre = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QTimer::singleShot(0, [nombre, escrito] {
                    if (!nombre) return;
                    nombre->setText(QString::fromUtf8(escrito));
                    QTest::keyClick(nombre, Qt::Key_Return);
                });
            } else if (auto* m = qobject_cast<QMessageBox*>(modal)) {
                ++preguntas;
                for (QAbstractButton* b : m->buttons())
                    if (b->text().remove(u'&') == QStringLiteral("No")) b->click();
            }
        });
        QSettings().setValue(QStringLiteral("VistaPrevia/CarpetaGuardar"), entorno.carpeta());
        vigia.start(20);
        VistaPrevia v(doc);
        v.guardaComo();
        vigia.stop();
        EXPECT_EQ(preguntas, 1);
        EXPECT_EQ(dialogosArchivo, 1);
        QFile f(entorno.archivo(QStringLiteral("lista1.pdf")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), viejo);
    }
}

// The dialog opens in the user's documents folder (the home folder
// without one), then in the folder of the last report saved, which the
// program's settings keep.
TEST_F(PruebaVistaPrevia, GuardarComoAbreEnDocumentosYRecuerdaLaCarpeta) {
    struct Variable {
        const char* nombre;
        QByteArray valor;
        bool habia;
        ~Variable() { habia ? qputenv(nombre, valor) : qunsetenv(nombre); }
    } home{"HOME", qgetenv("HOME"), qEnvironmentVariableIsSet("HOME")},
        xdg{"XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME"), qEnvironmentVariableIsSet("XDG_CONFIG_HOME")};
    const QString casa = entorno.dir.path() + QStringLiteral("/casa");
    QDir().mkpath(casa);
    qputenv("HOME", QFile::encodeName(casa));
    qunsetenv("XDG_CONFIG_HOME");
    const QString trabajo = QDir::currentPath();

    const auto abreEn = [&] {
        VistaPrevia v(doc);
        entorno.dialogos.archivos.push_back(std::nullopt);
        v.guardaComo();
        return entorno.dialogos.pedidosArchivo.back().carpetaInicial;
    };
    EXPECT_EQ(abreEn(), casa);
    QDir().mkpath(casa + QStringLiteral("/Documents"));
    EXPECT_EQ(abreEn(), casa + QStringLiteral("/Documents"));
    EXPECT_NE(abreEn(), trabajo);

    const QString otra = entorno.dir.path() + QStringLiteral("/otra");
    QDir().mkpath(otra);
    {
        VistaPrevia v(doc);
        entorno.dialogos.archivos.push_back(otra + QStringLiteral("/listado"));
        v.guardaComo();
        ASSERT_TRUE(QFile::exists(otra + QStringLiteral("/listado.pdf")));
    }
    EXPECT_EQ(abreEn(), otra);
    // The folder reached the settings file.
    bool guardada = false;
    for (QDirIterator it(ajustes(), {QStringLiteral("*.conf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        guardada = guardada || (f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).contains(otra));
    }
    EXPECT_TRUE(guardada);
    // A remembered folder that is gone is passed over.
    QDir(otra).removeRecursively();
    EXPECT_EQ(abreEn(), casa + QStringLiteral("/Documents"));
}

// The preview the engine shows prints through its "Imprimir..." button on
// the printer the print dialog gives; a cancelled dialog prints nothing.
TEST_F(PruebaVistaPrevia, BotonImprimirDeLaVistaDelMotor) {
    const QString ruta = entorno.archivo(QStringLiteral("desde_vista.pdf"));
    int pedidos = 0;
    bool cancela = false;
    estableceDialogoImpresion([&](QWidget* padre) -> std::unique_ptr<QPrinter> {
        ++pedidos;
        EXPECT_NE(qobject_cast<VistaPrevia*>(padre), nullptr);
        if (cancela) return nullptr;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(ruta);
        return p;
    });
    auto pulsaImprimir = [](const DocumentoReporte& d) {
        VistaPrevia v(d);
        for (QPushButton* b : v.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Imprimir...")) QTest::mouseClick(b, Qt::LeftButton);
    };
    MotorReportes motor;
    motor.EstableceOrigenDatos(std::shared_ptr<OrigenDatosReporte>(&origen, [](OrigenDatosReporte*) {}));
    motor.EstableceVistaPrevia(pulsaImprimir);
    motor.DestinoActual(motor.DestinoPantalla());
    motor.ImprimeReporte(QStringLiteral("lx_prueba"), {}, {}, {});
    estableceDialogoImpresion({});
    EXPECT_EQ(pedidos, 1);
    const QString texto = textoPdf(ruta);
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 2 de 2"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Apellido 60")));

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
