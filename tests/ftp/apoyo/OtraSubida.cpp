#include "OtraSubida.h"

#include <QElapsedTimer>

OtraSubida::OtraSubida(const ServidorFTP& s, const QString& local, const QString& remoto) {
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_.start(QStringLiteral(SUBE_FTP),
                   {QString::number(s.puerto), ServidorFTP::usuario, ServidorFTP::clave, local, remoto});
}

QString OtraSubida::linea(int ms) {
    QElapsedTimer reloj;
    reloj.start();
    while (!proceso_.canReadLine()) {
        if (proceso_.state() == QProcess::NotRunning || reloj.elapsed() > ms) return {};
        proceso_.waitForReadyRead(100);
    }
    return QString::fromLocal8Bit(proceso_.readLine()).trimmed();
}

QString OtraSubida::fin() {
    for (QString l = linea(60000);; l = linea(60000))
        if (l.isEmpty() || l == QLatin1String("OK") || l.startsWith(QLatin1String("FALLO"))) return l;
}

void OtraSubida::mata() {
    if (!corre()) return;
    proceso_.kill();
    proceso_.waitForFinished(5000);
}
