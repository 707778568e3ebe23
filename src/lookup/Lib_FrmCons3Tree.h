#pragma once
// The tree lookup window "Consulta...": the rows of a lookup statement as a
// tree. Two trees:
//  - the families tree, when the statement names V_TA_FAMILIAS: the server
//    gives each family its parent (the greatest shorter code that sorts
//    before its own);
//  - the automatic tree for any other statement: the first column is the
//    code, the second the description, and a row hangs under the row whose
//    code is the longest prefix of its own (letter case ignored); the rows
//    are expected in code order.
// Nodes: the root "Consulta..." (key "A") and one node per row, keyed "A"
// followed by the code as read, with the text code " - " description.
//
// The operator finds a node by typing (code or description beginning with
// the text), narrows the rows on the server with F5 (always on the column
// Descripcion), checks several nodes in check mode (a mark spreads to the
// whole branch below) and accepts one node or the checked ones. On accept
// the code is verified against the master table that CampoDevuelto names
// (IDFAMILIA: V_TA_FAMILIAS; IDPOSICION: MA_POSICIONES; CODIGO: TA_CCOSTO,
// then MA_CUENTAS) and the master's value is returned.
//
// The lookup class sets SQL, CampoDevuelto and CheckBoxes, calls
// MuestraModal and reads ValorDevuelto and Valores; a fresh window serves
// every lookup. The window's own tree is installed in the lookup class when
// the session points the lookup service at its connection.

#include "lookup/Lib_ClsCons3.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class Lib_FrmCons3Tree : public QDialog, public VentanaArbolConsulta {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget* padre = nullptr);
    ~Lib_FrmCons3Tree() override;

    // Where the lookup class takes its tree windows from.
    static std::unique_ptr<VentanaArbolConsulta> Crea();

    // ---- Public members ------------------------------------------------------
    // SQL, CampoDevuelto, CheckBoxes, ValorDevuelto and Valores come from
    // VentanaArbolConsulta. The others are the list window's, kept so both
    // windows take the same request; this window does not use them.

    Coleccion CmpsDevueltos;       // released by cancel
    QString gConnString;
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    Coleccion Cantidades;
    bool UsaCantidades = false;

    // ---- Controls --------------------------------------------------------------

    QWidget* picFields = nullptr;
    QComboBox* CmbSearch = nullptr;     // the search box (DataField "Descripcion" after F5)
    QTreeWidget* TreeV = nullptr;
    QWidget* Frame1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    // ---- Load, builds, unload --------------------------------------------------

    // New Valores, the tree built again from SQL.
    void Form_Load();
    // Loads the window and shows it modally until accept or cancel.
    void MuestraModal() override;
    // Removes every node.
    void Form_Unload();
    // The families tree (its own statement replaces SQL).
    void ArmarTreeVFamilias();
    // The statement of the families tree.
    static QString SentenciaFamilias();

    // ---- Operator's side -------------------------------------------------------

    // Selects the first node whose code or description begins with `texto`
    // (the root: description "Consulta..."); false when none does.
    bool BuscaNodo(const QString& texto);
    // F5 in the search box: narrows SQL by the box's text and loads again.
    void BuscaEnServidor();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    // The operator checked or cleared a node: the whole branch takes its state.
    void TreeV_NodeCheck(QTreeWidgetItem* nodo);

    // ---- Nodes -----------------------------------------------------------------

    // Nodes in the order they were added (the root first).
    const std::vector<QTreeWidgetItem*>& Nodos() const { return nodos_; }
    // The node of a key ("A" the root), letter case ignored; nullptr when none.
    QTreeWidgetItem* Nodo(const QString& clave) const;
    // A node's key ("A" followed by its code).
    static QString Clave(const QTreeWidgetItem* nodo);
    QTreeWidgetItem* Raiz() const { return raiz_; }

    const QString& SQLActual() const { return sqlActual_; }
    const QString& ColaSQL() const { return colaSQL_; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Fila {
        QVariantList campos;
    };
    void ArmarTreeVAutomatico();
    // Common start of both builds: root, statement, rows. False when there
    // is nothing more to build.
    bool iniciaArbol(const QString& rutina, std::vector<Fila>& filas);
    // Adds the rows, each under the node that `padre` gives, by the failure
    // protocol with `rutina` as label.
    template <typename Padre>
    void agregaFilas(const std::vector<Fila>& filas, const QString& rutina, Padre padre);
    QTreeWidgetItem* agregaNodo(QTreeWidgetItem* padre, const QString& codigo, const QString& descripcion);
    void vaciaArbol();
    void seleccionaNodo(QTreeWidgetItem* nodo);
    bool esCampo(const char* nombre) const;
    // The master's value of a code by CampoDevuelto; false when the master
    // does not hold the code.
    bool verificaCodigo(const QString& codigo, QString& valor) const;

    QTreeWidgetItem* raiz_ = nullptr;
    std::vector<QTreeWidgetItem*> nodos_;
    QHash<QString, QTreeWidgetItem*> porClave_;   // row nodes by folded key
    QString sqlActual_;
    QString colaSQL_;
    bool propagando_ = false;
};
