// The windows a new user meets, each at its start state: the drivers
// report, the lookup list of the demo drivers, the lookup tree, the
// connection dialog and the report preview. Each is drawn offscreen into
// the build folder (artefactos/pantallas/<window>.png) and looked over as a
// person would: every button, heading, label, box and list cell shows its
// whole text and nothing lies beyond the window's edges. With Qt's
// translations loaded, the stock dialogs behind the preview speak Spanish.

#include "common/Medidas.h"
#include "drivers_report/BaseVentana.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/apoyo/BaseConsultas.h"
#include "platform/Ventanas.h"
#include "platform/Traducciones.h"
#include "reportes/VistaPrevia.h"
#include "session/frmAcceso.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

class Pantallas : public BaseVentana {
protected:
    static QString carpeta() { return QStringLiteral(ARTEFACTOS_DIR "/pantallas"); }

    // Draws the window and checks that every text fits.
    static void revisa(QWidget* w, const QString& nombre) {
        QApplication::processEvents();
        EXPECT_TRUE(GuardaCaptura(w, carpeta(), nombre)) << nombre.toStdString();
        const QStringList faltas = TextosQueNoEntran(w);
        EXPECT_TRUE(faltas.isEmpty()) << nombre.toStdString() << ":\n" << faltas.join(u'\n').toStdString();
    }
};

// The texts of the labels and buttons of the modal dialog that `abre`
// shows (without the "&" of mnemonics); the dialog is closed unanswered.
QStringList textosDelDialogo(const std::function<void()>& abre, QString* clase = nullptr) {
    QStringList textos;
    QTimer espera;
    espera.setInterval(20);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        auto* dialogo = qobject_cast<QDialog*>(modal.data());
        if (!dialogo) return;
        espera.stop();
        if (clase) *clase = QLatin1String(dialogo->metaObject()->className());
        for (const QLabel* l : dialogo->findChildren<QLabel*>())
            if (l->isVisibleTo(dialogo) && !l->text().isEmpty()) textos << l->text().remove(u'&');
        for (const QAbstractButton* b : dialogo->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(dialogo) && !b->text().isEmpty()) textos << b->text().remove(u'&');
        dialogo->reject();
    });
    espera.start();
    abre();
    espera.stop();
    return textos;
}

TEST_F(Pantallas, VentanaDeChoferes) { revisa(ventana.get(), QStringLiteral("frmLX_TRANSP")); }

// On a screen 640 pixels wide the drivers' lookup has more columns than
// the screen shows: the window takes the screen's width and pans; every
// heading and value still fits its column.
TEST_F(Pantallas, ListaDeLosChoferesDeDemostracion) {
    Lib_FrmCons3::estableceAnchoPantalla(640 * 15);
    caja(3)->setFocus();
    AlMostrarLista mira([&](Lib_FrmCons3& v) {
        revisa(&v, QStringLiteral("Lib_FrmCons3_choferes"));
        EXPECT_GT(v.IzquierdaColumna(v.CantidadColumnas() + 1), v.anchoPantalla());
        EXPECT_EQ(v.width(), int(std::lround((v.anchoPantalla() - 480) / 15)));
        EXPECT_TRUE(v.HScroll1->isVisible());
        EXPECT_GT(v.ListView1->topLevelItemCount(), 100);
        v.CmdCancelar_Click();
    });
    QTest::keyClick(caja(3), Qt::Key_F5);
    Lib_FrmCons3::estableceAnchoPantalla(0);
    EXPECT_TRUE(mira.mostrada());
}

// On a screen 1280 pixels wide the vehicles' lookup fits: every column in
// the window, no scroll bar.
TEST_F(Pantallas, ListaDeLosVehiculosDeDemostracion) {
    Lib_FrmCons3::estableceAnchoPantalla(1280 * 15);
    caja(4)->setFocus();
    AlMostrarLista mira([&](Lib_FrmCons3& v) {
        revisa(&v, QStringLiteral("Lib_FrmCons3_vehiculos"));
        const QHeaderView* cabecera = v.ListView1->header();
        EXPECT_LE(cabecera->length(), v.ListView1->viewport()->width());
        EXPECT_FALSE(v.HScroll1->isVisible());
        EXPECT_FALSE(v.ListView1->horizontalScrollBar()->isVisible());
        v.CmdCancelar_Click();
    });
    QTest::keyClick(caja(4), Qt::Key_F5);
    Lib_FrmCons3::estableceAnchoPantalla(0);
    EXPECT_TRUE(mira.mostrada());
}

TEST_F(Pantallas, ArbolDeCuentas) {
    Lib_FrmCons3Tree v;
    v.SQL = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO");
    v.Form_Load();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v, 5000));
    revisa(&v, QStringLiteral("Lib_FrmCons3Tree"));
}

// Started by hand: nothing is known of the connection.
TEST_F(Pantallas, DialogoDeConexion) {
    frmAcceso f;
    f.PonDatos(DatosAcceso{});
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, 5000));
    revisa(&f, QStringLiteral("frmAcceso"));
    EXPECT_EQ(f.CboPlataformaDB->currentText(), QStringLiteral("SQLite"));
}

TEST_F(Pantallas, VistaPreviaYSusDialogosEnCastellano) {
    ASSERT_TRUE(CargaTraduccionesQt()) << "faltan las traducciones de Qt en " << CarpetaTraduccionesQt().toStdString()
                                       << " (paquete qt6-translations-l10n)";
    pulsa("PANTALLA");
    ASSERT_EQ(vistos.size(), 1u);
    reportes::VistaPrevia vista(vistos.front(), ventana.get());
    vista.setModal(false);
    vista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista, 5000));
    revisa(&vista, QStringLiteral("VistaPrevia"));

    // The operator's real dialogs, as the program shows them.
    DialogosQt qt;
    Dialogos& reales = qt;
    estableceDialogos(&qt);
    QPushButton* guardar = nullptr;
    for (QPushButton* b : vista.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Guardar como...")) guardar = b;
    ASSERT_NE(guardar, nullptr);
    QString clase;
    const QStringList selector = textosDelDialogo([&] { guardar->click(); }, &clase);
    const QStringList mensaje = textosDelDialogo([] {
        QMessageBox::question(nullptr, QStringLiteral("LX_TRANSP"), QStringLiteral("¿Reemplazar el archivo?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    });
    const QStringList propio = textosDelDialogo([&] { reales.MsgBox(QStringLiteral("¿Seguro?"), Estilo::YesNoCancel); });
    const QStringList entrada = textosDelDialogo([&] { reales.InputBox(QStringLiteral("Cantidad"), QStringLiteral("Carga")); });
    estableceDialogos(&entorno.dialogos);

    EXPECT_EQ(clase, QStringLiteral("QFileDialog"));
    for (const char* ingles : {"Look in:", "File name:", "Files of type:", "Save", "Cancel", "Yes", "OK"}) {
        EXPECT_FALSE(selector.contains(QLatin1String(ingles))) << ingles << ": " << selector.join(u'|').toStdString();
        EXPECT_FALSE(mensaje.contains(QLatin1String(ingles))) << ingles << ": " << mensaje.join(u'|').toStdString();
        EXPECT_FALSE(entrada.contains(QLatin1String(ingles))) << ingles << ": " << entrada.join(u'|').toStdString();
    }
    for (const char* castellano : {"Guardar", "Cancelar", "Nombre de fichero:"})
        EXPECT_TRUE(selector.contains(QString::fromUtf8(castellano))) << castellano << ": " << selector.join(u'|').toStdString();
    for (const char* castellano : {"Sí", "No", "Cancelar"}) {
        EXPECT_TRUE(mensaje.contains(QString::fromUtf8(castellano))) << castellano << ": " << mensaje.join(u'|').toStdString();
        EXPECT_TRUE(propio.contains(QString::fromUtf8(castellano))) << castellano << ": " << propio.join(u'|').toStdString();
    }
    for (const char* castellano : {"Aceptar", "Cancelar"})
        EXPECT_TRUE(entrada.contains(QString::fromUtf8(castellano))) << castellano << ": " << entrada.join(u'|').toStdString();
}

} // namespace
