// Uploads of one file at once from one workstation: two programs, an
// upload that waits for its turn, two uploads within one program, two
// programs that cross, and two OS users of one program folder.

#include "apoyo/ConexionPrueba.h"
#include "apoyo/OtraSubida.h"
#include "ftp/VentanasFTP.h"

#include <QDir>
#include <QLabel>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr qint64 Grande = 8000000;
// Each transfer at 4 MB/s: a large file takes two seconds, and two
// transfers go on together (a thread per connection).
const QStringList Simultaneo = {QStringLiteral("--hilos"), QStringLiteral("--limite"), QStringLiteral("4000000")};

}  // namespace

// Two programs upload one existing name at once, the second started while
// the first is sending: the second waits for its turn and says so, also
// when a cleaner of temporary folders went through the programs' temporary
// folder meanwhile (its files removed, or the folder made anew). Whether
// the one waiting is killed, or the one sending, or both run to the end,
// the name holds one upload whole that reported success (the second's,
// when both went up), and nothing else stays.
TEST_F(ConexionPrueba, DosProgramasSubenUnNombreALaVezPorTurnos) {
    enum Muere { Ninguno, Primero, Segundo };
    enum Limpieza { Nada, BorraArchivos, RehaceCarpeta };
    const std::pair<Muere, Limpieza> casos[] = {
        {Segundo, Nada},          {Primero, Nada},          {Ninguno, Nada},          {Ninguno, BorraArchivos},
        {Ninguno, RehaceCarpeta}, {Segundo, BorraArchivos}, {Primero, RehaceCarpeta},
    };
    // The programs' temporary folder is the test's own.
    QTemporaryDir tmp;
    QProcessEnvironment entorno = OtraSubida::deEsteEquipo();
    for (const QString& v : {QStringLiteral("TEMP"), QStringLiteral("TMP")}) entorno.insert(v, tmp.path());
    const QString temporal = Rutas::carpetaTemporalPrivada(tmp.path());
    ASSERT_FALSE(temporal.isEmpty());
    const auto limpia = [&](Limpieza limpieza) {
        if (limpieza == BorraArchivos) {
            for (const QString& n : QDir(temporal).entryList(QDir::Files | QDir::Hidden | QDir::System))
                EXPECT_TRUE(QFile::remove(temporal + n)) << n.toStdString();
        } else if (limpieza == RehaceCarpeta) {
            EXPECT_TRUE(QDir(temporal).removeRecursively());
            EXPECT_EQ(Rutas::carpetaTemporalPrivada(tmp.path()), temporal);
        }
    };
    EscribeArchivo(enLocal("a.pdf"), BytesPrueba(Grande, 1));
    EscribeArchivo(enLocal("b.pdf"), BytesPrueba(Grande, 2));
    for (const auto& [muere, limpieza] : casos) {
        SCOPED_TRACE(testing::Message() << "muere " << muere << ", limpieza " << limpieza);
        servidor = std::make_unique<ServidorFTP>(Simultaneo);
        ASSERT_TRUE(servidor->listo()) << servidor->error.toStdString();
        EscribeArchivo(servidor->ruta("x.pdf"), "la version anterior");
        OtraSubida a(*servidor, {enLocal("a.pdf"), QStringLiteral("x.pdf")}, entorno);
        ASSERT_EQ(a.linea(), QStringLiteral("ENVIA"));
        limpia(limpieza);
        OtraSubida b(*servidor, {enLocal("b.pdf"), QStringLiteral("x.pdf")}, entorno);
        EXPECT_EQ(b.linea().toStdString(), "ESPERA");
        if (muere == Segundo) b.mata();
        if (muere == Primero) a.mata();
        const QString finA = muere == Primero ? QString() : a.fin();
        const QString finB = muere == Segundo ? QString() : b.fin();
        const QByteArray queda = LeeArchivo(servidor->ruta("x.pdf"));
        const bool deA = queda == BytesPrueba(Grande, 1);
        const bool deB = queda == BytesPrueba(Grande, 2);
        EXPECT_TRUE((deA && finA == QLatin1String("OK")) || (deB && finB == QLatin1String("OK")))
            << "A: " << finA.toStdString() << "; B: " << finB.toStdString() << "; x.pdf: " << queda.size() << " bytes";
        if (muere == Ninguno) {
            EXPECT_EQ(finA, QStringLiteral("OK"));
            EXPECT_EQ(finB, QStringLiteral("OK"));
            EXPECT_TRUE(deB);
        }
        EXPECT_EQ(EnElServidor(*servidor), QStringList{QStringLiteral("x.pdf")});
    }
}

// Two programs each send one file and, while it goes, start an upload of
// the file the other is sending (the command runner beside the FTP window,
// say). Waiting there would wait for ever, each for the other: the second
// upload of each fails at once, saying so, and sends nothing; the first of
// each goes up whole.
TEST_F(ConexionPrueba, DosProgramasQueSeCruzanNoSeEsperanUnoAlOtro) {
    servidor = std::make_unique<ServidorFTP>(Simultaneo);
    ASSERT_TRUE(servidor->listo()) << servidor->error.toStdString();
    EscribeArchivo(servidor->ruta("x.pdf"), "la version anterior de x");
    EscribeArchivo(servidor->ruta("y.pdf"), "la version anterior de y");
    for (int i = 1; i <= 4; ++i) EscribeArchivo(enLocal(QStringLiteral("%1.pdf").arg(i)), BytesPrueba(Grande, i));
    OtraSubida uno(*servidor, {enLocal("1.pdf"), QStringLiteral("x.pdf"), enLocal("3.pdf"), QStringLiteral("y.pdf")});
    ASSERT_EQ(uno.linea(), QStringLiteral("ENVIA"));
    OtraSubida dos(*servidor, {enLocal("2.pdf"), QStringLiteral("y.pdf"), enLocal("4.pdf"), QStringLiteral("x.pdf")});
    ASSERT_EQ(dos.linea(), QStringLiteral("ENVIA"));
    uno.segunda();
    dos.segunda();
    const QString cruce = QStringLiteral(
        "2 FALLO FTPUploadFile error code: 93 Message: API function called from within callback (otra subida de "
        "\"/%1\" está en curso en otro programa de este equipo y este programa tiene otra subida en curso; intente "
        "nuevamente cuando termine)");
    EXPECT_EQ(uno.linea().toStdString(), cruce.arg(QStringLiteral("y.pdf")).toStdString());
    EXPECT_EQ(dos.linea().toStdString(), cruce.arg(QStringLiteral("x.pdf")).toStdString());
    EXPECT_EQ(uno.fin().toStdString(), "OK");
    EXPECT_EQ(dos.fin().toStdString(), "OK");
    EXPECT_EQ(LeeArchivo(servidor->ruta("x.pdf")), BytesPrueba(Grande, 1));
    EXPECT_EQ(LeeArchivo(servidor->ruta("y.pdf")), BytesPrueba(Grande, 2));
    EXPECT_EQ(EnElServidor(*servidor), (QStringList{QStringLiteral("x.pdf"), QStringLiteral("y.pdf")}));
}

// An upload that finds another program sending the same file waits for
// its turn: its progress says so once, (0, -1), with the bar busy and the
// reporting window's text telling why (in command mode, the notification
// window's; in window mode, the progress window's), both as they were
// once the wait ends. The operator's stop ends the wait at once (the
// other program still sending) and leaves the other's file to go up;
// without it, the upload goes up once the other is done.
TEST_F(ConexionPrueba, LaEsperaDelTurnoSeMuestraYCedeAlOperador) {
    Conecta(Simultaneo);
    EscribeArchivo(servidor->ruta("x.pdf"), "la version anterior");
    EscribeArchivo(enLocal("a.pdf"), BytesPrueba(Grande, 1));
    EscribeArchivo(enLocal("b.pdf"), BytesPrueba(300000, 2));
    for (const bool anula : {true, false}) {
        SCOPED_TRACE(anula);
        gModoNotificacion = !anula;
        QLabel* texto = gModoNotificacion ? frmNotificacionRecepcioon().LblInfo : frmMsg().Label1;
        QProgressBar* barra = gModoNotificacion ? frmNotificacionRecepcioon().pb : frmMsg().pb;
        texto->setText(QStringLiteral("Subiendo x.pdf"));
        OtraSubida a(*servidor, enLocal("a.pdf"), QStringLiteral("x.pdf"));
        ASSERT_EQ(a.linea(), QStringLiteral("ENVIA"));
        std::vector<std::pair<qint64, qint64>> p;
        int maximoEnLaEspera = -1;
        QString textoEnLaEspera;
        auto c = QObject::connect(&ftp, &cFTP::FileTransferProgress, [&](qint64 enviados, qint64 total) {
            p.emplace_back(enviados, total);
            if (total >= 0) return;
            maximoEnLaEspera = barra->maximum();
            textoEnLaEspera = texto->text();
            if (anula) QTimer::singleShot(100, [this] { ftp.AnulaOperacion(); });
        });
        const bool subio = ftp.FTPUploadFile(enLocal("b.pdf"), QStringLiteral("x.pdf"));
        QObject::disconnect(c);
        EXPECT_EQ(subio, !anula) << ftp.GetLastErrorMessage().toStdString();
        if (anula) {
            EXPECT_TRUE(a.corre());
        }
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.front(), std::make_pair(qint64(0), qint64(-1)));
        EXPECT_EQ(std::count_if(p.begin(), p.end(), [](const auto& e) { return e.second < 0; }), 1);
        EXPECT_EQ(maximoEnLaEspera, 0);
        EXPECT_EQ(textoEnLaEspera,
                  QStringLiteral("Subiendo x.pdf\nEsperando que termine otra subida de \"/x.pdf\" desde este equipo"));
        EXPECT_EQ(texto->text(), QStringLiteral("Subiendo x.pdf"));
        EXPECT_EQ(a.fin(), QStringLiteral("OK"));
        if (anula) {
            EXPECT_EQ(ftp.GetLastErrorMessage(),
                      QStringLiteral("FTPUploadFile error code: 42 Message: operación anulada por el operador"));
            EXPECT_EQ(LeeArchivo(servidor->ruta("x.pdf")), BytesPrueba(Grande, 1));
            // A stop drops the connection.
            ASSERT_TRUE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, ServidorFTP::clave,
                                           servidor->puerto));
        } else {
            EXPECT_EQ(p.back(), std::make_pair(qint64(300000), qint64(300000)));
            EXPECT_EQ(barra->maximum(), 300000);
            EXPECT_EQ(LeeArchivo(servidor->ruta("x.pdf")), BytesPrueba(300000, 2));
        }
        EXPECT_EQ(EnElServidor(*servidor), QStringList{QStringLiteral("x.pdf")});
    }
    gModoNotificacion = false;
}

// Within one program, an upload of a file that another upload of it is
// sending to the same server (the runner's, say, while the FTP window's
// goes on) cannot wait for it, as the one sending runs under it: it fails
// at once, saying so, while another file goes up; the one sending puts
// its file whole in place. The same server by another name is another
// server: there the second upload goes up through a temporary name of its
// own, and the first then puts its file whole in place.
TEST_F(ConexionPrueba, DentroDeUnProgramaLaSegundaSubidaDeUnArchivoNoLoPisa) {
    Conecta(Simultaneo);
    EscribeArchivo(enLocal("a.pdf"), BytesPrueba(Grande, 1));
    EscribeArchivo(enLocal("b.pdf"), BytesPrueba(300000, 2));
    for (const QString& nombreServidor : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        SCOPED_TRACE(nombreServidor.toStdString());
        const bool mismoNombre = nombreServidor == QLatin1String("127.0.0.1");
        for (const QString& n : EnElServidor(*servidor)) QFile::remove(servidor->ruta(n));
        EscribeArchivo(servidor->ruta("x.pdf"), "la version anterior");
        cFTP otra;
        otra.SetModePassive();
        otra.SetTransferBinary();
        ASSERT_TRUE(otra.OpenConnection(nombreServidor, ServidorFTP::usuario, ServidorFTP::clave, servidor->puerto))
            << otra.GetLastErrorMessage().toStdString();
        int intentos = 0;
        bool subioLaOtra = false;
        QString textoDeLaOtra;
        auto c = QObject::connect(&ftp, &cFTP::FileTransferProgress, [&](qint64 enviados, qint64 total) {
            if (intentos > 0 || enviados == 0 || enviados == total) return;
            ++intentos;
            subioLaOtra = otra.FTPUploadFile(enLocal("b.pdf"), QStringLiteral("x.pdf"));
            textoDeLaOtra = otra.GetLastErrorMessage();
            EXPECT_TRUE(otra.FTPUploadFile(enLocal("b.pdf"), QStringLiteral("y.pdf"))) << otra.GetLastErrorMessage().toStdString();
        });
        EXPECT_TRUE(ftp.FTPUploadFile(enLocal("a.pdf"), QStringLiteral("x.pdf"))) << ftp.GetLastErrorMessage().toStdString();
        QObject::disconnect(c);
        EXPECT_EQ(intentos, 1);
        EXPECT_EQ(subioLaOtra, !mismoNombre) << textoDeLaOtra.toStdString();
        if (mismoNombre) {
            EXPECT_EQ(textoDeLaOtra, QStringLiteral("FTPUploadFile error code: 93 Message: API function called from "
                                                    "within callback (otra subida de \"/x.pdf\" está en curso en este "
                                                    "programa; intente nuevamente cuando termine)"));
        }
        EXPECT_EQ(LeeArchivo(servidor->ruta("x.pdf")), BytesPrueba(Grande, 1));
        EXPECT_EQ(LeeArchivo(servidor->ruta("y.pdf")), BytesPrueba(300000, 2));
        EXPECT_EQ(EnElServidor(*servidor), (QStringList{QStringLiteral("x.pdf"), QStringLiteral("y.pdf")}));
    }
}

// Two OS users of one machine whose programs share one program folder (one
// that every user may write) keep turns of their own there: each upload
// goes up as it would alone, whichever user's upload came first.
TEST_F(ConexionPrueba, DosUsuariosDeUnaCarpetaDelProgramaSubenCadaUnoConSusTurnos) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to upload as another OS user";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) GTEST_SKIP() << "no setpriv";
    // A folder every user may enter (the build folder may sit where the
    // other user cannot), with sube_ftp, the files to upload and the
    // program folder.
    QTemporaryDir compartida(QStringLiteral("/tmp/subidas-de-dos-usuarios-XXXXXX"));
    ASSERT_TRUE(compartida.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(compartida.path()).constData(), 0755), 0);
    const QString carpeta = compartida.filePath(QStringLiteral("programa"));
    ASSERT_TRUE(QDir().mkdir(carpeta));
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 01777), 0);
    const QString programa = compartida.filePath(QStringLiteral("sube_ftp"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SUBE_FTP), programa));
    ASSERT_EQ(::chmod(QFile::encodeName(programa).constData(), 0755), 0);
    for (int i = 1; i <= 3; ++i) {
        const QString archivo = compartida.filePath(QStringLiteral("%1.pdf").arg(i));
        EscribeArchivo(archivo, BytesPrueba(40000, i));
        ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0644), 0);
    }
    Conecta();
    Rutas::estableceCarpetaPrograma(carpeta);
    QProcessEnvironment entorno = OtraSubida::deEsteEquipo();
    entorno.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    entorno.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const QStringList comoOtroUsuario = {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                         QStringLiteral("--clear-groups"), QStringLiteral("--"), programa};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const QString archivo = compartida.filePath(QStringLiteral("%1.pdf").arg(i));
        if (i == 2) {
            EXPECT_TRUE(ftp.FTPUploadFile(archivo, QStringLiteral("x.pdf"))) << ftp.GetLastErrorMessage().toStdString();
        } else {
            OtraSubida otroUsuario(*servidor, {archivo, QStringLiteral("x.pdf")}, entorno, comoOtroUsuario);
            EXPECT_EQ(otroUsuario.fin().toStdString(), "OK");
        }
        EXPECT_EQ(LeeArchivo(servidor->ruta("x.pdf")), BytesPrueba(40000, i));
        EXPECT_EQ(EnElServidor(*servidor), QStringList{QStringLiteral("x.pdf")});
    }
}
