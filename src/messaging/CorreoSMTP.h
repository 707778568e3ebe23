#pragma once
// Mail over SMTP: the message in MIME form and its delivery through libcurl.
//
// ArmaMensaje builds the whole message (headers in RFC 2047 form where they
// are not plain ASCII, bodies quoted-printable or base64, the page's images
// as multipart/related parts, the attachments by file name in order).
// EnviaSMTP hands it to the server. Failures come back as the sending
// window's failure numbers:
//   0x80040211  the server refused the login
//   0x80040213  host not found, no connection, time-out (the kind in
//               Falla::tipo; Otra only when the network itself is down)
//   0x8004020D  no host, no user or no sender
//   3749        the port is not a whole number from 1 to 65535
//   anything else: the server's reply, else the operator's text of a
//   common library failure (platform/MensajesFallas.h), else libcurl's
//   text (ErrorSMTPOtro).
// Connection and TLS failures are told in the operator's words, naming the
// server and port.
// The password reaches libcurl only as its password option: it never goes
// into a URL, a log or an error text, and it goes to the server only under
// TLS (STARTTLS or implicit) unless plain authentication is allowed for the
// account's own server (Conexion::claveSinTLS).
//
// Until the server's first reply the connection's own limit runs
// (Conexion::esperaConexion, never past the no-progress limit): a server
// that takes the connection and never speaks is told as a server that did
// not answer in time, naming it. From then on a send that moves no byte for
// Conexion::esperaSinProgreso seconds (a server that stops reading the
// data, or never answers a command) fails with a message, and so does a
// send cancelled through Conexion::cancelar. Once the whole mail has been
// handed to the connection the server may take it, whether or not it has
// read it yet: a cancel or the limit then still ends the wait for its
// reply, but the failure says the server may have taken the mail
// (Falla::incierto), never that it was not sent.

#include "platform/MensajesFallas.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

namespace correo {

constexpr long ErrorLogin = -2147220975;        // 0x80040211
constexpr long ErrorConexion = -2147220973;     // 0x80040213
constexpr long ErrorFaltanDatos = -2147220979;  // 0x8004020D
constexpr long ErrorCuenta = 3749;
constexpr long ErrorSMTPOtro = -2147220977;     // 0x8004020F: any other refusal

// How the connection is protected.
enum class Seguridad {
    Ninguna,           // plain; STARTTLS when the server offers it
    STARTTLS,          // STARTTLS required
    TLSImplicito,      // TLS from the first byte (port 465)
};

// Host, port and protection chosen for an account type.
struct Servidor {
    QString host;
    QString puerto;    // as loaded: checked when the mail is sent
    Seguridad seguridad = Seguridad::Ninguna;
};

// "Hotmail" and "Gmail" (any case, trimmed) use the outside services' hosts
// with TLS (implicit on 465, STARTTLS required on other ports); "Otro" the
// account's own host; any other type no host. A blank port takes 25 ("Gmail"
// 465; other types keep it blank).
Servidor EligeServidor(const QString& TipoCuenta, const QString& ServidorOtro, const QString& PuertoCuenta,
                       const QString& hostHotmail, const QString& hostGmail);

// A part of the page carried inside the mail (a background or an image).
struct ParteRelacionada {
    QString contentId;
    QString archivo;   // local file
};

struct Mensaje {
    QString nombreDe;            // display name (may be empty)
    QString direccionDe;         // sender address
    QStringList para;            // recipients, each one an address
    QString asunto;
    QString html;                // body
    std::vector<ParteRelacionada> relacionadas;
    QStringList adjuntos;        // local files, in order
    QDateTime fecha;
};

// A failure to build or send a message.
struct Falla {
    long numero = 0;
    QString texto;
    mensajes::Falla tipo = mensajes::Falla::Otra;   // what failed, when the library said
    // The whole mail went out and the server's reply to its end never came
    // (it did not answer, the connection dropped, or the operator or the
    // no-progress limit ended the wait): the server may have taken it.
    bool incierto = false;
};

// Empty when no header field holds a CR, an LF or a NUL; else the failure
// (number ErrorSMTPOtro) naming the field.
Falla ValidaEncabezados(const Mensaje& m);

// The message in its wire form (CR LF line ends). Every file is read here:
// a missing or unreadable one is a failure naming its path.
QByteArray ArmaMensaje(const Mensaje& m, Falla& falla);

// Splits a "Para" text at ";" and ",": each non-blank piece, trimmed.
QStringList DireccionesDe(const QString& para);

constexpr long EsperaSinProgreso = 60;   // seconds, when the setting is blank

struct Conexion {
    Servidor servidor;
    QString usuario;
    QString clave;
    QString archivoCA;           // CA file for private servers (empty: the system's)
    // An account with a password on a server of type "Otro" that offers no
    // STARTTLS: false refuses the send before the password goes out; true
    // authenticates in plain text (an internal server). Without a password
    // nothing changes: STARTTLS when offered, plain text otherwise.
    bool claveSinTLS = false;
    long esperaConexion = 30;    // seconds
    long esperaSinProgreso = EsperaSinProgreso;   // seconds without a byte moving
    // Set (from any thread) to cancel the send in progress.
    const std::atomic<bool>* cancelar = nullptr;
    // Called on the transfer's thread once the whole mail has been handed
    // to the connection (from then on the outcome may be unconfirmed).
    std::function<void()> alSalirElCorreo;
};

// Sends the built message from `de` to every address of `para`. Returns an
// empty failure when the server accepted it. The transfer runs on a thread
// of its own; meanwhile the calling thread's event loop keeps running, with
// the operator's input (a window can offer to cancel through `cancelar`).
Falla EnviaSMTP(const Conexion& c, const QString& de, const QStringList& para, const QByteArray& datos);

} // namespace correo
