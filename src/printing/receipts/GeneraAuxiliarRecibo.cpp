/*
 * Builds the receipt print rows of a payment or collection in AUX_MV_CPTE for the current
 * workstation and sets the report's formulas. GeneraAuxiliarRecibo_PagoCobranza creates a
 * GeneradorAuxiliarRecibo and calls Genera, which runs construye: settings and keys first; then,
 * after control_.Inicia, the workstation's earlier rows are deleted, the auxiliary, application
 * and ledger lists are opened, and rows are paired; then the remaining steps complete them and
 * control_.Confirma closes the build. Each piece runs through Paso or Ejecuta on control_, which
 * reverts an abandoned build. The caller's formula list is written only when the build completes.
 */
#include "printing/receipts/GeneraAuxiliarRecibo.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "platform/Salida.h"
#include "platform/Utiles.h"
#include "printing/receipts/CuentasRecibo.h"
#include "session/VariablesSesion.h"

namespace {

// Passed over without a message: a window that cannot be shown while a
// modal one is open.
constexpr long kErrorVentanaModal = 401;

// The type is compared as passed, untrimmed, without regard to case.
bool esCobranza(const QString& tc) {
    for (const char* c : {"CB", "CBFP", "CBCT"})
        if (tc.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

GeneradorAuxiliarRecibo::GeneradorAuxiliarRecibo(const QString& tc_, const QString& sucursal_,
                                                 const QString& numero_, const QString& letra_,
                                                 const QString& cuenta_, QStringList& formulas_,
                                                 qint32 copiasPorPagina_, qint32 itemsPorPagina_)
    : tc(tc_), sucursal(sucursal_), numero(numero_), letra(letra_), cuenta(cuenta_),
      copiasPorPagina(copiasPorPagina_), itemsPorPagina(itemsPorPagina_), formulas(formulas_),
      formulasLlamador_(formulas_),
      control_(QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza"), {kErrorVentanaModal}) {}

GeneradorAuxiliarRecibo::~GeneradorAuxiliarRecibo() = default;

// ---------------------------------------------------------------- the build

bool GeneradorAuxiliarRecibo::Genera() {
    bool completo = false;
    // An Abandono reverts the build and gives False; any other exception reverts and is thrown
    // again. The lists are closed on every way out.
    try {
        construye();
        completo = true;
    } catch (const Abandono&) {
        control_.Revierte();
    } catch (...) {
        control_.Revierte();
        cierraListas();
        throw;
    }
    cierraListas();
    // On False the caller's list stays as it was.
    if (completo) formulasLlamador_ = formulas;
    return completo;
}

void GeneradorAuxiliarRecibo::construye() {
    DB_Dll& base = gBaseDatos();
    Paso([&] { incluirCuitLibrador = ConstruccionLineas::Activado(QStringLiteral("IncluirCuitLibrador")); });
    Paso([&] { EsCobranza = esCobranza(tc); });
    Paso([&] { ObtieneCuentasRetencion(CuentaDescuento, EsCobranza); });
    Paso([&] {
        // The id joins the three parts as passed, while the type is trimmed and brought to four
        // characters for the look-ups; the rows themselves store the raw tc.
        idComprobante = sucursal + numero + letra;
        tcNormalizado = utiles().NormalizaCodigo(tc.trimmed(), 4);
    });

    control_.Inicia();
    // The workstation's earlier rows go first, so the report reads only this build.
    Ejecuta(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE ") + ConstruccionLineas::CondicionUsuario(gPuesto));
    Paso([&] {
        // TOP 1 keeps the read small; the recordset is opened dynamic and optimistic so that rows
        // can be added through it.
        QString sql = QStringLiteral("SELECT TOP 1 * FROM AUX_MV_CPTE ");
        base.AbrirRecordset(sql, rsAuxiliar, nullptr, ado::Cursor::Dynamic, ado::Bloqueo::Optimistic, -1, true);
        ExigeConsultaAbierta(rsAuxiliar);
    });
    Paso([&] { AbreAplicaciones(); });
    Paso([&] { AbreAsientos(); });

    // The totals are reset before the early exit, so every build starts from zero.
    TotalImporteCpte = TotalImporteAplicado = TotalImporteSaldo = TotalImporteMP = 0;
    TotalRetGanancias = TotalRetIVA = TotalRetOtras = TotalRetIBrtos = TotalRetSUSS = 0;
    TotalDescuentosOtorgados = 0;
    if (cantidadAplicaciones == 0 && cantidadAsientos == 0) {
        // Nothing to print: the clearing stands, the formulas stay as passed.
        control_.Confirma();
        return;
    }
    // The longer list drives the rows, and a tie goes to the applications: 3 applications and 5
    // entries give Caso::B and five rows.
    caso = cantidadAplicaciones >= cantidadAsientos ? Caso::A : Caso::B;
    emparejaFilas();

    Paso([&] { AgregaOtrasAplicaciones(); });
    Paso([&] { base.CierraRecordset(rsAplicaciones); });
    Paso([&] { CompletaRenglones(); });
    Paso([&] { AgregaCopias(); });
    Paso([&] { CompletaRetenciones(); });
    Paso([&] { ArmaFormulas(); });
    control_.Confirma();
}

// One row per pass: the driving list's line beside the other list's line,
// the other list moving along while both have lines.
void GeneradorAuxiliarRecibo::emparejaFilas() {
    ado::Recordset& guia = caso == Caso::A ? rsAplicaciones : rsAsientos;
    ado::Recordset& otra = caso == Caso::A ? rsAsientos : rsAplicaciones;
    // The flag is set false before each check, so a check that fails and is passed over ends the
    // loop instead of leaving a stale true.
    bool hay = false;
    Paso([&] { hay = actual(guia); });
    while (hay) {
        Paso([&] { NuevaFila(); });
        Paso([&] { AgregaColumnasAplicacion(); });
        bool hayAsiento = false;
        Paso([&] { hayAsiento = actual(rsAsientos); });
        if (hayAsiento) Paso([&] { AgregaLineaValor(); });
        guardaFila();
        Paso([&] { siguiente(guia); });
        Paso([&] {
            // The other list moves only while the driving one still has a row, so the two pair up
            // row by row. With 3 applications and 2 entries in Caso::A, the third row has no entry
            // and no value line.
            if (actual(guia)) siguiente(otra);
        });
        hay = false;
        Paso([&] { hay = actual(guia); });
    }
}

bool GeneradorAuxiliarRecibo::actual(ado::Recordset& rs) { return !rs.EOF_(); }

void GeneradorAuxiliarRecibo::siguiente(ado::Recordset& rs) {
    // Moving only when on a row lets the pairing call this on a list that has run out.
    if (actual(rs)) rs.MoveNext();
}

// A row the database will not take ends the build: shown once, rolled back.
void GeneradorAuxiliarRecibo::guardaFila() {
    ErrorSistema fallo(0, {});
    try {
        rsAuxiliar.Update();
        return;
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
        fallo = errorCapturado();
    }
    try {
        // The pending AddNew is cancelled so the recordset is not left editing. A failure to
        // cancel is dropped, and the saving error is the one reported.
        if (rsAuxiliar.Editando()) rsAuxiliar.CancelUpdate();
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
    }
    control_.RechazaFila(fallo);
}

void GeneradorAuxiliarRecibo::cierraListas() {
    DB_Dll& base = gBaseDatos();
    base.CierraRecordset(rsAuxiliar);
    base.CierraRecordset(rsAplicaciones);
    base.CierraRecordset(rsAsientos);
}

// ---------------------------------------------------------------- the two lists

void GeneradorAuxiliarRecibo::AbreAplicaciones() {
    // The count is reset first, so a failed open leaves a count of zero.
    cantidadAplicaciones = 0;
    // One row per origin document and account, with its applied amounts summed.
    QString sql = QStringLiteral(
                      "SELECT CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS IMPORTE, TC_PRINT, "
                      "IDCOMPROBANTE_PRINT, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN FROM MV_APLICACION "
                      "WHERE TC_PRINT = ") +
                  Texto(tcNormalizado) + QStringLiteral(" AND IDCOMPROBANTE_PRINT = ") + Texto(idComprobante) +
                  QStringLiteral(" GROUP BY CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC_PRINT, IDCOMPROBANTE_PRINT, "
                                 "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN "
                                 "ORDER BY TCO_ORIGEN, IDCOMPROBANTE_ORIGEN");
    gBaseDatos().AbrirRecordset(sql, rsAplicaciones, nullptr, 0, 1, -1, true);
    ExigeConsultaAbierta(rsAplicaciones);
    cantidadAplicaciones = rsAplicaciones.RecordCount();
}

void GeneradorAuxiliarRecibo::AbreAsientos() {
    cantidadAsientos = 0;
    // The entries are matched on the four separate columns and kept in ID order.
    QString sql = QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ") + Texto(tcNormalizado) +
                  QStringLiteral(" AND SUCURSAL = ") + Texto(sucursal) + QStringLiteral(" AND NUMERO = ") +
                  Texto(numero) + QStringLiteral(" AND LETRA = ") + Texto(letra) + QStringLiteral(" ORDER BY ID");
    gBaseDatos().AbrirRecordset(sql, rsAsientos, nullptr, 0, 1, -1, true);
    ExigeConsultaAbierta(rsAsientos);
    cantidadAsientos = rsAsientos.RecordCount();
}

// ---------------------------------------------------------------- helpers

void GeneradorAuxiliarRecibo::Paso(const std::function<void()>& paso) { control_.Paso(paso); }

void GeneradorAuxiliarRecibo::Ejecuta(QString sentencia) { control_.Ejecuta(std::move(sentencia)); }

QString GeneradorAuxiliarRecibo::Texto(const QString& valor) { return ConstruccionLineas::Texto(valor); }

void GeneradorAuxiliarRecibo::NuevaFila() {
    // AddNew starts the row that PonColumna fills and guardaFila saves.
    rsAuxiliar.AddNew();
    PonColumna(QStringLiteral("USUARIO"), gPuesto);
    PonColumna(QStringLiteral("TC"), tc);
    PonColumna(QStringLiteral("IDCOMPROBANTE"), idComprobante);
    PonColumna(QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("0"));
    PonColumna(QStringLiteral("TIPO"), QStringLiteral("1"));
}

void GeneradorAuxiliarRecibo::PonColumna(const QString& columna, const QVariant& valor) {
    rsAuxiliar.Fields(columna).setValue(valor);
}

// ---------------------------------------------------------------- the procedure

bool GeneraAuxiliarRecibo_PagoCobranza(const QString& tc, const QString& sucursal, const QString& numero,
                                       const QString& letra, const QString& cuenta, QStringList& formulas,
                                       qint32 copiasPorPagina, qint32 itemsPorPagina) {
    GeneradorAuxiliarRecibo generador(tc, sucursal, numero, letra, cuenta, formulas, copiasPorPagina,
                                      itemsPorPagina);
    return generador.Genera();
}
