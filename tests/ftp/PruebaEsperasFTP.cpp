// Servers that fall silent: the wait limit of the settings file, the text
// the operator gets when nothing moves, and the ways to stop an operation
// that waits (the class, the FTP window's "Desconectar", the notification
// window's "Anular").

#include "apoyo/ConexionPrueba.h"
#include "apoyo/ServidorFTP.h"
#include "common/ClavesMemoria.h"
#include "common/Entorno.h"
#include "ftp/EjecutaComandoFTP.h"
#include "ftp/VentanasFTP.h"
#include "ftp/frmMainFTP.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

// A connection whose program folder holds the settings file.
class EsperaFTP : public ConexionPrueba {
protected:
    void Espera(const QByteArray& segundos) {
        entorno.escribe(QStringLiteral("ZQ500mk.INI"), "[FTP]\r\nTiempoEspera=" + segundos + "\r\n");
    }
    // Runs `accion` once the event loop turns `ms` after now.
    static void Luego(int ms, const std::function<void()>& accion) { QTimer::singleShot(ms, accion); }
    // An upload job of `archivo` (a file of the local folder, or the list
    // file) to the server, logging in with `clave`.
    void SubeConElComando(const QString& archivo, const QString& clave, bool& resultado, int& fallidos) {
        EjecutaComandoFTP(QStringLiteral("DOWNLOAD=NO;ARCHIVO=%1;SERVER=127.0.0.1;USUARIO=%2;PASSWORD=%3;"
                                         "PUERTO=%4;DIRDESTINO=%5;")
                              .arg(archivo, ServidorFTP::usuario, clave)
                              .arg(servidor->puerto)
                              .arg(local.path()),
                          resultado, &fallidos);
    }

    EntornoPrueba entorno;
};

}  // namespace

TEST_F(EsperaFTP, ElLimiteSaleDelArchivoDeAjustes) {
    EXPECT_EQ(TiempoEsperaFTP(), 60);  // no settings file
    const std::pair<QByteArray, int> casos[] = {{"5", 5}, {" 7 ", 7}, {"0", 60}, {"-3", 60}, {"diez", 60}, {"", 60}};
    for (const auto& [valor, segundos] : casos) {
        Espera(valor);
        EXPECT_EQ(TiempoEsperaFTP(), segundos) << valor.constData();
    }
}

// 150 and then nothing: the download, the upload and the listing fail once
// nothing moved for the limit, and the event loop ran all along (libcurl
// waits for the reply that ends an upload inside one call, yielding about
// once a second).
TEST_F(EsperaFTP, ServidorMudoFallaConElAvisoYLaVentanaSigueViva) {
    enum Operacion { Bajada, Subida, Listado };
    struct Caso {
        QStringList opciones;
        Operacion operacion;
        const char* etiqueta;
        int vueltas;
    };
    const Caso casos[] = {
        {{QStringLiteral("--atascar"), QStringLiteral("mudo.bin")}, Bajada, "InternetReadFile", 10},
        {{QStringLiteral("--atascar"), QStringLiteral("mudo.bin")}, Subida, "InternetWriteFile", 1},
        {{QStringLiteral("--atascar-listado")}, Listado, "FtpFindFirstFile", 10},
        {{QStringLiteral("--atascar-listado"), QStringLiteral("--sin-mlsd")}, Listado, "FtpFindFirstFile", 10},
    };
    Espera("2");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opciones.join(QLatin1Char(' ')).toStdString());
        Conecta(c.opciones);
        EscribeArchivo(servidor->ruta("mudo.bin"), BytesPrueba(1000));
        EscribeArchivo(enLocal("subida.bin"), BytesPrueba(1000));
        int vueltas = 0;
        QTimer latido;
        QObject::connect(&latido, &QTimer::timeout, [&] { ++vueltas; });
        latido.start(100);
        const bool ok = c.operacion == Listado ? ftp.GetDirectoryListing(QStringLiteral("*.*")) != nullptr
                         : c.operacion == Bajada ? ftp.FTPDownloadFile(enLocal("mudo.bin"), QStringLiteral("mudo.bin"))
                                                 : ftp.FTPUploadFile(enLocal("subida.bin"), QStringLiteral("mudo.bin"));
        latido.stop();
        EXPECT_FALSE(ok);
        const QString texto = ftp.GetLastErrorMessage();
        EXPECT_TRUE(texto.startsWith(QString::fromLatin1(c.etiqueta) + QStringLiteral(" error code: 28 ")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("el servidor no envió ni recibió datos durante 2 segundos")))
            << texto.toStdString();
        EXPECT_GE(vueltas, c.vueltas);
        EXPECT_FALSE(QFileInfo::exists(enLocal("mudo.bin")));
        EXPECT_EQ(LeeArchivo(servidor->ruta("mudo.bin")), BytesPrueba(1000));
    }
}

// The stop ends a wait at once, also the one for the reply that closes an
// upload (inside libcurl), and the connection goes with it.
TEST_F(EsperaFTP, CerrarLaConexionDetieneLaOperacionQueEspera) {
    // A limit far longer than the test: only the stop ends the waits.
    Espera("120");
    struct Caso {
        const char* etiqueta;
        bool cerrando;  // CloseConnection, else AnulaOperacion
        std::function<bool(cFTP&, const QString&)> operacion;
    };
    const Caso casos[] = {
        {"InternetReadFile", false,
         [](cFTP& f, const QString& l) { return f.FTPDownloadFile(l, QStringLiteral("mudo.bin")); }},
        {"InternetWriteFile", true,
         [](cFTP& f, const QString& l) { return f.FTPUploadFile(l, QStringLiteral("mudo.bin")); }},
        {"FtpFindFirstFile", false,
         [](cFTP& f, const QString&) { return f.GetDirectoryListing(QStringLiteral("*.*")) != nullptr; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.etiqueta);
        Conecta({QStringLiteral("--atascar"), QStringLiteral("mudo.bin"), QStringLiteral("--atascar-listado")});
        EscribeArchivo(servidor->ruta("mudo.bin"), BytesPrueba(1000));
        EscribeArchivo(enLocal("local.bin"), BytesPrueba(1000, 2));
        Luego(300, [&] { c.cerrando ? ftp.CloseConnection() : ftp.AnulaOperacion(); });
        EXPECT_FALSE(c.operacion(ftp, enLocal("local.bin")));
        const QString texto = ftp.GetLastErrorMessage();
        EXPECT_TRUE(texto.startsWith(QString::fromLatin1(c.etiqueta) + QStringLiteral(" error code: 42 ")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("operación anulada por el operador"))) << texto.toStdString();
        EXPECT_EQ(ftp.GetFTPDirectory(), QString());  // not connected any more
    }
    // With nothing running, stopping does nothing.
    Conecta();
    ftp.AnulaOperacion();
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("nada")), -1);
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/"));
}

// In the FTP window, "Desconectar" or closing the window stops a download
// that waits on a silent server; the operator gets the class's text.
TEST_F(EsperaFTP, DesconectarOCerrarLaVentanaDetieneLaBajada) {
    Espera("120");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, entorno.dir.path() + QStringLiteral("/ajustes"));
    ClavesMemoria llavero;
    llavero.guardada = ServidorFTP::clave;
    estableceClavesFTP(&llavero);
    servidor = std::make_unique<ServidorFTP>(QStringList{QStringLiteral("--atascar"), QStringLiteral("mudo.bin")});
    ASSERT_TRUE(servidor->listo());
    EscribeArchivo(servidor->ruta("mudo.bin"), BytesPrueba(1000));
    GuardaConexionFTP({QStringLiteral("127.0.0.1"), ServidorFTP::usuario, servidor->puerto});
    for (const bool cerrando : {false, true}) {
        SCOPED_TRACE(cerrando);
        QPointer<frmMainFTP> w = &MuestraFrmMainFTP();
        w->cmdConnect->click();
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 0);
        const auto filas = w->lv->findItems(QStringLiteral("mudo.bin"), Qt::MatchExactly, 0);
        ASSERT_EQ(filas.size(), 1);
        w->lv->setCurrentItem(filas.first());
        entorno.dialogos.archivos = {enLocal("mudo.bin")};
        Luego(300, [&] { cerrando ? static_cast<void>(w->close()) : w->cmdDisconnect->click(); });
        w->cmdDownload->click();
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
        EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.contains(QStringLiteral("operación anulada por el operador")))
            << entorno.dialogos.ultimoMensaje()->texto.toStdString();
        EXPECT_FALSE(QFileInfo::exists(enLocal("mudo.bin")));
        if (cerrando) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w.isNull());
        } else {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("No Conectado"));
            DescargaFrmMainFTP();
        }
        entorno.dialogos.mostrados.clear();
    }
    estableceClavesFTP(nullptr);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, {});
}

// A job of two files whose first upload never ends: "Anular" stops it
// (no retry, the second file is not tried), the job ends as usual, and the
// stop is counted wherever it lands: at the notice, before the transfer
// starts, or while it waits on the server.
TEST_F(EsperaFTP, AnularEnLaNotificacionTerminaElComando) {
    Espera("120");
    const QString clave = QStringLiteral("clave de prueba");
    servidor = std::make_unique<ServidorFTP>(
        QStringList{QStringLiteral("--atascar"), QStringLiteral("mudo.txt"), QStringLiteral("--clave"), clave});
    ASSERT_TRUE(servidor->listo());
    EscribeArchivo(enLocal("mudo.txt"), "nunca llega");
    EscribeArchivo(enLocal("b.txt"), "segundo");
    entorno.escribe(QStringLiteral("ComandosI.txt"), "mudo.txt\r\nb.txt\r\n");
    const auto anula = [] { frmNotificacionRecepcioon().cmdAnular->click(); };
    for (const int demora : {-1, 0, 300}) {  // -1: at once, inside the notice
        SCOPED_TRACE(demora);
        QStringList infos;
        EstableceObservadorAvisosFTP([&](const QString&, const QString& info) {
            if (infos.isEmpty()) demora < 0 ? anula() : Luego(demora, anula);
            infos << info;
        });
        bool resultado = false;
        int fallidos = -1;
        SubeConElComando(QStringLiteral("ComandosI.txt"), clave, resultado, fallidos);
        EstableceObservadorAvisosFTP({});
        EXPECT_EQ(infos, QStringList{QStringLiteral("Subiendo mudo.txt")});
        EXPECT_TRUE(resultado);
        EXPECT_EQ(fallidos, 1);
        EXPECT_TRUE(entorno.dialogos.mostrados.empty());
        EXPECT_FALSE(QFileInfo::exists(servidor->ruta("b.txt")));
        EXPECT_FALSE(QFileInfo::exists(servidor->ruta("mudo.txt")));
        // The job ended as usual: the notification window is gone.
        EXPECT_FALSE(frmNotificacionRecepcioonCargada());
    }
}

// A stop halfway through an upload removes what it left on the server, on
// a new connection: a new file is gone, a replaced one is as it was.
TEST_F(EsperaFTP, AnularUnaSubidaNoDejaNadaEnElServidor) {
    Espera("120");
    EscribeArchivo(enLocal("grande.bin"), BytesPrueba(3000000));
    for (const bool habia : {false, true}) {
        for (const bool cerrando : {false, true}) {
            SCOPED_TRACE(testing::Message() << habia << cerrando);
            Conecta({QStringLiteral("--limite"), QStringLiteral("300000")});
            if (habia) EscribeArchivo(servidor->ruta("grande.bin"), "la version anterior");
            Luego(500, [&] { cerrando ? ftp.CloseConnection() : ftp.AnulaOperacion(); });
            EXPECT_FALSE(ftp.FTPUploadFile(enLocal("grande.bin"), QStringLiteral("grande.bin")));
            EXPECT_TRUE(ftp.GetLastErrorMessage().contains(QStringLiteral("operación anulada por el operador")))
                << ftp.GetLastErrorMessage().toStdString();
            EXPECT_EQ(ftp.GetFTPDirectory(), QString());
            const QStringList quedan = QDir(servidor->carpeta.path()).entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(quedan, habia ? QStringList{QStringLiteral("grande.bin")} : QStringList{}) << quedan.join(' ').toStdString();
            if (habia) {
                EXPECT_EQ(LeeArchivo(servidor->ruta("grande.bin")), "la version anterior");
            }
        }
    }
}

// A server that never answers QUIT: closing, connecting again and the end
// of a job take well under the wait limit, and the event loop keeps
// turning meanwhile.
TEST_F(EsperaFTP, QuitSinRespuestaNoDetieneNada) {
    Espera("10");
    const QString clave = QStringLiteral("clave de prueba");
    servidor = std::make_unique<ServidorFTP>(
        QStringList{QStringLiteral("--quit-mudo"), QStringLiteral("--clave"), clave});
    ASSERT_TRUE(servidor->listo());
    QElapsedTimer reloj, latidos;
    qint64 mayorPausa = 0;
    QTimer latido;
    QObject::connect(&latido, &QTimer::timeout, [&] {
        mayorPausa = qMax(mayorPausa, latidos.restart());
    });
    // Passive, as the runner: the test server stops reading new control
    // connections for a while after a client drops one (with QUIT
    // unanswered) right after an active-mode listing.
    const auto conecta = [&](cFTP& f) {
        f.SetModePassive();
        return f.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, clave, servidor->puerto);
    };
    ASSERT_TRUE(conecta(ftp));
    ASSERT_EQ(ftp.GetFTPFileSize(QStringLiteral("nada")), -1);
    latidos.start();
    latido.start(20);
    reloj.start();
    ASSERT_TRUE(conecta(ftp)) << ftp.GetLastErrorMessage().toStdString();  // drops the first connection
    ftp.CloseConnection();
    {
        cFTP otro;
        ASSERT_TRUE(conecta(otro));
        EXPECT_EQ(otro.GetFTPFileSize(QStringLiteral("nada")), -1);
    }
    EXPECT_LT(reloj.elapsed(), 3000);

    EscribeArchivo(enLocal("a.txt"), "uno");
    bool resultado = false;
    int fallidos = -1;
    reloj.restart();
    SubeConElComando(QStringLiteral("a.txt"), clave, resultado, fallidos);
    EXPECT_LT(reloj.elapsed(), 5000);
    EXPECT_EQ(fallidos, 0);
    EXPECT_EQ(LeeArchivo(servidor->ruta("a.txt")), "uno");
    QCoreApplication::processEvents();
    latido.stop();
    EXPECT_LT(mayorPausa, 1000);
}
