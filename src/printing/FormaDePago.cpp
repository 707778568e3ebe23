/*
 * Finds how an invoice was paid by running two queries. The first reads the receipt applied to the
 * invoice from mv_aplicacion. The second reads that receipt's entry lines from mv_asientos, joined
 * to ma_cuentas for the payment means, and sums them into the cash and card totals. The reference
 * version resets its outputs and fills them; the struct version wraps it.
 */
#include "printing/FormaDePago.h"

#include "db/DB_Dll.h"
#include "platform/Utiles.h"

void ObtieneFormaDePago(const QString& TC, const QString& IdComprobante, qint64& Efectivo, qint64& Tarjeta,
                        QString& DescripcionEfectivo, QString& DescripcionTarjeta) {
    // Reset first, so the early return for a missing receipt leaves zero totals and empty
    // descriptions.
    Efectivo = 0;
    Tarjeta = 0;
    DescripcionEfectivo.clear();
    DescripcionTarjeta.clear();

    DB_Dll& base = gBaseDatos();
    Utiles& u = utiles();
    // Every value in both queries goes through SQLValue as a literal, including the slices of
    // IdComprobante.
    const auto lit = [&](const QString& t) { return base.SQLValue(QVariant(t)); };
    // The type code may come in its four-character key form ("FP  ").
    const QString recibo =
        TC.trimmed().compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0 ? QStringLiteral("CBFP") : QStringLiteral("CBCT");

    ado::Recordset rs;
    // IdComprobante is cut at fixed places: characters 0–3, 4–11 and 12. "000100001234A" gives
    // "0001", "00001234" and "A"; a shorter id gives shorter or empty slices.
    QString sql = QStringLiteral("SELECT * FROM mv_aplicacion with(nolock) WHERE tc = ") + lit(recibo) +
                  QStringLiteral(" AND sucursal_origen = ") + lit(IdComprobante.mid(0, 4)) +
                  QStringLiteral(" AND numero_origen = ") + lit(IdComprobante.mid(4, 8)) +
                  QStringLiteral(" AND letra_origen = ") + lit(IdComprobante.mid(12, 1));
    base.AbrirRecordset(sql, rs);
    if (rs.EOF_()) {
        base.CierraRecordset(rs);
        return;
    }
    // Only the first row is read; any further receipt applied to the invoice plays no part.
    const QString sucursal = u.NoNulo(rs[QStringLiteral("Sucursal")]);
    const QString numero = u.NoNulo(rs[QStringLiteral("Numero")]);
    const QString letra = u.NoNulo(rs[QStringLiteral("letra")]);
    base.CierraRecordset(rs);

    // Only lines whose account has a MedioDePago are read; the loop then keeps just EF and TJ.
    sql = QStringLiteral("SELECT a.cuenta, a.importe, c.mediodepago, a.[DEBE-HABER], c.DESCRIPCION "
                         "FROM mv_asientos a with(nolock) INNER JOIN ma_cuentas c with(nolock) ON a.cuenta = c.codigo "
                         "WHERE a.tc = ") +
          lit(recibo) + QStringLiteral(" AND a.sucursal = ") + lit(sucursal) + QStringLiteral(" AND a.numero = ") +
          lit(numero) + QStringLiteral(" AND a.letra = ") + lit(letra) + QStringLiteral(" AND c.MedioDePago IS NOT NULL");
    base.AbrirRecordset(sql, rs);
    bool hayEfectivo = false, hayTarjeta = false;
    QString primeraEfectivo, primeraTarjeta;
    // primera keeps the first description seen for its kind, and visto marks that it is set; the
    // totals and descriptions are written through the references.
    const auto suma = [&](qint64& total, QString& descripcion, bool& visto, QString& primera, const char* generica) {
        const QString d = u.NoNulo(rs[QStringLiteral("DESCRIPCION")]);
        if (!visto) {
            primera = d;
            visto = true;
        }
        descripcion = d.compare(primera, Qt::CaseInsensitive) == 0 ? d : QString::fromLatin1(generica);
        const qint64 importe = u.ValorMoneda(rs[QStringLiteral("importe")]);
        // "D" adds and any other value subtracts, so EF lines D 1000000 and H 200000 give Efectivo
        // 800000.
        if (u.NoNulo(rs[QStringLiteral("DEBE-HABER")]).compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
            total += importe;
        else
            total -= importe;
    };
    for (; !rs.EOF_(); rs.MoveNext()) {
        // Trimmed and compared without case, so a padded "ef " still counts as cash.
        const QString medio = u.NoNulo(rs[QStringLiteral("mediodepago")]).trimmed();
        if (medio.compare(QLatin1String("EF"), Qt::CaseInsensitive) == 0)
            suma(Efectivo, DescripcionEfectivo, hayEfectivo, primeraEfectivo, "EFECTIVO");
        else if (medio.compare(QLatin1String("TJ"), Qt::CaseInsensitive) == 0)
            suma(Tarjeta, DescripcionTarjeta, hayTarjeta, primeraTarjeta, "TARJETA");
    }
    base.CierraRecordset(rs);
}

FormaDePago ObtieneFormaDePago(const QString& TC, const QString& IdComprobante) {
    FormaDePago f;
    ObtieneFormaDePago(TC, IdComprobante, f.efectivo, f.tarjeta, f.descripcionEfectivo, f.descripcionTarjeta);
    return f;
}
