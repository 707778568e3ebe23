#pragma once
// Amounts and whole numbers written in Spanish words, as printed documents
// state their totals ("ciento veintitres con 45/100"). Pure functions of
// their arguments and of the locale seam regional() (decimal and thousands
// separators); they touch no database, file or window.

#include <QString>
#include <optional>

// The words of a whole number given as text, read by the locale's rules
// (its thousands separator accepted; a fraction is dropped): "menos " in
// front of a negative one, "cero" below one and for a text that is not a
// number. A number of 10^12 or more is written in digits.
QString EnteroEnLetras(const QString& Numero);

// The words of an amount written as the locale writes a currency value
// ("1234,5"): the whole part in words, the currency part (" ", the trimmed
// currency word and " "; a single blank without a currency word), then,
// when the cents are not 00, "con ", the two cent digits and "/100".
// Blanks inside the amount are ignored. The cents are rounded to the
// hundredth half to even, as FmtMoneda rounds, so the words agree with the
// printed figure. An amount without decimal separator gets " con 00/100"
// at the end. With a width other than 0 the text (without that suffix) is
// left-aligned in a field of that many characters. The cents word is
// accepted and changes nothing.
QString ImporteEnLetras(const QString& Importe, int Ancho = 0, const std::optional<QString>& Moneda = std::nullopt,
                        const QString& Centavos = {});
