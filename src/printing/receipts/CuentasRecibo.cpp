/*
 * Classifies accounts of ma_cuentas by their MedioDePago and TipoVista, and finds the discount
 * account for receipts. The Es* tests share pruebaCuenta, which looks up the trimmed code and
 * applies a test built from esUno. The four CuentaRetencion* functions share cuentaRetencion,
 * which queries by code and payment kind. Only ObtieneCuentasRetencion runs as steps under an
 * error dialog.
 */
#include "printing/receipts/CuentasRecibo.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/ado/Ado.h"
#include "platform/Utiles.h"
#include "session/Configuracion.h"

#include <functional>
#include <initializer_list>
#include <optional>

namespace {

// A null field reads as text and the blanks around the value are dropped, so " ef " matches "EF"
// in esUno.
QString campo(ado::Recordset& rs, const QString& nombre) { return utiles().NoNulo(rs[nombre]).trimmed(); }

bool esUno(const QString& valor, std::initializer_list<const char*> codigos) {
    for (const char* c : codigos)
        if (valor.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The account of that code (trimmed), its description into `Descripcion`
// and whether `prueba` holds for the row. False, description untouched,
// when ma_cuentas has no such account.
template <typename Prueba>
bool pruebaCuenta(const QString& Codigo, QString& Descripcion, Prueba prueba) {
    ado::Recordset rs;
    DB_Dll& base = gBaseDatos();
    if (!base.ExisteEnTabla(QStringLiteral("ma_cuentas"), Codigo.trimmed(), QStringLiteral("Codigo"), &rs, TipoDato::Texto, {},
                            true)) {
        // The recordset is closed on this path too, since ExisteEnTabla was given it to fill.
        base.CierraRecordset(rs);
        return false;
    }
    const bool r = prueba(rs);
    Descripcion = campo(rs, QStringLiteral("Descripcion"));
    base.CierraRecordset(rs);
    return r;
}

QString cuentaRetencion(const QString& Codigo, const char* tipo) {
    if (Codigo.isEmpty()) return {};
    DB_Dll& base = gBaseDatos();
    ado::Recordset rs;
    // The code goes through SQLValue, while the kind, one of the fixed codes of the four callers
    // below, is written into the statement as it is. The code is not trimmed, so blanks around it
    // take part in the match.
    QString sql = QStringLiteral("select * from ma_cuentas where codigo = ") + base.SQLValue(QVariant(Codigo)) +
                  QStringLiteral(" and MedioDePago = '") + QLatin1String(tipo) + QStringLiteral("'");
    base.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    ExigeConsultaAbierta(rs);
    const bool hay = !rs.EOF_();
    base.CierraRecordset(rs);
    // The caller's code comes back as given, not as stored.
    return hay ? Codigo : QString();
}

} // namespace

void ObtieneCuentasRetencion(QString& CuentaDescuento, bool EsCobranza) {
    DB_Dll& base = gBaseDatos();
    ado::Recordset rs;
    bool hayFila = false;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            QString sql = QStringLiteral("SELECT * FROM TA_CUENTASIVA with(nolock)   ORDER BY ID");
            base.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
            ExigeConsultaAbierta(rs);
            return true;
        },
        [&] {
            // With no row this step returns false, which ends the steps after taking the setting,
            // so the column step never reads an empty recordset. A row whose column is blank
            // reaches the last step and also gets the setting.
            hayFila = !rs.EOF_();
            if (!hayFila) CuentaDescuento = Cfg(QStringLiteral("CuentaDesCuentosObtenidos"));
            return hayFila;
        },
        [&] {
            CuentaDescuento = campo(rs, EsCobranza ? QStringLiteral("CB_DESCUENTO") : QStringLiteral("PG_DESCUENTO"));
            return true;
        },
        [&] {
            if (CuentaDescuento.isEmpty()) CuentaDescuento = Cfg(QStringLiteral("CuentaDesCuentosObtenidos"));
            return true;
        },
    };
    // A read of the table that the database class already showed ends the
    // steps without a box of this routine, and reaches the builder after
    // them: the discount account is never taken from a failed read.
    std::optional<ErrorSistema> avisada;
    EjecutaPasos(pasos, [&](const ErrorSistema& e) {
        if (e.Avisado) {
            avisada = e;
            return TrasError::Salir;
        }
        return trasRespuesta(base.TratamientoErrores(e, BotonesError, QStringLiteral("ObtieneCuentasRetencion")));
    });
    // The recordset is closed on every way out, before an error already shown is thrown again.
    base.CierraRecordset(rs);
    if (avisada) throw *avisada;
}

bool EsCuentaEfectivo(const QString& Codigo, QString& Descripcion) {
    // Unlike the other tests, the description is emptied even when the code is empty.
    Descripcion.clear();
    if (Codigo.isEmpty()) return false;
    return pruebaCuenta(Codigo, Descripcion, [](ado::Recordset& rs) {
        return esUno(campo(rs, QStringLiteral("MedioDePago")), {"EF", "RI", "RG", "RB", "RO"});
    });
}

QString CuentaRetencionRI(const QString& Codigo) { return cuentaRetencion(Codigo, "RI"); }
QString CuentaRetencionRG(const QString& Codigo) { return cuentaRetencion(Codigo, "RG"); }
QString CuentaRetencionRB(const QString& Codigo) { return cuentaRetencion(Codigo, "RB"); }
QString CuentaRetencionRO(const QString& Codigo) { return cuentaRetencion(Codigo, "RO"); }

namespace {
// Capturing the pointer is enough: each caller passes a string literal, which lives for the whole
// program, so the returned test can run after this call.
auto medioDePago(const char* codigo) {
    return [codigo](ado::Recordset& rs) { return esUno(campo(rs, QStringLiteral("MedioDePago")), {codigo}); };
}
} // namespace

bool EsMedioPagoCheque(const QString& Codigo, QString& Descripcion) {
    if (Codigo.isEmpty()) return false;
    return pruebaCuenta(Codigo, Descripcion, medioDePago("CH"));
}

bool EsCuentaCheque(const QString& Codigo, QString& Descripcion) {
    if (Codigo.trimmed().isEmpty()) return false;
    return pruebaCuenta(Codigo, Descripcion, [](ado::Recordset& rs) {
        // Because of &&, MedioDePago is checked only for an account of view BC.
        return esUno(campo(rs, QStringLiteral("TipoVista")), {"BC"}) &&
               esUno(campo(rs, QStringLiteral("MedioDePago")), {"CH"});
    });
}

bool EsCuentaDebito(const QString& Codigo, QString& Descripcion) {
    if (Codigo.trimmed().isEmpty()) return false;
    return pruebaCuenta(Codigo, Descripcion, medioDePago("DB"));
}

bool EsMedioPagoTarjeta(const QString& Codigo, QString& Descripcion) {
    if (Codigo.isEmpty()) return false;
    return pruebaCuenta(Codigo, Descripcion, medioDePago("TJ"));
}
