/*
 * Builds the ";"-joined recipient list of an account. It reads the account's contacts with
 * mailPGCB set and a non-empty email, then keeps those whose flag suits the document type. When
 * none gives an address, the additional-account table is used instead.
 */
#include "messaging/MailsCuenta.h"

#include "db/DB_Dll.h"
#include "db/TextoDB.h"
#include "db/ado/Ado.h"
#include "platform/Utiles.h"

#include <QStringList>

namespace {

// Whether a contact's flags admit it for the document type.
bool admitido(const QString& tipo, ado::Recordset& rs) {
    // Matches the type exactly, ignoring case only; " OT" with a space matches nothing and falls
    // to the last rule.
    const auto es = [&](std::initializer_list<const char*> codigos) {
        for (const char* c : codigos)
            if (tipo.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    const auto marca = [&](const char* campo) {
        const QVariant v = rs[QLatin1String(campo)];
        // A missing or NULL column counts as not flagged.
        return v.isValid() && !v.isNull() && v.toBool();
    };
    // The query already keeps only mailPGCB = 1, so these types take every contact read.
    if (es({"PG", "OPG", "PGFP", "CB", "CBFP", "CBCT"})) return marca("MAILPGCB");
    if (es({"OT"})) return marca("MAILOT");
    if (es({"OC"})) return marca("MAILOC");
    // Any other type takes every contact with a non-null address.
    return !utiles().NoNulo(rs[QStringLiteral("eMail")]).isEmpty();
}

} // namespace

QString ObtieneMailsCuenta(const QString& TipoComprobante, const QString& Cuenta) {
    DB_Dll& base = gBaseDatos();
    QString resultado;
    QString sql = QStringLiteral("SELECT * FROM ma_contactos WHERE mailPGCB = 1 AND CuentaRel = ") + base.SQLValue(Cuenta) +
                  QStringLiteral(" AND email <> ''");
    ado::Recordset rs;
    base.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    // Contacts that cannot be read are no account without contacts: the
    // failure reaches the caller instead of the fallback address.
    ExigeConsultaAbierta(rs);
    for (; !rs.EOF_(); rs.MoveNext())
        if (admitido(TipoComprobante, rs)) resultado += utiles().NoNulo(rs[QStringLiteral("eMail")]) + QLatin1Char(';');
    base.CierraRecordset(rs);

    // A blank list (no contact, or only blank addresses) is replaced by the ma_cuentasadic mail of
    // the account.
    if (texto_db::recorta(resultado).isEmpty())
        resultado = utiles().NoNulo(base.DatosTabla(QStringLiteral("ma_cuentasadic"), Cuenta, QStringLiteral("mail"),
                                                    QStringLiteral("Codigo"), TipoDato::Texto, {}, true, false));
    const QString recortado = texto_db::recorta(resultado);
    // "a@x;b@y;" gives "a@x;b@y"; a result without a final ";" is returned untrimmed.
    if (!recortado.isEmpty() && recortado.endsWith(QLatin1Char(';'))) return recortado.chopped(1);
    return resultado;
}
