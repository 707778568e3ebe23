#include "db/FormaSQL.h"

#include "db/TokensSQL.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sql {
namespace {

using T = Token::Tipo;

bool es(QStringView palabra, QLatin1StringView w) {
    return palabra.size() == w.size() && palabra.compare(w, Qt::CaseInsensitive) == 0;
}

using namespace Qt::Literals::StringLiterals;

// The words the shape reads, told apart by their first letter and length
// before any comparison (most words of a statement are none of them).
enum class Clave : std::uint8_t { Otra, Primera, Select, Order, Group, Top, FinLista, FinGrupo, PrimerArgumento, Tipo };

Clave clave(QStringView t) {
    if (t.size() < 3 || t.size() > 14 || t[0].unicode() > 127) return Clave::Otra;
    switch (t[0].unicode() | 0x20) {
    case 's': return es(t, "SELECT"_L1) ? Clave::Select : Clave::Otra;
    case 'i':
        if (es(t, "INSERT"_L1)) return Clave::Primera;
        if (es(t, "INTO"_L1)) return Clave::FinLista;
        return es(t, "INTERSECT"_L1) ? Clave::FinGrupo : Clave::Otra;
    case 'u':
        if (es(t, "UPDATE"_L1)) return Clave::Primera;
        return es(t, "UNION"_L1) ? Clave::FinGrupo : Clave::Otra;
    case 'd':
        if (es(t, "DELETE"_L1)) return Clave::Primera;
        if (es(t, "DATEADD"_L1) || es(t, "DATEDIFF"_L1)) return Clave::PrimerArgumento;
        return es(t, "DECIMAL"_L1) || es(t, "DATETIME2"_L1) || es(t, "DATETIMEOFFSET"_L1) ? Clave::Tipo : Clave::Otra;
    case 'w':
        if (es(t, "WITH"_L1)) return Clave::Primera;
        if (es(t, "WHERE"_L1)) return Clave::FinLista;
        return es(t, "WINDOW"_L1) ? Clave::FinGrupo : Clave::Otra;
    case 'f':
        if (es(t, "FROM"_L1)) return Clave::FinLista;
        return es(t, "FLOAT"_L1) ? Clave::Tipo : Clave::Otra;
    case 'g': return es(t, "GROUP"_L1) ? Clave::Group : Clave::Otra;
    case 'o': return es(t, "ORDER"_L1) ? Clave::Order : Clave::Otra;
    case 'h': return es(t, "HAVING"_L1) ? Clave::FinGrupo : Clave::Otra;
    case 'l': return es(t, "LIMIT"_L1) ? Clave::FinGrupo : Clave::Otra;
    case 'e': return es(t, "EXCEPT"_L1) ? Clave::FinGrupo : Clave::Otra;
    case 't':
        if (es(t, "TOP"_L1)) return Clave::Top;
        return es(t, "TIME"_L1) ? Clave::Tipo : Clave::Otra;
    case 'c':
        if (es(t, "CONVERT"_L1)) return Clave::PrimerArgumento;
        return es(t, "CHAR"_L1) || es(t, "CHARACTER"_L1) ? Clave::Tipo : Clave::Otra;
    case 'v': return es(t, "VARCHAR"_L1) || es(t, "VARBINARY"_L1) ? Clave::Tipo : Clave::Otra;
    case 'n': return es(t, "NVARCHAR"_L1) || es(t, "NCHAR"_L1) || es(t, "NUMERIC"_L1) ? Clave::Tipo : Clave::Otra;
    case 'b': return es(t, "BINARY"_L1) ? Clave::Tipo : Clave::Otra;
    default: return Clave::Otra;
    }
}

// A SELECT's list of columns ends at FROM, WHERE, INTO, GROUP, ORDER and
// the words that end a GROUP BY: HAVING, ORDER, LIMIT, UNION, EXCEPT,
// INTERSECT, WINDOW.
bool terminaLista(Clave c) {
    return c == Clave::FinLista || c == Clave::FinGrupo || c == Clave::Order || c == Clave::Group;
}
bool terminaGrupo(Clave c) { return c == Clave::FinGrupo || c == Clave::Order; }

bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// Powers of ten as the database scales a decimal (exact up to 10^27).
const std::array<long double, 23>& potencias() {
    static const std::array<long double, 23> p = [] {
        std::array<long double, 23> r{};
        r[0] = 1.0L;
        for (size_t i = 1; i < r.size(); ++i) r[i] = r[i - 1] * 10.0L;
        return r;
    }();
    return p;
}

// A number token read as the database reads it; false when it is not one
// that can be bound exactly (see FormaSQL.h).
bool leeNumero(QStringView t, Literal& l) {
    if (t.isEmpty() || !esDigito(t[0])) return false;
    std::uint64_t s = 0;
    int cifras = 0, decimales = 0;
    bool punto = false, exponente = false;
    qsizetype i = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (esDigito(c)) {
            const int d = c.unicode() - u'0';
            if (s == 0 && d == 0) {
                if (punto) ++decimales;
                continue;
            }
            if (++cifras > 18) return false;
            s = s * 10 + std::uint64_t(d);
            if (punto) ++decimales;
        } else if (c == u'.' && !punto) {
            punto = true;
        } else if (c == u'e' || c == u'E') {
            exponente = true;
            ++i;
            break;
        } else {
            return false;
        }
    }
    int x = 0;
    if (exponente) {
        bool negativo = false;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negativo = t[i++] == u'-';
        if (i >= t.size() || t.size() - i > 3) return false;
        for (; i < t.size(); ++i) {
            if (!esDigito(t[i])) return false;
            x = x * 10 + (t[i].unicode() - u'0');
        }
        if (negativo) x = -x;
    }
    if (!punto && !exponente) {
        l.clase = Literal::Clase::Entero;
        l.entero = qint64(s);
        return true;
    }
    // A zero keeps its sign only as written ("-0.0"): it stays in the shape.
    const int e = x - decimales;
    if (s == 0 || e > 22 || e < -22) return false;
    long double v = static_cast<long double>(s);
    if (e > 0) v *= potencias()[size_t(e)];
    else if (e < 0) v /= potencias()[size_t(-e)];
    l.clase = Literal::Clase::Real;
    l.real = static_cast<double>(v);
    return true;
}

// A quoted text closed where it ends (its apostrophes doubled inside).
bool textoCerrado(QStringView t) {
    const qsizetype a = (t.startsWith(u'N') || t.startsWith(u'n')) ? 2 : 1;
    const qsizetype b = t.size() - 1;
    if (b < a || t[b] != u'\'') return false;
    for (qsizetype i = a; i < b; ++i)
        if (t[i] == u'\'') {
            if (i + 1 >= b || t[i + 1] != u'\'') return false;
            ++i;
        }
    return true;
}

// A character that would run on into a number written before it.
bool siguePalabra(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$' || c == u'.';
}

// A character the marks or the backend's place holders use: U+0000 to
// U+0003, U+E000, U+E001 (eight at a time where the processor can).
bool tieneReservados(const char16_t* u, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cuatro = _mm_set1_epi16(4);
    const __m128i mascara = _mm_set1_epi16(short(0xFFFE));
    const __m128i privado = _mm_set1_epi16(short(0xE000));
    __m128i hallado = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        hallado = _mm_or_si128(hallado, _mm_subs_epu16(cuatro, v));   // not zero where c < 4
        hallado = _mm_or_si128(hallado, _mm_cmpeq_epi16(_mm_and_si128(v, mascara), privado));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(hallado, _mm_setzero_si128())) != 0xFFFF) return true;
#endif
    for (; i < n; ++i)
        if (u[i] < 4 || (u[i] & 0xFFFE) == 0xE000) return true;
    return false;
}

// The commonest tokens of plain ASCII text (blanks, words, single-character
// symbols) read where they begin, as finToken reads them; -1 for any other
// token, or one that may run on into other characters.
bool esBlancoAscii(char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); }
bool esLetraAscii(char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }
bool sigueAsciiPalabra(char16_t c) {
    return esLetraAscii(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}
int finComun(const char16_t* u, int n, int i, Token::Tipo& tipo) {
    const char16_t c = u[i];
    int fin = i + 1;
    if (esBlancoAscii(c)) {
        while (fin < n && esBlancoAscii(u[fin])) ++fin;
        tipo = T::Espacio;
    } else if (esLetraAscii(c) || c == u'_' || c == u'#') {
        if ((c == u'N' || c == u'n') && fin < n && u[fin] == u'\'') return -1;
        while (fin < n && sigueAsciiPalabra(u[fin])) ++fin;
        tipo = T::Palabra;
    } else if (c == u'(' || c == u')' || c == u',' || c == u'=' || c == u'+' || c == u'*' || c == u';') {
        tipo = T::Simbolo;
        return fin;
    } else {
        return -1;
    }
    return fin < n && u[fin] >= 0x80 ? -1 : fin;
}

// Where the values stay as written: from a level of parentheses on, until
// the level is left (or a word at that level ends it).
struct Zona {
    enum Clase { Ninguna, Lista, Orden, Grupo, Parentesis, PrimerArgumento };
    Clase clase = Ninguna;
    int nivel = 0;
};

} // namespace

namespace {
Forma leeForma(const QString& s) {
    Forma f;
    const int n = int(s.size());
    const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
    if (tieneReservados(u, n)) return f;

    f.clave.reserve(n);
    int nivel = 0;
    int copiado = 0;               // text up to here is in the key
    bool primera = true;
    Zona zona;
    Zona::Clase trasParentesis = Zona::Ninguna;  // a zone the next "(" opens
    bool numeroFijo = false;       // the next token, when a number, stays (TOP n)
    const QStringView sv(s);
    for (int i = 0; i < n;) {
        T tipo;
        int fin = finComun(u, n, i, tipo);
        if (fin < 0) fin = finToken(s, i, tipo);
        const QStringView t = sv.mid(i, fin - i);
        const int inicio = i;
        i = fin;
        if (tipo == T::Espacio || tipo == T::Comentario) continue;
        const Clave c = tipo == T::Palabra ? clave(t) : Clave::Otra;
        if (primera) {
            if (c != Clave::Primera && c != Clave::Select) return Forma{};
            primera = false;
        }
        const Zona::Clase abre = std::exchange(trasParentesis, Zona::Ninguna);
        const bool fijo = std::exchange(numeroFijo, false);
        const char16_t simbolo = tipo == T::Simbolo && t.size() == 1 ? t[0].unicode() : 0;
        if (simbolo == u'(') {
            ++nivel;
            if (abre != Zona::Ninguna && zona.clase == Zona::Ninguna) zona = {abre, nivel};
            continue;
        }
        if (simbolo == u')') {
            --nivel;
            if (zona.clase != Zona::Ninguna && nivel < zona.nivel) zona = {};
            continue;
        }
        if (simbolo == u',' && zona.clase == Zona::PrimerArgumento && nivel == zona.nivel) {
            zona = {};
            continue;
        }
        if (tipo == T::Palabra) {
            if (c == Clave::Otra) continue;
            if (zona.clase == Zona::Lista && nivel == zona.nivel && terminaLista(c)) zona = {};
            if (zona.clase == Zona::Grupo && nivel == zona.nivel && terminaGrupo(c)) zona = {};
            if (zona.clase == Zona::Ninguna) {
                switch (c) {
                case Clave::Select: zona = {Zona::Lista, nivel}; break;
                case Clave::Order: zona = {Zona::Orden, nivel}; break;
                case Clave::Group: zona = {Zona::Grupo, nivel}; break;
                case Clave::Top:
                    trasParentesis = Zona::Parentesis;
                    numeroFijo = true;
                    break;
                case Clave::PrimerArgumento: trasParentesis = Zona::PrimerArgumento; break;
                case Clave::Tipo: trasParentesis = Zona::Parentesis; break;
                default: break;
                }
            }
            continue;
        }
        // Parameters of its own ("?", ":x", "@x", "$x") would be numbered
        // among the lifted values.
        if (tipo == T::Variable && !es(t, "@@IDENTITY"_L1)) return Forma{};
        if (simbolo == u'?' || simbolo == u':' || simbolo == u'$') return Forma{};
        if (zona.clase != Zona::Ninguna || fijo) continue;
        Literal l;
        if (tipo == T::Texto) {
            if (!textoCerrado(t)) return Forma{};
            l.clase = Literal::Clase::Texto;
        } else if (tipo == T::Numero) {
            if (fin < n && siguePalabra(s[fin])) continue;
            if (!leeNumero(t, l)) continue;
        } else {
            continue;
        }
        l.inicio = inicio;
        l.largo = fin - inicio;
        f.clave.append(sv.mid(copiado, inicio - copiado));
        f.clave.append(QChar(l.clase == Literal::Clase::Texto ? kMarcaTexto : kMarcaNumero));
        copiado = fin;
        f.literales.push_back(l);
    }
    if (primera) return Forma{};
    f.clave.append(sv.mid(copiado));
    f.guardable = true;
    return f;
}
} // namespace

namespace {

// A shape read lately, with where its marks are.
struct Reciente {
    QString clave;
    std::vector<int> marcas;
};

bool esDePalabra(char16_t c) {
    return QChar(c).isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

// The end of the quoted text that begins at `i` ("'" or N'), as the
// tokenizer ends it; -1 when it is not closed or holds a reserved character.
int finTexto(const char16_t* u, int n, int i) {
    if (u[i] == u'N' || u[i] == u'n') ++i;
    if (i >= n || u[i] != u'\'') return -1;
    for (int j = i + 1; j < n; ++j) {
        const char16_t c = u[j];
        if (c == u'\'') {
            if (j + 1 < n && u[j + 1] == u'\'') {
                ++j;
                continue;
            }
            return j + 1;
        }
        if (c < 4 || (c & 0xFFFE) == 0xE000) return -1;
    }
    return -1;
}

// The end of the number token that begins at `i`, as the tokenizer ends it.
int finNumero(const char16_t* u, int n, int i) {
    const auto digito = [&](int j) { return j < n && u[j] >= u'0' && u[j] <= u'9'; };
    int j = i;
    while (digito(j)) ++j;
    if (j < n && u[j] == u'.') {
        ++j;
        while (digito(j)) ++j;
    }
    if (j < n && (u[j] == u'e' || u[j] == u'E')) {
        int k = j + 1;
        if (k < n && (u[k] == u'+' || u[k] == u'-')) ++k;
        if (digito(k)) {
            while (digito(k)) ++k;
            j = k;
        }
    }
    return j;
}

// `s` as the shape `r` with values of its own: the text between the marks
// as in the key, a closed quoted text at each text mark and a number the
// shape lifts at each number mark. Then the shape read from `s` is `r`'s.
bool encaja(const Reciente& r, const QString& s, Forma& f) {
    const char16_t* k = reinterpret_cast<const char16_t*>(r.clave.utf16());
    const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
    const int nk = int(r.clave.size()), n = int(s.size());
    f.literales.clear();
    f.literales.reserve(r.marcas.size());
    int ik = 0, i = 0;
    for (size_t m = 0; m <= r.marcas.size(); ++m) {
        const int hasta = m < r.marcas.size() ? r.marcas[m] : nk;
        const int largo = hasta - ik;
        if (n - i < largo || std::memcmp(k + ik, u + i, size_t(largo) * sizeof(char16_t)) != 0) return false;
        i += largo;
        if (m == r.marcas.size()) break;
        ik = hasta + 1;
        if (i >= n) return false;
        Literal l;
        int fin;
        if (k[hasta] == kMarcaTexto) {
            // An N before the quote would join a word written just before.
            if (u[i] != u'\'' && i > 0 && esDePalabra(u[i - 1])) return false;
            fin = finTexto(u, n, i);
            if (fin < 0) return false;
            l.clase = Literal::Clase::Texto;
        } else {
            if (u[i] < u'0' || u[i] > u'9' || (u[i] == u'0' && i + 1 < n && (u[i + 1] | 0x20) == u'x')) return false;
            fin = finNumero(u, n, i);
            if (!leeNumero(QStringView(s).mid(i, fin - i), l)) return false;
        }
        l.inicio = i;
        l.largo = fin - i;
        f.literales.push_back(l);
        i = fin;
    }
    if (i != n) return false;
    f.clave = r.clave;
    f.guardable = true;
    return true;
}

constexpr size_t kRecientes = 8;

} // namespace

std::shared_ptr<const Forma> forma(const QString& s) {
    struct Leida {
        QString texto;
        std::shared_ptr<const Forma> forma;
    };
    thread_local Leida ultima;
    thread_local std::vector<Reciente> recientes;
    if (ultima.forma && ultima.texto == s) return ultima.forma;
    auto f = std::make_shared<Forma>();
    bool hallada = false;
    for (size_t r = 0; r < recientes.size() && !hallada; ++r)
        if (encaja(recientes[r], s, *f)) {
            std::rotate(recientes.begin(), recientes.begin() + qsizetype(r), recientes.begin() + qsizetype(r) + 1);
            hallada = true;
        }
    if (!hallada) {
        *f = leeForma(s);
        if (f->guardable) {
            Reciente nueva{f->clave, {}};
            nueva.marcas.reserve(f->literales.size());
            for (qsizetype i = 0; i < f->clave.size(); ++i)
                if (f->clave[i] == QChar(kMarcaTexto) || f->clave[i] == QChar(kMarcaNumero))
                    nueva.marcas.push_back(int(i));
            if (recientes.size() >= kRecientes) recientes.pop_back();
            recientes.insert(recientes.begin(), std::move(nueva));
        }
    }
    ultima = {s, f};
    return f;
}

QString conValores(const QString& clave, const Forma& f, const QString& sql) {
    QString r;
    r.reserve(sql.size() + clave.size() - qsizetype(f.literales.size()));
    size_t k = 0;
    qsizetype desde = 0;
    for (qsizetype i = 0; i < clave.size(); ++i) {
        const char16_t c = clave[i].unicode();
        if (c != kMarcaTexto && c != kMarcaNumero) continue;
        if (k >= f.literales.size()) return {};
        const Literal& l = f.literales[k++];
        if ((c == kMarcaTexto) != (l.clase == Literal::Clase::Texto)) return {};
        r.append(QStringView(clave).mid(desde, i - desde));
        r.append(QStringView(sql).mid(l.inicio, l.largo));
        desde = i + 1;
    }
    if (k != f.literales.size()) return {};
    r.append(QStringView(clave).mid(desde));
    return r;
}

void agregaTextoUtf8(QStringView t, std::string& destino) {
    const qsizetype a = (t.startsWith(u'N') || t.startsWith(u'n')) ? 2 : 1;
    const qsizetype b = t.size() - 1;
    const size_t antes = destino.size();
    destino.resize(antes + size_t(b - a));
    char* p = destino.data() + antes;
    for (qsizetype i = a; i < b; ++i) {
        const char16_t c = t[i].unicode();
        if (c >= 0x80) {
            // Not plain ASCII: converted whole, as the statement's text is.
            destino.resize(antes);
            const QByteArray u =
                t.mid(a, b - a).toString().replace(QStringLiteral("''"), QStringLiteral("'")).toUtf8();
            destino.append(u.constData(), size_t(u.size()));
            return;
        }
        *p++ = char(c);
        if (c == u'\'') ++i;
    }
    destino.resize(size_t(p - destino.data()));
}

}  // namespace sql
