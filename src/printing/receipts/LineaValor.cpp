// The value side of a receipt row: what kind of value the current entry
// line is (retention, discount, cash, cheque or debit, card, or none), the
// totals it adds to and the value columns it fills.

#include "db/DB_Dll.h"
#include "platform/Utiles.h"
#include "printing/receipts/CuentasRecibo.h"
#include "printing/receipts/GeneraAuxiliarRecibo.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"

namespace {

bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool esNulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

const QString kMarcaValor = QStringLiteral("   1");

} // namespace

// An amount as "########0.00": two decimals, the regional separator, no
// grouping.
QString GeneradorAuxiliarRecibo::DosDecimales(qint64 valor) { return FmtMoneda(TextoMoneda(valor), 2, false); }

// Classifies the current entry line; a line of no kind is passed over and
// the next one classified, until one is taken or the list ends (a loop, so
// a long run of such lines costs no stack).
void GeneradorAuxiliarRecibo::AgregaLineaValor() {
    while (!clasificaLineaValor()) {
        rsAsientos.MoveNext();
        if (rsAsientos.EOF_()) return;
    }
}

bool GeneradorAuxiliarRecibo::clasificaLineaValor() {
    Utiles& u = utiles();
    const QString linea = u.NoNulo(rsAsientos[QStringLiteral("Cuenta")]);
    const QVariant importe = rsAsientos[QStringLiteral("Importe")];
    const qint64 monto = u.ValorMoneda(u.NoNulo(importe));

    // The party's own account line. The applied-document list may have
    // ended already: its account then reads as the empty text.
    const QString cuentaAplicada = actual(rsAplicaciones) ? u.NoNulo(rsAplicaciones[QStringLiteral("CUENTA")]) : QString();
    QString descripcionEfectivo;
    const bool efectivo = EsCuentaEfectivo(linea, descripcionEfectivo);
    EsLineaDeTercero = (!cuenta.isEmpty() && igual(linea, cuentaAplicada) && igual(linea, cuenta)) ||
                       (efectivo && igual(cuenta, linea));

    if (!EsLineaDeTercero && igual(cuenta, CuentaDescuento)) CuentaDescuento.clear();
    if (Concepto.trimmed().isEmpty()) Concepto = u.NoNulo(rsAsientos[QStringLiteral("Detalle")]).trimmed();

    if (igual(CuentaRetencionRO(linea), linea)) {
        const bool suss = igual(Cfg(QStringLiteral("CTA_RET_OTRA_") + linea), QStringLiteral("SU"));
        (suss ? TotalRetSUSS : TotalRetOtras) += monto;
        return true;
    }
    if (igual(CuentaRetencionRI(linea), linea)) {
        TotalRetIVA += monto;
        return true;
    }
    if (igual(CuentaRetencionRB(linea), linea)) {
        TotalRetIBrtos += monto;
        return true;
    }
    if (igual(CuentaRetencionRG(linea), linea)) {
        TotalRetGanancias += monto;
        return true;
    }
    if (igual(linea, CuentaDescuento)) {
        TotalDescuentosOtorgados += monto;
        return true;
    }

    // A Null amount shows no figure; it adds nothing.
    const auto columnasImporte = [&] {
        if (!esNulo(importe)) PonColumna(QStringLiteral("COLUMNA8"), DosDecimales(monto));
        TotalImporteMP += monto;
        PonColumna(QStringLiteral("COLUMNA10"), kMarcaValor);
    };

    if (efectivo && !EsLineaDeTercero) {
        PonColumna(QStringLiteral("COLUMNA4"), descripcionEfectivo);
        columnasImporte();
        return true;
    }

    QString descripcion;
    if (EsMedioPagoCheque(linea, descripcion) || EsCuentaCheque(linea, descripcion) ||
        (EsCuentaDebito(linea, descripcion) && !EsLineaDeTercero)) {
        const QVariant propio = rsAsientos[QStringLiteral("ChPropio")];
        PonColumna(QStringLiteral("COLUMNA4"),
                   descripcion + (!esNulo(propio) && propio.toBool() ? QStringLiteral("(Propio)") : QString()));
        QString numero = u.NoNulo(rsAsientos[QStringLiteral("NROCOMPROBANTEBANCARIO")]).toUpper();
        const QString cuit = u.NoNulo(rsAsientos[QStringLiteral("tj_observaciones")]).trimmed();
        if (incluirCuitLibrador && !cuit.isEmpty())
            numero += QStringLiteral(" (") + u.QuitaCaracteres(cuit, QStringLiteral("-"), QStringLiteral("/")) +
                      u')';
        PonColumna(QStringLiteral("COLUMNA5"), numero);
        const QString banco = u.NoNulo(rsAsientos[QStringLiteral("IdBanco")]);
        PonColumna(QStringLiteral("COLUMNA6"),
                   banco + u'-' +
                       u.NoNulo(gBaseDatos().DatosTabla(QStringLiteral("V_TA_BANCOS"), banco,
                                                        QStringLiteral("DESCRIPCION"), QStringLiteral("IDBANCO"))));
        PonColumna(QStringLiteral("COLUMNA7"), u.NoNulo(rsAsientos[QStringLiteral("Vencimiento")]));
        columnasImporte();
        return true;
    }

    if (EsMedioPagoTarjeta(linea, descripcion) && !EsLineaDeTercero) {
        PonColumna(QStringLiteral("COLUMNA4"), descripcion + QStringLiteral("(Propio)"));
        PonColumna(QStringLiteral("COLUMNA5"), u.NoNulo(rsAsientos[QStringLiteral("TJ_NroCupon")]).toUpper());
        const QVariant socio = rsAsientos[QStringLiteral("TJ_NroSocio")];
        PonColumna(QStringLiteral("COLUMNA6"),
                   esNulo(socio) ? QVariant() : QVariant(QStringLiteral("Socio: ") + u.NoNulo(socio)));
        PonColumna(QStringLiteral("COLUMNA7"),
                   QStringLiteral(" Nº Cuotas ") + u.NoNulo(rsAsientos[QStringLiteral("TJ_cuotas")]));
        columnasImporte();
        return true;
    }
    return false;
}
