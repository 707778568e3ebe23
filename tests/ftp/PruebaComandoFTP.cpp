// The FTP command runner: its grammar, every mode against the loopback
// server, the retry after a refused upload, refused names and failures.

#include "apoyo/ConexionPrueba.h"
#include "apoyo/ServidorFTP.h"
#include "common/ClavesMemoria.h"
#include "common/Entorno.h"
#include "ftp/EjecutaComandoFTP.h"
#include "ftp/ModNotificacion.h"
#include "ftp/VentanasFTP.h"
#include "ftp/frmMainFTP.h"
#include "platform/Error.h"
#include "platform/Utiles.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// The runner cannot take the fixture's password (it holds a ";").
const QString Clave = QStringLiteral("clave de prueba");

struct Aviso {
    QString titulo;
    QString info;
};

// Counts the times the notification window is shown.
class VigiaMuestras : public QObject {
public:
    int muestras = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("FrmNotificacionRecepcioon")) ++muestras;
        return false;
    }
};

class ComandoFTP : public PruebaConEntorno {
protected:
    void SetUp() override {
        // The FTP window an empty command opens reads these.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, entorno.dir.path() + QStringLiteral("/ajustes"));
        estableceClavesFTP(&llavero);
        EstableceObservadorAvisosFTP([this](const QString& t, const QString& i) { avisos.push_back({t, i}); });
        qApp->installEventFilter(&vigia);
        destino = entorno.dir.path() + QStringLiteral("/destino/");
        QDir().mkpath(destino);
    }
    void TearDown() override {
        DescargaFrmMainFTP();
        estableceClavesFTP(nullptr);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, {});
        EstableceObservadorAvisosFTP({});
        qApp->removeEventFilter(&vigia);
    }
    void Arranca(QStringList opciones = {}) {
        opciones << QStringLiteral("--clave") << Clave;
        servidor = std::make_unique<ServidorFTP>(opciones);
        ASSERT_TRUE(servidor->listo()) << servidor->error.toStdString();
    }
    // The connection pairs followed by `resto`.
    QString Comando(const QString& resto, const QString& clave = Clave) const {
        return QStringLiteral("SERVER=127.0.0.1;USUARIO=%1;PASSWORD=%2;PUERTO=%3;DIRDESTINO=%4;")
                   .arg(ServidorFTP::usuario, clave)
                   .arg(servidor->puerto)
                   .arg(destino) +
               resto;
    }
    bool Ejecuta(const QString& comando) {
        bool resultado = false;
        EjecutaComandoFTP(comando, resultado, &fallidos);
        return resultado;
    }
    QStringList Infos() const {
        QStringList r;
        for (const Aviso& a : avisos) r << a.info;
        return r;
    }

    std::unique_ptr<ServidorFTP> servidor;
    QString destino;
    std::vector<Aviso> avisos;
    VigiaMuestras vigia;
    ClavesMemoria llavero;
    int fallidos = -1;
};

}  // namespace

TEST(GramaticaComandoFTP, ValoresPorOmisionMayusculasBlancosYTrampasDeSubcadena) {
    struct Caso {
        const char* comando;
        ValoresComandoFTP esperado;
    };
    const Caso casos[] = {
        {"", {"", "", "", "", "21", "", "/", "", "", ""}},
        {"PUERTO=   ;DIRWEB=  ;", {"", "", "", "", "21", "", "/", "", "", ""}},
        {"download=si;Server=ftp.x;usuario= u ;PASSWORD=a=b c;puerto=2121;ARCHIVO=f.txt;dirweb=doc/a;"
         "DIRDESTINO=C:\\tmp\\x;PROXY=p;PROXYPASS=q;",
         {"si", "ftp.x", " u ", "a=b c", "2121", "f.txt", "/doc/a", "C:/tmp/x/", "p", "q"}},
        // Each key only at the start of its own pair.
        {"PROXYPASS=secreto;PROXY=prx;", {"", "", "", "", "21", "", "/", "", "prx", "secreto"}},
        {"USUARIO=SERVER=x;SERVER=host;", {"", "host", "SERVER=x", "", "21", "", "/", "", "", ""}},
        {"PROXYPASS=x;", {"", "", "", "", "21", "", "/", "", "", "x"}},
        {"DIRWEB=/ya/con/barra;", {"", "", "", "", "21", "", "/ya/con/barra", "", "", ""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comando);
        const ValoresComandoFTP v = LeeComandoFTP(QString::fromUtf8(c.comando));
        const ValoresComandoFTP& e = c.esperado;
        EXPECT_EQ(v.download, e.download);
        EXPECT_EQ(v.server, e.server);
        EXPECT_EQ(v.usuario, e.usuario);
        EXPECT_EQ(v.password, e.password);
        EXPECT_EQ(v.puerto, e.puerto);
        EXPECT_EQ(v.archivo, e.archivo);
        EXPECT_EQ(v.dirWeb, e.dirWeb);
        EXPECT_EQ(v.dirDestino, e.dirDestino);
        EXPECT_EQ(v.proxy, e.proxy);
        EXPECT_EQ(v.proxyPass, e.proxyPass);
    }
}

TEST(GramaticaComandoFTP, ParesMalFormadosNombranLaClaveNuncaElValor) {
    struct Caso {
        const char* comando;
        const char* descripcion;
    };
    const Caso casos[] = {
        {"SERVER=h;PASSWORD=se;creto;", "Falta el \"=\" en el par que sigue a la clave PASSWORD"},
        {"PASSWORD=se;cre=to;", "Clave desconocida en el par que sigue a la clave PASSWORD"},
        {"SERVER=h;PASSWORD=x;SERVER=otro;", "La clave SERVER está más de una vez en el comando"},
        {"server=h;SERVER=h;", "La clave SERVER está más de una vez en el comando"},
        {"SERVER =h;", "Clave desconocida en el primer par del comando"},
        {"SERVER=h;;", "Falta el \"=\" en el par que sigue a la clave SERVER"},
        {"SERVER=h;DIRWEB=/a", "Falta el \";\" que cierra el valor de la clave DIRWEB"},
        {"PASSWORD=secreto", "Falta el \";\" que cierra el valor de la clave PASSWORD"},
        {"SERVER=h;secreto", "Falta el \";\" que cierra el último par del comando (en el par que sigue a la clave SERVER)"},
        {"DIRWEB=/a/../b;", "La clave DIRWEB no puede subir de carpeta (\"..\")"},
        {"DIRWEB=..;", "La clave DIRWEB no puede subir de carpeta (\"..\")"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comando);
        try {
            LeeComandoFTP(QString::fromUtf8(c.comando));
            ADD_FAILURE() << "no error";
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.Number, NumeroError::ArgumentoInvalido);
            EXPECT_EQ(e.Description, QString::fromUtf8(c.descripcion));
            EXPECT_FALSE(e.Description.contains(QLatin1String("creto")));
        }
    }
    // Large commands and values are read whole.
    const QString largo(100000, QLatin1Char('x'));
    EXPECT_EQ(LeeComandoFTP(QStringLiteral("ARCHIVO=") + largo + QLatin1Char(';')).archivo, largo);
}

TEST(GramaticaComandoFTP, NombresQueSalenDeLaCarpeta) {
    for (const char* n : {"", "  ", ".", "..", " .. ", "a/b", "a\\b", "/etc", "..\\x"})
        EXPECT_FALSE(NombreArchivoFTPValido(QString::fromUtf8(n))) << n;
    for (const char* n : {"a.txt", "..a", "a..", " nombre con blancos ", ".oculto"})
        EXPECT_TRUE(NombreArchivoFTPValido(QString::fromUtf8(n))) << n;
}

TEST_F(ComandoFTP, ComandoVacioMuestraLaVentanaYNoNotifica) {
    gModoNotificacion = true;
    EXPECT_TRUE(Ejecuta(QStringLiteral("   ")));
    EXPECT_FALSE(gModoNotificacion);
    ASSERT_TRUE(FrmMainFTPCargado());
    EXPECT_TRUE(MuestraFrmMainFTP().isVisible());
    // Any non-empty command unloads it at the end.
    EXPECT_TRUE(Ejecuta(QStringLiteral("DOWNLOAD=NO;")));
    EXPECT_TRUE(gModoNotificacion);
    EXPECT_FALSE(FrmMainFTPCargado());
}

TEST_F(ComandoFTP, UnArchivoSubeBajaYSeBorra) {
    Arranca();
    const QByteArray datos = BytesPrueba(70000, 3);
    EscribeArchivo(destino + "uno.bin", datos);

    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=no;ARCHIVO=uno.bin;DIRWEB=sub/nivel;"))));
    EXPECT_EQ(fallidos, 0);
    EXPECT_EQ(LeeArchivo(servidor->ruta("sub/nivel/uno.bin")), datos);
    ASSERT_FALSE(avisos.empty());
    EXPECT_EQ(avisos.front().titulo, QStringLiteral("Subiendo Información"));
    EXPECT_EQ(avisos.front().info, QStringLiteral("Subiendo uno.bin"));
    EXPECT_GE(vigia.muestras, 1);
    EXPECT_FALSE(frmNotificacionRecepcioonCargada());

    QFile::remove(destino + "uno.bin");
    avisos.clear();
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=Si;ARCHIVO=uno.bin;DIRWEB=/sub/nivel;"))));
    EXPECT_EQ(fallidos, 0);
    EXPECT_EQ(LeeArchivo(destino + "uno.bin"), datos);
    ASSERT_FALSE(avisos.empty());
    EXPECT_EQ(avisos.front().info, QStringLiteral("Descargando uno.bin"));

    // A mode word it does not know transfers nothing.
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=QUIZAS;ARCHIVO=uno.bin;DIRWEB=/sub/nivel;"))));
    EXPECT_EQ(fallidos, 0);
    EXPECT_TRUE(QFileInfo::exists(servidor->ruta("sub/nivel/uno.bin")));

    const int muestras = vigia.muestras;
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=BORRAR;ARCHIVO=uno.bin;DIRWEB=/sub/nivel;"))));
    EXPECT_EQ(fallidos, 0);
    EXPECT_FALSE(QFileInfo::exists(servidor->ruta("sub/nivel/uno.bin")));
    EXPECT_EQ(vigia.muestras, muestras);  // deleting shows nothing

    // A missing file is a failure the caller can count.
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=BORRAR;ARCHIVO=uno.bin;DIRWEB=/sub/nivel;"))));
    EXPECT_EQ(fallidos, 1);
    EXPECT_TRUE(entorno.dialogos.mostrados.empty());
}

TEST_F(ComandoFTP, TodosSubeLaCarpetaLocalOBajaLaRemota) {
    Arranca();
    EscribeArchivo(destino + "a.txt", "primero");
    EscribeArchivo(destino + ".oculto", "oculto");
    QDir(destino).mkdir("subcarpeta");
    // "BORRAR" with "TODOS" uploads (it deletes nothing).
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=BORRAR;ARCHIVO=todos;DIRWEB=up;"))));
    EXPECT_EQ(fallidos, 0);
    EXPECT_EQ(LeeArchivo(servidor->ruta("up/a.txt")), "primero");
    EXPECT_EQ(LeeArchivo(servidor->ruta("up/.oculto")), "oculto");
    EXPECT_FALSE(QFileInfo::exists(servidor->ruta("up/subcarpeta")));

    QDir().mkpath(servidor->ruta("down/carpeta"));
    EscribeArchivo(servidor->ruta("down/x.bin"), BytesPrueba(5000, 1));
    EscribeArchivo(servidor->ruta("down/y.bin"), BytesPrueba(0, 2));
    const QString nueva = entorno.dir.path() + QStringLiteral("/nueva");
    destino = nueva + QLatin1Char('/');
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=SI;ARCHIVO=TODOS;DIRWEB=/down;"))));
    EXPECT_EQ(fallidos, 0);
    EXPECT_EQ(LeeArchivo(nueva + "/x.bin"), BytesPrueba(5000, 1));
    EXPECT_EQ(LeeArchivo(nueva + "/y.bin"), QByteArray());
    EXPECT_FALSE(QFileInfo::exists(nueva + "/carpeta"));
    // The missing folder was made for the owner alone, and writable.
    const QFile::Permissions p = QFileInfo(nueva).permissions();
    EXPECT_TRUE(p.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                      QFile::ExeOther));
    EXPECT_FALSE(QFileInfo(nueva).isHidden());
}

// A server that lists in DOS style: every file comes down, folders are
// passed over. A listing the client cannot read is a failure of the job,
// not an empty folder.
TEST_F(ComandoFTP, ListadoDOSBajaTodoYElIlegibleSeCuenta) {
    QTemporaryDir crudo;
    const QString listado = crudo.filePath(QStringLiteral("listado"));
    EscribeArchivo(listado, "12-15-25  03:01PM                 5000 factura 1.pdf\r\n"
                            "12-15-25  03:02PM       <DIR>          carpeta\r\n"
                            "01-02-26  11:59AM                    3 b.txt\r\n");
    Arranca({QStringLiteral("--sin-mlsd"), QStringLiteral("--listado-crudo"), listado});
    QDir().mkpath(servidor->ruta("carpeta"));
    EscribeArchivo(servidor->ruta("factura 1.pdf"), BytesPrueba(5000, 4));
    EscribeArchivo(servidor->ruta("b.txt"), "bbb");
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=SI;ARCHIVO=TODOS;"))));
    EXPECT_EQ(fallidos, 0);
    EXPECT_EQ(LeeArchivo(destino + "factura 1.pdf"), BytesPrueba(5000, 4));
    EXPECT_EQ(LeeArchivo(destino + "b.txt"), "bbb");
    EXPECT_FALSE(QFileInfo::exists(destino + "carpeta"));

    EscribeArchivo(listado, "Archivo: factura 1.pdf 5000 bytes\r\nArchivo: b.txt 3 bytes\r\n");
    QFile::remove(destino + "b.txt");
    Ejecuta(Comando(QStringLiteral("DOWNLOAD=SI;ARCHIVO=TODOS;")));
    EXPECT_EQ(fallidos, 1);
    EXPECT_FALSE(QFileInfo::exists(destino + "b.txt"));
}

// A listing whose good entry is followed by a line the client cannot read:
// the entry still comes down, and the job counts the listing as failed.
TEST_F(ComandoFTP, ListadoConLineaIlegibleBajaLoLegibleYCuentaLaFalla) {
    struct Caso {
        const char* listado;
        bool mlsd;
    };
    const Caso casos[] = {
        {"type=file;size=2;modify=20260101000000; a.txt\r\n226 fin.txt\r\n", true},
        {"-rw-r--r-- 1 u g 2 Jan  1  2026 a.txt\r\n+i8388621.48594,m825718503,r,s280,\tdjb.html\r\n", false},
        {"-rw-r--r-- 1 u g 2 Jan  1  2026 a.txt\r\n- [R----F--] rhesus 214059 Oct 20 15:27 cx.exe\r\n", false},
    };
    QTemporaryDir crudo;
    const QString listado = crudo.filePath(QStringLiteral("listado"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.listado);
        EscribeArchivo(listado, c.listado);
        QStringList opciones{QStringLiteral("--listado-crudo"), listado};
        if (!c.mlsd) opciones << QStringLiteral("--sin-mlsd");
        Arranca(opciones);
        EscribeArchivo(servidor->ruta("a.txt"), "aa");
        QFile::remove(destino + "a.txt");
        EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=SI;ARCHIVO=TODOS;"))));
        EXPECT_EQ(fallidos, 1);
        EXPECT_EQ(LeeArchivo(destino + "a.txt"), "aa");
    }
}

TEST_F(ComandoFTP, ListaEnCualquierMayusculaConDownloadSiSube) {
    Arranca();
    EscribeArchivo(destino + "f1.txt", "uno");
    EscribeArchivo(destino + "fé 2.txt", "dos");
    entorno.escribe("comandosi.TXT", "f1.txt\r\n\r\n" + Utiles::AWindows1252(QStringLiteral("fé 2.txt")) + "\r\n");
    EXPECT_FALSE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=SI;ARCHIVO=ComandosI.txt;DIRWEB=DOC_ONLINE/;"))));
    EXPECT_EQ(fallidos, 0);
    EXPECT_EQ(LeeArchivo(servidor->ruta("DOC_ONLINE/f1.txt")), "uno");
    EXPECT_EQ(LeeArchivo(servidor->ruta(QStringLiteral("DOC_ONLINE/fé 2.txt"))), "dos");
    ASSERT_EQ(avisos.size(), 2u);
    EXPECT_EQ(avisos[0].titulo, QStringLiteral("Subiendo 1 de 3"));
    EXPECT_EQ(avisos[1].titulo, QStringLiteral("Subiendo 3 de 3"));
    EXPECT_EQ(avisos[1].info, QStringLiteral("Subiendo fé 2.txt"));
}

TEST_F(ComandoFTP, SubidaRechazadaSeReintentaTrasReconectar) {
    Arranca({QStringLiteral("--rechazar-primera"), QStringLiteral("b.txt")});
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) EscribeArchivo(destino + n, QByteArray("contenido ") + n);
    entorno.escribe("ComandosI.txt", "a.txt\r\nb.txt\r\nc.txt\r\n");
    EXPECT_FALSE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=NO;ARCHIVO=ComandosI.txt;"))));
    EXPECT_EQ(fallidos, 0);
    EXPECT_EQ(LeeArchivo(servidor->ruta("b.txt")), "contenido b.txt");
    const QStringList infos = Infos();
    const QStringList esperado = {QStringLiteral("Subiendo a.txt"), QStringLiteral("Subiendo b.txt"),
                                  QStringLiteral("** FALLO  b.txt: 451 Subida rechazada por el servidor de pruebas."),
                                  QStringLiteral("** REINTENTANDO  b.txt"),
                                  QStringLiteral("** OK  b.txt"), QStringLiteral("Subiendo c.txt")};
    EXPECT_EQ(infos, esperado);
    for (const Aviso& a : avisos) EXPECT_EQ(a.titulo.left(9), QStringLiteral("Subiendo "));
    // The retry logged in again.
    EXPECT_EQ(servidor->registro().filter(QStringLiteral("LOGIN")).size(), 2);
}

TEST_F(ComandoFTP, ListaQueFallaEnteraYLineasVaciasContadas) {
    Arranca();
    entorno.escribe("ComandosI.txt", "falta1.txt\r\n\r\nfalta2.txt\r\n../fuera.txt");
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=NO;ARCHIVO=comandosi.txt;"))));
    EXPECT_EQ(fallidos, 3);
    QStringList titulos;
    for (const Aviso& a : avisos) titulos << a.titulo;
    EXPECT_TRUE(titulos.contains(QStringLiteral("Subiendo 3 de 4")));
    EXPECT_TRUE(titulos.contains(QStringLiteral("Subiendo 4 de 4")));
    EXPECT_FALSE(titulos.contains(QStringLiteral("Subiendo 2 de 4")));
    EXPECT_TRUE(Infos().contains(QStringLiteral("** FALLO  ../fuera.txt")));
    EXPECT_FALSE(Infos().contains(QStringLiteral("** REINTENTANDO  ../fuera.txt")));

    // One of several going up is enough for success; the rest are counted.
    EscribeArchivo(destino + "falta2.txt", "ahora está");
    EXPECT_FALSE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=NO;ARCHIVO=comandosi.txt;"))));
    EXPECT_EQ(fallidos, 2);
}

TEST_F(ComandoFTP, NombresQueSalenDeLaCarpetaSeRechazan) {
    Arranca();
    const QString secreto = entorno.dir.path() + QStringLiteral("/secreto.txt");
    EscribeArchivo(secreto, "no sale");
    EscribeArchivo(servidor->ruta("fuera.txt"), "no entra");
    QDir().mkpath(servidor->ruta("web"));
    for (const QString& a : {QStringLiteral("../secreto.txt"), QStringLiteral("..\\secreto.txt"), QStringLiteral(".."),
                             QStringLiteral("/etc/passwd")}) {
        SCOPED_TRACE(a.toStdString());
        EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=NO;DIRWEB=web;ARCHIVO=") + a + QLatin1Char(';'))));
        EXPECT_EQ(fallidos, 1);
        EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=SI;DIRWEB=web;ARCHIVO=") + a + QLatin1Char(';'))));
        EXPECT_EQ(fallidos, 1);
        EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=BORRAR;DIRWEB=web;ARCHIVO=../fuera.txt;"))));
        EXPECT_EQ(fallidos, 1);
    }
    EXPECT_EQ(QDir(servidor->ruta("web")).entryList(QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_EQ(LeeArchivo(secreto), "no sale");
    EXPECT_EQ(LeeArchivo(servidor->ruta("fuera.txt")), "no entra");
    EXPECT_TRUE(QDir(destino).isEmpty());

    // A remote folder that climbs out stops the command.
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=SI;DIRWEB=web/../..;ARCHIVO=TODOS;"))));
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Atencion"));
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.contains(QLatin1String("DIRWEB no puede subir")));
    EXPECT_TRUE(servidor->registro().filter(QStringLiteral("LOGIN")).size() >= 1);
}

TEST_F(ComandoFTP, ClaveIncorrectaNoDiceNadaNiMuestraLaNotificacion) {
    Arranca();
    EscribeArchivo(destino + "a.txt", "x");
    entorno.escribe("ComandosI.txt", "a.txt\r\n");
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=NO;ARCHIVO=ComandosI.txt;"), QStringLiteral("mala"))));
    EXPECT_EQ(fallidos, 0);
    EXPECT_TRUE(entorno.dialogos.mostrados.empty());
    EXPECT_EQ(vigia.muestras, 0);
    EXPECT_TRUE(avisos.empty());
    EXPECT_FALSE(QFileInfo::exists(servidor->ruta("a.txt")));

    // A password holding ";" never reaches the server nor the box.
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=NO;ARCHIVO=a.txt;"), QStringLiteral("mi;clave"))));
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_FALSE(entorno.dialogos.ultimoMensaje()->texto.contains(QLatin1String("clave;")));
    EXPECT_FALSE(entorno.dialogos.ultimoMensaje()->texto.contains(QLatin1String("mi")));
    EXPECT_EQ(servidor->registro().filter(QStringLiteral("LOGIN")).size(), 0);
}

TEST_F(ComandoFTP, ListaInexistenteAbreAtencionYAnularSale) {
    Arranca();
    MuestraFrmMainFTP();
    entorno.dialogos.respuestas = {Respuesta::Abort};
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=NO;ARCHIVO=ComandosI.txt;DIRWEB=web;"))));
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    const auto* m = entorno.dialogos.ultimoMensaje();
    EXPECT_EQ(m->titulo, QStringLiteral("Atencion"));
    EXPECT_EQ(m->estilo, Estilo::AbortRetryIgnore);
    EXPECT_EQ(m->texto, QStringLiteral("Error No se encontró el archivo\r\nArchivo:") + entorno.carpeta() +
                            QStringLiteral("ComandosI.txt\r\nDest: ") + destino +
                            QStringLiteral("\r\nimagen: \r\nDirWeb /web"));
    EXPECT_TRUE(avisos.empty());
    // Abort leaves at once: the FTP window stays.
    EXPECT_TRUE(FrmMainFTPCargado());

    // Ignore goes on without the list: nothing is sent, the ending runs.
    entorno.dialogos.respuestas = {Respuesta::Ignore};
    EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=NO;ARCHIVO=ComandosI.txt;DIRWEB=web;"))));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 2);
    EXPECT_FALSE(FrmMainFTPCargado());
}

// A file stands where the remote folder should be: the folder can be
// neither made nor entered, the "Atencion" box says so, and nothing goes
// up anywhere else (Abort leaves at once, Ignore ends the job).
TEST_F(ComandoFTP, CarpetaRemotaImposibleNoSubeNadaEnOtraParte) {
    Arranca();
    EscribeArchivo(servidor->ruta("DOC_ONLINE"), "un archivo, no una carpeta");
    EscribeArchivo(destino + "a.txt", "contenido");
    entorno.escribe("ComandosI.txt", "a.txt\r\n");
    for (const int respuesta : {Respuesta::Abort, Respuesta::Ignore}) {
        SCOPED_TRACE(respuesta);
        entorno.dialogos.respuestas = {respuesta};
        const int antes = entorno.dialogos.cantidadMensajes();
        EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=NO;ARCHIVO=ComandosI.txt;DIRWEB=DOC_ONLINE/1234/202612/;"))));
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), antes + 1);
        const auto* m = entorno.dialogos.ultimoMensaje();
        EXPECT_EQ(m->titulo, QStringLiteral("Atencion"));
        EXPECT_TRUE(m->texto.startsWith(
            QStringLiteral("Error No se pudo crear ni abrir la carpeta remota \"/DOC_ONLINE/1234/202612/\": ")))
            << m->texto.toStdString();
        EXPECT_FALSE(m->texto.contains(Clave));
        EXPECT_EQ(QDir(servidor->carpeta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("DOC_ONLINE")});
        EXPECT_TRUE(Infos().isEmpty());
    }
}

// A list into a remote folder of which only the first level exists: one
// connection and one login serve the whole job (the levels refused on the
// way in do not cost a login each). The notification window ends each file
// with its count, its name and a full bar; it is painted at most once per
// frame of the screen, and the end of the last file is painted before it
// closes.
TEST_F(ComandoFTP, UnLoginParaTodoYLaVentanaAlRitmoDeLaPantalla) {
    Arranca();
    QDir().mkpath(servidor->ruta("DOC_ONLINE"));
    const QStringList nombres = {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                                 QStringLiteral("d.txt")};
    // Sizes of their own: the bar tells the files apart.
    for (qsizetype i = 0; i < nombres.size(); ++i) EscribeArchivo(destino + nombres[i], BytesPrueba(1000 + 37 * i, int(i)));
    entorno.escribe("ComandosI.txt", nombres.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");

    struct Estado {
        QString caption, titulo, info;
        int valor = -1, maximo = -1;
    };
    std::vector<Estado> finales;  // when the bar reaches its end
    FrmNotificacionRecepcioon& ventana = frmNotificacionRecepcioon();
    const auto estado = [&ventana] {
        return Estado{ventana.windowTitle(), ventana.LblTitulo->text(), ventana.LblInfo->text(), ventana.pb->value(),
                      ventana.pb->maximum()};
    };
    QObject::connect(ventana.pb, &QProgressBar::valueChanged, [&](int v) {
        if (v > 0 && v == ventana.pb->maximum()) finales.push_back(estado());
    });
    // What each paint of the window puts on the screen, and when.
    struct Pintado {
        qint64 ns;
        Estado estado;
    };
    std::vector<Pintado> pintados;
    QElapsedTimer reloj;
    reloj.start();
    struct Filtro : QObject {
        std::function<void()> alPintar;
        QWidget* ventana;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && o == ventana) alPintar();
            return false;
        }
    } filtro;
    filtro.ventana = &ventana;
    filtro.alPintar = [&] { pintados.push_back({reloj.nsecsElapsed(), estado()}); };
    qApp->installEventFilter(&filtro);
    EXPECT_FALSE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=NO;ARCHIVO=ComandosI.txt;DIRWEB=DOC_ONLINE/1234/202612;"))));
    qApp->removeEventFilter(&filtro);
    EXPECT_EQ(fallidos, 0);
    for (const QString& n : nombres) EXPECT_TRUE(QFileInfo::exists(servidor->ruta("DOC_ONLINE/1234/202612/" + n))) << n.toStdString();

    const QStringList registro = servidor->registro();
    EXPECT_EQ(registro.count(QStringLiteral("CONEXION")), 1) << registro.join(',').toStdString();
    EXPECT_EQ(registro.filter(QStringLiteral("LOGIN")).size(), 1);

    ASSERT_EQ(finales.size(), size_t(nombres.size()));
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        SCOPED_TRACE(nombres[i].toStdString());
        EXPECT_EQ(finales[i].caption, QStringLiteral("||FTP Subiendo||"));
        EXPECT_EQ(finales[i].titulo, QStringLiteral("Subiendo %1 de 4").arg(i + 1));
        EXPECT_EQ(finales[i].info, QStringLiteral("Subiendo ") + nombres[i]);
        EXPECT_EQ(finales[i].valor, 1000 + 37 * i);
    }
    ASSERT_FALSE(pintados.empty());
    // The end of the last file is on the screen before the window closes:
    // the last paints show it (the shrinking ones too).
    const Estado ultimo = finales.back();
    const auto fin = std::find_if(pintados.begin(), pintados.end(), [&](const Pintado& p) {
        return p.estado.info == ultimo.info && p.estado.valor == ultimo.valor;
    });
    ASSERT_NE(fin, pintados.end());
    for (auto p = fin; p != pintados.end(); ++p) {
        EXPECT_EQ(p->estado.titulo, ultimo.titulo);
        EXPECT_EQ(p->estado.valor, p->estado.maximo);
    }
    // At most one paint per frame from the first to the last (one more
    // for a paint the system let wait).
    const qreal hz = QGuiApplication::primaryScreen()->refreshRate();
    const qint64 cuadroNs = qint64(1e9 / (hz >= 1 ? hz : 60));
    EXPECT_LE(qint64(pintados.size()), 2 + (pintados.back().ns - pintados.front().ns) / cuadroNs);
}

// Accounts that may upload but neither rename nor delete, where the
// server never tells whether a name is free ("ew": no right to list; or
// one that tells sizes but offers no MLST, and, as vsftpd's anonymous
// uploads, will not write over a file): the client cannot put a complete
// file in place, so every file fails, and its notice says what the
// account lacks and names the temporary file it left. Every attempt at a
// name (the retry, and the next day's job) writes the same temporary name,
// or finds it there, so each file leaves one at most, whole; two names
// that share their first 240 bytes (more than a temporary name keeps of
// them) leave one each. Another workstation leaves one of its own, also
// one of the same name as another's (told apart by its machine id).
TEST_F(ComandoFTP, CuentaSinListarRenombrarNiBorrarDejaUnRestoPorArchivo) {
    const QString largo(240, QLatin1Char('l'));
    const QStringList nombres = {QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), largo + QStringLiteral("-uno.pdf"),
                                 largo + QStringLiteral("-dos.pdf")};
    for (int i = 0; i < nombres.size(); ++i) EscribeArchivo(destino + nombres[i], BytesPrueba(40000 + i, i));
    entorno.escribe("ComandosI.txt", nombres.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    const QStringList servidores[] = {
        {QStringLiteral("--permisos"), QStringLiteral("ew")},
        {QStringLiteral("--permisos"), QStringLiteral("elw"), QStringLiteral("--sin-mlsd"),
         QStringLiteral("--sin-sobrescribir")},
    };
    static const QRegularExpression temporal(QStringLiteral("quedó en el servidor el archivo temporal \"/([^\"]+)\""));
    for (const QStringList& opciones : servidores) {
        Arranca(opciones);
        // Two jobs from this workstation, then one from another, and one
        // from a third of the same name as that one: each workstation
        // leaves one file per name, the same job after job.
        entorno.ambiente.equipo = QStringLiteral("puesto1");
        entorno.ambiente.idEquipo = AmbienteFijo{}.idEquipo;
        for (int trabajo = 1; trabajo <= 4; ++trabajo) {
            SCOPED_TRACE(testing::Message() << opciones.join(' ').toStdString() << ", trabajo " << trabajo);
            if (trabajo == 3) entorno.ambiente.equipo = QStringLiteral("puesto2");
            if (trabajo == 4) entorno.ambiente.idEquipo = QStringLiteral("fedcba9876543210fedcba9876543210");
            avisos.clear();
            EXPECT_TRUE(Ejecuta(Comando(QStringLiteral("DOWNLOAD=NO;ARCHIVO=ComandosI.txt;"))));
            EXPECT_EQ(fallidos, 4);
            const QStringList restos = QDir(servidor->carpeta.path()).entryList(QDir::Files | QDir::Hidden);
            ASSERT_EQ(restos.size(), 4 * std::max(1, trabajo - 1)) << restos.join(' ').toStdString();
            for (int i = 0; i < nombres.size(); ++i) {
                SCOPED_TRACE(i);
                const QStringList fallas =
                    Infos().filter(QStringLiteral("** FALLO  ") + nombres[i] + QStringLiteral(": "));
                ASSERT_EQ(fallas.size(), 2) << Infos().join('\n').toStdString();
                for (const QString& f : fallas) {
                    EXPECT_TRUE(f.contains(QStringLiteral("la cuenta no puede renombrar ni borrar archivos")))
                        << f.toStdString();
                    // The leftover it names is there, holds the file, and is named after it.
                    const QString resto = temporal.match(f).captured(1);
                    EXPECT_TRUE(restos.contains(resto)) << f.toStdString();
                    EXPECT_EQ(LeeArchivo(servidor->ruta(resto)), BytesPrueba(40000 + i, i));
                    EXPECT_TRUE(resto.startsWith(QLatin1Char('.') + nombres[i].left(200))) << resto.toStdString();
                }
            }
        }
    }
}
