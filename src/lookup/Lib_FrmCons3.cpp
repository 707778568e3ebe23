/*
 * Runs a lookup statement against the query or main database and shows its rows in a sortable
 * list, with one header column per field and one search box above each column. Form_Load reads the
 * fields into columns, reads the rows, sizes the columns first to their content and then to the
 * widths saved for the table, and lays out the window. While the window is open, typing in a box
 * selects the first row whose column starts with that text, and F5 reruns the statement on the
 * server with that text as a filter. Accepting fills ValorDevuelto or Valores from the named
 * columns; cancelling clears both. Form_Unload saves the column widths and empties the list.
 * Quantities, toggling the checks, opening an entry program and reporting a missing article are
 * side actions the caller can use.
 */
#include "lookup/Lib_FrmCons3.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "lookup/AnchosColumnas.h"
#include "lookup/ControlesConsulta.h"
#include "lookup/LecturaConsulta.h"
#include "lookup/SentenciasConsulta.h"
#include "platform/Colores.h"
#include "platform/AyudaControles.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"
#include "session/Configuracion.h"
#include "session/MenuExes.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

namespace {

using controles_consulta::pon;
using controles_consulta::px;
using controles_consulta::tw;

// One launcher shared by every window. While it is empty, CmdNuevo_Click falls back to MenuExes;
// estableceLanzador replaces it.
LanzadorPrograma& lanzador() {
    static LanzadorPrograma l;
    return l;
}

// A screen width in twips shared by every window. Zero, the starting value, makes anchoPantalla
// ask the screen instead.
double& anchoPantallaFijo() {
    static double a = 0;
    return a;
}

// Windows colour numbers (&H00BBGGRR).
const QColor kCian(0x00, 0xFF, 0xFF);   // &HFFFF00
// Background of a search box's edit field: cyan while the box has focus, white after it loses
// focus (see eventFilter).
const QColor kBlanco(0xFF, 0xFF, 0xFF);

// A list row: rows sort by the text of the sort column, letter case ignored.
class FilaLista : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // QTreeWidget::sortItems uses this to compare rows. Numbers compare as text, so "10" sorts
    // before "9", and "abc" sorts before "ABD" because case is ignored. A row not yet in a tree
    // compares column 0.
    bool operator<(const QTreeWidgetItem& otra) const override {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(c).compare(otra.text(c), Qt::CaseInsensitive) < 0;
    }
};

// A number as the mask "########0.0…": no grouping, the workstation's decimal
// separator.
QString formatoCantidad(double v, int decimales) {
    // QString::number never groups digits. For example, v = 3.5 with 2 decimals gives "3.50", and
    // the dot then becomes the regional decimal separator.
    QString s = QString::number(v, 'f', decimales);
    s.replace(QLatin1Char('.'), regional().separadorDecimal());
    return s;
}

// "precio3" gives digito '3' and true. "PRECIO9" fails the digit range and "PRECIO10" fails the
// length of 7. digito is written whenever the name passes the length and prefix tests, even when
// the result is false.
bool esPrecio(const QString& nombre, QChar& digito) {
    if (nombre.size() != 7 || !nombre.startsWith(QLatin1String("PRECIO"), Qt::CaseInsensitive)) return false;
    digito = nombre[6];
    return digito >= u'1' && digito <= u'8';
}

} // namespace

// Geometry numbers are twips, which px turns into pixels. Only search box 0 is made here;
// Encolumnar adds one box per further field.
Lib_FrmCons3::Lib_FrmCons3(QWidget* padre) : QDialog(padre) {
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setSizeGripEnabled(true);
    resize(px(7260), px(5115));

    // The small font is used by the two top buttons and the caption band.
    QFont chica(QStringLiteral("Calibri"));
    chica.setPointSizeF(8.25);

    CmdNuevo = new QPushButton(QStringLiteral("N&uevo"), this);
    CmdNuevo->setFont(chica);
    // With auto-default off, a focused top button does not become the dialog's default button, so
    // Enter is left to the list and box handlers that accept.
    CmdNuevo->setAutoDefault(false);
    pon(CmdNuevo, 0, 0, 1095, 375);
    CmdTodos = new QPushButton(QStringLiteral("&Marcar"), this);
    CmdTodos->setFont(chica);
    CmdTodos->setAutoDefault(false);
    pon(CmdTodos, 1680, 0, 1455, 375);
    Label1 = new QLabel(QStringLiteral("CONSULTA"), this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(chica);
    Label1->setAutoFillBackground(true);
    QPalette pl = Label1->palette();
    pl.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0x80));  // &H0080C0FF&
    Label1->setPalette(pl);
    pon(Label1, 1080, 0, 6135, 375);
    Label1->lower();   // the caption band lies under the buttons it overlaps

    // picFields holds the search boxes and the list. HScroll1 moves it sideways to pan columns
    // that are wider than the window.
    picFields = new QWidget(this);
    pon(picFields, 0, 360, 7200, 4215);
    CmbSearch.push_back(creaCajaBusqueda(0));
    // A placeholder field for box 0 until Encolumnar gives it the real field name of column 1.
    CmbSearch[0]->setProperty(AyudaControles::PropiedadCampo, QStringLiteral("IdArticulo"));
    pon(CmbSearch[0], 0, 0, 1815, 315);

    ListView1 = new QTreeWidget(picFields);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With stretching off, the last column keeps exactly the width setAnchoColumna gives it.
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setSectionsClickable(true);
    ListView1->setColumnCount(0);
    // Keys pressed on the list reach eventFilter, which sends them to teclaLista, or to
    // InformaFaltante for F12.
    ListView1->installEventFilter(this);
    pon(ListView1, 0, 360, 7335, 3495);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    // Each header click sorts by that column and flips the direction (see ordenaPorColumna).
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ordenaPorColumna(c); });
    // Widths the operator drags are recorded in twips so that GrabarAnchosColumnas saves them. The
    // ajustandoAnchos_ flag skips this while setAnchoColumna resizes a column itself, so the exact
    // twips value it stored is not replaced by a value rounded through pixels.
    connect(ListView1->header(), &QHeaderView::sectionResized, this, [this](int c, int, int nuevo) {
        if (!ajustandoAnchos_ && c >= 0 && size_t(c) < anchos_.size()) anchos_[size_t(c)] = tw(nuevo);
    });

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    // The scroll value is a twips offset: a value of 480 moves picFields left by px(480).
    // CalcularAncho sets the maximum.
    HScroll1->setSingleStep(480);
    HScroll1->setPageStep(480);
    pon(HScroll1, 0, 4200, 7215, 255);
    connect(HScroll1, &QScrollBar::valueChanged, this,
            [this](int v) { picFields->move(px(-double(v)), picFields->y()); });

    Frame1 = new QWidget(this);
    pon(Frame1, 15, 4560, 7080, 375);
    // Creates the accept, cancel and new-query buttons inside Frame1 and connects them to the
    // three handlers.
    const auto botones = controles_consulta::creaBotones(
        Frame1, 375, 323, 2760, 5160, this, [this] { CmdAceptar_Click(); }, [this] { CmdCancelar_Click(); },
        [this] { CmdNueva_Click(); });
    CmdAceptar = botones.aceptar;
    CmdCancelar = botones.cancelar;
    CmdNueva = botones.nueva;

    // Nuevo opens the entry program of the table; Marcar toggles every row's check.
    connect(CmdNuevo, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });
    connect(CmdTodos, &QPushButton::clicked, this, [this] { CmdTodos_Click(); });
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

// The launcher is static, so it applies to every window, including those already open.
void Lib_FrmCons3::estableceLanzador(LanzadorPrograma l) { lanzador() = std::move(l); }
// A positive width fixes what anchoPantalla returns for every window; zero hands the choice back
// to the screen.
void Lib_FrmCons3::estableceAnchoPantalla(double twips) { anchoPantallaFijo() = twips; }

// The order is: the fixed width, then the window's own screen, then the primary screen, then 1024
// pixels when no screen is known. All are returned in twips.
double Lib_FrmCons3::anchoPantalla() const {
    if (anchoPantallaFijo() > 0) return anchoPantallaFijo();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? tw(s->geometry().width()) : tw(1024);
}

// Box `indice` searches column `indice`. Both typing and choosing an item from the box's drop-down
// run cajaCambiada with that index.
QComboBox* Lib_FrmCons3::creaCajaBusqueda(int indice) {
    auto* caja = controles_consulta::creaCajaBusqueda(picFields, this);
    connect(caja, &QComboBox::editTextChanged, this, [this, indice] { cajaCambiada(indice); });
    connect(caja, &QComboBox::textActivated, this, [this, indice] { cajaCambiada(indice); });
    return caja;
}

// ---------------------------------------------------------------------------
// Load

void Lib_FrmCons3::Form_Load() {
    // Set first, so MuestraModal does not load a second time, even when this load fails partway.
    cargada_ = true;
    ado::Recordset rs;
    DB_Dll& base = baseConsulta();
    const bool habia = ListView1->updatesEnabled();
    ListView1->setUpdatesEnabled(false);
    // Steps run in order through EjecutaPasos, and its handler turns each caught ErrorSistema into
    // the operator's answer from ProcesaError. Only the blank-statement step returns false.
    const std::vector<std::function<bool()>> pasos = {
        [&] { esArticulos_ = SQL.contains(QLatin1String("articulos"), Qt::CaseInsensitive); return true; },
        [&] { Valores = std::make_shared<QStringList>(); return true; },
        [&] { Cantidades = std::make_shared<QStringList>(); return true; },
        [&] { ListView1->clear(); return true; },
        [&] {
            // The bold face set here carries into the copied font that leeFilas uses for coloured
            // rows.
            QFont f = ListView1->font();
            f.setBold(true);
            ListView1->setFont(f);
            return true;
        },
        [&] {
            QFont f = ListView1->font();
            f.setPointSize(10);
            ListView1->setFont(f);
            return true;
        },
        [&] {
            // A blank statement prepares the form without opening a query; it is the only step
            // that answers false.
            if (!SQL.trimmed().isEmpty()) return true;
            utiles().PreparaFormulario(this, false);
            return false;
        },
        [&] { SQL += QLatin1Char(' '); return true; },
        [&] { nombreTabla_ = consultas::NombreTablaDe(SQL); return true; },
        [&] { if (sqlOriginal_.isEmpty()) sqlOriginal_ = SQL; return true; },
        [&] { sqlActual_ = SQL; return true; },
        [&] {
            // The statement is read once, forward only. baseConsulta chooses between the query
            // database and the main database.
            base.AbrirRecordset(SQL, rs, nullptr, ado::Cursor::ForwardOnly, ado::Bloqueo::ReadOnly, -1, true);
            return true;
        },
        [&] { return true; },  // check boxes: each row gets its own in Leer
        [&] { Encolumnar(rs); return true; },
        [&] { Leer(rs); return true; },
        [&] { AnchosAlContenido(); return true; },
        [&] {
            // Sorting follows OrdenarPorLwv or an earlier header click, so a reload after F5 keeps
            // the order the operator chose.
            if (OrdenarPorLwv || ordenActivo_) aplicaOrden();
            if (ListView1->topLevelItemCount() > 0) ListView1->setCurrentItem(ListView1->topLevelItem(0));
            return true;
        },
        [&] {
            // Setting the box text fires editTextChanged, so cajaCambiada(0) selects the first row
            // that matches FiltroInicial.
            if (!FiltroInicial.trimmed().isEmpty()) CmbSearch[0]->setEditText(FiltroInicial);
            return true;
        },
        [&] { base.CierraRecordset(rs); return true; },
        [&] { LeerAnchosColumnas(); return true; },
        [&] { CalcularAncho(); return true; },
        [&] { utiles().PreparaFormulario(this, false); return true; },
    };
    try {
        EjecutaPasos(pasos, [](const ErrorSistema& e) {
            return trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("FORM_LOAD")));
        });
    } catch (...) {
        ListView1->setUpdatesEnabled(habia);
        throw;
    }
    if (rs.State() != ado::Estado::Closed) base.CierraRecordset(rs);
    ListView1->setUpdatesEnabled(habia);
}

// The pickers call Form_Load themselves, so this loads only when no load has run yet. exec blocks
// until done() ends the dialog.
void Lib_FrmCons3::MuestraModal() {
    if (!cargada_) Form_Load();
    ListView1->setFocus(Qt::OtherFocusReason);
    exec();
}

// Makes one column per field. A field's width is its defined size, or 12 for currency and numeric
// fields, kept between 0 and 60 characters and measured as that many 'X' in the window font. For
// example, a 30-character field gets the width of thirty X's.
void Lib_FrmCons3::Encolumnar(ado::Recordset& rs) {
    ListView1->setColumnCount(0);
    anchos_.clear();
    if (rs.State() == ado::Estado::Closed) return;  // the failed statement was already reported
    try {
        // Statements on these article views take PRECIO1 to PRECIO8 captions from the NOM_PCLASE
        // settings. For other statements, ValoresDefault "@10" widens every column by 10
        // characters.
        const bool articulos = SQL.contains(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) ||
                               SQL.contains(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive);
        const bool diez = ValoresDefault.compare(QLatin1String("@10"), Qt::CaseInsensitive) == 0;
        const QFontMetricsF medidas(font());
        QStringList encabezados, nombres;
        std::vector<double> anchos;
        for (int b = 0; b < rs.FieldCount(); ++b) {
            ado::Field& campo = rs.Fields(b);
            long w = campo.DefinedSize();
            if (campo.Type() == ado::Tipo::Currency || campo.Type() == ado::Tipo::Numeric) w = 12;
            // Boxes are created on demand and never removed. Each new box follows the previous one
            // in tab order, so Tab walks the boxes from left to right.
            if (b >= 1) {
                if (size_t(b) >= CmbSearch.size()) CmbSearch.push_back(creaCajaBusqueda(b));
                setTabOrder(CmbSearch[size_t(b) - 1], CmbSearch[size_t(b)]);
            }
            QComboBox* caja = CmbSearch[size_t(b)];
            caja->setProperty(AyudaControles::PropiedadCampo, campo.Name());
            caja->setVisible(true);
            if (w >= 60) w = 60;
            if (w < 0) w = 0;
            QString texto = TituloDeCampo(campo.Name());
            QChar digito;
            if (articulos) {
                if (esPrecio(campo.Name(), digito)) texto = Cfg(QStringLiteral("NOM_PCLASE") + digito);
            } else if (diez) {
                w += 10;
            }
            encabezados << texto;
            nombres << campo.Name();
            anchos.push_back(medidas.horizontalAdvance(QString(int(w), QLatin1Char('X'))) * kTwipsPorPixel);
        }
        // The header is replaced only after every field was read.
        ListView1->setColumnCount(int(encabezados.size()));
        ListView1->setHeaderLabels(encabezados);
        // The columns are found by their fields' names, whatever the headers show.
        for (int i = 0; i < nombres.size(); ++i) ListView1->headerItem()->setData(i, Qt::UserRole, nombres[i]);
        anchos_.assign(anchos.size(), 0);
        for (size_t i = 0; i < anchos.size(); ++i) setAnchoColumna(int(i) + 1, anchos[i]);
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
        const ErrorSistema e = errorCapturado();
        dialogos().MsgBox(e.Description, Estilo::OKOnly, QApplication::applicationName());
    }
}

// Accepts the "&H…&" form, read as hex with the trailing & optional, or a plain number rounded to
// an integer. For example, "&HFF&" and "255" both give 255 for ColorWindows. An empty text, bad
// hex or a failed number parse returns false and leaves `color` unchanged.
bool Lib_FrmCons3::ColorDeNivel(const QVariant& nivel, QColor& color) {
    QString t = nivel.toString().trimmed();
    if (t.isEmpty()) return false;
    qint64 n = 0;
    try {
        if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
            t = t.mid(2);
            if (t.endsWith(u'&')) t.chop(1);
            bool ok = false;
            n = t.toLongLong(&ok, 16);
            if (!ok) return false;
        } else {
            n = std::llround(utiles().ValorNumerico(t));
        }
    } catch (const ErrorSistema&) {
        return false;
    }
    color = ColorWindows(n);
    return true;
}

// Stock levels: a row with no reorder point and stock above 0 gets level 1; stock above the
// reorder point gets level 2; stock below it gets level 3; anything else gets level 4. For
// example, a point of 10 with stock 10 gives level 4. A query without either field gives no
// colour.
QVariant Lib_FrmCons3::colorFila(ado::Recordset&, ado::Field* puntoPedido, ado::Field* stock) const {
    if (!puntoPedido || !stock) return {};
    const qint64 pp = utiles().ValorMoneda(utiles().NoNulo(puntoPedido->Value()));
    const qint64 s = utiles().ValorMoneda(utiles().NoNulo(stock->Value()));
    if (pp == 0 && s > 0) return StkNivel1;
    if (pp > 0 && s > pp) return StkNivel2;
    if (pp > 0 && s < pp) return StkNivel3;
    return StkNivel4;
}

// Rows are gathered in a local list, so a rerun can discard them before any reaches the tree, and
// a throw deletes them.
void Lib_FrmCons3::Leer(ado::Recordset& rs) {
    QList<QTreeWidgetItem*> filas;
    try {
        while (leeFilas(rs, filas)) {
            // The query's rows listed afresh: the rows read so far give way
            // only once it opens again (a failure there, already shown,
            // leaves them as they are).
            QString sql = sqlActual_;
            baseConsulta().AbrirRecordset(sql, rs, nullptr, ado::Cursor::ForwardOnly, ado::Bloqueo::ReadOnly, -1, true);
            if (rs.State() == ado::Estado::Closed) break;
            qDeleteAll(filas);
            filas.clear();
        }
    } catch (...) {
        qDeleteAll(filas);
        throw;
    }
    // All rows are added in one call while repainting is still off.
    ListView1->addTopLevelItems(filas);
}

// Returns true only when the operator answers Retry to a failure the query keeps, which asks Leer
// to rerun the statement. Otherwise it returns false, at the end of the rows or when reading
// stops.
bool Lib_FrmCons3::leeFilas(ado::Recordset& rs, QList<QTreeWidgetItem*>& filas) {
    if (rs.State() == ado::Estado::Closed) return false;
    const int campos = rs.FieldCount();
    // Missing fields give null, and colorFila then leaves the row uncoloured.
    ado::Field* puntoPedido = rs.BuscaCampo(QStringLiteral("PUNTOPEDIDO"));
    ado::Field* stock = rs.BuscaCampo(QStringLiteral("Stock"));
    ado::Field* devuelto = CampoDevuelto.isEmpty() ? nullptr : rs.BuscaCampo(CampoDevuelto);
    // Colour is applied only when MuestraStock is "SI" and the statement names articulos.
    const bool colorear = MuestraStock.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0 && esArticulos_;
    const Utiles& u = utiles();
    QFont negrita = ListView1->font();
    negrita.setBold(true);
    // Walked once, as the recordset reads its rows (asking for their count
    // would read and keep them all first).
    for (;;) {
        FilaLista* fila = nullptr;
        try {
            if (rs.BOF() || rs.EOF_()) return false;
            QVariant color;
            if (esArticulos_) {
                try {
                    color = colorFila(rs, puntoPedido, stock);
                } catch (const ErrorSistema&) {
                    color = QVariant();  // a stock that is no amount leaves the row uncoloured
                }
            }
            fila = new FilaLista();
            // The first column is only trimmed; the other columns go through NormalizaCodigo.
            fila->setText(0, u.NoNulo(rs.Fields(0).Value()).trimmed());
            if (CheckBoxes) {
                fila->setFlags(fila->flags() | Qt::ItemIsUserCheckable);
                bool marcada = false;
                // The check is a substring test, case ignored. With ValoresDefault "A1;B2", a row
                // whose returned value is "A1" starts checked, and so does one whose value is "1".
                if (devuelto && !devuelto->IsNull() && !ValoresDefault.isEmpty())
                    marcada = ValoresDefault.contains(u.NoNulo(devuelto->Value()).trimmed(), Qt::CaseInsensitive);
                fila->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
            }
            for (int i = 1; i < campos; ++i) fila->setText(i, u.NormalizaCodigo(u.NoNulo(rs.Fields(i).Value())));
            QColor c;
            // The stock colour and bold face go to every cell of the row.
            if (colorear && ColorDeNivel(color, c)) {
                for (int i = 0; i < campos; ++i) {
                    fila->setForeground(i, c);
                    fila->setFont(i, negrita);
                }
            }
            filas.append(fila);
            // The row belongs to `filas` before MoveNext runs, so if MoveNext fails, the catch
            // deletes only a null pointer.
            fila = nullptr;
            rs.MoveNext();
        } catch (const FinPrograma&) {
            delete fila;
            throw;
        } catch (...) {
            delete fila;
            // A failure of the query the database class already showed (with
            // its Retry) ends the reading without a second box.
            if (FallaYaAvisada()) return false;
            const ErrorSistema e = errorCapturado();
            const bool retenida = FallaRetenida(rs);
            const TrasError t = trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("FORM_LOAD")));
            // A failure the query keeps (its rows changed under a Retry): no
            // read gets past it, so Retry runs the query afresh and Abort or
            // Ignore keep the rows read.
            if (retenida) return t == TrasError::Reintentar;
            // Retry rereads the same row without moving, Salir stops the reading, and any other
            // answer skips the row. A failing MoveNext during that skip also ends the reading.
            if (t == TrasError::Reintentar) continue;
            if (t == TrasError::Salir) return false;
            try {
                rs.MoveNext();
            } catch (...) {
                return false;
            }
        }
    }
}

// UsarUDBC chooses the query database. Form_Unload clears it, so the next load uses the main
// database unless the flag is set again.
DB_Dll& Lib_FrmCons3::baseConsulta() const { return UsarUDBC ? gBaseConsultas() : gBaseDatos(); }

// ---------------------------------------------------------------------------
// Widths and layout

int Lib_FrmCons3::CantidadColumnas() const { return ListView1->columnCount(); }

// Columns are numbered from 1. An index outside 1 to the number of stored widths gives 0.
double Lib_FrmCons3::AnchoColumna(int i) const {
    return (i >= 1 && size_t(i) <= anchos_.size()) ? anchos_[size_t(i) - 1] : 0.0;
}

// Indexes outside the columns are ignored. anchos_ grows to the column count, and the twips value
// is stored unrounded before the header gets its pixel size.
void Lib_FrmCons3::setAnchoColumna(int i, double twips) {
    if (i < 1 || i > CantidadColumnas()) return;
    if (anchos_.size() < size_t(CantidadColumnas())) anchos_.resize(size_t(CantidadColumnas()), 0.0);
    anchos_[size_t(i) - 1] = twips;
    ajustandoAnchos_ = true;
    // A negative width becomes a zero-pixel section.
    ListView1->header()->resizeSection(i - 1, std::max(0, px(twips)));
    ajustandoAnchos_ = false;
}

void Lib_FrmCons3::AnchosAlContenido() {
    const int n = CantidadColumnas();
    const int filas = ListView1->topLevelItemCount();
    // Without rows there is nothing to size to: the field sizes stay, so
    // that the search boxes have room for typing.
    if (n == 0 || filas == 0) return;
    const QHeaderView* cabecera = ListView1->header();
    const QAbstractItemModel* modelo = ListView1->model();
    const QFontMetrics medidas(ListView1->font());
    QStyleOptionViewItem opcion;
    opcion.initFrom(ListView1);
    opcion.font = ListView1->font();
    // A column never grows past what the window can show beside the list's
    // margins; wider contents pan with the scroll bar.
    const double tope = std::max(0.0, anchoPantalla() - 480 - 360 - 280);
    // For each column, the width starts from the header's hint and grows to the delegate's size of
    // the cell with the widest text, which includes the margins and, in the first column, the
    // check box. It is then capped at `tope`. With a screen of 15360 twips, the cap is 14240.
    for (int c = 0; c < n; ++c) {
        int necesita = cabecera->sectionSizeHint(c);
        int masAncha = -1, anchoTexto = -1;
        for (int f = 0; f < filas; ++f) {
            const int w = medidas.horizontalAdvance(ListView1->topLevelItem(f)->text(c));
            if (w > anchoTexto) {
                anchoTexto = w;
                masAncha = f;
            }
        }
        // The cell as the list draws it: margins, and the check box of the
        // first column.
        const QModelIndex celda = modelo->index(masAncha, c);
        necesita = std::max(necesita, ListView1->itemDelegateForIndex(celda)->sizeHint(opcion, celda).width());
        setAnchoColumna(c + 1, std::min(tw(necesita), tope));
    }
}

// Left edge of column i is the sum of the widths before it. Widths of 1000 and 2000 put column 3
// at 3000; i = n + 1 gives the total width.
double Lib_FrmCons3::IzquierdaColumna(int i) const {
    double x = 0;
    for (int k = 1; k < i; ++k) x += AnchoColumna(k);
    return x;
}

// Each box sits over its column and is 50 twips narrower than it. For a total of 10000, the list
// and panel are 10360 wide and the scroll maximum is round(10840 × 0.6) = 6504. On a 15360-twip
// screen the window becomes 10640 wide, because 10720 fits.
void Lib_FrmCons3::CalcularAncho() {
    const int n = CantidadColumnas();
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        if (size_t(i) <= CmbSearch.size()) {
            QComboBox* caja = CmbSearch[size_t(i) - 1];
            pon(caja, IzquierdaColumna(i), tw(caja->y()), AnchoColumna(i) - 50, tw(caja->height()));
        }
        total += AnchoColumna(i);
    }
    const double anchoLista = total + 360;
    pon(ListView1, tw(ListView1->x()), tw(ListView1->y()), anchoLista, tw(ListView1->height()));
    const double anchoCuadro = std::nearbyint(total) + 360;
    pon(picFields, tw(picFields->x()), tw(picFields->y()), anchoCuadro, tw(picFields->height()));
    pon(HScroll1, tw(HScroll1->x()), tw(HScroll1->y()), total, tw(HScroll1->height()));
    // Panels wider than 32700 twips cap the maximum at 32700; below that, the result is also kept
    // at or under 32767.
    const double maximo = anchoCuadro > 32700 ? 32700 : std::min(32767.0, std::nearbyint((anchoCuadro + 480) * 0.6));
    HScroll1->setMaximum(int(maximo));
    const double ancho = anchoLista + 360 < anchoPantalla() ? anchoLista + 280 : anchoPantalla() - 480;
    resize(std::max(1, px(ancho)), height());
    muestraDesplazamiento();
}

void Lib_FrmCons3::muestraDesplazamiento() {
    // The panning bar only while the columns do not fit in the window.
    HScroll1->setVisible(px(IzquierdaColumna(CantidadColumnas() + 1) + 360) > width());
}

// Every resize lays the controls out again.
void Lib_FrmCons3::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}

// Later lines read geometry that earlier lines just set, so the order matters. For example, the
// list's height comes from the panel height set one line above. Accept goes to the left, cancel to
// the centre and Nueva to the right.
void Lib_FrmCons3::Form_Resize() {
    const double W = tw(width()), H = tw(height());
    const double altoMarco = tw(Frame1->height());
    const auto x = [](QWidget* w) { return tw(w->x()); };
    const auto y = [](QWidget* w) { return tw(w->y()); };
    const auto an = [](QWidget* w) { return tw(w->width()); };
    const auto al = [](QWidget* w) { return tw(w->height()); };

    pon(picFields, x(picFields), y(picFields), an(picFields), H - altoMarco - 480);
    pon(ListView1, x(ListView1), y(ListView1), an(ListView1), al(picFields) - altoMarco - 600);
    pon(picFields, x(picFields), y(picFields), W - 120, al(picFields));
    pon(ListView1, x(ListView1), y(ListView1), an(picFields) - 20, al(ListView1));
    pon(Frame1, x(Frame1), H - altoMarco - 520, an(Frame1), altoMarco);
    pon(HScroll1, x(HScroll1), al(picFields) - al(HScroll1) - 120, an(HScroll1), al(HScroll1));
    pon(HScroll1, x(HScroll1), y(HScroll1), W - 120, al(HScroll1));
    pon(Frame1, 0, y(Frame1), W, altoMarco);
    pon(CmdAceptar, x(Frame1) + 100, y(CmdAceptar), an(CmdAceptar), al(CmdAceptar));
    pon(CmdCancelar, (an(Frame1) - an(CmdCancelar)) / 2, y(CmdCancelar), an(CmdCancelar), al(CmdCancelar));
    pon(CmdNueva, an(Frame1) - (an(CmdCancelar) + 150), y(CmdNueva), an(CmdNueva), al(CmdNueva));
    // With Nueva hidden, cancel takes its place on the right. If the two buttons do not fit, both
    // shrink to half of accept's width and are placed at the two ends.
    if (CmdNueva->isHidden()) {
        if (an(CmdAceptar) + an(CmdCancelar) + 400 > an(Frame1)) {
            const double mitad = an(CmdAceptar) / 2;
            pon(CmdAceptar, x(CmdAceptar), y(CmdAceptar), mitad, al(CmdAceptar));
            pon(CmdCancelar, x(CmdCancelar), y(CmdCancelar), an(CmdAceptar), al(CmdCancelar));
            pon(CmdAceptar, x(Frame1) + 100, y(CmdAceptar), an(CmdAceptar), al(CmdAceptar));
            pon(CmdCancelar, an(Frame1) - (an(CmdCancelar) + 150), y(CmdCancelar), an(CmdCancelar), al(CmdCancelar));
            pon(CmdNueva, x(CmdCancelar), y(CmdNueva), an(CmdNueva), al(CmdNueva));
        } else {
            pon(CmdCancelar, x(CmdNueva), y(CmdCancelar), an(CmdCancelar), al(CmdCancelar));
        }
    }
    // The caption band spans the list width minus the width of the Nuevo button.
    pon(Label1, x(Label1), y(Label1), an(ListView1) - an(CmdNuevo), al(Label1));
    muestraDesplazamiento();
}

// Nothing happens when the widths file is missing or cannot be opened. Renaming Stk_ma_articulos
// here also makes GrabarAnchosColumnas save under VT_MA_ARTICULOS, so reading and saving use the
// same key.
void Lib_FrmCons3::LeerAnchosColumnas() {
    const QString ruta = anchos::RutaArchivo();
    if (!QFileInfo::exists(ruta)) return;
    if (nombreTabla_.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
        nombreTabla_ = QStringLiteral("VT_MA_ARTICULOS");
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QString contenido = Utiles::DesdeWindows1252(f.readAll());
    f.close();
    // Pairs of a 1-based column and its width in twips. Each box takes its column's full width
    // here; CalcularAncho runs next and places the boxes again.
    for (const auto& [i, v] : anchos::AnchosDeTabla(contenido, nombreTabla_, CantidadColumnas())) {
        setAnchoColumna(i, v);
        if (size_t(i) <= CmbSearch.size()) {
            QComboBox* caja = CmbSearch[size_t(i) - 1];
            pon(caja, IzquierdaColumna(i), tw(caja->y()), v, tw(caja->height()));
        }
    }
}

// Runs only with GrabarCfg. Saves every column's current width, including the widths the operator
// dragged, which sectionResized recorded.
void Lib_FrmCons3::GrabarAnchosColumnas() {
    if (!GrabarCfg) return;
    std::vector<double> lista;
    for (int i = 1; i <= CantidadColumnas(); ++i) lista.push_back(AnchoColumna(i));
    anchos::GrabaAnchos(nombreTabla_, anchos::TextoAnchos(lista));
}

// FinPrograma passes through; any other failure is shown as a critical box.
void Lib_FrmCons3::Form_Unload() {
    try {
        UsarUDBC = false;
        GrabarAnchosColumnas();
        ListView1->clear();
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
        dialogos().MsgBox(errorCapturado().Description, Estilo::Critical, QStringLiteral("Aviso al Operador"));
    }
}

// ---------------------------------------------------------------------------
// Search

int Lib_FrmCons3::Busqueda(long Clave, const QString& QueValor) const {
    // Both sides are trimmed, and the match is a case-insensitive prefix test. With rows "  ab"
    // and "Abc", searching "AB" returns 1. A blank search text matches the first row, and 0 means
    // no match. A Clave of 0 or less searches column 0.
    const QString buscado = QueValor.trimmed();
    const int columna = Clave <= 0 ? 0 : int(Clave);
    const int n = ListView1->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        const QString texto = ListView1->topLevelItem(i)->text(columna);
        if (QStringView(texto).trimmed().startsWith(buscado, Qt::CaseInsensitive)) return i + 1;
    }
    return 0;
}

// Matches either the field name stored with the header or the visible caption, and returns its
// 1-based index, or 0 when nothing matches. Both "IDARTICULO" and its caption find the same
// column.
int Lib_FrmCons3::IndiceColumna(const QString& Columna) const {
    const QString buscada = Columna.trimmed();
    const QTreeWidgetItem* cabecera = ListView1->headerItem();
    for (int i = 0; i < CantidadColumnas(); ++i)
        if (NombreColumna(i + 1).trimmed().compare(buscada, Qt::CaseInsensitive) == 0 ||
            cabecera->text(i).trimmed().compare(buscada, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// Picker columns have no stored field name, so their caption serves as the name.
QString Lib_FrmCons3::NombreColumna(int c) const {
    const QTreeWidgetItem* cabecera = ListView1->headerItem();
    const QVariant nombre = cabecera->data(c - 1, Qt::UserRole);
    return nombre.isValid() ? nombre.toString() : cabecera->text(c - 1);
}

// Without a catalog caption, the first letter of the name is raised: "idArticulo" becomes
// "IdArticulo" and "_x" becomes "_X".
QString Lib_FrmCons3::TituloDeCampo(const QString& nombre) const {
    if (const auto t = Titulos.constFind(consultas::NombreDeCampo(nombre)); t != Titulos.cend()) return *t;
    QString r = nombre;
    for (QChar& c : r) {
        if (!c.isLetter()) continue;
        c = c.toUpper();
        break;
    }
    return r;
}

// Box b searches column b, 0-based. A match selects the row and scrolls to it; no match leaves the
// current selection as it is.
void Lib_FrmCons3::cajaCambiada(int b) {
    if (b < 0 || size_t(b) >= CmbSearch.size()) return;
    const int r = Busqueda(utiles().ValorEntero(QString::number(b)), CmbSearch[size_t(b)]->currentText().trimmed());
    if (r == 0) return;
    QTreeWidgetItem* fila = ListView1->topLevelItem(r - 1);
    ListView1->setCurrentItem(fila);
    ListView1->scrollToItem(fila);
}

// The filter is built from the current statement, the box's field, its text and the like setting.
// Clearing the box first searches the old rows for an empty text. sqlOriginal_ is not changed, so
// CmdNueva_Click still restores the unfiltered statement.
void Lib_FrmCons3::BuscaEnServidor(int b) {
    if (b < 0 || size_t(b) >= CmbSearch.size()) return;
    QComboBox* caja = CmbSearch[size_t(b)];
    const consultas::BusquedaServidor r =
        consultas::ArmaBusquedaServidor(SQL, AyudaControles::campoDe(caja), caja->currentText(), CfgUsaConsultaLIKE);
    colaSQL_ = r.colaSQL;
    SQL = r.sql;
    caja->setEditText(QString());
    sqlActual_ = r.sqlActual;
    Form_Load();
}

// ---------------------------------------------------------------------------
// Keys

bool Lib_FrmCons3::eventFilter(QObject* objeto, QEvent* evento) {
    // Handles key presses on the list and the search boxes, and focus changes of the boxes, for
    // whatever objects this window filters.
    const QEvent::Type t = evento->type();
    if (t == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // F12 on an article statement reports the selected article as missing. keyPressEvent does
        // the same for keys that reach the dialog itself.
        if (k->key() == Qt::Key_F12 && esArticulos_) {
            InformaFaltante();
            return true;
        }
        if (objeto == ListView1) return teclaLista(k);
        for (size_t b = 0; b < CmbSearch.size(); ++b)
            if (objeto == CmbSearch[b]) return teclaCaja(int(b), k);
    } else if (t == QEvent::FocusIn || t == QEvent::FocusOut) {
        for (size_t b = 0; b < CmbSearch.size(); ++b) {
            if (objeto != CmbSearch[b]) continue;
            // The last box that had focus receives what is typed on the list (see teclaLista).
            if (t == QEvent::FocusIn) indiceBusqueda_ = int(b);
            if (QLineEdit* l = CmbSearch[b]->lineEdit()) {
                QPalette p = l->palette();
                p.setColor(QPalette::Base, t == QEvent::FocusIn ? kCian : kBlanco);
                l->setPalette(p);
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Lib_FrmCons3::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F12 && esArticulos_) {
        InformaFaltante();
        return;
    }
    QDialog::keyPressEvent(e);
}

// F5 swallows every failure except FinPrograma, since any error has already been shown. Arrow and
// page keys only move focus to the list, so that press does not move the selection. Enter accepts,
// Escape cancels, and every other key goes on to the box.
bool Lib_FrmCons3::teclaCaja(int b, QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_F5:
        try {
            BuscaEnServidor(b);
        } catch (const FinPrograma&) {
            throw;
        } catch (...) {
        }
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        ListView1->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CmdAceptar_Click();
        return true;
    case Qt::Key_Escape:
        CmdCancelar_Click();
        return true;
    default:
        return false;
    }
}

// Space is left to the list so it toggles the row's check. Insert adds 1 and Shift+Insert asks for
// a quantity, but only with UsaCantidades. Backspace and printable text edit the last focused box
// and move focus there, where editTextChanged runs the search. A negative box index means box 0.
bool Lib_FrmCons3::teclaLista(QKeyEvent* k) {
    const int tecla = k->key();
    const bool shift = k->modifiers() & Qt::ShiftModifier;
    if (tecla == Qt::Key_Space && CheckBoxes) return false;  // the list's own check toggle
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        CmdAceptar_Click();
        return true;
    }
    if (UsaCantidades && tecla == Qt::Key_Insert) {
        cantidad(shift ? 0 : 1);
        return true;
    }
    if (UsaCantidades && tecla == Qt::Key_Delete && !shift) {
        cantidad(-1);
        return true;
    }
    const size_t b = size_t(std::max(0, indiceBusqueda_));
    if (b >= CmbSearch.size()) return false;
    QComboBox* caja = CmbSearch[b];
    if (tecla == Qt::Key_Backspace) {
        QString texto = caja->currentText();
        texto.chop(1);
        caja->setEditText(texto);
        caja->setFocus();
        return true;
    }
    const QString texto = k->text();
    const bool conControl = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!conControl && !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.isPrint(); })) {
        caja->setEditText(caja->currentText() + texto);
        caja->setFocus();
        return true;
    }
    return false;
}

// modo 0 asks for the quantity, a positive modo adds 1 and a negative one subtracts 1. The loop
// repeats only when ProcesaError answers 4.
void Lib_FrmCons3::cantidad(int modo) {
    for (;;) {
        try {
            QTreeWidgetItem* fila = FilaSeleccionada();
            if (!fila) throw ErrorSistema(91, QStringLiteral("No hay una fila elegida en la lista"), windowTitle());
            // `c` is 0-based. A missing column gives -1 and the first column gives 0, and both are
            // refused.
            const int c = IndiceColumna(QStringLiteral("**Cantidad**")) - 1;
            if (c < 1)
                throw ErrorSistema(380, QStringLiteral("La consulta no tiene la columna **Cantidad**"), windowTitle());
            const auto marca = [&](bool si) {
                if (CheckBoxes) fila->setCheckState(0, si ? Qt::Checked : Qt::Unchecked);
            };
            const auto valor = [](const QString& t) {
                try {
                    return utiles().ValorNumerico(t);
                } catch (const ErrorSistema&) {
                    return 0.0;
                }
            };
            // An answer of 0 or an unreadable number leaves the row unchanged. A value such as 2.5
            // is written as "2.50" and checks the row.
            if (modo == 0) {
                const QString respuesta = dialogos().InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                                              QStringLiteral("Carga de Datos"), fila->text(c));
                const double v = valor(respuesta);
                if (v != 0) {
                    fila->setText(c, formatoCantidad(v, 2));
                    marca(true);
                }
            } else if (modo > 0) {
                // A text of "2" becomes "3.0", with one decimal and the regional separator, and
                // the row is checked.
                fila->setText(c, formatoCantidad(valor(fila->text(c)) + 1, 1));
                marca(true);
            } else {
                // From 1, the value falls to 0, which is not above 0, so the row is unchecked and
                // shows "0.00" (with the regional separator).
                const double v = valor(fila->text(c)) - 1;
                fila->setText(c, formatoCantidad(v, 1));
                if (!(v > 0)) {
                    marca(false);
                    fila->setText(c, formatoCantidad(0, 2));
                }
            }
            return;
        } catch (const FinPrograma&) {
            throw;
        } catch (...) {
            if (ProcesaError(errorCapturado(), BotonesError, QStringLiteral("ListView1_KeyDown")) != 4) return;
        }
    }
}

// ---------------------------------------------------------------------------
// Sorting

void Lib_FrmCons3::aplicaOrden() {
    // The column is kept in range: a stored 5 with 3 columns sorts column 2. The indicator shows
    // only after a header click.
    if (CantidadColumnas() == 0) return;
    ListView1->sortItems(std::clamp(columnaOrden_, 0, CantidadColumnas() - 1),
                         ordenDescendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    ListView1->header()->setSortIndicatorShown(ordenActivo_);
}

// Each click flips the direction, also when the column changes.
void Lib_FrmCons3::ordenaPorColumna(int columna) {
    ordenActivo_ = true;
    columnaOrden_ = columna;
    ordenDescendente_ = !ordenDescendente_;
    aplicaOrden();
}

// ---------------------------------------------------------------------------
// Choice and buttons

QTreeWidgetItem* Lib_FrmCons3::FilaSeleccionada() const {
    // The list allows a single selection, so this returns that row or null.
    const QList<QTreeWidgetItem*> elegidas = ListView1->selectedItems();
    return elegidas.isEmpty() ? nullptr : elegidas.first();
}

QString Lib_FrmCons3::TextoColumna(const QTreeWidgetItem* fila, int c) { return fila->text(c - 1); }

// A column that is not found keeps `anterior`. With CmpsDevueltos {"A", "X"} and no column X,
// Valores gets A's value twice.
QString Lib_FrmCons3::valorDeColumna(const QTreeWidgetItem* fila, const QString& columna, const QString& anterior) const {
    const int c = IndiceColumna(columna);
    return c >= 1 ? TextoColumna(fila, c) : anterior;
}

// Check mode: a blank CampoDevuelto becomes the first column's field name and stays set, and each
// checked row's value is appended; ValorDevuelto is left alone. Single mode: with no selected row,
// the dialog accepts with nothing set. Otherwise ValorDevuelto is CampoDevuelto's value or, when
// CampoDevuelto is blank, the last value taken from CmpsDevueltos.
void Lib_FrmCons3::CmdAceptar_Click() {
    for (;;) {
        try {
            if (!Valores) Valores = std::make_shared<QStringList>();
            QString ultimo;
            if (CheckBoxes) {
                if (CampoDevuelto.isEmpty() && CantidadColumnas() > 0) CampoDevuelto = NombreColumna(1);
                for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem* fila = ListView1->topLevelItem(i);
                    if (fila->checkState(0) != Qt::Checked) continue;
                    ultimo = valorDeColumna(fila, CampoDevuelto, ultimo);
                    Valores->append(ultimo);
                }
            } else {
                const QTreeWidgetItem* fila = FilaSeleccionada();
                if (!fila) {
                    done(QDialog::Accepted);
                    return;
                }
                if (CmpsDevueltos)
                    for (const QString& nombre : *CmpsDevueltos) {
                        ultimo = valorDeColumna(fila, nombre, ultimo);
                        Valores->append(ultimo);
                    }
                if (!CampoDevuelto.trimmed().isEmpty()) ultimo = valorDeColumna(fila, CampoDevuelto, ultimo);
                ValorDevuelto = ultimo;
            }
            done(QDialog::Accepted);
            return;
        } catch (const FinPrograma&) {
            throw;
        } catch (...) {
            if (ProcesaError(errorCapturado(), BotonesError, QStringLiteral("CmdAceptar_Click")) != 4) return;
        }
    }
}

// Escape and the close button also arrive here through reject.
void Lib_FrmCons3::CmdCancelar_Click() {
    ValorDevuelto.clear();
    CmpsDevueltos.reset();
    Valores.reset();
    QDialog::done(QDialog::Rejected);
}

void Lib_FrmCons3::reject() { CmdCancelar_Click(); }

// Brings back the first statement of this window, undoing F5 filters, and reloads. Failures other
// than FinPrograma are dropped.
void Lib_FrmCons3::CmdNueva_Click() {
    try {
        SQL = sqlOriginal_;
        Form_Load();
        CmbSearch[0]->setFocus();
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
    }
}

// By default the entry is the tables program with the table name as its parameter. Clients pass
// "1" and suppliers "0"; technicians, salespeople and articles pass no parameter. An installed
// launcher is used before MenuExes.
void Lib_FrmCons3::CmdNuevo_Click() {
    const QString t = nombreTabla_.trimmed();
    const auto es = [&](const char* nombre) { return t.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; };
    QString entrada = QStringLiteral("SHELL:V_TA_TABLAS");
    QString parametro = t;
    if (es("V_TA_RUBROS") || es("V_TA_UNIDAD")) {
        entrada = QStringLiteral("SHELL:V_TA_TABLAS");
    } else if (es("VT_CLIENTES")) {
        entrada = QStringLiteral("SHELL:V_MA_CLIENTES");
        parametro = QStringLiteral("1");
    } else if (es("VT_PROVEEDORES")) {
        entrada = QStringLiteral("SHELL:V_MA_CLIENTES");
        parametro = QStringLiteral("0");
    } else if (es("V_TA_Tecnicos")) {
        entrada = QStringLiteral("SHELL:V_TA_Tecnicos");
        parametro.clear();
    } else if (es("V_TA_VENDEDORES")) {
        entrada = QStringLiteral("SHELL:V_TA_VENDEDORES");
        parametro.clear();
    } else if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS")) {
        entrada = QStringLiteral("SHELL:V_MA_ARTICULOS");
        parametro.clear();
    }
    try {
        if (lanzador()) {
            lanzador()(entrada, parametro);
        } else {
            std::int32_t tarea = 0;
            MenuExes(entrada, parametro, tarea);
        }
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
    }
}

// Inverts each row's check on its own, so a mixed list stays mixed, with every check flipped.
void Lib_FrmCons3::CmdTodos_Click() {
    if (!CheckBoxes) return;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = ListView1->topLevelItem(i);
        fila->setCheckState(0, fila->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Code and description come from the columns named idarticulo and Descripcion; a missing column
// gives an empty text.
void Lib_FrmCons3::InformaFaltante() {
    const QTreeWidgetItem* fila = FilaSeleccionada();
    if (!fila) return;  // no article to report
    const QString codigo = valorDeColumna(fila, QStringLiteral("idarticulo"), QString());
    const QString descripcion = valorDeColumna(fila, QStringLiteral("Descripcion"), QString());
    const int r = dialogos().MsgBox(QStringLiteral("Desea informar el articulo ") + codigo.trimmed() + QLatin1Char(' ') +
                                        descripcion.trimmed() + QStringLiteral("\r\ncomo un faltante de stock?"),
                                    Estilo::YesNo + Estilo::Question, QStringLiteral("Atención!"));
    if (r != Respuesta::Yes) return;
    DB_Dll& base = gBaseDatos();
    // The moment as ISO 8601 text, which every server reads as the same date
    // whatever its language or date order.
    const QString momento = reloj().ahora().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Every value goes through SQLValue, and the code is first normalised with NormalizaCodigo at
    // 25.
    QString sql = QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) VALUES (") +
                  base.SQLValue(momento) + QStringLiteral(", ") +
                  base.SQLValue(utiles().NormalizaCodigo(codigo, 25)) + QStringLiteral(", ") +
                  base.SQLValue(descripcion.trimmed()) + QStringLiteral(", ") + base.SQLValue(base.gUsuario) +
                  QLatin1Char(')');
    // The count of affected rows is not used.
    long afectados = 0;
    base.EjecutaConsultaSQL(sql, &afectados);
}
