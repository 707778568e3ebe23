/*
 * Builds the interactive FTP window in code, fills it from the saved connection and the keyring,
 * and turns each button, the folder box and a double-click into calls on one cFTP owned by the
 * window. After each change of folder, file command or transfer, the handler lists the current
 * folder again. Each handler runs inside an EnUso guard, because transfers and dialogs yield to
 * the event loop and the window may be asked to unload meanwhile; the guard delays the destruction
 * until the last handler ends. One shared window is reached through a self-clearing pointer, made
 * by MuestraFrmMainFTP and unloaded by DescargaFrmMainFTP or by the operator closing it.
 */
#include "ftp/frmMainFTP.h"

#include "ftp/AlmacenConexionFTP.h"
#include "ftp/VentanasFTP.h"
#include "ftp/cFTP.h"
#include "platform/Dialogos.h"
#include "platform/Error.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"
#include "reportes/RenderFormato.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The first row of every listing. Handlers that act on a file skip it, while a double-click treats
// it as a folder (RolCarpeta is true), so SetFTPDirectory("..") moves up one level.
const QString FilaPadre = QStringLiteral("..");
// Item data on column 0 that marks a folder row; it is set true for ".." and from each entry's
// Directory flag, and it decides between entering a folder and downloading.
constexpr int RolCarpeta = Qt::UserRole;

// A function-local QPointer, so it reads null once the window is destroyed; FrmMainFTPCargado and
// MuestraFrmMainFTP rely on that.
QPointer<frmMainFTP>& instancia() {
    static QPointer<frmMainFTP> v;
    return v;
}

// Names the new widget and returns the same pointer, so it can wrap a `new` expression in one
// line.
template <typename T>
T* control(T* c, const QString& nombre) {
    c->setObjectName(nombre);
    return c;
}

// `oculta` switches the field to password echo; the password and both proxy fields use it.
QLineEdit* caja(const QString& nombre, bool oculta, QWidget* padre) {
    auto* c = control(new QLineEdit(padre), nombre);
    if (oculta) c->setEchoMode(QLineEdit::Password);
    return c;
}

QPushButton* boton(const QString& nombre, const QString& texto, QWidget* padre) {
    return control(new QPushButton(texto, padre), nombre);
}

}  // namespace

// The order is fixed as A C D H N O R S T, three characters per flag; for example, Archive and
// ReadOnly alone give " A  -  -  -  -  -  R  -  - ".
QString MarcasAtributos(const cDirItem& item) {
    const std::pair<bool, QChar> marcas[] = {
        {item.Archive, u'A'}, {item.Compressed, u'C'}, {item.Directory, u'D'},
        {item.Hidden, u'H'},  {item.Normal, u'N'},     {item.Offline, u'O'},
        {item.ReadOnly, u'R'}, {item.System, u'S'},    {item.Temporary, u'T'},
    };
    QString r;
    for (const auto& [puesta, letra] : marcas) {
        r += QLatin1Char(' ');
        r += puesta ? letra : QChar(u'-');
        r += QLatin1Char(' ');
    }
    return r;
}

// Receives elapsed seconds taken from reloj_'s nanoseconds divided by 1e9.
QString TextoSegundos(double segundos) { return reportes::formateaNumero(segundos, QStringLiteral("###,##0.00")); }

// Marks the window in use for the life of a handler; an unload asked
// meanwhile is carried out when the last handler ends.
class frmMainFTP::EnUso {
public:
    // A counter rather than a flag, because a second handler can start while the first one yields.
    // Only the guard that brings the count to zero carries out a pending unload, and it uses
    // deleteLater so that the calling lambda can still return through the window.
    explicit EnUso(frmMainFTP* w) : w_(w) { ++w_->enUso_; }
    ~EnUso() {
        if (--w_->enUso_ == 0 && w_->descargaPedida_) w_->deleteLater();
    }
    EnUso(const EnUso&) = delete;
    EnUso& operator=(const EnUso&) = delete;

private:
    frmMainFTP* w_;
};

// Order matters here: both builders create the widgets before the layout adds them, and carga
// creates mFTP before enlazaControles connects its signals and slots.
frmMainFTP::frmMainFTP(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMainFTP"));
    setWindowTitle(QStringLiteral("No Conectado"));
    QGroupBox* conexion = creaPanelConexion();
    QGridLayout* botones = creaListado();
    auto* capas = new QVBoxLayout(this);
    capas->addWidget(conexion);
    capas->addWidget(TxtDir);
    capas->addWidget(lv, 1);
    capas->addLayout(botones);
    capas->addWidget(pb);
    // The dialog takes the size of its contents and cannot be resized; the list's minimum size
    // sets the main area.
    capas->setSizeConstraint(QLayout::SetFixedSize);
    lv->setMinimumSize(560, 260);

    carga();
    enlazaControles();
}

// Labels are named Label1 to Label5 in row order. The fields fill rows 0 to 4, the transfer-type
// group spans rows 0 to 2 in column 2, the mode group spans rows 3 and 4, and the buttons go on
// row 5, the value of `fila` after the loop.
QGroupBox* frmMainFTP::creaPanelConexion() {
    auto* conexion = new QGroupBox(QStringLiteral("Propiedades de Conexion"), this);
    txtServer = caja(QStringLiteral("txtServer"), false, conexion);
    txtUser = caja(QStringLiteral("txtUser"), false, conexion);
    txtPassword = caja(QStringLiteral("txtPassword"), true, conexion);
    TxtProxy = caja(QStringLiteral("TxtProxy"), true, conexion);
    TxtProxyPass = caja(QStringLiteral("TxtProxyPass"), true, conexion);

    auto* tipo = new QGroupBox(QStringLiteral("Modo de Transferecia de archivos"), conexion);
    optBin = control(new QRadioButton(QStringLiteral("Transferencia de archivos binarios"), tipo), QStringLiteral("optBin"));
    optAscii = control(new QRadioButton(QStringLiteral("Transferencia de archivos ASCII"), tipo), QStringLiteral("optAscii"));
    auto* capasTipo = new QVBoxLayout(tipo);
    capasTipo->addWidget(optBin);
    capasTipo->addWidget(optAscii);

    auto* modo = new QGroupBox(QStringLiteral("Modo de conexion"), conexion);
    optActive = control(new QRadioButton(QStringLiteral("Conexion Activa"), modo), QStringLiteral("optActive"));
    optPassive = control(new QRadioButton(QStringLiteral("Conexion Pasiva"), modo), QStringLiteral("optPassive"));
    auto* capasModo = new QVBoxLayout(modo);
    capasModo->addWidget(optActive);
    capasModo->addWidget(optPassive);

    cmdConnect = boton(QStringLiteral("cmdConnect"), QStringLiteral("&Conectar"), conexion);
    cmdDisconnect = boton(QStringLiteral("cmdDisconnect"), QStringLiteral("&Desconectar"), conexion);

    auto* capasConexion = new QGridLayout(conexion);
    // The second "Password:" row belongs to the proxy.
    const std::pair<const char*, QLineEdit*> filas[] = {
        {"Server:", txtServer}, {"Usuario:", txtUser}, {"Password:", txtPassword},
        {"Proxy:", TxtProxy},   {"Password:", TxtProxyPass},
    };
    int fila = 0;
    for (const auto& [texto, c] : filas) {
        auto* etiqueta = new QLabel(QString::fromUtf8(texto), conexion);
        etiqueta->setObjectName(QStringLiteral("Label%1").arg(fila + 1));
        capasConexion->addWidget(etiqueta, fila, 0);
        capasConexion->addWidget(c, fila, 1);
        ++fila;
    }
    capasConexion->addWidget(tipo, 0, 2, 3, 1);
    capasConexion->addWidget(modo, 3, 2, 2, 1);
    auto* botonesConexion = new QHBoxLayout;
    botonesConexion->addStretch();
    botonesConexion->addWidget(cmdConnect);
    botonesConexion->addWidget(cmdDisconnect);
    capasConexion->addLayout(botonesConexion, fila, 0, 1, 3);

    return conexion;
}

// The progress bar stays hidden except while baja or sube runs.
QGridLayout* frmMainFTP::creaListado() {
    TxtDir = caja(QStringLiteral("TxtDir"), false, this);
    lv = control(new QTreeWidget(this), QStringLiteral("lv"));
    lv->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Last Accessed"),
                         QStringLiteral("Attributes")});
    lv->setRootIsDecorated(false);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    cmdDownload = boton(QStringLiteral("cmdDownload"), QStringLiteral("Bajar Archivo del Servidor"), this);
    cmdDelete = boton(QStringLiteral("cmdDelete"), QStringLiteral("Eliminar Item"), this);
    cmdRefresh = boton(QStringLiteral("cmdRefresh"), QStringLiteral("Refrescar Lista"), this);
    cmdUpload = boton(QStringLiteral("cmdUpload"), QStringLiteral("Subir Archivo al Server"), this);
    cmdRename = boton(QStringLiteral("cmdRename"), QStringLiteral("Renombrar Archivo"), this);
    cmdCreateDir = boton(QStringLiteral("cmdCreateDir"), QStringLiteral("Crear un Directorio"), this);
    pb = control(new QProgressBar(this), QStringLiteral("pb"));
    pb->hide();

    auto* botones = new QGridLayout;
    botones->addWidget(cmdDownload, 0, 0);
    botones->addWidget(cmdDelete, 0, 1);
    botones->addWidget(cmdRefresh, 0, 2);
    botones->addWidget(cmdUpload, 1, 0);
    botones->addWidget(cmdRename, 1, 1);
    botones->addWidget(cmdCreateDir, 1, 2);

    return botones;
}

// mFTP is a child of the window, so it is destroyed with it. The port comes only from the saved
// settings, because there is no port field. The keyring read sits under a guard because it may
// wait. The modes are set on both the client and the radios, because setChecked does not emit
// `clicked` and so would not reach mFTP by itself.
void frmMainFTP::carga() {
    mFTP = new cFTP(this);
    const ConexionFTPGuardada guardada = LeeConexionFTP();
    txtServer->setText(guardada.servidor);
    txtUser->setText(guardada.usuario);
    puerto_ = guardada.puerto;
    {
        EnUso uso(this);  // the keyring may take a while to answer
        txtPassword->setText(clavesFTP().Lee().value_or(QString()));
    }
    mFTP->SetModePassive();
    mFTP->SetTransferBinary();
    optPassive->setChecked(true);
    optBin->setChecked(true);
    setWindowTitle(QStringLiteral("No Conectado."));
}

void frmMainFTP::enlazaControles() {
    // Wraps each button's action in an EnUso guard, so the window outlives any yield inside the
    // action.
    const auto enlaza = [this](QPushButton* b, void (frmMainFTP::*accion)()) {
        connect(b, &QPushButton::clicked, this, [this, accion] {
            EnUso uso(this);
            (this->*accion)();
        });
    };
    enlaza(cmdConnect, &frmMainFTP::conecta);
    enlaza(cmdDisconnect, &frmMainFTP::desconecta);
    enlaza(cmdRefresh, &frmMainFTP::ActualizaListado);
    enlaza(cmdDownload, &frmMainFTP::baja);
    enlaza(cmdUpload, &frmMainFTP::sube);
    enlaza(cmdDelete, &frmMainFTP::elimina);
    enlaza(cmdRename, &frmMainFTP::renombra);
    enlaza(cmdCreateDir, &frmMainFTP::creaCarpeta);
    connect(optActive, &QRadioButton::clicked, mFTP, &cFTP::SetModeActive);
    connect(optPassive, &QRadioButton::clicked, mFTP, &cFTP::SetModePassive);
    connect(optAscii, &QRadioButton::clicked, mFTP, &cFTP::SetTransferASCII);
    connect(optBin, &QRadioButton::clicked, mFTP, &cFTP::SetTransferBinary);
    connect(TxtDir, &QLineEdit::returnPressed, this, [this] {
        EnUso uso(this);
        cambiaCarpetaEscrita();
    });
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] {
        EnUso uso(this);
        dobleClic();
    });
    connect(mFTP, &cFTP::FileTransferProgress, this, &frmMainFTP::progreso);
}

// Drops the connection without awaiting the reply to QUIT.
frmMainFTP::~frmMainFTP() { mFTP->CloseConnection(); }

// While a handler runs, the window only hides and marks the unload; the last EnUso guard destroys
// it. Otherwise it is deleted at once.
void frmMainFTP::Descarga() {
    if (enUso()) {
        descargaPedida_ = true;
        hide();
        return;
    }
    delete this;
}

// Clearing the shared pointer first lets MuestraFrmMainFTP make a fresh window. If a handler is
// running, stopping the operation makes it end within about 50 ms, and its guard then destroys the
// window; otherwise deleteLater is used because this runs inside an event handler.
void frmMainFTP::closeEvent(QCloseEvent* e) {
    e->accept();
    if (instancia() == this) instancia().clear();
    descargaPedida_ = true;
    // The operator closing the window stops what it is doing.
    if (enUso()) mFTP->AnulaOperacion();
    else deleteLater();
}

// Single selection is set on the list, so the first selected row is the only one.
QTreeWidgetItem* frmMainFTP::filaElegida() const {
    const QList<QTreeWidgetItem*> elegidas = lv->selectedItems();
    return elegidas.isEmpty() ? nullptr : elegidas.first();
}

// Server, user, port and password are stored only after a successful login, so a failed attempt
// leaves the saved connection as it was. On success the window enters the root folder and lists
// it.
void frmMainFTP::conecta() {
    if (!mFTP->OpenConnection(txtServer->text(), txtUser->text(), txtPassword->text(), puerto_)) {
        dialogos().MsgBox(QStringLiteral("No se pudo conectar"), Estilo::Critical, QStringLiteral("Aviso al Operador"));
        return;
    }
    mFTP->SetFTPDirectory(QStringLiteral("/"));
    setWindowTitle(QStringLiteral("Conectado a ") + txtServer->text() + QStringLiteral(" como ") + txtUser->text() +
                   QStringLiteral(" a la hora: ") + utiles().NoNulo(reloj().ahora()));
    ActualizaListado();
    GuardaConexionFTP({txtServer->text(), txtUser->text(), puerto_});
    clavesFTP().Guarda(txtPassword->text());
}

void frmMainFTP::desconecta() {
    mFTP->CloseConnection();
    lv->clear();
    setWindowTitle(QStringLiteral("No Conectado"));
}

// The folder box shows GetFTPDirectory's result, which is empty when not connected. A failed or
// empty listing leaves Directory() empty, so only ".." appears, and no message is shown. Folder
// rows get no size, time or attribute marks.
void frmMainFTP::ActualizaListado() {
    TxtDir->setText(mFTP->GetFTPDirectory().trimmed());
    mFTP->GetDirectoryListing(QStringLiteral("*.*"));
    lv->clear();
    const QIcon carpeta = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon archivo = style()->standardIcon(QStyle::SP_FileIcon);
    auto* padre = new QTreeWidgetItem(lv, {FilaPadre});
    padre->setIcon(0, carpeta);
    padre->setData(0, RolCarpeta, true);
    for (const cDirItem& e : mFTP->Directory()) {
        auto* fila = new QTreeWidgetItem(lv, {e.Filename});
        fila->setData(0, RolCarpeta, e.Directory);
        if (e.Directory) {
            fila->setIcon(0, carpeta);
            fila->setText(1, QStringLiteral("< DIRECTORIO >"));
        } else {
            fila->setIcon(0, archivo);
            fila->setText(1, QString::number(e.FileSize));
            fila->setText(2, utiles().NoNulo(e.LastWriteTime));
            fila->setText(3, MarcasAtributos(e));
        }
    }
}

// With no selection, the list is refreshed. A folder row, ".." included, is entered relative to
// the current folder, and the list is refreshed whether or not that succeeded. A file row is
// downloaded.
void frmMainFTP::dobleClic() {
    QTreeWidgetItem* fila = filaElegida();
    if (!fila) {
        ActualizaListado();
        return;
    }
    if (fila->data(0, RolCarpeta).toBool()) {
        mFTP->SetFTPDirectory(fila->text(0));
        ActualizaListado();
        return;
    }
    baja();
    ActualizaListado();
}

// When the save dialog is cancelled (empty destination), nothing is transferred, but the bar still
// flashes and the list is refreshed. The clock starts after the dialog; for example, 2,500,000,000
// ns reads as "2.50" seconds.
void frmMainFTP::baja() {
    QTreeWidgetItem* fila = filaElegida();
    if (!fila || fila->text(0) == FilaPadre || fila->data(0, RolCarpeta).toBool()) return;
    const QString remoto = fila->text(0);
    PedidoArchivo pedido;
    pedido.guardar = true;
    const QString destino = dialogos().ElegirArchivo(pedido).value_or(QString()).trimmed();
    pb->show();
    reloj_.start();
    if (!destino.isEmpty()) {
        if (mFTP->FTPDownloadFile(destino, remoto))
            dialogos().MsgBox(QStringLiteral("Bajada completada en ") + TextoSegundos(reloj_.nsecsElapsed() / 1e9) +
                              QStringLiteral(" Segundos."));
        else
            dialogos().MsgBox(mFTP->GetLastErrorMessage());
    }
    pb->hide();
    ActualizaListado();
}

// The remote name is the local file's name, placed in the current remote folder; for example,
// "C:/datos/ventas.txt" becomes "ventas.txt". Cancelling the dialog sends nothing.
void frmMainFTP::sube() {
    const QString origen = dialogos().ElegirArchivo(PedidoArchivo{}).value_or(QString());
    const QString remoto = QFileInfo(origen).fileName().trimmed();
    pb->show();
    reloj_.start();
    if (!origen.isEmpty()) {
        if (mFTP->FTPUploadFile(origen, remoto))
            dialogos().MsgBox(QStringLiteral("Subida de archivos completa en ") +
                              TextoSegundos(reloj_.nsecsElapsed() / 1e9) + QStringLiteral(" segundos."));
        else
            dialogos().MsgBox(mFTP->GetLastErrorMessage());
    }
    pb->hide();
    ActualizaListado();
}

// The row's folder mark decides between RemoveFTPDirectory and DeleteFTPFile; only a "Yes" answer
// proceeds.
void frmMainFTP::elimina() {
    QTreeWidgetItem* fila = filaElegida();
    if (!fila || fila->text(0) == FilaPadre) return;
    // The row is read before the dialog: the list may change meanwhile.
    const QString nombre = fila->text(0);
    const bool carpeta = fila->data(0, RolCarpeta).toBool();
    if (dialogos().MsgBox(QStringLiteral("Esta usted seguro que desea eliminar") + nombre + QLatin1Char('?'),
                          Estilo::Question + Estilo::YesNo, QStringLiteral("Delete?")) != Respuesta::Yes)
        return;
    if (carpeta)
        informa(mFTP->RemoveFTPDirectory(nombre),
                QStringLiteral("El directorio ") + nombre + QStringLiteral(" fue eliminado correctamente"),
                Estilo::Information);
    else
        informa(mFTP->DeleteFTPFile(nombre),
                QStringLiteral("El Archivo ") + nombre + QStringLiteral(" fue eliminado correctamente."),
                Estilo::Information);
}

// Only file rows can be renamed; a blank new name cancels.
void frmMainFTP::renombra() {
    QTreeWidgetItem* fila = filaElegida();
    if (!fila || fila->text(0) == FilaPadre || fila->data(0, RolCarpeta).toBool()) return;
    const QString viejo = fila->text(0);
    const QString nuevo =
        dialogos().InputBox(QStringLiteral("Por favor ingrese un nuevo nombre para este archivo:")).trimmed();
    if (nuevo.isEmpty()) return;
    informa(mFTP->RenameFTPFile(viejo, nuevo), QStringLiteral("Se ha renombrado al archivo correctamente"),
            Estilo::OKOnly);
}

// The name is taken relative to the current remote folder; a blank answer cancels.
void frmMainFTP::creaCarpeta() {
    const QString nombre = dialogos().InputBox(QStringLiteral("Por Favor ingrese el nombre para el directorio:")).trimmed();
    if (nombre.isEmpty()) return;
    informa(mFTP->CreateFTPDirectory(nombre),
            QStringLiteral("El Directorio ") + nombre + QStringLiteral(" fue creado correctamente"),
            Estilo::Information);
}

// On failure, the client's last error text is shown in the default style, and the list is left as
// it was.
void frmMainFTP::informa(bool hecho, const QString& mensaje, int estilo) {
    if (!hecho) {
        dialogos().MsgBox(mFTP->GetLastErrorMessage());
        return;
    }
    dialogos().MsgBox(mensaje, estilo);
    ActualizaListado();
}

// On failure, the typed text stays in the box and the list is unchanged, with no message shown.
void frmMainFTP::cambiaCarpetaEscrita() {
    if (mFTP->SetFTPDirectory(TxtDir->text())) ActualizaListado();
}

// The end (n, n) is left to the message that follows; an upload waiting
// for its turn (0, -1) shows the bar busy.
void frmMainFTP::progreso(qint64 actual, qint64 total) {
    // For example, (500, 1000) moves the bar, (1000, 1000) is skipped, and (0, -1) passes through
    // the `total < 0` test.
    if (actual < total || total < 0) PonProgreso(pb, actual, total);
}

// A new window is made when none exists or the last one was destroyed; show() keeps it modeless.
frmMainFTP& MuestraFrmMainFTP() {
    QPointer<frmMainFTP>& v = instancia();
    if (!v) v = new frmMainFTP;
    v->show();
    return *v;
}

bool FrmMainFTPCargado() { return !instancia().isNull(); }

// The shared pointer is cleared before the unload, so a window waiting hidden for its handler to
// end is never handed out again by MuestraFrmMainFTP.
void DescargaFrmMainFTP() {
    QPointer<frmMainFTP>& v = instancia();
    if (!v) return;
    frmMainFTP* w = v;
    v.clear();
    w->Descarga();
}
