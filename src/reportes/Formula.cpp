/*
 * Parses formula assignments written as name = 'value', quotes texts as formula literals, and
 * builds a report's formula values from its declared defaults, then general assignments, then the
 * request's own, with later assignments winning.
 */
#include "reportes/Formula.h"

#include "reportes/MotorErrores.h"

namespace reportes {

std::optional<TextoFormula> leeTextoFormula(const QString& texto) {
    if (texto.trimmed().isEmpty()) return std::nullopt;
    const qsizetype igual = texto.indexOf(QLatin1Char('='));
    TextoFormula f;
    if (igual >= 0) f.nombre = texto.left(igual).trimmed();
    // A text with no '=' or with nothing before it leaves the name empty and raises
    // FormulaInvalida.
    if (f.nombre.isEmpty())
        lanzaErrorReporte(NumeroErrorReporte::FormulaInvalida,
                          QStringLiteral("Texto de fórmula mal escrito: \"%1\" (se espera nombre = 'valor').").arg(texto));
    QString v = texto.mid(igual + 1).trimmed();
    // The leading quote and a closing one are stripped, and doubled quotes become one: x = 'it''s'
    // gives it's. Unquoted values are kept trimmed.
    if (v.startsWith(QLatin1Char('\''))) {
        v.remove(0, 1);
        if (v.endsWith(QLatin1Char('\''))) v.chop(1);
        v.replace(QLatin1String("''"), QLatin1String("'"));
    }
    f.valor = v;
    return f;
}

QString interiorLiteralFormula(const QString& texto) {
    return QString(texto).replace(QLatin1Char('\''), QLatin1String("''"));
}

QString literalFormula(const QString& texto) {
    return QLatin1Char('\'') + interiorLiteralFormula(texto) + QLatin1Char('\'');
}

QMap<QString, QString> valoresFormulas(const Definicion& def, const QStringList& generales,
                                       const QStringList& delPedido) {
    QMap<QString, QString> r;
    for (const FormulaDef& f : def.formulas) r.insert(f.nombre, f.valor);
    auto aplica = [&](const QStringList& textos, bool exige) {
        for (const QString& t : textos) {
            const auto f = leeTextoFormula(t);
            if (!f) continue;
            bool declarada = false;
            for (const FormulaDef& d : def.formulas)
                if (d.nombre.compare(f->nombre, Qt::CaseInsensitive) == 0) {
                    r[d.nombre] = f->valor;
                    declarada = true;
                }
            if (exige && !declarada)
                lanzaErrorReporte(NumeroErrorReporte::FormulaInvalida,
                                  QStringLiteral("El reporte %1 no tiene la fórmula \"%2\" (texto de fórmula \"%3\").")
                                      .arg(def.nombre, f->nombre, t));
        }
    };
    // General texts may name formulas the report lacks and are skipped. The request's texts must
    // name a declared formula and override the general ones.
    aplica(generales, false);
    aplica(delPedido, true);
    return r;
}

} // namespace reportes
