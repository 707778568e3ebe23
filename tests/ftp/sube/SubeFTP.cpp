// sube_ftp <puerto> <usuario> <clave> <local> <remoto> [<local2> <remoto2>]:
// one upload through the FTP class to the loopback server on that port
// (passive mode, image type), for the tests of two programs uploading at
// once. Prints, each on a line of its own: "ESPERA" when the upload waits
// for its turn, "ENVIA" once its first bytes went, and at the end "OK" or
// "FALLO <error text>". With a second file, a line on the standard input
// while the first goes starts its upload on a connection of its own, from
// within the first's (as the command runner's beside the FTP window); its
// lines are the same, after "2 ".
// Exit 0 on success; 1 when the upload failed; 2 when it could not start.

#include "ftp/cFTP.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {
void linea(const QString& texto) {
    std::printf("%s\n", texto.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Uploads `local` as `remoto`, saying so on lines that start with `prefijo`.
int sube(const QStringList& a, const QString& local, const QString& remoto, const QString& prefijo) {
    cFTP ftp;
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    bool espera = false;
    bool envia = false;
    QObject::connect(&ftp, &cFTP::FileTransferProgress, [&](qint64 enviados, qint64 total) {
        if (total < 0 && !espera) {
            espera = true;
            linea(prefijo + QStringLiteral("ESPERA"));
        }
        if (enviados > 0 && !envia) {
            envia = true;
            linea(prefijo + QStringLiteral("ENVIA"));
        }
    });
    if (!ftp.OpenConnection(QStringLiteral("127.0.0.1"), a[2], a[3], a[1])) {
        linea(prefijo + QStringLiteral("FALLO ") + ftp.GetLastErrorMessage());
        return 2;
    }
    if (!ftp.FTPUploadFile(local, remoto)) {
        linea(prefijo + QStringLiteral("FALLO ") + ftp.GetLastErrorMessage());
        return 1;
    }
    linea(prefijo + QStringLiteral("OK"));
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 6 && argc != 8) {
        std::fprintf(stderr, "uso: sube_ftp <puerto> <usuario> <clave> <local> <remoto> [<local2> <remoto2>]\n");
        return 2;
    }
    const QStringList a = QCoreApplication::arguments();
    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    entrada.setEnabled(a.size() == 8);
    QObject::connect(&entrada, &QSocketNotifier::activated, [&] {
        entrada.setEnabled(false);
        sube(a, a[6], a[7], QStringLiteral("2 "));
    });
    return sube(a, a[4], a[5], {});
}
