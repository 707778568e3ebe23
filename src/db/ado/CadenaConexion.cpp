// Connection strings, the choice of backend and SQL literals.

#include "db/ado/Backend.h"
#include "db/ado/BackendODBC.h"
#include "db/ado/BackendSQLite.h"
#include "platform/Fechas.h"
#include "db/TokensSQL.h"

namespace ado {
namespace {

// "key = value; key2 = {va;lue}; key3 = "va;lue"" -> pairs. A value in braces
// ("}}" for "}") or in quotes ("" or '' for the quote) may hold ";".
QList<QPair<QString, QString>> pares(const QString& cadena) {
    // Each pass reads one "key=value" piece starting at i, then moves i past the ";" that ends it.
    // For example, "a=1;;b={x;y}" gives ("A","1") and ("B","x;y"), and the empty piece between the
    // two ";" is skipped.
    QList<QPair<QString, QString>> r;
    const qsizetype n = cadena.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype igual = cadena.indexOf(u'=', i);
        const qsizetype puntoComa = cadena.indexOf(u';', i);
        if (igual < 0 || (puntoComa >= 0 && puntoComa < igual)) {
            // A piece without "=": skipped.
            if (puntoComa < 0) break;
            i = puntoComa + 1;
            continue;
        }
        // The key's runs of spaces are collapsed and it is upper-cased, so " Initial  catalog"
        // matches "INITIAL CATALOG".
        const QString clave = cadena.mid(i, igual - i).simplified().toUpper();
        qsizetype j = igual + 1;
        while (j < n && cadena[j] == u' ') ++j;
        QString valor;
        // A doubled closer stands for one closer, so "{a}}b}" gives "a}b". With no closer at all,
        // the value runs to the end of the string.
        if (j < n && (cadena[j] == u'{' || cadena[j] == u'"' || cadena[j] == u'\'')) {
            const QChar cierra = cadena[j] == u'{' ? u'}' : cadena[j];
            ++j;
            while (j < n) {
                if (cadena[j] == cierra) {
                    if (j + 1 < n && cadena[j + 1] == cierra) { valor += cierra; j += 2; continue; }
                    ++j;
                    break;
                }
                valor += cadena[j++];
            }
            // Anything between the closer and the next ";" is dropped, so "{x} extra;" gives "x".
            const qsizetype fin = cadena.indexOf(u';', j);
            i = fin < 0 ? n : fin + 1;
        } else {
            const qsizetype fin = cadena.indexOf(u';', j);
            // An unquoted value is trimmed only at its ends, so inner spaces stay.
            valor = cadena.mid(j, (fin < 0 ? n : fin) - j).trimmed();
            i = fin < 0 ? n : fin + 1;
        }
        // An empty key such as in "=x" is dropped. Repeated keys are all kept, in order.
        if (!clave.isEmpty()) r.append({clave, valor});
    }
    return r;
}

} // namespace

ParametrosConexion leeCadenaConexion(const QString& cadena) {
    ParametrosConexion p;
    QString origenDatos;
    bool conOrigen = false;
    // For the fixed fields a later repeat of a key overwrites an earlier one. A timeout that is
    // not a number, or is negative, is ignored.
    for (const auto& [clave, valor] : pares(cadena)) {
        if (clave == u"PROVIDER") p.proveedor = valor;
        else if (clave == u"SERVER" || clave == u"ADDRESS" || clave == u"ADDR" || clave == u"NETWORK ADDRESS")
            p.servidor = valor;
        else if (clave == u"DATABASE" || clave == u"INITIAL CATALOG" || clave == u"DBQ") p.baseDatos = valor;
        else if (clave == u"DATA SOURCE") { origenDatos = valor; conOrigen = true; }
        else if (clave == u"UID" || clave == u"USER ID" || clave == u"USER" || clave == u"USERNAME") p.usuario = valor;
        else if (clave == u"PWD" || clave == u"PASSWORD") p.password = valor;
        else if (clave == u"CONNECT TIMEOUT" || clave == u"CONNECTION TIMEOUT") {
            bool ok = false;
            const long t = valor.toLong(&ok);
            if (ok && t >= 0) p.timeoutConexion = t;
        } else p.otros.insert(clave, valor);
    }
    // Data Source is applied after every pair has been read, so an explicit database or server
    // wins wherever it appears. For example, "Provider=X.JET;Data Source=a.mdb" sets baseDatos to
    // "a.mdb".
    if (conOrigen) {
        // Jet and Oracle name the database (file or service) with "Data Source";
        // SQL Server names the server with it.
        const QString prov = p.proveedor.toUpper();
        const bool esBase = prov.contains(u"JET") || prov.contains(u"ACE") || prov.contains(u"ORACLE") ||
                            prov.contains(u"ORAOLEDB") || prov.contains(u"MSDAORA");
        if (esBase && p.baseDatos.isEmpty()) p.baseDatos = origenDatos;
        else if (!esBase && p.servidor.isEmpty()) p.servidor = origenDatos;
    }
    return p;
}

// The inverse of pares for one value. "a}b" becomes "{a}}b}", which pares reads back as "a}b"; "
// x" is braced so that its edge spaces survive.
QString valorCadena(const QString& valor) {
    const bool llano = !valor.contains(u';') && !valor.contains(u'{') && !valor.contains(u'}') &&
                       !valor.startsWith(u'"') && !valor.startsWith(u'\'') && valor.trimmed() == valor;
    if (llano) return valor;
    return u'{' + QString(valor).replace(u'}', QStringLiteral("}}")) + u'}';
}

namespace {
FabricaBackend& fabrica() {
    // A function-local static is created on first use, so a factory can be installed before or
    // after any other use.
    static FabricaBackend f;
    return f;
}
} // namespace

void estableceFabricaBackend(FabricaBackend f) { fabrica() = std::move(f); }

std::unique_ptr<Backend> creaBackend(const ParametrosConexion& p) {
    // An installed, non-empty factory decides alone. Without one, a server of "SQLITE" (any case,
    // outer spaces ignored) picks SQLite, and anything else picks ODBC.
    if (fabrica()) return fabrica()(p);
    if (p.servidor.trimmed().compare(u"SQLITE", Qt::CaseInsensitive) == 0) return std::make_unique<BackendSQLite>();
    return std::make_unique<BackendODBC>();
}

QString literalSQL(const QVariant& v, const QString& dialecto) {
    // An invalid or null variant of any type becomes NULL. Dialect names are compared exactly and
    // in upper case.
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return QString::number(v.toLongLong());
    case QMetaType::Double:
    // 17 significant digits let the literal read back as the same double, e.g. 0.1 gives
    // "0.10000000000000001".
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // A bare date is taken at midnight. The non-SQL Server dialects all use the ISO text from
        // fechas::escribeISO.
        const QDateTime f = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        const QString iso = fechas::escribeISO(f);
        if (dialecto == u"SQLSERVER") return u'\'' + f.toString(QStringLiteral("yyyyMMdd HH:mm:ss")) + u'\'';
        if (dialecto == u"ORACLE") return QStringLiteral("TO_DATE('%1', 'YYYY-MM-DD HH24:MI:SS')").arg(iso);
        if (dialecto == u"ACCESS") return u'#' + iso + u'#';
        return u'\'' + iso + u'\'';
    }
    case QMetaType::QByteArray: {
        // An empty array gives "0x" or "X''".
        const QByteArray hex = v.toByteArray().toHex();
        if (dialecto == u"SQLSERVER") return QStringLiteral("0x") + QString::fromLatin1(hex);
        return QStringLiteral("X'") + QString::fromLatin1(hex) + u'\'';
    }
    // Strings and any other type go through toString as quoted text.
    default: return literalTexto(v.toString());
    }
}

QString literalTexto(QStringView t) {
    QString r;
    r.reserve(t.size() + 2);
    r += u'\'';
    qsizetype desde = 0;
    // Each pass copies up to and including the next quote, then adds a second quote, so "it's"
    // becomes 'it''s'.
    for (qsizetype i = t.indexOf(u'\''); i >= 0; i = t.indexOf(u'\'', desde)) {
        r += t.mid(desde, i + 1 - desde);
        r += u'\'';
        desde = i + 1;
    }
    r += t.mid(desde);
    r += u'\'';
    return r;
}

// Only "?" tokens that the tokenizer marks as symbols are replaced, left to right, using this
// backend's dialect. Extra "?" tokens stay as they are, and extra values are ignored.
Resultado Backend::ejecutaConValores(const QString& sql, const std::vector<QVariant>& valores, long timeoutSegundos) {
    auto tokens = sql::tokeniza(sql);
    size_t siguiente = 0;
    const QString d = dialecto();
    for (auto& t : tokens)
        if (t.tipo == sql::Token::Tipo::Simbolo && t.texto == u"?" && siguiente < valores.size())
            t.texto = literalSQL(valores[siguiente++], d);
    return ejecuta(sql::une(tokens), timeoutSegundos);
}

} // namespace ado
