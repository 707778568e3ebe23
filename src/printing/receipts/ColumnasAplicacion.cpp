// The applied-document columns of a receipt row (number, date, amount,
// balance, amount applied) and the three totals they add to. The look-ups
// run as written on the main connection, every value a text literal.

#include "db/DB_Dll.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"
#include "printing/receipts/GeneraAuxiliarRecibo.h"
#include "session/Formatos.h"

namespace {

// An amount as the formatted figure of the rows and formulas: the
// setting's decimals, the regional separator, no grouping.
QString formateado(const QVariant& valor) { return FmtMoneda(utiles().NoNulo(valor), -1, false); }

} // namespace

// The exact amount (ten-thousandths) as text with the regional decimal
// separator and no trailing zeros ("1234,5", "0").
QString GeneradorAuxiliarRecibo::TextoMoneda(qint64 valor) {
    const bool negativo = valor < 0;
    // The magnitude is taken in unsigned arithmetic, which wraps by definition, so even the lowest
    // qint64 is negated without overflow.
    const quint64 a = negativo ? 0 - static_cast<quint64>(valor) : static_cast<quint64>(valor);
    QString texto = QString::number(a / 10000);
    // The fraction is written as exactly four digits before its zeros are chopped: 12345000 gives
    // "1234" and "5000", then "5", so "1234,5" with a comma separator; 5 gives "0005" and
    // "0,0005".
    QString decimales = QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
    while (decimales.endsWith(u'0')) decimales.chop(1);
    if (!decimales.isEmpty()) texto += regional().separadorDecimal() + decimales;
    return negativo ? QLatin1Char('-') + texto : texto;
}

bool GeneradorAuxiliarRecibo::PrimeraFila(const QString& sentencia, ado::Recordset& rs) {
    // Closing first lets one recordset serve each look-up in turn. The query runs forward-only and
    // read-only on the main connection.
    if (rs.State() != ado::Estado::Closed) rs.Close();
    rs.Open(sentencia, gBaseDatos().gCnn(), ado::Cursor::ForwardOnly, ado::Bloqueo::ReadOnly, -1);
    return !rs.EOF_();
}

void GeneradorAuxiliarRecibo::AgregaColumnasAplicacion() {
    Utiles& u = utiles();
    // The application columns are filled only while the applications list has a current row; the
    // totals below are added on every call.
    if (actual(rsAplicaciones)) {
        const QVariant tco = rsAplicaciones[QStringLiteral("TCO_ORIGEN")];
        const QVariant suc = rsAplicaciones[QStringLiteral("SUCURSAL_ORIGEN")];
        const QVariant num = rsAplicaciones[QStringLiteral("NUMERO_ORIGEN")];
        const QVariant let = rsAplicaciones[QStringLiteral("LETRA_ORIGEN")];
        const auto nulo = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
        // COLUMNA2 stays null unless all four origin parts are present; for example "FC", "0001",
        // "00000012" and "A" give "FC-000100000012A".
        if (nulo(tco) || nulo(suc) || nulo(num) || nulo(let))
            PonColumna(QStringLiteral("COLUMNA2"), QVariant());
        else
            PonColumna(QStringLiteral("COLUMNA2"), u.NoNulo(tco) + u'-' + u.NoNulo(suc) + u.NoNulo(num) + u.NoNulo(let));

        const QString tipo = Texto(u.NormalizaCodigo(u.NoNulo(tco), 4));
        const QString sucursalOrigen = u.NoNulo(suc), numeroOrigen = u.NoNulo(num), letraOrigen = u.NoNulo(let);
        // The document id is the branch, number and letter run together, the form IDCOMPROBANTE is
        // matched against. The account condition is added only when the builder's account is not
        // blank.
        const QString id = Texto(sucursalOrigen + numeroOrigen + letraOrigen);
        const QString conCuenta =
            cuenta.trimmed().isEmpty() ? QString() : QStringLiteral(" AND CUENTA = ") + Texto(cuenta.trimmed());
        ado::Recordset rs;

        if (caso == Caso::A) {
            const QString sistema =
                u.NoNulo(gBaseDatos().DatosTabla(QStringLiteral("V_TA_CPTE"), u.NoNulo(tco), QStringLiteral("SISTEMA")))
                    .trimmed();
            // A type whose SISTEMA in V_TA_CPTE is COMPRAS is looked up among the C_MV_CPTE
            // documents; any other type is looked up in V_MV_CPTE.
            const QString vista = sistema.compare(QLatin1String("COMPRAS"), Qt::CaseInsensitive) == 0
                                      ? QStringLiteral("C_MV_CPTE")
                                      : QStringLiteral("V_MV_CPTE");
            bool hay = PrimeraFila(QStringLiteral("SELECT FECHA, IMPORTE FROM ") + vista + QStringLiteral(" WHERE TC = ") +
                                       tipo + QStringLiteral(" AND IDCOMPROBANTE = ") + id + conCuenta,
                                   rs);
            // When the document is not found, the ledger is searched with the three origin parts
            // run together.
            if (!hay)
                hay = PrimeraFila(QStringLiteral("SELECT FECHA, IMPORTE FROM MV_ASIENTOS WHERE TC = ") + tipo +
                                      QStringLiteral(" AND SUCURSAL + NUMERO + LETRA = ") + id + conCuenta,
                                  rs);
            // With no row found, the date and amount columns stay unset.
            if (hay) {
                PonColumna(QStringLiteral("COLUMNA1"), u.NoNulo(rs[QStringLiteral("FECHA")]));
                PonColumna(QStringLiteral("COLUMNA9"), formateado(rs[QStringLiteral("IMPORTE")]));
            }
        } else if (PrimeraFila(QStringLiteral("SELECT FECHA, IMPORTE FROM V_MV_CPTE WHERE TC = ") + tipo +
                                   QStringLiteral(" AND IDCOMPROBANTE = ") + id + conCuenta,
                               rs)) {
            PonColumna(QStringLiteral("COLUMNA1"), u.NoNulo(rs[QStringLiteral("FECHA")]));
            PonColumna(QStringLiteral("COLUMNA9"), formateado(rs[QStringLiteral("IMPORTE")]));
        } else if (PrimeraFila(QStringLiteral("SELECT FECHA, CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = ") +
                                   tipo + QStringLiteral(" AND SUCURSAL = ") + Texto(sucursalOrigen) +
                                   QStringLiteral(" AND NUMERO = ") + Texto(numeroOrigen) +
                                   QStringLiteral(" AND LETRA = ") + Texto(letraOrigen) + conCuenta,
                               rs)) {
            // In this ledger search the subledger date wins when present, else FECHA is used; the
            // amount is CABIMPORTE.
            const QVariant subdiario = rs[QStringLiteral("FECHASUBDIARIO")];
            PonColumna(QStringLiteral("COLUMNA1"),
                       u.NoNulo(nulo(subdiario) ? rs[QStringLiteral("FECHA")] : subdiario));
            PonColumna(QStringLiteral("COLUMNA9"), formateado(rs[QStringLiteral("CABIMPORTE")]));
        }

        // The balance is filtered by the same account; with no row, the balance column reads "0".
        if (PrimeraFila(QStringLiteral("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = ") + tipo +
                            QStringLiteral(" AND SUCURSAL_ORIGEN = ") + Texto(sucursalOrigen) +
                            QStringLiteral(" AND NUMERO_ORIGEN = ") + Texto(numeroOrigen) +
                            QStringLiteral(" AND LETRA_ORIGEN = ") + Texto(letraOrigen) + conCuenta,
                        rs))
            PonColumna(QStringLiteral("COLUMNA11"), formateado(rs[QStringLiteral("SALDO")]));
        else
            PonColumna(QStringLiteral("COLUMNA11"), QStringLiteral("0"));

        // The amount applied is the application row's summed IMPORTE.
        PonColumna(QStringLiteral("COLUMNA3"), formateado(rsAplicaciones[QStringLiteral("IMPORTE")]));
    }

    // The totals add the figures as the row shows them.
    const auto comoSeMuestra = [&](const char* columna) {
        // Each figure is read back from the row, so a column this call left unset adds whatever
        // ValorMoneda gives for the empty text.
        return u.ValorMoneda(u.NoNulo(rsAuxiliar[QLatin1String(columna)]));
    };
    TotalImporteCpte += comoSeMuestra("COLUMNA9");
    TotalImporteAplicado += comoSeMuestra("COLUMNA3");
    TotalImporteSaldo += comoSeMuestra("COLUMNA11");
}

