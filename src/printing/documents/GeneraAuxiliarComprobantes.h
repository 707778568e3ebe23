#pragma once
// Print lines of commercial documents (invoices, credit and debit notes,
// delivery notes, orders, work orders ...): the rows of AUX_MV_CPTE that the
// document's report prints, written under the raw workstation key
// ("computer|user" exactly as entorno() gives them).
//
// One build is one object of GeneradorAuxiliarComprobantes: its members hold
// the arguments, the document being written and what the sections share;
// each section is a member operation, run in a fixed order per document:
//
//   AgregaEncabezado       header observation row
//   AgregaTareas           task and diary lines      (SeccionesComprobante.cpp)
//   AgregaInsumos          item lines, closing row   (SeccionesComprobante.cpp)
//   AgregaPendientesPedido pending order items, type RM with "RETAIL" = SI
//   AgregaOtrosConceptos   other concepts            (SeccionesComprobante.cpp)
//   AgregaPieDePagina      footer observation row
//   ActualizaImporteEnLetras, ActualizaEncabezado   over every row written
//
// A build is one transaction on the main connection: the clearing of the
// workstation's rows and every row commit together, or nothing changes.
// It is rolled back when the operator leaves the error dialog, when the
// database refuses a statement (shown to the operator), when a query
// cannot be read to its end (shown once, by the database class or by the
// builder: never a document with rows missing), and when the selection is
// not valid (refused before anything is read or written).
// Genera() / GeneraAuxiliarComprobantes() return true when the build ran
// to its end and was committed.

#include "db/ado/Ado.h"
#include "printing/ConstruccionLineas.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

class GeneradorAuxiliarComprobantes {
public:
    // The selection, in the order of the builder's call: the type code (the
    // caller's variable, which gets the four-character stored form), the
    // first document's point of sale, number, letter and complement, the
    // rows of a section title block, the last document's point of sale,
    // number, letter and complement, a list of V_MV_CPTE row ids ("12,15"),
    // a list of document numbers ("'000100000123A','000100000124A'"), a
    // task id (only that task's lines) and the append flag (false: the
    // workstation's rows are cleared first).
    //
    // The number list wins over the id list, the id list (when not blank)
    // over the range. Range: empty first and last numbers take every
    // document of the type from the first complement on; an empty last
    // number takes the first document alone.
    GeneradorAuxiliarComprobantes(QString& tc, const QString& sucursalDesde, const QString& numeroDesde,
                                  const QString& letraDesde, const QString& complementoDesde, qint16 lineasTitulo,
                                  const QString& sucursalHasta, const QString& numeroHasta, const QString& letraHasta,
                                  const QString& complementoHasta, const QString& listaIds,
                                  const QString& listaComprobantes, const QString& idTarea, bool agregar);
    virtual ~GeneradorAuxiliarComprobantes();
    GeneradorAuxiliarComprobantes(const GeneradorAuxiliarComprobantes&) = delete;
    GeneradorAuxiliarComprobantes& operator=(const GeneradorAuxiliarComprobantes&) = delete;

    // Runs the build once. True when every document was written and the
    // transaction committed.
    bool Genera();

protected:
    // ---- Row writers ------------------------------------------------------

    // Deletes every row of the workstation (every type and document).
    void BorraAuxiliar();
    // A section title block of `lineasTitulo` rows: the title row ("M",
    // `tituloSeccion`) in the middle, blank rows around it; at least one row.
    void AgregaTitulo();
    // One blank row ("3").
    void AgregaLineaBlanco();
    // The closing row ("ZZ") after the item lines, with `textoLotes`.
    void AgregaCierreSeccion();
    // Header observation row (kind ""): the document's first observation of
    // kind EN, or "." when it has none. Nothing with a task id.
    void AgregaEncabezado();
    // Footer observation row (kind ""): the first observation of kind PP;
    // no row when there is none or with a task id.
    void AgregaPieDePagina();
    // " " and the amount in words into every row of the document.
    void ActualizaImporteEnLetras();
    // The header observation (or ".") into every row of the document.
    // Nothing with a task id.
    void ActualizaEncabezado();

    // ---- Sections (SeccionesComprobante.cpp) ------------------------------

    virtual void AgregaTareas();
    virtual void AgregaInsumos();
    virtual void AgregaPendientesPedido();
    virtual void AgregaOtrosConceptos();

    // ---- What the sections use ------------------------------------------

    // Runs one step under the builder's error handling: errors 6 and 401
    // are passed over; any other goes to the error dialog, whose answer 4
    // runs the step again, 5 goes on after it and any other ends the build
    // (rolled back).
    void Paso(const std::function<void()>& paso);
    // How a refused statement is shown (the item lines: the database's
    // description alone).
    using AvisoRechazo = ConstruccionLineas::AvisoRechazo;
    // Runs a statement on the main database. A statement the database
    // refuses is shown to the operator and ends the build (rolled back).
    void Ejecuta(QString sentencia, AvisoRechazo aviso = AvisoRechazo::Dialogo);
    // "INSERT INTO AUX_MV_CPTE " with the columns and literals of gCampos
    // (emptied afterwards), run by Ejecuta.
    void InsertaCampos(AvisoRechazo aviso = AvisoRechazo::Dialogo);
    // The raw workstation key: computer name, "|", user name, as the
    // system gives them when the build starts (read once per build).
    QString ClavePuesto() const;
    // The condition on USUARIO for deletes and updates: the raw key trimmed,
    // compared exactly (letter case counts), so that the receipt rows of
    // the upper-case session key are never touched.
    QString CondicionPuesto() const;
    // SQL literals: a text between apostrophes (apostrophes doubled), a number.
    static QString Texto(const QString& valor);
    static QString Numero(const QString& valor);
    // USUARIO, TC, IDCOMPROBANTE and IDCOMPLEMENTO of an insert, as literals
    // separated by commas.
    QString ValoresClave() const;
    // " WHERE USUARIO ... AND TC ... AND IDCOMPROBANTE ... AND IDCOMPLEMENTO =
    // ..." of the updates of the current document.
    QString CondicionDocumento() const;
    // A settings flag ("SI" without regard to case).
    static bool Activado(const QString& clave) { return ConstruccionLineas::Activado(clave); }

    // ---- State ------------------------------------------------------------

    // Per call.
    QString& tc;
    qint16 lineasTitulo;
    QString idTarea;
    bool noMostrarImportesEnOT = false;

    // Per document: the current row of V_MV_CPTE, the number's pieces, the
    // complement, the filter " WHERE TC = ... AND IDCOMPLEMENTO = n" the
    // sections append to their queries, and the amount in words.
    ado::Recordset rsComprobantes;
    QString sucursal, numero, letra;
    QString complemento;
    QString filtro;
    QString importeEnLetras;

    // Set by a section before it calls AgregaTitulo / AgregaCierreSeccion.
    QString tituloSeccion;
    QString textoLotes;

private:
    using Abandono = ConstruccionLineas::Abandono;
    bool leeObservacion(const QString& condicion, QString& observacion);
    void recorreComprobantes(const QString& filtroSeleccion);
    void escribeComprobante();

    // Pieces of the sections (SeccionesComprobante.cpp).
    bool abreSeccion(QString sql);
    void recorreSeccion(const std::function<void()>& escribe);
    void iniciaFila(const QString& tipo);
    bool esTrabajo() const;
    void columnasArticulo(ado::Recordset& rs);
    void escribeTarea(ado::Recordset& rs, bool diario);
    void escribeInsumo(ado::Recordset& rs);
    void escribePendiente(ado::Recordset& rs);
    void escribeConcepto(ado::Recordset& rs, bool ignoraCeros);

    QString sucursalDesde_, numeroDesde_, letraDesde_, complementoDesde_;
    QString sucursalHasta_, numeroHasta_, letraHasta_, complementoHasta_;
    QString listaIds_, listaComprobantes_;
    bool agregar_;
    ConstruccionLineas control_;
    ado::Recordset rsObservaciones_;
    ado::Recordset rsSeccion_, rsPendiente_;
    mutable QString clave_;
    // Suppliers' codes of the articles looked up so far in this build.
    std::map<QString, QString> proveedores_;
    // "RobaIvaProforma", once read in this build.
    std::optional<bool> robaIvaProforma_;
};

// The builder as a procedure: one GeneradorAuxiliarComprobantes built and
// run. Document e-mailing calls it with the document as first number, an
// empty last number, complement "0", three title rows, empty lists and task
// id, and false.
bool GeneraAuxiliarComprobantes(QString& tc, const QString& sucursalDesde, const QString& numeroDesde,
                                const QString& letraDesde, const QString& complementoDesde, qint16 lineasTitulo,
                                const QString& sucursalHasta, const QString& numeroHasta, const QString& letraHasta,
                                const QString& complementoHasta, const QString& listaIds,
                                const QString& listaComprobantes, const QString& idTarea, bool agregar);
