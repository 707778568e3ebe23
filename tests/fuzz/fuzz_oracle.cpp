// Oracle rewriter: it refuses (ErrorSistema) only a statement whose quoted
// text is left open, and every quoted text of what it writes is one of the
// statement's own or one it makes itself (a date format or a date): no
// apostrophe of a name, comment or text ever starts a new text. Every
// comment it writes is one of the statement's own (blanks at the end of a
// "--" comment aside): no comment runs over the text after it.
#include "fuzz/Fuzz.h"
#include "db/ReescrituraOracle.h"
#include "db/TokensSQL.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <QSet>

namespace {
using T = sql::Token::Tipo;
const QString kOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;");

bool textoAbierto(const sql::Token& t) {
    if (t.tipo != T::Texto) return false;
    const QString c = t.texto.startsWith(u'\'') ? t.texto : t.texto.mid(1);
    return c.size() < 2 || !c.endsWith(u'\'') || c.count(u'\'') % 2 != 0;
}

struct Textos {
    QSet<QString> cerrados;
    QSet<QString> comentarios;
    bool abierto = false;
};

Textos textos(const QString& s) {
    Textos r;
    for (const auto& t : sql::tokeniza(s)) {
        if (t.tipo == T::Comentario) {
            QString c = t.texto;
            if (sql::esComentarioDeLinea(t))
                while (!c.isEmpty() && c.back().isSpace()) c.chop(1);
            r.comentarios.insert(c);
        }
        if (t.tipo != T::Texto) continue;
        if (textoAbierto(t)) r.abierto = true;
        else r.cerrados.insert(t.texto);
    }
    return r;
}

void exigeTextosPropios(const QString& salida, const Textos& entrada) {
    static const QRegularExpression fecha(QStringLiteral("^'\\d\\d/\\d\\d/\\d{4}'$"));
    const Textos s = textos(salida);
    if (!entrada.abierto) EXIGE(!s.abierto);
    for (const QString& t : s.cerrados) {
        const bool propio = entrada.cerrados.contains(t) || t == u"'DD/MM/YYYY'" || fecha.match(t).hasMatch();
        if (!propio) std::fprintf(stderr, "texto ajeno: %s\nen: %s\n", qPrintable(t), qPrintable(salida));
        EXIGE(propio);
    }
    for (const QString& c : s.comentarios) {
        const bool propio = entrada.comentarios.contains(c);
        if (!propio) std::fprintf(stderr, "comentario ajeno: %s\nen: %s\n", qPrintable(c), qPrintable(salida));
        EXIGE(propio);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n > 20000) return 0;
    fuzz::iniciaQt();
    const QString entrada = fuzz::texto(datos, n);
    const Textos propios = textos(entrada);
    try {
        exigeTextosPropios(oracle::ORACLE_Dicc(entrada, kOracle), propios);
    } catch (const ErrorSistema& e) {
        EXIGE(e.Number == NumeroError::ArgumentoInvalido && propios.abierto);
    }
    exigeTextosPropios(oracle::AdaptaSQLOracle(entrada, kOracle), propios);
    QString copia = entrada;
    (void)oracle::FiltraSentenciaOracle(copia);
    const oracle::LoteOracle lote = oracle::PartirLoteOracle(entrada);
    for (const auto& paso : lote.pasos) exigeTextosPropios(paso.sentencia, propios);
    return 0;
}
