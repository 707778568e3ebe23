// Uploads and downloads against the loopback server: contents, progress,
// interrupted and refused transfers.

#include "apoyo/ConexionPrueba.h"
#include "common/Entorno.h"
#include "ftp/VentanasFTP.h"

#include <QDir>
#include <QProgressBar>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
using Progreso = std::vector<std::pair<qint64, qint64>>;
}

TEST_F(ConexionPrueba, SubidasYBajadasEnModoImagenIdenticasByteAByte) {
    Conecta();
    const qint64 tamanios[] = {0, 1, 255, 255 * 4, 3 * 1024 * 1024 + 7};
    for (const qint64 n : tamanios) {
        SCOPED_TRACE(n);
        const QByteArray datos = BytesPrueba(n, static_cast<int>(n));
        const QString nombre = QStringLiteral("a %1.bin").arg(n);
        EscribeArchivo(enLocal(nombre), datos);
        Progreso subida;
        auto c = QObject::connect(&ftp, &cFTP::FileTransferProgress,
                                  [&](qint64 a, qint64 b) { subida.emplace_back(a, b); });
        QString l = QStringLiteral("  ") + enLocal(nombre) + QStringLiteral(" "), r = QStringLiteral(" ") + nombre;
        EXPECT_TRUE(ftp.FTPUploadFile(l, r)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(l, enLocal(nombre));  // the caller's variables lose their outer blanks
        EXPECT_EQ(r, nombre);
        EXPECT_EQ(LeeArchivo(servidor->ruta(nombre)), datos);
        ASSERT_FALSE(subida.empty());
        EXPECT_EQ(subida.back(), std::make_pair(n, n));

        // A different file already there is replaced.
        EscribeArchivo(enLocal("bajado"), "contenido anterior");
        EXPECT_TRUE(ftp.FTPDownloadFile(enLocal("bajado"), nombre)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(LeeArchivo(enLocal("bajado")), datos);
        QObject::disconnect(c);
    }
}

TEST_F(ConexionPrueba, SubidaVaciaAvisaUnaVezCeroDeCero) {
    Conecta();
    EscribeArchivo(enLocal("vacio"), {});
    EscribeArchivo(servidor->ruta("vacio"), "algo que se reemplaza");
    Progreso p;
    QObject::connect(&ftp, &cFTP::FileTransferProgress, [&](qint64 a, qint64 b) { p.emplace_back(a, b); });
    EXPECT_TRUE(ftp.FTPUploadFile(enLocal("vacio"), QStringLiteral("vacio")));
    EXPECT_EQ(p, (Progreso{{0, 0}}));
    EXPECT_EQ(QFileInfo(servidor->ruta("vacio")).size(), 0);
}

TEST_F(ConexionPrueba, BajadaVaciaDaArchivoVacioYLaInexistenteFallaSinTocarNada) {
    Conecta();
    EscribeArchivo(servidor->ruta("vacio"), {});
    EscribeArchivo(enLocal("vacio"), "viejo");
    EXPECT_TRUE(ftp.FTPDownloadFile(enLocal("vacio"), QStringLiteral("vacio")));
    EXPECT_TRUE(QFile::exists(enLocal("vacio")));
    EXPECT_EQ(QFileInfo(enLocal("vacio")).size(), 0);

    // A missing remote file: -1, and the last error text stays as it was.
    EXPECT_FALSE(ftp.DeleteFTPFile(QStringLiteral("nada")));
    const QString anterior = ftp.GetLastErrorMessage();
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("no-esta.txt")), -1);
    EXPECT_EQ(ftp.GetLastErrorMessage(), anterior);
    EscribeArchivo(enLocal("no-esta.txt"), "local");
    EXPECT_FALSE(ftp.FTPDownloadFile(enLocal("no-esta.txt"), QStringLiteral("no-esta.txt")));
    EXPECT_EQ(ftp.GetLastErrorMessage(), anterior);
    EXPECT_EQ(LeeArchivo(enLocal("no-esta.txt")), "local");
}

TEST_F(ConexionPrueba, ElProgresoSubeAIntervalosYTerminaEnNDeN) {
    // 8 MB/s: over a second each way, more than the socket buffers hold.
    Conecta({QStringLiteral("--limite"), QStringLiteral("8000000")});
    const qint64 n = 12 * 1000 * 1000;
    EscribeArchivo(enLocal("grande"), BytesPrueba(n));
    // Up in command mode (notification window), down in window mode.
    for (const bool sube : {true, false}) {
        SCOPED_TRACE(sube);
        gModoNotificacion = sube;
        QProgressBar* barra = sube ? frmNotificacionRecepcioon().pb : frmMsg().pb;
        Progreso p;
        std::vector<int> valoresBarra;
        auto c = QObject::connect(&ftp, &cFTP::FileTransferProgress, [&](qint64 a, qint64 b) {
            p.emplace_back(a, b);
            valoresBarra.push_back(barra->value());
        });
        const bool ok = sube ? ftp.FTPUploadFile(enLocal("grande"), QStringLiteral("grande"))
                             : ftp.FTPDownloadFile(enLocal("copia"), QStringLiteral("grande"));
        QObject::disconnect(c);
        ASSERT_TRUE(ok) << ftp.GetLastErrorMessage().toStdString();
        ASSERT_GE(p.size(), 3u);
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].second, n);
            EXPECT_EQ(valoresBarra[i], p[i].first);
            if (i > 0) {
                EXPECT_GE(p[i].first, p[i - 1].first);
            }
        }
        EXPECT_LT(p.front().first, n);
        EXPECT_EQ(p.back(), std::make_pair(n, n));
        EXPECT_EQ(std::count(p.begin(), p.end(), std::make_pair(n, n)), 1);
        EXPECT_EQ(barra->maximum(), n);
    }
    gModoNotificacion = false;
    EXPECT_EQ(LeeArchivo(enLocal("copia")), BytesPrueba(n));
}

TEST_F(ConexionPrueba, BajadaCortadaDejaElArchivoLocalComoEstaba) {
    Conecta({QStringLiteral("--cortar"), QStringLiteral("cortado.bin:100000")});
    EscribeArchivo(servidor->ruta("cortado.bin"), BytesPrueba(1000000));
    EscribeArchivo(enLocal("cortado.bin"), "la version anterior");
    EXPECT_FALSE(ftp.FTPDownloadFile(enLocal("cortado.bin"), QStringLiteral("cortado.bin")));
    EXPECT_FALSE(ftp.GetLastErrorMessage().isEmpty());
    EXPECT_EQ(LeeArchivo(enLocal("cortado.bin")), "la version anterior");
    // Nothing is left beside it.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cortado.bin")});
}

TEST_F(ConexionPrueba, ArchivoLocalIlegibleNoTocaElRemoto) {
    Conecta();
    EscribeArchivo(servidor->ruta("remoto.txt"), "version del servidor");
    QDir(local.path()).mkdir(QStringLiteral("carpeta"));
    for (const QString& ruta : {enLocal("no-existe.txt"), enLocal("carpeta")}) {
        SCOPED_TRACE(ruta.toStdString());
        QString l = ruta, r = QStringLiteral("remoto.txt");
        EXPECT_FALSE(ftp.FTPUploadFile(l, r));
        EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("FTPUploadFile error code: 26 ")))
            << ftp.GetLastErrorMessage().toStdString();
        EXPECT_TRUE(ftp.GetLastErrorMessage().contains(ruta));
        EXPECT_EQ(LeeArchivo(servidor->ruta("remoto.txt")), "version del servidor");
    }
}

TEST_F(ConexionPrueba, SubidaIncompletaNoDaVerdadero) {
    // The server keeps only the first 1000 bytes but says it got them all.
    Conecta({QStringLiteral("--recortar"), QStringLiteral("recortado.bin:1000"), QStringLiteral("--limite"),
             QStringLiteral("4000000")});
    EscribeArchivo(enLocal("recortado.bin"), BytesPrueba(5000));
    EXPECT_FALSE(ftp.FTPUploadFile(enLocal("recortado.bin"), QStringLiteral("recortado.bin")));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("InternetWriteFile2 error code: 18 ")))
        << ftp.GetLastErrorMessage().toStdString();

    // The local file shrinks while it is being sent.
    EscribeArchivo(enLocal("encoge.bin"), BytesPrueba(16000000));
    bool cortado = false;
    QObject::connect(&ftp, &cFTP::FileTransferProgress, [&](qint64, qint64) {
        if (!cortado) cortado = QFile::resize(enLocal("encoge.bin"), 100);
    });
    EXPECT_FALSE(ftp.FTPUploadFile(enLocal("encoge.bin"), QStringLiteral("encoge.bin")));
    EXPECT_TRUE(cortado);
    EXPECT_FALSE(ftp.GetLastErrorMessage().isEmpty());
}

// Uploads keep their turns in the program folder, in a file of the OS
// user's own: without the program's temporary folder an upload goes up as
// ever; where the turns' file cannot be had (a folder, a pipe or a link in
// its place, another user's file, a program folder that is no folder) the
// upload fails before anything is sent, naming that file and why, and the
// remote file stays as it was.
TEST_F(ConexionPrueba, LosTurnosDeLasSubidasEstanEnLaCarpetaDelPrograma) {
    Conecta();
    EntornoPrueba entorno;
    entorno.ambiente.temporal = entorno.dir.filePath(QStringLiteral("no-es-carpeta"));
    EscribeArchivo(entorno.ambiente.temporal, "un archivo");
    EscribeArchivo(enLocal("remoto.txt"), "version nueva");
    enum Lugar { Libre, Carpeta, Tuberia, Enlace, DeOtroUsuario, ProgramaNoEsCarpeta };
    const std::pair<Lugar, QString> casos[] = {
        {Libre, {}},
        {Carpeta, QString::fromLocal8Bit(std::strerror(EISDIR))},
        {Tuberia, QStringLiteral("no es un archivo común")},
        {Enlace, QString::fromLocal8Bit(std::strerror(ELOOP))},
        {DeOtroUsuario, QStringLiteral("pertenece a otro usuario")},
        {ProgramaNoEsCarpeta, QString::fromLocal8Bit(std::strerror(ENOTDIR))},
    };
    for (const auto& [lugar, causa] : casos) {
        SCOPED_TRACE(lugar);
        // Only root may leave another user's file there.
        if (lugar == DeOtroUsuario && ::geteuid() != 0) continue;
        const QString carpeta = entorno.dir.filePath(QStringLiteral("programa%1").arg(lugar));
        const QString turnos = carpeta + QStringLiteral("/turnos-subidas-ftp-%1").arg(::geteuid());
        if (lugar == ProgramaNoEsCarpeta) EscribeArchivo(carpeta, "un archivo");
        else ASSERT_TRUE(QDir().mkdir(carpeta));
        const QByteArray ruta = QFile::encodeName(turnos);
        switch (lugar) {
        case Carpeta:
            ASSERT_TRUE(QDir().mkdir(turnos));
            break;
        case Tuberia:
            ASSERT_EQ(::mkfifo(ruta.constData(), 0600), 0);
            break;
        case Enlace:
            ASSERT_TRUE(QFile::link(enLocal("remoto.txt"), turnos));
            break;
        case DeOtroUsuario:
            EscribeArchivo(turnos, {});
            ASSERT_EQ(::chown(ruta.constData(), 65534, 65534), 0);
            break;
        default:
            break;
        }
        Rutas::estableceCarpetaPrograma(carpeta);
        EscribeArchivo(servidor->ruta("remoto.txt"), "version del servidor");
        const bool subio = ftp.FTPUploadFile(enLocal("remoto.txt"), QStringLiteral("remoto.txt"));
        EXPECT_EQ(subio, lugar == Libre) << ftp.GetLastErrorMessage().toStdString();
        if (!subio) {
            EXPECT_EQ(ftp.GetLastErrorMessage().toStdString(),
                      QStringLiteral("FTPUploadFile error code: 23 Message: Failed writing received data to "
                                     "disk/application (no se pudo reservar el turno de la subida (%1: %2))")
                          .arg(turnos, causa)
                          .toStdString());
        }
        EXPECT_EQ(EnElServidor(*servidor), QStringList{QStringLiteral("remoto.txt")});
        EXPECT_EQ(LeeArchivo(servidor->ruta("remoto.txt")), lugar == Libre ? "version nueva" : "version del servidor");
    }
}

TEST_F(ConexionPrueba, OtraLlamadaDuranteUnaTransferenciaSeRechaza) {
    Conecta({QStringLiteral("--limite"), QStringLiteral("2000000")});
    EscribeArchivo(servidor->ruta("lento.bin"), BytesPrueba(1000000));
    EscribeArchivo(servidor->ruta("otro.txt"), "o");
    int intentos = 0;
    QString textoRechazo;
    QObject::connect(&ftp, &cFTP::FileTransferProgress, [&](qint64 a, qint64 b) {
        if (a == b || intentos) return;
        ++intentos;
        EXPECT_FALSE(ftp.DeleteFTPFile(QStringLiteral("otro.txt")));
        EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("otro.txt")), -2);
        EXPECT_EQ(ftp.GetDirectoryListing(QStringLiteral("*.*")), nullptr);
        EXPECT_FALSE(ftp.FTPUploadFile(enLocal("x"), QStringLiteral("x")));
        textoRechazo = ftp.GetLastErrorMessage();
    });
    EXPECT_TRUE(ftp.FTPDownloadFile(enLocal("lento.bin"), QStringLiteral("lento.bin")))
        << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(intentos, 1);
    EXPECT_TRUE(textoRechazo.startsWith(QStringLiteral("FTPUploadFile error code: 93 "))) << textoRechazo.toStdString();
    EXPECT_TRUE(QFile::exists(servidor->ruta("otro.txt")));
    EXPECT_EQ(LeeArchivo(enLocal("lento.bin")), BytesPrueba(1000000));
}

TEST_F(ConexionPrueba, ModoActivoYModoAsciiTambienTransfieren) {
    servidor = std::make_unique<ServidorFTP>();
    ASSERT_TRUE(servidor->listo());
    ftp.SetModeActive();
    ASSERT_TRUE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, ServidorFTP::clave,
                                   servidor->puerto));
    EscribeArchivo(enLocal("t.txt"), "linea uno\nlinea dos\n");
    ftp.SetTransferASCII();
    EXPECT_TRUE(ftp.FTPUploadFile(enLocal("t.txt"), QStringLiteral("t.txt"))) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_TRUE(ftp.FTPDownloadFile(enLocal("u.txt"), QStringLiteral("t.txt"))) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_TRUE(LeeArchivo(enLocal("u.txt")).contains("linea dos"));
}

// The server drops the connection halfway through an upload: nothing is
// left under the remote name (a file already there stays as it was), and
// nothing beside it either.
TEST_F(ConexionPrueba, SubidaCortadaNoDejaNadaBajoElNombre) {
    Conecta({QStringLiteral("--soltar"), QStringLiteral("cortada.bin:65536")});
    EscribeArchivo(enLocal("cortada.bin"), BytesPrueba(1000000));
    for (const bool habia : {false, true}) {
        SCOPED_TRACE(habia);
        if (habia) EscribeArchivo(servidor->ruta("cortada.bin"), "la version anterior");
        EXPECT_FALSE(ftp.FTPUploadFile(enLocal("cortada.bin"), QStringLiteral("cortada.bin")));
        EXPECT_FALSE(ftp.GetLastErrorMessage().isEmpty());
        if (habia) EXPECT_EQ(LeeArchivo(servidor->ruta("cortada.bin")), "la version anterior");
        else EXPECT_FALSE(QFileInfo::exists(servidor->ruta("cortada.bin")));
        EXPECT_EQ(QDir(servidor->carpeta.path()).entryList(QDir::Files | QDir::Hidden).size(), habia ? 1 : 0)
            << QDir(servidor->carpeta.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    }
    // Another name goes up whole, and alone.
    EscribeArchivo(enLocal("entera.bin"), BytesPrueba(100000));
    EXPECT_TRUE(ftp.FTPUploadFile(enLocal("entera.bin"), QStringLiteral("entera.bin")))
        << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(QDir(servidor->carpeta.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("cortada.bin"), QStringLiteral("entera.bin")}));
}

// Servers that will not rename (onto an existing file, or at all), and
// accounts that may upload and list but neither rename nor delete, on a
// server that refuses any question about a missing name ("550") and tells
// by MLST of the folder that the account may list it: a new file goes up
// complete under its name; replacing one fails with the server's reply
// and the old file stays; nothing else is left.
TEST_F(ConexionPrueba, SinRenombreLoNuevoSubeYLoViejoQuedaComoEstaba) {
    const QStringList servidores[] = {
        {QStringLiteral("--rnto-sin-reemplazo")},
        {QStringLiteral("--rnto-rechazado")},
        {QStringLiteral("--permisos"), QStringLiteral("elw")},
        {QStringLiteral("--permisos"), QStringLiteral("elw"), QStringLiteral("--sin-stat")},
        {QStringLiteral("--permisos"), QStringLiteral("elrw")},
    };
    for (const QStringList& opciones : servidores) {
        SCOPED_TRACE(opciones.join(' ').toStdString());
        Conecta(opciones);
        EscribeArchivo(servidor->ruta("r.txt"), "vieja");
        EscribeArchivo(enLocal("r.txt"), "nueva version");
        EscribeArchivo(enLocal("n.bin"), BytesPrueba(70000));
        EXPECT_TRUE(ftp.FTPUploadFile(enLocal("n.bin"), QStringLiteral("n.bin")))
            << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(LeeArchivo(servidor->ruta("n.bin")), BytesPrueba(70000));
        EXPECT_FALSE(ftp.FTPUploadFile(enLocal("r.txt"), QStringLiteral("r.txt")));
        EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("55"))) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(LeeArchivo(servidor->ruta("r.txt")), "vieja");
        EXPECT_EQ(EnElServidor(*servidor), (QStringList{QStringLiteral("n.bin"), QStringLiteral("r.txt")}));
    }
}

// The server renames and drops the connection before its reply: the
// client looks (temporary name gone, the name holding the upload's size,
// by SIZE or, without it, by the folder's listing) and reports the upload
// done; nothing is deleted.
TEST_F(ConexionPrueba, RenombreHechoSinRespuestaSeReconoceYNoSeBorra) {
    for (const bool sinSize : {false, true}) {
        SCOPED_TRACE(sinSize);
        QStringList opciones{QStringLiteral("--rnto-sin-respuesta")};
        if (sinSize) opciones << QStringLiteral("--sin-size");
        Conecta(opciones);
        EscribeArchivo(servidor->ruta("r.bin"), "vieja");
        EscribeArchivo(enLocal("r.bin"), BytesPrueba(50000));
        EXPECT_TRUE(ftp.FTPUploadFile(enLocal("r.bin"), QStringLiteral("r.bin")))
            << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(LeeArchivo(servidor->ruta("r.bin")), BytesPrueba(50000));
        EXPECT_EQ(EnElServidor(*servidor), QStringList{QStringLiteral("r.bin")});
    }
}

// A server without SIZE: uploads (new files and replacements) and
// downloads byte for byte, checked by what the transfer counted.
TEST_F(ConexionPrueba, ServidorSinSizeSubeYBajaIdentico) {
    Conecta({QStringLiteral("--sin-size")});
    for (const qint64 n : {qint64(0), qint64(1), qint64(255), qint64(300000)}) {
        SCOPED_TRACE(n);
        const QString nombre = QStringLiteral("s%1.bin").arg(n);
        EscribeArchivo(enLocal(nombre), BytesPrueba(n, 3));
        for (int vez = 0; vez < 2; ++vez) {  // new, then replacing it
            EXPECT_TRUE(ftp.FTPUploadFile(enLocal(nombre), nombre)) << ftp.GetLastErrorMessage().toStdString();
            EXPECT_EQ(LeeArchivo(servidor->ruta(nombre)), BytesPrueba(n, 3));
        }
        EXPECT_TRUE(ftp.FTPDownloadFile(enLocal("b"), nombre)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(LeeArchivo(enLocal("b")), BytesPrueba(n, 3));
    }
    EXPECT_EQ(EnElServidor(*servidor).size(), 4);
}

// Names up to the 255 bytes a file name may have go up, new or replacing
// one: the temporary name stays within the limit.
TEST_F(ConexionPrueba, NombresLargosSubenNuevosYReemplazando) {
    Conecta();
    const QString nombres[] = {QString(240, QLatin1Char('a')), QString(255, QLatin1Char('b')),
                               QString(127, QChar(0xE9)) + QLatin1Char('x')};
    for (const QString& nombre : nombres) {
        SCOPED_TRACE(nombre.toUtf8().size());
        EscribeArchivo(enLocal("largo"), "primera");
        EXPECT_TRUE(ftp.FTPUploadFile(enLocal("largo"), nombre)) << ftp.GetLastErrorMessage().toStdString();
        EscribeArchivo(enLocal("largo"), "segunda");
        EXPECT_TRUE(ftp.FTPUploadFile(enLocal("largo"), nombre)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(LeeArchivo(servidor->ruta(nombre)), "segunda");
    }
    EXPECT_EQ(EnElServidor(*servidor).size(), 3);
}

// Accounts that may not ask SIZE (no "l": "550 Not enough privileges." for
// a file that is there), nor list, nor rename or delete: a refused SIZE is
// no free name. Either the new content arrives and nothing else stays, or
// the upload fails with the old file as it was and the error text names
// whatever it left and could not remove.
TEST_F(ConexionPrueba, SizeRechazadoNoEsNombreLibre) {
    enum Final { Nueva, Vieja, NoHay };
    struct Caso {
        QStringList opciones;
        bool habia;     // a file already under the name
        bool sube;      // the upload reports success
        Final queda;    // what the name then holds
        bool temporal;  // a temporary file stays (named in the error text)
    };
    const QString sinL = QStringLiteral("eradfmwMT");
    const QString soltar = QStringLiteral("r.bin:65536");
    const Caso casos[] = {
        {{QStringLiteral("--permisos"), sinL}, true, true, Nueva, false},
        {{QStringLiteral("--permisos"), sinL}, false, true, Nueva, false},
        {{QStringLiteral("--permisos"), sinL, QStringLiteral("--soltar"), soltar}, true, false, Vieja, false},
        {{QStringLiteral("--permisos"), sinL, QStringLiteral("--soltar"), soltar}, false, false, NoHay, false},
        // STAT of the folder answered with the server's status: no list.
        {{QStringLiteral("--permisos"), sinL, QStringLiteral("--stat-estado"), QStringLiteral("--soltar"), soltar},
         true, false, Vieja, false},
        {{QStringLiteral("--permisos"), QStringLiteral("ew")}, true, false, Vieja, true},
        {{QStringLiteral("--permisos"), QStringLiteral("ew")}, false, false, NoHay, true},
    };
    EscribeArchivo(enLocal("r.bin"), BytesPrueba(300000));
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.opciones.join(' ').toStdString() << " habia=" << c.habia);
        Conecta(c.opciones);
        if (c.habia) EscribeArchivo(servidor->ruta("r.bin"), "la version anterior");
        EXPECT_EQ(ftp.FTPUploadFile(enLocal("r.bin"), QStringLiteral("r.bin")), c.sube)
            << ftp.GetLastErrorMessage().toStdString();
        const QString texto = ftp.GetLastErrorMessage();
        const QByteArray esperado = c.queda == Nueva   ? BytesPrueba(300000)
                                    : c.queda == Vieja ? QByteArray("la version anterior")
                                                       : QByteArray("<no se pudo leer>");
        EXPECT_EQ(LeeArchivo(servidor->ruta("r.bin")), esperado);
        QStringList otros = EnElServidor(*servidor);
        otros.removeAll(QStringLiteral("r.bin"));
        ASSERT_EQ(otros.size(), c.temporal ? 1 : 0) << otros.join(' ').toStdString();
        if (c.temporal) {
            EXPECT_TRUE(texto.contains(QStringLiteral("quedó en el servidor el archivo temporal \"/%1\"").arg(otros[0])))
                << texto.toStdString();
            // What the account lacks.
            EXPECT_TRUE(texto.contains(QStringLiteral("la cuenta no puede renombrar ni borrar archivos")))
                << texto.toStdString();
            EXPECT_EQ(LeeArchivo(servidor->ruta(otros[0])), BytesPrueba(300000));
        }
    }
}

// An account that may neither rename nor delete, on a server that will
// not write over a file (as vsftpd's anonymous uploads) and does not tell
// whether a name is free: the first upload of a file leaves its temporary
// file, whole, and says so; the next one (a retry, or another job) cannot
// write it again, so that file still holds the first upload's content,
// and the error text that names it says that it is an earlier upload's
// file, not this one's.
TEST_F(ConexionPrueba, ElRestoDeUnaSubidaAnteriorSeNombraComoTal) {
    Conecta({QStringLiteral("--permisos"), QStringLiteral("elw"), QStringLiteral("--sin-mlsd"),
             QStringLiteral("--sin-sobrescribir")});
    const QString anterior = QStringLiteral("; no tiene el archivo de esta subida sino el de una anterior");
    EscribeArchivo(enLocal("primera"), BytesPrueba(70000, 1));
    EscribeArchivo(enLocal("segunda"), BytesPrueba(70000, 2));
    EXPECT_FALSE(ftp.FTPUploadFile(enLocal("primera"), QStringLiteral("n.pdf")));
    const QStringList restos = EnElServidor(*servidor);
    ASSERT_EQ(restos.size(), 1) << restos.join(' ').toStdString();
    const QString quedo = QStringLiteral("; quedó en el servidor el archivo temporal \"/%1\", que no se pudo borrar").arg(restos[0]);
    EXPECT_TRUE(ftp.GetLastErrorMessage().endsWith(quedo)) << ftp.GetLastErrorMessage().toStdString();
    cFTP otroTrabajo;
    otroTrabajo.SetModePassive();
    otroTrabajo.SetTransferBinary();
    ASSERT_TRUE(otroTrabajo.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, ServidorFTP::clave,
                                           servidor->puerto));
    for (cFTP* f : {&ftp, &otroTrabajo}) {
        EXPECT_FALSE(f->FTPUploadFile(enLocal("segunda"), QStringLiteral("n.pdf")));
        EXPECT_TRUE(f->GetLastErrorMessage().startsWith(QStringLiteral("553"))) << f->GetLastErrorMessage().toStdString();
        EXPECT_TRUE(f->GetLastErrorMessage().endsWith(quedo + anterior)) << f->GetLastErrorMessage().toStdString();
    }
    EXPECT_EQ(EnElServidor(*servidor), restos);
    EXPECT_EQ(LeeArchivo(servidor->ruta(restos[0])), BytesPrueba(70000, 1));
}

// GetFTPFileSize gives -1 only when the server says there is no such file
// (a "550" says so where the account may list the folder); where a "550"
// may be "no right to ask" it is -2 with the server's reply, also for a
// file that is there.
TEST_F(ConexionPrueba, TamanioMenosUnoSoloCuandoElServidorDiceQueNoEsta) {
    struct Caso {
        QStringList opciones;
        qint64 esta, noEsta;
    };
    const Caso casos[] = {
        {{}, 5, -1},
        {{QStringLiteral("--sin-size")}, 5, -1},
        {{QStringLiteral("--permisos"), QStringLiteral("eradfmwMT")}, -2, -2},
        {{QStringLiteral("--sin-mlsd")}, 5, -2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opciones.join(' ').toStdString());
        Conecta(c.opciones);
        EscribeArchivo(servidor->ruta("esta.txt"), "12345");
        for (const auto& [nombre, tamanio] : {std::pair{QStringLiteral("esta.txt"), c.esta},
                                              std::pair{QStringLiteral("no-esta.txt"), c.noEsta}}) {
            EXPECT_EQ(ftp.GetFTPFileSize(nombre), tamanio) << nombre.toStdString();
            if (tamanio == -2) {
                EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("550")))
                    << ftp.GetLastErrorMessage().toStdString();
            }
        }
    }
}

// An account that may upload and list but neither rename nor delete: a new
// file cut in mid-transfer stays under its name, and the error text says
// so.
TEST_F(ConexionPrueba, SubidaCortadaSinBorrarNombraLoQueQueda) {
    Conecta({QStringLiteral("--permisos"), QStringLiteral("elw"), QStringLiteral("--soltar"),
             QStringLiteral("c.bin:65536")});
    EscribeArchivo(enLocal("c.bin"), BytesPrueba(1000000));
    EXPECT_FALSE(ftp.FTPUploadFile(enLocal("c.bin"), QStringLiteral("c.bin")));
    EXPECT_TRUE(ftp.GetLastErrorMessage().contains(
        QStringLiteral("quedó en el servidor el archivo incompleto \"/c.bin\", que no se pudo borrar")))
        << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(EnElServidor(*servidor), QStringList{QStringLiteral("c.bin")});
}

// A folder of 5,000 files (a list of it runs past what a reply on the
// control connection may hold): a new file and a replacement go up all the
// same, whether the server answers a missing name with 550 or with an
// empty listing.
TEST_F(ConexionPrueba, SubidasEnUnaCarpetaDeCincoMilArchivos) {
    for (const bool vacio : {false, true}) {
        SCOPED_TRACE(vacio);
        Conecta(vacio ? QStringList{QStringLiteral("--vacio-si-no-existe")} : QStringList{});
        for (int i = 0; i < 5000; ++i)
            EscribeArchivo(servidor->ruta(QStringLiteral("documento-de-la-carpeta-%1.pdf").arg(i, 5, 10, QLatin1Char('0'))),
                           "x");
        EscribeArchivo(servidor->ruta("reemplazo.pdf"), "la version anterior");
        EscribeArchivo(enLocal("nuevo.pdf"), BytesPrueba(20000));
        EscribeArchivo(enLocal("reemplazo.pdf"), BytesPrueba(30000, 3));
        for (const QString& n : {QStringLiteral("nuevo.pdf"), QStringLiteral("reemplazo.pdf")})
            EXPECT_TRUE(ftp.FTPUploadFile(enLocal(n), n)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(LeeArchivo(servidor->ruta("nuevo.pdf")), BytesPrueba(20000));
        EXPECT_EQ(LeeArchivo(servidor->ruta("reemplazo.pdf")), BytesPrueba(30000, 3));
        EXPECT_EQ(EnElServidor(*servidor).size(), 5002);
    }
}

// An account that may list and upload but neither rename nor delete: a
// new name goes straight up whole, though other names hold it
// ("factura_1.pdf", "21.pdf") and the folder's lines name it as their
// owner; on a server that refuses a question about a missing name ("550")
// and on one that answers it with an empty listing.
TEST_F(ConexionPrueba, NombreDentroDeOtrosNombresYDelDuenioSubeEntero) {
    for (const bool vacio : {false, true}) {
        SCOPED_TRACE(vacio);
        QStringList opciones{QStringLiteral("--permisos"), QStringLiteral("elw")};
        if (vacio) opciones << QStringLiteral("--vacio-si-no-existe");
        Conecta(opciones);
        for (const char* n : {"factura_1.pdf", "21.pdf", "1.pdf.bak"}) EscribeArchivo(servidor->ruta(n), "otro");
        const QString duenio = QFileInfo(servidor->ruta("21.pdf")).owner();
        ASSERT_FALSE(duenio.isEmpty());
        int i = 0;
        for (const QString& nombre : {QStringLiteral("1.pdf"), duenio}) {
            SCOPED_TRACE(nombre.toStdString());
            EscribeArchivo(enLocal("x"), BytesPrueba(70000, ++i));
            EXPECT_TRUE(ftp.FTPUploadFile(enLocal("x"), nombre)) << ftp.GetLastErrorMessage().toStdString();
            EXPECT_EQ(LeeArchivo(servidor->ruta(nombre)), BytesPrueba(70000, i));
        }
        EXPECT_EQ(EnElServidor(*servidor).size(), 5) << EnElServidor(*servidor).join(' ').toStdString();
    }
}

// A refused question about a name says nothing where the client does not
// know that the account may list the folder: the server offers no MLST,
// its MLST gives no "perm" fact, or one without "l". A new name then goes
// through a temporary name: an account that may neither rename nor delete
// fails and says what it lacks, leaving that one file. Nor does a refusal
// tell about a hidden name, even where the account may list: on a server
// that will not rename, such a new name fails, and nothing is left.
TEST_F(ConexionPrueba, NegativaSinDerechoDeListarConocidoNoDaNombreLibre) {
    struct Caso {
        QStringList opciones;
        QString nombre;
        bool resto;  // the temporary file stays
    };
    const QString elw = QStringLiteral("elw");
    const QString permisos = QStringLiteral("--permisos");
    const Caso casos[] = {
        {{permisos, elw, QStringLiteral("--sin-mlsd")}, QStringLiteral("n.bin"), true},
        {{permisos, elw, QStringLiteral("--mlst-sin-perm")}, QStringLiteral("n.bin"), true},
        {{permisos, elw, QStringLiteral("--mlst-perm-sin-l")}, QStringLiteral("n.bin"), true},
        {{QStringLiteral("--rnto-rechazado")}, QStringLiteral(".n.bin"), false},
    };
    EscribeArchivo(enLocal("n.bin"), BytesPrueba(70000));
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.opciones.join(' ').toStdString() << " " << c.nombre.toStdString());
        Conecta(c.opciones);
        EXPECT_FALSE(ftp.FTPUploadFile(enLocal("n.bin"), c.nombre));
        const QString texto = ftp.GetLastErrorMessage();
        EXPECT_FALSE(QFileInfo::exists(servidor->ruta(c.nombre)));
        const QStringList quedan = EnElServidor(*servidor);
        EXPECT_EQ(quedan.size(), c.resto ? 1 : 0) << quedan.join(' ').toStdString();
        if (c.resto && quedan.size() == 1) {
            EXPECT_TRUE(texto.contains(QStringLiteral("la cuenta no puede renombrar ni borrar archivos y el servidor no "
                                                      "dice si \"/%1\" existe")
                                           .arg(c.nombre)))
                << texto.toStdString();
            EXPECT_EQ(LeeArchivo(servidor->ruta(quedan[0])), BytesPrueba(70000));
        } else {
            EXPECT_TRUE(texto.startsWith(QStringLiteral("553"))) << texto.toStdString();
        }
    }
}

// What the account may list is learnt for each folder, and again on each
// connection. An account that may list and upload in its folder, but
// neither list, rename nor delete in a subfolder: new files go straight
// into the first, while in the second a refused question settles nothing
// and the file there stays as it was. Once the server goes and another
// takes its port (an account that may list nothing), the next upload on a
// new connection asks again, and the old file stays; with yet another (an
// account that may list), a new file goes straight again.
TEST_F(ConexionPrueba, DerechoDeListarSeAveriguaPorCarpetaYPorConexion) {
    Conecta({QStringLiteral("--permisos"), QStringLiteral("elw"), QStringLiteral("--permisos-carpeta"),
             QStringLiteral("cerrada:ew")});
    EscribeArchivo(servidor->ruta("cerrada/r.bin"), "vieja");
    EscribeArchivo(enLocal("r.bin"), BytesPrueba(70000));
    for (const QString& destino : {QStringLiteral("a.bin"), QStringLiteral("/cerrada/r.bin"), QStringLiteral("b.bin")}) {
        SCOPED_TRACE(destino.toStdString());
        const bool cerrada = destino.startsWith(QStringLiteral("/cerrada"));
        EXPECT_EQ(ftp.FTPUploadFile(enLocal("r.bin"), destino), !cerrada) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(LeeArchivo(servidor->ruta(destino.mid(destino.startsWith(QLatin1Char('/'))))),
                  cerrada ? QByteArray("vieja") : BytesPrueba(70000));
    }
    const QStringList registro = servidor->registro();
    EXPECT_EQ(registro.filter(QStringLiteral("FEAT")).size(), 1) << registro.join(' ').toStdString();
    EXPECT_EQ(registro.filter(QRegularExpression(QStringLiteral("^MLST /$"))).size(), 1);
    EXPECT_EQ(registro.filter(QRegularExpression(QStringLiteral("^MLST /cerrada$"))).size(), 1);

    const int puerto = servidor->puerto;
    servidor.reset();
    servidor = std::make_unique<ServidorFTP>(
        QStringList{QStringLiteral("--permisos"), QStringLiteral("ew"), QStringLiteral("--puerto"), QString::number(puerto)});
    ASSERT_TRUE(servidor->listo()) << servidor->error.toStdString();
    EscribeArchivo(servidor->ruta("r.bin"), "vieja");
    EXPECT_FALSE(ftp.FTPUploadFile(enLocal("r.bin"), QStringLiteral("/r.bin")));
    EXPECT_TRUE(ftp.GetLastErrorMessage().contains(QStringLiteral("la cuenta no puede renombrar ni borrar archivos")))
        << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(LeeArchivo(servidor->ruta("r.bin")), "vieja");
    EXPECT_EQ(servidor->registro().filter(QStringLiteral("LOGIN")).size(), 1);

    // And one where it may list again: the first answers on the new
    // connection are read as what they are, and a new file goes straight.
    servidor.reset();
    servidor = std::make_unique<ServidorFTP>(
        QStringList{QStringLiteral("--permisos"), QStringLiteral("elw"), QStringLiteral("--puerto"), QString::number(puerto)});
    ASSERT_TRUE(servidor->listo()) << servidor->error.toStdString();
    EXPECT_TRUE(ftp.FTPUploadFile(enLocal("r.bin"), QStringLiteral("/n.bin"))) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(EnElServidor(*servidor), QStringList{QStringLiteral("n.bin")});
}

// SIZE that does not help. A server that answers "450" to SIZE of a file
// that is there and lists another folder for STAT of its name: a listing
// of something else proves nothing, so the upload goes through the
// temporary name and a cut transfer leaves the old file. A server that
// refuses SIZE and keeps 100,000 of 500,000 bytes: the size in the answer
// about the uploaded name fails the upload before the rename. Either way
// the old file stays and nothing else is left.
TEST_F(ConexionPrueba, RespuestaSobreOtraCosaNoPruebaNadaYSuTamanioSeComprueba) {
    QTemporaryDir otra;
    EscribeArchivo(otra.filePath(QStringLiteral("x.txt")), "de otra carpeta");
    struct Caso {
        QStringList opciones;
        QString error;
    };
    const Caso casos[] = {
        {{QStringLiteral("--size-450"), QStringLiteral("--stat-otra"), otra.path(), QStringLiteral("--soltar"),
          QStringLiteral("r.bin:65536")},
         {}},
        {{QStringLiteral("--size-rechazado"), QStringLiteral("--recortar"), QStringLiteral("r.bin:100000")},
         QStringLiteral("el servidor guardó 100000 de 500000 bytes")},
    };
    EscribeArchivo(enLocal("r.bin"), BytesPrueba(500000));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opciones.join(' ').toStdString());
        Conecta(c.opciones);
        EscribeArchivo(servidor->ruta("r.bin"), "la version anterior");
        EXPECT_FALSE(ftp.FTPUploadFile(enLocal("r.bin"), QStringLiteral("r.bin")));
        EXPECT_TRUE(ftp.GetLastErrorMessage().contains(c.error)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(LeeArchivo(servidor->ruta("r.bin")), "la version anterior");
        EXPECT_EQ(EnElServidor(*servidor), QStringList{QStringLiteral("r.bin")});
    }
}

// Pattern characters (* ? [ ] { } ~ \) count only in the name, and only in
// an answer to a question a server may read as a pattern (STAT or NLST of
// it); SIZE and MLST of the name never are, and settle it as for any other
// name. On an account that may list and upload but neither rename nor
// delete, a new file in a folder holding such characters, or under a name
// holding them, goes straight up whole, and nothing else is left: on a
// server that refuses a missing name ("550"; without STAT too), and, for
// the folders, on one that answers it with an empty listing. A server
// that refuses SIZE of a file that is there (or has no SIZE), and STAT of
// a path holding a pattern, in the name or in the folder: MLST of the
// name tells it is there, so the file is replaced through a temporary
// name, or not at all, and a cut transfer leaves it as it was.
TEST_F(ConexionPrueba, CaracteresDePatronCuentanSoloEnElNombreYSiLaPreguntaEsUnPatron) {
    struct Caso {
        QStringList opciones;
        QString carpeta;
        QString nombre;
        bool habia;  // a file already under the name: the upload is cut
    };
    const QString permisos = QStringLiteral("--permisos");
    const QString elw = QStringLiteral("elw");
    const QString vacio = QStringLiteral("--vacio-si-no-existe");
    const Caso casos[] = {
        {{permisos, elw}, QStringLiteral("mes[12]"), QStringLiteral("n.pdf"), false},
        {{permisos, elw}, QStringLiteral("d~x"), QStringLiteral("n.pdf"), false},
        {{permisos, elw}, QString(), QStringLiteral("c[1].pdf"), false},
        {{permisos, elw}, QString(), QStringLiteral("Presupuesto {2}.pdf"), false},
        {{permisos, elw, QStringLiteral("--sin-stat")}, QStringLiteral("a{b}\\c"), QStringLiteral("b?.pdf"), false},
        {{permisos, elw, vacio}, QStringLiteral("mes[12]"), QStringLiteral("n.pdf"), false},
        {{permisos, elw, vacio}, QStringLiteral("d~x"), QStringLiteral("n.pdf"), false},
        {{QStringLiteral("--size-rechazado"), QStringLiteral("--soltar"), QStringLiteral("c[1].pdf:65536")}, QString(),
         QStringLiteral("c[1].pdf"), true},
        {{QStringLiteral("--size-rechazado"), QStringLiteral("--soltar"), QStringLiteral("r.pdf:65536")},
         QStringLiteral("mes[12]"), QStringLiteral("r.pdf"), true},
        {{permisos, elw, QStringLiteral("--sin-size")}, QStringLiteral("mes[12]"), QStringLiteral("r.pdf"), true},
    };
    EscribeArchivo(enLocal("n"), BytesPrueba(300000));
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.opciones.join(' ').toStdString() << " /" << c.carpeta.toStdString() << "/"
                                        << c.nombre.toStdString());
        Conecta(c.opciones);
        QDir().mkpath(servidor->ruta(c.carpeta));
        const QString enServidor = servidor->ruta(c.carpeta.isEmpty() ? c.nombre : c.carpeta + QLatin1Char('/') + c.nombre);
        if (c.habia) EscribeArchivo(enServidor, "la version anterior");
        ASSERT_TRUE(ftp.SetFTPDirectory(QLatin1Char('/') + c.carpeta)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(ftp.FTPUploadFile(enLocal("n"), c.nombre), !c.habia) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(LeeArchivo(enServidor), c.habia ? QByteArray("la version anterior") : BytesPrueba(300000));
        EXPECT_EQ(QDir(servidor->ruta(c.carpeta)).entryList(QDir::Files | QDir::Hidden), QStringList{c.nombre});
    }
}

// A name holding "*" or "?" is never written over a file its pattern
// matches: "ab.pdf" and "bc.pdf" stay as they were while "a*.pdf" and
// "b?.pdf" go up, or fail, under their own names, whatever the account
// and whether the server answers a missing name with "550" or with an
// empty listing.
TEST_F(ConexionPrueba, NombreConComodinNoEscribeSobreLoQueSuPatronNombra) {
    struct Caso {
        QStringList opciones;
        bool sube;
    };
    const QString permisos = QStringLiteral("--permisos");
    const Caso casos[] = {
        {{}, true},
        {{permisos, QStringLiteral("elw")}, true},
        {{permisos, QStringLiteral("elw"), QStringLiteral("--vacio-si-no-existe")}, true},
        {{permisos, QStringLiteral("elw"), QStringLiteral("--sin-stat")}, true},
        {{permisos, QStringLiteral("ew")}, false},
    };
    EscribeArchivo(enLocal("n"), BytesPrueba(70000));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opciones.join(' ').toStdString());
        Conecta(c.opciones);
        EscribeArchivo(servidor->ruta("ab.pdf"), "ab");
        EscribeArchivo(servidor->ruta("bc.pdf"), "bc");
        for (const QString& nombre : {QStringLiteral("a*.pdf"), QStringLiteral("b?.pdf")}) {
            SCOPED_TRACE(nombre.toStdString());
            EXPECT_EQ(ftp.FTPUploadFile(enLocal("n"), nombre), c.sube) << ftp.GetLastErrorMessage().toStdString();
            EXPECT_EQ(LeeArchivo(servidor->ruta(nombre)), c.sube ? BytesPrueba(70000) : QByteArray("<no se pudo leer>"));
        }
        EXPECT_EQ(LeeArchivo(servidor->ruta("ab.pdf")), "ab");
        EXPECT_EQ(LeeArchivo(servidor->ruta("bc.pdf")), "bc");
        EXPECT_EQ(EnElServidor(*servidor).size(), 4) << EnElServidor(*servidor).join(' ').toStdString();
    }
}
