/*
 * Checks numeros::leeNumero, which reads a text as a whole or a real number under a Forma of
 * decimal and thousands marks, or under the regional settings when no form is given, and
 * numeros::compara, which orders two Numero values by their exact value whether each holds an
 * integer or a double. The table cases give each text's reading under both marks.
 */
#include "common/SistemaFijo.h"
#include "platform/Numeros.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// What a text reads as: "t" stays a text, "e:<n>" a whole number, "r:<x>" another number.
std::string lectura(const char* texto, const numeros::Forma& forma) {
    // An empty result means the text is not a number and stays a text, written "t".
    const auto n = numeros::leeNumero(QString::fromUtf8(texto), forma);
    if (!n) return "t";
    if (n->esEntero) return "e:" + std::to_string(n->entero);
    // Fifteen significant digits, so 2^63 read as a real prints as 9.22337203685478e+18.
    return "r:" + QString::number(n->real, 'g', 15).toStdString();
}

TEST(LeeNumero, ComoLosEscribeElOperador) {
    // Each Forma is built as {decimal mark, thousands mark}.
    const numeros::Forma argentina{u',', u'.'}, punto{u'.', u','};
    struct Caso {
        const char* texto;
        const char* argentina;   // "," decimal, "." thousands
        const char* punto;       // "." decimal, "," thousands
    };
    // A text can read differently by form: "12.345" is 12345 with "." as thousands but 12.345 with
    // "." as decimal, while "1.5" is no number with "." as thousands, since a group needs three
    // digits. One past the qint64 maximum falls back to a real.
    const Caso casos[] = {
        {"1,5", "r:1.5", "t"},
        {"1,50", "r:1.5", "t"},
        {"1.000,50", "r:1000.5", "t"},
        {"1,000.50", "t", "r:1000.5"},
        {"12.345", "e:12345", "r:12.345"},
        {"1,250", "r:1.25", "e:1250"},
        {"1.000.000", "e:1000000", "t"},
        {" -1.234,5 ", "r:-1234.5", "t"},
        {"+7", "e:7", "e:7"},
        {",5", "r:0.5", "t"},
        {"0001", "e:1", "e:1"},
        // A whole part that begins with 0 takes no thousands group.
        {"0.500", "t", "r:0.5"},
        {"0.125", "t", "r:0.125"},
        {"00.500,5", "t", "t"},
        {"0,500", "r:0.5", "t"},
        {"-0.001", "t", "r:-0.001"},
        {"1234.5", "t", "r:1234.5"},
        {"1.5", "t", "r:1.5"},
        {"12.34", "t", "r:12.34"},
        {"1.2345", "t", "r:1.2345"},
        {".123", "t", "r:0.123"},
        {"1.", "t", "t"},
        {"1,", "t", "t"},
        {"1.000.", "t", "t"},
        {"1,5e3", "t", "t"},
        {"$ 10", "t", "t"},
        {"10 %", "t", "t"},
        {"-", "t", "t"},
        {"", "t", "t"},
        {"1 000", "t", "t"},
        {"0x10", "t", "t"},
        {"inf", "t", "t"},
        {"9223372036854775807", "e:9223372036854775807", "e:9223372036854775807"},
        {"-9.223.372.036.854.775.808", "e:-9223372036854775808", "t"},
        {"9223372036854775808", "r:9.22337203685478e+18", "r:9.22337203685478e+18"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(lectura(c.texto, argentina), c.argentina) << c.texto;
        EXPECT_EQ(lectura(c.texto, punto), c.punto) << c.texto;
    }
}

// Without a form the reader takes the operator's regional settings.
TEST(LeeNumero, SinFormaTomaLaConfiguracionRegional) {
    // The fixed settings are installed globally and removed at the end so later tests do not read
    // them.
    RegionalFijo regional;
    estableceRegional(&regional);
    EXPECT_EQ(numeros::leeNumero(u"1.000,50")->real, 1000.5);
    EXPECT_FALSE(numeros::leeNumero(u"1,000.50"));
    // Changing the installed object's marks changes the next reading, so the settings are
    // consulted on each call.
    regional.decimal = u'.';
    regional.miles = u',';
    EXPECT_EQ(numeros::leeNumero(u"1,000.50")->real, 1000.5);
    EXPECT_FALSE(numeros::leeNumero(u"1.000,50"));
    estableceRegional(nullptr);
}

TEST(ComparaNumeros, PorSuValorExacto) {
    using numeros::Numero;
    // 2^53 is the first integer past which doubles skip values: 2^53+1 as a double rounds to 2^53,
    // so the first two cases only pass if the integer is never converted.
    const qint64 dos53 = qint64(1) << 53;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Caso {
        Numero a, b;
        int esperado;
    };
    // NaN sorts above any number and equal to another NaN; minus infinity sorts below the smallest
    // qint64.
    const Caso casos[] = {
        {Numero::deEntero(dos53), Numero::deEntero(dos53 + 1), -1},
        {Numero::deEntero(dos53 + 1), Numero::deReal(double(dos53)), 1},
        {Numero::deEntero(dos53), Numero::deReal(double(dos53)), 0},
        {Numero::deEntero(3), Numero::deReal(2.5), 1},
        {Numero::deEntero(-3), Numero::deReal(-2.5), -1},
        {Numero::deEntero(-3), Numero::deReal(-3.5), 1},
        {Numero::deEntero(std::numeric_limits<qint64>::max()), Numero::deReal(9223372036854775808.0), -1},
        {Numero::deEntero(std::numeric_limits<qint64>::min()), Numero::deReal(-9223372036854775808.0), 0},
        {Numero::deReal(1.5), Numero::deReal(1.25), 1},
        {Numero::deReal(nan), Numero::deEntero(5), 1},
        {Numero::deReal(nan), Numero::deReal(nan), 0},
        {Numero::deReal(-INFINITY), Numero::deEntero(std::numeric_limits<qint64>::min()), -1},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(numeros::compara(c.a, c.b), c.esperado) << c.a.real << " " << c.b.real;
        // Swapping the arguments must negate each result.
        EXPECT_EQ(numeros::compara(c.b, c.a), -c.esperado) << c.b.real << " " << c.a.real;
    }
}

} // namespace
