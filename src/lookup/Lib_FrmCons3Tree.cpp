/*
 * Builds the tree lookup window and runs its lookup from load to accept or cancel. Form_Load
 * renews Valores, empties the tree and picks the families build or the automatic build; both
 * builds go through iniciaArbol, which opens SQL and reads every row into memory first.
 * agregaFilas then adds one node per row under the parent that its callback picks. nodos_
 * (insertion order) and porClave_ (folded keys) are the two indexes that the searches, check marks
 * and accept use. F5 rewrites SQL on the server side and loads again; accept collects the chosen
 * code or codes, checks them against a master table and closes the dialog.
 */
#include "lookup/Lib_FrmCons3Tree.h"

#include "db/TextoDB.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "lookup/ControlesConsulta.h"
#include "lookup/LecturaConsulta.h"
#include "lookup/SentenciasConsulta.h"
#include "lookup/SinErrores.h"
#include "platform/AyudaControles.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Utiles.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTreeWidget>

namespace {

using controles_consulta::pon;

// Every key is this prefix followed by the row's code, so Clave(nodo).mid(1) gives the code back;
// the key "A" alone belongs to the root only.
const QString kRaiz = QStringLiteral("A");
const QString kTextoRaiz = QStringLiteral("Consulta...");

// What a node keeps besides its text.
constexpr int kRolClave = Qt::UserRole;
// The code and description are stored trimmed in these roles, and BuscaNodo matches against them
// rather than against the node's text, which keeps the untrimmed values.
constexpr int kRolCodigo = Qt::UserRole + 1;
constexpr int kRolDescripcion = Qt::UserRole + 2;

// Case folding is applied both when a key is stored in porClave_ and when it is looked up, so
// "A01x" and "A01X" are the same key.
QString plegada(const QString& clave) { return clave.toCaseFolded(); }

bool contiene(const QString& texto, const char* parte) { return texto.contains(QLatin1String(parte), Qt::CaseInsensitive); }

// A case-insensitive substring test: any statement that contains this view name, narrowed or not,
// is built as the families tree.
bool esFamilias(const QString& sql) { return contiene(sql, "v_ta_familias"); }

// Field i of a row read from the statement.
const QVariant& campo(const QVariantList& campos, int i, const QString& origen) {
    // A row with too few fields throws error 9 here, inside agregaFilas's per-row try, so the
    // failure is reported for that row alone.
    if (i >= campos.size()) throw ErrorSistema(9, QStringLiteral("El subíndice está fuera del intervalo"), origen);
    return campos[i];
}

} // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* padre) : QDialog(padre) {
    setWindowTitle(kTextoRaiz);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setSizeGripEnabled(true);
    pon(this, 0, 0, 5910, 4755);

    picFields = new QWidget(this);
    pon(picFields, 0, 0, 5895, 4035);
    CmbSearch = controles_consulta::creaCajaBusqueda(picFields, this);
    pon(CmbSearch, 0, 0, 5895, 315);
    TreeV = new QTreeWidget(picFields);
    TreeV->setHeaderHidden(true);
    TreeV->setColumnCount(1);
    TreeV->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeV->setExpandsOnDoubleClick(false);
    pon(TreeV, 0, 330, 5895, 3705);

    Frame1 = new QWidget(this);
    pon(Frame1, 0, 4095, 5910, 495);
    const auto botones = controles_consulta::creaBotones(
        Frame1, 495, 120, 2040, 3915, this, [this] { CmdAceptar_Click(); }, [this] { CmdCancelar_Click(); },
        [this] { CmdNueva_Click(); });
    CmdAceptar = botones.aceptar;
    CmdCancelar = botones.cancelar;
    CmdNueva = botones.nueva;

    // Both typing and picking an entry from the box search the tree locally; sinErrores keeps a
    // failure from escaping the slot.
    connect(CmbSearch, &QComboBox::editTextChanged, this, [this](const QString& t) { sinErrores([&] { BuscaNodo(t); }); });
    connect(CmbSearch, &QComboBox::textActivated, this, [this](const QString& t) { sinErrores([&] { BuscaNodo(t); }); });
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    // itemChanged also fires when code sets check states or builds nodes; propagando_ stops those
    // changes from starting another branch propagation.
    connect(TreeV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* nodo, int columna) {
        if (!propagando_ && columna == 0 && CheckBoxes) TreeV_NodeCheck(nodo);
    });
}

// The unload runs again here with every exception swallowed, because an exception must not leave a
// destructor.
Lib_FrmCons3Tree::~Lib_FrmCons3Tree() {
    try {
        Form_Unload();
    } catch (...) {
    }
}

// The new window's parent is whatever window is active at that moment.
std::unique_ptr<VentanaArbolConsulta> Lib_FrmCons3Tree::Crea() {
    return std::make_unique<Lib_FrmCons3Tree>(QApplication::activeWindow());
}

// ---------------------------------------------------------------------------
// Load and unload

void Lib_FrmCons3Tree::Form_Load() {
    // Each load replaces Valores, so values from an earlier accept are dropped. sqlActual_ is set
    // before the build, and the families build replaces SQL with its own statement.
    const std::vector<std::function<bool()>> pasos = {
        [&] { Valores = std::make_shared<QStringList>(); return true; },
        [&] { vaciaArbol(); return true; },
        [&] { sqlActual_ = SQL; return true; },
        [&] {
            if (esFamilias(SQL))
                ArmarTreeVFamilias();
            else
                ArmarTreeVAutomatico();
            return true;
        },
    };
    EjecutaPasos(pasos, [](const ErrorSistema& e) {
        return trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("FORM_LOAD")));
    });
}

// The window is loaded before it is centred on its screen, or the primary one, and then run
// modally.
void Lib_FrmCons3Tree::MuestraModal() {
    Form_Load();
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    exec();
}

// FinPrograma passes through so that the program can end; any other failure is only shown to the
// operator.
void Lib_FrmCons3Tree::Form_Unload() {
    try {
        vaciaArbol();
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
        dialogos().MsgBox(errorCapturado().Description, Estilo::Critical, QStringLiteral("Aviso al Operador"));
    }
}

// propagando_ is on while the items are destroyed, and raiz_ is reset so that iniciaArbol can tell
// whether a root was made.
void Lib_FrmCons3Tree::vaciaArbol() {
    propagando_ = true;
    TreeV->clear();
    propagando_ = false;
    raiz_ = nullptr;
    nodos_.clear();
    porClave_.clear();
}

// ---------------------------------------------------------------------------
// Builds

QString Lib_FrmCons3Tree::SentenciaFamilias() {
    // The [relative] column is the greatest code that sorts lower and is shorter once trimmed. For
    // example, with codes "01" and "0102", row "0102" gets "01", and row "01" gets NULL and hangs
    // under the root.
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
           QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
           QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                          "Len(LTrim(RTrim(b.IdFamilia)))) ") +
           QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' "
                          "ORDER BY IdFamilia");
}

bool Lib_FrmCons3Tree::iniciaArbol(const QString& rutina, std::vector<Fila>& filas) {
    DB_Dll& base = gBaseDatos();
    ado::Recordset rs;
    bool completo = false;
    // A statement that failed was reported by the database class; a
    // statement without rows leaves the root alone.
    const auto abre = [&] {
        QString sql = SQL;
        base.AbrirRecordset(sql, rs, &base.gCnn(), 0, 1, -1, true);
        return rs.State() != ado::Estado::Closed && !(rs.BOF() && rs.EOF_());
    };
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            vaciaArbol();
            TreeV->setRootIsDecorated(true);
            TreeV->setItemsExpandable(true);
            return true;
        },
        [&] {
            raiz_ = agregaNodo(nullptr, QString(), QString());
            raiz_->setExpanded(true);
            return true;
        },
        abre,
        [&] {
            // The rows are read completely before any node exists. On a Retry, filas is cleared
            // and the query is opened again, so rows read before the failure are not added twice.
            const int n = rs.FieldCount();
            for (;;) {
                // fallo is declared inside the loop, so every read attempt starts without an
                // earlier failure.
                ErrorSistema fallo(0, {});
                try {
                    for (; !rs.EOF_(); rs.MoveNext()) {
                        Fila f;
                        f.campos.reserve(n);
                        for (int i = 0; i < n; ++i) f.campos << rs.Fields(i).Value();
                        filas.push_back(std::move(f));
                    }
                    return true;
                } catch (const FinPrograma&) {
                    throw;
                } catch (...) {
                    // Already shown by the database class: no second box, no tree.
                    if (FallaYaAvisada()) return false;
                    if (!FallaRetenida(rs)) throw;
                    fallo = errorCapturado();
                }
                // A failure the query keeps (its rows changed under a Retry):
                // shown once; Retry reads the query's rows afresh, Abort and
                // Ignore build no tree from part of them.
                if (trasRespuesta(ProcesaError(fallo, BotonesError, rutina)) != TrasError::Reintentar) return false;
                filas.clear();
                if (!abre()) return false;
            }
        },
        [&] { completo = true; return true; },
    };
    EjecutaPasos(pasos, [&](const ErrorSistema& e) { return trasRespuesta(ProcesaError(e, BotonesError, rutina)); });
    // The recordset is closed whatever the steps' outcome, and a failure while closing is
    // swallowed.
    if (rs.State() != ado::Estado::Closed) sinErrores([&] { base.CierraRecordset(rs); });
    // True only when every step ran, including the full row read, and a root exists.
    return completo && raiz_ != nullptr;
}

template <typename Padre>
void Lib_FrmCons3Tree::agregaFilas(const std::vector<Fila>& filas, const QString& rutina, Padre padre) {
    const QString origen = windowTitle();
    const Utiles& u = utiles();
    // The guard puts propagando_ back even when FinPrograma or Salir leaves the loop early.
    propagando_ = true;
    struct Fin {
        bool& p;
        ~Fin() { p = false; }
    } fin{propagando_};
    // i moves on only after a success or a Siguiente answer, so Reintentar tries the same row
    // again; a duplicate key keeps failing until the operator picks another answer.
    for (size_t i = 0; i < filas.size();) {
        try {
            const QVariantList& c = filas[i].campos;
            const QString codigo = u.NoNulo(campo(c, 0, origen));
            const QString descripcion = u.NoNulo(campo(c, 1, origen));
            agregaNodo(padre(c, codigo), codigo, descripcion);
            ++i;
        } catch (const FinPrograma&) {
            throw;
        } catch (...) {
            switch (trasRespuesta(ProcesaError(errorCapturado(), BotonesError, rutina))) {
            case TrasError::Reintentar: break;
            case TrasError::Siguiente: ++i; break;
            // Salir stops adding rows; the nodes already added stay in the tree.
            case TrasError::Salir: return;
            }
        }
    }
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias() {
    const QString rutina = QStringLiteral("ArmarTreeVFamilias");
    SQL = SentenciaFamilias();
    std::vector<Fila> filas;
    if (!iniciaArbol(rutina, filas)) return;
    const QString origen = windowTitle();
    // The parent must already exist, which the statement's ORDER BY IdFamilia ensures because a
    // parent's code sorts lower. Otherwise error 35601 goes to the per-row failure handling.
    agregaFilas(filas, rutina, [&](const QVariantList& c, const QString&) -> QTreeWidgetItem* {
        const QVariant& relativo = campo(c, 2, origen);
        if (relativo.isNull() || !relativo.isValid()) return raiz_;
        QTreeWidgetItem* padre = Nodo(kRaiz + utiles().NoNulo(relativo));
        if (!padre) throw ErrorSistema(35601, QStringLiteral("No se encontró el elemento"), origen);
        return padre;
    });
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico() {
    const QString rutina = QStringLiteral("ArmarTreeVAutomatico");
    std::vector<Fila> filas;
    if (!iniciaArbol(rutina, filas)) return;
    agregaFilas(filas, rutina, [&](const QVariantList&, const QString& codigo) -> QTreeWidgetItem* {
        // The node whose key is the longest prefix of the new key; the root
        // when no row's key is.
        const QString clave = kRaiz + codigo;
        // The prefixes are tried from the whole key down to "A" plus one character. For codes "1",
        // "11" and "112", row "112" finds no "A112", then finds "A11"; row "2" finds no "A2" and
        // goes under the root. The whole key matching an earlier row returns that row as the
        // parent, and agregaNodo then rejects the duplicate.
        for (qsizetype n = clave.size(); n > 1; --n)
            if (QTreeWidgetItem* p = porClave_.value(plegada(clave.left(n)))) return p;
        return raiz_;
    });
}

QTreeWidgetItem* Lib_FrmCons3Tree::agregaNodo(QTreeWidgetItem* padre, const QString& codigo,
                                              const QString& descripcion) {
    const bool esRaiz = padre == nullptr;
    const QString clave = kRaiz + codigo;
    // The root's key is kept apart from the rows' keys: a row with an empty
    // (or Null) code is a row like any other.
    if (!esRaiz && porClave_.contains(plegada(clave)))
        throw ErrorSistema(35602, QStringLiteral("La clave no es única en la colección"), windowTitle());
    // The root is the only top-level item; every row node is a child of some node.
    auto* nodo = esRaiz ? new QTreeWidgetItem(TreeV) : new QTreeWidgetItem(padre);
    // The visible text keeps the code and description as read; only the stored roles are trimmed.
    nodo->setText(0, esRaiz ? kTextoRaiz : codigo + QStringLiteral(" - ") + descripcion);
    nodo->setData(0, kRolClave, clave);
    nodo->setData(0, kRolCodigo, esRaiz ? QString() : codigo.trimmed());
    nodo->setData(0, kRolDescripcion, esRaiz ? kTextoRaiz : descripcion.trimmed());
    if (CheckBoxes) {
        nodo->setFlags(nodo->flags() | Qt::ItemIsUserCheckable);
        nodo->setCheckState(0, Qt::Unchecked);
    }
    nodos_.push_back(nodo);
    // The root stays out of porClave_, which is why Nodo treats the key "A" on its own.
    if (!esRaiz) porClave_.insert(plegada(clave), nodo);
    return nodo;
}

QTreeWidgetItem* Lib_FrmCons3Tree::Nodo(const QString& clave) const {
    if (clave.compare(kRaiz, Qt::CaseInsensitive) == 0) return raiz_;
    return porClave_.value(plegada(clave));
}

QString Lib_FrmCons3Tree::Clave(const QTreeWidgetItem* nodo) { return nodo->data(0, kRolClave).toString(); }

// ---------------------------------------------------------------------------
// Search

void Lib_FrmCons3Tree::seleccionaNodo(QTreeWidgetItem* nodo) {
    // Every ancestor is expanded so the selected node is visible before it is scrolled to.
    for (QTreeWidgetItem* p = nodo->parent(); p; p = p->parent()) p->setExpanded(true);
    TreeV->setCurrentItem(nodo);
    TreeV->scrollToItem(nodo);
}

bool Lib_FrmCons3Tree::BuscaNodo(const QString& texto) {
    // The nodes are scanned in insertion order (root first, then rows in statement order), and the
    // first code or description match wins. The text is not trimmed, and letter case is ignored.
    for (QTreeWidgetItem* nodo : nodos_) {
        if (nodo->data(0, kRolCodigo).toString().startsWith(texto, Qt::CaseInsensitive) ||
            nodo->data(0, kRolDescripcion).toString().startsWith(texto, Qt::CaseInsensitive)) {
            seleccionaNodo(nodo);
            return true;
        }
    }
    return false;
}

void Lib_FrmCons3Tree::BuscaEnServidor() {
    // Each step runs in its own sinErrores, so a failure in one step does not stop the steps after
    // it.
    sinErrores([&] { CmbSearch->setProperty(AyudaControles::PropiedadCampo, QStringLiteral("Descripcion")); });
    sinErrores([&] {
        // The typed text is matched anywhere in the description, its "%", "_"
        // and "[" matching themselves.
        const consultas::BusquedaServidor r = consultas::AgregaCondicionLike(
            SQL, QStringLiteral("Descripcion"), u'%' + consultas::PatronBusqueda(CmbSearch->currentText(), false));
        colaSQL_ = r.colaSQL;
        SQL = r.sql;
    });
    // Clearing the box fires editTextChanged and so runs a local search for the empty text before
    // the reload.
    sinErrores([&] { CmbSearch->setEditText(QString()); });
    sinErrores([&] { sqlActual_ = SQL; });
    // The reload goes through Form_Load, which renews Valores and rebuilds the tree from the
    // narrowed SQL.
    sinErrores([&] { Form_Load(); });
}

bool Lib_FrmCons3Tree::eventFilter(QObject* objeto, QEvent* evento) {
    // Only key presses on the search box are handled here. The handled keys are consumed, and the
    // arrow and page keys move the focus to the tree without changing its selection.
    if (objeto == CmbSearch && evento->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(evento)->key()) {
        case Qt::Key_F5:
            BuscaEnServidor();
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            TreeV->setFocus();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CmdAceptar_Click();
            return true;
        case Qt::Key_Escape:
            CmdCancelar_Click();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------
// Check marks

void Lib_FrmCons3Tree::TreeV_NodeCheck(QTreeWidgetItem* nodo) {
    // Every descendant of the node, at any depth, takes its state, visited through an explicit
    // stack; parents are left unchanged. propagando_ keeps these setCheckState calls from
    // re-entering through itemChanged.
    if (!nodo) return;
    const Qt::CheckState estado = nodo->checkState(0);
    propagando_ = true;
    std::vector<QTreeWidgetItem*> pendientes{nodo};
    while (!pendientes.empty()) {
        QTreeWidgetItem* n = pendientes.back();
        pendientes.pop_back();
        for (int i = 0; i < n->childCount(); ++i) {
            QTreeWidgetItem* hijo = n->child(i);
            hijo->setCheckState(0, estado);
            pendientes.push_back(hijo);
        }
    }
    propagando_ = false;
}

// ---------------------------------------------------------------------------
// Choice

namespace {

// The value of `campoDevuelto` of the row of `tabla` whose `campo` holds
// `codigo`; false when there is none.
bool buscaEnMaestro(const QString& tabla, const QString& campo, const QString& codigo, const QString& campoDevuelto,
                    QString& valor) {
    DB_Dll& base = gBaseDatos();
    ado::Recordset rs;
    const bool hallado = base.ExisteEnTabla(tabla, codigo, campo, &rs, TipoDato::Texto, QString(), true);
    struct Cierre {
        DB_Dll& base;
        ado::Recordset& rs;
        ~Cierre() {
            // The guard closes the recordset on every return, including when reading the field
            // throws.
            if (rs.State() != ado::Estado::Closed) sinErrores([&] { base.CierraRecordset(rs); });
        }
    } cierre{base, rs};
    if (!hallado) return false;
    // The value comes from the field named by campoDevuelto, with Null read as text by NoNulo.
    valor = utiles().NoNulo(rs.Fields(campoDevuelto).Value());
    return true;
}

} // namespace

bool Lib_FrmCons3Tree::esCampo(const char* nombre) const {
    return CampoDevuelto.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
}

bool Lib_FrmCons3Tree::verificaCodigo(const QString& codigo, QString& valor) const {
    if (esCampo("IDFAMILIA"))
        return buscaEnMaestro(QStringLiteral("@admin_V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"), codigo, CampoDevuelto,
                              valor);
    if (esCampo("IDPOSICION"))
        return buscaEnMaestro(QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), codigo, CampoDevuelto, valor);
    // Any CampoDevuelto other than IDFAMILIA or IDPOSICION is looked up in TA_CCOSTO first, and in
    // MA_CUENTAS only when TA_CCOSTO lacks the code.
    return buscaEnMaestro(QStringLiteral("TA_CCOSTO"), QStringLiteral("CODIGO"), codigo, CampoDevuelto, valor) ||
           buscaEnMaestro(QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), codigo, CampoDevuelto, valor);
}

void Lib_FrmCons3Tree::CmdAceptar_Click() {
    const bool conMaestro = esCampo("IDFAMILIA") || esCampo("IDPOSICION") || esCampo("CODIGO");
    std::vector<std::function<bool()>> pasos;
    QString codigo;
    if (!CheckBoxes) {
        pasos.push_back([&] {
            const QList<QTreeWidgetItem*> elegidos = TreeV->selectedItems();
            if (elegidos.isEmpty())
                throw ErrorSistema(91, QStringLiteral("No hay un nodo elegido en el árbol"), windowTitle());
            // The key without its "A" prefix; selecting the root gives an empty code.
            codigo = Clave(elegidos.first()).mid(1);
            return true;
        });
        pasos.push_back([&] {
            // Without a master field, ValorDevuelto keeps whatever it held; with one, a code the
            // master lacks gives an empty value.
            if (!conMaestro) return true;
            QString valor;
            ValorDevuelto = verificaCodigo(codigo, valor) ? valor : QString();
            return true;
        });
    } else {
        pasos.push_back([&] {
            if (!Valores) Valores = std::make_shared<QStringList>();
            return true;
        });
        for (QTreeWidgetItem* nodo : nodos_) {
            // There is one step per node, so a failure on one checked node is reported and
            // answered for that node alone. IDFAMILIA and CODIGO append the trimmed code without a
            // lookup, IDPOSICION appends the master value only when it is found, and any other
            // field appends nothing.
            pasos.push_back([&, nodo] {
                if (nodo->checkState(0) != Qt::Checked) return true;
                const QString c = Clave(nodo).mid(1);
                QString valor;
                if (esCampo("IDFAMILIA") || esCampo("CODIGO"))
                    Valores->append(c.trimmed());
                else if (esCampo("IDPOSICION") && verificaCodigo(c, valor))
                    Valores->append(valor);
                return true;
            });
        }
    }
    pasos.push_back([&] {
        // Closing is the last step, so it happens only after every earlier step has run.
        done(QDialog::Accepted);
        return true;
    });
    EjecutaPasos(pasos, [](const ErrorSistema& e) {
        return trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("CmdAceptar_Click")));
    });
}

// Cancel empties the single value and sets both collections to null ("Nothing"), so the caller can
// tell a cancel from an accept.
void Lib_FrmCons3Tree::CmdCancelar_Click() {
    sinErrores([&] { ValorDevuelto.clear(); });
    sinErrores([&] { CmpsDevueltos.reset(); });
    sinErrores([&] { Valores.reset(); });
    QDialog::done(QDialog::Rejected);
}

// Escape and the close button both go through cancel.
void Lib_FrmCons3Tree::reject() { CmdCancelar_Click(); }

void Lib_FrmCons3Tree::CmdNueva_Click() {
    // This rebuilds from the current SQL without Form_Load, so Valores and sqlActual_ are left as
    // they were.
    sinErrores([&] {
        if (esFamilias(SQL))
            ArmarTreeVFamilias();
        else
            ArmarTreeVAutomatico();
    });
}
