#include "lookup/SentenciasConsulta.h"

#include "platform/Utiles.h"

#include <cmath>

namespace consultas {

qint64 LimiteFilas(const QString& textoTopConsArt) {
    const double n = std::nearbyint(utiles().NumeroInicial(textoTopConsArt));
    if (!(n >= 1)) return 1000;
    if (n > 9.0e18) return Q_INT64_C(9000000000000000000);
    return static_cast<qint64>(n);
}

namespace {
bool esLetraNombre(QChar c) { return c.isLetter() || c == u'_' || c == u'@' || c == u'#'; }
bool esSiguienteNombre(QChar c) { return esLetraNombre(c) || c.isDigit() || c == u'$'; }
} // namespace

bool EsIdentificador(const QString& nombre) {
    const qsizetype n = nombre.size();
    qsizetype i = 0;
    if (n == 0) return false;
    for (;;) {
        if (i >= n) return false;
        if (nombre[i] == u'[') {
            const qsizetype cierre = nombre.indexOf(u']', i + 1);
            if (cierre < 0 || cierre == i + 1) return false;
            i = cierre + 1;
        } else {
            if (!esLetraNombre(nombre[i])) return false;
            ++i;
            while (i < n && esSiguienteNombre(nombre[i])) ++i;
        }
        if (i == n) return true;
        if (nombre[i] != u'.') return false;
        ++i;
    }
}

QString NombreTablaDe(const QString& sql) {
    const qsizetype p = sql.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
    if (p < 0) return {};
    const qsizetype q = sql.indexOf(u' ', p + 5);
    return (q < 0 ? sql.mid(p + 4) : sql.mid(p + 4, q - p - 4)).trimmed();
}

QString PatronBusqueda(const QString& texto, bool cualquierParte) {
    QString r;
    r.reserve(texto.size() + 8);
    if (cualquierParte) r += u'%';
    for (const QChar c : texto) {
        if (c == u'%' || c == u'_' || c == u'[') {
            r += u'[';
            r += c;
            r += u']';
        } else if (c == u'\'') {
            r += QLatin1String("''");
        } else if ((cualquierParte && c == u' ') || (!cualquierParte && c == u'*')) {
            r += u'%';
        } else {
            r += c;
        }
    }
    r += u'%';
    return r;
}

BusquedaServidor ArmaBusquedaServidor(const QString& sql, const QString& sqlActual, const QString& campo,
                                      const QString& texto, bool cualquierParte) {
    BusquedaServidor b;
    b.sqlActual = sqlActual;
    if (sql.contains(QLatin1String("order"), Qt::CaseInsensitive)) {
        const qsizetype p = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
        if (p >= 0) {
            b.colaSQL = sql.mid(p);
            b.sqlActual = sql.left(p);
        }
    }
    const qsizetype g = sql.indexOf(QLatin1String("group by"), 0, Qt::CaseInsensitive);
    if (g >= 0) {
        const QString grupo = sql.mid(g);
        if (!grupo.trimmed().isEmpty()) b.colaSQL = grupo;
        b.sqlActual = sql.left(g);
    }
    QString prefijo;
    if (b.sqlActual.contains(QLatin1String("stk_ma_articulos."), Qt::CaseInsensitive))
        prefijo = QStringLiteral("stk_ma_articulos.");
    if (b.sqlActual.contains(QLatin1String("v_ma_articulos."), Qt::CaseInsensitive))
        prefijo = QStringLiteral("v_ma_articulos.");
    const QString conector = sql.contains(QLatin1String("where"), Qt::CaseInsensitive) ? QStringLiteral(" and ")
                                                                                        : QStringLiteral(" where ");
    b.sql = b.sqlActual + conector + prefijo + campo + QStringLiteral(" like '") +
            PatronBusqueda(texto, cualquierParte) + QStringLiteral("' ") + b.colaSQL;
    b.sqlActual = b.sql;
    return b;
}

} // namespace consultas
