/*
 * Rewrites SQL Server statement text, as tokens from sql::tokeniza, into text for SQLite, and
 * splits batches into statements and transaction commands. adaptaSentencia first refuses open
 * quotes or comments and nesting deeper than 200 levels. It then runs a fixed order of in-place
 * passes over one token vector: table hints, owner prefixes, names and texts, functions, TOP,
 * DELETE without FROM, table definitions or "+" concatenation, and "--" comment ends. tramos cuts
 * a batch into Tramo ranges using the per-statement Estado; separaLote, adaptaSola and recorreLote
 * build on it, and recorreLote drives the Backend's transaction calls while handing each adapted
 * statement to a callback. ColumnasTexto reads column types from the Backend once and caches them.
 */
#include "db/ado/AdaptaSQLite.h"

#include "db/TokensSQL.h"
#include "db/ado/Backend.h"
#include "db/ado/ErroresSQL.h"
#include "db/ado/TiposColumna.h"

#include <QSet>

namespace ado::adapta {
namespace {

using sql::Token;
using T = Token::Tipo;
using V = std::vector<Token>;

// ---------------------------------------------------------------- token helpers

bool significativo(const Token& t) { return t.tipo != T::Espacio && t.tipo != T::Comentario; }

// The match ignores case and takes only Palabra tokens, so a bracketed or double-quoted name
// spelled like a keyword never counts as that keyword.
bool esPalabra(const Token& t, const char* w) {
    return t.tipo == T::Palabra && t.texto.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

// Only one-character symbol tokens match, so a two-character token such as "<>" or "<=" never
// matches '<'.
bool esSimbolo(const Token& t, char c) {
    return t.tipo == T::Simbolo && t.texto.size() == 1 && t.texto[0] == QLatin1Char(c);
}

// Palabra covers keywords too, so words such as FROM or SELECT also pass as names here; callers
// that care rule them out themselves.
bool esNombre(const Token& t) { return t.tipo == T::Palabra || t.tipo == T::Identificador; }

// Sizes come back as int so index arithmetic can use -1 and tam(t) as "none" markers without
// signed/unsigned mixing.
int tam(const V& t) { return static_cast<int>(t.size()); }

// Next / previous significant token; tam(t) / -1 when there is none.
int sig(const V& t, int i) {
    // Blanks and comments are skipped. Starting from i = -1 gives the first significant token of
    // the vector, which is how sig(t, -1) is used below.
    for (int k = i + 1; k < tam(t); ++k)
        if (significativo(t[k])) return k;
    return tam(t);
}
// Returns -1 when nothing but blanks and comments lies before i.
int ant(const V& t, int i) {
    for (int k = i - 1; k >= 0; --k)
        if (significativo(t[k])) return k;
    return -1;
}

// The ")" that closes the "(" at i; tam(t) when it is missing.
int cierre(const V& t, int i) {
    // Depth becomes 1 at the "(" at i itself, so the matching ")" is the one that brings it back
    // to 0. For "( a ( b ) ) c" the result is the second ")".
    int d = 0;
    for (int k = i; k < tam(t); ++k) {
        if (esSimbolo(t[k], '(')) ++d;
        else if (esSimbolo(t[k], ')') && --d == 0) return k;
    }
    return tam(t);
}

// Bounds test for an index that may be -1 or tam(t).
bool en(const V& t, int i) { return i >= 0 && i < tam(t); }

// Tokens built here have no place in the input, so their position is -1.
Token tk(T tipo, const QString& s) { return Token{tipo, s, -1}; }
// A single blank put where tokens are removed, so the words on both sides do not run together.
Token espacio() { return tk(T::Espacio, QStringLiteral(" ")); }

QString mayus(const Token& t) { return t.texto.toUpper(); }

// A name without its brackets or double quotes.
QString sinComillas(const Token& t) {
    // Only Identificador tokens of two or more characters lose their delimiters; any other token
    // comes back as spelled.
    const QString& s = t.texto;
    if (t.tipo == T::Identificador && s.size() >= 2) {
        // The doubled closing bracket is undone, so "[a]]b]" gives a]b.
        if (s.startsWith(u'[')) return s.mid(1, s.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
        if (s.startsWith(u'"')) return s.mid(1, s.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return s;
}

// Removes [desde, hasta) and inserts nuevos at desde. Every index at or after hasta shifts by
// nuevos.size() - (hasta - desde), so callers must not reuse such indices afterwards.
void reemplaza(V& t, int desde, int hasta, const V& nuevos) {  // [desde, hasta)
    t.erase(t.begin() + desde, t.begin() + hasta);
    t.insert(t.begin() + desde, nuevos.begin(), nuevos.end());
}

// Spells the tokens of [desde, hasta), stopping early at the end of the vector.
QString une(const V& t, int desde, int hasta) {
    QString r;
    for (int k = desde; k < hasta && k < tam(t); ++k) r += t[k].texto;
    return r;
}

// ---------------------------------------------------------------- table hints

const QSet<QString>& sugerencias() {
    // Entries are in upper case because callers look them up with mayus().
    static const QSet<QString> s = {
        QStringLiteral("NOLOCK"),      QStringLiteral("READUNCOMMITTED"), QStringLiteral("ROWLOCK"),
        QStringLiteral("UPDLOCK"),     QStringLiteral("HOLDLOCK"),        QStringLiteral("READPAST"),
        QStringLiteral("TABLOCK"),     QStringLiteral("TABLOCKX"),        QStringLiteral("PAGLOCK"),
        QStringLiteral("XLOCK"),       QStringLiteral("NOWAIT"),          QStringLiteral("SERIALIZABLE"),
        QStringLiteral("READCOMMITTED"), QStringLiteral("REPEATABLEREAD"), QStringLiteral("NOEXPAND"),
        QStringLiteral("FORCESEEK"),   QStringLiteral("FASTFIRSTROW"),    QStringLiteral("INDEX"),
    };
    return s;
}

// Only hint words (and commas, INDEX(...) / INDEX = x) between a and c.
bool soloSugerencias(const V& t, int a, int c) {
    // At least one hint word is needed, so an empty "( )" or a list of commas alone is not taken
    // as hints.
    bool alguna = false;
    for (int k = sig(t, a); k < c; k = sig(t, k)) {
        if (esSimbolo(t[k], ',')) continue;
        // Any token that is not a comma or a known hint word, such as a column name or a number,
        // means the parentheses hold something else and are kept.
        if (t[k].tipo != T::Palabra || !sugerencias().contains(mayus(t[k]))) return false;
        alguna = true;
        // The argument of INDEX(ix) or INDEX = ix is not a hint word, so it is stepped over. k
        // lands on the ")" or on the index name, and the loop's sig moves past it.
        if (esPalabra(t[k], "INDEX")) {
            const int j = sig(t, k);
            if (j < c && esSimbolo(t[j], '(')) k = cierre(t, j);
            else if (j < c && esSimbolo(t[j], '=')) k = sig(t, j);
        }
    }
    return alguna;
}

// Handles both "WITH (NOLOCK, ...)" and the older "T (NOLOCK)" form after a table name. The whole
// span through the closing ")" becomes one blank; in the WITH form the span starts at WITH itself.
void quitaSugerencias(V& t) {
    for (int i = 0; i < tam(t); ++i) {
        int desde = -1, hasta = -1;
        if (esPalabra(t[i], "WITH")) {
            const int j = sig(t, i);
            if (j < tam(t) && esSimbolo(t[j], '(')) {
                const int c = cierre(t, j);
                if (c < tam(t) && soloSugerencias(t, j, c)) { desde = i; hasta = c; }
            }
        } else if (esSimbolo(t[i], '(')) {
            // In the bare form the "(" must follow a name directly, apart from blanks and
            // comments, or it is not read as a hint list.
            const int p = ant(t, i);
            const int c = cierre(t, i);
            if (p >= 0 && esNombre(t[p]) && c < tam(t) && soloSugerencias(t, i, c)) { desde = i; hasta = c; }
        }
        // hasta + 1 takes the ")" as well. After the replacement t[i] is the blank, so the loop
        // goes on after it with no stale index.
        if (desde >= 0) reemplaza(t, desde, hasta + 1, {espacio()});
    }
}

// ---------------------------------------------------------------- names

bool esDbo(const Token& t) { return esNombre(t) && sinComillas(t).compare(u"dbo", Qt::CaseInsensitive) == 0; }

// Tokens are checked side by side with no blanks skipped. Three forms lose their prefix: "base..T"
// keeps T, "base.dbo.T" keeps T, and "dbo.T" keeps T when dbo is not itself after a ".". i is not
// moved back after an erase, so the token that slides into i is not checked again.
void quitaPropietarios(V& t) {
    for (int i = 0; i + 2 < tam(t); ++i) {
        if (!esNombre(t[i]) || !esSimbolo(t[i + 1], '.')) continue;
        // base..T  and  base.dbo.T
        if (esSimbolo(t[i + 2], '.') && i + 3 < tam(t) && esNombre(t[i + 3])) {
            t.erase(t.begin() + i, t.begin() + i + 3);
        } else if (esDbo(t[i + 2]) && i + 4 < tam(t) && esSimbolo(t[i + 3], '.') && esNombre(t[i + 4])) {
            t.erase(t.begin() + i, t.begin() + i + 4);
        } else if (esDbo(t[i]) && (i == 0 || !esSimbolo(t[i - 1], '.')) && esNombre(t[i + 2])) {
            t.erase(t.begin() + i, t.begin() + i + 2);
        }
    }
}

// Three rewrites in one walk. "[a]" becomes "a" in double quotes, with any inner double quote
// doubled, so [a"b] gives "a""b". The N of N'x' is dropped. @@IDENTITY becomes
// last_insert_rowid().
void nombresYTextos(V& t) {
    for (auto& k : t) {
        if (k.tipo == T::Identificador && k.texto.startsWith(u'[') && k.texto.endsWith(u']') && k.texto.size() >= 2) {
            QString n = sinComillas(k);
            k.texto = u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
        } else if (k.tipo == T::Texto && (k.texto.startsWith(u'N') || k.texto.startsWith(u'n'))) {
            // Only a Texto token that begins with N or n has the prefix; dropping the first
            // character leaves the quoted text as it was.
            k.texto.remove(0, 1);
        } else if (k.tipo == T::Variable && k.texto.compare(u"@@IDENTITY", Qt::CaseInsensitive) == 0) {
            // The whole token is replaced by a Palabra, so later passes see a word rather than a
            // variable.
            k = tk(T::Palabra, QStringLiteral("last_insert_rowid()"));
        }
    }
}

// ---------------------------------------------------------------- functions

// The first argument of f( ... , ...) turned into a text literal.
void primerArgumentoTexto(V& t, int i, bool soloPalabra) {
    const int j = sig(t, i);
    if (j >= tam(t) || !esSimbolo(t[j], '(')) return;
    const int c = cierre(t, j);
    // d tracks parentheses inside the arguments, so the comma in varchar(10,2) is not taken as the
    // end of the first argument.
    int coma = -1, d = 0;
    for (int k = j + 1; k < c; ++k) {
        if (esSimbolo(t[k], '(')) ++d;
        else if (esSimbolo(t[k], ')')) --d;
        else if (d == 0 && esSimbolo(t[k], ',')) { coma = k; break; }
    }
    if (coma < 0) return;
    // A comma was found, so a significant token lies between "(" and it; primero is always a valid
    // index here.
    const int primero = sig(t, j);
    if (t[primero].tipo == T::Texto) return;
    if (soloPalabra && (t[primero].tipo != T::Palabra || sig(t, primero) != coma)) return;
    // The text is the raw spelling of every token between "(" and the comma, trimmed at both ends.
    QString tipo = une(t, j + 1, coma).trimmed();
    reemplaza(t, j + 1, coma, {tk(T::Texto, u'\'' + tipo.replace(u'\'', QStringLiteral("''")) + u'\'')});
}

// Only a word whose next significant token is "(" counts as a call. ISNULL is renamed in place to
// IFNULL, which is why IFNULL is among the functions the concatenation pass reads through.
void funciones(V& t) {
    for (int i = 0; i < tam(t); ++i) {
        if (t[i].tipo != T::Palabra) continue;
        const int j = sig(t, i);
        if (j >= tam(t) || !esSimbolo(t[j], '(')) continue;
        const QString w = mayus(t[i]);
        if (w == u"ISNULL") t[i].texto = QStringLiteral("IFNULL");
        else if (w == u"CONVERT") primerArgumentoTexto(t, i, false);
        else if (w == u"DATEADD" || w == u"DATEDIFF") primerArgumentoTexto(t, i, true);
    }
}

// ---------------------------------------------------------------- TOP

bool esCompuesto(const Token& t) {
    return esPalabra(t, "UNION") || esPalabra(t, "EXCEPT") || esPalabra(t, "INTERSECT");
}

// One "SELECT ... TOP" turned into LIMIT; false when there is none left.
bool unTop(V& t) {
    for (int s = 0; s < tam(t); ++s) {
        if (!esPalabra(t[s], "SELECT")) continue;
        int j = sig(t, s);
        // Covers SELECT DISTINCT TOP and SELECT ALL TOP.
        if (j < tam(t) && (esPalabra(t[j], "DISTINCT") || esPalabra(t[j], "ALL"))) j = sig(t, j);
        if (j >= tam(t) || !esPalabra(t[j], "TOP")) continue;
        const int k = sig(t, j);
        if (k >= tam(t)) continue;
        QString n;
        V expresion;
        int finTop;
        // "TOP 10": the number is both the count in n and the LIMIT expression.
        if (t[k].tipo == T::Numero) {
            n = t[k].texto;
            expresion = {t[k]};
            finTop = k;
        } else if (esSimbolo(t[k], '(')) {
            finTop = cierre(t, k);
            if (finTop >= tam(t)) continue;
            n = une(t, k + 1, finTop).trimmed();
            // A lone number, variable or name goes bare; anything else keeps
            // its parentheses, so nothing inside them (a ";") ever leaves
            // them. Its tokens move as they are, for the passes that follow
            // (a "--" comment's end).
            const int unico = sig(t, k);
            if (unico < finTop && sig(t, unico) == finTop &&
                (t[unico].tipo == T::Numero || t[unico].tipo == T::Variable || esNombre(t[unico])))
                expresion = {t[unico]};
            else
                expresion.assign(t.begin() + k, t.begin() + finTop + 1);
        } else {
            continue;
        }
        // Only a percentage parsed as 100 or more is handled, and it is removed entirely because
        // it keeps every row. "TOP (100) PERCENT" becomes a blank, while "TOP 50 PERCENT" or a
        // non-numeric one is left as written.
        const int p = sig(t, finTop);
        if (p < tam(t) && esPalabra(t[p], "PERCENT")) {
            bool ok = false;
            if (n.toDouble(&ok) < 100 || !ok) continue;  // left for the database to refuse
            reemplaza(t, j, p + 1, {espacio()});
            return true;
        }
        // The end of this SELECT: a ")" closing its level, ";", a compound word, or the end.
        int fin = tam(t), d = 0;
        bool compuesto = false;
        for (int m = finTop + 1; m < tam(t); ++m) {
            if (esSimbolo(t[m], '(')) ++d;
            else if (esSimbolo(t[m], ')')) {
                if (d == 0) { fin = m; break; }
                --d;
            } else if (d == 0 && (esSimbolo(t[m], ';') || esCompuesto(t[m]))) {
                fin = m;
                // A ";" ends the statement; UNION, EXCEPT or INTERSECT make this SELECT one branch
                // of a compound query.
                compuesto = !esSimbolo(t[m], ';');
                break;
            }
        }
        const int previo = ant(t, s);
        // A SELECT after UNION [ALL], EXCEPT or INTERSECT is a later branch and is also wrapped.
        if (previo >= 0 && (esCompuesto(t[previo]) || esPalabra(t[previo], "ALL"))) compuesto = true;
        // LIMIT goes after the last significant token before fin, so it lands before any trailing
        // comment; after a "--" comment it would be commented out.
        const int ultimo = ant(t, fin);
        V limite = {espacio(), tk(T::Palabra, QStringLiteral("LIMIT")), espacio()};
        limite.insert(limite.end(), expresion.begin(), expresion.end());
        // For a branch, the ")" closes the "SELECT * FROM (" inserted below. "SELECT TOP 3 a FROM
        // t UNION ..." becomes "SELECT * FROM (SELECT a FROM t LIMIT 3) UNION ...".
        if (compuesto) limite.push_back(tk(T::Simbolo, QStringLiteral(")")));
        // A blank follows the LIMIT before ";" or a compound word, but not before a ")" or at the
        // end of the text.
        if ((fin < tam(t) && !esSimbolo(t[fin], ')')) || compuesto) limite.push_back(espacio());
        // The insert at the later position comes first, and the earlier erase and insert follow in
        // order from right to left, so s, j and finTop stay valid.
        t.insert(t.begin() + ultimo + 1, limite.begin(), limite.end());
        reemplaza(t, j, finTop + 1, {});
        if (compuesto)
            t.insert(t.begin() + s, {tk(T::Palabra, QStringLiteral("SELECT")), espacio(), tk(T::Simbolo, QStringLiteral("*")),
                                     espacio(), tk(T::Palabra, QStringLiteral("FROM")), espacio(),
                                     tk(T::Simbolo, QStringLiteral("("))});
        return true;
    }
    return false;
}

// Runs until no SELECT with a TOP is left to rewrite; a PERCENT TOP left in place is passed over
// on each scan.
void top(V& t) {
    while (unTop(t)) {}
}

// ---------------------------------------------------------------- DELETE T

void deleteSinFrom(V& t) {
    // Turns "DELETE T WHERE ..." into "DELETE FROM T WHERE ...".
    for (int i = 0; i < tam(t); ++i) {
        if (!esPalabra(t[i], "DELETE")) continue;
        // ON DELETE CASCADE, AFTER DELETE ON ...: not a statement.
        const int p = ant(t, i);
        // DELETE after these words is part of a trigger or foreign-key clause, or an item in a
        // list of trigger events, not the start of a DELETE statement.
        if (p >= 0 && (esPalabra(t[p], "ON") || esPalabra(t[p], "AFTER") || esPalabra(t[p], "BEFORE") ||
                       esPalabra(t[p], "FOR") || esPalabra(t[p], "OF") || esSimbolo(t[p], ',')))
            continue;
        const int j = sig(t, i);
        // A DELETE already followed by FROM or TOP, or by something that is not a name, is left
        // unchanged.
        if (j >= tam(t) || !esNombre(t[j]) || esPalabra(t[j], "FROM") || esPalabra(t[j], "TOP")) continue;
        int k = j;  // a qualified name
        while (sig(t, k) + 1 < tam(t) && esSimbolo(t[sig(t, k)], '.')) k = sig(t, sig(t, k));
        const int despues = sig(t, k);
        if (despues < tam(t) && esPalabra(t[despues], "FROM")) continue;  // DELETE alias FROM ...: left as is
        // FROM and a blank go in before the name at j, so the indices checked above are not needed
        // again.
        t.insert(t.begin() + j, {tk(T::Palabra, QStringLiteral("FROM")), espacio()});
    }
}

// ---------------------------------------------------------------- "+" and collation

const QSet<QString>& funcionesTexto() {
    // Calls whose result is text; a "+" next to one is read as concatenation.
    static const QSet<QString> s = {
        QStringLiteral("LTRIM"),   QStringLiteral("RTRIM"),     QStringLiteral("TRIM"),
        QStringLiteral("UPPER"),   QStringLiteral("LOWER"),     QStringLiteral("SUBSTRING"),
        QStringLiteral("SUBSTR"),  QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),
        QStringLiteral("REPLACE"), QStringLiteral("REPLICATE"), QStringLiteral("SPACE"),
        QStringLiteral("CHAR"),    QStringLiteral("NCHAR"),     QStringLiteral("STR"),
        QStringLiteral("CONCAT"),  QStringLiteral("STUFF"),     QStringLiteral("REVERSE"),
    };
    return s;
}

// Calls that return one of their arguments, so they are as textual as their arguments.
const QSet<QString>& funcionesDeArgumentos() {
    static const QSet<QString> s = {QStringLiteral("IFNULL"), QStringLiteral("ISNULL"), QStringLiteral("COALESCE"),
                                    QStringLiteral("NULLIF"), QStringLiteral("MAX"), QStringLiteral("MIN")};
    return s;
}

// The values are ordered so std::max keeps the strongest. Columna means a known text column, and
// Fuerte means a text literal or a call that returns text.
enum class Textual { Nada = 0, Columna = 1, Fuerte = 2 };

// One operand between "+" signs, spanning tokens [ini, fin] inclusive.
struct Atomo {
    enum Clase { Literal, Numero, Funcion, Grupo, Nombre, Caso, Otro } clase;
    int ini, fin;      // tokens [ini, fin]
    QString nombre;    // function name (upper case) or the column's last name part
    int abre = -1;     // "(" of a function or group
};

// Turns "+" between text operands into "||" and, where collation is on, adds COLLATE SQLSERVER
// after calls that return text. It changes only the text of tokens and never inserts or erases
// them, so every index read earlier stays valid through the recursion.
class Concatenacion {
public:
    Concatenacion(V& t, const EsColumnaTexto& esTexto, bool conColacion)
        : t_(t), esTexto_(esTexto), colacion_(conColacion) {}

    // Rewrites the range [ini, fin) and tells how textual its operands are.
    // Inside the arguments of a call no collation is added (it counts only
    // where the value is compared or sorted).
    Textual rango(int ini, int fin, bool dentroDeFuncion) {
        // All atoms of the range are read before any is evaluated. Evaluating can respell a ")" as
        // ") COLLATE SQLSERVER", which esSimbolo and cierre would no longer match.
        std::vector<Atomo> atomos;
        std::vector<int> masEntre;  // index in `atomos` of the left operand of each "+"
        std::vector<Textual> clases;
        // The walk starts at ini when that token is significant, otherwise at the next significant
        // one.
        for (int i = ini < tam(t_) && significativo(t_[ini]) ? ini : sig(t_, ini); i < fin; i = sig(t_, i)) {
            if (esSimbolo(t_[i], '+')) {
                // A "+" is recorded only when it follows the atom just read, so a "+" that follows
                // nothing in the range is ignored.
                if (!atomos.empty() && atomos.back().fin == ant(t_, i)) masEntre.push_back(int(atomos.size()) - 1);
                continue;
            }
            Atomo a = lee(i, fin);
            atomos.push_back(a);
            // The loop's sig then moves past the whole atom, so the tokens inside a group, call or
            // CASE are not read again at this level.
            i = a.fin;
        }
        Textual total = Textual::Nada;
        clases.reserve(atomos.size());
        // Evaluating groups, calls and CASE recurses into rango, which rewrites the inner "+"
        // signs before this level's chains.
        for (const Atomo& a : atomos) {
            const Textual c = evalua(a, dentroDeFuncion);
            clases.push_back(c);
            total = std::max(total, c);
        }
        // Chains a + b + c: the "+" between atoms k and k+1.
        for (size_t m = 0; m < masEntre.size();) {
            size_t n = m;
            while (n + 1 < masEntre.size() && masEntre[n + 1] == masEntre[n] + 1) ++n;
            const int primero = masEntre[m], ultimo = masEntre[n] + 1;
            bool fuerte = false, columna = false, numero = false;
            for (int k = primero; k <= ultimo && k < int(atomos.size()); ++k) {
                fuerte |= clases[k] == Textual::Fuerte;
                columna |= clases[k] == Textual::Columna;
                numero |= atomos[k].clase == Atomo::Numero;
            }
            if (fuerte || (columna && !numero))
                for (size_t q = m; q <= n; ++q) {
                    const Atomo& izq = atomos[masEntre[q]];
                    // The "+" is the first significant token after the left operand.
                    const int mas = sig(t_, izq.fin);
                    if (mas < tam(t_) && esSimbolo(t_[mas], '+')) t_[mas].texto = QStringLiteral("||");
                }
            m = n + 1;
        }
        return total;
    }

private:
    // Reads the atom that starts at i and never lets it reach fin. A group or call whose ")" lies
    // at or beyond fin is cut at fin - 1. A CASE ends at the END that brings nested CASE words
    // back to depth 0.
    Atomo lee(int i, int fin) {
        const Token& k = t_[i];
        if (k.tipo == T::Texto) return {Atomo::Literal, i, i, {}};
        if (k.tipo == T::Numero) return {Atomo::Numero, i, i, {}};
        if (esSimbolo(k, '(')) return {Atomo::Grupo, i, std::min(cierre(t_, i), fin - 1), {}, i};
        if (esPalabra(k, "CASE")) {
            int d = 0;
            for (int m = i; m < fin; m = sig(t_, m)) {
                if (esPalabra(t_[m], "CASE")) ++d;
                else if (esPalabra(t_[m], "END") && --d == 0) return {Atomo::Caso, i, m, {}};
            }
            return {Atomo::Caso, i, fin - 1, {}};
        }
        // A dotted name such as t.[Name] or a.* is one atom; its nombre is the last part without
        // delimiters, which is what the column test receives.
        if (esNombre(k) || k.tipo == T::Variable) {
            int ultimo = i;
            while (true) {
                const int punto = sig(t_, ultimo);
                if (punto >= fin || !esSimbolo(t_[punto], '.')) break;
                const int nombre = sig(t_, punto);
                if (nombre >= fin || !(esNombre(t_[nombre]) || esSimbolo(t_[nombre], '*'))) break;
                ultimo = nombre;
            }
            const int abre = sig(t_, ultimo);
            // Only a single-part name followed by "(" is a call. After a dotted name the "(" is
            // read as the next atom, a group.
            if (abre < fin && esSimbolo(t_[abre], '(') && ultimo == i)
                return {Atomo::Funcion, i, std::min(cierre(t_, abre), fin - 1), mayus(k), abre};
            return {Atomo::Nombre, i, ultimo, sinComillas(t_[ultimo])};
        }
        // Operators, keywords and other symbols are one-token atoms that count as not textual.
        return {Atomo::Otro, i, i, {}};
    }

    Textual evalua(const Atomo& a, bool dentroDeFuncion) {
        switch (a.clase) {
        case Atomo::Literal: return Textual::Fuerte;
        case Atomo::Numero:
        case Atomo::Otro: return Textual::Nada;
        // When esTexto_ tests false, no name counts as a text column.
        case Atomo::Nombre: return esTexto_ && esTexto_(a.nombre) ? Textual::Columna : Textual::Nada;
        // A parenthesised group is as textual as its contents, read with the same dentroDeFuncion.
        case Atomo::Grupo: return rango(a.abre + 1, a.fin, dentroDeFuncion);
        case Atomo::Caso: {
            // The contents, from after CASE up to END, are rewritten first; their textuality is
            // discarded, since only the results decide the CASE's.
            rango(sig(t_, a.ini), a.fin, dentroDeFuncion);
            // Textual when a result (after THEN or ELSE) is a text literal.
            int d = 0;
            for (int k = a.ini; k < a.fin; ++k) {
                if (esSimbolo(t_[k], '(')) ++d;
                else if (esSimbolo(t_[k], ')')) --d;
                else if (d == 0 && (esPalabra(t_[k], "THEN") || esPalabra(t_[k], "ELSE"))) {
                    const int v = sig(t_, k);
                    if (v < a.fin && t_[v].tipo == T::Texto) return Textual::Fuerte;
                }
            }
            return Textual::Nada;
        }
        case Atomo::Funcion: {
            Textual r = Textual::Nada;
            bool deTexto = funcionesTexto().contains(a.nombre);
            // The functions pass has already turned CONVERT's first argument into a text, so
            // CONVERT(varchar(10), x) shows up here as 'VARCHAR(10)' once upper-cased.
            if (a.nombre == u"CONVERT") {
                const int primero = sig(t_, a.abre);
                const QString tipo = primero < a.fin ? t_[primero].texto.toUpper() : QString();
                deTexto = primero < a.fin && t_[primero].tipo == T::Texto &&
                          (tipo.startsWith(u"'VARCHAR") || tipo.startsWith(u"'NVARCHAR") ||
                           tipo.startsWith(u"'CHAR") || tipo.startsWith(u"'NCHAR") || tipo.startsWith(u"'TEXT"));
            }
            // The arguments are always rewritten, with dentroDeFuncion set, so no collation is
            // added inside them.
            const Textual interior = rango(a.abre + 1, a.fin, true);
            if (deTexto) r = Textual::Fuerte;
            else if (funcionesDeArgumentos().contains(a.nombre)) r = interior;
            // The collation rides on the call's own ")" token. It is added only outside other
            // calls' arguments, for a textual result, when the call really ends with ")", and when
            // no COLLATE already follows.
            if (colacion_ && !dentroDeFuncion && r != Textual::Nada && a.fin < tam(t_) &&
                esSimbolo(t_[a.fin], ')')) {
                const int despues = sig(t_, a.fin);
                if (despues >= tam(t_) || !esPalabra(t_[despues], "COLLATE"))
                    t_[a.fin].texto = QStringLiteral(") COLLATE SQLSERVER");
            }
            return r;
        }
        }
        return Textual::Nada;
    }

    // Held by reference: the vector must outlive this object, and every rewrite lands directly in
    // it.
    V& t_;
    const EsColumnaTexto& esTexto_;
    bool colacion_;
};

// ---------------------------------------------------------------- DDL

bool esTipoCaracteres(const QString& w) {
    static const QSet<QString> s = {QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR"), QStringLiteral("CHAR"),
                                    QStringLiteral("NCHAR"),   QStringLiteral("CHARACTER"), QStringLiteral("TEXT"),
                                    QStringLiteral("NTEXT"),   QStringLiteral("CLOB")};
    return s.contains(w);
}

// One column definition in [ini, fin): a collation after a text type, and
// DEFAULT (literal) without its parentheses.
void definicionColumna(V& t, int ini, int fin) {
    // ini may equal tam(t) when the list ends, hence the bounds test before reading t[ini].
    const int nombre = en(t, ini) && significativo(t[ini]) ? ini : sig(t, ini);
    if (nombre >= fin) return;
    const QString primera = mayus(t[nombre]);
    if (primera == u"CONSTRAINT" || primera == u"PRIMARY" || primera == u"FOREIGN" || primera == u"UNIQUE" ||
        primera == u"CHECK")
        return;
    bool conColacion = false;
    // A definition that already has a COLLATE anywhere gets no added collation.
    for (int k = nombre; k < fin; ++k) conColacion |= esPalabra(t[k], "COLLATE");
    // DEFAULT ( 'x' ) -> DEFAULT 'x'
    for (int k = nombre; k < fin; ++k) {
        if (!esPalabra(t[k], "DEFAULT")) continue;
        const int abre = sig(t, k);
        if (abre >= fin || !esSimbolo(t[abre], '(')) continue;
        const int valor = sig(t, abre);
        const int cierra = valor < fin ? sig(t, valor) : fin;
        if (cierra < fin && esSimbolo(t[cierra], ')') && (t[valor].tipo == T::Texto || t[valor].tipo == T::Numero)) {
            // The parentheses are emptied rather than erased, so the indices of the caller's list
            // walk stay valid.
            t[abre].texto = QString();
            t[cierra].texto = QString();
        }
    }
    const int tipo = sig(t, nombre);
    // The type must be the word right after the column name and a character type, such as VARCHAR,
    // NTEXT or CLOB.
    if (tipo >= fin || t[tipo].tipo != T::Palabra || conColacion || !esTipoCaracteres(mayus(t[tipo]))) return;
    int ultimo = tipo;
    const int abre = sig(t, tipo);
    // The collation goes after the type's size when there is one: "Nombre VARCHAR(50) NOT NULL"
    // becomes "Nombre VARCHAR(50) COLLATE SQLSERVER NOT NULL".
    if (abre < fin && esSimbolo(t[abre], '(')) ultimo = std::min(cierre(t, abre), fin - 1);
    t[ultimo].texto += QStringLiteral(" COLLATE SQLSERVER");
}

// CREATE TABLE name ( defs ) and ALTER TABLE name ADD [COLUMN] def.
bool definiciones(V& t) {
    const int a = sig(t, -1);
    if (a >= tam(t)) return false;
    const int b = sig(t, a);
    if (b >= tam(t) || !esPalabra(t[b], "TABLE")) return false;
    if (esPalabra(t[a], "CREATE")) {
        int abre = b;
        while (abre < tam(t) && !esSimbolo(t[abre], '(')) abre = sig(t, abre);
        if (abre >= tam(t)) return true;
        const int c = cierre(t, abre);
        // d keeps commas inside a definition, as in DECIMAL(10,2), from splitting it; the closing
        // ")" at c ends the last definition.
        int desde = abre + 1, d = 0;
        for (int k = abre + 1; k <= c && k < tam(t); ++k) {
            if (k == c || (d == 0 && esSimbolo(t[k], ','))) {
                definicionColumna(t, desde, k);
                desde = k + 1;
            } else if (esSimbolo(t[k], '(')) ++d;
            else if (esSimbolo(t[k], ')')) --d;
        }
        return true;
    }
    if (esPalabra(t[a], "ALTER")) {
        for (int k = b; k < tam(t); k = sig(t, k))
            if (esPalabra(t[k], "ADD")) {
                int desde = sig(t, k);
                if (desde < tam(t) && esPalabra(t[desde], "COLUMN")) desde = sig(t, desde);
                // The added definition runs to the end of the statement.
                definicionColumna(t, desde, tam(t));
                break;
            }
        return true;
    }
    return esPalabra(t[a], "DROP");
}

// ---------------------------------------------------------------- batches

const QSet<QString>& opcionesSesion() {
    // Words after SET that make it a session option; such a piece is dropped from a batch and
    // starts a new statement in iniciaSentencia.
    static const QSet<QString> s = {
        QStringLiteral("NOCOUNT"),          QStringLiteral("DATEFORMAT"),   QStringLiteral("ANSI_WARNINGS"),
        QStringLiteral("ANSI_NULLS"),       QStringLiteral("ANSI_PADDING"), QStringLiteral("QUOTED_IDENTIFIER"),
        QStringLiteral("XACT_ABORT"),       QStringLiteral("TRANSACTION"),  QStringLiteral("LANGUAGE"),
        QStringLiteral("ROWCOUNT"),         QStringLiteral("ARITHABORT"),   QStringLiteral("CONCAT_NULL_YIELDS_NULL"),
        QStringLiteral("IMPLICIT_TRANSACTIONS"), QStringLiteral("LOCK_TIMEOUT"), QStringLiteral("DEADLOCK_PRIORITY"),
        QStringLiteral("DATEFIRST"),
    };
    return s;
}

bool esPalabraTransaccion(const Token& k) {
    return esPalabra(k, "TRAN") || esPalabra(k, "TRANSACTION") || esPalabra(k, "WORK");
}

// The first two words of the statement being read, and whether an INSERT has reached VALUES.
struct Estado {
    QString primera, segunda;
    bool conValues = false;
};

// Decides whether the word at i starts a new statement, given the one in progress. Nothing splits
// the body of CREATE TRIGGER, PROCEDURE, PROC or FUNCTION. A SELECT continues an INSERT that has
// no VALUES, as in INSERT INTO t SELECT ..., but starts a new statement after INSERT ... VALUES
// (1).
bool iniciaSentencia(const V& t, int i, const Estado& e) {
    const QString w = mayus(t[i]);
    if (e.primera == u"CREATE" &&
        (e.segunda == u"TRIGGER" || e.segunda == u"PROCEDURE" || e.segunda == u"PROC" || e.segunda == u"FUNCTION"))
        return false;
    const int p = ant(t, i);
    const QString previa = p >= 0 ? mayus(t[p]) : QString();
    const int n = sig(t, i);
    const QString siguiente = n < tam(t) ? mayus(t[n]) : QString();
    // After these words INSERT, UPDATE or DELETE name trigger events or a referential action, not
    // a statement.
    if (w == u"INSERT" || w == u"UPDATE" || w == u"DELETE")
        return previa != u"ON" && previa != u"FOR" && previa != u"OF" && previa != u"AFTER" &&
               previa != u"BEFORE" && previa != u"INSTEAD" && previa != u",";
    if (w == u"CREATE" || w == u"DROP" || w == u"ALTER" || w == u"TRUNCATE" || w == u"COMMIT" ||
        w == u"ROLLBACK" || w == u"GO")
        return true;
    if (w == u"BEGIN") return siguiente == u"TRAN" || siguiente == u"TRANSACTION";
    if (w == u"SET") return opcionesSesion().contains(siguiente);
    if (w == u"SELECT")
        return previa != u"UNION" && previa != u"ALL" && previa != u"EXCEPT" && previa != u"INTERSECT" &&
               previa != u"AS" && !(e.primera == u"INSERT" && !e.conValues) && e.primera != u"CREATE" &&
               e.primera != u"WITH";
    return false;
}

// A piece of a batch as a range of its tokens.
struct Tramo {
    Pieza::Clase clase;
    int desde = 0, hasta = 0;
};

// The tokens of [desde, hasta) without the blanks at both ends, as
// QString::trimmed leaves the text they spell (a trailing comment or an
// unterminated quote loses its own trailing blanks).
V recortados(const V& t, int desde, int hasta) {
    while (desde < hasta && t[desde].tipo == T::Espacio) ++desde;
    while (hasta > desde && t[hasta - 1].tipo == T::Espacio) --hasta;
    // A copy: the caller's tokens keep their text.
    V r(t.begin() + desde, t.begin() + hasta);
    if (!r.empty()) {
        // Blanks at the end of the last token, such as a "--" comment's trailing spaces, are cut
        // too, matching what trimmed() does to the spelled text.
        QString& u = r.back().texto;
        qsizetype n = u.size();
        while (n > 0 && u[n - 1].isSpace()) --n;
        if (n < u.size()) u.truncate(n);
    }
    return r;
}

// One piece: a transaction word (with its optional name) or a statement.
void agregaPieza(std::vector<Tramo>& r, const V& t, int desde, int hasta) {
    const int a = desde < hasta && significativo(t[desde]) ? desde : sig(t, desde);
    if (a >= hasta) return;
    const QString w = mayus(t[a]);
    const int b = sig(t, a);
    Pieza::Clase clase = Pieza::Clase::Sentencia;
    int resto = hasta;
    if (w == u"BEGIN" && b < hasta && (esPalabra(t[b], "TRAN") || esPalabra(t[b], "TRANSACTION"))) {
        clase = Pieza::Clase::Inicia;
        resto = sig(t, b);
    } else if (w == u"COMMIT" || w == u"ROLLBACK") {
        clase = w == u"COMMIT" ? Pieza::Clase::Confirma : Pieza::Clase::Revierte;
        // A COMMIT or ROLLBACK with no transaction word goes on straight after the command word.
        resto = (b < hasta && esPalabraTransaccion(t[b])) ? sig(t, b) : b;
    } else if (w == u"GO" && b >= hasta) {
        return;
    } else if (w == u"SET" && b < hasta && opcionesSesion().contains(mayus(t[b]))) {
        return;
    }
    if (clase == Pieza::Clase::Sentencia) {
        r.push_back({clase, a, hasta});
        return;
    }
    // The piece's class alone drives recorreLote; its range is never spelled.
    r.push_back({clase, 0, 0});
    // A transaction name may follow; anything after it is sent as written.
    if (resto < hasta && esNombre(t[resto])) resto = sig(t, resto);
    if (resto < hasta) r.push_back({Pieza::Clase::Sentencia, resto, hasta});
}

// The pieces of a batch already read into tokens.
std::vector<Tramo> tramos(const V& t) {
    std::vector<Tramo> r;
    int inicio = 0, d = 0;
    bool salto = false;
    Estado e;
    for (int i = 0; i < tam(t); ++i) {
        const Token& k = t[i];
        if (k.tipo == T::Espacio) {
            // A "--" comment holds no line break, so the break after it sits in the following
            // blank token and still counts.
            salto |= k.texto.contains(u'\n') || k.texto.contains(u'\r');
            continue;
        }
        // Comments neither start statements nor clear salto, so a break before a comment still
        // counts for the word after it.
        if (k.tipo == T::Comentario) continue;
        if (esSimbolo(k, '(')) ++d;
        else if (esSimbolo(k, ')')) d = std::max(0, d - 1);
        else if (d == 0 && esSimbolo(k, ';')) {
            agregaPieza(r, t, inicio, i);
            inicio = i + 1;
            e = Estado();
            salto = false;
            continue;
        } else if (d == 0 && k.tipo == T::Palabra) {
            // Transaction words end the statement before them even on the same line.
            const bool transaccion = esPalabra(k, "COMMIT") || esPalabra(k, "ROLLBACK") ||
                                     (esPalabra(k, "BEGIN") && sig(t, i) < tam(t) &&
                                      (esPalabra(t[sig(t, i)], "TRAN") || esPalabra(t[sig(t, i)], "TRANSACTION")));
            const bool trasTransaccion = e.primera == u"BEGIN" || e.primera == u"COMMIT" || e.primera == u"ROLLBACK";
            if (!e.primera.isEmpty() && (salto || transaccion || trasTransaccion) && iniciaSentencia(t, i, e)) {
                agregaPieza(r, t, inicio, i);
                inicio = i;
                e = Estado();
            }
            if (e.primera.isEmpty()) e.primera = mayus(k);
            else if (e.segunda.isEmpty()) e.segunda = mayus(k);
            if (e.primera == u"INSERT" && esPalabra(k, "VALUES")) e.conValues = true;
        }
        // Any other significant token clears salto, so the break must come directly before the
        // word, with only blanks and comments between.
        salto = false;
    }
    // The tail after the last split is the final piece, and agregaPieza drops it when it is empty.
    agregaPieza(r, t, inicio, tam(t));
    return r;
}

} // namespace

// Statement pieces carry their text as written, not adapted and without the blanks at both ends;
// transaction pieces carry an empty text.
std::vector<Pieza> separaLote(const QString& lote) {
    const V t = sql::tokeniza(lote);
    std::vector<Pieza> r;
    for (const Tramo& p : tramos(t))
        r.push_back({p.clase, p.clase == Pieza::Clase::Sentencia ? sql::une(recortados(t, p.desde, p.hasta)) : QString()});
    return r;
}

bool masDeUnaSentencia(const QString& texto) { return masDeUnaSentencia(sql::tokeniza(texto)); }

// Stricter than tramos: a statement-starting word counts even on the same line. Any significant
// token other than ";" after a ";" that closed a statement also counts, while ";" before any
// statement does not.
bool masDeUnaSentencia(const V& t) {
    int d = 0;
    Estado e;
    bool cerrada = false;   // a ";" ended the statement
    for (int i = 0; i < tam(t); ++i) {
        const Token& k = t[i];
        if (k.tipo == T::Espacio || k.tipo == T::Comentario) continue;
        if (cerrada && !esSimbolo(k, ';')) return true;
        if (esSimbolo(k, '(')) ++d;
        else if (esSimbolo(k, ')')) d = std::max(0, d - 1);
        else if (d == 0 && esSimbolo(k, ';')) cerrada = !e.primera.isEmpty();
        else if (d == 0 && k.tipo == T::Palabra) {
            const QString w = mayus(k);
            // The statement that follows WITH and its common tables is the WITH's own.
            if (e.primera == u"WITH" &&
                (w == u"SELECT" || w == u"INSERT" || w == u"UPDATE" || w == u"DELETE" || w == u"MERGE")) {
                e = Estado();
                e.primera = w;
                continue;
            }
            // ALTER TABLE ... ADD / DROP belong to the ALTER.
            const bool deAlter = e.primera == u"ALTER" && (w == u"DROP" || w == u"CREATE" || w == u"ALTER");
            if (!e.primera.isEmpty() && !deAlter && iniciaSentencia(t, i, e)) return true;
            if (e.primera.isEmpty()) e.primera = w;
            else if (e.segunda.isEmpty()) e.segunda = w;
            if (e.primera == u"INSERT" && esPalabra(k, "VALUES")) e.conValues = true;
        }
    }
    return false;
}

namespace {
// A statement refused before it is adapted or run.
ErrorBackend rechazo(long nativo, const QString& mensaje) {
    return ErrorBackend({errorProveedor(Err::ErrorProveedor, nativo, QStringLiteral("42000"), mensaje,
                                        QStringLiteral("ado.SQLite"))});
}

// Parentheses and CASE nested deeper than any real statement are refused
// before the rewriting (which descends into each level) begins.
constexpr int kAnidamientoMaximo = 200;

// "(" and CASE open a level, while ")" and END close one but never below zero. The throw comes at
// the 201st open level, so a single level of parentheses inside 200 does not trip it.
void exigeAnidamiento(const V& t) {
    int nivel = 0;
    for (const Token& k : t) {
        if (esSimbolo(k, '(') || esPalabra(k, "CASE")) {
            if (++nivel > kAnidamientoMaximo)
                throw rechazo(0, QStringLiteral("La sentencia anida más de %1 niveles de paréntesis o CASE.")
                                     .arg(kAnidamientoMaximo));
        } else if ((esSimbolo(k, ')') || esPalabra(k, "END")) && nivel > 0) {
            --nivel;
        }
    }
}

// A text that ends inside a quoted text, a quoted or bracketed name or a
// /* comment is refused as SQL Server refuses it: the rewriting would move
// words around a token that swallows all that follows it (TOP's LIMIT put
// after an open quote makes another, valid, statement). Only the last token
// can be open.
void exigeCerrados(const V& t) {
    // sql::sinCerrar reads only the last token, the only one that can be open.
    if (t.empty() || !sql::sinCerrar(t.back())) return;
    const QString& s = t.back().texto;
    if (t.back().tipo == T::Comentario)
        throw rechazo(Nativo::FinDeComentario, QStringLiteral("Falta la marca de fin de comentario '*/'."));
    // The message quotes what follows the opening quote: for N'abc and for 'abc alike it shows
    // abc, so an N prefix skips two characters.
    const qsizetype comilla = s.front() == u'N' || s.front() == u'n' ? 2 : 1;
    throw rechazo(Nativo::ComillaNoCerrada,
                  QStringLiteral("Comilla no cerrada después de la cadena de caracteres '%1'.").arg(s.mid(comilla)));
}

// SQLite runs a "--" comment on to the next line feed: where the one rule
// ends it at a carriage return without one, a line feed follows the CR, or
// SQLite would read the rest of the line as comment (a WHERE lost).
void finDeComentarios(V& t) {
    for (int i = 0; i + 1 < tam(t); ++i) {
        if (!sql::esComentarioDeLinea(t[i])) continue;
        QString& s = t[i + 1].texto;
        if (!s.isEmpty() && sql::terminaComentario(s.front()) && !s.contains(u'\n')) s.insert(1, u'\n');
    }
}
} // namespace

// Tokenizes and hands over to the token overload.
QString adaptaSentencia(const QString& sqlTexto, const EsColumnaTexto& esColumnaTexto) {
    return adaptaSentencia(sql::tokeniza(sqlTexto), esColumnaTexto);
}

// Takes the tokens by value and rewrites that copy. funciones runs before the concatenation pass
// because it renames ISNULL and turns CONVERT's type into the text that pass reads.
// finDeComentarios runs last so it sees each comment's final neighbour. Collation is added only
// when the first word is SELECT, INSERT, UPDATE, DELETE or WITH.
QString adaptaSentencia(V t, const EsColumnaTexto& esColumnaTexto) {
    exigeCerrados(t);
    exigeAnidamiento(t);
    quitaSugerencias(t);
    quitaPropietarios(t);
    nombresYTextos(t);
    funciones(t);
    top(t);
    deleteSinFrom(t);
    if (!definiciones(t)) {
        const int a = sig(t, -1);
        const bool dml = a < tam(t) && (esPalabra(t[a], "SELECT") || esPalabra(t[a], "INSERT") ||
                                        esPalabra(t[a], "UPDATE") || esPalabra(t[a], "DELETE") ||
                                        esPalabra(t[a], "WITH"));
        Concatenacion(t, esColumnaTexto, dml).rango(0, tam(t), false);
    }
    finDeComentarios(t);
    return sql::une(t).trimmed();
}

// Gives the table a CREATE, ALTER or DROP [TEMP | TEMPORARY] TABLE [IF [NOT] EXISTS] statement
// names, as the last part of its name without delimiters: "DROP TABLE IF EXISTS dbo.[Clientes]"
// gives Clientes. Any other text gives an empty string.
QString tablaDefinida(const QString& sqlTexto) {
    // Only a text with the word TABLE can define one: a row's INSERT is not read twice.
    if (!sqlTexto.contains(QLatin1String("TABLE"), Qt::CaseInsensitive)) return {};
    const V t = sql::tokeniza(sqlTexto);
    const int a = sig(t, -1);
    if (a >= tam(t) || !(esPalabra(t[a], "CREATE") || esPalabra(t[a], "ALTER") || esPalabra(t[a], "DROP")))
        return {};
    int b = sig(t, a);
    if (b < tam(t) && (esPalabra(t[b], "TEMP") || esPalabra(t[b], "TEMPORARY"))) b = sig(t, b);
    if (b >= tam(t) || !esPalabra(t[b], "TABLE")) return {};
    int n = sig(t, b);
    // IF [NOT] EXISTS
    if (n < tam(t) && esPalabra(t[n], "IF")) {
        n = sig(t, n);
        if (n < tam(t) && esPalabra(t[n], "NOT")) n = sig(t, n);
        // Steps over EXISTS to the table name.
        n = sig(t, n);
    }
    // The last part of a qualified name.
    while (n < tam(t) && sig(t, n) < tam(t) && esSimbolo(t[sig(t, n)], '.')) n = sig(t, sig(t, n));
    return n < tam(t) && esNombre(t[n]) ? sinComillas(t[n]) : QString();
}

// Empty unless the text forms exactly one statement piece. Two statements, a transaction command,
// or a text that is only GO or a SET option all give an empty string.
QString adaptaSola(const V& t, const EsColumnaTexto& esColumnaTexto) {
    exigeCerrados(t);  // also where the split would drop the open token (after GO)
    const std::vector<Tramo> piezas = tramos(t);
    if (piezas.size() != 1 || piezas.front().clase != Pieza::Clase::Sentencia) return {};
    return adaptaSentencia(recortados(t, piezas.front().desde, piezas.front().hasta), esColumnaTexto);
}

void recorreLote(const QString& lote, Backend& b, const EsColumnaTexto& esColumnaTexto, long timeout,
                 const std::function<void(const QString&)>& corre) {
    recorreLote(sql::tokeniza(lote), b, esColumnaTexto, timeout, corre);
}

void recorreLote(const V& t, Backend& b, const EsColumnaTexto& esColumnaTexto, long timeout,
                 const std::function<void(const QString&)>& corre) {
    // An open quote or comment in the tail refuses the whole batch before anything runs. Nesting
    // is checked per statement inside adaptaSentencia, so pieces before a too-deep one have
    // already run when it throws.
    exigeCerrados(t);  // before any piece of the batch runs
    for (const Tramo& p : tramos(t)) {
        switch (p.clase) {
        // Pieces run strictly in batch order. Transaction commands go straight to the backend, and
        // ROLLBACK gets no timeout.
        case Pieza::Clase::Inicia: b.iniciaTransaccion(timeout); break;
        case Pieza::Clase::Confirma: b.confirmaTransaccion(timeout); break;
        case Pieza::Clase::Revierte: b.revierteTransaccion(); break;
        case Pieza::Clase::Sentencia: corre(adaptaSentencia(recortados(t, p.desde, p.hasta), esColumnaTexto)); break;
        }
    }
}

// The first call reads every column of every table once into clases_, keyed by lower-cased name.
// Bit 1 marks a text type and bit 2 any other type, OR-ed across tables. A name is text only when
// every column so named is text: text in one table and numeric in another gives 3, and an unknown
// name gives 0.
bool ColumnasTexto::esTexto(Backend& b, const QString& nombre) {
    if (!leidas_) {
        clases_.clear();
        for (const QString& t : b.tablas())
            for (const InfoColumna& c : b.columnas(t)) clases_[c.Name.toLower()] |= esTipoTexto(c.Type) ? 1 : 2;
        // This method never clears leidas_, so tables created after the first call are not seen
        // here.
        leidas_ = true;
    }
    return clases_.value(nombre.toLower()) == 1;
}

} // namespace ado::adapta
