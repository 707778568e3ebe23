#include "lookup/SentenciasConsulta.h"

#include "db/TextoDB.h"

#include "db/TokensSQL.h"
#include "platform/Utiles.h"

#include <QRegularExpression>
#include <cmath>
#include <vector>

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

ColumnaCatalogo LeeColumnaCatalogo(const QString& entrada) {
    static const QRegularExpression conTitulo(QStringLiteral("^(\\S+)\\s+AS\\s+(\\S.*)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString t = entrada.trimmed();
    const QRegularExpressionMatch m = conTitulo.match(t);
    if (!m.hasMatch()) return {t, {}};
    QString titulo = m.captured(2).trimmed();
    if (titulo.size() >= 2 && ((titulo.startsWith(u'[') && titulo.endsWith(u']')) ||
                               (titulo.startsWith(u'"') && titulo.endsWith(u'"'))))
        titulo = titulo.mid(1, titulo.size() - 2).trimmed();
    return {m.captured(1), titulo};
}

QString NombreDeCampo(const QString& columna) {
    QString n = columna.trimmed();
    if (n.endsWith(u']')) {
        const qsizetype abre = n.lastIndexOf(u'[');
        n = abre < 0 ? n : n.mid(abre + 1, n.size() - abre - 2);
    } else {
        n = n.mid(n.lastIndexOf(u'.') + 1);
    }
    return n.toUpper();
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

namespace {

using sql::Token;

bool esPalabra(const Token& t, const char* palabra) {
    return t.tipo == Token::Tipo::Palabra && t.texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
}

// Index of the next token after i that is neither blank nor comment.
size_t siguienteSignificativo(const std::vector<Token>& t, size_t i) {
    ++i;
    while (i < t.size() && (t[i].tipo == Token::Tipo::Espacio || t[i].tipo == Token::Tipo::Comentario)) ++i;
    return i;
}

// True when `posicion` falls between two tokens or inside blanks (not
// inside a quoted text, a name or a comment).
bool libreEn(const std::vector<Token>& tokens, qsizetype posicion) {
    for (const Token& t : tokens) {
        if (t.inicio == posicion) return true;
        if (t.inicio < posicion && posicion < t.inicio + t.texto.size()) return t.tipo == Token::Tipo::Espacio;
    }
    return false;
}

const Token* tokenEn(const std::vector<Token>& tokens, qsizetype posicion) {
    for (const Token& t : tokens)
        if (t.inicio == posicion) return &t;
    return nullptr;
}

} // namespace

qsizetype InicioCola(const QString& sentencia) {
    const std::vector<Token> t = sql::tokeniza(sentencia);
    int nivel = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].tipo == Token::Tipo::Simbolo) {
            if (t[i].texto == u'(') ++nivel;
            else if (t[i].texto == u')' && nivel > 0) --nivel;
            else if (t[i].texto == u';' && nivel == 0) return t[i].inicio;   // the statement ends here
            continue;
        }
        if (nivel != 0 || !(esPalabra(t[i], "order") || esPalabra(t[i], "group"))) continue;
        const size_t k = siguienteSignificativo(t, i);
        if (k < t.size() && esPalabra(t[k], "by")) return t[i].inicio;
    }
    return -1;
}

BusquedaServidor AgregaCondicionLike(const QString& sql, const QString& campo, const QString& patron) {
    BusquedaServidor b;
    b.sql = sql;
    b.sqlActual = sql;
    const qsizetype corte = InicioCola(sql);
    const QString cuerpo = corte >= 0 ? sql.left(corte) : sql;
    const QString cola = corte >= 0 ? sql.mid(corte) : QString();

    // Only the statement's own words count (not quoted texts or comments).
    const std::vector<Token> tokensCuerpo = sql::tokeniza(cuerpo);
    QString palabras;
    bool conWhere = false;
    for (const Token& t : tokensCuerpo) {
        if (t.tipo == Token::Tipo::Texto || t.tipo == Token::Tipo::Comentario) continue;
        palabras += t.texto;
        conWhere = conWhere || esPalabra(t, "where");
    }
    QString prefijo;
    if (palabras.contains(QLatin1String("stk_ma_articulos."), Qt::CaseInsensitive))
        prefijo = QStringLiteral("stk_ma_articulos.");
    if (palabras.contains(QLatin1String("v_ma_articulos."), Qt::CaseInsensitive))
        prefijo = QStringLiteral("v_ma_articulos.");

    // A line comment closing the body would swallow the condition.
    QString antes = cuerpo;
    if (!tokensCuerpo.empty() && tokensCuerpo.back().tipo == Token::Tipo::Comentario &&
        tokensCuerpo.back().texto.startsWith(QLatin1String("--")))
        antes += u'\n';
    const QString conector = conWhere ? QStringLiteral(" and ") : QStringLiteral(" where ");
    const QString literal = u'\'' + patron + u'\'';
    const qsizetype posConector = antes.size();
    const QString condicion = conector + prefijo + campo + QStringLiteral(" like ");
    const qsizetype posLiteral = posConector + condicion.size();
    const QString nueva = antes + condicion + literal + u' ' + cola;

    // The condition must stand as written: nothing left open before it
    // swallows its connector, and the pattern is one quoted literal.
    const std::vector<Token> tokens = sql::tokeniza(nueva);
    const Token* lit = tokenEn(tokens, posLiteral);
    if (!libreEn(tokens, posConector) || !lit || lit->tipo != Token::Tipo::Texto || lit->texto != literal) {
        b.valida = false;
        return b;
    }
    b.colaSQL = cola;
    b.sql = nueva;
    b.sqlActual = nueva;
    return b;
}

BusquedaServidor ArmaBusquedaServidor(const QString& sql, const QString& campo, const QString& texto,
                                      bool cualquierParte) {
    return AgregaCondicionLike(sql, campo, PatronBusqueda(texto, cualquierParte));
}

} // namespace consultas
