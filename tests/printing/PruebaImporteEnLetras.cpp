// Amounts and whole numbers in words, under the es-AR locale ("," decimal,
// "." thousands) and under a locale with "." as decimal separator.

#include "common/Entorno.h"
#include "printing/ImporteEnLetras.h"

namespace {

// Checks the Spanish wording of whole numbers by EnteroEnLetras and of amounts by ImporteEnLetras
// against two tables. Each table runs once under the es-AR separators and once after localePunto
// swaps them. Entero pairs an input with its words. Importe adds a field width and an optional
// currency word, and escrito rewrites its comma-decimal text for the current locale before the
// call. Per the tables, one is "un", negatives take "menos", unreadable or empty input gives
// "cero", and values from 10^12 up stay in digits.
struct Entero {
    const char* numero;
    const char* palabras;
};

// Whole numbers; the texts are written without grouping (they read alike
// in both locales).
const Entero kEnteros[] = {
    {"0", "cero"},
    {"-0", "cero"},
    {"", "cero"},
    {"no es un número", "cero"},
    {"1", "un"},
    {"10", "diez"},
    {"11", "once"},
    {"15", "quince"},
    {"16", "dieciseis"},
    {"20", "veinte"},
    {"21", "veintiun"},
    {"22", "veintidos"},
    {"30", "treinta"},
    {"31", "treinta y un"},
    {"99", "noventa y nueve"},
    {"100", "cien"},
    {"101", "ciento un"},
    {"110", "ciento diez"},
    {"121", "ciento veintiun"},
    {"1000", "un mil"},
    {"1001", "un mil un"},
    {"1100", "un mil cien"},
    {"2000", "dos mil"},
    {"21000", "veintiun mil"},
    {"100000", "cien mil"},
    {"101000", "ciento un mil"},
    {"1000000", "un millón"},
    {"1500000", "un millón quinientos mil"},
    {"1999999", "un millón novecientos noventa y nueve mil novecientos noventa y nueve"},
    {"2000000", "dos millones"},
    {"2000001", "dos millones un"},
    {"21000000", "veintiun millones"},
    {"100000000", "cien millones"},
    {"1000000000", "un mil millones"},
    {"2000000000", "dos mil millones"},
    {"-5", "menos cinco"},
    {"999999999999", "novecientos noventa y nueve mil novecientos noventa y nueve millones novecientos noventa y "
                     "nueve mil novecientos noventa y nueve"},
    // 10^12 and more: in digits (four groups of words end at 999,999,999,999).
    {"1000000000000", "1000000000000"},
    {"1000000000001", "1000000000001"},
    {"-25000000000000000000", "menos 25000000000000000000"},
};

struct Importe {
    const char* importe;      // written with "," as decimal separator
    // With ancho 20, "5,25" is padded with blanks to 20 characters; with 8 it is cut to "cinco
    // co". With 0 no padding is added.
    int ancho;
    const char* moneda;       // nullptr: no currency word
    const char* palabras;
};

// Cents are rounded half to even: 12,005 gives 00, 12,015 gives 02, and 12,995 carries into trece.
// A written decimal part that rounds to zero drops the cents, while "123", written without
// decimals, still gets "con 00/100". 999999999999,995 carries into 10^12 and so prints in digits.
const Importe kImportes[] = {
    {"123,45", 0, nullptr, "ciento veintitres con 45/100"},
    {"123,4", 0, nullptr, "ciento veintitres con 40/100"},
    {"123,00", 0, nullptr, "ciento veintitres"},
    {"123", 0, nullptr, "ciento veintitres con 00/100"},
    // Changed: the cents are rounded half to even, as the figure is printed
    // (the plain cut gave "doce").
    {"12,009", 0, nullptr, "doce con 01/100"},
    {"12,005", 0, nullptr, "doce"},
    {"12,015", 0, nullptr, "doce con 02/100"},
    {"12,00501", 0, nullptr, "doce"},   // stored as 12,0050 first
    {"12,995", 0, nullptr, "trece"},
    {"0,50", 0, nullptr, "cero con 50/100"},
    {",5", 0, nullptr, "cero con 50/100"},
    {"-12,30", 0, nullptr, "menos doce con 30/100"},
    {"1234,5", 0, "Pesos", "un mil doscientos treinta y cuatro Pesos con 50/100"},
    {"1 234,56", 0, " Pesos ", "un mil doscientos treinta y cuatro Pesos con 56/100"},
    {"1.234,56", 0, "Pesos", "un mil doscientos treinta y cuatro Pesos con 56/100"},
    {"123,45", 0, "", "ciento veintitres  con 45/100"},
    {"5,25", 20, nullptr, "cinco con 25/100    "},
    {"5", 20, nullptr, "cinco                con 00/100"},
    {"5,25", 8, nullptr, "cinco co"},
    {"999999999999,99", 0, "Pesos",
     "novecientos noventa y nueve mil novecientos noventa y nueve millones novecientos noventa y nueve mil "
     "novecientos noventa y nueve Pesos con 99/100"},
    {"999999999999,995", 0, "Pesos", "1000000000000 Pesos"},
    {"1000000000000", 0, "Pesos", "1000000000000 Pesos con 00/100"},
    {"1000000000000,5", 0, nullptr, "1000000000000 con 50/100"},
};

class EnLetras : public PruebaConEntorno {
protected:
    // The switch holds from the call onward, so it must come before the checks it is meant to
    // affect.
    void localePunto() {
        entorno.regional.decimal = u'.';
        entorno.regional.miles = u',';
    }
    // The amount written for the current locale.
    QString escrito(const char* importe) const {
        QString s = QString::fromUtf8(importe);
        if (entorno.regional.decimal == u'.') {
            // The separators are swapped through '#', so "1.234,56" becomes "1,234.56". Without
            // the placeholder, the second replace would undo the first.
            s.replace(u'.', u'#').replace(u',', u'.').replace(u'#', u',');
        }
        return s;
    }
    void compruebaImportes() {
        for (const Importe& c : kImportes) {
            // A null moneda becomes nullopt and omits the currency word. An empty string is still
            // a word, which gives the double blank in "ciento veintitres  con 45/100".
            const std::optional<QString> moneda =
                c.moneda ? std::optional<QString>(QString::fromUtf8(c.moneda)) : std::nullopt;
            EXPECT_EQ(ImporteEnLetras(escrito(c.importe), c.ancho, moneda, QStringLiteral("Centavos")),
                      QString::fromUtf8(c.palabras))
                << c.importe << " / " << c.ancho;
        }
    }
    void compruebaEnteros() {
        for (const Entero& c : kEnteros)
            EXPECT_EQ(EnteroEnLetras(QString::fromUtf8(c.numero)), QString::fromUtf8(c.palabras)) << c.numero;
    }
};

TEST_F(EnLetras, EnterosEsAR) { compruebaEnteros(); }

TEST_F(EnLetras, EnterosConPuntoDecimal) {
    localePunto();
    compruebaEnteros();
}

TEST_F(EnLetras, ImportesEsAR) { compruebaImportes(); }

TEST_F(EnLetras, ImportesConPuntoDecimal) {
    localePunto();
    compruebaImportes();
}

// Thousands separators of the locale are read; a fraction is dropped.
TEST_F(EnLetras, EnterosConSeparadoresDelLocale) {
    // Under es-AR, '.' groups thousands and ',' starts a fraction that is dropped without
    // rounding. So "12,7" gives doce, and "-0,5" gives cero without "menos".
    EXPECT_EQ(EnteroEnLetras(QStringLiteral("1.500.000")), QStringLiteral("un millón quinientos mil"));
    EXPECT_EQ(EnteroEnLetras(QStringLiteral("-0,5")), QStringLiteral("cero"));
    EXPECT_EQ(EnteroEnLetras(QStringLiteral("12,7")), QStringLiteral("doce"));
    localePunto();
    // After localePunto the roles swap: ',' groups thousands and '.' starts the dropped fraction.
    EXPECT_EQ(EnteroEnLetras(QStringLiteral("1,500,000")), QStringLiteral("un millón quinientos mil"));
    EXPECT_EQ(EnteroEnLetras(QStringLiteral("-0.5")), QStringLiteral("cero"));
}

} // namespace
