#pragma once
// Fixture pieces of the WhatsApp panel: the statistics database beside the
// main one, the web document area's settings pointed at a loopback FTP
// server, and what the desktop was asked to open.

#include "ftp/apoyo/ServidorFTP.h"
#include "messaging/AbridorPrueba.h"
#include "messaging/BaseEnvio.h"
#include "platform/Utiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

// Opens the statistics database of `carpeta` (made when missing; the
// session may have opened it already) and writes the customer code there.
inline void abreEstadisticasConCodigo(const QString& carpeta, const QString& codigo) {
    const QString archivo = carpeta + QString::fromLatin1(ado::kArchivoEstadisticas);
    if (!QFileInfo::exists(archivo)) ado::creaBaseEstadisticas(archivo);
    DB_Dll& e = gBaseEstadisticas();
    if (!e.gOpenFlag) {
        e.gServidor = QStringLiteral("SQLITE");
        e.gDBName = archivo;
        e.OpenServerADODB(false, 3, {}, true, false);
    }
    gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    GrabaCfgKV(QStringLiteral("FTP_CODIGOCTA"), codigo, {}, false, QStringLiteral("WEB"), false);
}

// The web document area on the server's port: the public host 127.0.0.1,
// the server's account, the password in its stored form.
inline void configuraAreaWeb(int puerto, const QString& clave = ServidorFTP::clave) {
    gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    GrabaDfg(QStringLiteral("HostDocumentosWeb"), QStringLiteral("127.0.0.1"));
    GrabaDfg(QStringLiteral("PuertoFtpDocumentos"), puerto);
    GrabaDfg(QStringLiteral("UsuarioFtpDocumentos"), ServidorFTP::usuario);
    GrabaDfg(QStringLiteral("ClaveFtpDocumentos"), utiles().Codifica(clave));
}

// Bytes of a file (empty when missing).
inline QByteArray bytesArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The upload's password cannot hold ";" (it would end its pair in the
// command string), unlike the one of the FTP tests.
inline const QString kClaveWeb = QStringLiteral("cl4ve-web");

class BaseWhatsapp : public BaseEnvio {
protected:
    void SetUp() override {
        BaseEnvio::SetUp();
        abreEstadisticasConCodigo(entorno.carpeta(), QStringLiteral("1234"));
    }

    // Starts the loopback server and points the settings at it.
    void arrancaServidor(const QStringList& opciones = {}) {
        servidor = std::make_unique<ServidorFTP>(QStringList{QStringLiteral("--clave"), kClaveWeb} + opciones);
        ASSERT_TRUE(servidor->listo()) << servidor->error.toStdString();
        configuraAreaWeb(servidor->puerto, kClaveWeb);
    }

    static QByteArray bytes(const QString& ruta) { return bytesArchivo(ruta); }

    // Files of the program folder itself (no folders).
    QStringList archivosPrograma() const {
        return QDir(entorno.carpeta()).entryList(QDir::Files, QDir::Name);
    }

    // Server clock of the fixed clock (14/12/2026 10:30:15) as a stamp.
    static QString sello() { return QStringLiteral("20261214103015"); }
    static QString carpetaRemota() { return QStringLiteral("DOC_ONLINE/1234/202612/"); }

    std::unique_ptr<ServidorFTP> servidor;
    AbridorPrueba abridor;
};
