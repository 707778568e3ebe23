// The retentions and discount taken from the document, and the receipt's
// report formulas.

#include "db/DB_Dll.h"
#include "platform/Utiles.h"
#include "printing/ImporteEnLetras.h"
#include "printing/receipts/GeneraAuxiliarRecibo.h"
#include "reportes/Formula.h"
#include "session/Formatos.h"

void GeneradorAuxiliarRecibo::CompletaRetenciones() {
    Utiles& u = utiles();
    DB_Dll& base = gBaseDatos();
    ado::Recordset rs;
    // Each call opens the document row afresh and tells whether it exists; the recordset is closed
    // after each use.
    const auto abre = [&] {
        QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = ") + Texto(tcNormalizado) +
                      QStringLiteral(" AND IDCOMPROBANTE = ") + Texto(idComprobante);
        base.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        ExigeConsultaAbierta(rs);
        return !rs.EOF_();
    };
    const auto importe = [&](const char* columna) { return u.ValorMoneda(u.NoNulo(rs[QLatin1String(columna)])); };
    // The document's own retention and discount amounts replace the totals only when the build has
    // gathered none of the four and the document has no ledger entries; SUSS is then taken too.
    if (TotalRetGanancias + TotalRetIVA + TotalRetIBrtos + TotalDescuentosOtorgados == 0 && cantidadAsientos == 0) {
        if (abre()) {
            TotalRetGanancias = importe("RetGan_Importe");
            TotalRetIVA = importe("RetIVA_importe");
            TotalRetIBrtos = importe("RETIBR_Importe");
            TotalDescuentosOtorgados = importe("ImpDescuento1");
            TotalRetSUSS = importe("retsuss_importe");
        }
        base.CierraRecordset(rs);
    }
    // Whichever path came before, a SUSS total still at zero is read from the document once more.
    if (TotalRetSUSS == 0) {
        if (abre()) TotalRetSUSS = importe("retsuss_importe");
        base.CierraRecordset(rs);
    }
}

void GeneradorAuxiliarRecibo::ArmaFormulas() {
    // Each total in ten-thousandths is turned into exact text first, then formatted with the
    // setting's decimals.
    const auto f = [](qint64 v) { return FmtMoneda(TextoMoneda(v), -1, false); };
    QString enLetras = ImporteEnLetras(TextoMoneda(TotalImporteMP), 0, QStringLiteral(" Pesos "));
    // Proper case: the first letter of every word upper case, the rest lower.
    enLetras = enLetras.toLower();
    for (qsizetype i = 0; i < enLetras.size(); ++i)
        if (i == 0 || enLetras.at(i - 1) == u' ') enLetras[i] = enLetras.at(i).toUpper();
    const QString valores[] = {
        QStringLiteral("Prm_ImporteCpte = '") + f(TotalImporteCpte),
        // With a point, whatever the regional separator: the forms (LiqOPG and
        // the withholding certificates) have always had it so, and a form of a
        // customer's own may read it as a number.
        QStringLiteral("Prm_ImporteAplicado = '") + f(TotalImporteAplicado).replace(u',', u'.'),
        QStringLiteral("Prm_ImporteSaldo = '") + f(TotalImporteSaldo),
        QStringLiteral("Prm_ImporteEnLetras = '") + enLetras,
        QStringLiteral("Prm_ImporteMP = '") + f(TotalImporteMP),
        QStringLiteral("Prm_RetGanancias = '") + f(TotalRetGanancias),
        QStringLiteral("Prm_RetIVA = '") + f(TotalRetIVA + TotalRetOtras),
        QStringLiteral("Prm_RetIBrtos = '") + f(TotalRetIBrtos),
        QStringLiteral("Prm_RetSUSS = '") + f(TotalRetSUSS),
        QStringLiteral("Prm_DescuentosOtorgados = '") + f(TotalDescuentosOtorgados),
        QStringLiteral("Prm_Concepto = '") + reportes::interiorLiteralFormula(Concepto),
    };
    // Each value is written at its position counting from 1, and entry 0 is left as it was. The
    // list is cut or grown to that position plus one on every pass, so it ends with exactly twelve
    // entries and any later ones are dropped.
    qsizetype indice = 0;
    for (const QString& v : valores) {
        ++indice;
        while (formulas.size() > indice + 1) formulas.removeLast();
        while (formulas.size() < indice + 1) formulas.append(QString());
        // The closing apostrophe of every literal is added here.
        formulas[indice] = v + u'\'';
    }
}
