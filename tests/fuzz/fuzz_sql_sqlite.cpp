// SQL tokenizer and SQLite adapter: the tokens give back the text exactly;
// adapting a statement never adds a statement separator, never leaves a
// quoted text open that was closed, ends every "--" comment where SQLite
// ends it (at a line feed), refuses every text left open (a quoted text or
// name, a /* comment), and refuses only by ErrorBackend.
#include "fuzz/Fuzz.h"
#include "db/TokensSQL.h"
#include "db/ado/AdaptaSQLite.h"
#include "db/ado/Backend.h"

namespace {
using T = sql::Token::Tipo;

bool abierto(const sql::Token& t) {
    const QString& s = t.texto;
    switch (t.tipo) {
    case T::Texto: {
        const QString cuerpo = s.startsWith(u'\'') ? s : s.mid(1);
        return cuerpo.size() < 2 || !cuerpo.endsWith(u'\'') || cuerpo.count(u'\'') % 2 != 0;
    }
    case T::Identificador:
        return s.size() < 2 || !s.endsWith(s.startsWith(u'[') ? u']' : u'"');
    case T::Comentario:
        return s.startsWith(QLatin1String("/*")) && !s.endsWith(QLatin1String("*/"));
    default:
        return false;
    }
}

struct Resumen {
    int separadores = 0;   // ";" outside parentheses
    bool algoAbierto = false;
};

Resumen resume(const std::vector<sql::Token>& t) {
    Resumen r;
    int nivel = 0;
    for (const auto& k : t) {
        r.algoAbierto |= abierto(k);
        if (k.tipo != T::Simbolo) continue;
        if (k.texto == u'(') ++nivel;
        else if (k.texto == u')' && nivel > 0) --nivel;
        else if (k.texto == u';' && nivel == 0) ++r.separadores;
    }
    return r;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n > 250000) return 0;
    const QString entrada = fuzz::texto(datos, n);
    const auto tokens = sql::tokeniza(entrada);
    EXIGE(sql::une(tokens) == entrada);
    int posicion = 0;
    for (const auto& t : tokens) {
        EXIGE(t.inicio == posicion && !t.texto.isEmpty());
        posicion += int(t.texto.size());
    }
    (void)ado::adapta::separaLote(entrada);
    (void)ado::adapta::masDeUnaSentencia(entrada);

    QString salida;
    try {
        salida = ado::adapta::adaptaSentencia(entrada);
    } catch (const ado::ErrorBackend&) {
        return 0;
    }
    const auto adaptados = sql::tokeniza(salida);
    for (size_t i = 0; i + 1 < adaptados.size(); ++i)
        if (sql::esComentarioDeLinea(adaptados[i])) EXIGE(adaptados[i + 1].texto.contains(u'\n'));
    const Resumen a = resume(tokens), b = resume(adaptados);
    EXIGE(b.separadores <= a.separadores);
    EXIGE(!a.algoAbierto && !b.algoAbierto);
    return 0;
}
