/*
 * Gives SQLite connections SQL Server's text comparison, LIKE and the functions the program's SQL
 * calls. The callbacks and collations here are registered on a connection by
 * registraFuncionesSQLite. comparaTextos and coincideLike expose the same comparison and LIKE
 * logic to C++ callers. Every function reads its arguments through the texto and fecha helpers and
 * answers through resultado or resultadoFecha, which hand SQLite UTF-8 text. CONVERT relies on
 * aplicaTipoDeclarado and the type families from TiposColumna to decide what the declared type
 * text means.
 */
#include "db/ado/FuncionesSQLite.h"

#include "platform/Fechas.h"
#include "db/ado/TiposColumna.h"
#include "platform/Colacion.h"

#include <QByteArray>
#include <array>
#include <string>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace ado {
namespace {

// ---------------------------------------------------------------- collation

// Next code point of UTF-8 text (invalid bytes are taken one by one).
char32_t siguiente(const unsigned char*& p, const unsigned char* fin) {
    // ASCII bytes are returned at once; a lead byte sets how many continuation bytes follow, and
    // any other byte is returned alone as its own value.
    const unsigned char c = *p++;
    if (c < 0x80) return c;
    int resto = 0;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; resto = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; resto = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; resto = 3; }
    else return c;
    while (resto-- > 0 && p < fin && (*p & 0xC0) == 0x80) cp = (cp << 6) | (*p++ & 0x3F);
    // A sequence cut short by the end of the text or by a byte that is not a continuation stops
    // early and returns the bits gathered so far.
    return cp;
}

using colacion::letraBase;
using colacion::pliega;

// Returns -1, 0 or 1. Trailing blanks are cut first, so "ab " and "ab" compare as equal.
int comparaUtf8(const unsigned char* a, int na, const unsigned char* b, int nb) {
    while (na > 0 && a[na - 1] == ' ') --na;
    while (nb > 0 && b[nb - 1] == ' ') --nb;
    const unsigned char *finA = a + na, *finB = b + nb;
    // First by base letters, then (same letters) by the accented forms.
    int secundaria = 0;
    // Bytes the two share from the start compare equal: the comparison
    // begins after the last plain ASCII byte they share (where both are
    // read alike, whatever follows).
    int desde = int(std::mismatch(a, a + std::min(na, nb), b).first - a);
    while (desde > 0 && a[desde - 1] >= 0x80) --desde;
    // The start steps back over non-ASCII bytes so that decoding never begins inside a multi-byte
    // character: "é" and "è" share their lead byte, so the mismatch is at 1, but that lead byte is
    // at least 0x80, so comparison starts at 0.
    const unsigned char *p = a + desde, *q = b + desde;
    // Plain ASCII compares folded byte by byte (its letters are their own base).
    for (; p < finA && q < finB && *p < 0x80 && *q < 0x80; ++p, ++q) {
        // Only A to Z is lowered by adding 32; other ASCII bytes compare as they are.
        const unsigned x = *p + ((*p >= 'A' && *p <= 'Z') ? 32u : 0u);
        const unsigned y = *q + ((*q >= 'A' && *q <= 'Z') ? 32u : 0u);
        if (x != y) return x < y ? -1 : 1;
    }
    // This loop takes over at the first non-ASCII byte on either side and also handles any ASCII
    // that follows it.
    while (p < finA && q < finB) {
        const char32_t x = pliega(siguiente(p, finA));
        const char32_t y = pliega(siguiente(q, finB));
        if (x == y) continue;
        const char32_t bx = letraBase(x), by = letraBase(y);
        if (bx != by) return bx < by ? -1 : 1;
        // Only the first accent difference is kept, and it counts only when the base letters agree
        // along the whole shared length.
        if (!secundaria) secundaria = x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the longer one sorts after it, whatever secondary
    // difference was seen.
    if (p < finA) return 1;
    if (q < finB) return -1;
    return secundaria;
}

// Has the signature sqlite3_create_collation_v2 needs; the user-data pointer is unused.
int colacion(void*, int na, const void* a, int nb, const void* b) {
    return comparaUtf8(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb);
}

// UTF-8 byte order is code-point order; trailing blanks do not count.
int colacionBinaria(void*, int na, const void* a, int nb, const void* b) {
    // Used for Latin1_General_BIN2: case and accents count, and only trailing blanks are dropped
    // before comparing.
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    while (na > 0 && x[na - 1] == ' ') --na;
    while (nb > 0 && y[nb - 1] == ' ') --nb;
    const int c = std::memcmp(x, y, size_t(std::min(na, nb)));
    if (c != 0) return c < 0 ? -1 : 1;
    // With equal shared bytes, the shorter text sorts first, so "ab" comes before "abc".
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

// ---------------------------------------------------------------- helpers

QString texto(sqlite3_value* v) {
    // sqlite3_value_bytes is read after sqlite3_value_text, so it counts the bytes of the UTF-8
    // form; a null pointer yields a null QString.
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? QString::fromUtf8(t, sqlite3_value_bytes(v)) : QString();
}

void resultado(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the QByteArray is destroyed when this
    // function returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

bool algunNulo(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// A date argument: ISO text (or any text the server reads without a style)
// or a number of days from 1900-01-01.
std::optional<QDateTime> fecha(sqlite3_value* v) {
    // Numbers go through fechas::desdeNumero and text through fechas::leeConEstilo with style -1;
    // NULL and blobs give no date.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return fechas::desdeNumero(sqlite3_value_double(v));
    case SQLITE_TEXT: return fechas::leeConEstilo(texto(v), -1);
    default: return std::nullopt;
    }
}

void resultadoFecha(sqlite3_context* ctx, const QDateTime& f) { resultado(ctx, fechas::escribeISO(f)); }

// ---------------------------------------------------------------- functions

void fGetdate(sqlite3_context* ctx, int, sqlite3_value**) {
    // The clock passed to registraFuncionesSQLite arrives as the function's user data; without
    // one, the local current time is used.
    auto reloj = reinterpret_cast<RelojSQL>(sqlite3_user_data(ctx));
    resultadoFecha(ctx, reloj ? reloj() : QDateTime::currentDateTime());
}

void fLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (algunNulo(argc, argv)) return sqlite3_result_null(ctx);
    // Trailing blanks are dropped and then only bytes that are not UTF-8 continuation bytes are
    // counted, so LEN('añ  ') is 2.
    const auto* t = sqlite3_value_text(argv[0]);
    int n = sqlite3_value_bytes(argv[0]);
    while (n > 0 && t[n - 1] == ' ') --n;
    sqlite3_int64 cuenta = 0;
    for (int i = 0; i < n; ++i)
        if ((t[i] & 0xC0) != 0x80) ++cuenta;
    sqlite3_result_int64(ctx, cuenta);
}

void fCharindex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (algunNulo(argc, argv)) return sqlite3_result_null(ctx);
    const QString buscado = texto(argv[0]), en = texto(argv[1]);
    // The optional third argument is a 1-based start; values below 1 are raised to 1.
    qsizetype desde = argc > 2 ? qsizetype(sqlite3_value_int64(argv[2])) : 1;
    if (desde < 1) desde = 1;
    if (buscado.isEmpty() || desde > en.size()) return sqlite3_result_int64(ctx, 0);
    // The search ignores case and turns a 0-based index into a 1-based position, with 0 meaning
    // not found: CHARINDEX('B', 'abc') gives 2.
    const qsizetype p = en.indexOf(buscado, desde - 1, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, p < 0 ? 0 : p + 1);
}

void fSubstring(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (algunNulo(argc, argv)) return sqlite3_result_null(ctx);
    // A negative start still counts toward the length: SUBSTRING('abcdef', -1, 4) gives desde 1
    // and hasta 3, so the result is "ab".
    const sqlite3_int64 inicio = sqlite3_value_int64(argv[1]);
    const sqlite3_int64 largo = sqlite3_value_int64(argv[2]);
    if (largo < 0) return sqlite3_result_error(ctx, "Invalid length parameter passed to the substring function.", -1);
    // Positions inicio .. inicio+largo-1, kept within 1 .. n.
    const sqlite3_int64 desde = std::max<sqlite3_int64>(inicio, 1);
    // hasta is one past the last position asked for; it is clipped to n + 1 below, so a length
    // beyond the end just stops at the end.
    const sqlite3_int64 hasta = inicio + largo;  // one past
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        const auto* b = static_cast<const char*>(sqlite3_value_blob(argv[0]));
        const sqlite3_int64 n = sqlite3_value_bytes(argv[0]);
        // Blobs are cut by bytes; a start past the end gives an empty blob rather than NULL.
        const sqlite3_int64 fin = std::min(hasta, n + 1);
        if (fin <= desde) return sqlite3_result_blob(ctx, "", 0, SQLITE_STATIC);
        return sqlite3_result_blob(ctx, b + desde - 1, int(fin - desde), SQLITE_TRANSIENT);
    }
    const QString t = texto(argv[0]);
    // Text is cut by code points, so a character outside the basic plane counts as one position.
    const QList<uint> cps = t.toUcs4();
    const sqlite3_int64 fin = std::min<sqlite3_int64>(hasta, cps.size() + 1);
    if (fin <= desde) return resultado(ctx, QString());
    resultado(ctx, QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData() + desde - 1), fin - desde));
}

void fUpper(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (algunNulo(argc, argv)) return sqlite3_result_null(ctx);
    resultado(ctx, texto(argv[0]).toUpper());
}

void fLower(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (algunNulo(argc, argv)) return sqlite3_result_null(ctx);
    resultado(ctx, texto(argv[0]).toLower());
}

void fLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (algunNulo(argc, argv)) return sqlite3_result_null(ctx);
    QChar escape;
    if (argc > 2) {
        const QString e = texto(argv[2]);
        if (e.size() != 1) return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, coincideLike(texto(argv[1]), texto(argv[0]), escape) ? 1 : 0);
}

void fScopeIdentity(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int64(ctx, sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx)));
}

// ---------------------------------------------------------------- CONVERT

QString textoDeValor(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_FLOAT) return QString::number(sqlite3_value_double(v), 'g', 15);
    return texto(v);
}

void fConvert(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString declarado = texto(argv[0]);
    InfoColumna c;
    // A type text that aplicaTipoDeclarado does not know returns the value unchanged instead of
    // failing.
    if (!aplicaTipoDeclarado(declarado, c)) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_value* x = argv[1];
    const int tipoX = sqlite3_value_type(x);
    const bool conEstilo = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL;
    const int estilo = conEstilo ? sqlite3_value_int(argv[2]) : -1;

    if (esTipoTexto(c.Type)) {
        QString t;
        std::optional<QDateTime> f;
        // A style is applied only when the value is text that reads as an ISO date; if the style
        // cannot be written, or in every other case, the value is turned into plain text.
        if (conEstilo && tipoX == SQLITE_TEXT && (f = fechas::leeISO(texto(x)))) {
            auto escrito = fechas::escribeConEstilo(*f, estilo);
            t = escrito ? *escrito : textoDeValor(x);
        } else {
            t = textoDeValor(x);
        }
        const bool conAncho = declarado.contains(u'(');
        // Without "(n)" the width is 30; largoMaximo returns 0 for types without a width, and 0
        // means no cutting.
        const long ancho = !conAncho ? 30 : largoMaximo(c);
        if (ancho > 0 && t.size() > ancho) t.truncate(ancho);
        // Only CHAR and NCHAR declared with a width are padded with blanks: CONVERT('CHAR(5)',
        // 'ab') gives "ab   ".
        if (ancho > 0 && conAncho && (c.Type == Tipo::Char || c.Type == Tipo::WChar)) t = t.leftJustified(ancho);
        return resultado(ctx, t);
    }
    if (esTipoFecha(c.Type)) {
        std::optional<QDateTime> f;
        if (tipoX == SQLITE_TEXT) f = fechas::leeConEstilo(texto(x), estilo);
        else if (tipoX == SQLITE_INTEGER || tipoX == SQLITE_FLOAT) f = fechas::desdeNumero(sqlite3_value_double(x));
        if (!f) return sqlite3_result_error(ctx, kMsgConversionFecha, -1);
        // DATE keeps the day and sets the time to midnight.
        if (c.Type == Tipo::DBDate) f->setTime(QTime(0, 0));
        return resultadoFecha(ctx, *f);
    }
    if (c.Type == Tipo::Boolean) {
        if (tipoX == SQLITE_TEXT) {
            // Besides "true" and "false", any number is accepted, and non-zero means 1.
            const QString t = texto(x).trimmed().toLower();
            if (t == u"true") return sqlite3_result_int(ctx, 1);
            if (t == u"false") return sqlite3_result_int(ctx, 0);
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (!ok) return sqlite3_result_error(ctx, kMsgConversionEntero, -1);
            return sqlite3_result_int(ctx, d != 0);
        }
        return sqlite3_result_int(ctx, sqlite3_value_double(x) != 0);
    }
    if (esTipoEntero(c.Type)) {
        if (tipoX == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(x));
        // Floats are truncated toward zero, so 2.9 gives 2 and -2.9 gives -2.
        if (tipoX == SQLITE_FLOAT) return sqlite3_result_int64(ctx, sqlite3_int64(std::trunc(sqlite3_value_double(x))));
        bool ok = false;
        const qlonglong v = texto(x).trimmed().toLongLong(&ok);
        if (!ok) return sqlite3_result_error(ctx, kMsgConversionEntero, -1);
        return sqlite3_result_int64(ctx, v);
    }
    if (esTipoDecimal(c.Type)) {
        double d;
        if (tipoX == SQLITE_TEXT) {
            bool ok = false;
            d = texto(x).trimmed().toDouble(&ok);
            if (!ok) return sqlite3_result_error(ctx, kMsgConversionNumerico, -1);
        } else {
            d = sqlite3_value_double(x);
        }
        // MONEY keeps four decimals: 1.23456 gives 1.2346.
        if (c.Type == Tipo::Currency) d = std::round(d * 10000.0) / 10000.0;
        if (c.Type == Tipo::Numeric) {
            // NUMERIC with scale 0 returns an integer, rounded half away from zero, so 2.5 gives
            // 3; other scales stay double, rounded to that many decimals.
            if (c.NumericScale == 0) return sqlite3_result_int64(ctx, sqlite3_int64(std::llround(d)));
            const double f = std::pow(10.0, c.NumericScale);
            d = std::round(d * f) / f;
        }
        return sqlite3_result_double(ctx, d);
    }
    sqlite3_result_value(ctx, x);
}

// ---------------------------------------------------------------- DATEADD / DATEDIFF

enum class Parte { Anio, Trimestre, Mes, Dia, Semana, Hora, Minuto, Segundo, Milisegundo, Ninguna };

Parte parte(const QString& nombre) {
    // The part name is trimmed and compared in lower case; dayofyear and weekday are treated as
    // days.
    const QString p = nombre.trimmed().toLower();
    if (p == u"year" || p == u"yy" || p == u"yyyy") return Parte::Anio;
    if (p == u"quarter" || p == u"qq" || p == u"q") return Parte::Trimestre;
    if (p == u"month" || p == u"mm" || p == u"m") return Parte::Mes;
    if (p == u"day" || p == u"dd" || p == u"d" || p == u"dayofyear" || p == u"dy" || p == u"y" ||
        p == u"weekday" || p == u"dw" || p == u"w")
        return Parte::Dia;
    if (p == u"week" || p == u"wk" || p == u"ww") return Parte::Semana;
    if (p == u"hour" || p == u"hh") return Parte::Hora;
    if (p == u"minute" || p == u"mi" || p == u"n") return Parte::Minuto;
    if (p == u"second" || p == u"ss" || p == u"s") return Parte::Segundo;
    if (p == u"millisecond" || p == u"ms") return Parte::Milisegundo;
    return Parte::Ninguna;
}

void fDateadd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (algunNulo(argc, argv)) return sqlite3_result_null(ctx);
    const Parte p = parte(texto(argv[0]));
    // The count is truncated toward zero, so DATEADD('dd', 1.9, d) adds one day.
    const qint64 n = qint64(std::trunc(sqlite3_value_double(argv[1])));
    auto f = fecha(argv[2]);
    // An unknown part is reported before an unreadable date.
    if (p == Parte::Ninguna) return sqlite3_result_error(ctx, "Invalid parameter 1 specified for dateadd.", -1);
    if (!f) return sqlite3_result_error(ctx, kMsgConversionFecha, -1);
    QDateTime r;
    switch (p) {
    case Parte::Anio: r = f->addYears(int(n)); break;
    case Parte::Trimestre: r = f->addMonths(int(n * 3)); break;
    case Parte::Mes: r = f->addMonths(int(n)); break;
    case Parte::Dia: r = f->addDays(n); break;
    case Parte::Semana: r = f->addDays(n * 7); break;
    case Parte::Hora: r = f->addSecs(n * 3600); break;
    case Parte::Minuto: r = f->addSecs(n * 60); break;
    case Parte::Segundo: r = f->addSecs(n); break;
    default: r = f->addMSecs(n); break;
    }
    resultadoFecha(ctx, r);
}

void fDatediff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (algunNulo(argc, argv)) return sqlite3_result_null(ctx);
    const Parte p = parte(texto(argv[0]));
    auto a = fecha(argv[1]);
    auto b = fecha(argv[2]);
    if (p == Parte::Ninguna) return sqlite3_result_error(ctx, "Invalid parameter 1 specified for datediff.", -1);
    if (!a || !b) return sqlite3_result_error(ctx, kMsgConversionFecha, -1);
    // The number of boundaries of the part crossed from a to b.
    const QDate da = a->date(), db = b->date();
    const QTime ta = a->time(), tb = b->time();
    // Hours, minutes and seconds below are built from whole days plus differences of clock fields,
    // so smaller units are ignored: 10:59 to 11:00 is one hour.
    const qint64 dias = da.daysTo(db);
    auto semana = [](const QDate& d) {  // weeks begin on Sunday
        // For negative day numbers the subtraction of 6 rounds the division down instead of toward
        // zero, so each week keeps the same seven days.
        const qint64 j = d.toJulianDay() + 1;
        return j >= 0 ? j / 7 : (j - 6) / 7;
    };
    const qint64 horas = dias * 24 + tb.hour() - ta.hour();
    const qint64 minutos = horas * 60 + tb.minute() - ta.minute();
    const qint64 segundos = minutos * 60 + tb.second() - ta.second();
    qint64 r = 0;
    switch (p) {
    case Parte::Anio: r = db.year() - da.year(); break;
    case Parte::Trimestre: r = (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3); break;
    // Only month boundaries count: 2024-01-31 to 2024-02-01 gives 1.
    case Parte::Mes: r = (db.year() * 12 + db.month()) - (da.year() * 12 + da.month()); break;
    case Parte::Dia: r = dias; break;
    case Parte::Semana: r = semana(db) - semana(da); break;
    case Parte::Hora: r = horas; break;
    case Parte::Minuto: r = minutos; break;
    case Parte::Segundo: r = segundos; break;
    // Milliseconds also add the difference of the msec fields to the seconds count.
    default: r = segundos * 1000 + tb.msec() - ta.msec(); break;
    }
    sqlite3_result_int64(ctx, r);
}

// ---------------------------------------------------------------- LIKE

// Pattern and value are compared code point by code point, both folded the
// same way (a letter outside the basic plane is one character, not two).
using Puntos = std::u32string;

Puntos plegado(const QString& texto) {
    Puntos r;
    r.reserve(size_t(texto.size()));
    // Each code point is case-folded on its own, so pattern and value are folded the same way.
    for (const char32_t c : texto.toUcs4()) r.push_back(QChar::toCaseFolded(c));
    return r;
}

struct Elemento {
    enum Clase { Cualquiera, Uno, Letra, Conjunto } clase;
    char32_t letra = 0;
    Puntos conjunto;  // folded; pairs "a-c" kept as three characters
    bool negado = false;
};

std::vector<Elemento> compilaPatron(const QString& texto, QChar escape) {
    const Puntos patron = plegado(texto);
    // The escape is folded like the pattern; otherwise an escape written as a capital letter would
    // never match.
    const char32_t esc = escape.isNull() ? 0 : QChar::toCaseFolded(char32_t(escape.unicode()));
    std::vector<Elemento> r;
    const size_t n = patron.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = patron[i];
        // An escape as the last character is not an escape; it falls through and is read as an
        // ordinary character.
        if (esc && c == esc && i + 1 < n) {
            r.push_back({Elemento::Letra, patron[++i], {}, false});
        } else if (c == U'%') {
            // Runs of % collapse into one Cualquiera element, so "a%%b" compiles like "a%b".
            if (r.empty() || r.back().clase != Elemento::Cualquiera) r.push_back({Elemento::Cualquiera, 0, {}, false});
        } else if (c == U'_') {
            r.push_back({Elemento::Uno, 0, {}, false});
        } else if (c == U'[' && i + 2 <= n && patron.find(U']', i + 2) != Puntos::npos) {
            // The matching ']' is searched from one character past the set's start, so "[]a]" is a
            // set holding "]a".
            size_t j = i + 1;
            Elemento e{Elemento::Conjunto, 0, {}, false};
            if (patron[j] == U'^') { e.negado = true; ++j; }
            // The search for the closing ']' begins after at least one set character, so after "^"
            // it begins one position later.
            const size_t cierre = patron.find(U']', std::min(j + 1, n));
            // When no closing bracket remains, for example "[^]", the '[' is kept as a literal
            // character.
            if (cierre == Puntos::npos) { r.push_back({Elemento::Letra, c, {}, false}); continue; }
            e.conjunto = patron.substr(j, cierre - j);
            r.push_back(e);
            i = cierre;
        } else {
            r.push_back({Elemento::Letra, c, {}, false});
        }
    }
    return r;
}

bool enConjunto(const Elemento& e, char32_t c) {
    const Puntos& s = e.conjunto;
    bool dentro = false;
    for (size_t k = 0; k < s.size() && !dentro; ++k) {
        // A dash between two characters makes a range; a dash at the start or end of the set is an
        // ordinary member.
        if (k + 2 < s.size() && s[k + 1] == U'-') {
            dentro = c >= s[k] && c <= s[k + 2];
            k += 2;
        } else {
            dentro = c == s[k];
        }
    }
    // The loop stops at the first member that holds the character, and negation inverts the
    // result.
    return dentro != e.negado;
}

bool coincide(const std::vector<Elemento>& p, const Puntos& v) {
    size_t i = 0, j = 0;                  // pattern, value
    // estrella remembers the last % seen and marca the value position it was trying to match from;
    // SIZE_MAX means there has been no % yet.
    size_t estrella = SIZE_MAX, marca = 0;
    const size_t nv = v.size();
    while (j < nv) {
        if (i < p.size() && p[i].clase != Elemento::Cualquiera) {
            const Elemento& e = p[i];
            const bool ok = e.clase == Elemento::Uno || (e.clase == Elemento::Letra && e.letra == v[j]) ||
                            (e.clase == Elemento::Conjunto && enConjunto(e, v[j]));
            if (ok) { ++i; ++j; continue; }
        } else if (i < p.size()) {
            // A % first tries to match nothing; later mismatches come back here to let it take one
            // more character.
            estrella = i++;
            marca = j;
            continue;
        }
        // Without an earlier %, a mismatch or an exhausted pattern means there is no match.
        if (estrella == SIZE_MAX) return false;
        i = estrella + 1;
        // Backtracks: "a%c" against "abc" fails on 'b' versus 'c', so % takes 'b' and 'c' then
        // matches.
        j = ++marca;
    }
    while (i < p.size() && p[i].clase == Elemento::Cualquiera) ++i;
    // Only % elements may remain after the value ends, so "ab%" matches "ab".
    return i == p.size();
}

} // namespace

int comparaTextos(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return comparaUtf8(reinterpret_cast<const unsigned char*>(x.constData()), int(x.size()),
                       reinterpret_cast<const unsigned char*>(y.constData()), int(y.size()));
}

bool coincideLike(const QString& valor, const QString& patron, QChar escape) {
    const auto p = compilaPatron(patron, escape);
    Puntos v = plegado(valor);
    // The full value is tried first, so a pattern that asks for the blanks still matches them;
    // then the value with trailing blanks removed is tried, so 'ab ' LIKE 'ab' is true.
    if (coincide(p, v)) return true;
    size_t n = v.size();
    while (n > 0 && v[n - 1] == U' ') --n;
    // A value with no trailing blanks has already had its only try.
    if (n == v.size()) return false;
    v.resize(n);
    return coincide(p, v);
}

int registraFuncionesSQLite(sqlite3* db, RelojSQL reloj) {
    // The collations come first; each later step runs only while rc is SQLITE_OK, and the first
    // failing code is returned.
    int rc = sqlite3_create_collation_v2(db, kColacion, SQLITE_UTF8, nullptr, colacion, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, kColacionBinaria, SQLITE_UTF8, nullptr, colacionBinaria, nullptr);
    struct Funcion {
        const char* nombre;
        int argumentos;
        void (*f)(sqlite3_context*, int, sqlite3_value**);
        bool determinista;
    };
    const Funcion funciones[] = {
        {"getdate", 0, fGetdate, false},          {"len", 1, fLen, true},
        {"charindex", 2, fCharindex, true},       {"charindex", 3, fCharindex, true},
        {"substring", 3, fSubstring, true},       {"upper", 1, fUpper, true},
        {"lower", 1, fLower, true},               {"like", 2, fLike, true},
        {"like", 3, fLike, true},                 {"convert", 2, fConvert, true},
        {"convert", 3, fConvert, true},           {"dateadd", 3, fDateadd, true},
        {"datediff", 3, fDatediff, true},         {"scope_identity", 0, fScopeIdentity, false},
    };
    for (const auto& f : funciones) {
        // Same-named entries with different argument counts register separate overloads, such as
        // CHARINDEX with two or three arguments.
        if (rc != SQLITE_OK) break;
        const int banderas = SQLITE_UTF8 | (f.determinista ? SQLITE_DETERMINISTIC : 0);
        // Only GETDATE receives the clock as user data; it and SCOPE_IDENTITY are registered
        // without SQLITE_DETERMINISTIC, since their results change between calls.
        void* datos = f.f == fGetdate ? reinterpret_cast<void*>(reloj) : nullptr;
        rc = sqlite3_create_function_v2(db, f.nombre, f.argumentos, banderas, datos, f.f, nullptr, nullptr, nullptr);
    }
    return rc;
}

} // namespace ado
