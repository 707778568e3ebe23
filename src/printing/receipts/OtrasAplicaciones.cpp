// The rows that complete a receipt after the pairing: the other documents
// applied under it (credit notes under a collection, documents under a
// payment order), blank rows up to the items of one copy, and the further
// copies printed on the same page.

#include "db/DB_Dll.h"
#include "platform/Utiles.h"
#include "printing/receipts/GeneraAuxiliarRecibo.h"
#include "session/Formatos.h"
#include "session/VariablesSesion.h"

namespace {

// The applying document types listed under a receipt of type `tc`
// (compared without regard to case, untrimmed); none for the withholding
// certificates and any other type.
QStringList tiposAplicados(const QString& tc) {
    const auto es = [&](std::initializer_list<const char*> tipos) {
        for (const char* t : tipos)
            if (tc.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (es({"CB", "CBCT", "CBFP"})) return {"NC", "CB", "CBCT", "CBFP"};
    if (es({"PG", "OPG", "PGFP"})) return {"NCC", "NCCP", "ND", "FC", "PG", "OPG", "CJA", "CC", "RC"};
    return {};
}

// The columns a copy repeats.
const QString kColumnasCopia = QStringLiteral(
    "TC, USUARIO, SECCION, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, "
    "COLUMNA6, COLUMNA7, COLUMNA8, Encabezado, PieDePagina, COLUMNA9, COLUMNA10, COLUMNA11");

} // namespace

// The workstation's rows of this receipt.
QString GeneradorAuxiliarRecibo::CondicionFilas() const {
    return ConstruccionLineas::CondicionUsuario(gPuesto) + QStringLiteral(" AND TC = ") + Texto(tc) +
           QStringLiteral(" AND IDCOMPROBANTE = ") + Texto(idComprobante);
}

void GeneradorAuxiliarRecibo::AgregaOtrasAplicaciones() {
    const QStringList tipos = tiposAplicados(tc);
    if (tipos.isEmpty()) return;
    Utiles& u = utiles();
    DB_Dll& base = gBaseDatos();

    QStringList literales;
    for (const QString& t : tipos) literales << Texto(t);
    // The receipt's own application is told by its type and number each on
    // its own: the type is stored padded to four characters.
    QString sql = QStringLiteral("SELECT * FROM MV_APLICACION WHERE TC_PRINT = ") + Texto(tcNormalizado) +
                  QStringLiteral(" AND IDCOMPROBANTE_PRINT = ") + Texto(idComprobante) + QStringLiteral(" AND TC IN (") +
                  literales.join(QStringLiteral(", ")) + u')';
    if (!cuenta.trimmed().isEmpty()) sql += QStringLiteral(" AND CUENTA = ") + Texto(cuenta.trimmed());
    sql += QStringLiteral(" AND NOT (TC = ") + Texto(tc.trimmed()) + QStringLiteral(" AND IDCOMPROBANTE = ") +
           Texto(idComprobante) + QStringLiteral(") ORDER BY IDCOMPROBANTE_PRINT");

    ado::Recordset rs;
    base.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    ExigeConsultaAbierta(rs);
    try {
        for (; !rs.EOF_(); rs.MoveNext()) {
            const QString tipo = u.NoNulo(rs[QStringLiteral("TC")]);
            const QString importe = u.NoNulo(rs[QStringLiteral("IMPORTE")]);
            NuevaFila();
            PonColumna(QStringLiteral("COLUMNA4"), tipo);
            PonColumna(QStringLiteral("COLUMNA6"), tipo + u' ' + u.NoNulo(rs[QStringLiteral("IDCOMPROBANTE")]));
            PonColumna(QStringLiteral("COLUMNA8"), FmtMoneda(importe.isEmpty() ? QStringLiteral("0") : importe, -1, false));
            TotalImporteMP += u.ValorMoneda(importe);
            PonColumna(QStringLiteral("COLUMNA10"), QStringLiteral("   1"));
            guardaFila();
        }
    } catch (...) {
        base.CierraRecordset(rs);
        throw;
    }
    base.CierraRecordset(rs);
}

void GeneradorAuxiliarRecibo::CompletaRenglones() {
    if (itemsPorPagina == -1) return;
    ado::Recordset rs;
    QString sql = QStringLiteral("SELECT COUNT(*) AS CANTIDAD FROM AUX_MV_CPTE WHERE ") + CondicionFilas();
    gBaseDatos().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    ExigeConsultaAbierta(rs);
    const qint64 cantidad = rs.EOF_() ? 0 : rs[QStringLiteral("CANTIDAD")].toLongLong();
    gBaseDatos().CierraRecordset(rs);
    if (cantidad == 0 || cantidad >= itemsPorPagina) return;
    const QString fila = QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, USUARIO, COLUMNA4, "
                                        "TIPO) VALUES (") +
                         Texto(tc) + QStringLiteral(", ") + Texto(idComprobante) + QStringLiteral(", 0, ") +
                         Texto(gPuesto) + QStringLiteral(", '  ', '1')");
    for (qint64 i = cantidad; i < itemsPorPagina; ++i) Ejecuta(fila);
}

void GeneradorAuxiliarRecibo::AgregaCopias() {
    for (qint32 copia = 2; copia <= copiasPorPagina; ++copia)
        Ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (") + kColumnasCopia + QStringLiteral(", TIPO) SELECT ") +
                kColumnasCopia + QStringLiteral(", ") + Texto(QString::number(copia)) +
                QStringLiteral(" FROM AUX_MV_CPTE WHERE ") + CondicionFilas() +
                QStringLiteral(" AND TIPO = '1' ORDER BY ID"));
}
