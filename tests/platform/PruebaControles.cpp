/*
 * Tests platform helpers: AyudaControles finding a control by its field property regardless of
 * letter case, treating advance keys and moving focus in tab order, filtering keys and selecting
 * text. It also checks that DialogoArchivo passes its request to scripted dialogs and reads the
 * choice, that the environment's document opener splits arguments without a shell, and that the
 * machine data is reported. A recording opener installed by the fixture captures every open
 * request.
 */
#include "common/Entorno.h"
#include "platform/AyudaControles.h"
#include "platform/DialogoArchivo.h"
#include "platform/Entorno.h"
#include "platform/ServicioAuxiliar.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Creates a box tagged with the field name (no tag when campo is null) and adds it to the parent's
// layout, so the parent must have a layout first.
QLineEdit* caja(QWidget* padre, const char* campo) {
    auto* c = new QLineEdit(padre);
    if (campo) c->setProperty(AyudaControles::PropiedadCampo, campo);
    padre->layout()->addWidget(c);
    return c;
}

TEST(AyudaControles, IndicePorCampoSinMayusculas) {
    QWidget ventana;
    ventana.setLayout(new QVBoxLayout);
    std::vector<QLineEdit*> cajas{caja(&ventana, "De"), caja(&ventana, "Para"), caja(&ventana, nullptr),
                                  caja(&ventana, "Asunto"), caja(&ventana, "Mensaje")};
    // The same boxes as a QList<QWidget*>, so both overloads of IndicePorCampo are checked.
    QList<QWidget*> comoWidgets(cajas.begin(), cajas.end());
    struct Caso { QString nombre; int esperado; };
    // The untagged box at index 2 is skipped. Unknown and empty names give -1.
    const Caso casos[] = {{"Asunto", 3}, {"ASUNTO", 3}, {"para", 1}, {"De", 0}, {"RutaImagen", -1}, {"", -1}};
    for (const auto& c : casos) {
        EXPECT_EQ(ayudaControles().IndicePorCampo(c.nombre, cajas), c.esperado) << c.nombre.toStdString();
        EXPECT_EQ(ayudaControles().IndicePorCampo(c.nombre, comoWidgets), c.esperado) << c.nombre.toStdString();
    }
    // The third argument is what comes back when nothing matches.
    EXPECT_EQ(ayudaControles().IndicePorCampo("Nada", cajas, 0), 0);
    EXPECT_EQ(ayudaControles().IndicePorCampo("Asunto", std::vector<QLineEdit*>{}), -1);
}

TEST(AyudaControles, TeclasDeAvanceMuevenElFocoEnElOrdenDeTabulacion) {
    for (int t : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Tab)})
        EXPECT_TRUE(ayudaControles().EsTeclaAvance(t)) << t;
    // 13 is rejected, so keys are compared as Qt key codes, not characters.
    for (int t : {int(Qt::Key_Escape), int(Qt::Key_A), int(Qt::Key_Down), 13, 0})
        EXPECT_FALSE(ayudaControles().EsTeclaAvance(t)) << t;

    QWidget ventana;
    ventana.setLayout(new QVBoxLayout);
    QLineEdit* a = caja(&ventana, "Codigo_Desde");
    QLineEdit* b = caja(&ventana, "Codigo_Hasta");
    QLineEdit* c = caja(&ventana, "Apellido_Desde");
    // The tab order a, c, b differs from the creation order, so advancing shows that the tab order
    // is followed.
    QWidget::setTabOrder(a, c);
    QWidget::setTabOrder(c, b);
    ventana.show();
    // The window must be active and its events processed before focus is really on a.
    QApplication::setActiveWindow(&ventana);
    a->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), a);

    // Escape is not an advance key, so focus stays where it was.
    ayudaControles().AvanzaFoco(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), a);
    ayudaControles().AvanzaFoco(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), c);
    ayudaControles().AvanzaFoco(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), b);
}

TEST(AyudaControles, FiltraYSelecciona) {
    QLineEdit caja;
    int tecla = 13;
    // Enter (13) is swallowed and becomes 0.
    ayudaControles().FiltraTecla(&caja, tecla);
    EXPECT_EQ(tecla, 0);
    // Letters, the apostrophe, backspace (8) and ñ pass through unchanged.
    for (int t : {int('a'), int('\''), 8, int(u'ñ')}) {
        int k = t;
        ayudaControles().FiltraTecla(&caja, k);
        EXPECT_EQ(k, t);
    }
    caja.setText("ABC123");
    ayudaControles().SeleccionaTexto(&caja, true);
    EXPECT_EQ(caja.selectedText(), "ABC123");
    // Deselecting leaves the cursor at the end of the text, position 6.
    ayudaControles().SeleccionaTexto(&caja, false);
    EXPECT_FALSE(caja.hasSelectedText());
    EXPECT_EQ(caja.cursorPosition(), 6);
    ayudaControles().SeleccionaTexto(nullptr, true);   // nothing to do
}

TEST(DialogoArchivo, PasaElPedidoYLeeLaEleccion) {
    GuionDialogos g;
    // Scripted answers: a file for the first dialog, then a cancel.
    g->archivos = {QString("/datos/empresa.mdb"), std::nullopt};
    DialogoArchivo dlg;
    dlg.TituloDialogo("Buscar Base de Datos");
    dlg.FiltroArchivos("Base de Datos de Microsoft Access |*.MDB");
    dlg.IndiceFiltro(1);
    dlg.OpcionDialogo(true);
    dlg.MuestraAbrir();
    EXPECT_EQ(dlg.ArchivoElegido(), "/datos/empresa.mdb");
    EXPECT_FALSE(dlg.DialogoCancelado());
    ASSERT_EQ(g->pedidosArchivo.size(), 1u);
    EXPECT_EQ(g->pedidosArchivo[0].titulo, "Buscar Base de Datos");
    EXPECT_EQ(g->pedidosArchivo[0].filtro, "Base de Datos de Microsoft Access |*.MDB");
    EXPECT_TRUE(g->pedidosArchivo[0].opcion);
    // The request was for opening, not saving.
    EXPECT_FALSE(g->pedidosArchivo[0].guardar);

    dlg.MuestraAbrir();   // cancelled: the earlier choice does not linger
    EXPECT_EQ(dlg.ArchivoElegido(), "");
    EXPECT_TRUE(dlg.DialogoCancelado());
}

class AperturaDeDocumentos : public PruebaConEntorno {
protected:
    void SetUp() override {
        // Records every request and reports success.
        estableceAbridor([this](const AperturaDocumento& a) {
            pedidos.push_back(a);
            return true;
        });
    }
    // Removes the recording opener so it does not outlive the test.
    void TearDown() override { estableceAbridor({}); }
    bool abre(const QString& archivo) { return ::entorno().AbreDocumento(0, "", archivo, "", "", 1); }
    std::vector<AperturaDocumento> pedidos;
};

TEST_F(AperturaDeDocumentos, AbreArchivosEnlacesYProgramasSinShell) {
    entorno.escribe("con blanco.pdf", "%PDF");
    const QString pdf = entorno.archivo("con blanco.pdf");
    // Quotes around the path are stripped, and the file is opened as a local-file URL with no
    // program.
    EXPECT_TRUE(abre("\"" + pdf + "\""));
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].url, QUrl::fromLocalFile(pdf));
    EXPECT_TRUE(pedidos[0].programa.isEmpty());

    EXPECT_TRUE(abre("https://wa.me/5491145551234?text=hola"));
    EXPECT_EQ(pedidos.back().url.toString(), "https://wa.me/5491145551234?text=hola");

    // Parameters never reach a shell: "; rm" stays one more argument.
    EXPECT_TRUE(::entorno().AbreDocumento(0, "", pdf, "-x \"a b\" ; rm", entorno.carpeta(), 1));
    // With parameters, the file becomes the program to run, and the parameters are split on blanks
    // with quotes grouping "a b".
    EXPECT_EQ(pedidos.back().programa, pdf);
    EXPECT_EQ(pedidos.back().argumentos, (QStringList{"-x", "a b", ";", "rm"}));

    const size_t antes = pedidos.size();
    // An empty name and a missing file both return false and record nothing.
    EXPECT_FALSE(abre(""));
    EXPECT_FALSE(abre(entorno.archivo("falta.pdf")));
    EXPECT_EQ(pedidos.size(), antes);
}

TEST_F(AperturaDeDocumentos, DatosDelEquipo) {
    entorno.ambiente.equipo = "PC-CAJA";
    entorno.ambiente.nombreUsuario = "ana";
    entorno.ambiente.temporal = "/var/tmp";
    EXPECT_EQ(::entorno().NombreEquipo(), "PC-CAJA");
    EXPECT_EQ(::entorno().UsuarioWindows(), "ana");
    // The temporary folder comes back with a trailing slash.
    EXPECT_EQ(::entorno().CarpetaTemporal(), "/var/tmp/");
    servicioAuxiliar().EjecutaServicio();   // nothing to run, never fails
}

} // namespace
