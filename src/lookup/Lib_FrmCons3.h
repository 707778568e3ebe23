#pragma once
// The list lookup window "Consulta...": the rows of one statement in a list
// with one column per field and one search box over each column.
//
// The lookup class (Lib_ClsCons3) fills the public members, shows the window
// modally and reads ValorDevuelto, Valores and Cantidades after the window
// hid itself; then it unloads the window (Form_Unload) and discards it.
//
// The operator finds a row by typing in a search box (the first row whose
// column starts with the text is selected), narrows the statement on the
// server with F5, accepts with Enter or a double click, cancels with Escape,
// checks several rows in check mode and counts quantities with Insert and
// Delete when the statement has a "**Cantidad**" column.
//
// Sizes and positions are kept in twips (15 to a pixel), so that the saved
// column widths and the window's computations read as the suite's files
// and settings give them.

#include "db/ado/Ado.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class DB_Dll;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// A collection of values handed between the lookup class, its caller and
// the window; a null pointer is "no collection" (Nothing).
using Coleccion = std::shared_ptr<QStringList>;

// Captions of list headers by field name (upper case).
using TitulosColumnas = QHash<QString, QString>;

// Starts a program of the suite with the session (the button "N&uevo"):
// program entry and additional parameter.
using LanzadorPrograma = std::function<void(const QString& entrada, QString& parametro)>;

class Lib_FrmCons3 : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget* padre = nullptr);
    ~Lib_FrmCons3() override;

    // ---- Public members (set by the lookup class before the load) ----------

    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;  // colours of the stock levels
    QString MuestraStock;          // "SI": article rows coloured by stock level
    QString SQL;                   // the statement listed
    QString CampoDevuelto;         // header of the column whose value is returned
    Coleccion CmpsDevueltos;       // headers of further columns returned in Valores
    bool CheckBoxes = false;       // multiple choice with check boxes
    QString gConnString;           // handed over; not used by the window
    QString ValorDevuelto;         // the single returned value
    QString FiltroInicial;         // text put in the first search box after the load
    QString CampoBusqueda;         // handed over; not used by the window
    bool OrdenarPorLwv = false;    // the list sorts its rows itself
    Coleccion Valores;             // returned values (new at every load)
    Coleccion Cantidades;          // new at every load; nothing adds to it
    bool UsaCantidades = false;    // Insert / Delete / Shift+Insert count quantities
    QString ValoresDefault;        // rows to start checked; "@10" widens the columns
    bool CfgUsaConsultaLIKE = false;  // the server search finds the text anywhere
    bool GrabarCfg = false;        // save the column widths on unload
    bool UsarUDBC = false;         // read the rows through gBaseConsultas
    TitulosColumnas Titulos;       // header captions by field name (the catalog's)

    // ---- Controls --------------------------------------------------------

    QPushButton* CmdNuevo = nullptr;
    QPushButton* CmdTodos = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* picFields = nullptr;
    std::vector<QComboBox*> CmbSearch;   // box b sits over list column b + 1
    QTreeWidget* ListView1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QWidget* Frame1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    // ---- Load, columns, rows, widths --------------------------------------

    // The load: statement, columns, rows, initial search, saved widths. Runs
    // once before the window is first shown, and again after a server
    // search and after "Nueva Busqueda".
    void Form_Load();
    bool Cargada() const { return cargada_; }
    // Shows the window modally (loading it first when needed), with the
    // focus on the list: the arrow keys move through the rows at once, and
    // typing goes to the search box (see the list keys).
    void MuestraModal();
    // The unload: saves the widths when GrabarCfg is set, removes the rows.
    void Form_Unload();

    // With rows loaded, sizes each column to its heading and its widest
    // value (at most what the screen can show; columns that do not fit the
    // window pan); without rows the field-size widths stay. The width
    // file's widths come after.
    void AnchosAlContenido();
    void CalcularAncho();
    void LeerAnchosColumnas();
    void GrabarAnchosColumnas();
    // Resize layout with the window's outer size in twips.
    void Form_Resize();

    // Width of list column i (1-based) in twips; setting it moves nothing else.
    double AnchoColumna(int i) const;
    void setAnchoColumna(int i, double twips);
    int CantidadColumnas() const;
    // Left edge of list column i (1-based) in twips.
    double IzquierdaColumna(int i) const;

    // ---- Search, keys and choice ------------------------------------------

    // 1-based index of the first row whose text (Clave <= 0) or sub-item
    // Clave begins with QueValor (trimmed, letter case ignored); 0 when none.
    int Busqueda(long Clave, const QString& QueValor) const;
    // 1-based index of the first column whose field name or header equals
    // Columna (trimmed, letter case ignored); 0 when none.
    int IndiceColumna(const QString& Columna) const;
    // The field name of column c (1-based): the statement's, whatever its
    // header shows; the header itself for a list filled without a statement.
    QString NombreColumna(int c) const;
    // A header for a field: its caption in Titulos, else its name with the
    // first letter in capitals.
    QString TituloDeCampo(const QString& nombre) const;

    // The server search of F5 in search box b.
    void BuscaEnServidor(int b);
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void CmdNuevo_Click();
    void CmdTodos_Click();
    // Stock-shortage report of the selected article (F12 in an article lookup).
    void InformaFaltante();

    // The selected row (nullptr when none) and the list text of a row in
    // column c (1: its text; c > 1: its sub-item c - 1).
    QTreeWidgetItem* FilaSeleccionada() const;
    static QString TextoColumna(const QTreeWidgetItem* fila, int c);

    // ---- Private state, readable -----------------------------------------

    bool EsArticulos() const { return esArticulos_; }
    int IndiceBusqueda() const { return indiceBusqueda_; }
    const QString& SQLActual() const { return sqlActual_; }
    const QString& SQLOriginal() const { return sqlOriginal_; }
    const QString& ColaSQL() const { return colaSQL_; }
    const QString& NombreTabla() const { return nombreTabla_; }
    int ColumnaOrden() const { return columnaOrden_; }
    bool OrdenDescendente() const { return ordenDescendente_; }

    // ---- Hooks -------------------------------------------------------------

    // Another launcher for "N&uevo" (tests); empty: MenuExes of the session.
    static void estableceLanzador(LanzadorPrograma lanzador);
    // Screen width in twips used for the window's width (0: the real screen).
    static void estableceAnchoPantalla(double twips);

    // Screen width in twips that the window's width is measured against.
    double anchoPantalla() const;

    // Colour of a stock level ("" when none) as a Windows colour number.
    static bool ColorDeNivel(const QVariant& nivel, QColor& color);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Encolumnar(ado::Recordset& rs);
    void Leer(ado::Recordset& rs);
    // Reads the rows of `rs` into `filas` by the load's failure rules; true
    // when the query is to be listed afresh (Retry on a failure it keeps).
    bool leeFilas(ado::Recordset& rs, QList<QTreeWidgetItem*>& filas);
    // The database object the rows are read through (UsarUDBC).
    DB_Dll& baseConsulta() const;
    QVariant colorFila(ado::Recordset& rs, ado::Field* puntoPedido, ado::Field* stock) const;
    QComboBox* creaCajaBusqueda(int indice);
    void cajaCambiada(int b);
    bool teclaLista(QKeyEvent* e);
    bool teclaCaja(int b, QKeyEvent* e);
    void cantidad(int modo);
    void ordenaPorColumna(int columna);
    void aplicaOrden();
    void colocaControles();
    void muestraDesplazamiento();
    QString valorDeColumna(const QTreeWidgetItem* fila, const QString& columna, const QString& anterior) const;

    bool cargada_ = false;
    bool esArticulos_ = false;
    int indiceBusqueda_ = 0;
    QString sqlActual_;
    QString sqlOriginal_;
    QString colaSQL_;
    QString nombreTabla_;
    int columnaOrden_ = 0;
    bool ordenDescendente_ = false;
    bool ordenActivo_ = false;
    std::vector<double> anchos_;   // twips, per column
    bool ajustandoAnchos_ = false;
};
