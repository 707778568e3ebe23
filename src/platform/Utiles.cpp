/*
 * Converts values to text and back for the support library: currency amounts are held as whole
 * ten-thousandths, numbers and dates are written in the regional settings, fields are padded or
 * trimmed, text is hex-encoded, and Windows-1252 bytes are translated. ValorMoneda is the core of
 * the numeric readers: ValorNumerico and ValorEntero are derived from its scaled integer, and text
 * reaches it through leeMoneda, which accepts either separator. NoNulo writes doubles through
 * numeroSinExponente so that no exponent appears. Every overflow throws ErrorSistema
 * Desbordamiento through desborde, and utiles() hands out one shared object.
 */
#include "platform/Utiles.h"

#include "platform/Dialogos.h"
#include "platform/Rutas.h"
#include "platform/Sistema.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>
#include <limits>

namespace {

// 1.5 is held as 15000.
constexpr qint64 Escala = 10000;   // currency: four decimals
// The largest amount is therefore MaximoMoneda / Escala whole units.
constexpr qint64 MaximoMoneda = std::numeric_limits<qint64>::max();

[[noreturn]] void desborde() {
    throw ErrorSistema(NumeroError::Desbordamiento, QStringLiteral("Desbordamiento"), QStringLiteral("Utiles"));
}

bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Integer part of a grouped number: 1 to 3 digits not starting with 0,
// then exactly three digits after the separator at `p`.
bool grupoBienFormado(const QString& numero, int p) {
    // For example, "1.234" (p = 1) passes, while "12.34" fails because two digits follow, and
    // "0.500" fails because it starts with 0.
    if (p < 1 || p > 3 || numero.size() - p - 1 != 3) return false;
    if (numero[0] == QLatin1Char('0')) return false;
    for (int i = 0; i < numero.size(); ++i)
        if (i != p && !esDigito(numero[i])) return false;
    return true;
}

// The amount a text holds, in ten-thousandths.
qint64 leeMoneda(const QString& texto) {
    const QChar dec = regional().separadorDecimal();
    const QChar mil = regional().separadorMiles();
    auto esSeparador = [&](QChar c) {
        // ".", "," and both regional separators all count as part of the number, so "1,5" and
        // "1.5" both read.
        return c == QLatin1Char('.') || c == QLatin1Char(',') || c == dec || c == mil;
    };

    const int n = texto.size();
    int i = 0;
    auto saltaBlancos = [&] {
        while (i < n && texto[i].isSpace()) ++i;
    };
    saltaBlancos();
    bool negativo = false;
    // Up to two prefixes are read, a sign and "$" in either order with blanks between, so "- $ 12"
    // and "$-12" are both negative.
    for (int k = 0; k < 2 && i < n; ++k) {
        if (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+')) {
            negativo = texto[i] == QLatin1Char('-');
            ++i;
            saltaBlancos();
        } else if (texto[i] == QLatin1Char('$')) {
            ++i;
            saltaBlancos();
        }
    }
    const int inicio = i;
    while (i < n && (esDigito(texto[i]) || esSeparador(texto[i]))) ++i;
    const QString numero = texto.mid(inicio, i - inicio);

    // Where the decimal point is (-1: none).
    QList<int> separadores;
    for (int j = 0; j < numero.size(); ++j)
        if (!esDigito(numero[j])) separadores.append(j);
    int punto = -1;
    // When there are mixed kinds of separator, the last one is the decimal point ("1.234,5"). One
    // kind repeated means all of them group thousands ("1.2.3" reads 123). A single separator is
    // the decimal point unless it is the regional thousands separator, differs from the decimal
    // one and closes a well-formed group. With "," as the decimal separator and "." for thousands,
    // "1.234" reads 1234, "1.23" reads 1.23 and "1,234" reads 1.234.
    if (!separadores.isEmpty()) {
        const QChar ultimo = numero[separadores.last()];
        bool unaClase = true;
        for (int p : separadores) unaClase = unaClase && numero[p] == ultimo;
        if (!unaClase) {
            punto = separadores.last();
        } else if (separadores.size() == 1) {
            const bool miles = ultimo != dec && ultimo == mil && grupoBienFormado(numero, separadores.last());
            if (!miles) punto = separadores.last();
        }
    }

    qint64 entero = 0;
    const int finEntero = punto < 0 ? numero.size() : punto;
    for (int j = 0; j < finEntero; ++j) {
        // Separators inside the whole part are skipped.
        if (!esDigito(numero[j])) continue;
        const int d = numero[j].unicode() - '0';
        // The whole part is bounded before each multiplication so that entero * Escala stays
        // within qint64.
        if (entero > (MaximoMoneda / Escala - d) / 10) desborde();
        entero = entero * 10 + d;
    }
    QString decimales;
    if (punto >= 0)
        for (int j = punto + 1; j < numero.size(); ++j)
            if (esDigito(numero[j])) decimales += numero[j];

    qint64 fraccion = 0;
    // The first four decimals are read and padded with zeros: ".5" gives 5000.
    for (int j = 0; j < 4; ++j) fraccion = fraccion * 10 + (j < decimales.size() ? decimales[j].unicode() - '0' : 0);
    if (decimales.size() > 4) {
        // Half to even on the digits beyond the fourth.
        const QString resto = decimales.mid(4);
        const int primero = resto[0].unicode() - '0';
        bool masDeMitad = primero > 5;
        if (primero == 5)
            for (int j = 1; j < resto.size() && !masDeMitad; ++j) masDeMitad = resto[j] != QLatin1Char('0');
        const bool empate = primero == 5 && !masDeMitad;
        // Ties go to the even last digit: "0.00015" becomes 2 ten-thousandths and "0.00005" stays
        // 0, while "0.000051" becomes 1.
        if (masDeMitad || (empate && ((entero * Escala + fraccion) % 2) != 0)) ++fraccion;
    }
    // Negating afterwards cannot overflow, because total is at most MaximoMoneda.
    if (entero > (MaximoMoneda - fraccion) / Escala) desborde();
    const qint64 total = entero * Escala + fraccion;
    return negativo ? -total : total;
}

// The text QString::number(v, 'g', 15) gives, written directly when v is
// the double nearest to a number of at most 15 digits with at most four
// decimals between 0.0001 and 10^11 (amounts and quantities, most of what
// is read): then rounding v to 15 digits gives that number back, and 'g'
// writes it without exponent and without trailing zeros. False for any
// other value (the general conversion writes it).
bool numeroCorto(double v, QString& s) {
    static constexpr double potencias[] = {1, 10, 100, 1000, 10000};
    const double a = std::fabs(v);
    // Written as a negated test, so NaN also goes to the general conversion.
    if (!(a >= 1e-4 && a < 1e11)) return false;
    for (int k = 0; k <= 4; ++k) {
        const double n = std::nearbyint(a * potencias[k]);
        // n is whole and below 10^15: exact, and the division is rounded
        // once, so equality says v is the double nearest to n / 10^k. The
        // fewest decimals are tried first, so n ends in a zero only when k
        // is 0: nothing to strip.
        if (n / potencias[k] != a) continue;
        char16_t cifras[24];
        const int fin = int(std::size(cifras));
        int i = fin;
        // The digits are written from the right end of the buffer. For -12.5, k = 0 fails (12.5
        // rounds to 12), and k = 1 gives n = 125, written as "5", ".", "12", then "-". 24 places
        // hold the 15 digits plus the point and the sign.
        auto resto = quint64(n);
        for (int d = 0; d < k; ++d, resto /= 10) cifras[--i] = char16_t(u'0' + resto % 10);
        if (k > 0) cifras[--i] = u'.';
        do {
            cifras[--i] = char16_t(u'0' + resto % 10);
            resto /= 10;
        } while (resto > 0);
        if (v < 0) cifras[--i] = u'-';
        s = QString(reinterpret_cast<const QChar*>(cifras + i), fin - i);
        return true;
    }
    return false;
}

// A double written with up to `digitos` significant digits, never in
// exponent form, with "." as decimal point.
QString numeroSinExponente(double v, int digitos) {
    QString s;
    // The short path is taken only at 15 digits, the precision used for doubles.
    if (digitos == 15 && numeroCorto(v, s)) return s;
    s = QString::number(v, 'g', digitos);
    if (s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E')))
        s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    return s;
}

QString fechaRegional(const QDate& d) {
    const QString sep = QString(regional().separadorFecha());
    // The day and month are padded to two digits and the year to four, so day 5 and month 3 give
    // "05" and "03".
    const QString dia = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    const QString mes = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    const QString anio = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    switch (regional().ordenFecha()) {
    case OrdenFecha::MesDiaAnio: return mes + sep + dia + sep + anio;
    case OrdenFecha::AnioMesDia: return anio + sep + mes + sep + dia;
    // DiaMesAnio falls through to the return after the switch.
    case OrdenFecha::DiaMesAnio: break;
    }
    return dia + sep + mes + sep + anio;
}

// Windows-1252 characters of the bytes 0x80..0x9F (0 where the code page
// has none; those bytes are read as the control character of that code).
constexpr char16_t Tabla1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Hex digits in upper case, for Codifica.
const char* const Hex = "0123456789ABCDEF";

} // namespace

QString Utiles::NoNulo(const QVariant& valor) const {
    // An invalid or null value gives an empty text.
    if (!valor.isValid() || valor.isNull()) return {};
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = valor.toDouble();
        // Infinity and NaN are written by QVariant's own toString.
        if (!std::isfinite(v)) return valor.toString();
        // A float is written to 7 digits so that the noise of its widening to double does not
        // show: 0.1f gives "0.1", not "0.100000001490116".
        QString s = numeroSinExponente(v, valor.typeId() == QMetaType::Float ? 7 : 15);
        if (s.contains(QLatin1Char('.'))) s.replace(QLatin1Char('.'), regional().separadorDecimal());
        return s;
    }
    // "True" and "False" are fixed words, whatever the locale.
    case QMetaType::Bool: return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return fechaRegional(valor.toDate());
    case QMetaType::QTime: return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime t = valor.toDateTime();
        QString s = fechaRegional(t.date());
        // A time of exactly midnight is left out, and only the date is written.
        if (t.time() != QTime(0, 0)) s += QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss"));
        return s;
    }
    default: return valor.toString();
    }
}

QString Utiles::NormalizaCodigo(const QString& codigo, int ancho) const {
    const QString c = codigo.trimmed();
    // A code at least as long as the width, or a width of 0 or less, is returned trimmed and never
    // cut.
    if (ancho <= 0 || c.size() >= ancho) return c;
    bool soloDigitos = !c.isEmpty();
    for (QChar ch : c) soloDigitos = soloDigitos && esDigito(ch);
    // Codes made only of digits are aligned right and the rest aligned left: with width 5, "42"
    // gives "   42" and "A1" gives "A1   ".
    return soloDigitos ? c.rightJustified(ancho, QLatin1Char(' ')) : c.leftJustified(ancho, QLatin1Char(' '));
}

QString Utiles::AgregaBarra(const QString& carpeta) const {
    QString c = Rutas::normaliza(carpeta);
    if (c.isEmpty()) return c;
    while (c.size() > 1 && c.endsWith(QLatin1Char('/'))) c.chop(1);
    if (!c.endsWith(QLatin1Char('/'))) c += QLatin1Char('/');
    return c;
}

QString Utiles::QuitaCaracteres(const QString& texto, const QString& c1, const QString& c2,
                                const QString& c3) const {
    QString r = texto;
    for (const QString* c : {&c1, &c2, &c3})
        if (!c->isEmpty()) r.remove(*c);
    return r;
}

QString Utiles::Reemplaza(const QString& texto, const QString& buscado, const QString& nuevo) const {
    // Without this guard, QString::replace with an empty pattern would insert `nuevo` between
    // every pair of characters.
    if (buscado.isEmpty()) return texto;
    QString r = texto;
    r.replace(buscado, nuevo);
    return r;
}

QString Utiles::ReemplazaTexto(const QString& texto, const QString& buscado, const QString& nuevo) const {
    return Reemplaza(texto, buscado, nuevo);
}

qint64 Utiles::ValorMoneda(const QVariant& valor) const {
    if (!valor.isValid() || valor.isNull()) return 0;
    switch (valor.typeId()) {
    // true reads as -1 unit and false as 0.
    case QMetaType::Bool: return valor.toBool() ? -Escala : 0;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar: {
        const qint64 v = valor.toLongLong();
        // The bound is symmetric, so the most negative qint64 is refused.
        if (v > MaximoMoneda / Escala || v < -(MaximoMoneda / Escala)) desborde();
        return v * Escala;
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const quint64 v = valor.toULongLong();
        if (v > quint64(MaximoMoneda / Escala)) desborde();
        return qint64(v) * Escala;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = valor.toDouble() * double(Escala);
        // The bound is 2^63, the first value beyond qint64, after the value is scaled to
        // ten-thousandths.
        if (!std::isfinite(v) || std::fabs(v) >= 9.2233720368547758e18) desborde();
        return qint64(std::nearbyint(v));   // default rounding: half to even
    }
    // Any other type, text included, goes through leeMoneda.
    default: return leeMoneda(valor.toString());
    }
}

double Utiles::ValorNumerico(const QVariant& valor) const {
    // This keeps four decimals: "1,23456" reads 1.2346.
    return double(ValorMoneda(valor)) / double(Escala);
}

int Utiles::ValorEntero(const QVariant& valor) const {
    const qint64 m = ValorMoneda(valor);
    qint64 entero = m / Escala;
    const qint64 resto = m % Escala;
    const qint64 mitad = Escala / 2;
    // C++ division truncates toward zero, so resto has the sign of m. Ties go to even: 2.5 gives
    // 2, 3.5 gives 4 and -2.5 gives -2.
    if (resto > mitad || (resto == mitad && (entero % 2) != 0)) ++entero;
    else if (resto < -mitad || (resto == -mitad && (entero % 2) != 0)) --entero;
    if (entero > std::numeric_limits<int>::max() || entero < std::numeric_limits<int>::min()) desborde();
    return int(entero);
}

double Utiles::NumeroInicial(const QString& texto) const {
    // Leading blanks or tabs, an optional sign, then digits with "." as the only decimal point and
    // no exponent. "12.5kg" gives 12.5, while "abc" and ",5" give 0.
    static const QRegularExpression patron(QStringLiteral("^[ \\t]*([-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+))"));
    const auto m = patron.match(texto);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

int Utiles::CuentaPalabras(const QString& texto) const {
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    // A run of whitespace counts as one break, so a blank text gives 0.
    return int(texto.split(blancos, Qt::SkipEmptyParts).size());
}

QString Utiles::AlineaIzquierda(const QString& texto, int ancho) const {
    if (ancho <= 0) return {};
    // The text is cut to the width first: "abcdef" with width 3 gives "abc".
    return texto.left(ancho).leftJustified(ancho, QLatin1Char(' '));
}

QString Utiles::AlineaDerecha(const QString& texto, int ancho) const {
    // Nothing is cut: a longer text, or a width of 0 or less, returns the text unchanged.
    return texto.rightJustified(ancho, QLatin1Char(' '), false);
}

bool Utiles::EstaEnLista(const QString& valor, const QStringList& lista) const { return lista.contains(valor); }

QString Utiles::TextoFijo(const QString& campo) const {
    int fin = int(campo.size());
    while (fin > 0 && campo[fin - 1].unicode() <= 0x20) --fin;
    return campo.left(fin);
}

void Utiles::SeparaRuta(const QString& ruta, QString& carpeta, QString& nombre, QString& extension,
                        QString& archivo) const {
    const QString r = Rutas::normaliza(ruta);
    const int barra = int(r.lastIndexOf(QLatin1Char('/')));
    // With no "/", barra is -1, so the folder is empty and the file is the whole path. Otherwise
    // the folder keeps its trailing "/".
    carpeta = r.left(barra + 1);
    archivo = r.mid(barra + 1);
    const int punto = int(archivo.lastIndexOf(QLatin1Char('.')));
    // The dot must come after the first character, so ".perfil" is all name with no extension.
    // "a.tar.gz" splits into "a.tar" and "gz".
    if (punto > 0) {
        nombre = archivo.left(punto);
        extension = archivo.mid(punto + 1);
    } else {
        nombre = archivo;
        extension.clear();
    }
}

QString Utiles::LimpiaTexto(const QString& texto) const {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A tab, CR or LF becomes a space unless one is already last, so "a\r\nb" gives "a b".
            if (!r.endsWith(QLatin1Char(' '))) r += QLatin1Char(' ');
            continue;
        }
        const auto categoria = c.category();
        // Other control characters and format characters are dropped.
        if (categoria == QChar::Other_Control || categoria == QChar::Other_Format) continue;
        r += c;
    }
    return r.trimmed();
}

int Utiles::DialogoError(const ErrorSistema& error) const {
    const QString texto = QStringLiteral("Ha ocurrido el Siguiente Error (%1) %2")
                              .arg(error.Number)
                              .arg(error.Description.trimmed());
    // When the source is blank, the title is only the fixed notice.
    const QString titulo = error.Source.trimmed().isEmpty() ? QStringLiteral("Aviso al operador")
                                                            : error.Source.trimmed() + QStringLiteral(" - Aviso al operador");
    // Returns the button chosen in the MsgBox.
    return dialogos().MsgBox(texto, Estilo::AbortRetryIgnore + Estilo::Critical, titulo);
}

QString Utiles::Codifica(const QString& texto) const {
    // An empty text stays empty rather than becoming a lone "*".
    if (texto.isEmpty()) return {};
    const QByteArray bytes = texto.toUtf8();
    QString r = QStringLiteral("*");
    r.reserve(1 + bytes.size() * 2);
    // Each UTF-8 byte becomes two upper-case hex digits after the "*": "A" gives "*41".
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        r += QLatin1Char(Hex[u >> 4]);
        r += QLatin1Char(Hex[u & 15]);
    }
    return r;
}

QString Utiles::Decodifica(const QString& texto) const {
    static const QRegularExpression forma(QStringLiteral("^\\*(?:[0-9A-Fa-f]{2})+$"));
    // Only "*" followed by a whole number of hex pairs, at least one, is decoded. Anything else,
    // and bytes that are not valid UTF-8, come back unchanged, so plain text passes through.
    if (!forma.match(texto).hasMatch()) return texto;
    const QByteArray bytes = QByteArray::fromHex(texto.mid(1).toLatin1());
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString r = utf8.decode(bytes);
    return utf8.hasError() ? texto : r;
}

QString Utiles::DesdeWindows1252(const QByteArray& bytes) {
    QString r;
    r.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // A byte with a table entry takes that character. Every other byte, including those
        // without an entry, becomes the code point of the same value.
        if (u >= 0x80 && u <= 0x9F && Tabla1252[u - 0x80] != 0) r += QChar(Tabla1252[u - 0x80]);
        else r += QChar(char16_t(u));
    }
    return r;
}

int Utiles::ByteWindows1252(char16_t c) {
    // ASCII, 0xA0 to 0xFF, and the C1 codes that have no table entry all map to themselves. Other
    // characters are looked up in the table, and -1 means the code page lacks them.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c <= 0x9F && Tabla1252[c - 0x80] == 0)) return c;
    for (int i = 0; i < 32; ++i)
        if (Tabla1252[i] == c) return 0x80 + i;
    return -1;
}

QByteArray Utiles::AWindows1252(const QString& texto) {
    QByteArray r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const int byte = ByteWindows1252(c.unicode());
        // A character outside the code page is written as "?".
        r += byte < 0 ? '?' : char(byte);
    }
    return r;
}

Utiles& utiles() {
    // Built on the first call.
    static Utiles objeto;
    return objeto;
}
