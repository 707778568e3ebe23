/*
 * Helpers for the FTP tests: repeatable test bytes, reading and writing local files, and the
 * sorted list of the server's files. The fixture step starts a loopback server, then opens the
 * cFTP connection to it in passive, binary mode.
 */
#include "ConexionPrueba.h"

#include <QDir>

QByteArray BytesPrueba(qint64 n, int semilla) {
    QByteArray b(n, Qt::Uninitialized);
    // The seed only sets the starting state, so the same n and semilla always give the same bytes.
    quint32 x = static_cast<quint32>(semilla) * 2654435761u + 1;
    for (qint64 i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        // Each byte is the top eight bits of the 32-bit state, which is updated once per byte.
        b[i] = static_cast<char>(x >> 24);
    }
    return b;
}

QByteArray LeeArchivo(const QString& ruta) {
    QFile f(ruta);
    // A marker text instead of an empty array, so a failed comparison shows that the file could
    // not be read.
    if (!f.open(QIODevice::ReadOnly)) return "<no se pudo leer>";
    return f.readAll();
}

void EscribeArchivo(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    // A failed ASSERT leaves only this function; the calling test keeps running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    ASSERT_EQ(f.write(datos), datos.size());
}

QStringList EnElServidor(const ServidorFTP& s) {
    QStringList l = QDir(s.carpeta.path()).entryList(QDir::Files | QDir::Hidden);
    l.sort();
    return l;
}

void ConexionPrueba::Conecta(const QStringList& opciones) {
    // The server must be ready before connecting; its system-picked port is passed as text.
    servidor = std::make_unique<ServidorFTP>(opciones);
    ASSERT_TRUE(servidor->listo()) << servidor->error.toStdString();
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    ASSERT_TRUE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, ServidorFTP::clave,
                                   QString::number(servidor->puerto)))
        << ftp.GetLastErrorMessage().toStdString();
}
