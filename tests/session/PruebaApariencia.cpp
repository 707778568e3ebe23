/*
 * Checks how a window gets its skin, its icon and its toolbar style. The tests write the user's
 * style choice to zq500mk.ini and call AplicaSkin on a test window. Each window's style sheet must
 * equal the matching sheet file in the program folder, and an offscreen grab must show that
 * sheet's QWidget background. Further tests cover the Vista fallback, the folder-based fourth
 * skin, an unreadable skin and a window with no MarcoSkin. The icon tests drive AsignaIcono
 * through gFlatToolbars values, including an unset one. The fixture resets the session variables
 * around every test, so no value from one test reaches the next.
 */
#include "common/Entorno.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"
#include "reportes/TBarRep.h"
#include "session/Apariencia.h"
#include "session/VariablesSesion.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <memory>

namespace {

// A window of the program as the skin sees it: its skin control, a field
// and a report toolbar.
class VentanaPrueba : public QDialog {
public:
    // At 200x120 the sampled pixel (197, 117) lies outside the field, which spans x 10..110 and y
    // 60..84, so the grab shows the sheet's background there. The toolbar is named TBarRep1.
    VentanaPrueba() : marco(new MarcoSkin(this)), campo(new QLineEdit(this)), barra(new TBarRep(this)) {
        resize(200, 120);
        campo->setGeometry(10, 60, 100, 24);
        barra->setObjectName(QStringLiteral("TBarRep1"));
    }
    MarcoSkin* marco;
    QLineEdit* campo;
    TBarRep* barra;
};

class Apariencia : public PruebaConEntorno {
protected:
    // Session globals such as gFlatToolbars are shared by every test, so they are reset before and
    // after each one.
    void SetUp() override { ReiniciaVariablesSesion(); }
    void TearDown() override { ReiniciaVariablesSesion(); }

    // The value goes under the [OPERADORStyles] section with CRLF line ends, encoded as Latin-1.
    // The second test shows that another section falls back to Vista.
    void estiloDelUsuario(const QString& valor) {
        entorno.escribe(QStringLiteral("zq500mk.ini"),
                        QStringLiteral("[OPERADORStyles]\r\nStyles=%1\r\n").arg(valor).toLatin1());
    }
    // Returns an empty string when the file can't be opened, and callers assert against that.
    // Without this check a missing sheet would compare equal to an empty style sheet.
    static QString hojaDe(const QString& relativa) {
        QFile f(Rutas::archivoPrograma(relativa));
        return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The background colour the style sheet gives to QWidget.
    static QColor fondoDe(const QString& hoja) {
        // Only lower-case six-digit hex is matched. With no match the result is an invalid QColor,
        // so the pixel comparison fails instead of passing by accident.
        const auto m = QRegularExpression(QStringLiteral("QWidget \\{ background-color: (#[0-9a-f]{6})")).match(hoja);
        return m.hasMatch() ? QColor(m.captured(1)) : QColor();
    }
};

// Nine settings map onto five sheets. 7, a word, and 0 all end on Office2007, and 2.4 rounds to 2,
// which is WinXP.Luna.
TEST_F(Apariencia, CadaEstiloMuestraSuHoja) {
    const struct {
        const char* valor;
        const char* hoja;
    } casos[] = {
        {"1", "Styles/Vista.qss"},
        {"2", "Styles/WinXP.Luna.qss"},
        {"3", "Styles/WinXP.Royale.qss"},
        {"4", "Styles/iTunes/Normalitunes.qss"},
        {"5", "Styles/Office2007.qss"},
        {"7", "Styles/Office2007.qss"},
        {"azul", "Styles/Office2007.qss"},   // a word is 0
        {"2.4", "Styles/WinXP.Luna.qss"},    // rounded
        {"0", "Styles/Office2007.qss"},
    };
    QStringList vistas;
    for (const auto& c : casos) {
        estiloDelUsuario(QString::fromLatin1(c.valor));
        VentanaPrueba v;
        AplicaSkin(&v);
        const QString hoja = hojaDe(QString::fromLatin1(c.hoja));
        ASSERT_FALSE(hoja.isEmpty()) << c.hoja;
        EXPECT_EQ(v.styleSheet(), hoja) << c.valor;
        // Only bit 1 of ApplyOptions is checked; the other bits may hold anything.
        EXPECT_EQ(v.marco->ApplyOptions() & 1, 1);

        // Drawn offscreen, the window shows the sheet's background colour.
        const QImage imagen = v.grab().toImage();
        EXPECT_EQ(QColor(imagen.pixel(imagen.width() - 3, imagen.height() - 3)), fondoDe(hoja)) << c.valor;
        vistas << QColor(imagen.pixel(imagen.width() - 3, imagen.height() - 3)).name();
    }
    // Each of the five skins looks different.
    vistas.removeDuplicates();
    // The duplicates come from 7, azul, 0 and 2.4, which reuse other sheets. After removing them,
    // one colour per distinct sheet remains.
    EXPECT_EQ(vistas.size(), 5);
}

TEST_F(Apariencia, SinArchivoOSinSeccionVista) {
    VentanaPrueba sinArchivo;
    AplicaSkin(&sinArchivo);
    EXPECT_EQ(sinArchivo.styleSheet(), hojaDe("Styles/Vista.qss"));

    // The file name is written in upper case, unlike estiloDelUsuario, and the section is not
    // OPERADORStyles. Either way the result is Vista.
    entorno.escribe(QStringLiteral("ZQ500MK.INI"), "[OTROStyles]\r\nStyles=3\r\n");
    VentanaPrueba sinSeccion;
    AplicaSkin(&sinSeccion);
    EXPECT_EQ(sinSeccion.styleSheet(), hojaDe("Styles/Vista.qss"));
}

TEST_F(Apariencia, ElCuartoEstiloEsUnaCarpetaConSuVariante) {
    // Style 4 names a folder plus a separate settings file, while style 1 has no settings file.
    const ArchivoSkin s = SkinDeEstilo(4);
    EXPECT_EQ(s.ruta, "Styles/iTunes");
    EXPECT_EQ(s.ajustes, "Normalitunes.ini");
    EXPECT_EQ(SkinDeEstilo(1).ajustes, "");
}

TEST_F(Apariencia, SkinQueNoSePuedeLeerDejaLaVentanaComoEstaba) {
    // Skins in the program folder come before the shipped ones.
    entorno.escribe(QStringLiteral("styles/vista.qss"), "");
    QDialog v;
    MarcoSkin marco(&v);
    v.setStyleSheet(QStringLiteral("QDialog { color: red; }"));
    EXPECT_FALSE(marco.LoadSkin(entorno.archivo("Styles/NoEsta.qss")));
    marco.ApplyWindow(&v);
    EXPECT_EQ(v.styleSheet(), "QDialog { color: red; }");
}

TEST_F(Apariencia, VentanaSinControlDeSkin) {
    QDialog v;
    try {
        // The window has no MarcoSkin child. Reaching FAIL means nothing was thrown, and any other
        // exception type escapes the test.
        AplicaSkin(&v);
        FAIL() << "no error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, NumeroError::ObjetoRequerido);
    }
}

TEST_F(Apariencia, IconoYEstiloDeLasBarras) {
    // 0.0, 1.0 and an unset QVariant are each passed to the toolbar's styleBar. The unset value
    // gives 0.
    gFlatToolbars = 0.0;
    VentanaPrueba v;
    AsignaIcono(&v);
    EXPECT_FALSE(v.windowIcon().isNull());
    EXPECT_TRUE(v.testAttribute(Qt::WA_SetWindowIcon));
    EXPECT_EQ(v.barra->styleBar(), 0);

    // A window with an icon of its own keeps it.
    VentanaPrueba propia;
    QPixmap rojo(16, 16);
    rojo.fill(Qt::red);
    propia.setWindowIcon(QIcon(rojo));
    gFlatToolbars = 1.0;
    AsignaIcono(&propia);
    EXPECT_EQ(propia.windowIcon().pixmap(16, 16).toImage().pixel(8, 8), QColor(Qt::red).rgb());
    EXPECT_EQ(propia.barra->styleBar(), 1);

    // Before the session has read the style, the toolbars are given 0.
    gFlatToolbars = QVariant();
    VentanaPrueba antes;
    AsignaIcono(&antes);
    EXPECT_EQ(antes.barra->styleBar(), 0);
}

} // namespace

// The main window type keeps its toolbars' style, whatever case its name has.
class frmMdi : public QDialog {
    Q_OBJECT
};

// frmMdi has Q_OBJECT, so its meta class name is frmMdi, and it needs the moc include at the end
// of the file. Its toolbar, Trabex1, keeps StyleBar 1 even though gFlatToolbars is 0, and the
// window still gets an icon.
TEST_F(Apariencia, VentanaPrincipalConservaElEstiloDeSusBarras) {
    frmMdi v;
    auto* barra = new TBarRep(&v);
    barra->setObjectName(QStringLiteral("Trabex1"));
    barra->StyleBar(1);
    gFlatToolbars = 0.0;
    AsignaIcono(&v);
    EXPECT_EQ(barra->styleBar(), 1);
    EXPECT_FALSE(v.windowIcon().isNull());
}

#include "PruebaApariencia.moc"
