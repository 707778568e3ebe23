#pragma once
// Tokenizer of SQL Server statement text. Every character of the input ends
// up in exactly one token, so une(tokeniza(s)) == s for any text, including
// broken text (an unterminated quote or comment runs to the end).

#include <QString>
#include <vector>

namespace sql {

struct Token {
    enum class Tipo {
        Espacio,        // run of blanks, tabs and line breaks
        Palabra,        // keyword or plain name (also #temp names)
        Numero,         // 12, 1.5, .5, 1e-3, 0x1F
        Texto,          // 'quoted text' with '' inside; N'...' keeps its N
        Identificador,  // [bracketed] with ]] inside, or "double quoted" with "" inside
        Comentario,     // -- to the end of the line (break not included), or /* ... */ (nests)
        Simbolo,        // operators and punctuation; <> <= >= != !< !> are one token
        Variable        // @name or @@name
    };
    Tipo tipo;
    QString texto;
    int inicio;  // position of the first character in the input
};

std::vector<Token> tokeniza(const QString& sql);
// The end (one past) of the token that begins at `i` (< sql.size()), and its
// kind: the step tokeniza takes, for readers that need no copies.
int finToken(const QString& sql, int i, Token::Tipo& tipo);
// True for a quoted text or name, or a /* comment, that the text ends
// before it is closed (tokeniza makes such a token the last one), read from
// the token's own text.
bool sinCerrar(const Token& t);
// The one rule for where a "--" comment ends: before the first carriage
// return or line feed. Whatever rewrites statement text keeps it.
bool terminaComentario(QChar c);
// True for a "--" comment token (it runs to the end of its line).
bool esComentarioDeLinea(const Token& t);
QString une(const std::vector<Token>& tokens);

}  // namespace sql
