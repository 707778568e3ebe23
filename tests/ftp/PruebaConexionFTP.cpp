// Login, ports, folders, rename and delete against the loopback server.

#include "apoyo/ConexionPrueba.h"
#include "ftp/VentanasFTP.h"
#include "platform/Error.h"

#include <QDir>
#include <QLabel>
#include <QTcpServer>

TEST_F(ConexionPrueba, LoginCorrectoEntraEnLaRaizYUnaSolaConexionSirveATodo) {
    Conecta();
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/"));
    EXPECT_TRUE(ftp.CreateFTPDirectory(QStringLiteral("uno")));
    EXPECT_TRUE(ftp.SetFTPDirectory(QStringLiteral("uno")));
    EXPECT_TRUE(ftp.FTPUploadFile(QString(), QString()) == false);
    EscribeArchivo(enLocal("a.txt"), "hola");
    EXPECT_TRUE(ftp.FTPUploadFile(enLocal("a.txt"), QStringLiteral("a.txt")));
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("a.txt")), 4);
    EXPECT_NE(ftp.GetDirectoryListing(QStringLiteral("*.*")), nullptr);
    EXPECT_TRUE(ftp.FTPDownloadFile(enLocal("b.txt"), QStringLiteral("a.txt")));
    EXPECT_TRUE(ftp.SimpleFTPPutFile(enLocal("b.txt"), QStringLiteral("/c.txt")));
    EXPECT_TRUE(ftp.SimpleFTPGetFile(enLocal("d.txt"), QStringLiteral("/c.txt")));
    EXPECT_EQ(LeeArchivo(enLocal("d.txt")), "hola");
    // The control connection stays open from one call to the next.
    EXPECT_EQ(servidor->registro().count(QStringLiteral("CONEXION")), 1) << servidor->registro().join(',').toStdString();
    ftp.CloseConnection();
    EXPECT_EQ(ftp.GetFTPDirectory(), QString());
    EXPECT_FALSE(ftp.DeleteFTPFile(QStringLiteral("a.txt")));
    EXPECT_TRUE(QFile::exists(servidor->ruta("uno/a.txt")));
}

TEST_F(ConexionPrueba, LoginErroneoDaLaRespuestaDelServidorSinLaClave) {
    servidor = std::make_unique<ServidorFTP>();
    ASSERT_TRUE(servidor->listo());
    const QString mala = QStringLiteral("clave-equivocada-123");
    EXPECT_FALSE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, mala, servidor->puerto));
    const QString texto = ftp.GetLastErrorMessage();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("530"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(mala));
    // Window mode: the reply is also on the progress window.
    EXPECT_EQ(frmMsg().Label1->text(), texto);
    EXPECT_EQ(ftp.GetFTPDirectory(), QString());
}

TEST_F(ConexionPrueba, SinServidorElTextoLlevaEtiquetaYCodigoDeLibcurl) {
    QTcpServer libre;
    ASSERT_TRUE(libre.listen(QHostAddress::LocalHost));
    const quint16 puerto = libre.serverPort();
    libre.close();  // nothing listens there any more
    EXPECT_FALSE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), QStringLiteral("u"), QStringLiteral("secreto"), puerto));
    const QString texto = ftp.GetLastErrorMessage();
    // libcurl's code, and what failed in Spanish, naming server and port.
    EXPECT_EQ(texto.toStdString(),
              QStringLiteral("InternetConnect error code: 7 Message: No responde el servidor 127.0.0.1:%1: verifique el "
                             "nombre del servidor, el puerto y que el servicio esté en marcha.")
                  .arg(puerto)
                  .toStdString());
    EXPECT_FALSE(texto.contains(QStringLiteral("secreto")));
}

TEST_F(ConexionPrueba, PuertosDeUnoA65535YLosDemasLevantanError) {
    servidor = std::make_unique<ServidorFTP>();
    ASSERT_TRUE(servidor->listo());
    // Text with blanks and numbers both work; the test server's port is
    // usually above 32767.
    EXPECT_TRUE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, ServidorFTP::clave,
                                   QStringLiteral(" %1 ").arg(servidor->puerto)));
    EXPECT_TRUE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, ServidorFTP::clave,
                                   static_cast<double>(servidor->puerto)));
    struct Caso {
        QVariant puerto;
        long numero;
    };
    const Caso casos[] = {{QStringLiteral("abc"), NumeroError::TipoNoCoincide},
                          {QStringLiteral("21.5"), NumeroError::TipoNoCoincide},
                          {QVariant(), NumeroError::TipoNoCoincide},
                          {0, NumeroError::Desbordamiento},
                          {-21, NumeroError::Desbordamiento},
                          {QStringLiteral("65536"), NumeroError::Desbordamiento}};
    for (const Caso& c : casos) {
        try {
            ftp.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, ServidorFTP::clave, c.puerto);
            ADD_FAILURE() << "sin error para " << c.puerto.toString().toStdString();
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.Number, c.numero) << c.puerto.toString().toStdString();
        }
    }
}

TEST_F(ConexionPrueba, ArbolDeTresNivelesConElPrimeroExistente) {
    Conecta();
    ASSERT_TRUE(QDir(servidor->carpeta.path()).mkdir(QStringLiteral("DOC_ONLINE")));
    ftp.FtpCreaArbolDirectorios(QStringLiteral("DOC_ONLINE/ Clientes /2026"));
    EXPECT_TRUE(QFileInfo(servidor->ruta("DOC_ONLINE/Clientes/2026")).isDir());
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/DOC_ONLINE/Clientes/2026"));
    // Again, now that every level exists: it only walks in.
    ftp.FtpCreaArbolDirectorios(QStringLiteral("/DOC_ONLINE/Clientes"));
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/DOC_ONLINE/Clientes"));
    EXPECT_TRUE(ftp.SetFTPDirectory(QStringLiteral("..")));
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/DOC_ONLINE"));
    EXPECT_FALSE(ftp.SetFTPDirectory(QStringLiteral("no-existe")));
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/DOC_ONLINE"));
}

TEST_F(ConexionPrueba, BorraRenombraYQuitaCarpetasYLoRechazadoDaElTextoDelServidor) {
    Conecta();
    QDir raiz(servidor->carpeta.path());
    ASSERT_TRUE(raiz.mkpath(QStringLiteral("llena/sub")));
    EscribeArchivo(servidor->ruta("viejo nombre.txt"), "x");
    EscribeArchivo(servidor->ruta("borrar.txt"), "y");

    EXPECT_TRUE(ftp.RenameFTPFile(QStringLiteral("viejo nombre.txt"), QStringLiteral("nuevo #1.txt")));
    EXPECT_TRUE(QFile::exists(servidor->ruta("nuevo #1.txt")));
    EXPECT_FALSE(QFile::exists(servidor->ruta("viejo nombre.txt")));
    EXPECT_TRUE(ftp.DeleteFTPFile(QStringLiteral("borrar.txt")));
    EXPECT_FALSE(QFile::exists(servidor->ruta("borrar.txt")));
    EXPECT_TRUE(ftp.RemoveFTPDirectory(QStringLiteral("llena/sub")));
    EXPECT_FALSE(raiz.exists(QStringLiteral("llena/sub")));

    struct Caso {
        const char* que;
        std::function<bool()> hace;
    };
    const Caso rechazos[] = {
        {"borrar inexistente", [&] { return ftp.DeleteFTPFile(QStringLiteral("no-existe.txt")); }},
        {"renombrar inexistente", [&] { return ftp.RenameFTPFile(QStringLiteral("no-existe"), QStringLiteral("z")); }},
        {"quitar carpeta inexistente", [&] { return ftp.RemoveFTPDirectory(QStringLiteral("no-existe")); }},
        {"crear carpeta existente", [&] { return ftp.CreateFTPDirectory(QStringLiteral("llena")); }},
    };
    for (const Caso& c : rechazos) {
        EXPECT_FALSE(c.hace()) << c.que;
        const QString texto = ftp.GetLastErrorMessage();
        EXPECT_TRUE(texto.startsWith(QStringLiteral("550 "))) << c.que << ": " << texto.toStdString();
        EXPECT_EQ(frmMsg().Label1->text(), texto) << c.que;
    }
    // A refusal keeps the connection: nothing logged in again.
    EXPECT_TRUE(ftp.DeleteFTPFile(QStringLiteral("nuevo #1.txt")));
    EXPECT_EQ(servidor->registro().count(QStringLiteral("CONEXION")), 1) << servidor->registro().join(',').toStdString();
}

TEST_F(ConexionPrueba, NombresConSaltosDeLineaNoSalenAlServidor) {
    Conecta();
    EscribeArchivo(servidor->ruta("b.txt"), "b");
    EscribeArchivo(enLocal("l.txt"), "l");
    const QString malos[] = {QStringLiteral("a\r\nDELE b.txt"), QStringLiteral("a\nDELE /b.txt"),
                             QStringLiteral("a\rDELE b.txt"), QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
    for (const QString& m : malos) {
        EXPECT_FALSE(ftp.DeleteFTPFile(m));
        EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("DeleteFTPFile error code: 3 ")))
            << ftp.GetLastErrorMessage().toStdString();
        EXPECT_FALSE(ftp.RenameFTPFile(QStringLiteral("b.txt"), m));
        EXPECT_FALSE(ftp.CreateFTPDirectory(m));
        EXPECT_FALSE(ftp.SetFTPDirectory(m));
        EXPECT_FALSE(ftp.FTPUploadFile(enLocal("l.txt"), m));
        EXPECT_FALSE(ftp.FTPDownloadFile(enLocal("d.txt"), m));
        EXPECT_EQ(ftp.GetFTPFileSize(m), -2);
    }
    EXPECT_TRUE(QFile::exists(servidor->ruta("b.txt")));
    EXPECT_EQ(QDir(servidor->carpeta.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("b.txt")});
    EXPECT_FALSE(QFile::exists(enLocal("d.txt")));
    EXPECT_FALSE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario,
                                    QStringLiteral("x\r\nDELE b.txt"), servidor->puerto));
    EXPECT_FALSE(ftp.GetLastErrorMessage().contains(QStringLiteral("DELE")));
}
