#pragma once
// Where the FTP window remembers its last connection.
//
// - Server, user and port: the user's settings (QSettings, user scope),
//   application "VEDIZOruzoru", section "Settings", keys "Server", "User",
//   "Port" (21 when missing or not a port).
// - The password never goes to those settings: it is kept in the system
//   keyring when one answers (never in a file as a fallback), and is
//   otherwise not remembered. The keyring sits behind a seam so tests can
//   put a double in its place.

#include <QString>
#include <map>
#include <optional>

struct ConexionFTPGuardada {
    QString servidor;
    QString usuario;
    int puerto = 21;
};

ConexionFTPGuardada LeeConexionFTP();
void GuardaConexionFTP(const ConexionFTPGuardada& c);

// The password store.
class ClavesFTP {
public:
    virtual ~ClavesFTP() = default;
    // The kept password; nullopt when there is none or no keyring answered.
    virtual std::optional<QString> Lee() = 0;
    // False when no keyring took it (the password is then not remembered).
    virtual bool Guarda(const QString& clave) = 0;
};

// The shared store: the system keyring unless a test installed another.
ClavesFTP& clavesFTP();
void estableceClavesFTP(ClavesFTP* c);  // nullptr: the system keyring

// The system keyring (QtKeychain, its insecure fallback off). A keyring
// that does not answer within `esperaMs` counts as none.
class ClavesLlavero : public ClavesFTP {
public:
    explicit ClavesLlavero(int esperaMs = 30000) : esperaMs_(esperaMs) {}
    std::optional<QString> Lee() override;
    bool Guarda(const QString& clave) override;

private:
    int esperaMs_;
};
