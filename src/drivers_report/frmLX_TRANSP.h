#pragma once
// "Reporte de Choferes": the program's first window and its own job. The
// operator types ranges of driver code, surname and vehicle plate and gets
// the drivers list (report "LX_TRANSPES" over ma_choferes) in the preview
// window, on the printer, or in a report file handed to the sending window.
// Loading the window opens the session; closing it ends the program.
//
// The boxes form the array TxtFields, indices 2 to 7 (0 and 1 are empty);
// each box carries its data field (dynamic property "DataField") and the
// table it can be looked up in (dynamic property "Tag"; none: no lookup):
//
//   2 Codigo_Hasta    ma_choferes   4 characters
//   3 Codigo_Desde    ma_choferes   4
//   4 Vehiculo_Desde  ma_Vehiculos  7
//   5 Vehiculo_Hasta  ma_vehiculos  7
//   6 Apellido_Desde  -            50
//   7 Apellido_Hasta  -            50

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class MarcoSkin;
class QGroupBox;
class QLabel;
class QLineEdit;
class TBarRep;

// Path of the temporary report file of the last "MENSAJE", from the
// toolbar command to the print.
extern QString gArchivoExportado;

class frmLX_TRANSP : public QWidget {
    Q_OBJECT
public:
    explicit frmLX_TRANSP(QWidget* padre = nullptr);
    ~frmLX_TRANSP() override;

    // Tag and DataField of a box: dynamic properties of the widget.
    static constexpr const char* PropiedadTag = "Tag";

    // ---- Controls ---------------------------------------------------------

    TBarRep* TBarRep1 = nullptr;
    MarcoSkin* SkinFramework1 = nullptr;
    QGroupBox* FraCodigo = nullptr;
    QGroupBox* FraApellido = nullptr;
    QGroupBox* FraVehiculo = nullptr;
    std::vector<QLineEdit*> TxtFields;   // indices 2..7; 0 and 1 are null

    // ---- Window events ----------------------------------------------------

    // Prepares the window, applies skin and icon and opens the session
    // (without a connection the program ends there).
    void Form_Load();
    // Hides the window and ends the program at once.
    void Form_Unload(int& Cancel);
    // A toolbar command word ("PANTALLA", "IMPRESORA", "MENSAJE",
    // "CERRAR", "CONSULTAR"; compared in upper case).
    void TBarRep1_ComandoBarra(const QString& comando);

    void txtfields_GotFocus(int Index);
    void txtfields_LostFocus(int Index);
    // KeyCode: a Qt key code; Shift: 1 shift, 2 control, 4 alt.
    void txtfields_KeyDown(int Index, int KeyCode, int Shift);
    // KeyAscii: the character typed (0 drops it).
    void txtfields_KeyPress(int Index, int& KeyAscii);
    // Button: 1 left, 2 right, 4 middle.
    void txtfields_MouseDown(int Index, int Button, int Shift, int X, int Y);

    // ---- Procedures -------------------------------------------------------

    // Builds the selection, heading and company formulas and prints the
    // report to the destination already chosen; for a file, hands it to the
    // sending window.
    void EmiteReporte();
    // Looks up the box that last had the focus in the table of its Tag.
    void ConsultaCampo();
    // Checks one box: an entered driver code must exist in MA_CHOFERES, an
    // entered plate in MA_VEHICULOS. Sets the invalid-field flag, tells the
    // operator and puts the focus back on the box when it does not.
    void CampoValida(QLineEdit* Texto);
    // True when every box passes CampoValida (stops at the first that fails).
    bool Datosvalidos();

    // ---- Window state -----------------------------------------------------

    bool CampoInvalido() const { return campoInvalido_; }
    // Index of the box that last received the focus (0 before any).
    int UltimoIndice() const { return ultimoIndice_; }
    // Index of a box of TxtFields (0 when it is none of them).
    int IndiceDe(const QObject* caja) const;

    // What the last EmiteReporte handed the report engine.
    struct PedidoReporte {
        QString seleccion;        // selection formula
        QStringList formulas;     // the five formula texts of the run ("parametros" first)
        QString nombreEmpresa, telefono, direccion, localidad;   // formula texts 1 to 4 of the print
    };
    const PedidoReporte& UltimoPedido() const { return ultimoPedido_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void creaControles();
    // Places the toolbar and the frames for the current style.
    void acomoda();
    void creaCaja(QGroupBox* marco, int indice, const QString& campo, const QString& tag, int largo, bool desde);

    bool campoInvalido_ = false;
    int ultimoIndice_ = 0;
    PedidoReporte ultimoPedido_;
};
