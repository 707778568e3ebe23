// The interactive FTP window driven headless: scripted dialogs, settings in
// the test's folder and a keyring double.

#include "apoyo/ConexionPrueba.h"
#include "apoyo/OtraSubida.h"
#include "apoyo/ServidorFTP.h"
#include "common/ClavesMemoria.h"
#include "common/Entorno.h"
#include "ftp/cDirList.h"
#include "ftp/frmMainFTP.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Fixture for the window tests. Each test gets its own settings folder and in-memory keyring, and
// the tests start the FTP server themselves, either through Arranca or with their own options.
class VentanaFTP : public PruebaConEntorno {
protected:
    // QSettings in IniFormat and UserScope is pointed at the test's folder. This way the window
    // and GuardaAjustes share the same VEDIZOruzoru.ini, which ArchivoAjustes then reads back.
    // Installing the keyring double lets tests preload a password and count writes.
    void SetUp() override {
        ajustes = entorno.dir.path() + QStringLiteral("/ajustes");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes);
        estableceClavesFTP(&llavero);
        gModoNotificacion = false;
    }
    // Both hooks are undone here. The keyring pointer refers to a member that is destroyed with
    // the fixture, so it must not outlive the test.
    void TearDown() override {
        estableceClavesFTP(nullptr);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, {});
    }
    // A failed ASSERT in a helper returns only from the helper. The calling test keeps running and
    // fails on its own later checks.
    void Arranca() {
        servidor = std::make_unique<ServidorFTP>();
        ASSERT_TRUE(servidor->listo()) << servidor->error.toStdString();
    }
    // The QSettings object writes its values when it goes out of scope at the end of this method.
    // So the file is complete before any window reads it.
    void GuardaAjustes(const QString& servidorNombre, const QString& usuario, const QVariant& puerto) {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("VEDIZOruzoru"));
        s.beginGroup(QStringLiteral("Settings"));
        s.setValue(QStringLiteral("Server"), servidorNombre);
        s.setValue(QStringLiteral("User"), usuario);
        s.setValue(QStringLiteral("Port"), puerto);
    }
    // Tests read the raw bytes so they can compare the file before and after, and search it for
    // the password text.
    QByteArray ArchivoAjustes() const { return LeeArchivo(ajustes + QStringLiteral("/VEDIZOruzoru.ini")); }
    // Gives the first-column texts of the top-level rows in display order. The tests expect ".."
    // to be first.
    QStringList Nombres(const frmMainFTP& w) const {
        QStringList r;
        for (int i = 0; i < w.lv->topLevelItemCount(); ++i) r << w.lv->topLevelItem(i)->text(0);
        return r;
    }
    // Uses an exact, case-sensitive match on column 0 and takes the first hit. It returns nullptr
    // when no row matches, so callers can assert on it.
    QTreeWidgetItem* Fila(const frmMainFTP& w, const QString& nombre) const {
        const auto f = w.lv->findItems(nombre, Qt::MatchExactly, 0);
        return f.isEmpty() ? nullptr : f.first();
    }
    // The window's buttons act on the row made current here. Selecting a missing name fails the
    // test and returns before setCurrentItem.
    void Elige(frmMainFTP& w, const QString& nombre) {
        QTreeWidgetItem* f = Fila(w, nombre);
        ASSERT_TRUE(f) << nombre.toStdString();
        w.lv->setCurrentItem(f);
    }
    // Emits the signal directly on the same row, made current first, so the handler sees the state
    // a real double click would leave.
    void DobleClic(frmMainFTP& w, const QString& nombre) {
        Elige(w, nombre);
        emit w.lv->itemDoubleClicked(Fila(w, nombre), 0);
    }
    // Returns an empty string when no message was shown, so comparisons fail instead of
    // dereferencing null.
    QString UltimoTexto() const {
        const auto* m = entorno.dialogos.ultimoMensaje();
        return m ? m->texto : QString();
    }

    QString ajustes;
    // Tests set guardada and responde, and read escrituras.
    ClavesMemoria llavero;
    std::unique_ptr<ServidorFTP> servidor;
};

}  // namespace

// Each of the nine flags takes three characters, its letter or "-" between spaces, in the order A
// C D H N O R S T, so the text is 27 long. TextoSegundos keeps two decimals with the regional
// separators: 1234.567 becomes "1.234,57" and 0.004 rounds to "0,00".
TEST(MarcasFTP, VeintisieteCaracteresYSegundosRegionales) {
    cDirItem item;
    EXPECT_EQ(MarcasAtributos(item), QStringLiteral(" -  -  -  -  -  -  -  -  - "));
    item.Archive = item.ReadOnly = true;
    EXPECT_EQ(MarcasAtributos(item), QStringLiteral(" A  -  -  -  -  -  R  -  - "));
    item.Compressed = item.Directory = item.Hidden = item.Normal = item.Offline = item.System = item.Temporary = true;
    EXPECT_EQ(MarcasAtributos(item), QStringLiteral(" A  C  D  H  N  O  R  S  T "));
    EXPECT_EQ(MarcasAtributos(item).size(), 27);

    EntornoPrueba entorno;  // es-AR separators
    EXPECT_EQ(TextoSegundos(0.004), QStringLiteral("0,00"));
    EXPECT_EQ(TextoSegundos(1234.567), QStringLiteral("1.234,57"));
    entorno.regional.decimal = '.';
    entorno.regional.miles = ',';
    EXPECT_EQ(TextoSegundos(1234567.5), QStringLiteral("1,234,567.50"));
}

// With no stored settings the window opens empty, with passive mode and binary transfer chosen.
// The progress bar is hidden and no dialog is shown.
TEST_F(VentanaFTP, CargaConAlmacenVacio) {
    frmMainFTP w;
    EXPECT_TRUE(w.txtServer->text().isEmpty());
    EXPECT_TRUE(w.txtUser->text().isEmpty());
    EXPECT_TRUE(w.txtPassword->text().isEmpty());
    EXPECT_EQ(w.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w.optPassive->isChecked());
    EXPECT_TRUE(w.optBin->isChecked());
    EXPECT_FALSE(w.optActive->isChecked());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("No Conectado."));
    EXPECT_EQ(w.cmdConnect->text(), QStringLiteral("&Conectar"));
    EXPECT_TRUE(w.pb->isHidden());
    EXPECT_TRUE(entorno.dialogos.mostrados.empty());
}

// A rejected login shows one critical message and leaves the title unchanged. The settings file
// stays byte-identical and the keyring gets no write, so saving happens only after a successful
// connection.
TEST_F(VentanaFTP, ClaveIncorrectaNoConectaNiGuarda) {
    Arranca();
    GuardaAjustes(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, servidor->puerto);
    const QByteArray antes = ArchivoAjustes();
    frmMainFTP w;
    w.txtPassword->setText(QStringLiteral("mala"));
    w.cmdConnect->click();
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(UltimoTexto(), QStringLiteral("No se pudo conectar"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, Estilo::Critical);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("No Conectado."));
    EXPECT_EQ(ArchivoAjustes(), antes);
    EXPECT_EQ(llavero.escrituras, 0);
}

TEST_F(VentanaFTP, ConectaNavegaYOperaSobreArchivos) {
    Arranca();
    QDir().mkpath(servidor->ruta("carpeta/interna"));
    EscribeArchivo(servidor->ruta("a.txt"), "contenido a");
    EscribeArchivo(servidor->ruta("carpeta/b.bin"), BytesPrueba(30000));
    GuardaAjustes(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, servidor->puerto);
    llavero.guardada = ServidorFTP::clave;

    frmMainFTP w;
    EXPECT_EQ(w.txtServer->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(w.txtPassword->text(), ServidorFTP::clave);
    w.cmdConnect->click();
    ASSERT_TRUE(entorno.dialogos.mostrados.empty()) << UltimoTexto().toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Conectado a 127.0.0.1 como prueba a la hora: 14/12/2026 10:30:15"));
    EXPECT_EQ(w.TxtDir->text(), QStringLiteral("/"));
    EXPECT_EQ(Nombres(w).first(), QStringLiteral(".."));
    QTreeWidgetItem* carpeta = Fila(w, QStringLiteral("carpeta"));
    ASSERT_TRUE(carpeta);
    EXPECT_EQ(carpeta->text(1), QStringLiteral("< DIRECTORIO >"));
    QTreeWidgetItem* a = Fila(w, QStringLiteral("a.txt"));
    ASSERT_TRUE(a);
    // "contenido a" is 11 bytes.
    EXPECT_EQ(a->text(1), QStringLiteral("11"));
    EXPECT_FALSE(a->text(2).isEmpty());
    // Only N, the fifth of the nine flags, is set for a plain file.
    EXPECT_EQ(a->text(3), QStringLiteral(" -  -  -  -  N  -  -  -  - "));
    // The store holds server, user and port; the password only the keyring.
    const QByteArray ini = ArchivoAjustes();
    EXPECT_TRUE(ini.contains("Server=127.0.0.1"));
    EXPECT_TRUE(ini.contains("User=prueba"));
    EXPECT_TRUE(ini.contains("Port=" + QByteArray::number(servidor->puerto)));
    EXPECT_FALSE(ini.contains("secreta"));
    // One successful connection writes the password to the keyring exactly once.
    EXPECT_EQ(llavero.escrituras, 1);

    // Into the folder and back.
    DobleClic(w, QStringLiteral("carpeta"));
    EXPECT_EQ(w.TxtDir->text(), QStringLiteral("/carpeta"));
    EXPECT_TRUE(Nombres(w).contains(QStringLiteral("b.bin")));
    // Double click on a file downloads it.
    const QString bajado = entorno.dir.path() + QStringLiteral("/b.bin");
    // The chosen path comes with spaces around it. The file still lands at the trimmed path, so
    // the window trims what the save dialog returns.
    entorno.dialogos.archivos = {QStringLiteral("  ") + bajado + QStringLiteral(" ")};
    DobleClic(w, QStringLiteral("b.bin"));
    EXPECT_EQ(LeeArchivo(bajado), BytesPrueba(30000));
    EXPECT_TRUE(entorno.dialogos.pedidosArchivo.back().guardar);
    // The decimal comma and the two decimals come from the test environment's separators, through
    // the same formatting that TextoSegundos uses.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Bajada completada en \\d+,\\d\\d Segundos\\.$"))
                    .match(UltimoTexto())
                    .hasMatch())
        << UltimoTexto().toStdString();
    EXPECT_TRUE(w.pb->isHidden());
    DobleClic(w, QStringLiteral(".."));
    EXPECT_EQ(w.TxtDir->text(), QStringLiteral("/"));

    // Upload into the current folder.
    const QString origen = entorno.dir.path() + QStringLiteral("/subido.txt");
    EscribeArchivo(origen, "subido");
    entorno.dialogos.archivos = {origen};
    w.cmdUpload->click();
    EXPECT_EQ(LeeArchivo(servidor->ruta("subido.txt")), "subido");
    EXPECT_TRUE(UltimoTexto().startsWith(QStringLiteral("Subida de archivos completa en ")));
    EXPECT_TRUE(UltimoTexto().endsWith(QStringLiteral(" segundos.")));
    EXPECT_TRUE(Nombres(w).contains(QStringLiteral("subido.txt")));

    // Rename, create a folder, delete a file and a folder.
    Elige(w, QStringLiteral("subido.txt"));
    // The name entered is padded with spaces, yet the file on the server is "renombrado.txt", so
    // the input is trimmed.
    entorno.dialogos.entradas = {QStringLiteral(" renombrado.txt ")};
    w.cmdRename->click();
    EXPECT_EQ(UltimoTexto(), QStringLiteral("Se ha renombrado al archivo correctamente"));
    EXPECT_TRUE(QFileInfo::exists(servidor->ruta("renombrado.txt")));
    EXPECT_TRUE(Nombres(w).contains(QStringLiteral("renombrado.txt")));

    entorno.dialogos.entradas = {QStringLiteral("nueva")};
    w.cmdCreateDir->click();
    EXPECT_EQ(UltimoTexto(), QStringLiteral("El Directorio nueva fue creado correctamente"));
    EXPECT_TRUE(QFileInfo(servidor->ruta("nueva")).isDir());

    Elige(w, QStringLiteral("renombrado.txt"));
    entorno.dialogos.respuestas = {Respuesta::Yes};
    w.cmdDelete->click();
    const auto& mostrados = entorno.dialogos.mostrados;
    ASSERT_GE(mostrados.size(), 2u);
    // The next-to-last message is the confirmation and the last one is the result. The
    // confirmation joins "eliminar" and the name with no space between them.
    EXPECT_EQ(mostrados[mostrados.size() - 2].texto, QStringLiteral("Esta usted seguro que desea eliminarrenombrado.txt?"));
    EXPECT_EQ(mostrados[mostrados.size() - 2].titulo, QStringLiteral("Delete?"));
    EXPECT_EQ(UltimoTexto(), QStringLiteral("El Archivo renombrado.txt fue eliminado correctamente."));
    EXPECT_FALSE(QFileInfo::exists(servidor->ruta("renombrado.txt")));

    Elige(w, QStringLiteral("nueva"));
    entorno.dialogos.respuestas = {Respuesta::Yes};
    w.cmdDelete->click();
    EXPECT_EQ(UltimoTexto(), QStringLiteral("El directorio nueva fue eliminado correctamente"));
    EXPECT_FALSE(QFileInfo::exists(servidor->ruta("nueva")));

    // A folder the server will not remove: its reply, the list untouched.
    Elige(w, QStringLiteral("carpeta"));
    entorno.dialogos.respuestas = {Respuesta::Yes};
    w.cmdDelete->click();
    // "carpeta" still holds b.bin and "interna". The server's own reply, a 5xx code, is shown as
    // it is, and the row stays in the list.
    EXPECT_TRUE(UltimoTexto().startsWith(QStringLiteral("5"))) << UltimoTexto().toStdString();
    EXPECT_TRUE(Fila(w, QStringLiteral("carpeta")));

    // Delete on ".." does nothing.
    const size_t antes = mostrados.size();
    Elige(w, QStringLiteral(".."));
    w.cmdDelete->click();
    EXPECT_EQ(mostrados.size(), antes);

    w.cmdDisconnect->click();
    // After a disconnect the title has no final period, unlike the "No Conectado." shown at start.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("No Conectado"));
    EXPECT_EQ(w.lv->topLevelItemCount(), 0);
}

// When the keyring does not answer, the connection still succeeds but the password is neither
// remembered nor written to the ini. The inner scope destroys the first window before the second
// one reads the store.
TEST_F(VentanaFTP, SinLlaveroLaClaveNoSeRecuerda) {
    Arranca();
    GuardaAjustes(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, servidor->puerto);
    llavero.responde = false;
    {
        frmMainFTP w;
        w.txtPassword->setText(ServidorFTP::clave);
        w.cmdConnect->click();
        ASSERT_TRUE(entorno.dialogos.mostrados.empty()) << UltimoTexto().toStdString();
        EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Conectado a ")));
    }
    EXPECT_FALSE(ArchivoAjustes().contains("secreta"));
    EXPECT_FALSE(ArchivoAjustes().contains("Password"));
    llavero.responde = true;
    frmMainFTP otra;
    EXPECT_EQ(otra.txtServer->text(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(otra.txtPassword->text().isEmpty());
}

TEST_F(VentanaFTP, DescargarDuranteUnaBajadaEsperaAQueTermine) {
    // The server is started with --limite 200000. The 60000-byte download must still be running
    // when the 50 ms timer fires inside the click handler.
    servidor = std::make_unique<ServidorFTP>(QStringList{QStringLiteral("--limite"), QStringLiteral("200000")});
    ASSERT_TRUE(servidor->listo());
    EscribeArchivo(servidor->ruta("lento.bin"), BytesPrueba(60000));
    GuardaAjustes(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, servidor->puerto);
    llavero.guardada = ServidorFTP::clave;

    // QPointer becomes null once the shared window is deleted, so the test can see when that
    // happens without holding a dangling reference.
    QPointer<frmMainFTP> w = &MuestraFrmMainFTP();
    w->cmdConnect->click();
    Elige(*w, QStringLiteral("lento.bin"));
    const QString bajado = entorno.dir.path() + QStringLiteral("/lento.bin");
    entorno.dialogos.archivos = {bajado};
    bool vivaAlDescargar = false;
    // The unload request comes in the middle of the download. The window must survive it and
    // finish the transfer.
    QTimer::singleShot(50, [&] {
        DescargaFrmMainFTP();
        vivaAlDescargar = !w.isNull();
    });
    w->cmdDownload->click();
    // The handler ran to its end on a live window, which then went away.
    EXPECT_TRUE(vivaAlDescargar);
    EXPECT_EQ(LeeArchivo(bajado), BytesPrueba(60000));
    EXPECT_TRUE(UltimoTexto().startsWith(QStringLiteral("Bajada completada en ")));
    // The window counts as unloaded at once, but its deletion is deferred. Only flushing the
    // DeferredDelete events destroys it.
    EXPECT_FALSE(FrmMainFTPCargado());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// An upload from the window while another program of this workstation
// sends the same file: the window's bar shows the wait (busy), and
// "Desconectar" ends it, the error text saying so; the other program's
// file goes up whole.
TEST_F(VentanaFTP, SubirMientrasOtroProgramaSubeElArchivoMuestraLaEspera) {
    // This workstation as the other program sees it (the program folder
    // it is given is this one's).
    const AmbienteSistema real;
    // The environment's identity is made to match the real workstation, so the window and
    // OtraSubida appear to come from the same machine.
    entorno.ambiente.equipo = real.nombreEquipo();
    entorno.ambiente.nombreUsuario = real.usuario();
    entorno.ambiente.idEquipo = real.identificadorEquipo();
    servidor = std::make_unique<ServidorFTP>(
        QStringList{QStringLiteral("--hilos"), QStringLiteral("--limite"), QStringLiteral("4000000")});
    ASSERT_TRUE(servidor->listo()) << servidor->error.toStdString();
    EscribeArchivo(servidor->ruta("x.pdf"), "la version anterior");
    GuardaAjustes(QStringLiteral("127.0.0.1"), ServidorFTP::usuario, servidor->puerto);
    llavero.guardada = ServidorFTP::clave;
    const QString otro = entorno.dir.path() + QStringLiteral("/otro.pdf");
    QDir().mkpath(entorno.dir.path() + QStringLiteral("/ventana"));
    const QString propio = entorno.dir.path() + QStringLiteral("/ventana/x.pdf");
    // The two files differ in size and fill, so the file left on the server shows which upload
    // went through.
    EscribeArchivo(otro, BytesPrueba(8000000, 1));
    EscribeArchivo(propio, BytesPrueba(1000, 2));

    frmMainFTP w;
    w.cmdConnect->click();
    OtraSubida otraSubida(*servidor, otro, QStringLiteral("x.pdf"));
    // "ENVIA" means the other program is already sending before the window starts its own upload.
    ASSERT_EQ(otraSubida.linea(), QStringLiteral("ENVIA"));
    entorno.dialogos.archivos = {propio};
    bool ocupada = false;
    // The timer polls every 20 ms while the upload's click runs. A visible bar with maximum 0 is
    // Qt's busy state. The first time that state is seen, Desconectar is clicked once.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (ocupada || w.pb->isHidden() || w.pb->maximum() != 0) return;
        ocupada = true;
        w.cmdDisconnect->click();
    });
    vigia.start(20);
    w.cmdUpload->click();
    vigia.stop();
    EXPECT_TRUE(ocupada);
    // The other upload is still running after the window gave up. It then ends with "OK", the
    // server holds its 8000000 bytes, and x.pdf is the only name there.
    EXPECT_TRUE(otraSubida.corre());
    EXPECT_TRUE(UltimoTexto().endsWith(QStringLiteral("operación anulada por el operador"))) << UltimoTexto().toStdString();
    EXPECT_EQ(otraSubida.fin(), QStringLiteral("OK"));
    EXPECT_EQ(LeeArchivo(servidor->ruta("x.pdf")), BytesPrueba(8000000, 1));
    EXPECT_EQ(EnElServidor(*servidor), QStringList{QStringLiteral("x.pdf")});
}

TEST(LlaveroFTP, SinLlaveroQueRespondaNoRecuerdaNada) {
    // No session bus: no keyring can answer.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    // With the bus address pointing to a missing socket, Guarda returns false and Lee gives no
    // value.
    ClavesLlavero llavero(5000);
    EXPECT_FALSE(llavero.Guarda(QStringLiteral("secreta")));
    EXPECT_FALSE(llavero.Lee().has_value());
}
