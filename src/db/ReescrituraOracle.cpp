#include "db/ReescrituraOracle.h"
#include "platform/Fechas.h"

#include "db/TokensSQL.h"
#include "platform/Error.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <optional>

namespace oracle {
namespace {

constexpr auto CI = Qt::CaseInsensitive;

// True for a bracketed or double-quoted name left open (it runs to the end
// of the text).
bool nombreAbierto(const sql::Token& t) {
    if (t.tipo != sql::Token::Tipo::Identificador) return false;
    const QChar cierre = t.texto.startsWith(u'[') ? u']' : u'"';
    return t.texto.size() < 2 || !t.texto.endsWith(cierre);
}

bool esLiteral(const sql::Token& t) {
    return t.tipo == sql::Token::Tipo::Texto || t.tipo == sql::Token::Tipo::Comentario ||
           t.tipo == sql::Token::Tipo::Identificador;
}

// Where the quoted texts, comments and quoted names of a statement lie, so
// that searches can skip them: no rewriting moves or cuts a piece of them
// (an apostrophe inside one never becomes the start of a text).
class Literales {
public:
    explicit Literales(const QString& s) : tokens_(sql::tokeniza(s)) {
        for (const auto& t : tokens_)
            if (esLiteral(t)) rangos_.push_back({t.inicio, t.inicio + int(t.texto.size())});
        // Only the last piece can be left open: it then runs to the end.
        abierto_ = !tokens_.empty() && sinCerrar(tokens_.back());
    }
    const std::vector<sql::Token>& tokens() const { return tokens_; }
    // A quoted text, name or block comment left open: moving pieces of such
    // a statement around would change where its quotes begin and end.
    bool abierto() const { return abierto_; }
    // A match [ini, fin) may hold whole quoted texts but not part of one.
    bool corta(int ini, int fin) const {
        // The ranges are in order and apart: look only at those that reach the match.
        auto it = std::upper_bound(rangos_.begin(), rangos_.end(), ini,
                                   [](int x, const std::pair<int, int>& r) { return x < r.second; });
        for (; it != rangos_.end() && it->first < fin; ++it)
            if (!(ini <= it->first && it->second <= fin)) return true;
        return false;
    }
    // True when the text before `p` ends with a "--" comment.
    bool comentarioHasta(int p) const {
        auto it = std::upper_bound(tokens_.begin(), tokens_.end(), p - 1,
                                   [](int x, const sql::Token& t) { return x < t.inicio; });
        return p > 0 && it != tokens_.begin() && sql::esComentarioDeLinea(*std::prev(it)) &&
               std::prev(it)->inicio + int(std::prev(it)->texto.size()) == p;
    }

private:
    static bool sinCerrar(const sql::Token& t) {
        switch (t.tipo) {
        case sql::Token::Tipo::Texto: {
            const QString c = t.texto.startsWith(u'\'') ? t.texto : t.texto.mid(1);
            return c.size() < 2 || !c.endsWith(u'\'') || c.count(u'\'') % 2 != 0;
        }
        case sql::Token::Tipo::Identificador: return nombreAbierto(t);
        case sql::Token::Tipo::Comentario:
            return t.texto.startsWith(QLatin1String("/*")) &&
                   (t.texto.size() < 4 || !t.texto.endsWith(QLatin1String("*/")) ||
                    sql::tokeniza(t.texto + QStringLiteral("x")).size() == 1);
        default: return false;
        }
    }

    std::vector<sql::Token> tokens_;
    std::vector<std::pair<int, int>> rangos_;
    bool abierto_ = false;
};

bool acabaEnComentario(const QString& s) {
    const auto tokens = sql::tokeniza(s);
    return !tokens.empty() && sql::esComentarioDeLinea(tokens.back());
}

// Statement text put together from pieces. A "--" comment at the end of a
// piece keeps its end: when what comes next would go on in the same line, a
// line feed goes first (blanks may still join the comment).
class Union {
public:
    void agrega(QStringView pieza, bool acabaEnComentario = false) {
        if (comentario_) {
            qsizetype k = 0;
            while (k < pieza.size() && pieza[k].isSpace() && !sql::terminaComentario(pieza[k])) ++k;
            if (k < pieza.size()) {
                if (!sql::terminaComentario(pieza[k])) r_ += u'\n';
                comentario_ = false;
            }
        }
        r_ += pieza;
        if (acabaEnComentario && !pieza.isEmpty()) comentario_ = true;
    }
    qsizetype largo() const { return r_.size(); }
    const QString& texto() const { return r_; }

private:
    QString r_;
    bool comentario_ = false;
};

// A piece [inicio, fin) of a text to be replaced by `nuevo`.
struct Cambio {
    int inicio, fin;
    QString nuevo;
};

// The quoted texts, names and comments a text is read with, in order; a
// "--" comment without the blanks a rewrite may have added at its end.
using Piezas = std::vector<std::pair<sql::Token::Tipo, QString>>;

void agregaPieza(Piezas& r, const sql::Token& t) {
    QString texto = t.texto;
    if (sql::esComentarioDeLinea(t))
        while (!texto.isEmpty() && texto.back().isSpace()) texto.chop(1);
    r.push_back({t.tipo, texto});
}

// The changes applied to `s`, in order and apart. A change that would join a
// quoted text, name or comment with its neighbours (two texts into one, an N
// before a text, two hyphens into a comment) is left out: what the database
// reads as text or comment is never moved.
QString sustituye(const QString& s, const Literales& lit, const std::vector<Cambio>& cambios) {
    if (cambios.empty()) return s;
    std::vector<bool> aplica(cambios.size(), true);
    std::vector<Piezas> nuevas;
    for (size_t j = 0; j < cambios.size(); ++j) {
        if (j > 0 && cambios[j].nuevo == cambios[j - 1].nuevo) {
            nuevas.push_back(nuevas.back());
            continue;
        }
        Piezas p;
        for (const auto& t : sql::tokeniza(cambios[j].nuevo))
            if (esLiteral(t)) agregaPieza(p, t);
        nuevas.push_back(std::move(p));
    }
    for (;;) {
        Union u;
        Piezas esperadas;
        std::vector<std::pair<qsizetype, qsizetype>> juntas(cambios.size(), {-1, -1});
        int desde = 0;
        size_t t = 0;
        const auto& tokens = lit.tokens();
        const auto copiaHasta = [&](int hasta) {
            for (; t < tokens.size() && tokens[t].inicio < hasta; ++t)
                if (tokens[t].inicio >= desde && esLiteral(tokens[t])) agregaPieza(esperadas, tokens[t]);
            u.agrega(QStringView(s).mid(desde, hasta - desde), hasta > desde && lit.comentarioHasta(hasta));
        };
        for (size_t j = 0; j < cambios.size(); ++j) {
            if (!aplica[j]) continue;
            copiaHasta(cambios[j].inicio);
            juntas[j].first = u.largo();
            u.agrega(cambios[j].nuevo);
            juntas[j].second = u.largo();
            esperadas.insert(esperadas.end(), nuevas[j].begin(), nuevas[j].end());
            desde = cambios[j].fin;
        }
        copiaHasta(int(s.size()));
        const QString r = u.texto();
        // Read back: the first quoted piece that differs runs over the
        // place of the change that made it.
        const auto leidos = sql::tokeniza(r);
        size_t k = 0;
        bool igual = true;
        for (const auto& l : leidos) {
            if (!esLiteral(l)) continue;
            Piezas una;
            agregaPieza(una, l);
            if (k < esperadas.size() && una.front() == esperadas[k]) {
                ++k;
                continue;
            }
            igual = false;
            const qsizetype a = l.inicio, b = l.inicio + l.texto.size();
            bool quitado = false;
            for (size_t j = 0; j < cambios.size() && !quitado; ++j)
                if (aplica[j] && ((a < juntas[j].first && juntas[j].first < b) ||
                                  (a < juntas[j].second && juntas[j].second < b))) {
                    aplica[j] = false;
                    quitado = true;
                }
            if (!quitado) return s;
            break;
        }
        if (igual && k == esperadas.size()) return r;
        if (igual) return s;  // a piece went missing without a reason found: change nothing
    }
}

int busca(const QString& s, const Literales& lit, QStringView patron, int desde = 0) {
    if (patron.isEmpty()) return -1;
    for (int p = s.indexOf(patron, desde, CI); p >= 0; p = s.indexOf(patron, p + 1, CI))
        if (!lit.corta(p, p + int(patron.size()))) return p;
    return -1;
}

int busca(const QString& s, QStringView patron, int desde = 0) { return busca(s, Literales(s), patron, desde); }

bool contiene(const QString& s, QStringView patron) { return busca(s, patron) >= 0; }

// Every occurrence, left to right, ignoring case; quoted texts untouched.
QString reemplaza(const QString& s, QStringView patron, QStringView nuevo) {
    const Literales lit(s);
    std::vector<Cambio> cambios;
    for (int p = busca(s, lit, patron); p >= 0; p = busca(s, lit, patron, p + int(patron.size())))
        cambios.push_back({p, p + int(patron.size()), nuevo.toString()});
    return sustituye(s, lit, cambios);
}

// The lone word LEN (any case) is the Oracle function name.
QString palabraSola(const QString& valor) {
    return valor.toUpper() == u"LEN" ? QStringLiteral("LENGTH") : valor;
}

// ---- date literals -------------------------------------------------------

bool todoDigitos(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// h:mm, h:mm:ss or h:mm:ss.fff
bool esHora(const QString& s) {
    const auto partes = s.split(u':');
    if (partes.size() < 2 || partes.size() > 3) return false;
    QString segundos = partes.size() == 3 ? partes[2] : QStringLiteral("0");
    const int punto = segundos.indexOf(u'.');
    if (punto >= 0) {
        if (!todoDigitos(QStringView(segundos).mid(punto + 1))) return false;
        segundos.truncate(punto);
    }
    for (const auto& p : {partes[0], partes[1], segundos})
        if (!todoDigitos(p) || p.size() > 2) return false;
    return partes[0].toInt() < 24 && partes[1].toInt() < 60 && segundos.toInt() < 60;
}

// A quoted text that reads as a date: day, month and year written with
// digits and one separator ("/", "-" or "."), in the order of the user's
// regional settings, or year first when it has four digits; a time of day
// may follow after a blank. Not the reader of dates (fechas::leeFecha): this
// one decides which quoted texts of a statement become TO_DATE, so it keeps
// the rules of the translation (year first with any separator, no AM/PM).
std::optional<QDate> literalDeFecha(const QString& literal) {
    const QString t = literal.trimmed();
    const int blanco = t.indexOf(u' ');
    const QString fecha = blanco < 0 ? t : t.left(blanco);
    if (blanco >= 0 && !esHora(t.mid(blanco + 1).trimmed())) return std::nullopt;
    QChar sep;
    for (QChar c : fecha)
        if (c < u'0' || c > u'9') { sep = c; break; }
    if (sep != u'/' && sep != u'-' && sep != u'.') return std::nullopt;
    const auto partes = fecha.split(sep);
    if (partes.size() != 3) return std::nullopt;
    for (const auto& p : partes)
        if (!todoDigitos(p) || p.size() > 4) return std::nullopt;
    int ia = 2, im = 1, id = 0;
    const OrdenFecha orden = partes[0].size() == 4 ? OrdenFecha::AnioMesDia : regional().ordenFecha();
    if (orden == OrdenFecha::MesDiaAnio) { im = 0; id = 1; }
    if (orden == OrdenFecha::AnioMesDia) { ia = 0; im = 1; id = 2; }
    if (partes[id].size() > 2 || partes[im].size() > 2) return std::nullopt;
    if (partes[ia].size() != 2 && partes[ia].size() != 4) return std::nullopt;
    int anio = partes[ia].toInt();
    if (partes[ia].size() == 2) anio = fechas::anioDeDosCifras(anio);
    const QDate d(anio, partes[im].toInt(), partes[id].toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

// ---- the steps of ORACLE_Dicc ----------------------------------------------

QString topeARownum(const QString& valor) {
    if (!contiene(valor, u"top ")) return valor;
    const Literales lit(valor);
    if (lit.abierto()) return valor;
    const int p = busca(valor, lit, u"top");
    const QString cabeza = valor.left(p);
    const QString tras = valor.mid(p + 3);
    const QString resto = tras.trimmed();
    const int b = resto.indexOf(u' ');
    // The count ends at a blank of the statement itself, never at one inside
    // a quoted text or name; otherwise TOP is left as written.
    int blancos = 0;
    while (blancos < tras.size() && tras[blancos].isSpace()) ++blancos;
    const int inicioResto = p + 3 + blancos;
    if (lit.corta(inicioResto, b < 0 ? int(valor.size()) : inicioResto + b + 1)) return valor;
    const QString n = b < 0 ? resto : resto.left(b);
    QString cuerpo = b < 0 ? QString() : resto.mid(b + 1);
    QString grupo, orden;
    if (const int g = busca(valor, lit, u" GROUP BY "); g >= 0)
        grupo = valor.mid(g);
    else if (const int o = busca(valor, lit, u"ORDER BY "); o >= 0)
        orden = valor.mid(o);
    const QString limite =
        (busca(valor, lit, u" WHERE ") >= 0 ? QStringLiteral(" AND ROWNUM <= ") : QStringLiteral(" WHERE ROWNUM <= ")) + n;
    cuerpo = reemplaza(cuerpo, grupo.trimmed(), u" ");
    cuerpo = reemplaza(cuerpo, orden.trimmed(), u" ");
    Union u;
    for (const QString& pieza : {cabeza, QStringLiteral(" "), cuerpo, QStringLiteral(" "), limite, QStringLiteral(" "), grupo,
                                 QStringLiteral(" "), orden})
        u.agrega(pieza, acabaEnComentario(pieza));
    return u.texto();
}

QString fechasATodate(const QString& texto) {
    auto tokens = sql::tokeniza(texto);
    for (auto& t : tokens) {
        if (t.tipo != sql::Token::Tipo::Texto) continue;
        if (t.texto.count(u'\'') % 2 != 0)
            throw ErrorSistema(NumeroError::ArgumentoInvalido,
                               QStringLiteral("Llamada a procedimiento o argumento no válido: texto sin cerrar en la sentencia"),
                               QStringLiteral("ORACLE_Dicc"));
        if (!t.texto.startsWith(u'\'')) continue;  // N'...' is a national text, never a date
        if (const auto d = literalDeFecha(t.texto.mid(1, t.texto.size() - 2)))
            t.texto = QStringLiteral("TO_DATE('") + d->toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("','DD/MM/YYYY')");
    }
    QString r = sql::une(tokens);
    // A date that already stood inside TO_DATE got wrapped twice.
    for (;;) {
        const QString n = reemplaza(r, u"TO_DATE(TO_DATE(", u"TO_DATE(");
        if (n == r) break;
        r = reemplaza(n, u"'DD/MM/YYYY'),'DD/MM/YYYY')", u"'DD/MM/YYYY')");
    }
    return r;
}

// Comparisons with the empty text after the first WHERE.
QString vaciosANulo(QString r) {
    for (QStringView patron : {u"= ''", u"=''"}) {
        const int w = busca(r, u"WHERE ");
        if (w < 0) return r;
        r = r.left(w) + reemplaza(r.mid(w), patron, u" IS NULL ");
    }
    return r;
}

// CONVERT(NVARCHAR, x, 103) has become TO_CHAR( x, 103): the style becomes
// the Oracle date format. Only the number 103 itself, never the digits of a
// longer number or name. One pass over the text.
QString estilo103(const QString& r) {
    const Literales lit(r);
    std::vector<Cambio> cambios;
    int visto = 0, parentesis = -1;
    for (const auto& t : lit.tokens()) {
        if (t.tipo != sql::Token::Tipo::Numero || t.texto != u"103") continue;
        for (; visto < t.inicio; ++visto)
            if (r[visto] == u'(') parentesis = visto;
        if (parentesis >= 7 && QStringView(r).mid(parentesis - 7, 8).compare(u"TO_CHAR(", CI) == 0)
            cambios.push_back({t.inicio, t.inicio + 3, QStringLiteral("'DD/MM/YYYY'")});
    }
    return sustituye(r, lit, cambios);
}

// Brackets around names are dropped; a name holding a quote keeps them (it
// would otherwise open a text), and so does a bracket left open.
QString sinCorchetes(const QString& r) {
    const Literales lit(r);
    std::vector<Cambio> cambios;
    for (const auto& t : lit.tokens()) {
        if (t.tipo != sql::Token::Tipo::Identificador || !t.texto.startsWith(u'[') || nombreAbierto(t)) continue;
        const QString dentro = t.texto.mid(1, t.texto.size() - 2);
        if (!dentro.contains(u'\'') && !dentro.contains(u'"') && !dentro.contains(u'[') && !dentro.contains(u']') &&
            !dentro.contains(u"--") && !dentro.contains(u"/*"))
            cambios.push_back({t.inicio, t.inicio + int(t.texto.size()), dentro});
    }
    return sustituye(r, lit, cambios);
}

}  // namespace

bool nombraOracle(const QString& cadenaConexion) {
    return cadenaConexion.contains(u"ORACLE", CI) || cadenaConexion.contains(u"ORAOLEDB", CI) ||
           cadenaConexion.contains(u"MSDAORA", CI);
}

QString ORACLE_Dicc(const QString& valor, const QString& cadenaConexion) {
    if (!nombraOracle(cadenaConexion)) return valor;
    if (utiles().CuentaPalabras(valor) <= 1) return palabraSola(valor);
    QString r = topeARownum(valor);
    for (QStringView len : {u" LEN(", u" LEN (", u" LEN  (", u" LEN   (", u" LEN    ("})
        r = reemplaza(r, len, u" LENGTH(");
    r = sinCorchetes(r);
    r = fechasATodate(r);
    r = reemplaza(r, u"Charindex", u"InStr");
    r = reemplaza(r, u"CONVERT(NVARCHAR,", u"TO_CHAR(");
    r = reemplaza(r, u"CONVERT(INT,", u"TO_NUMBER(");
    r = vaciosANulo(r);
    r = estilo103(r);
    r = reemplaza(r, u"SUBSTRING(", u"SUBSTR(");
    r = reemplaza(r, u"ISNULL(", u"NVL(");
    return r;
}

QString AdaptaSQLOracle(const QString& sql, const QString& cadenaConexion) {
    if (!nombraOracle(cadenaConexion)) return sql;
    if (utiles().CuentaPalabras(sql) <= 1) return palabraSola(sql);
    if (!contiene(sql, u"top ")) return sql;
    if (Literales(sql).abierto()) return sql;
    const int p = busca(sql, u"top");
    const QString resto = sql.mid(p + 3);
    const int asterisco = busca(resto, u"*");
    if (asterisco < 0) return sql;  // only TOP n followed by "*" is handled
    const QString cola = resto.mid(asterisco + 1);
    Union u;
    u.agrega(sql.left(p));
    u.agrega(QStringLiteral(" * "));
    u.agrega(cola, acabaEnComentario(cola));
    u.agrega(QStringLiteral(" WHERE ROWNUM <= "));
    u.agrega(resto.left(asterisco));
    return u.texto();
}

QString FiltraSentenciaOracle(QString& texto) {
    if (contiene(texto, u"SET NOCOUNT") || contiene(texto, u"IF NOT EXIST")) texto.clear();
    return texto;
}

LoteOracle PartirLoteOracle(const QString& texto) {
    static const QStringView cambios[][2] = {
        {u"SET NOCOUNT ON", u""},
        {u"SET NOCOUNT OFF", u""},
        {u" GO ", u" "},
        {u"\r\nGO ", u" "},
        {u"\r\nGO ", u" "},
        {u"\r\nGO\r\n", u" "},
        {u"\r", u" "},
        {u"BEGIN TRANSACTION", u"SET TRANSACTION"},
        {u"BEGIN TRANS", u"SET TRANSACTION"},
        {u"COMMIT TRANSACTION", u"COMMIT"},
        {u"COMMIT TRANS", u"COMMIT"},
        {u"ROLLBACK TRANSACTION", u"ROLLBACK"},
        {u"ROLLBACK TRANS", u"ROLLBACK"},
    };
    static const QStringView claves[] = {u"INSERT ", u"DELETE ", u"UPDATE ", u"CREATE ", u"DROP ", u"ALTER ",
                                         u"SET TRANSACTION", u"COMMIT", u"ROLLBACK", u"IF NOT EXIST", u"IF EXIST",
                                         u"GRANT "};
    QString t = texto;
    for (const auto& [viejo, nuevo] : cambios) t = reemplaza(t, viejo, nuevo);

    const Literales lit(t);
    // Next place of each keyword, kept between calls so that a long script
    // is not searched again from every piece (-1: no more of it).
    constexpr int kDesconocida = -2;
    std::array<int, std::size(claves)> proxima;
    proxima.fill(kDesconocida);
    auto proximaClave = [&](int desde) {
        int menor = -1;
        for (size_t k = 0; k < std::size(claves); ++k) {
            if (proxima[k] != -1 && proxima[k] < desde) proxima[k] = busca(t, lit, claves[k], desde);
            if (proxima[k] >= 0 && (menor < 0 || proxima[k] < menor)) menor = proxima[k];
        }
        return menor;
    };
    LoteOracle lote;
    int inicio = proximaClave(0);
    if (inicio < 0) {
        lote.resto = t;
        return lote;
    }
    while (inicio >= 0) {
        const int fin = proximaClave(inicio + 1);
        const QString pieza = (fin < 0 ? t.mid(inicio) : t.mid(inicio, fin - inicio)).trimmed();
        if (pieza.compare(u"SET TRANSACTION", CI) == 0)
            lote.pasos.push_back({PasoLote::Tipo::Comienza, {}});
        else if (pieza.compare(u"COMMIT", CI) == 0)
            lote.pasos.push_back({PasoLote::Tipo::Confirma, {}});
        else if (pieza.compare(u"ROLLBACK", CI) == 0)
            lote.pasos.push_back({PasoLote::Tipo::Deshace, {}});
        else
            lote.pasos.push_back({PasoLote::Tipo::Ejecuta, pieza});
        inicio = fin;
    }
    return lote;
}

}  // namespace oracle
