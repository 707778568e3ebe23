/*
 * Prints accounting entries through the report engine. ImprimeAsiento checks its inputs, builds a
 * record-selection formula over MV_ASIENTOS and picks the report from its flags.
 * ImprimeAsientosComprobante queries the distinct entries of one document on one day and sends
 * each to ImprimeAsiento for preview. Text values reach the formula through SQLValue. Month and
 * entry number are checked against a whole-number pattern before they are added as they stand.
 */
#include "printing/Asientos.h"

#include "db/DB_Dll.h"
#include "platform/Error.h"
#include "platform/Utiles.h"
#include "reportes/MotorReportes.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/VariablesSesion.h"

#include <QRegularExpression>

namespace {

constexpr const char* kRutina = "ImprimeAsiento";

// Never returns. `que` names the field in the message, and `valor` is shown in quotes.
[[noreturn]] void noEsNumero(const QString& que, const QString& valor) {
    throw ErrorSistema(NumeroError::ArgumentoInvalido,
                       QStringLiteral("El %1 del asiento no es válido: \"%2\". No se imprime el asiento.").arg(que, valor),
                       QString::fromLatin1(kRutina));
}

bool esEntero(const QString& texto) {
    // The whole trimmed text must match: "+12" and " 7 " pass, while "1.0" and "" fail.
    static const QRegularExpression forma(QStringLiteral("^[+-]?\\d+$"));
    return forma.match(texto.trimmed()).hasMatch();
}

// The period as a number: a number value, or a text of digits with an
// optional sign and decimals (either separator).
std::optional<double> periodoNumerico(const QVariant& periodo) {
    // Invalid or null periods give nullopt, which the caller reports as an error.
    if (!periodo.isValid() || periodo.isNull()) return std::nullopt;
    if (periodo.typeId() == QMetaType::QString || periodo.typeId() == QMetaType::QByteArray) {
        // "+1.25" gives 1.25 and "1,5" gives 1.5, while "1e3", "1.2.3" and ",5" are rejected.
        static const QRegularExpression forma(QStringLiteral("^[+-]?\\d+([.,]\\d+)?$"));
        const QString t = periodo.toString().trimmed();
        if (!forma.match(t).hasMatch()) return std::nullopt;
        return QString(t).replace(u',', u'.').toDouble();
    }
    bool ok = false;
    const double v = periodo.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString fechaSQL(const QDate& d) {
    // The date is written as eight digits, year, month and day, which CONVERT style 112 reads the
    // same whatever the server's language settings.
    return QStringLiteral("CONVERT(DATETIME, '%1', 112)").arg(d.toString(QStringLiteral("yyyyMMdd")));
}

} // namespace

void ImprimeAsiento(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                    const QString& MesOperativo, const QString& NumeroAsiento, const QVariant& Periodo,
                    bool CentroCosto, bool Pantalla, bool Angosto) {
    DB_Dll& base = gBaseDatos();
    // Trims and quotes a text value through the database's own literal rules.
    const auto lit = [&](const QString& t) { return base.SQLValue(QVariant(t.trimmed())); };
    const std::optional<double> periodo = periodoNumerico(Periodo);
    // The period is checked first, so a bad one raises before anything reaches the report engine.
    if (!periodo) noEsNumero(QStringLiteral("período"), utiles().NoNulo(Periodo));

    const QString documento = QStringLiteral("{MV_ASIENTOS.TC} = ") + lit(TC) + QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") +
                              lit(Sucursal) + QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + lit(Numero) +
                              QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + lit(Letra);
    QString seleccion;
    // Any value equal to 0, such as "0,0", selects all rows of the document. Month and entry
    // number are then not checked.
    if (*periodo == 0) {
        seleccion = documento;
    } else {
        // Month and entry number go into the formula bare.
        if (!esEntero(MesOperativo)) noEsNumero(QStringLiteral("mes operativo"), MesOperativo);
        if (!esEntero(NumeroAsiento)) noEsNumero(QStringLiteral("número"), NumeroAsiento);
        // The period goes in as the quoted text of the original value, not the parsed number.
        seleccion = QStringLiteral("{MV_ASIENTOS.PERIODO} = ") + base.SQLValue(QVariant(utiles().NoNulo(Periodo))) +
                    QStringLiteral(" AND ") + documento + QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") +
                    MesOperativo + QStringLiteral(" AND {MV_ASIENTOS.NUMERO ASIENTO} = ") + NumeroAsiento.trimmed();
    }

    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    // The destination is set on the shared engine instance, so it applies to the report sent next.
    motor.DestinoActual(Pantalla ? motor.DestinoPantalla() : motor.DestinoImpresora());
    motor.ActivaOpcion(true);
    // CentroCosto takes precedence: with both flags set, AsientoCCosto and its sub-report are used
    // and Angosto is ignored.
    QString reporte = QStringLiteral("Asientos"), subreporte;
    if (CentroCosto) {
        reporte = QStringLiteral("AsientoCCosto");
        subreporte = QStringLiteral("AsientoSueldosCC");
    } else if (Angosto) {
        reporte = QStringLiteral("Asientos_80mm");
    }
    // The company name from the configuration, quoted, passed as a report parameter.
    const QString empresa = QStringLiteral("EMPRESA = ") + base.SQLValue(QVariant(Cfg(QStringLiteral("NOMBRE"))));
    motor.ImprimeReporte(reporte, QStringList{QString()}, seleccion, gConexionReportes, empresa,
                         QStringLiteral("ENQUEMONEDA = '1'"), {}, {}, {}, subreporte, {}, {});
    motor.FinalizaImpresion(10);
}

bool ImprimeAsientosComprobante(const QString& TC, const QString& IdComprobante, const QString& Fecha,
                                bool CentroCosto) {
    // A blank Fecha gives an invalid date and returns false before any query.
    const QDateTime fecha = Fecha.trimmed().isEmpty() ? QDateTime() : LeeFecha(Fecha.trimmed());
    if (!fecha.isValid()) return false;
    // The id is split by position: 4 characters of point of sale, 8 of number, then 1 letter. A
    // shorter id yields shorter or empty parts.
    const QString sucursal = IdComprobante.mid(0, 4), numero = IdComprobante.mid(4, 8), letra = IdComprobante.mid(12, 1);

    DB_Dll& base = gBaseDatos();
    Utiles& u = utiles();
    const auto lit = [&](const QString& t) { return base.SQLValue(QVariant(t)); };
    // FECHA from the start of that day up to, but not including, the next day covers any time of
    // the day. GROUP BY yields one row per entry rather than one per line.
    QString sql =
        QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO "
                       "FROM @ADMIN_MV_ASIENTOS with(nolock) WHERE TC = ") +
        lit(TC) + QStringLiteral(" AND SUCURSAL = ") + lit(sucursal) + QStringLiteral(" AND NUMERO = ") + lit(numero) +
        QStringLiteral(" AND LETRA = ") + lit(letra) + QStringLiteral(" AND FECHA >= ") + fechaSQL(fecha.date()) +
        QStringLiteral(" AND FECHA < ") + fechaSQL(fecha.date().addDays(1)) +
        QStringLiteral(" GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO");
    ado::Recordset rs;
    base.AbrirRecordset(sql, rs);
    struct Asiento {
        QString mes, numero, periodo;
    };
    // The rows are copied out and the recordset closed before printing, so no reading stays open
    // during the report engine's calls.
    std::vector<Asiento> asientos;
    for (; !rs.EOF_(); rs.MoveNext())
        asientos.push_back({u.NoNulo(rs[QStringLiteral("MES_OPERATIVO")]), u.NoNulo(rs[QStringLiteral("NUMERO ASIENTO")]),
                            u.NoNulo(rs[QStringLiteral("PERIODO")])});
    base.CierraRecordset(rs);
    // Each entry goes to the preview in the normal width. True is returned even when no row
    // matched.
    for (const Asiento& a : asientos)
        ImprimeAsiento(TC, sucursal, numero, letra, a.mes, a.numero, a.periodo, CentroCosto, true, false);
    return true;
}
