/*
 * Starts servidor_ftp.py under python3 over the temporary folder carpeta, then reads the port from
 * the script's first stdout line. The connection log is kept in a separate work folder. On any
 * start failure puerto stays 0 and error holds the reason, so listo() is false. The destructor
 * ends the script by closing its input.
 */
#include "ServidorFTP.h"

#include <QFile>

ServidorFTP::ServidorFTP(const QStringList& opciones) {
    // The log lives in trabajo_, not in carpeta, so it never shows among the server's files.
    QStringList args{QStringLiteral(SERVIDOR_FTP_PY), QStringLiteral("--carpeta"), carpeta.path(),
                     QStringLiteral("--usuario"), usuario, QStringLiteral("--clave"), clave,
                     QStringLiteral("--registro"), trabajo_.filePath(QStringLiteral("registro.txt"))};
    args += opciones;
    proceso_.setProcessChannelMode(QProcess::SeparateChannels);
    proceso_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!proceso_.waitForStarted(10000)) {
        error = proceso_.errorString();
        return;
    }
    QByteArray salida;
    while (!salida.contains('\n') && proceso_.waitForReadyRead(10000)) salida += proceso_.readAllStandardOutput();
    // "PUERTO " is 7 bytes; anything else becomes the error, with stderr added.
    if (salida.startsWith("PUERTO ")) puerto = salida.mid(7).trimmed().toInt();
    else error = QString::fromUtf8(salida + proceso_.readAllStandardError());
}

ServidorFTP::~ServidorFTP() {
    proceso_.closeWriteChannel();  // the script ends when its input closes
    // If the script has not ended within 3 s, it is killed.
    if (!proceso_.waitForFinished(3000)) {
        proceso_.kill();
        proceso_.waitForFinished(3000);
    }
}

QStringList ServidorFTP::registro() const {
    QFile f(trabajo_.filePath(QStringLiteral("registro.txt")));
    // A missing log gives an empty list.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
