#pragma once
// Print lines of collection receipts (CB, CBCT, CBFP), payment orders (PG,
// PGFP, OPG) and withholding certificates (IBR, IVA, GAN): the rows of
// AUX_MV_CPTE that their reports print, written under the session key
// gPuesto, and the report formulas with the receipt's totals.
//
// Each row pairs one document the receipt applies (MV_APLICACION, summed
// per origin document) with one line of the receipt's accounting entry
// (MV_ASIENTOS, in ID order): the longer list drives (the applied documents
// when they are at least as many: case A; the entry lines otherwise: case
// B), and the other list moves along with it while it has lines.
//
// One build is one object of GeneradorAuxiliarRecibo: the arguments, the
// two lists, the row writer, the case, the ten totals (exact amounts in
// ten-thousandths), Concepto and the flags are members; each step is a
// member operation, run in this order:
//
//   AbreAplicaciones, AbreAsientos              the two lists
//   pairing loop: AgregaColumnasAplicacion       applied-document columns
//                 AgregaLineaValor               value columns
//   AgregaOtrasAplicaciones, CompletaRenglones, AgregaCopias
//   CompletaRetenciones, ArmaFormulas
//
// A build is one transaction on the main connection (ConstruccionLineas):
// the clearing of the workstation's rows and every row commit together. It
// is rolled back when the operator leaves the error dialog (the error 401
// alone is passed over), when the database refuses a row or a statement
// (shown once), and when a query cannot be read to its end (shown once, by
// the database class or by the builder); the workstation's earlier rows
// then stay as they were, the caller's formulas too, and Genera() returns
// false.

#include "db/ado/Ado.h"
#include "printing/ConstruccionLineas.h"

#include <QString>
#include <QStringList>
#include <functional>

class GeneradorAuxiliarRecibo {
public:
    // `tc` as the caller holds it (rows carry it as passed; the look-ups use
    // it trimmed in its stored four-character form); `cuenta` the party's
    // account of payments (empty for collections); `formulas` the caller's
    // array (element 0 is the caller's), which gets the formulas at 1 to 11
    // when the build runs to its end.
    GeneradorAuxiliarRecibo(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                            const QString& cuenta, QStringList& formulas, qint32 copiasPorPagina,
                            qint32 itemsPorPagina);
    virtual ~GeneradorAuxiliarRecibo();
    GeneradorAuxiliarRecibo(const GeneradorAuxiliarRecibo&) = delete;
    GeneradorAuxiliarRecibo& operator=(const GeneradorAuxiliarRecibo&) = delete;

    // Runs the build once. True when it ran to its end and was committed
    // (also for a receipt with nothing to print: its rows are cleared, none
    // written, and the formulas stay as passed).
    bool Genera();

protected:
    enum class Caso { A, B };

    // ---- Steps ------------------------------------------------------------

    // The receipt's applications summed per origin document, ordered by
    // origin type and number; `cantidadAplicaciones` its lines.
    void AbreAplicaciones();
    // The receipt's entry lines in ID order; `cantidadAsientos` its lines.
    void AbreAsientos();
    // Applied-document columns of the new row, when the list has a line
    // (number, date, amount, balance, amount applied), and the three
    // totals of the figures as the row shows them (ColumnasAplicacion.cpp).
    virtual void AgregaColumnasAplicacion();
    // Value columns of the new row from the entry list's current line: a
    // retention or discount line adds to its total and fills nothing; cash,
    // cheque or debit and card lines fill the value columns and add to
    // TotalImporteMP; a line of no kind is passed over for the next one
    // (LineaValor.cpp).
    virtual void AgregaLineaValor();
    // The other documents applied under the receipt, as value rows; blank
    // rows up to the items of one copy; the rows of the further copies
    // (OtrasAplicaciones.cpp).
    virtual void AgregaOtrasAplicaciones();
    virtual void CompletaRenglones();
    virtual void AgregaCopias();
    // Retentions and discount of the document when the receipt has no
    // entry lines; SUSS from the document whenever the lines gave none
    // (FormulasRecibo.cpp).
    virtual void CompletaRetenciones();
    // The eleven report formulas at 1 to 11 of `formulas` (FormulasRecibo.cpp).
    virtual void ArmaFormulas();

    // ---- What the steps use ---------------------------------------------

    // One operation under the builder's error trap (see ConstruccionLineas).
    void Paso(const std::function<void()>& paso);
    // A statement on the main database; refused: shown, the build ends.
    void Ejecuta(QString sentencia);
    // A text literal (apostrophes doubled).
    static QString Texto(const QString& valor);
    // Adds a new row of the first copy with its key columns (session key,
    // tc as passed, document id, complement 0, TIPO "1").
    void NuevaFila();
    // Sets a column of the new, unsaved row.
    void PonColumna(const QString& columna, const QVariant& valor);
    // Opens `rs` on a SELECT run as written on the main connection (no
    // rewriting); true when it has a first row.
    static bool PrimeraFila(const QString& sentencia, ado::Recordset& rs);
    // An exact amount (ten-thousandths) as text, with the regional decimal
    // separator and no trailing zeros ("1234,5", "0").
    static QString TextoMoneda(qint64 valor);
    // The same as "########0.00": two decimals, no grouping.
    static QString DosDecimales(qint64 valor);
    // The WHERE condition of the workstation's rows of this receipt.
    QString CondicionFilas() const;

    // ---- State ------------------------------------------------------------

    // Arguments.
    QString tc, sucursal, numero, letra, cuenta;
    qint32 copiasPorPagina, itemsPorPagina;
    // The caller's formulas, worked on in a copy handed back at commit.
    QStringList formulas;

    // Derived keys: sucursal + numero + letra, and tc trimmed in its
    // stored four-character form.
    QString idComprobante;
    QString tcNormalizado;

    bool incluirCuitLibrador = false;
    bool EsCobranza = false;
    QString CuentaDescuento;

    ado::Recordset rsAuxiliar;       // the row writer
    ado::Recordset rsAplicaciones;   // applied-document list
    long cantidadAplicaciones = 0;
    ado::Recordset rsAsientos;       // entry list
    long cantidadAsientos = 0;
    Caso caso = Caso::A;

    // Totals, exact amounts in ten-thousandths.
    qint64 TotalImporteCpte = 0, TotalImporteAplicado = 0, TotalImporteSaldo = 0, TotalImporteMP = 0;
    qint64 TotalRetGanancias = 0, TotalRetIVA = 0, TotalRetOtras = 0, TotalRetIBrtos = 0, TotalRetSUSS = 0;
    qint64 TotalDescuentosOtorgados = 0;

    QString Concepto;
    bool EsLineaDeTercero = false;

private:
    using Abandono = ConstruccionLineas::Abandono;
    void construye();
    // One pass of AgregaLineaValor on the current entry line; false when
    // no kind takes it.
    bool clasificaLineaValor();
    void emparejaFilas();
    bool actual(ado::Recordset& rs);
    void siguiente(ado::Recordset& rs);
    void guardaFila();
    void cierraListas();

    QStringList& formulasLlamador_;
    ConstruccionLineas control_;
};

// The builder as a procedure: one GeneradorAuxiliarRecibo built and run.
// Document e-mailing calls it with the type code, the pieces of the
// document number, the party's account of payments (empty for
// collections), an array with one empty element, and the settings
// "CobranzasCopiasPorPagina" and "CobranzasItems" as whole numbers.
bool GeneraAuxiliarRecibo_PagoCobranza(const QString& tc, const QString& sucursal, const QString& numero,
                                       const QString& letra, const QString& cuenta, QStringList& formulas,
                                       qint32 copiasPorPagina, qint32 itemsPorPagina);
