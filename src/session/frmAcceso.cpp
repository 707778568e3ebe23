#include "session/frmAcceso.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/TextoDB.h"
#include "platform/Dialogos.h"
#include "platform/Rutas.h"
#include "platform/Salida.h"
#include "platform/Twips.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"
#include "session/Formatos.h"
#include "session/MenuExes.h"
#include "session/RegistroConexiones.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

using registro_conexiones::LectorDelimitado;
using texto_db::recorta;

namespace {

// Prompts of the text boxes, by the box's name.
const QString kPromptUsuario = QStringLiteral("Ingrese el usuario");
const QString kPromptBase = QStringLiteral("ingrese el nombre de la base de datos");
const QString kPromptServidor = QStringLiteral("ingrese el nombre del servidor e instancia");
const QString kPromptArchivo = QStringLiteral("ingrese el archivo de la base de datos");

// Server text of the embedded SQLite database.
const QString kServidorSQLite = QStringLiteral("SQLITE");

// Error numbers the registration passes over.
bool pasadoPorAlto(long numero) {
    return numero == 3704 || numero == -2147023840 || numero == 1056 || numero == 440 || numero == 20480;
}

// A number as the platform's Str writes it: a blank in front unless negative.
QString numeroConSigno(long n) { return n < 0 ? QString::number(n) : u' ' + QString::number(n); }

// The windows' sizes are given in twips.
QRect twips(int izquierda, int arriba, int ancho, int alto) {
    return rectanguloTwips(izquierda, arriba, ancho, alto);
}

// The platform item a server text stands for: the embedded database for
// "SQLITE", otherwise SQL Server (a "#" in front marks Oracle by itself).
int plataformaDeServidor(const QString& servidor) {
    return recorta(servidor).compare(kServidorSQLite, Qt::CaseInsensitive) == 0 ? PlataformaAcceso::SQLite
                                                                                 : PlataformaAcceso::SQLServer;
}

QString textoPuerto(const QVariant& puerto) {
    if (!puerto.isValid()) return {};
    if (puerto.typeId() == QMetaType::QString) return puerto.toString();
    return utiles().NoNulo(puerto);
}

// The folder the desktop shows.
QString carpetaEscritorio() {
    if (const auto v = ambiente().variable(QStringLiteral("XDG_DESKTOP_DIR")); v && !recorta(*v).isEmpty())
        return Rutas::normaliza(*v);
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// A value of a desktop-entry file: backslashes, line ends and tabs escaped.
QString valorEntrada(const QString& v) {
    QString r;
    for (QChar c : v) {
        if (c == u'\\') r += QStringLiteral("\\\\");
        else if (c == u'\n') r += QStringLiteral("\\n");
        else if (c == u'\r') r += QStringLiteral("\\r");
        else if (c == u'\t') r += QStringLiteral("\\t");
        else r += c;
    }
    return r;
}

// A program path as the Exec key of a desktop entry takes it: in double
// quotes, with ", `, $ and \ escaped and % doubled.
QString argumentoExec(const QString& ruta) {
    QString r;
    for (QChar c : ruta) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') r += u'\\';
        if (c == u'%') r += u'%';
        r += c;
    }
    return u'"' + r + u'"';
}

// The window's controls: a bold, centred title; a box wide enough to show
// its prompt whole; a button that Enter presses while it has the focus.
QLabel* etiquetaAcceso(QWidget* padre, int i, const QString& texto, QRect lugar, const QFont& negrita) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QStringLiteral("Label1_%1").arg(i));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(negrita);
    l->setMinimumSize(lugar.size());
    return l;
}

QLineEdit* cajaAcceso(QWidget* padre, const QString& nombre, const QString& ayuda, QRect lugar) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    c->setToolTip(ayuda);
    const QFontMetrics medidas(c->font());
    const int margen = c->sizeHint().width() - 17 * medidas.horizontalAdvance(QLatin1Char('x'));
    c->setMinimumWidth(std::max(lugar.width(), medidas.horizontalAdvance(frmAcceso::TextoInicial(c)) + margen));
    return c;
}

// `negrita`: the bold font, or none for the window's own.
QPushButton* botonAcceso(QWidget* padre, const QString& nombre, const QString& texto, const QFont* negrita,
                         QRect lugar) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(true);
    if (negrita) b->setFont(*negrita);
    b->setMinimumWidth(lugar.width());
    return b;
}

// The data-source program of the suite, when there is one, set up for the
// connection just registered.
void iniciaOrigenDatos(const QString& servidor, const QString& base) {
    const QString odbc = BuscaEjecutable(utiles().AgregaBarra(Rutas::carpetaPrograma()) + QStringLiteral("ODBC.exe"));
    if (!odbc.isEmpty() &&
        !QProcess::startDetached(odbc, {QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") + base +
                                        QStringLiteral(";")}))
        throw ErrorSistema(NumeroError::ArgumentoInvalido, QStringLiteral("No se pudo iniciar el programa ") + odbc,
                           QStringLiteral("ODBC"));
}

// Runs the registration's steps in order: a step that returns false ends
// it; `salto`, when a step sets it, names the step to go on with. A
// failure passed over goes on with the next step; any other is shown and
// the registration goes on with the data-source step `origenDatos`.
void correRegistro(const std::vector<std::function<bool()>>& pasos, std::optional<size_t>& salto,
                   size_t origenDatos) {
    size_t paso = 0;
    while (paso < pasos.size()) {
        try {
            if (!pasos[paso]()) return;
            paso = salto.value_or(paso + 1);
            salto.reset();
        } catch (const FinPrograma&) {
            throw;
        } catch (...) {
            const ErrorSistema e = errorCapturado();
            if (pasadoPorAlto(e.Number)) {
                ++paso;
                continue;
            }
            dialogos().MsgBox(QStringLiteral("SQL Server start failed.  ") + u'\r' + QStringLiteral("SQL-DMO error:  ") +
                                  numeroConSigno(e.Number) + u' ' + e.Description,
                              Estilo::OKOnly, QCoreApplication::applicationName());
            // On with the data-source step; a failure from that step on
            // goes on with the step after it, so nothing is run twice.
            paso = paso < origenDatos ? origenDatos : paso + 1;
        }
    }
}

DialogoAccesoQt& dialogoQt() {
    static DialogoAccesoQt d;
    return d;
}

} // namespace

EstadoAcceso& estadoAcceso() {
    static EstadoAcceso e;
    return e;
}

void ReiniciaEstadoAcceso() { estadoAcceso() = EstadoAcceso{}; }

// ---------------------------------------------------------------------------
// Window

frmAcceso::frmAcceso(QWidget* padre) : QDialog(padre) {
    creaControles();
    Form_Load();
}

frmAcceso::~frmAcceso() = default;

void frmAcceso::creaControles() {
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    blanco.setColor(QPalette::Button, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);

    QFont negrita = font();
    negrita.setBold(true);
    creaCampos(negrita);
    creaListaYBotones(negrita);
    disponeControles();
    enlazaControles();
}

// The controls keep at least their classic sizes and grow to their texts in
// the fonts of this screen; the window takes what its layout needs.
void frmAcceso::creaCampos(const QFont& negrita) {
    Label1[0] = etiquetaAcceso(this, 0, QStringLiteral("Complete los datos de conexion"), twips(0, 120, 3375, 255),
                               negrita);
    framAcceso = new QFrame(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    framAcceso->setFrameShape(QFrame::Box);
    TxtUserId = cajaAcceso(framAcceso, QStringLiteral("TxtUserId"), QStringLiteral("Ingrese el nombre de usuario"),
                           twips(120, 240, 3135, 345));
    TxtUserPassword = cajaAcceso(framAcceso, QStringLiteral("TxtUserPassword"), QStringLiteral("Ingrese la contraseña"),
                                 twips(120, 600, 3135, 345));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtUserPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    TxtDbName = cajaAcceso(framAcceso, QStringLiteral("TxtDbName"), kPromptBase, twips(120, 960, 3135, 345));
    TxtServidor = cajaAcceso(framAcceso, QStringLiteral("TxtServidor"), kPromptServidor, twips(120, 1320, 3135, 345));
    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE"), QStringLiteral("SQLite")});
    CboPlataformaDB->setEditable(false);
    CboPlataformaDB->setMinimumWidth(twips(105, 1890, 2190, 315).width());
    TxtPuerto = cajaAcceso(framAcceso, QStringLiteral("TxtPuerto"), QStringLiteral("Ingrese el Puerto "),
                           twips(2520, 1920, 735, 330));
    TxtPuerto->setText(QStringLiteral("1433"));
}

void frmAcceso::creaListaYBotones(const QFont& negrita) {
    Label1[1] = etiquetaAcceso(this, 1, QStringLiteral("Conexiones registradas"), twips(3480, 120, 3255, 255), negrita);
    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    lstBases->setSelectionMode(QAbstractItemView::SingleSelection);
    lstBases->setMinimumSize(twips(3480, 480, 3255, 2205).size());

    bcAceptar = botonAcceso(this, QStringLiteral("bcAceptar"), QStringLiteral("Aceptar"), &negrita,
                            twips(0, 2880, 1590, 375));
    bcCancelar = botonAcceso(this, QStringLiteral("bcCancelar"), QStringLiteral("Cancelar"), &negrita,
                             twips(1800, 2880, 1590, 372));
    // Enter anywhere else accepts the dialog.
    bcAceptar->setDefault(true);
    CmdRegistrar = botonAcceso(this, QStringLiteral("CmdRegistrar"), QStringLiteral("Registrar"), nullptr,
                               twips(3600, 2880, 1095, 255));
    CmdLineaComando = botonAcceso(this, QStringLiteral("CmdLineaComando"), QStringLiteral("Crear Acceso Directo"),
                                  nullptr, twips(4800, 2880, 1950, 255));
}

// Fields on the left, registered connections on the right, buttons below
// each half.
void frmAcceso::disponeControles() {
    // Each field has its label, with a key to reach it (Alt and the
    // underlined letter); the label is also the field's accessible name.
    auto* campos = new QFormLayout(framAcceso);
    const auto rotulo = [&](const QString& texto, QWidget* campo) {
        auto* r = new QLabel(texto, framAcceso);
        r->setBuddy(campo);
        campo->setAccessibleName(QString(texto).remove(u'&').remove(u':'));
        return r;
    };
    campos->addRow(rotulo(QStringLiteral("&Usuario:"), TxtUserId), TxtUserId);
    campos->addRow(rotulo(QStringLiteral("C&ontraseña:"), TxtUserPassword), TxtUserPassword);
    campos->addRow(rotulo(QStringLiteral("&Base de datos:"), TxtDbName), TxtDbName);
    campos->addRow(rotulo(QStringLiteral("&Servidor:"), TxtServidor), TxtServidor);
    auto* plataforma = new QHBoxLayout;
    plataforma->addWidget(CboPlataformaDB, 1);
    plataforma->addWidget(rotulo(QStringLiteral("P&uerto:"), TxtPuerto));
    plataforma->addWidget(TxtPuerto);
    campos->addRow(rotulo(QStringLiteral("&Plataforma:"), CboPlataformaDB), plataforma);
    auto* botonesIzquierda = new QHBoxLayout;
    botonesIzquierda->addWidget(bcAceptar);
    botonesIzquierda->addWidget(bcCancelar);
    auto* botonesDerecha = new QHBoxLayout;
    botonesDerecha->addWidget(CmdRegistrar);
    botonesDerecha->addWidget(CmdLineaComando);
    auto* principal = new QGridLayout(this);
    principal->addWidget(Label1[0], 0, 0);
    principal->addWidget(Label1[1], 0, 1);
    principal->addWidget(framAcceso, 1, 0);
    principal->addWidget(lstBases, 1, 1);
    principal->addLayout(botonesIzquierda, 2, 0);
    principal->addLayout(botonesDerecha, 2, 1);
    principal->setSizeConstraint(QLayout::SetFixedSize);
    principal->activate();
}

void frmAcceso::enlazaControles() {
    connect(bcAceptar, &QPushButton::clicked, this, [this] { bcAceptar_Click(); });
    connect(bcCancelar, &QPushButton::clicked, this, [this] { bcCancelar_Click(); });
    connect(CmdRegistrar, &QPushButton::clicked, this, [this] { CmdRegistrar_Click(); });
    connect(CmdLineaComando, &QPushButton::clicked, this, [this] { CmdLineaComando_Click(); });
    connect(lstBases, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (fila >= 0) lstBases_Click();
    });
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] { lstBases_DblClick(); });
    connect(CboPlataformaDB, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i == PlataformaAcceso::SQLite) TxtServidor->setText(kServidorSQLite);
        // The embedded database has no server to type and no port.
        TxtServidor->setEnabled(i != PlataformaAcceso::SQLite);
        TxtPuerto->setEnabled(i != PlataformaAcceso::SQLite);
        MensajeInicial(TxtDbName);
    });
    lstBases->installEventFilter(this);
    lstBases->viewport()->installEventFilter(this);
}

void frmAcceso::Form_Load() {
    if (QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect zona = pantalla->geometry();
        move(zona.left() + (zona.width() - width()) / 2, zona.top() + (zona.height() - height()) / 2);
    }
    llenarlist();
    for (QLineEdit* c : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) MensajeInicial(c);
}

bool frmAcceso::Aceptar() const { return estadoAcceso().Aceptar; }

void frmAcceso::PonDatos(const DatosAcceso& datos) {
    TxtDbName->setText(datos.DbName);
    TxtServidor->setText(datos.Servidor);
    TxtUserId->setText(datos.UserId);
    TxtUserPassword->setText(datos.UserPassword);
    // Without a server the platform is the one of the registered connection
    // on the list, else the embedded database.
    int plataforma = datos.Plataforma;
    if (plataforma == PlataformaAcceso::SQLServer) {
        if (!recorta(datos.Servidor).isEmpty())
            plataforma = plataformaDeServidor(datos.Servidor);
        else if (lstBases->currentItem())
            plataforma = plataformaDeServidor(estadoAcceso().ServidorEntrada);
        else
            plataforma = PlataformaAcceso::SQLite;
    }
    CboPlataformaDB->setCurrentIndex(plataforma);
    if (plataforma == PlataformaAcceso::SQLite) TxtServidor->setText(kServidorSQLite);
}

DatosAcceso frmAcceso::Datos() const {
    DatosAcceso d;
    d.DbName = TxtDbName->text();
    d.Servidor = TxtServidor->text();
    d.UserId = TxtUserId->text();
    d.UserPassword = TxtUserPassword->text();
    d.Plataforma = CboPlataformaDB->currentIndex();
    if (d.Plataforma == PlataformaAcceso::SQLite) {
        d.Servidor = kServidorSQLite;
        d.Plataforma = PlataformaAcceso::SQLServer;
    }
    return d;
}

QString frmAcceso::TextoInicial(const QLineEdit* caja) {
    const QString nombre = caja ? caja->objectName() : QString();
    if (nombre == QLatin1String("TxtUserId")) return kPromptUsuario;
    if (nombre == QLatin1String("TxtDbName")) return kPromptBase;
    if (nombre == QLatin1String("TxtServidor")) return kPromptServidor;
    return {};
}

void frmAcceso::MensajeInicial(QLineEdit* ObjTxt) {
    if (!ObjTxt) return;
    // On the embedded platform the database is a file.
    const bool archivo = ObjTxt == TxtDbName && CboPlataformaDB &&
                         CboPlataformaDB->currentIndex() == PlataformaAcceso::SQLite;
    ObjTxt->setPlaceholderText(archivo ? kPromptArchivo : TextoInicial(ObjTxt));
}

// ---------------------------------------------------------------------------
// Registered connections

void frmAcceso::llenarlist() {
    EstadoAcceso& st = estadoAcceso();
    // One step under the loading's failure rule: true to go on with the
    // next step, false to leave the loading.
    const auto corre = [](const std::function<void()>& paso) {
        for (;;) {
            try {
                paso();
                return true;
            } catch (const FinPrograma&) {
                throw;
            } catch (...) {
                switch (trasRespuesta(ProcesaError(errorCapturado(), BotonesError, QStringLiteral("llenarlist")))) {
                case TrasError::Reintentar: continue;
                case TrasError::Siguiente: return true;
                case TrasError::Salir: return false;
                }
            }
        }
    };

    st.RutaBases = RutaBases();
    if (!ExisteArchivo(st.RutaBases)) {
        lstBases->clear();
        return;
    }
    lstBases->clear();
    std::optional<LectorDelimitado> lector;
    if (!corre([&] { lector.emplace(registro_conexiones::LeeArchivoBases(st.RutaBases)); })) return;
    while (lector && !lector->FinArchivo()) {
        if (!corre([&] { lector->LeeRegistro(st.Campos); })) return;
        if (!recorta(st.Campos[0]).isEmpty()) lstBases->addItem(st.Campos[0]);
    }
    if (lstBases->count() > 0) lstBases->setCurrentRow(0);
}

void frmAcceso::DatosBase(const QString& Nombre) {
    EstadoAcceso& st = estadoAcceso();
    if (!ExisteArchivo(st.RutaBases)) return;
    try {
        LectorDelimitado lector(registro_conexiones::LeeArchivoBases(st.RutaBases));
        const QString buscado = recorta(Nombre);
        while (!lector.FinArchivo()) {
            lector.LeeRegistro(st.Campos);
            if (recorta(st.Campos[0]) == buscado) {
                st.ServidorEntrada = st.Campos[4];
                st.BaseEntrada = st.Campos[1];
                break;
            }
        }
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
        utiles().DialogoError(errorCapturado());
    }
}

void frmAcceso::AsignarDatosBase() {
    EstadoAcceso& st = estadoAcceso();
    // Nothing chosen: nothing to apply.
    const QListWidgetItem* elegido = lstBases->currentItem();
    if (!elegido) return;
    DatosBase(recorta(elegido->text()));
    const qsizetype dosPuntos = st.ServidorEntrada.indexOf(u':');
    if (dosPuntos >= 0) {
        st.Puerto = st.ServidorEntrada.mid(dosPuntos + 1);
        st.ServidorEntrada = recorta(st.ServidorEntrada.left(dosPuntos)).toUpper();
    }
    if (const int plataforma = plataformaDeServidor(st.ServidorEntrada);
        plataforma == PlataformaAcceso::SQLite || CboPlataformaDB->currentIndex() == PlataformaAcceso::SQLite)
        CboPlataformaDB->setCurrentIndex(plataforma);
    TxtServidor->setText(st.ServidorEntrada);
    TxtUserId->setText(QString());
    TxtUserPassword->setText(QString());
    TxtDbName->setText(st.BaseEntrada);
    TxtPuerto->setText(textoPuerto(st.Puerto));
}

bool frmAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                  const QString& Password, const QString& Proveedor) {
    // Tried on a connection of its own: the session's connection is left
    // as it is, and the values reach the backend whole.
    return sinErrores([&] {
        const DB_Dll::ConexionServidor c =
            DB_Dll::conexionServidor(false, Proveedor, Servidor, Dbname, Usuario, Password);
        ado::Connection prueba;
        prueba.Open(c.parametros, c.cadena);
        prueba.Close();
    });
}

void frmAcceso::CmdRegistrar_Click() {
    EstadoAcceso& st = estadoAcceso();
    DB_Dll& db = gBaseDatos();
    QString nombre;
    QString claveServidor;
    QString servidor;
    constexpr size_t kEscribe = 11;
    constexpr size_t kOrigenDatos = 12;
    std::optional<size_t> salto;

    // The steps in order; a step that returns false ends the registration.
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            claveServidor = recorta(TxtServidor->text().toUpper());
            if (const qsizetype dp = claveServidor.indexOf(u':'); dp >= 0) claveServidor = claveServidor.left(dp);
            return true;
        },
        [&] {
            nombre = recorta(TxtDbName->text().toUpper()) + QStringLiteral(" / ") + claveServidor;
            return true;
        },
        [&] {
            st.ServidorEntrada.clear();
            DatosBase(nombre);
            if (recorta(st.ServidorEntrada).isEmpty()) return true;
            dialogos().MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "),
                              Estilo::OKOnly + Estilo::Information, QStringLiteral("Atencion"));
            return false;
        },
        [&] {
            const double puerto = utiles().ValorNumerico(TxtPuerto->text());
            st.Puerto = puerto == 0 ? QVariant(1433.0) : QVariant(puerto);
            return true;
        },
        [&] {
            for (QLineEdit* c : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName}) c->setText(recorta(c->text()));
            return true;
        },
        [&] {
            servidor = TxtServidor->text();
            return true;
        },
        [&] {
            // First test; when it passes the entry is written at once.
            if (ExisteBaseDeDatos(TxtServidor->text(), TxtDbName->text().toUpper(), TxtUserId->text(),
                                  TxtUserPassword->text(), DB_Dll::pSQLOLEDB()))
                salto = kEscribe;
            return true;
        },
        [&] {
            if (db.gOpenFlag) db.gCnn().Close();
            return true;
        },
        [&] {
            db.gServidor = TxtServidor->text();
            db.gUsuario = TxtUserId->text();
            db.gUserPassWord = TxtUserPassword->text();
            db.gDBName = TxtDbName->text();
            return true;
        },
        [&] {
            db.OpenServerADODB(false, 3, {}, true, true);
            return true;
        },
        [&] {
            if (db.gOpenFlag) return true;
            dialogos().MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text() +
                                  QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                              Estilo::OKOnly + Estilo::Information, QStringLiteral("AVISO AL OPERADOR"));
            return false;
        },
        [&] {
            const QString base = TxtDbName->text();
            RegistraConexion(nombre, base, base, base, TxtServidor->text());
            return true;
        },
        [&] {
            iniciaOrigenDatos(servidor, TxtDbName->text());
            return true;
        },
        [&] {
            db.gCnn().Close();
            return true;
        },
        [&] {
            llenarlist();
            return true;
        },
    };
    correRegistro(pasos, salto, kOrigenDatos);
}

bool frmAcceso::EjecutarCmdRegDB(const QString& Archivo, QString* ErrDevuelto) {
    QStringList partes = QProcess::splitCommand(Archivo);
    if (partes.isEmpty())
        throw ErrorSistema(NumeroError::ArgumentoInvalido, QStringLiteral("No se indico el comando a ejecutar"),
                           QStringLiteral("EjecutarCmdRegDB"));
    QString programa = partes.takeFirst();
    if (const QString hallado = BuscaEjecutable(programa); !hallado.isEmpty()) programa = hallado;
    QProcess proceso;
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.setStandardErrorFile(QProcess::nullDevice());
    proceso.start(programa, partes);
    if (!proceso.waitForStarted(-1)) {
        if (proceso.error() == QProcess::FailedToStart)
            throw ErrorSistema(NumeroError::ArchivoNoEncontrado,
                               QStringLiteral("No se pudo ejecutar el programa ") + programa,
                               QStringLiteral("EjecutarCmdRegDB"));
        if (ErrDevuelto) *ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    while (proceso.state() != QProcess::NotRunning) {
        proceso.waitForFinished(50);
        QCoreApplication::processEvents();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Desktop launcher

QString CreaAccesoDirecto() {
    const QString carpeta = carpetaEscritorio();
    const QString ruta = utiles().AgregaBarra(carpeta) + QStringLiteral("Reradov Odivuz.desktop");
    QString contenido = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=Reradov Odivuz\n") +
                        QStringLiteral("Exec=") +
                        valorEntrada(argumentoExec(QCoreApplication::applicationFilePath())) + u'\n';
    const QString icono = Rutas::archivoPrograma(QStringLiteral("korvane.ico"));
    if (QFileInfo(icono).isFile()) contenido += QStringLiteral("Icon=") + valorEntrada(icono) + u'\n';
    contenido += QStringLiteral("Terminal=false\n");

    QSaveFile f(ruta);
    const bool escrito = !carpeta.isEmpty() && QDir().mkpath(carpeta) && f.open(QIODevice::WriteOnly) &&
                         f.write(contenido.toUtf8()) >= 0 &&
                         f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther) &&
                         f.commit();
    if (!escrito)
        throw ErrorSistema(NumeroError::PermisoDenegado,
                           QStringLiteral("No se pudo crear el acceso directo ") + Rutas::normaliza(ruta),
                           QStringLiteral("CmdLineaComando"));
    return ruta;
}

// ---------------------------------------------------------------------------
// Event handlers

void frmAcceso::bcAceptar_Click() {
    estadoAcceso().Aceptar = true;
    done(QDialog::Accepted);
}

void frmAcceso::bcCancelar_Click() {
    estadoAcceso().Aceptar = false;
    done(QDialog::Rejected);
}

void frmAcceso::reject() { bcCancelar_Click(); }

void frmAcceso::CmdLineaComando_Click() {
    EjecutaPasos({[] {
                     CreaAccesoDirecto();
                     return true;
                 }},
                 [](const ErrorSistema& e) {
                     return trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("CmdLineaComando_Click")));
                 });
}

void frmAcceso::lstBases_Click() { AsignarDatosBase(); }

void frmAcceso::lstBases_DblClick() {
    AsignarDatosBase();
    bcAceptar_Click();
}

bool frmAcceso::eventFilter(QObject* objeto, QEvent* evento) {
    // A key that chooses an entry applies it; the keys that move the focus
    // on or answer the dialog leave what was typed alone.
    if (objeto == lstBases && evento->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(evento)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: break;
        default: AsignarDatosBase();
        }
    }
    // A click applies the entry it lands on. On another entry the move
    // applies it; on the entry already chosen nothing moves, so the click
    // applies it here.
    if (objeto == lstBases->viewport() && evento->type() == QEvent::MouseButtonPress) {
        const auto* raton = static_cast<QMouseEvent*>(evento);
        const QListWidgetItem* bajo = lstBases->itemAt(raton->position().toPoint());
        if (raton->button() == Qt::LeftButton && bajo && bajo == lstBases->currentItem()) lstBases_Click();
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------
// The dialog for the database class

bool DialogoAccesoQt::Muestra(DatosAcceso& datos) {
    if (activo_) return false;
    frmAcceso ventana;
    QScopedValueRollback<frmAcceso*> enPantalla(activo_, &ventana);
    ventana.PonDatos(datos);
    ventana.exec();
    if (!ventana.Aceptar()) return false;
    datos = ventana.Datos();
    return true;
}

void InstalaDialogoAcceso() { estableceDialogoAcceso(&dialogoQt()); }
