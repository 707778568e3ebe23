#pragma once
// Numbers written as text, read as the operator writes them: the one
// reader of a number typed or stored as text that is to be taken as a
// number or left a text (the report engine's selection, sort, groups and
// formats). The support library's ValorNumerico (platform/Utiles.h) is
// another thing: it takes the number a text starts with, whatever follows.
//
// Numbers keep what they are: a whole number of up to 64 bits is read and
// compared as a whole number, never rounded through a double.

#include <QChar>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace numeros {

// How numbers are written: the decimal separator and the one that groups
// thousands.
struct Forma {
    QChar decimal = u',';
    QChar miles = u'.';
};

// The operator's way, from the regional settings (the locale seam, regional()).
Forma formaRegional();

// A number: a whole number that fits in 64 bits as itself (`esEntero`),
// any other as the nearest double.
struct Numero {
    bool esEntero = false;
    qint64 entero = 0;
    double real = 0;   // the value; for a whole number, the nearest double

    static Numero deEntero(qint64 v) { return {true, v, double(v)}; }
    static Numero deReal(double v) { return {false, 0, v}; }
};

// How a text read as a number was written, for a reader with rules of its
// own on top (the report's spreadsheet output, which takes up only the
// numbers the report itself prints).
struct Escritura {
    bool conSigno = false;            // a "-" or "+" in front
    bool negativo = false;            // that sign is "-"
    qsizetype digitosEnteros = 0;     // digits of the whole part (",5": 0)
    bool ceroInicial = false;         // a whole part of two or more digits starting with "0"
    qsizetype significativos = 0;     // digits, whole and decimal, after the leading zeros
    int decimales = 0;                // digits after the decimal separator
    bool agrupado = false;            // the whole part grouped by thousands
};

// A text read as a number written in `forma`: blanks around it, an
// optional sign ("-" or "+"), the digits of the whole part either together
// ("12345") or in groups of three after the first one to three, each group
// after the thousands separator ("12.345", "1.000.000"; never after a first
// group that begins with 0, as "0.500"), then optionally
// the decimal separator and its digits ("1,5", "1.000,50"; ",5" is 0.5).
// nullopt for any other text, so that it stays a text: the other
// separator, or one out of place ("1,000.50", "1.5" or "1234.5" where ","
// is the decimal separator and "." groups thousands), an exponent, a
// currency sign, letters, a number beyond the doubles.
// `escritura`, when given, learns how the number was written.
std::optional<Numero> leeNumero(QStringView texto, const Forma& forma, Escritura* escritura = nullptr);
// The same in the operator's way (formaRegional()).
std::optional<Numero> leeNumero(QStringView texto);

// Two numbers by their exact values: -1, 0 or 1. Whole numbers compare as
// whole numbers and a whole number with a double without rounding either,
// so 2^53 + 1 is after 2^53. NaN goes after every number (and equals NaN).
int compara(const Numero& a, const Numero& b);

} // namespace numeros
