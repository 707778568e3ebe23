/*
 * Turns a declared SQL type text into column information, sorts type codes into families, and
 * converts values to the form a column stores. aplicaTipoDeclarado normalizes the text and looks
 * it up first in kCaracteres, whose width comes from the declaration, then as DECIMAL or NUMERIC,
 * then in kTipos, whose sizes are fixed. The family tests (text, date, integer, decimal, binary)
 * are what both CONVERT and valorParaColumna branch on. valorParaColumna reads strings with the
 * regional separators and date order of a FormaRegional; it returns an empty QVariant for null
 * input and no value when the input cannot be converted.
 */
#include "db/ado/TiposColumna.h"

#include "db/ado/Backend.h"

#include <QDateTime>
#include <cmath>

namespace ado {
namespace {

// One fixed type: its name after upper-casing, its type code, and the size, precision and scale
// copied into InfoColumna.
struct Definicion {
    const char* nombre;
    int tipo;
    long tamano;
    int precision;
    int escala;
};

// Types without a width; the width of the character types comes from the declaration.
const Definicion kTipos[] = {
    {"INT", Tipo::Integer, 4, 10, 0},           {"INTEGER", Tipo::Integer, 4, 10, 0},
    {"MEDIUMINT", Tipo::Integer, 4, 10, 0},     {"SMALLINT", Tipo::SmallInt, 2, 5, 0},
    {"INT2", Tipo::SmallInt, 2, 5, 0},          {"TINYINT", Tipo::UnsignedTinyInt, 1, 3, 0},
    {"BIGINT", Tipo::BigInt, 8, 19, 0},         {"INT8", Tipo::BigInt, 8, 19, 0},
    {"UNSIGNED BIG INT", Tipo::BigInt, 8, 19, 0},
    {"REAL", Tipo::Single, 4, 7, 0},            {"FLOAT", Tipo::Double, 8, 15, 0},
    {"DOUBLE", Tipo::Double, 8, 15, 0},         {"DOUBLE PRECISION", Tipo::Double, 8, 15, 0},
    {"MONEY", Tipo::Currency, 8, 19, 4},        {"SMALLMONEY", Tipo::Currency, 8, 10, 4},
    {"DATETIME", Tipo::DBTimeStamp, 16, 23, 3}, {"DATETIME2", Tipo::DBTimeStamp, 16, 27, 7},
    {"SMALLDATETIME", Tipo::DBTimeStamp, 16, 16, 0},
    {"DATE", Tipo::DBDate, 6, 10, 0},           {"TIME", Tipo::DBTime, 6, 8, 0},
    {"BIT", Tipo::Boolean, 2, 255, 0},          {"BOOLEAN", Tipo::Boolean, 2, 255, 0},
    {"BOOL", Tipo::Boolean, 2, 255, 0},         {"UNIQUEIDENTIFIER", Tipo::GUID, 16, 255, 0},
    {"TEXT", Tipo::LongVarChar, 2147483647, 255, 0},
    {"CLOB", Tipo::LongVarChar, 2147483647, 255, 0},
    {"NTEXT", Tipo::LongVarWChar, 1073741823, 255, 0},
    {"BLOB", Tipo::LongVarBinary, 2147483647, 255, 0},
    {"IMAGE", Tipo::LongVarBinary, 2147483647, 255, 0},
};

// A character or binary type family: porOmision is the width used when the declaration gives
// neither a number nor MAX.
struct Caracteres {
    const char* nombre;
    int tipo;       // with a width
    int tipoLargo;  // with MAX
    long porOmision;
};

const Caracteres kCaracteres[] = {
    {"VARCHAR", Tipo::VarChar, Tipo::LongVarChar, 1},
    {"CHARACTER VARYING", Tipo::VarChar, Tipo::LongVarChar, 1},
    {"VARYING CHARACTER", Tipo::VarChar, Tipo::LongVarChar, 1},
    {"NVARCHAR", Tipo::VarWChar, Tipo::LongVarWChar, 1},
    {"NATIONAL VARCHAR", Tipo::VarWChar, Tipo::LongVarWChar, 1},
    {"NATIONAL CHARACTER VARYING", Tipo::VarWChar, Tipo::LongVarWChar, 1},
    {"CHAR", Tipo::Char, Tipo::LongVarChar, 1},
    {"CHARACTER", Tipo::Char, Tipo::LongVarChar, 1},
    {"NCHAR", Tipo::WChar, Tipo::LongVarWChar, 1},
    {"NATIONAL CHAR", Tipo::WChar, Tipo::LongVarWChar, 1},
    {"NATIVE CHARACTER", Tipo::WChar, Tipo::LongVarWChar, 1},
    {"VARBINARY", Tipo::VarBinary, Tipo::LongVarBinary, 1},
    {"BINARY", Tipo::Binary, Tipo::LongVarBinary, 1},
};

// True only for a non-empty run of digits; "20" passes, while "-1" and "MAX" do not.
bool esNumero(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

bool aplicaTipoDeclarado(const QString& declarado, InfoColumna& c) {
    // simplified collapses blanks, so "varchar ( 20 )" gives base "VARCHAR" and args "20"; without
    // a ')' the arguments run to the end of the text.
    QString t = declarado.simplified().toUpper();
    if (t.isEmpty()) return false;
    QString base = t, args;
    if (const qsizetype p = t.indexOf(u'('); p >= 0) {
        base = t.left(p).trimmed();
        const qsizetype q = t.indexOf(u')', p);
        args = t.mid(p + 1, (q < 0 ? t.size() : q) - p - 1).remove(u' ');
    }
    const QStringList partes = args.isEmpty() ? QStringList() : args.split(u',');

    for (const auto& k : kCaracteres) {
        if (base != QLatin1String(k.nombre)) continue;
        // MAX selects the long type: "NVARCHAR(MAX)" gives LongVarWChar.
        if (!partes.isEmpty() && partes[0] == u"MAX") {
            c.Type = k.tipoLargo;
            c.DefinedSize = k.tipoLargo == Tipo::LongVarWChar ? 1073741823 : 2147483647;
        } else if (!partes.isEmpty() && esNumero(partes[0])) {
            c.Type = k.tipo;
            c.DefinedSize = partes[0].toLong();
        } else {
            // A bare "VARCHAR", or a width that is not a number, takes the default width of 1.
            c.Type = k.tipo;
            c.DefinedSize = k.porOmision;
        }
        // Character types set precision and scale to 255.
        c.Precision = 255;
        c.NumericScale = 255;
        return true;
    }
    // "DECIMAL(10,2)" gives precision 10 and scale 2; a bare "DECIMAL" gives 18 and 0.
    if (base == u"DECIMAL" || base == u"NUMERIC") {
        c.Type = Tipo::Numeric;
        c.DefinedSize = 19;
        c.Precision = partes.size() >= 1 ? partes[0].toInt() : 18;
        c.NumericScale = partes.size() >= 2 ? partes[1].toInt() : 0;
        // A precision that is missing, zero or unreadable falls back to 18; the scale is not
        // checked.
        if (c.Precision <= 0) c.Precision = 18;
        return true;
    }
    for (const auto& k : kTipos) {
        if (base != QLatin1String(k.nombre)) continue;
        c.Type = k.tipo;
        c.DefinedSize = k.tamano;
        c.Precision = k.precision;
        c.NumericScale = k.escala;
        // FLOAT(1) to FLOAT(24) become a single-precision type; FLOAT(53) or a bare FLOAT stays
        // double.
        if (k.tipo == Tipo::Double && base == u"FLOAT" && !partes.isEmpty() && partes[0].toInt() > 0 &&
            partes[0].toInt() <= 24) {
            c.Type = Tipo::Single;  // FLOAT(n) with n up to 24 is a single
            c.DefinedSize = 4;
            c.Precision = 7;
        }
        return true;
    }
    return false;
}

bool esTipoTexto(int t) {
    return t == Tipo::Char || t == Tipo::WChar || t == Tipo::BSTR || (t >= Tipo::VarChar && t <= Tipo::LongVarWChar);
}
bool esTipoFecha(int t) { return t == Tipo::Date || (t >= Tipo::DBDate && t <= Tipo::DBTimeStamp); }
bool esTipoEntero(int t) { return t == Tipo::SmallInt || t == Tipo::Integer || (t >= Tipo::TinyInt && t <= 21); }
bool esTipoDecimal(int t) {
    return t == Tipo::Single || t == Tipo::Double || t == Tipo::Currency || t == Tipo::Decimal || t == Tipo::Numeric;
}
bool esTipoBinario(int t) { return t == Tipo::Binary || t == Tipo::VarBinary || t == Tipo::LongVarBinary; }

// Returns the declared width only for VARCHAR, NVARCHAR, CHAR and NCHAR, and 0 for every other
// type, which CONVERT reads as no width limit.
long largoMaximo(const InfoColumna& c) {
    if (c.Type == Tipo::VarChar || c.Type == Tipo::VarWChar || c.Type == Tipo::Char || c.Type == Tipo::WChar)
        return c.DefinedSize;
    return 0;
}

namespace {

std::optional<double> leeNumero(const QString& texto, const FormaRegional& forma) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // The thousands mark is removed only when it differs from the decimal mark: "1.234,5" with '.'
    // and ',' gives "1234,5", then "1234.5".
    if (forma.miles != forma.decimal) t.remove(forma.miles);
    if (forma.decimal != u'.') t.replace(forma.decimal, u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<bool> leeLogico(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        // Spanish and English words are accepted along with "-1" and "1"; any other text cannot be
        // read as a boolean.
        if (t == u"true" || t == u"verdadero" || t == u"si" || t == u"sí" || t == u"-1" || t == u"1") return true;
        if (t == u"false" || t == u"falso" || t == u"no" || t == u"0") return false;
        return std::nullopt;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d != 0;
}

} // namespace

std::optional<QVariant> valorParaColumna(const QVariant& v, const InfoColumna& c, const FormaRegional& forma) {
    // A missing or null value is a null result, not a failure; no value is returned only when
    // conversion fails.
    if (!v.isValid() || v.isNull()) return QVariant();
    const int id = v.typeId();
    if (esTipoTexto(c.Type) || c.Type == Tipo::GUID) {
        // Dates become ISO text and doubles keep 15 significant digits before storage in a text or
        // GUID column.
        if (id == QMetaType::QDateTime) return fechas::escribeISO(v.toDateTime());
        if (id == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    }
    if (esTipoFecha(c.Type)) {
        if (id == QMetaType::QDateTime) return v;
        if (id == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
        if (id == QMetaType::QString) {
            const QString t = v.toString();
            // ISO text is tried before the regional order of day, month and year.
            if (auto f = fechas::leeISO(t.trimmed())) return *f;
            if (auto f = fechas::leeConOrden(t, forma.orden)) return *f;
            return std::nullopt;
        }
        // A number is read as a count of days from 1899-12-30; taking 2 away gives the count from
        // 1900-01-01, which fecha in FuncionesSQLite also hands to fechas::desdeNumero.
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) return std::nullopt;
        // A date held as a number counts days from 30/12/1899.
        return fechas::desdeNumero(d - 2);
    }
    if (c.Type == Tipo::Boolean) {
        auto b = leeLogico(v);
        if (!b) return std::nullopt;
        return *b;
    }
    if (esTipoEntero(c.Type) || esTipoDecimal(c.Type)) {
        double d;
        if (id == QMetaType::Bool) {
            // A true boolean becomes -1, and false becomes 0.
            d = v.toBool() ? -1 : 0;
        } else if (id == QMetaType::QString) {
            auto n = leeNumero(v.toString(), forma);
            if (!n) return std::nullopt;
            d = *n;
        } else if (id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::UInt ||
                   id == QMetaType::ULongLong || id == QMetaType::Long) {
            // Integer inputs go into integer columns as they are, with no rounding through double.
            if (esTipoEntero(c.Type)) return v.toLongLong();
            d = static_cast<double>(v.toLongLong());
        } else {
            bool ok = false;
            d = v.toDouble(&ok);
            if (!ok) return std::nullopt;
        }
        if (esTipoEntero(c.Type)) {
            // Non-finite values or values beyond 9.2e18 in size are refused; the rest round to the
            // nearest integer, ties to even under the default rounding mode.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return std::nullopt;
            return static_cast<qlonglong>(std::nearbyint(d));
        }
        // Currency keeps four decimals and Numeric or Decimal keeps its scale: with scale 2, 1.005
        // is multiplied by 100, rounded and divided back.
        if (c.Type == Tipo::Currency) return std::round(d * 10000.0) / 10000.0;
        if (c.Type == Tipo::Numeric || c.Type == Tipo::Decimal) {
            const double f = std::pow(10.0, c.NumericScale);
            return std::round(d * f) / f;
        }
        return d;
    }
    // Binary columns take the bytes of the value; any type not handled above keeps the value
    // unchanged.
    if (esTipoBinario(c.Type)) return v.toByteArray();
    return v;
}



} // namespace ado
