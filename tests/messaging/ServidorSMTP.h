#pragma once
// The loopback SMTP server of the tests (servidor_smtp.py under the system
// python3) on a port the system picks, and the reader of the messages it
// saved (lee_correo.py, Python's e-mail parser).

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class ServidorSMTP {
public:
    // modo: "plano" (AUTH in the clear), "starttls" or "tls" (implicit);
    // opciones: further options of the script (--rechazar, --clave, --colgar...).
    explicit ServidorSMTP(const QString& modo = QStringLiteral("plano"), const QStringList& opciones = {}) {
        QDir().mkpath(trabajo_.filePath(QStringLiteral("correo")));
        QStringList args{QStringLiteral(SERVIDOR_SMTP_PY), QStringLiteral("--carpeta"), carpeta(),
                         QStringLiteral("--modo"), modo, QStringLiteral("--certificado"), trabajo_.path(),
                         QStringLiteral("--usuario"), usuario, QStringLiteral("--clave"), clave};
        args += opciones;
        proceso_.start(QStringLiteral("/usr/bin/python3"), args);
        if (!proceso_.waitForStarted(10000)) return;
        QByteArray salida;
        while (!salida.contains('\n') && proceso_.waitForReadyRead(20000)) salida += proceso_.readAllStandardOutput();
        if (salida.startsWith("PUERTO ")) puerto = salida.mid(7).trimmed().toInt();
        else error = QString::fromUtf8(salida + proceso_.readAllStandardError());
    }
    ~ServidorSMTP() {
        proceso_.closeWriteChannel();   // the script ends when its input closes
        if (!proceso_.waitForFinished(3000)) {
            proceso_.kill();
            proceso_.waitForFinished(3000);
        }
    }
    ServidorSMTP(const ServidorSMTP&) = delete;
    ServidorSMTP& operator=(const ServidorSMTP&) = delete;

    bool listo() const { return puerto > 0; }
    QString carpeta() const { return trabajo_.filePath(QStringLiteral("correo")); }
    QString ca() const { return trabajo_.filePath(QStringLiteral("cert.pem")); }
    // Messages saved so far.
    int cantidad() const {
        return int(QDir(carpeta()).entryList({QStringLiteral("*.eml")}, QDir::Files).size());
    }
    // Every byte the server read from its clients so far.
    QByteArray recibido() const {
        QFile f(carpeta() + QStringLiteral("/recibido.bin"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A stalled server (--colgar) gave up waiting on some client.
    bool seRindio() const { return QFile::exists(carpeta() + QStringLiteral("/rendido")); }
    // Envelope of message n (1, 2...): de, para, usuario, tls.
    QJsonObject sobre(int n) const {
        QFile f(QStringLiteral("%1/%2.json").arg(carpeta()).arg(n, 4, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Message n as Python's parser reads it: asunto, de, nombre_de, para,
    // fecha, id, html, relacionadas [{id, datos}], adjuntos [{nombre, datos}]
    // (bytes in base64).
    QJsonObject lee(int n) const {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(LEE_CORREO_PY),
                 QStringLiteral("%1/%2.eml").arg(carpeta()).arg(n, 4, 10, QLatin1Char('0'))});
        p.waitForFinished(20000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    static inline const QString usuario = QStringLiteral("prueba@transportesdelsur.com.ar");
    static inline const QString clave = QStringLiteral("cl4ve;s3creta");

    int puerto = 0;
    QString error;

private:
    QTemporaryDir trabajo_;
    QProcess proceso_;
};
