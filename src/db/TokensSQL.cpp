/*
 * Splits an SQL text into tokens that, joined again, give back the text exactly. The token kinds
 * are blanks, quoted texts, bracketed or double-quoted names, comments, numbers, variables, words
 * and symbols. leeToken picks the kind from the first one or two characters and finds where the
 * token ends, always past its start. tokeniza repeats this from each end, so every character falls
 * in one token and une rebuilds the input. A quoted run or block comment left open runs to the end
 * of the text, and sinCerrar detects this by reading a token again on its own.
 */
#include "db/TokensSQL.h"

namespace sql {
namespace {

bool esInicioPalabra(QChar c) { return c.isLetter() || c == u'_' || c == u'#'; }
bool esDePalabra(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$'; }
bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }
bool esHexa(QChar c) { return esDigito(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// End (one past) of a quoted run that opens at i with `abre` and closes with
// `cierra`, where a doubled closing character stands for itself. `cerrado`
// is left false when the text ends before the run is closed.
int finCitado(const QString& s, int i, QChar cierra, bool& cerrado) {
    const int n = s.size();
    int j = i + 1;
    while (j < n) {
        if (s[j] == cierra) {
            // A doubled closer stands for one character: in 'it''s' the scan steps over the '' and
            // stops at the last apostrophe.
            if (j + 1 < n && s[j + 1] == cierra) { j += 2; continue; }
            return j + 1;
        }
        ++j;
    }
    cerrado = false;
    return n;
}

int finComentarioBloque(const QString& s, int i, bool& cerrado) {
    const int n = s.size();
    int nivel = 0;
    int j = i;
    while (j < n) {
        if (s[j] == u'/' && j + 1 < n && s[j + 1] == u'*') { ++nivel; j += 2; continue; }
        if (s[j] == u'*' && j + 1 < n && s[j + 1] == u'/') {
            j += 2;
            if (--nivel == 0) return j;
            continue;
        }
        ++j;
    }
    cerrado = false;
    return n;
}

int finNumero(const QString& s, int i) {
    const int n = s.size();
    int j = i;
    // "0x" followed by hex digits is one number, and "0x" alone is a two-character token.
    if (s[j] == u'0' && j + 1 < n && (s[j + 1] == u'x' || s[j + 1] == u'X')) {
        j += 2;
        while (j < n && esHexa(s[j])) ++j;
        return j;
    }
    while (j < n && esDigito(s[j])) ++j;
    if (j < n && s[j] == u'.') {
        ++j;
        while (j < n && esDigito(s[j])) ++j;
    }
    // An exponent is taken only when a digit follows the e and its optional sign. "1e5" is one
    // number, but in "2E+x" the number ends before the E.
    if (j < n && (s[j] == u'e' || s[j] == u'E')) {
        int k = j + 1;
        if (k < n && (s[k] == u'+' || s[k] == u'-')) ++k;
        if (k < n && esDigito(s[k])) {
            while (k < n && esDigito(s[k])) ++k;
            j = k;
        }
    }
    return j;
}

bool esOperadorDoble(QChar a, QChar b) {
    // "<>", "<=", ">=", "!=", "!<" and "!>" each form one symbol, and any other symbol is a single
    // character.
    return (a == u'<' && (b == u'>' || b == u'=')) || (a == u'>' && b == u'=') ||
           (a == u'!' && (b == u'=' || b == u'<' || b == u'>'));
}

}  // namespace

bool terminaComentario(QChar c) { return c == u'\n' || c == u'\r'; }

bool esComentarioDeLinea(const Token& t) {
    return t.tipo == Token::Tipo::Comentario && t.texto.startsWith(QLatin1String("--"));
}

namespace {
// One token read where it begins; `cerrado` is left false for a quoted run
// or a block comment that the text ends before it is closed.
int leeToken(const QString& s, int i, Token::Tipo& tipo, bool& cerrado) {
    const int n = s.size();
    const QChar c = s[i];
    const QChar sig = i + 1 < n ? s[i + 1] : QChar();
    int fin;
    if (c.isSpace()) {
        tipo = Token::Tipo::Espacio;
        fin = i + 1;
        while (fin < n && s[fin].isSpace()) ++fin;
    } else if (c == u'\'') {
        tipo = Token::Tipo::Texto;
        fin = finCitado(s, i, u'\'', cerrado);
    } else if ((c == u'N' || c == u'n') && sig == u'\'') {
        tipo = Token::Tipo::Texto;
        fin = finCitado(s, i + 1, u'\'', cerrado);
    } else if (c == u'[') {
        tipo = Token::Tipo::Identificador;
        fin = finCitado(s, i, u']', cerrado);
    } else if (c == u'"') {
        tipo = Token::Tipo::Identificador;
        fin = finCitado(s, i, u'"', cerrado);
    } else if (c == u'-' && sig == u'-') {
        tipo = Token::Tipo::Comentario;
        fin = i + 2;
        while (fin < n && !terminaComentario(s[fin])) ++fin;
    } else if (c == u'/' && sig == u'*') {
        tipo = Token::Tipo::Comentario;
        fin = finComentarioBloque(s, i, cerrado);
    } else if (esDigito(c) || (c == u'.' && esDigito(sig))) {
        tipo = Token::Tipo::Numero;
        fin = finNumero(s, i);
    } else if (c == u'@' && (esDePalabra(sig))) {
        tipo = Token::Tipo::Variable;
        fin = i + 1;
        while (fin < n && esDePalabra(s[fin])) ++fin;
    } else if (esInicioPalabra(c)) {
        tipo = Token::Tipo::Palabra;
        fin = i + 1;
        while (fin < n && esDePalabra(s[fin])) ++fin;
    } else {
        tipo = Token::Tipo::Simbolo;
        fin = (i + 1 < n && esOperadorDoble(c, sig)) ? i + 2 : i + 1;
        // A surrogate pair stays whole.
        if (fin == i + 1 && c.isHighSurrogate() && i + 1 < n && sig.isLowSurrogate()) fin = i + 2;
    }
    return fin;
}
}  // namespace

int finToken(const QString& s, int i, Token::Tipo& tipo) {
    bool cerrado = true;
    return leeToken(s, i, tipo, cerrado);
}

bool sinCerrar(const Token& t) {
    if (t.texto.isEmpty()) return false;
    Token::Tipo tipo;
    bool cerrado = true;
    // Read alone, a token that reached the end of the input unclosed, such as "'abc", ends again
    // without its closer and sets cerrado to false. Words and numbers leave it true.
    leeToken(t.texto, 0, tipo, cerrado);
    return !cerrado;
}

std::vector<Token> tokeniza(const QString& s) {
    std::vector<Token> tokens;
    const int n = s.size();
    // One token per four characters is only a capacity guess that saves reallocations.
    tokens.reserve(size_t(n / 4 + 4));
    int i = 0;
    while (i < n) {
        Token::Tipo tipo;
        const int fin = finToken(s, i, tipo);
        // Each token also keeps the offset in `s` where it starts.
        tokens.push_back(Token{tipo, s.mid(i, fin - i), i});
        i = fin;
    }
    return tokens;
}

QString une(const std::vector<Token>& tokens) {
    qsizetype largo = 0;
    for (const auto& t : tokens) largo += t.texto.size();
    QString r;
    r.reserve(largo);
    for (const auto& t : tokens) r += t.texto;
    return r;
}

}  // namespace sql
