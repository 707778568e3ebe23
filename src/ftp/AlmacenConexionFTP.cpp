/*
 * Keeps the FTP window's last server, user and port in INI settings in user scope, and its
 * password in the system keyring through QtKeychain jobs. clavesFTP returns the store set by
 * estableceClavesFTP, or a single function-local ClavesLlavero when none is set. Each keyring call
 * builds a job and waits for it in a nested event loop capped by a timer. It deletes the job
 * itself, unless the wait timed out and the job was left to delete itself.
 */
#include "ftp/AlmacenConexionFTP.h"

#include <QEventLoop>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

const QString Aplicacion = QStringLiteral("VEDIZOruzoru");
const QString Seccion = QStringLiteral("Settings");

// Anything but an integer from 1 to 65535 reads as 21: " 8021 " gives 8021, while "70000" or "abc"
// gives 21.
int puertoGuardado(const QVariant& v) {
    bool ok = false;
    const int p = v.toString().trimmed().toInt(&ok);
    return ok && p >= 1 && p <= 65535 ? p : 21;
}

ClavesFTP*& clavesInstaladas() {
    static ClavesFTP* c = nullptr;
    return c;
}

// Runs a keyring job and waits for it (the event loop keeps running) at
// most `esperaMs`; false when it did not finish in time or failed. A job
// left behind deletes itself when it ends.
bool esperaTrabajo(QKeychain::Job* trabajo, int esperaMs) {
    // Auto-delete is off so the job outlives finished and its error and text can still be read
    // here.
    trabajo->setAutoDelete(false);
    trabajo->setInsecureFallback(false);
    QEventLoop espera;
    bool terminado = false;
    QObject::connect(trabajo, &QKeychain::Job::finished, &espera, [&] {
        terminado = true;
        espera.quit();
    });
    QTimer::singleShot(esperaMs, &espera, &QEventLoop::quit);
    trabajo->start();
    // Skips the wait when finished already fired inside start.
    if (!terminado) espera.exec();
    if (!terminado) {
        // The lambda captures this frame's locals, so it is cut off before they go out of scope.
        QObject::disconnect(trabajo, nullptr, &espera, nullptr);
        trabajo->setAutoDelete(true);
        return false;
    }
    return trabajo->error() == QKeychain::NoError;
}

}  // namespace

ConexionFTPGuardada LeeConexionFTP() {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, Aplicacion);
    s.beginGroup(Seccion);
    ConexionFTPGuardada c;
    c.servidor = s.value(QStringLiteral("Server")).toString();
    c.usuario = s.value(QStringLiteral("User")).toString();
    c.puerto = puertoGuardado(s.value(QStringLiteral("Port"), 21));
    return c;
}

void GuardaConexionFTP(const ConexionFTPGuardada& c) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, Aplicacion);
    s.beginGroup(Seccion);
    s.setValue(QStringLiteral("Server"), c.servidor);
    s.setValue(QStringLiteral("User"), c.usuario);
    s.setValue(QStringLiteral("Port"), c.puerto);
}

ClavesFTP& clavesFTP() {
    static ClavesLlavero sistema;
    ClavesFTP* c = clavesInstaladas();
    return c ? *c : sistema;
}

void estableceClavesFTP(ClavesFTP* c) { clavesInstaladas() = c; }

std::optional<QString> ClavesLlavero::Lee() {
    auto* trabajo = new QKeychain::ReadPasswordJob(Aplicacion);
    trabajo->setKey(Seccion + QStringLiteral("/Password"));
    if (!esperaTrabajo(trabajo, esperaMs_)) {
        if (trabajo->autoDelete()) return std::nullopt;  // still running: deletes itself
        delete trabajo;
        return std::nullopt;
    }
    const QString clave = trabajo->textData();
    delete trabajo;
    return clave;
}

bool ClavesLlavero::Guarda(const QString& clave) {
    auto* trabajo = new QKeychain::WritePasswordJob(Aplicacion);
    trabajo->setKey(Seccion + QStringLiteral("/Password"));
    trabajo->setTextData(clave);
    const bool ok = esperaTrabajo(trabajo, esperaMs_);
    // A timed-out job has auto-delete on and must not be deleted here.
    if (!trabajo->autoDelete()) delete trabajo;
    return ok;
}
