#pragma once
// Text, number and path helpers of the support library.
//
// One shared object (utiles()), made on first use; the database class and
// the lookup windows may keep a private one, which behaves the same.
// Values that may be Null are QVariant: an invalid QVariant is Null.
//
// Numbers in texts. Amounts are currency values: fixed point with four
// decimals, range +-922337203685477.5807. Reading a text (ValorNumerico):
//   - leading blanks, a sign and a "$" are skipped; the number ends at the
//     first character that is neither a digit nor "." nor "," (nor the
//     regional separators); a text without digits gives 0;
//   - the regional decimal separator is the decimal point; when "." and ","
//     both appear, the last one is the decimal point and the other groups
//     thousands; one kind repeated groups thousands ("1.234.567");
//   - the other separator, once, groups thousands only when it is the
//     regional thousands separator and the text is a well-formed group
//     ("1.234" in a "," decimal locale is 1234); otherwise it is the decimal
//     point ("1234.5" and "0.125" read the same in every locale);
//   - more than four decimals are rounded half to even; a number beyond
//     the currency range raises ErrorSistema 6 (overflow).
// Writing a number (NoNulo of a number) uses the regional decimal
// separator and no thousands separator, so ValorNumerico(NoNulo(x)) == x.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

class Utiles {
public:
    // The value as text; Null (and an invalid QVariant) as "". Numbers in
    // the regional form (see above), booleans "True"/"False", dates as
    // the regional short date with a four-digit year, followed by
    // " hh:mm:ss" when the time is not midnight.
    QString NoNulo(const QVariant& valor) const;

    // The stored form of a code of `ancho` characters: the code trimmed;
    // digits only: right-aligned with leading blanks; anything else:
    // left-aligned with trailing blanks. A code longer than the width, or
    // no width (0 or negative), gives the trimmed code.
    QString NormalizaCodigo(const QString& codigo, int ancho = 0) const;

    // The folder ending in exactly one "/" ("\" read as "/"). An empty
    // folder stays empty, so that nothing lands in the root folder.
    QString AgregaBarra(const QString& carpeta) const;

    // First step of a window's load: centres the window over its parent
    // window, or on its screen when it has none. The flag is accepted for
    // the callers' sake (they pass false) and has no effect. (With the
    // widgets: platform_widgets_lib, Ventanas.cpp.)
    void PreparaFormulario(QWidget* ventana, bool opcion = false) const;

    // The text without every occurrence of each given character (an
    // argument of several characters is removed as a whole; empty ones are
    // ignored).
    QString QuitaCaracteres(const QString& texto, const QString& c1, const QString& c2 = {},
                            const QString& c3 = {}) const;

    // Every occurrence of `buscado` replaced by `nuevo` (letter case
    // counts). An empty `buscado` leaves the text as it is.
    QString Reemplaza(const QString& texto, const QString& buscado, const QString& nuevo) const;
    // The same operation, under the name some callers use.
    QString ReemplazaTexto(const QString& texto, const QString& buscado, const QString& nuevo) const;

    // Amount of a value: a number as it is, a text read as described
    // above, Null or "" as 0, True as -1.
    double ValorNumerico(const QVariant& valor) const;
    // The same amount in ten-thousandths (exact).
    qint64 ValorMoneda(const QVariant& valor) const;
    // Whole-number value: the amount rounded half to even; beyond the
    // 32-bit range raises ErrorSistema 6.
    int ValorEntero(const QVariant& valor) const;
    // The number a text begins with: leading blanks, a sign, digits and a
    // "." decimal point; 0 when there is none ("12.5x" gives 12.5, "a1" 0).
    double NumeroInicial(const QString& texto) const;

    // Words separated by blanks, tabs or line ends.
    int CuentaPalabras(const QString& texto) const;

    // The text in exactly `ancho` characters: left-aligned, cut when longer,
    // blanks behind when shorter ("" for a width of 0 or less).
    QString AlineaIzquierda(const QString& texto, int ancho) const;
    // The text right-aligned in `ancho` characters with blanks in front. A
    // longer text is kept whole: a number is never cut.
    QString AlineaDerecha(const QString& texto, int ancho) const;

    // True when an element equals the value (letter case counts).
    bool EstaEnLista(const QString& valor, const QStringList& lista) const;

    // A field of a fixed-width record without the fill behind it (blanks,
    // NUL and other control characters); a field of fill only gives "".
    QString TextoFijo(const QString& campo) const;

    // Splits a path ("\" read as "/"): the folder with its trailing "/",
    // the file name without extension, the extension without its ".", and
    // the file name with extension. A name without "." (or one whose only
    // "." is its first character) has no extension.
    void SeparaRuta(const QString& ruta, QString& carpeta, QString& nombre, QString& extension,
                    QString& archivo) const;

    // The text without what carries no content: control and invisible
    // formatting characters are removed (tab and line ends become one
    // blank) and the blanks at both ends trimmed.
    QString LimpiaTexto(const QString& texto) const;

    // The library's error dialog: the error number and description with
    // Abort, Retry and Ignore (critical icon), through the dialog seam.
    // Returns 4 to retry, 5 to continue, anything else to leave.
    int DialogoError(const ErrorSistema& error) const;

    // Stored form of a text and back. The stored form is "*" followed by
    // the UTF-8 bytes of the text in upper-case hexadecimal ("" stays "").
    // It keeps values like passwords from being read at a glance in a file;
    // it is NOT encryption. Decodifica of a text that is not in the stored
    // form gives the text unchanged.
    QString Codifica(const QString& texto) const;
    QString Decodifica(const QString& texto) const;

    // Windows-1252 text files (the suite's "ANSI" files).
    static QString DesdeWindows1252(const QByteArray& bytes);
    // Characters the code page cannot hold become "?".
    static QByteArray AWindows1252(const QString& texto);
    // Windows-1252 byte of one character, or -1 when the code page cannot
    // hold it (the inverse of DesdeWindows1252).
    static int ByteWindows1252(char16_t c);
};

// The shared object, made on first use.
Utiles& utiles();
