/*
 * Fills the print work table Aux_MV_Cpte with one block of rows per document of type tc chosen by
 * a range or list. Genera normalizes tc, builds the selection filter, starts control_, and walks
 * V_MV_CPTE in ID order. For each document, escribeComprobante computes the amount in words and
 * the document key, then writes the header, tasks, supplies, pending order items, other concepts
 * and footer, and finally updates the amount and header on all of the document's rows. Every step
 * goes through control_, which is confirmed only after the last document, reverted on failure, and
 * passes over errors 6 and 401. The shared gCampos is cleared on every way out.
 */
#include "printing/documents/GeneraAuxiliarComprobantes.h"

#include "db/ConstructoresSQL.h"
#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "platform/Dialogos.h"
#include "platform/Entorno.h"
#include "platform/Salida.h"
#include "platform/Utiles.h"
#include "printing/ImporteEnLetras.h"
#include "printing/documents/SeleccionComprobantes.h"
#include "session/Configuracion.h"

namespace {

// Passed over without a message: overflow (6), and a window that cannot be
// shown while a modal one is open (401).
constexpr long kErrorVentanaModal = 401;

} // namespace

GeneradorAuxiliarComprobantes::GeneradorAuxiliarComprobantes(
    QString& tc_, const QString& sucursalDesde, const QString& numeroDesde, const QString& letraDesde,
    const QString& complementoDesde, qint16 lineasTitulo_, const QString& sucursalHasta, const QString& numeroHasta,
    const QString& letraHasta, const QString& complementoHasta, const QString& listaIds,
    const QString& listaComprobantes, const QString& idTarea_, bool agregar)
    : tc(tc_), lineasTitulo(lineasTitulo_), idTarea(idTarea_), sucursalDesde_(sucursalDesde),
      numeroDesde_(numeroDesde), letraDesde_(letraDesde), complementoDesde_(complementoDesde),
      sucursalHasta_(sucursalHasta), numeroHasta_(numeroHasta), letraHasta_(letraHasta),
      complementoHasta_(complementoHasta), listaIds_(listaIds), listaComprobantes_(listaComprobantes),
      agregar_(agregar),
      control_(QStringLiteral("GeneraAuxiliarComprobantes"), {NumeroError::Desbordamiento, kErrorVentanaModal}) {}

GeneradorAuxiliarComprobantes::~GeneradorAuxiliarComprobantes() = default;

// ---------------------------------------------------------------- the build

bool GeneradorAuxiliarComprobantes::Genera() {
    // Stays false when the build is abandoned; the caller gets false instead of an exception.
    bool completo = false;
    try {
        Paso([&] { noMostrarImportesEnOT = Activado(QStringLiteral("NoMostrarImportesEnOT")); });
        // tc is normalized to 4 characters before the filter is built, so the filter, row keys and
        // conditions all use the same form.
        Paso([&] { tc = utiles().NormalizaCodigo(tc, 4); });

        QString filtroSeleccion;
        try {
            filtroSeleccion = FiltroComprobantes({tc, sucursalDesde_, numeroDesde_, letraDesde_, complementoDesde_,
                                                  sucursalHasta_, numeroHasta_, letraHasta_, complementoHasta_,
                                                  listaIds_, listaComprobantes_});
        } catch (const ErrorSistema& e) {
            // The filter is built before control_.Inicia, so its failure goes straight to
            // control_.Rechaza rather than through Paso.
            control_.Rechaza(e);
        }

        // Inicia comes before BorraAuxiliar and every insert. Confirma is reached only after every
        // document is written, and only then is completo set.
        control_.Inicia();
        recorreComprobantes(filtroSeleccion);
        control_.Confirma();
        completo = true;
    } catch (const Abandono&) {
        // An abandon reverts the work and returns false; gCampos is still cleared below.
        control_.Revierte();
    } catch (...) {
        // Any other exception reverts the work, clears gCampos and propagates to the caller.
        control_.Revierte();
        gCampos.clear();
        throw;
    }
    gCampos.clear();
    return completo;
}

void GeneradorAuxiliarComprobantes::recorreComprobantes(const QString& filtroSeleccion) {
    DB_Dll& base = gBaseDatos();
    Paso([&] {
        QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE ") + filtroSeleccion + QStringLiteral(" ORDER BY ID");
        base.AbrirRecordset(sql, rsComprobantes, nullptr, 0, 1, -1, true);
        ExigeConsultaAbierta(rsComprobantes);
    });
    // Without `agregar`, this workstation's earlier rows are removed after the query opens and
    // before the first document is written.
    if (!agregar_) BorraAuxiliar();

    bool hay = false;
    Paso([&] { hay = !rsComprobantes.EOF_(); });
    while (hay) {
        escribeComprobante();
        Paso([&] {
            // hay is cleared before the move, so a step that fails and is passed over ends the
            // loop instead of rewriting the same document.
            hay = false;
            rsComprobantes.MoveNext();
            hay = !rsComprobantes.EOF_();
        });
    }
    base.CierraRecordset(rsComprobantes);
}

void GeneradorAuxiliarComprobantes::escribeComprobante() {
    Utiles& u = utiles();
    DB_Dll& base = gBaseDatos();

    // The amount in words, with the name of a foreign currency.
    importeEnLetras.clear();
    double moneda = 0;
    Paso([&] { moneda = u.ValorNumerico(u.NoNulo(rsComprobantes[QStringLiteral("Moneda")])); });
    Paso([&] {
        const QString importe = u.NoNulo(rsComprobantes[QStringLiteral("Importe")]);
        QString nombre = QStringLiteral("Pesos");
        // Currency codes 0 and 1 print "Pesos"; a higher code prints the description from
        // ta_monedas.
        if (moneda > 1)
            nombre = u.NoNulo(base.DatosTabla(QStringLiteral("ta_monedas"),
                                              u.NormalizaCodigo(u.NoNulo(rsComprobantes[QStringLiteral("Moneda")]), 4),
                                              QStringLiteral("Descripcion"), QStringLiteral("Codigo"), 8, {}, true,
                                              false));
        importeEnLetras = ImporteEnLetras(importe, 0, nombre, QStringLiteral("Centavos"));
    });

    // The document's key and filter.
    Paso([&] {
        const QString id = u.NoNulo(rsComprobantes[QStringLiteral("IdComprobante")]).trimmed();
        // The trimmed id is cut as point of sale 4, number 8, letter 1. For example,
        // "000100001234A" gives "0001", "00001234" and "A".
        sucursal = id.mid(0, 4);
        numero = id.mid(4, 8);
        letra = id.mid(12, 1);
        complemento = u.NoNulo(rsComprobantes[QStringLiteral("IdComplemento")]);
        // Selects the document in the source views without the workstation key; leeObservacion
        // uses this filter. CondicionDocumento is the one that adds the workstation key for
        // Aux_MV_Cpte.
        filtro = QStringLiteral(" WHERE TC = ") + Texto(tc) + QStringLiteral(" AND IDCOMPROBANTE = ") +
                 Texto((sucursal + numero + letra).trimmed()) + QStringLiteral(" AND IDCOMPLEMENTO = ") +
                 Numero(complemento);
    });

    Paso([&] { AgregaEncabezado(); });
    Paso([&] { AgregaTareas(); });
    Paso([&] { AgregaInsumos(); });
    bool pendientes = false;
    Paso([&] {
        // Pending order items are added only for delivery notes "RM" when the RETAIL setting is
        // on.
        pendientes = tc.trimmed().compare(QLatin1String("RM"), Qt::CaseInsensitive) == 0 &&
                     Activado(QStringLiteral("RETAIL"));
    });
    if (pendientes) Paso([&] { AgregaPendientesPedido(); });
    Paso([&] { AgregaOtrosConceptos(); });
    Paso([&] { AgregaPieDePagina(); });
    // These two updates come last because they apply to rows the steps above have already
    // inserted.
    Paso([&] { ActualizaImporteEnLetras(); });
    Paso([&] { ActualizaEncabezado(); });
}

// ---------------------------------------------------------------- errors and statements

void GeneradorAuxiliarComprobantes::Paso(const std::function<void()>& paso) { control_.Paso(paso); }

void GeneradorAuxiliarComprobantes::Ejecuta(QString sentencia, AvisoRechazo aviso) {
    control_.Ejecuta(std::move(sentencia), aviso);
}

// The INSERT is built from the shared gCampos, which Genera clears when it finishes.
void GeneradorAuxiliarComprobantes::InsertaCampos(AvisoRechazo aviso) {
    QString sentencia = QStringLiteral("INSERT INTO AUX_MV_CPTE ");
    ArmaInsert(sentencia, gCampos, true);
    Ejecuta(sentencia, aviso);
}

QString GeneradorAuxiliarComprobantes::ClavePuesto() const {
    // The "computer|user" key is read once and then reused, so every row and condition of a build
    // carries the same key.
    if (clave_.isEmpty()) clave_ = entorno().EquipoYUsuario();
    return clave_;
}

QString GeneradorAuxiliarComprobantes::CondicionPuesto() const {
    return ConstruccionLineas::CondicionUsuario(ClavePuesto());
}

QString GeneradorAuxiliarComprobantes::Texto(const QString& valor) { return ConstruccionLineas::Texto(valor); }

QString GeneradorAuxiliarComprobantes::Numero(const QString& valor) { return ConstruccionLineas::Numero(valor); }

// Supplies the four key values in the column order Usuario, TC, IdComprobante, IdComplemento,
// which the insert statements list first.
QString GeneradorAuxiliarComprobantes::ValoresClave() const {
    return Texto(ClavePuesto()) + QLatin1Char(',') + Texto(tc) + QLatin1Char(',') + Texto(sucursal + numero + letra) +
           QLatin1Char(',') + Texto(complemento);
}

// Restricts updates to this workstation's rows of the current document. tc is normalized here as
// well, matching the form written by ValoresClave.
QString GeneradorAuxiliarComprobantes::CondicionDocumento() const {
    return QStringLiteral(" WHERE ") + CondicionPuesto() + QStringLiteral(" AND TC = ") +
           Texto(utiles().NormalizaCodigo(tc, 4)) + QStringLiteral(" AND IDCOMPROBANTE = ") +
           Texto(sucursal + numero + letra) + QStringLiteral(" AND IDCOMPLEMENTO = ") + Numero(complemento);
}

// ---------------------------------------------------------------- the procedure

bool GeneraAuxiliarComprobantes(QString& tc, const QString& sucursalDesde, const QString& numeroDesde,
                                const QString& letraDesde, const QString& complementoDesde, qint16 lineasTitulo,
                                const QString& sucursalHasta, const QString& numeroHasta, const QString& letraHasta,
                                const QString& complementoHasta, const QString& listaIds,
                                const QString& listaComprobantes, const QString& idTarea, bool agregar) {
    // Builds a generator for a single run; its result is whether the whole build was confirmed.
    GeneradorAuxiliarComprobantes generador(tc, sucursalDesde, numeroDesde, letraDesde, complementoDesde, lineasTitulo,
                                            sucursalHasta, numeroHasta, letraHasta, complementoHasta, listaIds,
                                            listaComprobantes, idTarea, agregar);
    return generador.Genera();
}
