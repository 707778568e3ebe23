// The drivers report's "Mensaje" (F4) opens the real sending window
// modally with the report turned into PDF.
#include "drivers_report/BaseVentana.h"
#include "messaging/BaseEnvio.h"
#include "messaging/ServidorSMTP.h"
#include "reportes/ArchivosReporte.h"
#include "session/CargaConfiguracion.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

namespace {

class EnvioReporteChoferes : public BaseVentana {
protected:
    void SetUp() override {
        reiniciaFrmEnviar();
        BaseVentana::SetUp();
        InstalaVentanaEnvio();
    }
    void TearDown() override {
        reiniciaFrmEnviar();
        BaseVentana::TearDown();
    }

    // What the sending window showed while it was open.
    struct Visto {
        bool modal = false;
        QString adjunto, archAdjunto, asunto, mensaje;
        bool mostrarAntes = false;
        std::vector<Chofer> choferes;
    };

    // Hands a file to the sending seam (as the report window does) and
    // reads the window while it is open; closes it with its exit button.
    Visto envia(const std::function<void()>& pide) {
        Visto visto;
        auto al = alMostrarEnvio([&](FrmEnviar& v) {
            visto.modal = v.isModal() && QApplication::activeModalWidget() == &v;
            visto.adjunto = v.txtAttach->text();
            visto.archAdjunto = v.archAdjunto;
            visto.asunto = v.Texto(QStringLiteral("Asunto"));
            visto.mensaje = v.Texto(QStringLiteral("Mensaje"));
            visto.mostrarAntes = v.MostrarAntes;
            if (QFileInfo(visto.adjunto).isFile()) visto.choferes = choferesDelTexto(textoPdf(visto.adjunto));
            v.cmdExit->click();
        });
        pide();
        EXPECT_TRUE(al->mostrada());
        EXPECT_FALSE(frmEnviar().isVisible());
        return visto;
    }

    QString claveUltimoMensaje() const { return QStringLiteral("UM_demo") + NombreProgramaActual(); }
};

} // namespace

TEST_F(EnvioReporteChoferes, F4AbreLaVentanaConElReporteEnPdf) {
    const QString pdf = Rutas::carpetaTemporalPrivada(entorno.ambiente.temporal) + QStringLiteral("103015.PDF");
    const auto esperados = choferesDeLaBase(QStringLiteral("codigo >= '   1' AND codigo <= '   7'"));
    ASSERT_GT(esperados.size(), 3u);
    llena(QStringLiteral("1"), QStringLiteral("7"));

    // Without a last message: two line breaks and the company's name.
    Visto v = envia([&] { QTest::keyClick(caja(3), Qt::Key_F4); });
    EXPECT_TRUE(v.modal);
    EXPECT_EQ(v.adjunto, pdf);
    EXPECT_EQ(v.archAdjunto, pdf);
    EXPECT_EQ(v.choferes, esperados);
    EXPECT_EQ(v.asunto, QStringLiteral("Reporte de Choferes"));
    EXPECT_EQ(v.mensaje, QStringLiteral("\r\n\r\nTransportes del Sur S.A."));
    EXPECT_TRUE(v.mostrarAntes);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), mensajesAlCargar);

    // With the last message of this user and program, that message.
    GrabaDfg(claveUltimoMensaje(), QStringLiteral("Adjunto el listado.\r\nSaludos"), {}, false, QStringLiteral("DATOS"));
    v = envia([&] { QTest::keyClick(caja(3), Qt::Key_F4); });
    EXPECT_EQ(v.mensaje, QStringLiteral("Adjunto el listado.\r\nSaludos"));
    EXPECT_EQ(v.choferes, esperados);
    EXPECT_EQ(v.asunto, QStringLiteral("Reporte de Choferes"));
}

// ".rpt" in small letters is a report too; a file without ".RPT" in its
// name is attached as it is and the message is not proposed.
TEST_F(EnvioReporteChoferes, SoloLosReportesSeConviertenYProponenMensaje) {
    GrabaDfg(claveUltimoMensaje(), QStringLiteral("Mensaje anterior"), {}, false, QStringLiteral("DATOS"));
    llena(QStringLiteral("1"), QStringLiteral("3"));
    const QString reporte = RutaArchivoTemporal(QStringLiteral("choferes"), QStringLiteral("rpt"));
    {
        // The report file of "MENSAJE", renamed in small letters.
        estableceVentanaEnvio([&](const EnvioReporte& e) { QFile::copy(e.archAdjunto, reporte); });
        pulsa("MENSAJE");
        InstalaVentanaEnvio();
        ASSERT_TRUE(QFileInfo(reporte).isFile());
    }
    Visto v = envia([&] { MuestraVentanaEnvio({reporte, QStringLiteral("Chicos"), true}); });
    EXPECT_TRUE(v.adjunto.endsWith(QStringLiteral("103015.PDF")));
    EXPECT_EQ(v.choferes, choferesDeLaBase(QStringLiteral("codigo <= '   3'")));
    EXPECT_EQ(v.mensaje, QStringLiteral("Mensaje anterior"));
    EXPECT_EQ(v.asunto, QStringLiteral("Chicos"));

    // The report file and its PDF were the send's own: gone with the window.
    EXPECT_FALSE(QFileInfo::exists(reporte));
    EXPECT_FALSE(QFileInfo::exists(v.adjunto));

    // A file from elsewhere is attached as it is, and stays.
    const QString otro = entorno.archivo(QStringLiteral("planilla.pdf"));
    entorno.escribe(QStringLiteral("planilla.pdf"), "%PDF-1.4 planilla");
    v = envia([&] { MuestraVentanaEnvio({otro, QStringLiteral("Planilla"), true}); });
    EXPECT_EQ(v.archAdjunto, otro);
    EXPECT_TRUE(v.adjunto.isEmpty());
    EXPECT_TRUE(v.mensaje.isEmpty());
    EXPECT_TRUE(QFileInfo(otro).isFile());
}

// Three mails by F4 to a loopback server with the account of the settings
// table (no password, a server without login, as the README sets it up),
// each typed by keys: the message arrives as typed (two lines, "<b>x</b>"
// as text), the report as PDF, and no file of the sends stays in the
// temporary folder.
TEST_F(EnvioReporteChoferes, TresCorreosPorF4SinArchivosQueQueden) {
    ServidorSMTP s(QStringLiteral("plano"), {QStringLiteral("--sin-login")});
    ASSERT_TRUE(s.listo()) << s.error.toStdString();
    gBaseDatos().gCnn().ExecuteLote(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES "
                       "('EMAIL_SERVER', 'Otro', 'DATOS'), ('EMAIL_USUARIO', 'demo@localhost', 'DATOS'), "
                       "('EMAIL_OTROSERVER', '127.0.0.1', 'DATOS'), ('EMAIL_PUERTO', '%1', 'DATOS'), "
                       "('EMAIL_DE', 'demo@localhost', 'DATOS');")
            .arg(s.puerto));
    int avisos = 0;
    estableceAvisoTemporal([&](const QString&, const QString&, int) { ++avisos; });
    const QDir temporal(Rutas::carpetaTemporalPrivada(entorno.ambiente.temporal));
    const QStringList antes = temporal.entryList(QDir::Files);
    llena(QStringLiteral("1"), QStringLiteral("7"));
    for (int n = 1; n <= 3; ++n) {
        auto al = alMostrarEnvio([&](FrmEnviar& v) {
            QTest::keyClicks(v.txtfields()[1], QStringLiteral("choferes%1@x.com").arg(n));
            QWidget* mensaje = v.txtfields()[3];
            QTest::keyClick(mensaje, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(mensaje, Qt::Key_Delete);
            QTest::keyClicks(mensaje, QStringLiteral("Primera linea"));
            QTest::keyClick(mensaje, Qt::Key_Return);
            QTest::keyClicks(mensaje, QStringLiteral("<b>x</b> & fin"));
            QTest::keyClick(&v, Qt::Key_F2);
        });
        QTest::keyClick(caja(3), Qt::Key_F4);
        EXPECT_TRUE(al->mostrada());
        ASSERT_EQ(s.cantidad(), n) << (entorno.dialogos.ultimoMensaje() ? entorno.dialogos.ultimoMensaje()->texto
                                                                        : QString()).toStdString();
        const QJsonObject m = s.lee(n);
        QTextDocument cuerpo;
        cuerpo.setHtml(m[QStringLiteral("html")].toString());
        EXPECT_EQ(cuerpo.toPlainText().replace(QChar(0xA0), QLatin1Char(' ')),
                  QStringLiteral("Primera linea\n<b>x</b> & fin"))
            << m[QStringLiteral("html")].toString().toStdString();
        const QJsonArray adjuntos = m[QStringLiteral("adjuntos")].toArray();
        ASSERT_EQ(adjuntos.size(), 1);
        EXPECT_TRUE(QByteArray::fromBase64(adjuntos[0][QStringLiteral("datos")].toString().toLatin1()).startsWith("%PDF"));
        EXPECT_EQ(s.sobre(n)[QStringLiteral("para")].toArray(), QJsonArray{QStringLiteral("choferes%1@x.com").arg(n)});
    }
    EXPECT_EQ(avisos, 3);
    estableceAvisoTemporal({});
    EXPECT_EQ(temporal.entryList(QDir::Files), antes);
}

// A report that cannot be converted leaves no attachment, never the name
// of a PDF that was not written; the export tells the operator.
TEST_F(EnvioReporteChoferes, UnaConversionFallidaNoDejaAdjunto) {
    const QString pdf = Rutas::carpetaTemporalPrivada(entorno.ambiente.temporal) + QStringLiteral("103015.PDF");
    const QString falta = entorno.archivo(QStringLiteral("no_existe.RPT"));
    const int antes = entorno.dialogos.cantidadMensajes();
    Visto v = envia([&] { MuestraVentanaEnvio({falta, QStringLiteral("Reporte de Choferes"), true}); });
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), antes + 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.startsWith(QStringLiteral("No se encontró el Reporte: ")));
    EXPECT_TRUE(v.adjunto.isEmpty());
    EXPECT_TRUE(v.archAdjunto.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(v.mensaje, QStringLiteral("\r\n\r\nTransportes del Sur S.A."));
}
