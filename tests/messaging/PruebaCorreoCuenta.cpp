// The prepared e-mail for an account, and the "Abrir" button.
#include "messaging/AbridorPrueba.h"
#include "messaging/ArchivosCorreo.h"
#include "messaging/BaseEnvio.h"

#include "platform/Entorno.h"
#include "platform/Error.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <unistd.h>

namespace {

class CorreoCuenta : public BaseEnvio {
protected:
    void SetUp() override {
        BaseEnvio::SetUp();
        ejecuta(QStringLiteral("UPDATE TA_USUARIOS SET email_usuario = 'demo@transportesdelsur.com.ar' WHERE nombre = 'demo'"));
        // TEMP and TMP name another folder than the system's: the prepared
        // e-mail follows the one rule of the program's temporary folder.
        carpetaTrabajo = entorno.dir.path() + QStringLiteral("/LX_TRANSP-") + QString::number(geteuid()) + '/';
        entorno.ambiente.variables[QStringLiteral("TEMP")] = entorno.dir.path();
        entorno.ambiente.variables[QStringLiteral("TMP")] = entorno.dir.path();
    }
    AbridorPrueba abridor;
    std::vector<AperturaDocumento>& abiertos = abridor.abiertos;
    QString carpetaTrabajo;
};

TEST_F(CorreoCuenta, SinArchivoNoMuestraNada) {
    FrmEnviar& v = frmEnviar();
    v.EnviarMail_Especial(QStringLiteral("     4"), QString());
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(QFile::exists(carpetaTrabajo + QStringLiteral("Style_CtrlDIFF.css")));
    EXPECT_TRUE(v.MostrarAntes);
    EXPECT_EQ(v.Texto(QStringLiteral("De")), QStringLiteral("demo@transportesdelsur.com.ar"));
    EXPECT_EQ(v.Texto(QStringLiteral("Para")), QString());
}

TEST_F(CorreoCuenta, LlenaYMuestraLaVentana) {
    entorno.escribe(QStringLiteral("resumen.htm"), "A\r\nB\r\nC a\xF1o\r\n");
    const QString pagina = entorno.archivo(QStringLiteral("resumen.htm"));
    FrmEnviar& v = frmEnviar();
    v.EnviarMail_Especial(QStringLiteral("     4"), pagina);

    EXPECT_TRUE(v.isVisible());
    EXPECT_FALSE(v.isModal());
    EXPECT_EQ(v.parentWidget(), nullptr);
    EXPECT_EQ(v.ArchivoWeb, pagina);
    // The load step saw the page: the preview shows it.
    EXPECT_TRUE(v.WebBrowser1->isVisible());
    EXPECT_EQ(v.WebBrowser1->source(), QUrl::fromLocalFile(pagina));
    EXPECT_EQ(v.Texto(QStringLiteral("Mensaje")), QStringLiteral("ABC año"));
    EXPECT_EQ(v.Texto(QStringLiteral("Para")), QStringLiteral("logistica@fsudoeste.com.ar;pagos@fsudoeste.com.ar"));
    EXPECT_EQ(v.Texto(QStringLiteral("De")), QStringLiteral("demo@transportesdelsur.com.ar"));
    const QString hoja = carpetaTrabajo + QStringLiteral("Style_CtrlDIFF.css");
    EXPECT_EQ(v.txtAttach->text(), pagina + ';' + hoja);
    EXPECT_EQ(gRutaHojaEstilos, hoja);
    EXPECT_TRUE(QFile::exists(hoja));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// An account without additional data leaves "Para" empty; a user without a
// row leaves "De" as the load step set it.
TEST_F(CorreoCuenta, CuentaYUsuarioSinFila) {
    entorno.escribe(QStringLiteral("p.htm"), "x");
    gBaseDatos().gUsuario = QStringLiteral("nadie");
    FrmEnviar& v = frmEnviar();
    v.PonTexto(QStringLiteral("De"), QStringLiteral("antes@x.com"));
    v.EnviarMail_Especial(QStringLiteral("   999"), entorno.archivo(QStringLiteral("p.htm")));
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.Texto(QStringLiteral("Para")), QString());
    EXPECT_EQ(v.Texto(QStringLiteral("De")), QStringLiteral("antes@x.com"));
}

TEST_F(CorreoCuenta, ArchivoFaltanteLlegaAlLlamador) {
    FrmEnviar& v = frmEnviar();
    try {
        v.EnviarMail_Especial(QStringLiteral("     4"), entorno.archivo(QStringLiteral("falta.htm")));
        ADD_FAILURE() << "sin error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, 53);
    }
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(QFile::exists(carpetaTrabajo + QStringLiteral("Style_CtrlDIFF.css")));
}

// "Abrir" opens the attachment field as one file: a path with blanks is
// opened, several files joined with ";" open nothing.
TEST_F(CorreoCuenta, AbrirElAdjunto) {
    entorno.escribe(QStringLiteral("Mis documentos/a b.pdf"), "pdf");
    entorno.escribe(QStringLiteral("c.pdf"), "pdf");
    const QString conBlancos = entorno.archivo(QStringLiteral("Mis documentos/a b.pdf"));
    FrmEnviar& v = muestra();
    v.txtAttach->setText(conBlancos);
    v.CmdAbrir->click();
    ASSERT_EQ(abiertos.size(), 1u);
    EXPECT_EQ(abiertos[0].url, QUrl::fromLocalFile(conBlancos));

    abiertos.clear();
    v.txtAttach->setText(conBlancos + ';' + entorno.archivo(QStringLiteral("c.pdf")));
    v.CmdAbrir->click();
    EXPECT_TRUE(abiertos.empty());
    v.AbrirAdjunto(entorno.archivo(QStringLiteral("c.pdf")), 0);
    EXPECT_EQ(abiertos.size(), 1u);
}

} // namespace
