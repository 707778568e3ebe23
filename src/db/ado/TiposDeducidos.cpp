// The type of a computed column, deduced from the values read (the
// backends call it; apart from TiposColumna.cpp, which the SQLite extension
// module builds too, because it changes the rows of a result).

#include "db/ado/Backend.h"
#include "platform/Fechas.h"
#include "db/ado/TiposColumna.h"

#include <QDateTime>
#include <algorithm>

namespace ado {

namespace {

// The date a text of a computed column stands for, in the form the
// database writes dates: a date alone, or a date and a time.
std::optional<QDateTime> fechaDeTextoDeducido(QStringView t) {
    if (t.size() != 19 && t.size() != 10) return std::nullopt;
    return fechas::leeISO(t);
}

} // namespace

// The type of a computed column, from its values (they are made to agree with it).
void deduceTipoColumna(Resultado& r, size_t col, bool textosNumericos) {
    const int c = int(col);
    const size_t filas = r.filas.size();
    if (textosNumericos) {
        // Texts that all read as whole numbers, or as numbers, become numbers.
        bool enteros = true, numeros = true, alguno = false;
        for (size_t f = 0; f < filas; ++f) {
            const QVariant v = r.filas.valor(f, c);
            if (!v.isValid() || v.typeId() != QMetaType::QString) continue;
            alguno = true;
            bool ok = false;
            v.toString().toLongLong(&ok);
            enteros &= ok;
            if (!ok) {
                v.toString().toDouble(&ok);
                numeros &= ok;
            }
        }
        if (alguno && (enteros || numeros))
            for (size_t f = 0; f < filas; ++f) {
                const QVariant v = r.filas.valor(f, c);
                if (v.isValid() && v.typeId() == QMetaType::QString)
                    r.filas.fija(f, c, enteros ? QVariant(v.toString().toLongLong()) : QVariant(v.toString().toDouble()));
            }
    }
    bool enteros = false, decimales = false, textos = false, binarios = false, fechasIso = true, grande = false;
    long largo = 0;
    for (size_t f = 0; f < filas; ++f) {
        const QVariant v = r.filas.valor(f, c);
        if (!v.isValid()) continue;
        switch (v.typeId()) {
        case QMetaType::LongLong: {
            enteros = true;
            const qlonglong x = v.toLongLong();
            grande |= x > 2147483647LL || x < -2147483648LL;
            break;
        }
        case QMetaType::Double: decimales = true; break;
        case QMetaType::QByteArray: binarios = true; break;
        default: {
            textos = true;
            const QString t = v.toString();
            largo = std::max<long>(largo, long(t.size()));
            fechasIso &= fechaDeTextoDeducido(t).has_value();
        }
        }
    }
    InfoColumna& info = r.columnas[col];
    info.TipoDeducido = true;
    if (binarios) {
        info.Type = Tipo::LongVarBinary;
        info.DefinedSize = 2147483647;
        return;
    }
    if (textos && fechasIso && !enteros && !decimales) {
        aplicaTipoDeclarado(QStringLiteral("DATETIME"), info);
        for (size_t f = 0; f < filas; ++f) {
            const QVariant v = r.filas.valor(f, c);
            if (v.isValid()) r.filas.fija(f, c, *fechaDeTextoDeducido(v.toString()));
        }
        return;
    }
    if (textos || (!enteros && !decimales)) {
        // Texts among numbers: the column is one of texts, and the numbers
        // in it stay the numbers the database holds (written as text they
        // would read as other numbers where "." groups thousands).
        info.Type = Tipo::VarChar;
        info.DefinedSize = std::max<long>(largo, 1);
        info.Precision = 255;
        info.NumericScale = 255;
        return;
    }
    if (decimales) {
        aplicaTipoDeclarado(QStringLiteral("FLOAT"), info);
        for (size_t f = 0; f < filas; ++f) {
            const QVariant v = r.filas.valor(f, c);
            if (v.typeId() == QMetaType::LongLong) r.filas.fija(f, c, double(v.toLongLong()));
        }
        return;
    }
    aplicaTipoDeclarado(grande ? QStringLiteral("BIGINT") : QStringLiteral("INT"), info);
}

} // namespace ado
