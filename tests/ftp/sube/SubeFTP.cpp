// sube_ftp <puerto> <usuario> <clave> <local> <remoto>: one upload through
// the FTP class to the loopback server on that port (passive mode, image
// type), for the tests of two programs uploading at once. Prints, each on
// a line of its own: "ESPERA" when the upload waits for its turn, "ENVIA"
// once its first bytes went, and at the end "OK" or "FALLO <error text>".
// Exit 0 on success; 1 when the upload failed; 2 when it could not start.

#include "ftp/cFTP.h"

#include <QApplication>
#include <cstdio>

namespace {
void linea(const QString& texto) {
    std::printf("%s\n", texto.toLocal8Bit().constData());
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "uso: sube_ftp <puerto> <usuario> <clave> <local> <remoto>\n");
        return 2;
    }
    const QStringList a = QCoreApplication::arguments();
    cFTP ftp;
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    bool espera = false;
    bool envia = false;
    QObject::connect(&ftp, &cFTP::FileTransferProgress, [&](qint64 enviados, qint64 total) {
        if (total < 0 && !espera) {
            espera = true;
            linea(QStringLiteral("ESPERA"));
        }
        if (enviados > 0 && !envia) {
            envia = true;
            linea(QStringLiteral("ENVIA"));
        }
    });
    if (!ftp.OpenConnection(QStringLiteral("127.0.0.1"), a[2], a[3], a[1])) {
        linea(QStringLiteral("FALLO ") + ftp.GetLastErrorMessage());
        return 2;
    }
    if (!ftp.FTPUploadFile(a[4], a[5])) {
        linea(QStringLiteral("FALLO ") + ftp.GetLastErrorMessage());
        return 1;
    }
    linea(QStringLiteral("OK"));
    return 0;
}
