/*
 * Reads how one document type and letter prints on a workstation from TA_CONFIG_IMP_CPTE and hands
 * the values back through the caller's references. ObtieneImpresoraComprobante runs its work as a
 * chain of steps under EjecutaPasos: fill in the workstation, query its own row, fall back to the
 * row whose USUARIO is null, stop when neither exists, then read each column in turn. All steps
 * share one recordset and the hayFila flag, so each query closes the previous one first. entero16
 * turns the copy and line columns into 16-bit counts.
 */
#include "printing/ImpresoraComprobante.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "platform/Entorno.h"
#include "platform/Error.h"
#include "platform/Utiles.h"

#include <QGuiApplication>
#include <cmath>

namespace {

// The number at the start of a stored value, as a 16-bit whole number
// (half to even); beyond 16 bits: error 6.
std::int16_t entero16(const QVariant& valor) {
    double v = 0;
    if (!valor.isValid() || valor.isNull()) {
        v = 0;
    } else if (valor.typeId() == QMetaType::QString || valor.typeId() == QMetaType::QByteArray) {
        v = utiles().NumeroInicial(valor.toString().trimmed());
    } else {
        bool ok = false;
        v = valor.toDouble(&ok);
        if (!ok) v = 0;
    }
    // nearbyint rounds in the current rounding mode, half to even by default: "2.5" gives 2 and
    // "3.5" gives 4. A stored "40000" fails the range check below and throws.
    const double r = std::nearbyint(v);
    // Infinity and NaN from the conversion also fail here, so only values that fit std::int16_t
    // are returned.
    if (!std::isfinite(r) || r < -32768 || r > 32767)
        throw ErrorSistema(NumeroError::Desbordamiento, QStringLiteral("Desbordamiento"),
                           QStringLiteral("ObtieneImpresoraComprobante"));
    return std::int16_t(r);
}

} // namespace

void ObtieneImpresoraComprobante(const QString& TC, const QString& Letra, QString& Impresora, std::int16_t& Copias,
                                 std::int16_t& Lineas, QString& DestinoDefault, QString& Puesto) {
    DB_Dll& base = gBaseDatos();
    Utiles& u = utiles();
    ado::Recordset rs;
    bool hayFila = false;
    const QString cabeza = QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock)  WHERE TC = ") +
                           base.SQLValue(QVariant(TC)) + QStringLiteral(" AND LETRA = ") + base.SQLValue(QVariant(Letra));
    // Closes whatever the previous query left open before opening the next, so the fallback reuses
    // the same recordset and hayFila always describes the latest query.
    const auto abre = [&](QString sql) {
        base.CierraRecordset(rs);
        base.AbrirRecordset(sql, rs);
        hayFila = !rs.EOF_();
        return true;
    };
    EjecutaPasos(
        {[&] {
             if (Puesto.trimmed().isEmpty()) Puesto = entorno().EquipoYUsuario();
             return true;
         },
         [&] { return abre(cabeza + QStringLiteral(" AND USUARIO = ") + base.SQLValue(QVariant(Puesto))); },
         [&] { return hayFila || abre(cabeza + QStringLiteral(" AND USUARIO IS NULL")); },
         [&] {
             // Returning false ends the chain here, so Lineas and DestinoDefault keep the caller's
             // values.
             if (hayFila) return true;
             Impresora.clear();
             Copias = 0;
             return false;
         },
         [&] {
             Impresora = u.NoNulo(rs[QStringLiteral("Impresora")]).trimmed();
             return true;
         },
         [&] {
             Copias = entero16(rs[QStringLiteral("CantCopias")]);
             return true;
         },
         [&] {
             Lineas = entero16(rs[QStringLiteral("CantLineas")]);
             return true;
         },
         [&] {
             DestinoDefault = u.NoNulo(rs[QStringLiteral("DestinoDefault")]).trimmed();
             return true;
         }},
        [](const ErrorSistema& e) {
            while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
            // Override cursors stack, so the loop pops every one before the error dialog shows.
            // The operator's answer then decides whether the step is retried, skipped or the chain
            // is left.
            return trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("ObtieneImpresoraComprobante")));
        });
    // Runs after the chain however it ended, including the early stop when no row exists.
    base.CierraRecordset(rs);
}
