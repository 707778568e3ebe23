/*
 * Runs sube_ftp as a child process and reads its stdout line by line, while its stderr goes
 * straight to the test's. The caller waits for the protocol lines with linea, or for the final
 * verdict with fin. segunda writes the newline that starts the second upload. The destructor kills
 * a child that still runs.
 */
#include "OtraSubida.h"

#include "platform/Rutas.h"

#include <QElapsedTimer>

OtraSubida::OtraSubida(const ServidorFTP& s, const QStringList& archivos, const QProcessEnvironment& entorno,
                       const QStringList& programa) {
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_.setProcessEnvironment(entorno);
    const QStringList argumentos{QString::number(s.puerto), ServidorFTP::usuario, ServidorFTP::clave};
    // The first element is the executable, and the rest are its leading arguments; port, user,
    // password and the file pairs follow.
    proceso_.start(programa.first(), programa.mid(1) + argumentos + archivos);
}

QProcessEnvironment OtraSubida::deEsteEquipo() {
    QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
    // The child uses the same program folder as this test, and so the same upload turns.
    a.insert(QStringLiteral("LX_CARPETA_PROGRAMA"), Rutas::carpetaPrograma());
    return a;
}

QString OtraSubida::linea(int ms) {
    QElapsedTimer reloj;
    reloj.start();
    // Waits in 100 ms slices; a line already buffered is still returned after the child has ended.
    while (!proceso_.canReadLine()) {
        if (proceso_.state() == QProcess::NotRunning || reloj.elapsed() > ms) return {};
        proceso_.waitForReadyRead(100);
    }
    return QString::fromLocal8Bit(proceso_.readLine()).trimmed();
}

QString OtraSubida::fin() {
    // Each wait allows 60 s. ESPERA, ENVIA and the second upload's "2 " lines are skipped, because
    // none of them equals "OK" or starts with "FALLO".
    for (QString l = linea(60000);; l = linea(60000))
        if (l.isEmpty() || l == QLatin1String("OK") || l.startsWith(QLatin1String("FALLO"))) return l;
}

void OtraSubida::segunda() {
    proceso_.write("\n");
    proceso_.waitForBytesWritten(5000);
}

void OtraSubida::mata() {
    // Only a running child is killed; the wait then bounds how long the destructor blocks.
    if (!corre()) return;
    proceso_.kill();
    proceso_.waitForFinished(5000);
}
