// LIKE pattern writer: the pattern stands between apostrophes as one quoted
// text, and it finds the typed text itself, "%", "_" and "[" included
// (as a beginning, or anywhere with blanks as wildcards).
#include "fuzz/Fuzz.h"
#include "db/TokensSQL.h"
#include "db/ado/FuncionesSQLite.h"
#include "lookup/SentenciasConsulta.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n < 1 || n > 2000) return 0;
    const bool cualquierParte = datos[0] & 1;
    const QString texto = fuzz::texto(datos + 1, n - 1);
    const QString patron = consultas::PatronBusqueda(texto, cualquierParte);
    const QString literal = u'\'' + patron + u'\'';
    const auto t = sql::tokeniza(literal);
    EXIGE(t.size() == 1 && t[0].tipo == sql::Token::Tipo::Texto && t[0].texto == literal);

    const QString comoLike = QString(patron).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (cualquierParte) {
        EXIGE(ado::coincideLike(QStringLiteral("a") + texto + QStringLiteral("b"), comoLike));
    } else if (!texto.contains(u'*')) {
        EXIGE(ado::coincideLike(texto + QStringLiteral("zz"), comoLike));
        // A wildcard typed matches itself only.
        const qsizetype w = texto.indexOf(QRegularExpression(QStringLiteral("[%_]")));
        if (w >= 0) {
            QString otro = texto;
            otro[w] = u'Q';
            EXIGE(!ado::coincideLike(otro, comoLike));
        }
    }
    return 0;
}
