// Times 200 mails sent through the sending window's own path (one
// "Seleccion Multiple" of 200 addresses pressed with F2: each mail built,
// sent and logged) to the loopback SMTP server, against a bare libcurl loop
// sending the same message 200 times to the same server, and against the
// same loop writing after each mail one log row of the same columns with a
// bare sqlite3 insert committed on its own (the window keeps one durable log
// row per mail: that loop does the same work).
// Usage: bench_envio [mails]

#include "ServidorSMTP.h"

#include "common/DialogosGuion.h"
#include "db/DB_Dll.h"
#include "db/ado/Esquema.h"
#include "messaging/CorreoSMTP.h"
#include "messaging/FrmEnviar.h"
#include "messaging/FrmMsgBox.h"
#include "platform/Rutas.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <sqlite3.h>

namespace {

// Cursor over the message bytes for the libcurl read callback; `datos` points at a buffer it does
// not own, which must outlive the transfer, and `pos` counts the bytes already handed over.
struct Lectura {
    const QByteArray* datos;
    qsizetype pos = 0;
};

// libcurl read callback: copies at most t*n bytes from the cursor and advances it, so a 1000-byte
// message read into a 16384-byte buffer gives 1000 on the first call and 0 on the second, which
// libcurl takes as the end of the upload.
size_t lee(char* d, size_t t, size_t n, void* u) {
    auto* l = static_cast<Lectura*>(u);
    const size_t k = std::min(size_t(l->datos->size() - l->pos), t * n);
    std::memcpy(d, l->datos->constData() + l->pos, k);
    l->pos += qsizetype(k);
    return k;
}

// One log row per mail, as the window writes it, committed on its own.
class RegistroDesnudo {
public:
    // If the open fails, or the table or statement cannot be made, `ins_` stays null and every
    // later `graba` returns false instead of writing.
    explicit RegistroDesnudo(const QString& archivo) {
        if (sqlite3_open(archivo.toUtf8().constData(), &db_) != SQLITE_OK) return;
        sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS envios (ID INTEGER PRIMARY KEY AUTOINCREMENT, De TEXT, Para TEXT, "
                     "Asunto TEXT, Mensaje TEXT, Adjunto TEXT, CodigoActivador TEXT, FechaHora TEXT, Usuario TEXT, "
                     "tc TEXT, IdComprobante TEXT, Status TEXT, Cuenta TEXT, CuentaEmail TEXT, Tipo TEXT)",
                     nullptr, nullptr, nullptr);
        // Only six values are bound per row (De, Para, Asunto, Mensaje, FechaHora, CuentaEmail);
        // the other columns are fixed in the statement text.
        sqlite3_prepare_v2(db_,
                           "INSERT INTO envios (De, Para, Asunto, Mensaje, Adjunto, CodigoActivador, FechaHora, "
                           "Usuario, tc, IdComprobante, Status, Cuenta, CuentaEmail, Tipo) "
                           "VALUES (?, ?, ?, ?, '', '', ?, 'demo', '', '', 'OK', '', ?, 'E')",
                           -1, &ins_, nullptr);
    }
    // Both calls are harmless on null, so a constructor that failed halfway still tears down
    // correctly.
    ~RegistroDesnudo() {
        sqlite3_finalize(ins_);
        sqlite3_close(db_);
    }
    // No transaction is opened around the step, so each row is committed by itself in autocommit
    // mode: one durable write per mail.
    bool graba(const QByteArray& de, const QByteArray& para, const QByteArray& asunto, const QByteArray& mensaje) {
        if (!ins_) return false;
        const QByteArray fecha = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(ins_, 1, de.constData(), int(de.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins_, 2, para.constData(), int(para.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins_, 3, asunto.constData(), int(asunto.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins_, 4, mensaje.constData(), int(mensaje.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins_, 5, fecha.constData(), int(fecha.size()), SQLITE_TRANSIENT);
        // CuentaEmail receives the sender address again.
        sqlite3_bind_text(ins_, 6, de.constData(), int(de.size()), SQLITE_TRANSIENT);
        const bool ok = sqlite3_step(ins_) == SQLITE_DONE;
        // Reset lets the same prepared statement be stepped for the next mail; the next call
        // replaces all six bindings.
        sqlite3_reset(ins_);
        return ok;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* ins_ = nullptr;
};

// UTF-8 copies of the texts written into each log row.
struct Textos {
    QByteArray de, asunto, mensaje;
};

// The bare loop: one handle per mail, as the window makes one per address;
// with `registro`, one log row after each mail.
bool bucleCurl(int puerto, const QByteArray& datos, int cantidad, RegistroDesnudo* registro = nullptr,
               const Textos& textos = {}) {
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(puerto);
    const QByteArray usuario = ServidorSMTP::usuario.toUtf8(), clave = ServidorSMTP::clave.toUtf8();
    // A new handle per mail, so every mail pays its own connection and login, as the window does
    // per address.
    for (int i = 0; i < cantidad; ++i) {
        CURL* c = curl_easy_init();
        // Envelope recipient d<i>@x.com, so the loop addresses d0 to d(n-1) like the window's
        // list.
        curl_slist* para = curl_slist_append(nullptr, QByteArray("<d" + QByteArray::number(i) + "@x.com>").constData());
        // A fresh cursor per mail, so each upload starts again at byte 0 of the same buffer.
        Lectura l{&datos};
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<ventas@transportesdelsur.com.ar>");
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, para);
        // Upload mode with MAIL_RCPT set makes libcurl send the body returned by `lee` as the mail
        // data.
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, lee);
        curl_easy_setopt(c, CURLOPT_READDATA, &l);
        const CURLcode rc = curl_easy_perform(c);
        curl_slist_free_all(para);
        curl_easy_cleanup(c);
        // The first failed mail stops the loop; the log row is written only after a successful
        // send.
        if (rc != CURLE_OK) return false;
        if (registro && !registro->graba(textos.de, "d" + QByteArray::number(i) + "@x.com", textos.asunto,
                                         textos.mensaje))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least one mail: a missing argument gives 200, a non-numeric or negative one gives 1,
    // which also keeps the mails/s divisions off zero counts.
    const int cantidad = std::max(1, argc > 1 ? std::atoi(argv[1]) : 200);
    QTemporaryDir carpeta;
    Rutas::estableceCarpetaPrograma(carpeta.path() + QStringLiteral("/"));
    DialogosGuion dialogos;   // no operator here: nothing may wait for an answer
    estableceDialogos(&dialogos);
    // Temporary notices are discarded, so none can wait on screen.
    estableceAvisoTemporal([](const QString&, const QString&, int) {});

    const QString base = carpeta.filePath(QStringLiteral("envios.db"));
    ado::creaBaseDatos(base, true);
    DB_Dll& db = gBaseDatos();
    db.gServidor = QStringLiteral("SQLITE");
    db.gDBName = base;
    db.gUsuario = QStringLiteral("demo");
    // The empty connection string leaves the server, database name and user set just above to
    // decide what opens.
    db.OpenServerADODB(false, 3, {}, true, false);
    if (!db.gOpenFlag) {
        std::fprintf(stderr, "the database did not open\n");
        return 1;
    }
    gUsuarioLogeado = QStringLiteral("demo");

    ServidorSMTP servidor;
    if (!servidor.listo()) {
        std::fprintf(stderr, "the SMTP server did not start: %s\n", qPrintable(servidor.error));
        return 1;
    }
    QMap<QString, QString> ajustes = {{"EMAIL_SERVER", "Otro"},
                                      {"EMAIL_USUARIO", ServidorSMTP::usuario},
                                      {"EMAIL_PASSWORD", ServidorSMTP::clave},
                                      {"EMAIL_NOMBRE", "Transportes del Sur"},
                                      {"EMAIL_OTROSERVER", "127.0.0.1"},
                                      {"EMAIL_PUERTO", QString::number(servidor.puerto)},
                                      {"EMAIL_DE", "ventas@transportesdelsur.com.ar"},
                                      // The loopback server is an internal one, without TLS.
                                      {"EMAIL_CLAVE_SIN_TLS", "SI"}};
    // Settings come from `ajustes`, looked up by trimmed, upper-cased key; an unknown key yields a
    // single space, not an empty string. The lambda holds `ajustes` by reference, so it must be
    // cleared before `main` returns.
    estableceFuenteCfg([&](const QString& clave, QString& aux) {
        aux.clear();
        return ajustes.value(clave.trimmed().toUpper(), QStringLiteral(" "));
    });

    const QString asunto = QStringLiteral("Liquidación de viáticos");
    const QString mensaje = QStringLiteral("Estimados:\r\nAdjuntamos el reporte de choferes.\r\n\r\nSaludos.");

    // Through the window.
    FrmEnviar& v = frmEnviar();
    v.show();
    // With "Seleccion Multiple" as recipient the send goes through `gDestinatarios`.
    v.PonTexto(QStringLiteral("Para"), QStringLiteral("Seleccion Multiple"));
    v.PonTexto(QStringLiteral("Asunto"), asunto);
    v.PonTexto(QStringLiteral("Mensaje"), mensaje);
    // The list starts with one empty entry, followed by the `cantidad` addresses d0 to d(n-1).
    gDestinatarios = {QString()};
    for (int i = 0; i < cantidad; ++i) gDestinatarios << QStringLiteral("d%1@x.com").arg(i);
    QElapsedTimer t;
    t.start();
    // The timed span covers the whole press: each mail built, sent and logged.
    v.cmdSend_Click();
    const double ventana = t.nsecsElapsed() / 1e9;
    // Read right after the window's run, so the count holds only the window's mails, not those of
    // the loops below.
    const int enviados = servidor.cantidad();

    // The same message, built once, through a bare libcurl loop.
    correo::Mensaje m;
    m.nombreDe = QStringLiteral("Transportes del Sur");
    m.direccionDe = QStringLiteral("ventas@transportesdelsur.com.ar");
    // The message is built once with d0 in its headers; the loops change only the envelope
    // recipient.
    m.para = {QStringLiteral("d0@x.com")};
    m.asunto = asunto;
    m.html = mensaje;
    correo::Falla f;
    const QByteArray datos = correo::ArmaMensaje(m, f);
    t.restart();
    const bool ok = bucleCurl(servidor.puerto, datos, cantidad);
    const double bare = t.nsecsElapsed() / 1e9;

    // The same loop, with its log row per mail.
    RegistroDesnudo registro(carpeta.filePath(QStringLiteral("registro_desnudo.db")));
    const Textos textos{m.direccionDe.toUtf8(), asunto.toUtf8(), mensaje.toUtf8()};
    t.restart();
    const bool okRegistro = bucleCurl(servidor.puerto, datos, cantidad, &registro, textos);
    const double bareRegistro = t.nsecsElapsed() / 1e9;

    // The window's transport alone, without the window and its log.
    correo::Conexion c;
    // No TLS and a password allowed without it, matching the EMAIL_CLAVE_SIN_TLS setting given to
    // the window.
    c.servidor = {QStringLiteral("127.0.0.1"), QString::number(servidor.puerto), correo::Seguridad::Ninguna};
    c.usuario = ServidorSMTP::usuario;
    c.clave = ServidorSMTP::clave;
    c.claveSinTLS = true;
    t.restart();
    bool okTransporte = true;
    for (int i = 0; i < cantidad; ++i)
        okTransporte = okTransporte && correo::EnviaSMTP(c, m.direccionDe, m.para, datos).numero == 0;
    const double transporte = t.nsecsElapsed() / 1e9;

    // Any failed path exits with 1 before any rate or ratio is printed.
    if (enviados != cantidad || !ok || !okTransporte || !okRegistro) {
        std::fprintf(stderr, "not every mail went out (window %d of %d, bare loop %s)\n", enviados, cantidad,
                     ok ? "ok" : "failed");
        return 1;
    }
    std::printf("window:    %d mails in %.3f s, %.1f mails/s\n", cantidad, ventana, cantidad / ventana);
    std::printf("bare curl: %d mails in %.3f s, %.1f mails/s\n", cantidad, bare, cantidad / bare);
    std::printf("bare curl + log row: %d mails in %.3f s, %.1f mails/s\n", cantidad, bareRegistro,
                cantidad / bareRegistro);
    std::printf("transport: %d mails in %.3f s, %.1f mails/s\n", cantidad, transporte, cantidad / transporte);
    std::printf("ratio window / bare curl: %.2fx\n", ventana / bare);
    // The ratio the target applies to: the window against a loop doing the same per-mail work,
    // send plus one committed log row.
    std::printf("ratio window / bare curl + log row: %.2fx (target at most 1.5x)\n", ventana / bareRegistro);
    // Removes the settings source and dialog hook that refer to the local `ajustes` and `dialogos`
    // before those locals are destroyed.
    estableceFuenteCfg({});
    reiniciaFrmEnviar();
    estableceDialogos(nullptr);
    return 0;
}
