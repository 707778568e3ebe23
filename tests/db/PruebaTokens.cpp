/*
 * Checks the SQL tokenizer: each case compares the type and text of every token with a list, and
 * also that joining the tokens gives back the exact input and that each token starts where the one
 * before ended, so tokens cover the input without gaps or overlaps. The second test shows that an
 * unclosed text, identifier or comment runs to the end of the input.
 */
#include "db/TokensSQL.h"

#include <gtest/gtest.h>

using sql::Token;
using T = Token::Tipo;

namespace {

struct Esperado {
    T tipo;
    const char* texto;
};

void compara(const QString& entrada, std::vector<Esperado> esperado) {
    const auto tokens = sql::tokeniza(entrada);
    EXPECT_EQ(sql::une(tokens), entrada);
    // ASSERT stops the comparison here, so a wrong count never indexes past the end of esperado.
    ASSERT_EQ(tokens.size(), esperado.size()) << entrada.toStdString();
    int pos = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].tipo, esperado[i].tipo) << entrada.toStdString() << " #" << i;
        EXPECT_EQ(tokens[i].texto, QString::fromUtf8(esperado[i].texto)) << entrada.toStdString() << " #" << i;
        // For "SELECT * FROM T" the starts are 0, 6, 7, 8, 9, 13 and 14.
        EXPECT_EQ(tokens[i].inicio, pos);
        pos += tokens[i].texto.size();
    }
}

}  // namespace

TEST(TokensSQL, Tabla) {
    compara("SELECT * FROM T", {{T::Palabra, "SELECT"}, {T::Espacio, " "}, {T::Simbolo, "*"}, {T::Espacio, " "},
                                {T::Palabra, "FROM"}, {T::Espacio, " "}, {T::Palabra, "T"}});
    // A doubled apostrophe stays inside the text, and brackets inside a text do not start an
    // identifier.
    compara("x='O''Hara [x]'", {{T::Palabra, "x"}, {T::Simbolo, "="}, {T::Texto, "'O''Hara [x]'"}});
    compara("N'ñ' n", {{T::Texto, "N'ñ'"}, {T::Espacio, " "}, {T::Palabra, "n"}});
    compara("[Mi ]]Tabla].\"a\"\"b\"", {{T::Identificador, "[Mi ]]Tabla]"}, {T::Simbolo, "."},
                                        {T::Identificador, "\"a\"\"b\""}});
    // A line comment stops before the line break, and an apostrophe inside it starts no text.
    compara("a--c 'x\r\nb", {{T::Palabra, "a"}, {T::Comentario, "--c 'x"}, {T::Espacio, "\r\n"}, {T::Palabra, "b"}});
    compara("/* a /* b */ 'c */d", {{T::Comentario, "/* a /* b */ 'c */"}, {T::Palabra, "d"}});
    compara("1.5e-3+.5-0x1F 12", {{T::Numero, "1.5e-3"}, {T::Simbolo, "+"}, {T::Numero, ".5"}, {T::Simbolo, "-"},
                                  {T::Numero, "0x1F"}, {T::Espacio, " "}, {T::Numero, "12"}});
    compara("@v_1=@@ROWCOUNT", {{T::Variable, "@v_1"}, {T::Simbolo, "="}, {T::Variable, "@@ROWCOUNT"}});
    // "#" starts a word, and two-character operators make a single symbol.
    compara("#tmp<>a>=b!=c", {{T::Palabra, "#tmp"}, {T::Simbolo, "<>"}, {T::Palabra, "a"}, {T::Simbolo, ">="},
                              {T::Palabra, "b"}, {T::Simbolo, "!="}, {T::Palabra, "c"}});
    compara("(a,b);", {{T::Simbolo, "("}, {T::Palabra, "a"}, {T::Simbolo, ","}, {T::Palabra, "b"},
                       {T::Simbolo, ")"}, {T::Simbolo, ";"}});
}

TEST(TokensSQL, SinCerrarLlegaAlFinal) {
    compara("a 'sin fin", {{T::Palabra, "a"}, {T::Espacio, " "}, {T::Texto, "'sin fin"}});
    compara("[abc", {{T::Identificador, "[abc"}});
    compara("\"abc", {{T::Identificador, "\"abc"}});
    compara("/* abc", {{T::Comentario, "/* abc"}});
    compara("'", {{T::Texto, "'"}});
    // The final doubled apostrophe is an escaped one, so the text stays open to the end.
    compara("'it''", {{T::Texto, "'it''"}});
    // A lone "@" is a symbol, not a variable; empty input gives no tokens.
    compara("@", {{T::Simbolo, "@"}});
    compara("", {});
}
