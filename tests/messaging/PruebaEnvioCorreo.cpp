// E-mail sending through the real window (F2) to the loopback SMTP server,
// each message read back with Python's e-mail parser; the sending account.
#include "messaging/BaseEnvio.h"
#include "messaging/CorreoSMTP.h"
#include "messaging/ServidorSMTP.h"

#include "db/ProcesaError.h"
#include "platform/Utiles.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace {

class EnvioCorreo : public BaseEnvio {
protected:
    void SetUp() override {
        BaseEnvio::SetUp();
        estableceFuenteCfg([this](const QString& clave, QString& aux) {
            aux.clear();
            const QString k = clave.trimmed().toUpper();
            return ajustes.contains(k) ? ajustes.value(k) : QStringLiteral(" ");
        });
    }
    void TearDown() override {
        estableceFuenteCfg({});
        BaseEnvio::TearDown();
    }

    // An account of type "Otro" from the settings, pointed at the server.
    void cuentaOtro(const ServidorSMTP& s, const QString& clave = ServidorSMTP::clave) {
        ajustes[QStringLiteral("EMAIL_SERVER")] = QStringLiteral("Otro");
        ajustes[QStringLiteral("EMAIL_USUARIO")] = ServidorSMTP::usuario;
        ajustes[QStringLiteral("EMAIL_PASSWORD")] = clave;
        ajustes[QStringLiteral("EMAIL_NOMBRE")] = QStringLiteral("Transportes del Sur Ñandú");
        ajustes[QStringLiteral("EMAIL_OTROSERVER")] = QStringLiteral("127.0.0.1");
        ajustes[QStringLiteral("EMAIL_PUERTO")] = QString::number(s.puerto);
        ajustes[QStringLiteral("EMAIL_DE")] = QStringLiteral("ventas@transportesdelsur.com.ar");
        // The loopback server is an internal one: "plano" has no TLS.
        ajustes[QStringLiteral("EMAIL_CLAVE_SIN_TLS")] = QStringLiteral("SI");
    }

    // A case of a table starts afresh: no log rows, a new window, nothing
    // shown, the account pointed at the server.
    void nuevoCaso(const ServidorSMTP& s) {
        ejecuta(QStringLiteral("DELETE FROM MA_EMAILMOV"));
        reiniciaFrmEnviar();
        entorno.dialogos.mostrados.clear();
        avisos.clear();
        cuentaOtro(s);
    }

    // The window shown with the boxes filled; F2 is pressed by the caller.
    FrmEnviar& ventana(const QString& para, const QString& adjuntos = {}) {
        FrmEnviar& v = muestra();
        v.PonTexto(QStringLiteral("Para"), para);
        v.PonTexto(QStringLiteral("Asunto"), QStringLiteral("Liquidación de viáticos"));
        v.PonTexto(QStringLiteral("Mensaje"), QStringLiteral("Estimados:\r\nAdjuntamos el reporte."));
        v.txtAttach->setText(adjuntos);
        return v;
    }

    void f2(FrmEnviar& v) { QTest::keyClick(&v, Qt::Key_F2); }

    std::vector<QStringList> registro() {
        return filas(QStringLiteral("SELECT Para, Status, CuentaEmail FROM V_MA_EMAILMOV ORDER BY ID"));
    }

    QByteArray escribe(const QString& nombre, const QByteArray& datos) {
        entorno.escribe(nombre, datos);
        return datos;
    }

    // Everything the operator was shown, and the error log.
    QString todoLoMostrado() {
        QString t;
        for (const auto& m : entorno.dialogos.mostrados) t += m.titulo + QLatin1Char('\n') + m.texto + QLatin1Char('\n');
        QFile log(registro_errores::carpetaLog() + QStringLiteral("KVERR.LOG"));
        if (log.open(QIODevice::ReadOnly)) t += QString::fromLatin1(log.readAll());
        for (const QStringList& f : filas(QStringLiteral("SELECT * FROM V_MA_EMAILMOV"))) t += f.join(QLatin1Char('|'));
        return t;
    }

    QMap<QString, QString> ajustes;
};

QByteArray bytes(const QJsonValue& v) { return QByteArray::fromBase64(v.toString().toLatin1()); }

// The message built and sent by the transport alone, over implicit TLS.
correo::Falla porTLS(const ServidorSMTP& s, const correo::Mensaje& m) {
    correo::Falla f;
    const QByteArray datos = correo::ArmaMensaje(m, f);
    if (f.numero) return f;
    correo::Conexion c;
    c.servidor = {QStringLiteral("127.0.0.1"), QString::number(s.puerto), correo::Seguridad::TLSImplicito};
    c.usuario = ServidorSMTP::usuario;
    c.clave = ServidorSMTP::clave;
    c.archivoCA = s.ca();
    return correo::EnviaSMTP(c, m.direccionDe, m.para, datos);
}

} // namespace

// A page body: the message, then the page with its background and local
// image as related parts, then the footer; the attachments by name and
// bytes, in order; one notice and one log row.
TEST_F(EnvioCorreo, PaginaConImagenesYAdjuntos) {
    ServidorSMTP s;
    ASSERT_TRUE(s.listo()) << s.error.toStdString();
    cuentaOtro(s);
    ajustes[QStringLiteral("EMAIL_CREDITO_LINK")] = QStringLiteral("https://example.com/credito");
    ajustes[QStringLiteral("EMAIL_CREDITO_TEXTO")] = QStringLiteral("Hecho con el sistema");
    const QByteArray fondo = escribe(QStringLiteral("fondo.png"), QByteArray("\x89PNG fondo", 10));
    const QByteArray logo = escribe(QStringLiteral("Mi Logo.png"), QByteArray("\x89PNG logo\0x", 11));
    const QByteArray pdf = escribe(QStringLiteral("reporte.pdf"), QByteArray("%PDF-1.4\n\0\xff binario", 20));
    const QByteArray notas = escribe(QStringLiteral("notas ñ.txt"), QByteArray("notas"));
    const QString urlLogo = QString::fromLatin1(QUrl::fromLocalFile(entorno.archivo(QStringLiteral("Mi Logo.png"))).toEncoded());
    escribe(QStringLiteral("pagina.htm"),
            QStringLiteral("<html><head></head><body background=\"fondo.png\"><p>Factura de la página</p>"
                           "<img src=\"%1\"><img src=\"http://example.com/web.png\"></body></html>")
                .arg(urlLogo)
                .toUtf8());
    FrmEnviar& v = frmEnviar();
    v.ArchivoWeb = entorno.archivo(QStringLiteral("pagina.htm"));
    v.MostrarAntes = true;
    ventana(QStringLiteral("pagos@dohiggins.com.ar"),
            entorno.archivo(QStringLiteral("reporte.pdf")) + QLatin1Char(';') + entorno.archivo(QStringLiteral("notas ñ.txt")));
    f2(frmEnviar());

    ASSERT_EQ(s.cantidad(), 1) << todoLoMostrado().toStdString();
    const QJsonObject m = s.lee(1);
    EXPECT_EQ(m[QStringLiteral("asunto")].toString(), QStringLiteral("Liquidación de viáticos"));
    // The user's row gives the display name before the settings do.
    EXPECT_EQ(m[QStringLiteral("nombre_de")].toString(), QStringLiteral("Usuario de demostración"));
    EXPECT_TRUE(m[QStringLiteral("de")].toString().contains(QStringLiteral("<ventas@transportesdelsur.com.ar>")));
    EXPECT_EQ(m[QStringLiteral("para")].toString(), QStringLiteral("pagos@dohiggins.com.ar"));
    EXPECT_FALSE(m[QStringLiteral("fecha")].toString().isEmpty());
    EXPECT_TRUE(m[QStringLiteral("id")].toString().endsWith(QStringLiteral("@transportesdelsur.com.ar>")));
    const QJsonObject sobre = s.sobre(1);
    EXPECT_EQ(sobre[QStringLiteral("de")].toString(), QStringLiteral("ventas@transportesdelsur.com.ar"));
    EXPECT_EQ(sobre[QStringLiteral("para")].toArray(), QJsonArray{QStringLiteral("pagos@dohiggins.com.ar")});
    EXPECT_EQ(sobre[QStringLiteral("usuario")].toString(), ServidorSMTP::usuario);

    const QString html = m[QStringLiteral("html")].toString();
    const qsizetype mensaje = html.indexOf(QStringLiteral("Estimados:<br />Adjuntamos&nbsp;el&nbsp;reporte."));
    const qsizetype pagina = html.indexOf(QStringLiteral("Factura de la página"));
    const qsizetype pie = html.indexOf(QStringLiteral("<a href=\"https://example.com/credito\"><strong>Hecho con el sistema"));
    EXPECT_GE(mensaje, 0);
    EXPECT_GT(pagina, mensaje);
    EXPECT_GT(pie, pagina);
    EXPECT_TRUE(html.contains(QStringLiteral("background=\"cid:BackGround\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"cid:Mi_Logo.png0\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"http://example.com/web.png\"")));

    const QJsonArray rel = m[QStringLiteral("relacionadas")].toArray();
    ASSERT_EQ(rel.size(), 2);
    EXPECT_EQ(rel[0][QStringLiteral("id")].toString(), QStringLiteral("BackGround"));
    EXPECT_EQ(bytes(rel[0][QStringLiteral("datos")]), fondo);
    EXPECT_EQ(rel[1][QStringLiteral("id")].toString(), QStringLiteral("Mi_Logo.png0"));
    EXPECT_EQ(bytes(rel[1][QStringLiteral("datos")]), logo);
    const QJsonArray adj = m[QStringLiteral("adjuntos")].toArray();
    ASSERT_EQ(adj.size(), 2);
    EXPECT_EQ(adj[0][QStringLiteral("nombre")].toString(), QStringLiteral("reporte.pdf"));
    EXPECT_EQ(bytes(adj[0][QStringLiteral("datos")]), pdf);
    EXPECT_EQ(adj[1][QStringLiteral("nombre")].toString(), QStringLiteral("notas ñ.txt"));
    EXPECT_EQ(bytes(adj[1][QStringLiteral("datos")]), notas);

    const auto r = registro();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], (QStringList{QStringLiteral("pagos@dohiggins.com.ar"), QStringLiteral("OK"), ServidorSMTP::usuario}));
    EXPECT_EQ(avisos.size(), 1u);
    // Shown before sending: the window closes after the send.
    EXPECT_FALSE(frmEnviar().isVisible());
}

// Without a preview the body is the message alone; several addresses in
// "Para" are one mail with each one as a recipient.
TEST_F(EnvioCorreo, SinPaginaVariasDireccionesUnCorreo) {
    ServidorSMTP s;
    ASSERT_TRUE(s.listo()) << s.error.toStdString();
    cuentaOtro(s);
    FrmEnviar& v = ventana(QStringLiteral("a@x.com; b@x.com,c@x.com;"));
    f2(v);
    ASSERT_EQ(s.cantidad(), 1) << todoLoMostrado().toStdString();
    const QJsonObject m = s.lee(1);
    EXPECT_EQ(m[QStringLiteral("html")].toString().trimmed(),
              QStringLiteral("Estimados:<br />Adjuntamos&nbsp;el&nbsp;reporte."));
    EXPECT_EQ(m[QStringLiteral("adjuntos")].toArray().size(), 0);
    EXPECT_EQ(s.sobre(1)[QStringLiteral("para")].toArray(),
              (QJsonArray{QStringLiteral("a@x.com"), QStringLiteral("b@x.com"), QStringLiteral("c@x.com")}));
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.lstStatus->item(0)->text(), QStringLiteral("Mensaje enviado!"));
    EXPECT_TRUE(v.cmdSend->isEnabled());
}

// "Seleccion Multiple": one mail, one row per address, no notice; "Para"
// ends with the last one.
TEST_F(EnvioCorreo, SeleccionMultipleTresCorreos) {
    ServidorSMTP s;
    ASSERT_TRUE(s.listo()) << s.error.toStdString();
    cuentaOtro(s);
    FrmEnviar& v = ventana(QStringLiteral("Seleccion Multiple"));
    gDestinatarios = {QString(), QStringLiteral("a@x.com"), QStringLiteral("b@x.com"), QStringLiteral("c@x.com")};
    f2(v);
    ASSERT_EQ(s.cantidad(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(s.sobre(i)[QStringLiteral("para")].toArray(), QJsonArray{gDestinatarios[i]});
    const auto r = registro();
    ASSERT_EQ(r.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r[size_t(i)][0], gDestinatarios[i + 1]);
    EXPECT_TRUE(avisos.empty());
    EXPECT_EQ(v.Texto(QStringLiteral("Para")), QStringLiteral("c@x.com"));
}

// Failures: the message of each kind, the operator's answer in the error
// dialog, the log row; the password is never shown, logged or stored.
TEST_F(EnvioCorreo, FallasYRespuestas) {
    ServidorSMTP s(QStringLiteral("plano"), {QStringLiteral("--rechazar"), QStringLiteral("nadie@x.com")});
    ASSERT_TRUE(s.listo()) << s.error.toStdString();
    struct Caso {
        const char* nombre;
        QString clave, para, puerto;
        std::deque<int> respuestas;   // the failure's box, the error dialog, then the not-sent box
        QString texto, titulo;
        int filas;
        bool enviado;
    };
    const QString mala = QStringLiteral("clave;Equivocada");
    const std::vector<Caso> casos = {
        {"contraseña errónea, Ignorar", mala, "a@x.com", {}, {1, 5, 1}, "La dirección de correo y/o la contraseña\r\nno son correctas.", " No se envió el correo ", 1, false},
        {"destinatario rechazado, Ignorar", ServidorSMTP::clave, "nadie@x.com", {}, {1, 5, 1}, "550", " No se envió el correo. ", 1, false},
        {"puerto inválido, Ignorar", ServidorSMTP::clave, "a@x.com", "70000", {1, 5, 1}, "Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta", "Aviso al Operador", 1, false},
        {"rechazado, Abortar", ServidorSMTP::clave, "nadie@x.com", {}, {1, 3}, "550", " No se envió el correo. ", 0, false},
        {"rechazado, Reintentar e Ignorar", ServidorSMTP::clave, "nadie@x.com", {}, {1, 4, 1, 5, 1}, "550", " No se envió el correo. ", 1, false},
    };
    for (const Caso& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM MA_EMAILMOV"));
        reiniciaFrmEnviar();
        entorno.dialogos.mostrados.clear();
        cuentaOtro(s, c.clave);
        if (!c.puerto.isEmpty()) ajustes[QStringLiteral("EMAIL_PUERTO")] = c.puerto;
        FrmEnviar& v = ventana(c.para);
        entorno.dialogos.respuestas = c.respuestas;
        f2(v);
        ASSERT_GE(entorno.dialogos.mostrados.size(), 2u) << c.nombre;
        const auto& aviso = entorno.dialogos.mostrados[0];
        EXPECT_TRUE(aviso.texto.contains(c.texto)) << c.nombre << " " << aviso.texto.toStdString();
        EXPECT_EQ(aviso.titulo, c.titulo) << c.nombre;
        EXPECT_EQ(aviso.estilo & 0xF0, Estilo::Critical) << c.nombre;
        EXPECT_TRUE(entorno.dialogos.mostrados[1].texto.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error ("))) << c.nombre;
        const auto r = registro();
        ASSERT_EQ(int(r.size()), c.filas) << c.nombre;
        if (c.filas) {
            EXPECT_NE(r[0][1], QStringLiteral("OK")) << c.nombre;
        }
        EXPECT_FALSE(v.seEnvio) << c.nombre;
        // Abort too leaves the window open and ready to send again.
        EXPECT_TRUE(v.isVisible()) << c.nombre;
        EXPECT_TRUE(v.cmdSend->isEnabled()) << c.nombre;
        EXPECT_FALSE(todoLoMostrado().contains(c.clave)) << c.nombre;
        // Every scripted answer was used: a Retry sent the mail again.
        EXPECT_TRUE(entorno.dialogos.respuestas.empty()) << c.nombre;
    }
    EXPECT_EQ(s.cantidad(), 0);
}

// A server that cannot be reached is told once, in the error dialog that
// offers the choice, naming the server, its port and the cause: a server
// that takes the connection and never speaks did not answer in time, a
// closed port does not answer; neither is "no connection". Ignore then
// gives the not-sent outcome and the log row.
TEST_F(EnvioCorreo, FallaDeConexionUnSoloAviso) {
    ServidorSMTP mudo(QStringLiteral("plano"), {QStringLiteral("--mudo")});
    ASSERT_TRUE(mudo.listo()) << mudo.error.toStdString();
    QTcpServer libre;
    ASSERT_TRUE(libre.listen(QHostAddress::LocalHost));
    const int cerrado = libre.serverPort();
    libre.close();
    const QString tarde = QStringLiteral("El servidor 127.0.0.1:%1 no respondió a tiempo: verifique la conexión a "
                                         "la red y vuelva a intentarlo.").arg(mudo.puerto);
    const QString noResponde = QStringLiteral("No responde el servidor 127.0.0.1:%1: verifique el nombre del "
                                              "servidor, el puerto y que el servicio esté en marcha.").arg(cerrado);
    struct Caso {
        const char* nombre;
        int puerto;
        std::deque<int> respuestas;   // the error dialog[, the not-sent box]
        QString causa;
    };
    const std::vector<Caso> casos = {
        {"servidor mudo, Abortar", mudo.puerto, {3}, tarde},
        {"servidor mudo, Ignorar", mudo.puerto, {5, 1}, tarde},
        {"puerto cerrado, Abortar", cerrado, {3}, noResponde},
        {"puerto cerrado, Ignorar", cerrado, {5, 1}, noResponde},
    };
    for (const Caso& c : casos) {
        nuevoCaso(mudo);
        ajustes[QStringLiteral("EMAIL_PUERTO")] = QString::number(c.puerto);
        // The connection's limit follows the no-progress one (30 s at most).
        ajustes[QStringLiteral("EMAIL_ESPERA_SIN_PROGRESO")] = QStringLiteral("2");
        FrmEnviar& v = ventana(QStringLiteral("a@x.com"));
        entorno.dialogos.respuestas = c.respuestas;
        f2(v);
        const auto& mostrados = entorno.dialogos.mostrados;
        ASSERT_EQ(mostrados.size(), c.respuestas.size()) << c.nombre << "\n" << todoLoMostrado().toStdString();
        EXPECT_EQ(mostrados[0].texto, QStringLiteral("Ha ocurrido el Siguiente Error (-2147220973) ") + c.causa)
            << c.nombre;
        if (mostrados.size() > 1) {
            EXPECT_EQ(mostrados[1].texto, c.causa) << c.nombre;
            EXPECT_EQ(mostrados[1].titulo, QStringLiteral(" Error al enviar el amil ")) << c.nombre;
        }
        EXPECT_FALSE(todoLoMostrado().contains(QStringLiteral("No hay conexión"))) << c.nombre;
        const auto r = registro();
        ASSERT_EQ(r.size(), mostrados.size() - 1) << c.nombre;
        if (!r.empty()) {
            EXPECT_EQ(r[0][1], c.causa) << c.nombre;
        }
        EXPECT_TRUE(v.isVisible() && v.cmdSend->isEnabled()) << c.nombre;
    }
}

// Header fields with a line break or NUL and a missing attachment are
// refused before anything goes out; Ignore logs the failure.
TEST_F(EnvioCorreo, RechazosAntesDeConectar) {
    ServidorSMTP s;
    ASSERT_TRUE(s.listo()) << s.error.toStdString();
    struct Caso {
        const char* nombre;
        QString campo, valor, adjunto, texto;
    };
    const QString falta = entorno.archivo(QStringLiteral("no existe.pdf"));
    const std::vector<Caso> casos = {
        {"asunto con CR LF", "Asunto", "Hola\r\nBcc: otro@x.com", {}, "\"Asunto\""},
        {"para con LF", "Para", "a@x.com\nBcc: otro@x.com", {}, "\"Para\""},
        {"nombre con NUL", "Nombre", QStringLiteral("Ventas") + QChar(0) + QStringLiteral("x"), {}, "\"Nombre\""},
        {"adjunto que no existe", "Asunto", "Reporte", falta, falta},
        {"pieza vacía de adjuntos", "Asunto", "Reporte", entorno.archivo(QStringLiteral("pagina.htm")) + ";", "adjunto"},
    };
    escribe(QStringLiteral("pagina.htm"), "<html></html>");
    for (const Caso& c : casos) {
        nuevoCaso(s);
        if (c.campo == QLatin1String("Nombre")) {
            // The name comes from the settings when the user's row has none.
            ejecuta(QStringLiteral("UPDATE TA_USUARIOS SET Email_Nombre=NULL WHERE nombre='demo'"));
            ajustes[QStringLiteral("EMAIL_NOMBRE")] = c.valor;
        }
        FrmEnviar& v = ventana(QStringLiteral("a@x.com"), c.adjunto);
        if (c.campo == QLatin1String("Para")) {
            // A line break cannot be typed into the box: it comes from a caller.
            v.PonTexto(QStringLiteral("Para"), c.valor);
        } else if (c.campo == QLatin1String("Asunto")) {
            v.PonTexto(QStringLiteral("Asunto"), c.valor);
        }
        entorno.dialogos.respuestas = {1, 5, 1};
        f2(v);
        ASSERT_FALSE(entorno.dialogos.mostrados.empty()) << c.nombre;
        EXPECT_TRUE(entorno.dialogos.mostrados[0].texto.contains(c.texto))
            << c.nombre << " " << entorno.dialogos.mostrados[0].texto.toStdString();
        const auto r = registro();
        ASSERT_EQ(r.size(), 1u) << c.nombre;
        EXPECT_NE(r[0][1], QStringLiteral("OK")) << c.nombre;
    }
    EXPECT_EQ(s.cantidad(), 0);
}

// STARTTLS required for an outside service on a port other than 465; the
// certificate is verified against EMAIL_CA_ARCHIVO.
TEST_F(EnvioCorreo, STARTTLSConCertificadoVerificado) {
    ServidorSMTP s(QStringLiteral("starttls"));
    ASSERT_TRUE(s.listo()) << s.error.toStdString();
    cuentaOtro(s);
    ajustes[QStringLiteral("EMAIL_SERVER")] = QStringLiteral("Hotmail");
    ajustes[QStringLiteral("EMAIL_HOST_HOTMAIL")] = QStringLiteral("127.0.0.1");
    ajustes[QStringLiteral("EMAIL_CA_ARCHIVO")] = s.ca();
    FrmEnviar& v = ventana(QStringLiteral("a@x.com"));
    f2(v);
    ASSERT_EQ(s.cantidad(), 1) << todoLoMostrado().toStdString();
    EXPECT_TRUE(s.sobre(1)[QStringLiteral("tls")].toBool());

    // Without the CA the server's certificate is not trusted: nothing goes out.
    reiniciaFrmEnviar();
    entorno.dialogos.mostrados.clear();
    ajustes.remove(QStringLiteral("EMAIL_CA_ARCHIVO"));
    entorno.dialogos.respuestas = {1, 5, 1};
    FrmEnviar& w = ventana(QStringLiteral("a@x.com"));
    f2(w);
    EXPECT_EQ(s.cantidad(), 1);
    EXPECT_EQ(registro().back()[1] != QStringLiteral("OK"), true);
    ASSERT_FALSE(entorno.dialogos.mostrados.empty());
    EXPECT_EQ(entorno.dialogos.mostrados.front().texto,
              QStringLiteral("El certificado del servidor 127.0.0.1:%1 no es válido o no es de confianza: verifique "
                             "el nombre del servidor y el archivo de autoridades de certificación configurado.")
                  .arg(s.puerto));

    // "Otro" takes STARTTLS when the server offers it.
    reiniciaFrmEnviar();
    cuentaOtro(s);
    ajustes[QStringLiteral("EMAIL_CA_ARCHIVO")] = s.ca();
    FrmEnviar& x = ventana(QStringLiteral("a@x.com"));
    f2(x);
    ASSERT_EQ(s.cantidad(), 2) << todoLoMostrado().toStdString();
    EXPECT_TRUE(s.sobre(2)[QStringLiteral("tls")].toBool());
}

// A password goes to a server without TLS only when the setting allows it
// (an internal server); refused, it never reaches the server, in any form.
// Without a password the mail goes out as before.
TEST_F(EnvioCorreo, ClaveSoloBajoTLS) {
    struct Caso {
        const char* nombre;
        QString clave;          // the account's
        QString permitir;       // EMAIL_CLAVE_SIN_TLS
        bool enviado;
    };
    const std::vector<Caso> casos = {
        {"con clave, sin ajuste", ServidorSMTP::clave, " ", false},
        {"con clave, ajuste SI", ServidorSMTP::clave, "si", true},
        {"sin clave, sin ajuste", "", " ", true},
    };
    for (const Caso& c : casos) {
        // The server takes the account's password, whatever it is.
        ServidorSMTP s(QStringLiteral("plano"), {QStringLiteral("--clave"), c.clave});
        ASSERT_TRUE(s.listo()) << s.error.toStdString();
        ejecuta(QStringLiteral("DELETE FROM MA_EMAILMOV"));
        reiniciaFrmEnviar();
        entorno.dialogos.mostrados.clear();
        cuentaOtro(s, c.clave);
        ajustes[QStringLiteral("EMAIL_CLAVE_SIN_TLS")] = c.permitir;
        FrmEnviar& v = ventana(QStringLiteral("a@x.com"));
        entorno.dialogos.respuestas = {1, 5, 1};
        f2(v);
        const QByteArray recibido = s.recibido();
        ASSERT_TRUE(recibido.contains("EHLO")) << c.nombre;
        if (c.enviado) {
            ASSERT_EQ(s.cantidad(), 1) << c.nombre << " " << todoLoMostrado().toStdString();
            EXPECT_EQ(s.sobre(1)[QStringLiteral("usuario")].toString(), ServidorSMTP::usuario) << c.nombre;
            EXPECT_FALSE(s.sobre(1)[QStringLiteral("tls")].toBool()) << c.nombre;
            EXPECT_EQ(registro().back()[1], QStringLiteral("OK")) << c.nombre;
            continue;
        }
        EXPECT_EQ(s.cantidad(), 0) << c.nombre;
        ASSERT_FALSE(entorno.dialogos.mostrados.empty()) << c.nombre;
        const QString aviso = entorno.dialogos.mostrados[0].texto;
        EXPECT_TRUE(aviso.contains(QStringLiteral("EMAIL_CLAVE_SIN_TLS"))) << aviso.toStdString();
        EXPECT_NE(registro().back()[1], QStringLiteral("OK")) << c.nombre;
        // Nothing of the login went out: no AUTH, and the password neither
        // as typed nor in base64, alone or in a PLAIN token.
        const QByteArray usuario = ServidorSMTP::usuario.toUtf8(), clave = c.clave.toUtf8();
        EXPECT_FALSE(recibido.toUpper().contains("AUTH")) << recibido.toStdString();
        for (const QByteArray& forma : {clave, clave.toBase64(), ('\0' + usuario + '\0' + clave).toBase64(),
                                        (usuario + '\0' + usuario + '\0' + clave).toBase64()})
            EXPECT_FALSE(recibido.contains(forma)) << forma.toStdString();
    }
}

// A server that stops reading after DATA's 354, or never answers the end of
// the data, does not hold the send: with no progress for the time of the
// setting it fails, is told and logged (after the end of the data, as a
// mail the server may have). A mail the server took stays sent when only
// QUIT goes unanswered.
TEST_F(EnvioCorreo, ServidorDetenidoCortaElEnvio) {
    // More than the sockets hold, so that the send itself stalls.
    escribe(QStringLiteral("grande.bin"), QByteArray(12 * 1024 * 1024, 'x'));
    struct Caso {
        const char* modo;
        bool grande;
        bool enviado;
        const char* texto;          // of the failure
        std::deque<int> respuestas; // one per box: the failure's [, the error dialog, the outcome]
    };
    // The unconfirmed outcome is told in the error dialog alone.
    for (const Caso& c : {Caso{"datos", true, false, "no avanzó durante 2 segundos", {1, 5, 1}},
                          Caso{"punto", false, false, "no respondió al fin del correo en 2 segundos: el servidor pudo "
                                                      "haberlo recibido", {5}},
                          Caso{"quit", false, true, "", {}}}) {
        // The server waits 8 seconds before giving up: well past the 2 of the limit.
        ServidorSMTP s(QStringLiteral("plano"), {QStringLiteral("--colgar"), QLatin1String(c.modo),
                                                 QStringLiteral("--colgar-segundos"), QStringLiteral("8")});
        ASSERT_TRUE(s.listo()) << s.error.toStdString();
        nuevoCaso(s);
        ajustes[QStringLiteral("EMAIL_ESPERA_SIN_PROGRESO")] = QStringLiteral("2");
        FrmEnviar& v = ventana(QStringLiteral("a@x.com"), c.grande ? entorno.archivo(QStringLiteral("grande.bin")) : QString());
        entorno.dialogos.respuestas = c.respuestas;
        f2(v);
        EXPECT_TRUE(entorno.dialogos.respuestas.empty()) << c.modo << " " << todoLoMostrado().toStdString();
        EXPECT_EQ(entorno.dialogos.mostrados.size(), c.respuestas.size()) << c.modo;
        // The send ended on its own limit, not because the server gave up.
        EXPECT_FALSE(s.seRindio()) << c.modo;
        const auto r = registro();
        ASSERT_EQ(r.size(), 1u) << c.modo;
        EXPECT_TRUE(v.isVisible()) << c.modo;
        EXPECT_TRUE(v.cmdSend->isEnabled()) << c.modo;
        EXPECT_EQ(s.cantidad(), c.enviado ? 1 : 0) << c.modo;
        if (c.enviado) {
            EXPECT_EQ(r[0][1], QStringLiteral("OK")) << c.modo << " " << todoLoMostrado().toStdString();
            EXPECT_EQ(avisos.size(), 1u) << c.modo;
            continue;
        }
        ASSERT_FALSE(entorno.dialogos.mostrados.empty()) << c.modo;
        const QString aviso = entorno.dialogos.mostrados[0].texto;
        EXPECT_TRUE(aviso.contains(QString::fromUtf8(c.texto))) << c.modo << " " << aviso.toStdString();
        EXPECT_TRUE(aviso.endsWith(r[0][1])) << c.modo << " " << r[0][1].toStdString();
    }
}

// While the server stops reading the data the window keeps taking input:
// the exit button, Escape and the close box cancel the send at once (the
// window stays; the server is still waiting), and F2 meanwhile starts no
// second send.
TEST_F(EnvioCorreo, CancelarMientrasSeEnvia) {
    // More than the sockets hold, so that the data is still going out.
    escribe(QStringLiteral("grande.bin"), QByteArray(12 * 1024 * 1024, 'x'));
    const std::vector<std::pair<const char*, std::function<void(FrmEnviar&)>>> formas = {
        {"Escape", [](FrmEnviar& v) { QTest::keyClick(&v, Qt::Key_Escape); }},
        {"botón Salir", [](FrmEnviar& v) { QTest::mouseClick(v.cmdExit, Qt::LeftButton); }},
        {"cerrar la ventana", [](FrmEnviar& v) { v.close(); }},
    };
    for (const auto& [nombre, cancela] : formas) {
        // A server of its own for each form, which gives up on the stalled
        // data only long after any cancel: what ends the send is the cancel.
        ServidorSMTP s(QStringLiteral("plano"), {QStringLiteral("--colgar"), QStringLiteral("datos"),
                                                 QStringLiteral("--colgar-segundos"), QStringLiteral("300")});
        ASSERT_TRUE(s.listo()) << s.error.toStdString();
        nuevoCaso(s);
        FrmEnviar& v = ventana(QStringLiteral("a@x.com"), entorno.archivo(QStringLiteral("grande.bin")));
        entorno.dialogos.respuestas = {1, 5, 1};
        bool enCurso = false;
        // Half a second into the data (the server has its DATA), which the
        // server has stopped reading.
        QTimer mira;
        QObject::connect(&mira, &QTimer::timeout, &v, [&, cancela = cancela] {
            if (!s.recibido().contains("DATA\r\n")) return;
            mira.stop();
            QTimer::singleShot(500, &v, [&, cancela] {
                enCurso = !v.cmdSend->isEnabled();
                QTest::keyClick(&v, Qt::Key_F2);
                cancela(v);
            });
        });
        mira.start(50);
        f2(v);
        EXPECT_TRUE(enCurso) << nombre;
        ASSERT_FALSE(entorno.dialogos.mostrados.empty()) << nombre;
        const QString aviso = entorno.dialogos.mostrados[0].texto;
        EXPECT_TRUE(aviso.contains(QStringLiteral("cancelado por el operador"))) << nombre << " " << aviso.toStdString();
        const auto r = registro();
        ASSERT_EQ(r.size(), 1u) << nombre;
        EXPECT_EQ(r[0][1], aviso) << nombre;
        EXPECT_TRUE(v.isVisible()) << nombre;
        EXPECT_TRUE(v.cmdSend->isEnabled()) << nombre;
        EXPECT_EQ(s.recibido().count("MAIL FROM"), 1) << nombre;
        EXPECT_FALSE(s.seRindio()) << nombre;
    }
}

// Once the whole mail is handed to the connection the server may take it,
// whether it has read it or not: Escape, the close box and the no-progress
// limit still end the wait for its reply, and the outcome says the server
// may have it (never that it was cancelled or not sent). It is told once,
// in the error dialog where the operator chooses; Retry adds its question,
// and nothing else is shown after the answer (also when the window was
// shown for review before sending, as F4 does). Two peers: one that
// answers DATA and then reads nothing (the mail, about 100 KB, fits in the
// sockets), and one that answers the end 6 s late.
TEST_F(EnvioCorreo, EsperaDelFinDelCorreo) {
    escribe(QStringLiteral("cien.bin"), QByteArray(75 * 1024, 'x'));   // 100 KB in base64
    // Gives up 20 s after its 354: a send still waiting then was not ended by the operator or the limit.
    const QStringList callado = {QStringLiteral("--colgar"), QStringLiteral("datos"), QStringLiteral("--colgar-segundos"),
                                 QStringLiteral("20")};
    const QStringList tardio = {QStringLiteral("--demora-punto"), QStringLiteral("6")};
    const std::function<void(FrmEnviar&)> escape = [](FrmEnviar& v) { QTest::keyClick(&v, Qt::Key_Escape); };
    const std::function<void(FrmEnviar&)> cierra = [](FrmEnviar& v) { v.close(); };
    struct Caso {
        const char* nombre;
        QStringList servidor;
        QString limite;                          // EMAIL_ESPERA_SIN_PROGRESO
        std::function<void(FrmEnviar&)> corta;   // each time the status says the mail went out
        bool mostrarAntes;                       // shown for review before sending (F4)
        std::deque<int> respuestas;              // the answers, one per box
        const char* cajas;                       // the boxes: E the error dialog, P Retry's question
        int envios;                              // MAIL FROM the server saw
        int filas;                               // log rows
        const char* causa;                       // of the unconfirmed outcome ("" when sent)
        int copias;                              // on the server in the end
    };
    constexpr int A = Respuesta::Abort, R = Respuesta::Retry, I = Respuesta::Ignore, S = Respuesta::Yes,
                  N = Respuesta::No;
    const std::vector<Caso> casos = {
        {"lee nada, Escape, Omitir", callado, " ", escape, false, {I}, "E", 1, 1, "dejó de esperar", 0},
        {"lee nada, Escape, Anular", callado, " ", escape, false, {A}, "E", 1, 0, "dejó de esperar", 0},
        {"lee nada, Escape, Reintentar: No", callado, " ", escape, false, {R, N}, "EP", 1, 1, "dejó de esperar", 0},
        {"lee nada, Escape, Reintentar: Sí, Escape, Omitir", callado, " ", escape, false, {R, S, I}, "EPE", 2, 1,
         "dejó de esperar", 0},
        {"lee nada, revisado antes (F4), Escape, Omitir", callado, " ", escape, true, {I}, "E", 1, 1, "dejó de esperar",
         0},
        {"lee nada, revisado antes (F4), Escape, Reintentar: No", callado, " ", escape, true, {R, N}, "EP", 1, 1,
         "dejó de esperar", 0},
        {"lee nada, cerrar la ventana", callado, " ", cierra, false, {I}, "E", 1, 1, "dejó de esperar", 0},
        {"lee nada, límite sin avance", callado, "2", {}, false, {I}, "E", 1, 1,
         "no respondió al fin del correo en 2 segundos", 0},
        {"respuesta tardía", tardio, " ", {}, false, {}, "", 1, 1, "", 1},
        {"respuesta tardía, Escape", tardio, " ", escape, false, {I}, "E", 1, 1, "dejó de esperar", 1},
        {"respuesta tardía, límite sin avance", tardio, "2", {}, false, {I}, "E", 1, 1, "en 2 segundos", 1},
    };
    for (const Caso& c : casos) {
        ServidorSMTP s(QStringLiteral("plano"), c.servidor);
        ASSERT_TRUE(s.listo()) << s.error.toStdString();
        nuevoCaso(s);
        ajustes[QStringLiteral("EMAIL_ESPERA_SIN_PROGRESO")] = c.limite;
        frmEnviar().MostrarAntes = c.mostrarAntes;
        FrmEnviar& v = ventana(QStringLiteral("a@x.com"), entorno.archivo(QStringLiteral("cien.bin")));
        entorno.dialogos.respuestas = c.respuestas;
        QTimer mira;
        int cortes = 0;
        QObject::connect(&mira, &QTimer::timeout, &v, [&] {
            if (v.lstStatus->findItems(QStringLiteral("El correo salió"), Qt::MatchStartsWith).isEmpty()) return;
            ++cortes;
            c.corta(v);
        });
        if (c.corta) mira.start(20);
        f2(v);
        mira.stop();
        if (c.corta) {
            EXPECT_GE(cortes, c.envios) << c.nombre << ": the status did not say each time the mail went out";
        }
        // Ended by the operator or the limit, not because the server gave up.
        EXPECT_FALSE(s.seRindio()) << c.nombre;
        EXPECT_TRUE(entorno.dialogos.respuestas.empty()) << c.nombre << " " << todoLoMostrado().toStdString();
        EXPECT_EQ(s.recibido().count("MAIL FROM"), c.envios) << c.nombre;
        // The late server takes the mail it read, once.
        if (c.copias) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return s.cantidad() >= c.copias; }, 20000)) << c.nombre;
        }
        EXPECT_EQ(s.cantidad(), c.copias) << c.nombre;
        const auto r = registro();
        if (r.size() != size_t(c.filas)) {
            ADD_FAILURE() << c.nombre << ": " << r.size() << " log rows\n" << todoLoMostrado().toStdString();
            continue;
        }
        // Reviewed before sending, a send that went on leaves the window;
        // otherwise it stays, ready to send again.
        const bool sigue = !c.mostrarAntes || c.filas == 0;
        EXPECT_EQ(v.isVisible(), sigue) << c.nombre;
        if (sigue) {
            EXPECT_TRUE(v.cmdSend->isEnabled()) << c.nombre;
        }
        if (!*c.causa) {
            EXPECT_EQ(r[0][1], QStringLiteral("OK")) << c.nombre;
            EXPECT_TRUE(v.seEnvio) << c.nombre;
            EXPECT_TRUE(entorno.dialogos.mostrados.empty()) << c.nombre;
            continue;
        }
        EXPECT_FALSE(v.seEnvio) << c.nombre;
        // The boxes, counted: each one what the case expects, and no other.
        QString cajas;
        for (const auto& m : entorno.dialogos.mostrados) {
            for (const QString& t : {m.titulo, m.texto})
                EXPECT_FALSE(t.contains(QStringLiteral("cancelado"), Qt::CaseInsensitive) ||
                             t.contains(QStringLiteral("No se envió")) || t.contains(QStringLiteral("falló")))
                    << c.nombre << " " << t.toStdString();
            if (m.texto.contains(QStringLiteral("¿Enviarlo de nuevo?"))) {
                cajas += u'P';
            } else if (m.estilo == BotonesError && m.texto.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error ("))) {
                cajas += u'E';
                EXPECT_TRUE(m.texto.contains(QString::fromUtf8(c.causa)) &&
                            m.texto.contains(QStringLiteral("el servidor pudo haberlo recibido")) &&
                            m.texto.contains(QStringLiteral("127.0.0.1:%1").arg(s.puerto)))
                    << c.nombre << " " << m.texto.toStdString();
                if (!r.empty()) {
                    EXPECT_TRUE(m.texto.endsWith(r[0][1].trimmed())) << c.nombre;
                }
            } else {
                cajas += u'?';
            }
        }
        EXPECT_EQ(cajas, QString::fromLatin1(c.cajas)) << c.nombre << "\n" << todoLoMostrado().toStdString();
    }
}

// A server that takes the mail and drops the connection without answering
// its end: the operator and the log are told the server may have it, never
// that it was not sent; Retry asks first, and only a "Sí" sends it again.
TEST_F(EnvioCorreo, RespuestaFinalQueNoLlega) {
    ServidorSMTP s(QStringLiteral("plano"), {QStringLiteral("--colgar"), QStringLiteral("cortar")});
    ASSERT_TRUE(s.listo()) << s.error.toStdString();
    struct Caso {
        const char* nombre;
        std::deque<int> respuestas;   // one per box: error dialog[, question[, error dialog]]
        bool mostrarAntes;
        int copias;                   // on the server after this case
        bool pregunta;
    };
    const std::vector<Caso> casos = {
        {"Ignorar", {5}, true, 1, false},
        {"Reintentar, No", {4, 7}, false, 2, true},
        {"Reintentar, Sí", {4, 6, 5}, false, 4, true},
    };
    for (const Caso& c : casos) {
        nuevoCaso(s);
        FrmEnviar& v = frmEnviar();
        v.MostrarAntes = c.mostrarAntes;
        ventana(QStringLiteral("a@x.com"));
        entorno.dialogos.respuestas = c.respuestas;
        f2(v);
        EXPECT_EQ(s.cantidad(), c.copias) << c.nombre;
        EXPECT_TRUE(entorno.dialogos.respuestas.empty()) << c.nombre << " " << todoLoMostrado().toStdString();
        EXPECT_EQ(entorno.dialogos.mostrados.size(), c.respuestas.size()) << c.nombre << " "
                                                                         << todoLoMostrado().toStdString();
        ASSERT_FALSE(entorno.dialogos.mostrados.empty()) << c.nombre;
        EXPECT_TRUE(entorno.dialogos.mostrados[0].texto.contains(QStringLiteral("el servidor pudo haberlo recibido")))
            << entorno.dialogos.mostrados[0].texto.toStdString();
        bool pregunto = false;
        for (const auto& m : entorno.dialogos.mostrados) {
            EXPECT_FALSE(m.titulo.contains(QStringLiteral("No se envió")) || m.texto.contains(QStringLiteral("falló")))
                << c.nombre << " " << m.titulo.toStdString() << " " << m.texto.toStdString();
            pregunto = pregunto || m.texto.contains(QStringLiteral("¿Enviarlo de nuevo?"));
        }
        EXPECT_EQ(pregunto, c.pregunta) << c.nombre;
        const auto r = registro();
        ASSERT_EQ(r.size(), 1u) << c.nombre;
        EXPECT_TRUE(r[0][1].contains(QStringLiteral("el servidor pudo haberlo recibido"))) << r[0][1].toStdString();
        EXPECT_FALSE(v.seEnvio) << c.nombre;
        EXPECT_TRUE(v.cmdSend->isEnabled()) << c.nombre;
    }
}

// What the server did is told in Spanish: a STARTTLS answered with a
// second reply glued to it (plain login allowed), and a server whose only
// login method is XOAUTH2, to which no password went.
TEST_F(EnvioCorreo, MensajesDeServidoresRaros) {
    struct Caso {
        const char* opcion;
        QString texto;
    };
    const std::vector<Caso> casos = {
        {"--starttls-roto", "respondió de forma inesperada al pedido de conexión segura (STARTTLS)"},
        {"--solo-xoauth2", "no acepta usuario y contraseña (solo ofrece: XOAUTH2): no se intentó la contraseña"},
    };
    for (const Caso& c : casos) {
        ServidorSMTP s(QStringLiteral("plano"), {QLatin1String(c.opcion)});
        ASSERT_TRUE(s.listo()) << s.error.toStdString();
        nuevoCaso(s);
        FrmEnviar& v = ventana(QStringLiteral("a@x.com"));
        entorno.dialogos.respuestas = {1, 5, 1};
        f2(v);
        EXPECT_EQ(s.cantidad(), 0) << c.opcion;
        ASSERT_FALSE(entorno.dialogos.mostrados.empty()) << c.opcion;
        const QString aviso = entorno.dialogos.mostrados[0].texto;
        EXPECT_TRUE(aviso.contains(c.texto)) << c.opcion << " " << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(QStringLiteral("127.0.0.1:%1").arg(s.puerto))) << aviso.toStdString();
        EXPECT_FALSE(aviso.contains(QStringLiteral("Weird"))) << aviso.toStdString();
        EXPECT_FALSE(s.recibido().toUpper().contains("AUTH")) << c.opcion;
    }
}

// A send without a user or a server shows one box: the fixed text and the
// keys of the settings to fill. Without a user it names both ways, each
// with what it lacks: the user's own account (the README's set-up) or the
// system's automatic one. The sender is never asked for: an account with a
// user always has one, and a "De" typed in the window stands. No error
// dialog, no log row. The account is read at each send: the README's
// minimal set-up filled while the window is open is used at once.
TEST_F(EnvioCorreo, FaltanDatosNombraLosAjustes) {
    ServidorSMTP s(QStringLiteral("plano"), {QStringLiteral("--sin-login")});
    ASSERT_TRUE(s.listo()) << s.error.toStdString();
    const QMap<QString, QString> readme = {{"EMAIL_SERVER", "Otro"},
                                           {"EMAIL_USUARIO", "demo@localhost"},
                                           {"EMAIL_OTROSERVER", "127.0.0.1"},
                                           {"EMAIL_PUERTO", QString::number(s.puerto)},
                                           {"EMAIL_DE", "demo@localhost"}};
    QMap<QString, QString> readmeSinUsuario = readme;
    readmeSinUsuario.remove(QStringLiteral("EMAIL_USUARIO"));
    const QString ambas = QStringLiteral("para la cuenta del usuario email_usuario, email_server (Otro, Gmail o Hotmail), "
                                         "eMail_OtroServer (con Otro); o, para la cuenta automática, "
                                         "EMAIL_AUTOMATICO_DIRECCION, EMAIL_AUTOMATICO_SERVIDOR");
    struct Caso {
        const char* nombre;
        QMap<QString, QString> ajustes;
        QString de;   // typed in the window
        QString faltan;
    };
    const std::vector<Caso> casos = {
        {"nada configurado", {}, {}, ambas},
        {"nada configurado, De escrito", {}, "yo@x.com", ambas},
        {"el README sin usuario", readmeSinUsuario, {},
         "para la cuenta del usuario email_usuario; o, para la cuenta automática, EMAIL_AUTOMATICO_DIRECCION, "
         "EMAIL_AUTOMATICO_SERVIDOR"},
        {"tipo Otro sin servidor", {{"EMAIL_SERVER", "Otro"}, {"EMAIL_USUARIO", "u@x.com"}}, {}, "eMail_OtroServer"},
        {"Hotmail sin su host", {{"EMAIL_SERVER", "Hotmail"}, {"EMAIL_USUARIO", "u@x.com"}}, {}, "EMAIL_HOST_HOTMAIL"},
        {"sin tipo", {{"EMAIL_USUARIO", "u@x.com"}}, {}, "email_server (Otro, Gmail o Hotmail), eMail_OtroServer (con Otro)"},
        {"cuenta automática sin servidor", {{"EMAIL_AUTOMATICO_DIRECCION", "auto@x.com"}}, {}, "EMAIL_AUTOMATICO_SERVIDOR"},
    };
    reiniciaFrmEnviar();
    FrmEnviar& v = ventana(QStringLiteral("a@x.com"));
    for (const Caso& c : casos) {
        ajustes = c.ajustes;
        entorno.dialogos.mostrados.clear();
        v.PonTexto(QStringLiteral("De"), QString());
        QTest::keyClicks(v.txtfields()[0], c.de);
        f2(v);
        ASSERT_EQ(entorno.dialogos.mostrados.size(), 1u) << c.nombre << " " << todoLoMostrado().toStdString();
        EXPECT_EQ(entorno.dialogos.mostrados[0].texto,
                  QStringLiteral("Faltan Datos. Verifique su Configuracion\r\nAjustes sin valor: ") + c.faltan)
            << c.nombre << "\n" << entorno.dialogos.mostrados[0].texto.toStdString();
        EXPECT_EQ(entorno.dialogos.mostrados[0].titulo, QStringLiteral("Error al enviar correo"));
        EXPECT_TRUE(registro().empty()) << c.nombre;
        EXPECT_TRUE(v.isVisible() && v.cmdSend->isEnabled()) << c.nombre;
    }
    ajustes = readme;
    f2(v);
    EXPECT_EQ(s.cantidad(), 1) << todoLoMostrado().toStdString();
    ASSERT_EQ(registro().size(), 1u);
    EXPECT_EQ(registro()[0][1], QStringLiteral("OK"));
}

// A plain subject too long for one line of the mail format is folded as
// the encoded ones are: it arrives whole, and no line of the message passes
// 998 characters.
TEST_F(EnvioCorreo, AsuntoLargoPlegado) {
    ServidorSMTP s(QStringLiteral("tls"));
    ASSERT_TRUE(s.listo()) << s.error.toStdString();
    QString conBlancos;
    for (int i = 0; conBlancos.size() < 1200; ++i) conBlancos += QStringLiteral("Viaje %1 ").arg(i, 4, 10, QLatin1Char('0'));
    const QStringList asuntos = {conBlancos.left(1200), QString(1200, QLatin1Char('A'))};
    for (int n = 1; n <= int(asuntos.size()); ++n) {
        correo::Mensaje m;
        m.direccionDe = QStringLiteral("auto@x.com");
        m.para = {QStringLiteral("a@x.com")};
        m.asunto = asuntos[n - 1];
        m.html = QStringLiteral("<p>hola</p>");
        const correo::Falla f = porTLS(s, m);
        ASSERT_EQ(f.numero, 0) << f.texto.toStdString();
        ASSERT_EQ(s.cantidad(), n);
        EXPECT_EQ(s.lee(n)[QStringLiteral("asunto")].toString(), m.asunto);
        QFile eml(QStringLiteral("%1/%2.eml").arg(s.carpeta()).arg(n, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
        for (const QByteArray& linea : eml.readAll().split('\n'))
            EXPECT_LE(linea.size(), 999) << linea.left(60).toStdString();   // 998 and the CR
    }
}

// Implicit TLS at the transport, read back with the same reader.
TEST_F(EnvioCorreo, TLSImplicitoEnElTransporte) {
    ServidorSMTP s(QStringLiteral("tls"));
    ASSERT_TRUE(s.listo()) << s.error.toStdString();
    correo::Mensaje m;
    m.nombreDe = QStringLiteral("Envío Automático");
    m.direccionDe = QStringLiteral("auto@x.com");
    m.para = {QStringLiteral("a@x.com")};
    m.asunto = QStringLiteral("Año ñandú €");
    m.html = QStringLiteral("<p>hola</p>");
    const correo::Falla f = porTLS(s, m);
    ASSERT_EQ(f.numero, 0) << f.texto.toStdString();
    ASSERT_EQ(s.cantidad(), 1);
    EXPECT_TRUE(s.sobre(1)[QStringLiteral("tls")].toBool());
    const QJsonObject r = s.lee(1);
    EXPECT_EQ(r[QStringLiteral("asunto")].toString(), m.asunto);
    EXPECT_EQ(r[QStringLiteral("nombre_de")].toString(), m.nombreDe);
    EXPECT_EQ(r[QStringLiteral("html")].toString().trimmed(), m.html);
}

TEST(EligeServidor, TipoHostPuertoYTLS) {
    using correo::Seguridad;
    struct Caso {
        QString tipo, otro, puerto;
        QString host, puertoFinal;
        Seguridad seguridad;
    };
    const std::vector<Caso> casos = {
        {"Hotmail", "", "", "smtp.hot", "25", Seguridad::STARTTLS},
        {" hotmail ", "", "587", "smtp.hot", "587", Seguridad::STARTTLS},
        {"Gmail", "", "", "smtp.gm", "465", Seguridad::TLSImplicito},
        {"GMAIL", "", "587", "smtp.gm", "587", Seguridad::STARTTLS},
        {"Hotmail", "", "465", "smtp.hot", "465", Seguridad::TLSImplicito},
        {"otro", "mail.propio", "", "mail.propio", "25", Seguridad::Ninguna},
        {"Otro", "mail.propio", "2525", "mail.propio", "2525", Seguridad::Ninguna},
        {"Yahoo", "mail.propio", "", "", "", Seguridad::Ninguna},
    };
    for (const Caso& c : casos) {
        const correo::Servidor s = correo::EligeServidor(c.tipo, c.otro, c.puerto, QStringLiteral("smtp.hot"),
                                                         QStringLiteral("smtp.gm"));
        EXPECT_EQ(s.host, c.host) << c.tipo.toStdString();
        EXPECT_EQ(s.puerto, c.puertoFinal) << c.tipo.toStdString();
        EXPECT_EQ(s.seguridad, c.seguridad) << c.tipo.toStdString();
    }
}

TEST(NombresDeURL, GetStringFileYNombreArchivoDeURL) {
    struct Caso {
        QString valor;
        bool force;
        QString esperado;
    };
    const std::vector<Caso> casos = {
        {"Mi%20Logo.png", true, "Mi_Logo.png"},
        {"a+b.png", true, "a_b.png"},
        {"a+b.png", false, "a+b.png"},
        {"100%25.png", true, "100%.png"},
        {"%2541", true, "%41"},
        {"%e1rbol.jpg", true, "árbol.jpg"},
        {"a%2Fb", true, "a\\b"},
        {"50%.png", true, "50%.png"},
        {"fin%", true, "fin%"},
    };
    for (const Caso& c : casos) {
        QString v = c.valor;
        EXPECT_EQ(FrmEnviar::GetStringFile(v, c.force), c.esperado) << c.valor.toStdString();
        EXPECT_EQ(v, c.esperado) << c.valor.toStdString();
    }
    EXPECT_EQ(NombreArchivoDeURL(QStringLiteral("file:///C:/Docs/Mi%20Logo.png")), QStringLiteral("Mi_Logo.png"));
    EXPECT_EQ(NombreArchivoDeURL(QStringLiteral("logo.png")), QString());
    EXPECT_EQ(NombreArchivoDeURL(QStringLiteral("file:///C:/Docs/")), QString());
}

// The account: user row, settings, port by type, fallback account.
TEST_F(EnvioCorreo, CuentaDeEnvio) {
    struct Caso {
        const char* nombre;
        QString fila;   // SET clause for the user's row ("" leaves it without account data)
        QMap<QString, QString> ajustes;
        QStringList cuenta;   // type, user, password, name, host, port, sender
    };
    const QMap<QString, QString> automatico = {
        {"EMAIL_AUTOMATICO_DIRECCION", "auto@empresa.com"},
        {"EMAIL_AUTOMATICO_CLAVE", utiles().Codifica(QStringLiteral("cl@ve auto"))},
        {"EMAIL_AUTOMATICO_SERVIDOR", "smtp.empresa.com"},
        {"EMAIL_AUTOMATICO_PUERTO", " "}};
    auto con = [&](QMap<QString, QString> m) {
        for (auto it = automatico.begin(); it != automatico.end(); ++it)
            if (!m.contains(it.key())) m.insert(it.key(), it.value());
        return m;
    };
    const std::vector<Caso> casos = {
        {"fila Gmail: 465 aunque haya puerto en ajustes",
         "eMail_Server='Gmail', email_usuario='yo@gmail.com', email_Password='pw', Email_Nombre='Yo', email_De='yo@gmail.com'",
         con({{"EMAIL_PUERTO", "587"}}),
         {"Gmail", "yo@gmail.com", "pw", "Yo", "", "465", "yo@gmail.com"}},
        {"sin fila de cuenta, Hotmail en ajustes: puerto de ajustes",
         "", con({{"EMAIL_SERVER", "Hotmail"}, {"EMAIL_USUARIO", "yo@hotmail.com"}, {"EMAIL_PUERTO", " 587 "}, {"EMAIL_DE", "yo@hotmail.com"}}),
         {"Hotmail", "yo@hotmail.com", "", "Usuario de demostración", "", "587", "yo@hotmail.com"}},
        {"fila con clave sin usuario: cuenta automática con su clave",
         "email_Password='propia', Email_Nombre=''", con({}),
         {"Otro", "auto@empresa.com", "cl@ve auto", "Envio Automatico", "smtp.empresa.com", "25", ""}},
        {"fila con nombre sin usuario: la automática conserva el nombre",
         "Email_Nombre='Ventas Sur'", con({{"EMAIL_AUTOMATICO_PUERTO", "587"}, {"EMAIL_AUTOMATICO_CLAVE", "plana"}}),
         {"Otro", "auto@empresa.com", "plana", "Ventas Sur", "smtp.empresa.com", "587", ""}},
        {"fila de tipo otro: puerto 25",
         "eMail_Server='otro', email_usuario='u@p.com', email_ServerOtro='mail.p.com'", con({{"EMAIL_PUERTO", "2525"}, {"EMAIL_DE", "de@p.com"}}),
         {"otro", "u@p.com", "", "Usuario de demostración", "mail.p.com", "25", "de@p.com"}},
    };
    for (const Caso& c : casos) {
        ejecuta(QStringLiteral("UPDATE TA_USUARIOS SET eMail_Server=NULL, email_usuario=NULL, email_Password=NULL, "
                               "email_ServerOtro=NULL, email_De=NULL, Email_Nombre='Usuario de demostración' "
                               "WHERE nombre='demo'"));
        if (!c.fila.isEmpty()) ejecuta(QStringLiteral("UPDATE TA_USUARIOS SET ") + c.fila + QStringLiteral(" WHERE nombre='demo'"));
        ajustes = c.ajustes;
        reiniciaFrmEnviar();
        FrmEnviar& v = frmEnviar();
        v.txtfields();
        EXPECT_EQ(v.CuentaCargada(), c.cuenta) << c.nombre;
        EXPECT_EQ(v.Texto(QStringLiteral("De")), c.cuenta[6]) << c.nombre;
    }
}
