#include "platform/Fechas.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

namespace fechas {
namespace {

bool digito(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads `n` digits at `i`; -1 when they are not all digits.
int numero(QStringView s, qsizetype i, int n) {
    if (i + n > s.size()) return -1;
    int v = 0;
    for (int k = 0; k < n; ++k) {
        const QChar c = s[i + k];
        if (!digito(c)) return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

std::optional<QDateTime> arma(int a, int m, int d, int h = 0, int mi = 0, int se = 0, int ms = 0) {
    const QDate fecha(a, m, d);
    const QTime hora(h, mi, se, ms);
    if (!fecha.isValid() || !hora.isValid()) return std::nullopt;
    return local(fecha, hora);
}

// "hh:mm[:ss[.fff|:fff]] [AM|PM]" (also "hh:mmAM"); empty text is midnight.
bool leeHora(QStringView s, int& h, int& mi, int& se, int& ms) {
    h = mi = se = ms = 0;
    if (s.trimmed().isEmpty()) return true;
    QString t = s.trimmed().toString().toUpper();
    int ajuste = -1;  // -1 none, 0 AM, 12 PM
    if (t.endsWith(u"AM") || t.endsWith(u"PM")) {
        ajuste = t.endsWith(u"PM") ? 12 : 0;
        t.chop(2);
        t = t.trimmed();
    }
    const QStringList partes = t.split(u':');
    if (partes.size() < 2 || partes.size() > 4) return false;
    bool ok = true;
    auto entero = [&ok](const QString& p) {
        bool bien = false;
        const int v = p.toInt(&bien);
        if (!bien || p.isEmpty()) ok = false;
        return v;
    };
    h = entero(partes[0]);
    mi = entero(partes[1]);
    if (partes.size() >= 3) {
        QString seg = partes[2];
        const qsizetype punto = seg.indexOf(u'.');
        if (punto >= 0) {
            QString frac = seg.mid(punto + 1).left(3);
            while (frac.size() < 3) frac += u'0';
            ms = entero(frac);
            seg.truncate(punto);
        }
        se = entero(seg);
    }
    if (partes.size() == 4) ms = entero(partes[3]);
    if (!ok) return false;
    if (ajuste >= 0) {
        if (h < 1 || h > 12) return false;
        h = h % 12 + ajuste;
    }
    return h < 24 && mi < 60 && se < 60 && ms < 1000;
}

int anioCompleto(int a, int digitos) { return digitos > 2 ? a : anioDeDosCifras(a); }

QString dos(int v) { return QString::number(v).rightJustified(2, u'0'); }
QString cuatro(int v) { return QString::number(v).rightJustified(4, u'0'); }

} // namespace

namespace {

constexpr int kCambia = std::numeric_limits<int>::min();
constexpr qint64 kDia1970 = 2440588;   // Julian day of 1970-01-01

// The clock's offset from UTC at instant `t`, from the zone's rules as the C
// library holds them (localtime_r does not look at the zone file again).
bool desplazamientoEn(std::time_t t, long& desplazamiento) {
    std::tm partes{};
    if (!localtime_r(&t, &partes)) return false;
    desplazamiento = partes.tm_gmtoff;
    return true;
}

// The offset of a day when the clock neither changes on it nor within a
// day and two hours of it, so that every time of the day is a time of the
// clock once and only once; nullopt otherwise (and outside 1902-2037).
std::optional<int> desplazamientoTranquilo(qint64 dia) {
    if (dia < 2415751 || dia > 2465424) return std::nullopt;   // 1902-01-01 .. 2037-12-31
    const std::time_t t0 = std::time_t(dia - kDia1970) * 86400;
    long aprox = 0, d = 0;
    if (!desplazamientoEn(t0, aprox) || !desplazamientoEn(t0 - aprox, d)) return std::nullopt;
    const std::time_t inicio = t0 - d, fin = inicio + 86399, margen = 26 * 3600;
    for (const std::time_t t : {inicio - margen, inicio, fin, fin + margen}) {
        long x = 0;
        if (!desplazamientoEn(t, x) || x != d) return std::nullopt;
    }
    return int(d);
}

// The offset of the local clock all through a day, or kCambia on a day it
// changes. Looked up once per day read.
int desplazamientoDia(const QDate& fecha) {
    thread_local QHash<qint64, int> desplazamientos;
    thread_local qint64 ultimoDia = std::numeric_limits<qint64>::min();
    thread_local int ultimo = 0;
    const qint64 dia = fecha.toJulianDay();
    if (dia == ultimoDia) return ultimo;
    auto it = desplazamientos.constFind(dia);
    int desplazamiento;
    if (it != desplazamientos.constEnd()) {
        desplazamiento = *it;
    } else if (const auto tranquilo = desplazamientoTranquilo(dia)) {
        desplazamiento = *tranquilo;
        if (desplazamientos.size() > 100000) desplazamientos.clear();
        desplazamientos.insert(dia, desplazamiento);
    } else {
        // Near a change of the clock: the offsets of the day's first and
        // last second, as the local clock gives them.
        const int alEmpezar = QDateTime(fecha, QTime(0, 0)).offsetFromUtc();
        const int alTerminar = QDateTime(fecha, QTime(23, 59, 59)).offsetFromUtc();
        desplazamiento = alEmpezar == alTerminar ? alEmpezar : kCambia;
        if (desplazamientos.size() > 100000) desplazamientos.clear();
        desplazamientos.insert(dia, desplazamiento);
    }
    ultimoDia = dia;
    ultimo = desplazamiento;
    return desplazamiento;
}

} // namespace

QDateTime local(const QDate& fecha, const QTime& hora) {
    // One look-up of the time zone per day read: the offset of a day whose
    // offset does not change (no daylight-saving switch on it).
    const int desplazamiento = desplazamientoDia(fecha);
    if (desplazamiento == kCambia) return QDateTime(fecha, hora);
    return QDateTime(fecha, hora, Qt::OffsetFromUTC, desplazamiento);
}

QString escribeISO(const QDateTime& f) {
    const QDate d = f.date();
    const QTime t = f.time();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second());
    return QString::fromLatin1(buf);
}

std::optional<QDateTime> leeISO(QStringView s) {
    // Fast path for the stored form.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return std::nullopt;
    const int a = numero(s, 0, 4), m = numero(s, 5, 2), d = numero(s, 8, 2);
    if (a < 0 || m < 0 || d < 0) return std::nullopt;
    if (s.size() == 10) return arma(a, m, d);
    if (s[10] != u' ' && s[10] != u'T') return std::nullopt;
    if (s.size() == 19 && s[13] == u':' && s[16] == u':') {
        const int h = numero(s, 11, 2), mi = numero(s, 14, 2), se = numero(s, 17, 2);
        if (h < 0 || mi < 0 || se < 0) return std::nullopt;
        return arma(a, m, d, h, mi, se);
    }
    int h, mi, se, ms;
    if (!leeHora(s.mid(11), h, mi, se, ms)) return std::nullopt;
    return arma(a, m, d, h, mi, se, ms);
}

bool leeISOFijo(const char* s, int largo, qint64& dia, int& ms, int& desplazamiento) {
    if ((largo != 19 && largo != 10) || s[4] != '-' || s[7] != '-') return false;
    if (largo == 19 && (s[10] != ' ' || s[13] != ':' || s[16] != ':')) return false;
    auto n = [s](int i) {
        const unsigned a = unsigned(s[i]) - '0', b = unsigned(s[i + 1]) - '0';
        return a > 9 || b > 9 ? -1 : int(a * 10 + b);
    };
    int h = 0, mi = 0, se = 0;
    if (largo == 19 && ((h = n(11)) < 0 || (mi = n(14)) < 0 || (se = n(17)) < 0 || h > 23 || mi > 59 || se > 59))
        return false;
    // Rows often share a day: its number and offset are kept from the last one.
    thread_local char ultimo[10] = {};
    thread_local qint64 ultimoDia = 0;
    thread_local int ultimoDesplazamiento = 0;
    if (std::memcmp(ultimo, s, 10) != 0) {
        const int a1 = n(0), a2 = n(2), m = n(5), d = n(8);
        if (a1 < 0 || a2 < 0 || m < 0 || d < 0) return false;
        const QDate fecha(a1 * 100 + a2, m, d);
        if (!fecha.isValid()) return false;
        const int off = desplazamientoDia(fecha);
        if (off == kCambia) return false;
        std::memcpy(ultimo, s, 10);
        ultimoDia = fecha.toJulianDay();
        ultimoDesplazamiento = off;
    }
    dia = ultimoDia;
    ms = ((h * 60 + mi) * 60 + se) * 1000;
    desplazamiento = ultimoDesplazamiento;
    return true;
}

std::optional<QDateTime> leeISO(const char* s, int largo) {
    // The stored form "YYYY-MM-DD HH:MM:SS" is read straight from the bytes.
    auto n = [s](int i, int cifras) {
        int v = 0;
        for (int k = 0; k < cifras; ++k) {
            const char c = s[i + k];
            if (c < '0' || c > '9') return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    if (largo == 19 && s[4] == '-' && s[7] == '-' && s[10] == ' ' && s[13] == ':' && s[16] == ':') {
        const int a = n(0, 4), m = n(5, 2), d = n(8, 2), h = n(11, 2), mi = n(14, 2), se = n(17, 2);
        if (a >= 0 && m >= 0 && d >= 0 && h >= 0 && mi >= 0 && se >= 0) return arma(a, m, d, h, mi, se);
        return std::nullopt;
    }
    return leeISO(QString::fromUtf8(s, largo));
}

int anioDeDosCifras(int a) { return a < 50 ? 2000 + a : 1900 + a; }

std::optional<QDateTime> leeConOrden(QStringView s, Orden orden) {
    // Read in place: a report may read a text date for every row it prints.
    const QStringView t = s.trimmed();
    const qsizetype blanco = t.indexOf(u' ');
    const QStringView parteFecha = blanco < 0 ? t : t.left(blanco);
    const QStringView parteHora = blanco < 0 ? QStringView() : t.mid(blanco + 1);
    QChar sep;
    for (QChar c : parteFecha)
        if (c == u'/' || c == u'-' || c == u'.') { sep = c; break; }
    if (sep.isNull()) return std::nullopt;
    // Exactly three parts between the separators, each of one to four digits.
    int p[3], largos[3];
    int partes = 0;
    for (qsizetype i = 0;; ++i) {
        const qsizetype inicio = i;
        int v = 0;
        for (; i < parteFecha.size() && parteFecha[i] != sep; ++i) {
            if (!digito(parteFecha[i])) return std::nullopt;
            v = v * 10 + (parteFecha[i].unicode() - u'0');
            if (i - inicio >= 4) return std::nullopt;
        }
        if (i == inicio || partes == 3) return std::nullopt;
        p[partes] = v;
        largos[partes++] = int(i - inicio);
        if (i == parteFecha.size()) break;
    }
    if (partes != 3) return std::nullopt;
    int d, m, a, digitosAnio;
    switch (orden) {
    case Orden::DiaMesAnio: d = p[0]; m = p[1]; a = p[2]; digitosAnio = largos[2]; break;
    case Orden::MesDiaAnio: m = p[0]; d = p[1]; a = p[2]; digitosAnio = largos[2]; break;
    default: a = p[0]; m = p[1]; d = p[2]; digitosAnio = largos[0]; break;
    }
    if (digitosAnio != 2 && digitosAnio != 4) return std::nullopt;
    int h, mi, se, ms;
    if (!leeHora(parteHora, h, mi, se, ms)) return std::nullopt;
    return arma(anioCompleto(a, digitosAnio), m, d, h, mi, se, ms);
}

std::optional<QDateTime> leeFecha(QStringView texto, Orden orden) {
    const QStringView t = texto.trimmed();
    // A report reads the same text again and again in a row (each field
    // that prints it, both passes over the pages) and from row to row (a
    // group of one date): the last short text read is kept with its date.
    struct Ultima {
        char16_t texto[32];
        qsizetype largo = -1;
        Orden orden = Orden::DiaMesAnio;
        std::optional<QDateTime> fecha;
    };
    thread_local Ultima ultima;
    const bool corta = t.size() <= qsizetype(std::size(ultima.texto));
    if (corta && t.size() == ultima.largo && orden == ultima.orden &&
        std::memcmp(ultima.texto, t.utf16(), size_t(t.size()) * sizeof(char16_t)) == 0)
        return ultima.fecha;
    std::optional<QDateTime> f = leeISO(t);
    if (!f) f = leeConOrden(t, orden);
    if (corta) {
        std::memcpy(ultima.texto, t.utf16(), size_t(t.size()) * sizeof(char16_t));
        ultima.largo = t.size();
        ultima.orden = orden;
        ultima.fecha = f;
    }
    return f;
}

namespace {
// "yyyymmdd" or "yymmdd", with an optional time after a blank.
std::optional<QDateTime> leeCompacta(QStringView s) {
    const QString t = s.trimmed().toString();
    const qsizetype blanco = t.indexOf(u' ');
    const QString f = blanco < 0 ? t : t.left(blanco);
    if ((f.size() != 8 && f.size() != 6) || !std::all_of(f.begin(), f.end(), digito)) return std::nullopt;
    int h, mi, se, ms;
    if (!leeHora(blanco < 0 ? QStringView() : QStringView(t).mid(blanco + 1), h, mi, se, ms)) return std::nullopt;
    const int ancho = f.size() == 8 ? 4 : 2;
    const int a = anioCompleto(f.left(ancho).toInt(), ancho);
    return arma(a, f.mid(ancho, 2).toInt(), f.mid(ancho + 2, 2).toInt(), h, mi, se, ms);
}
} // namespace

std::optional<QDateTime> leeConEstilo(QStringView s, int estilo) {
    const QStringView t = s.trimmed();
    switch (estilo) {
    case 1: case 101: case 10: case 110:
        return leeConOrden(t, Orden::MesDiaAnio);
    case 3: case 103: case 4: case 104: case 5: case 105:
        return leeConOrden(t, Orden::DiaMesAnio);
    case 2: case 102: case 11: case 111:
        return leeConOrden(t, Orden::AnioMesDia);
    case 12: case 112:
        return leeCompacta(t);
    case 8: case 108: case 14: case 114: {
        int h, mi, se, ms;
        if (!leeHora(t, h, mi, se, ms)) return std::nullopt;
        return arma(1900, 1, 1, h, mi, se, ms);
    }
    default:
        if (auto f = leeISO(t)) return f;
        if (auto f = leeCompacta(t)) return f;
        return leeConOrden(t, Orden::DiaMesAnio);
    }
}

std::optional<QString> escribeConEstilo(const QDateTime& f, int estilo) {
    const QDate d = f.date();
    const QTime h = f.time();
    const bool largo = estilo >= 100;
    const QString anio = largo ? cuatro(d.year()) : dos(d.year() % 100);
    const QString dd = dos(d.day()), mm = dos(d.month());
    const QString hms = dos(h.hour()) + u':' + dos(h.minute()) + u':' + dos(h.second());
    const QString ms = QString::number(h.msec()).rightJustified(3, u'0');
    switch (estilo) {
    case 0: case 100: {
        static const char* meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const int h12 = h.hour() % 12 == 0 ? 12 : h.hour() % 12;
        return QString::fromLatin1(meses[d.month() - 1]) + u' ' + QString::number(d.day()).rightJustified(2) +
               u' ' + cuatro(d.year()) + u' ' + QString::number(h12).rightJustified(2) + u':' +
               dos(h.minute()) + QString::fromLatin1(h.hour() < 12 ? "AM" : "PM");
    }
    case 1: case 101: return mm + u'/' + dd + u'/' + anio;
    case 2: case 102: return anio + u'.' + mm + u'.' + dd;
    case 3: case 103: return dd + u'/' + mm + u'/' + anio;
    case 4: case 104: return dd + u'.' + mm + u'.' + anio;
    case 5: case 105: return dd + u'-' + mm + u'-' + anio;
    case 8: case 108: return hms;
    case 10: case 110: return mm + u'-' + dd + u'-' + anio;
    case 11: case 111: return anio + u'/' + mm + u'/' + dd;
    case 12: case 112: return anio + mm + dd;
    case 14: case 114: return hms + u':' + ms;
    case 20: case 120: return cuatro(d.year()) + u'-' + mm + u'-' + dd + u' ' + hms;
    case 21: case 25: case 121: return cuatro(d.year()) + u'-' + mm + u'-' + dd + u' ' + hms + u'.' + ms;
    case 23: return cuatro(d.year()) + u'-' + mm + u'-' + dd;
    case 126: case 127:
        return cuatro(d.year()) + u'-' + mm + u'-' + dd + u'T' + hms + (h.msec() ? u'.' + ms : QString());
    default: return std::nullopt;
    }
}

QDateTime desdeNumero(double dias) {
    const double entero = std::floor(dias);
    const QDate d = QDate(1900, 1, 1).addDays(static_cast<qint64>(entero));
    const qint64 ms = std::llround((dias - entero) * 86400000.0);
    return QDateTime(d, QTime(0, 0)).addMSecs(ms);
}

} // namespace fechas
