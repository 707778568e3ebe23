// The drivers report's F4, then WhatsApp: the report's PDF goes up to the
// web document area and its link into the message.
#include "drivers_report/BaseVentana.h"
#include "messaging/BaseWhatsapp.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Fixture for the drivers report window, with the send window installed, an FTP server and the web
// area configured for customer code 1234.
class WhatsappReporte : public BaseVentana {
protected:
    void SetUp() override {
        // The send window is reset both before the base SetUp and in TearDown, so no window
        // carries over between tests.
        reiniciaFrmEnviar();
        BaseVentana::SetUp();
        InstalaVentanaEnvio();
        abreEstadisticasConCodigo(entorno.carpeta(), QStringLiteral("1234"));
        // The server gets the same password that configuraAreaWeb writes, so logins succeed.
        servidor = std::make_unique<ServidorFTP>(QStringList{QStringLiteral("--clave"), kClaveWeb});
        ASSERT_TRUE(servidor->listo()) << servidor->error.toStdString();
        configuraAreaWeb(servidor->puerto, kClaveWeb);
    }
    void TearDown() override {
        reiniciaFrmEnviar();
        BaseVentana::TearDown();
    }
    std::unique_ptr<ServidorFTP> servidor;
    AbridorPrueba abridor;
};

} // namespace

TEST_F(WhatsappReporte, F4YWhatsappSubeElPdf) {
    llena(QStringLiteral("1"), QStringLiteral("7"));
    const QString nombre = QStringLiteral("20261214_20261214103015.PDF");
    const QString link = QStringLiteral("http://127.0.0.1/Clientes/1234/202612/") + nombre;
    QByteArray pdf, subido;
    QString mensaje, enlace;
    // Starts as true so the later EXPECT_FALSE only passes if the callback ran and found the local
    // copy gone.
    bool copiaLocal = true;
    // Runs while the send window is shown: it records the state right after the switch to
    // WhatsApp, then sends and exits.
    auto al = alMostrarEnvio([&](FrmEnviar& v) {
        v.optMetodoEnvio[1]->click();
        pdf = bytesArchivo(v.archAdjunto);
        subido = bytesArchivo(servidor->ruta(QStringLiteral("DOC_ONLINE/1234/202612/") + nombre));
        mensaje = v.txtMensajeWhatsapp->toPlainText();
        enlace = v.LinkDocumentoActual();
        copiaLocal = QFileInfo::exists(entorno.archivo(nombre));
        v.txtParaWhatsapp->setText(QStringLiteral("291 455-1240"));
        v.cmdEnviarWhatsapp->click();
        v.cmdSalir->click();
    });
    QTest::keyClick(caja(3), Qt::Key_F4);
    ASSERT_TRUE(al->mostrada());
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(subido, pdf);
    EXPECT_EQ(enlace, link);
    EXPECT_EQ(mensaje, QStringLiteral("Reporte de Choferes\nLink del documento : ") + link);
    EXPECT_FALSE(copiaLocal);
    ASSERT_EQ(abridor.abiertos.size(), 1u);
    // The link is percent-encoded a second time inside text, so its own characters such as ":" and
    // "/" also appear escaped.
    EXPECT_EQ(abridor.abiertos[0].url.toString(QUrl::FullyEncoded),
              QStringLiteral("https://web.whatsapp.com/send?phone=%2B5492914551240&text=Reporte%20de%20Choferes%0A"
                             "Link%20del%20documento%20%3A%20") +
                  QString::fromLatin1(QUrl::toPercentEncoding(link)));
}
