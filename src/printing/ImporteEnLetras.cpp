/*
 * Turns a number written as text into Spanish words. leeNumero parses the text into a Cifra,
 * trying a strict locale pattern first and ValorMoneda after it. redondea rounds the fraction
 * digits as text, half to even, with no floating point. palabrasEntero splits the whole digits
 * into groups of three, and palabrasGrupo writes each group. ImporteEnLetras rounds the fraction
 * to four places and then to two, and appends the cents as "con NN/100".
 */
#include "printing/ImporteEnLetras.h"

#include "platform/Error.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"

#include <QRegularExpression>
#include <array>

namespace {

// A number read from a text: sign, whole digits without leading zeros
// ("" for zero) and the digits of its fraction.
struct Cifra {
    bool negativo = false;
    QString entero;
    QString fraccion;
};

QString sinCerosIzquierda(const QString& digitos) {
    qsizetype i = 0;
    while (i < digitos.size() && digitos[i] == u'0') ++i;
    // A run of zeros only gives "", which the rest of the code reads as zero.
    return digitos.mid(i);
}

// Adds one to a text of decimal digits ("" is zero).
QString masUno(QString digitos) {
    // Carries from the right: "129" gives "130", "99" gives "100", and "" gives "1".
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] != u'9') {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
        digitos[i] = u'0';
    }
    return QStringLiteral("1") + digitos;
}

// Rounds the number to `lugares` decimals, half to even.
void redondea(Cifra& n, int lugares) {
    const QString resto = n.fraccion.mid(lugares);
    // Padded with zeros, so fraction "5" kept to two places becomes "50"; resto holds the digits
    // dropped.
    QString fraccion = n.fraccion.left(lugares).leftJustified(lugares, u'0');
    bool sube = false;
    // A first dropped digit other than 5 decides alone: above 5 rounds up, below 5 does not.
    if (!resto.isEmpty() && resto[0] != u'5') {
        sube = resto[0] > u'5';
    } else if (!resto.isEmpty()) {
        const bool masDeMedio = resto.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        // With zero places the last kept digit is the units digit of entero, and an empty entero
        // counts as even.
        const QString ultimo = lugares > 0 ? fraccion.right(1) : n.entero.right(1);
        const int digito = ultimo.isEmpty() ? 0 : ultimo[0].digitValue();
        // On an exact 5, any later nonzero digit rounds up; otherwise a tie rounds up only when
        // the last kept digit is odd. 2.125 to two places stays 12, while 2.135 becomes 14.
        sube = masDeMedio || digito % 2 == 1;
    }
    if (sube) {
        const QString mas = masUno(fraccion);
        // A carry out of the fraction ("99" to "100") adds one to entero and zeroes the places.
        if (mas.size() > lugares) {
            n.entero = masUno(n.entero);
            fraccion = QString(lugares, u'0');
        } else {
            fraccion = mas;
        }
    }
    n.fraccion = fraccion;
}

// Reads a number written with the locale's separators: digits, the
// thousands separator between groups of three, the decimal separator and
// its digits. Any other form is read as the support library reads amounts;
// a text that gives no number is zero.
Cifra leeNumero(QString texto) {
    Cifra n;
    texto.remove(QRegularExpression(QStringLiteral("\\s")));
    const QString d = QRegularExpression::escape(QString(regional().separadorDecimal()));
    const QString g = QRegularExpression::escape(QString(regional().separadorMiles()));
    // The whole part is plain digits or groups of three joined by the thousands separator. With
    // "." for thousands and "," for decimals, "1.234,5" gives entero "1234" and fraccion "5",
    // while "1.23,4" does not match.
    const QRegularExpression forma(QStringLiteral("^([+-]?)(\\d+|\\d{1,3}(?:%1\\d{3})+)?(?:%2(\\d*))?$").arg(g, d));
    const auto m = forma.match(texto);
    // The pattern also matches a lone sign or an empty text, so at least one digit part is
    // required.
    if (m.hasMatch() && (!m.captured(2).isEmpty() || !m.captured(3).isEmpty())) {
        n.negativo = m.captured(1) == u'-';
        n.entero = sinCerosIzquierda(m.captured(2).remove(regional().separadorMiles()));
        n.fraccion = m.captured(3);
        return n;
    }
    qint64 valor = 0;
    try {
        valor = utiles().ValorMoneda(texto);
    } catch (const ErrorSistema&) {
        valor = 0;
    }
    n.negativo = valor < 0;
    // Negated through valor + 1, so the smallest qint64 does not overflow.
    const quint64 absoluto = valor < 0 ? quint64(-(valor + 1)) + 1 : quint64(valor);
    // ValorMoneda gives ten-thousandths: 12345678 becomes entero "1234" and fraccion "5678".
    n.entero = sinCerosIzquierda(QString::number(absoluto / 10000));
    n.fraccion = QStringLiteral("%1").arg(absoluto % 10000, 4, 10, QChar(u'0'));
    return n;
}

const std::array<const char*, 10> kUnidades = {"", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
const std::array<const char*, 10> kDecenas = {"", "diez", "veinte", "treinta", "cuarenta", "cincuenta",
                                              "sesenta", "setenta", "ochenta", "noventa"};
const std::array<const char*, 10> kDecenasConUnidad = {"", "dieci", "veinti", "treinta y ", "cuarenta y ",
                                                       "cincuenta y ", "sesenta y ", "setenta y ", "ochenta y ",
                                                       "noventa y "};
const std::array<const char*, 10> kCentenas = {"", "ciento", "doscientos", "trescientos", "cuatrocientos",
                                               "quinientos", "seiscientos", "setecientos", "ochocientos",
                                               "novecientos"};
const std::array<const char*, 5> kOnceAQuince = {"once", "doce", "trece", "catorce", "quince"};

// The words of one group of three digits, ending in a blank.
QString palabrasGrupo(const QString& grupo) {
    const int c = grupo[0].digitValue(), d = grupo[1].digitValue(), u = grupo[2].digitValue();
    const int dos = d * 10 + u;
    QString decena, unidad;
    // A round ten stands alone ("veinte"), and 11–15 use their own table. Any other value joins a
    // prefix and a unit: 16 is "dieci" + "seis", 21 is "veinti" + "un", and with d 0 the prefix is
    // empty, so 7 is "siete".
    if (u == 0) {
        decena = QLatin1String(kDecenas[d]);
    } else if (dos >= 11 && dos <= 15) {
        decena = QLatin1String(kOnceAQuince[dos - 11]);
    } else {
        decena = QLatin1String(kDecenasConUnidad[d]);
        unidad = QLatin1String(kUnidades[u]);
    }
    QString centena;
    // Exactly 100 is "cien" and 101–199 use "ciento". Without hundreds only a blank is added, and
    // simplified later collapses it.
    if (grupo == u"100")
        centena = QStringLiteral("cien ");
    else if (c != 0)
        centena = QLatin1String(kCentenas[c]) + u' ';
    else
        centena = QStringLiteral(" ");
    return centena + decena + unidad + u' ';
}

// The words of a whole number given by its digits (no leading zeros).
QString palabrasEntero(bool negativo, const QString& digitos) {
    if (digitos.isEmpty()) return QStringLiteral("cero");
    QString texto;
    // From 10^12 up, the digits are returned as they are, with the sign word added.
    if (digitos.size() > 12) {
        texto = digitos;
    } else {
        const QString doce = digitos.rightJustified(12, u'0');
        const qint64 valor = digitos.toLongLong();
        // Groups 1 (units) to 4 (thousands of millions).
        const QString grupos[5] = {{}, doce.mid(9, 3), doce.mid(6, 3), doce.mid(3, 3), doce.mid(0, 3)};
        int tope = 1;
        for (int i = 4; i >= 1; --i) {
            if (grupos[i] != u"000") {
                tope = i;
                break;
            }
        }
        // Groups are prepended from the units upward. 1,500,000 gives "mil", then "quinientos
        // mil", then "un millón quinientos mil". 2,000,000,000 passes through " millones " and "
        // mil " to "dos mil millones".
        for (int i = 1; i <= tope; ++i) {
            // From 1,000,000 to 1,999,999 the millions group "001" is not written, because "un
            // millón" takes its place.
            if (!(i == 3 && valor >= 1000000 && valor <= 1999999)) texto = palabrasGrupo(grupos[i]) + texto;
            if (i == 1 && grupos[2] != u"000") texto = QStringLiteral(" mil ") + texto;
            if (i == 2 && valor > 999999)
                texto = (valor <= 1999999 ? QStringLiteral("un millón ") : QStringLiteral(" millones ")) + texto;
            if (i == 3 && grupos[4] != u"000") texto = QStringLiteral(" mil ") + texto;
        }
        // Collapses the doubled blanks that empty groups and the separate words leave.
        texto = texto.simplified();
    }
    if (negativo) texto = QStringLiteral("menos ") + texto;
    return texto.trimmed();
}

QString sinBlancosFinales(QString s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    s.truncate(n);
    return s;
}

} // namespace

QString EnteroEnLetras(const QString& Numero) {
    const Cifra n = leeNumero(Numero);
    return palabrasEntero(n.negativo, n.entero);
}

QString ImporteEnLetras(const QString& Importe, int Ancho, const std::optional<QString>& Moneda,
                        const QString& Centavos) {
    (void)Centavos;
    const QString moneda = Moneda ? QStringLiteral(" ") + Moneda->trimmed() + QStringLiteral(" ") : QStringLiteral(" ");
    const QChar separador = regional().separadorDecimal();
    QString importe = Importe;
    importe.remove(QRegularExpression(QStringLiteral("\\s")));

    const auto enCampo = [Ancho](const QString& texto) {
        // The third argument cuts a longer text to Ancho, so the field never grows.
        return Ancho != 0 ? texto.leftJustified(Ancho, u' ', true) : texto;
    };

    const qsizetype p = importe.indexOf(separador);
    if (p < 0) {
        const Cifra n = leeNumero(importe);
        // With no separator, " con 00/100" goes after the field, outside its width.
        return enCampo(sinBlancosFinales(palabrasEntero(n.negativo, n.entero) + moneda)) + QStringLiteral(" con 00/100");
    }

    Cifra n = leeNumero(importe.left(p));
    static const QRegularExpression digitos(QStringLiteral("^\\d*"));
    // Only the leading digits after the separator count: "1234,5x" gives fraccion "5".
    n.fraccion = digitos.match(importe.mid(p + 1)).captured(0);
    // The order matters: "0,12500001" is first rounded to "1250" and then to "12". Rounding it
    // straight to two places would give "13".
    redondea(n, 4);   // the stored amount (four decimals)
    redondea(n, 2);   // as printed
    QString texto = palabrasEntero(n.negativo, n.entero) + moneda;
    // Zero cents add nothing here, unlike the branch without a separator.
    if (n.fraccion != u"00") texto += QStringLiteral("con ") + n.fraccion + QStringLiteral("/100");
    return enCampo(sinBlancosFinales(texto));
}
