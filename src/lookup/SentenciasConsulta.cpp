#include "lookup/SentenciasConsulta.h"

#include "db/TextoDB.h"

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
    // The operator's wildcard becomes "%"; everything between goes through
    // the one LIKE writer.
    const QChar comodin = cualquierParte ? u' ' : u'*';
    const QStringList piezas = texto.split(comodin);
    QString r = cualquierParte ? QStringLiteral("%") : QString();
    for (qsizetype i = 0; i < piezas.size(); ++i) {
        if (i > 0) r += u'%';
        r += texto_db::patronLike(piezas[i]);
    }
    return r + u'%';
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
