#pragma once
// The loopback FTP server of the tests (servidor_ftp.py under the system
// python3), over a fresh folder, on a port the system picks.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class ServidorFTP {
public:
    // Extra options of the script (--cortar NAME:BYTES, --limite BPS...).
    explicit ServidorFTP(const QStringList& opciones = {});
    ~ServidorFTP();
    ServidorFTP(const ServidorFTP&) = delete;
    ServidorFTP& operator=(const ServidorFTP&) = delete;

    bool listo() const { return puerto > 0; }
    // Path of a file in the server's folder.
    QString ruta(const QString& nombre) const { return carpeta.filePath(nombre); }
    // Lines of the connection log (--registro is always given).
    QStringList registro() const;

    static inline const QString usuario = QStringLiteral("prueba");
    static inline const QString clave = QStringLiteral("cl4ve;secreta");

    QTemporaryDir carpeta;
    int puerto = 0;
    QString error;

private:
    QTemporaryDir trabajo_;
    QProcess proceso_;
};
