/*
 * Text helpers for building SQL: trimming that removes spaces only, case-insensitive search and
 * replace, numbers written for SQL, and texts escaped for string literals and LIKE patterns. Each
 * function reads only its arguments, and textoSQL and nombrePrograma pass straight through to the
 * backend and path helpers.
 */
#include "db/TextoDB.h"

#include "db/ado/Backend.h"
#include "platform/Rutas.h"
#include "platform/Sistema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace texto_db {

QString recorta(const QString& s) {
    qsizetype ini = 0, fin = s.size();
    while (ini < fin && s[ini] == QLatin1Char(' ')) ++ini;
    while (fin > ini && s[fin - 1] == QLatin1Char(' ')) --fin;
    return s.mid(ini, fin - ini);
}

bool contiene(const QString& s, const QString& buscado) {
    return s.contains(buscado, Qt::CaseInsensitive);
}

QString reemplaza(QString s, const QString& buscado, const QString& nuevo) {
    if (buscado.isEmpty()) return s;
    return s.replace(buscado, nuevo, Qt::CaseInsensitive);
}

QString numeroSQL(double v) {
    // NaN and the infinities come out as "0", since SQL text has no literal for them.
    if (!std::isfinite(v)) return QStringLiteral("0");
    if (v == 0) return QStringLiteral("0");   // no "-0"
    // With 'f' and FloatingPointShortest the number gets the fewest digits that read back as the
    // same double, never in exponent form: 0.1 gives "0.1" and 1e20 gives "100000000000000000000".
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

QString nombrePrograma() { return Rutas::nombrePrograma(); }

QString textoSQL(const QString& s) { return ado::literalTexto(s); }

QString patronLike(const QString& s) {
    QString r;
    r.reserve(s.size() + 4);
    for (const QChar c : s) {
        // For example, "50%_a" becomes "50[%][_]a" and "O'Neil" becomes "O''Neil".
        if (c == u'%' || c == u'_' || c == u'[') {
            r += u'[';
            r += c;
            r += u']';
        } else if (c == u'\'') {
            r += QLatin1String("''");
        } else {
            r += c;
        }
    }
    return r;
}

} // namespace texto_db
