/*
 * Runs the text, number, path and encoding helpers of Utiles through tables of inputs and expected
 * outputs, one member per test. Each test gets a private environment whose regional settings read
 * amounts the es-AR way (decimal comma, dot for thousands) unless the test changes them. Error
 * dialogs are answered from a scripted queue of that environment, so no window is shown and the
 * answer each call returns is known beforehand.
 */
#include "common/Entorno.h"
#include "platform/Utiles.h"

#include <QDateTime>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

class Utilidades : public PruebaConEntorno {
protected:
    Utiles& u = utiles();
};

TEST_F(Utilidades, NormalizaCodigoDaLaClaveGuardada) {
    struct Caso { QString codigo; int ancho; QString esperado; };
    // A code is padded only when it is shorter than the width; a width of 0 or less skips padding,
    // and a longer code comes back trimmed but never cut, as " ABCDEF " shows.
    const Caso casos[] = {
        {"12", 4, "  12"},          // digits: right-aligned
        {" 7 ", 4, "   7"},         // trimmed first
        {"AB", 4, "AB  "},          // anything else: left-aligned
        {"FC", 4, "FC  "},
        {"1A", 4, "1A  "},
        {"-1", 4, "-1  "},          // a sign is not a digit
        {"", 4, "    "},
        {"1234", 4, "1234"},
        {"12345", 4, "12345"},      // longer than the width: unchanged
        {" ABCDEF ", 4, "ABCDEF"},
        {" 12 ", 0, "12"},          // no width: trimmed only
        {"X", -3, "X"},
        {"4711", 25, QString(21, ' ') + "4711"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(u.NormalizaCodigo(c.codigo, c.ancho), c.esperado) << c.codigo.toStdString() << "/" << c.ancho;
    // With no width given the result matches width 0: trimmed only.
    EXPECT_EQ(u.NormalizaCodigo(" 12 "), "12");
}

TEST_F(Utilidades, AgregaBarraTerminaEnUnaSolaBarra) {
    struct Caso { QString carpeta; QString esperado; };
    // Backslashes become forward slashes and a run of trailing separators collapses to one; an
    // empty folder stays empty instead of becoming "/".
    const Caso casos[] = {
        {"/datos/prog", "/datos/prog/"},
        {"/datos/prog/", "/datos/prog/"},
        {"/datos/prog//", "/datos/prog/"},
        {"C:\\PROG\\", "C:/PROG/"},
        {"IMAGENES\\thumbs5", "IMAGENES/thumbs5/"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(u.AgregaBarra(c.carpeta), c.esperado) << c.carpeta.toStdString();
}

TEST_F(Utilidades, ValorNumericoLeeImportesEnCualquierForma) {
    // es-AR: "," decimal, "." thousands.
    struct Caso { QString texto; double esperado; };
    // The table expects a "." followed by exactly three digits, after a part not starting with 0,
    // to be a thousands group; otherwise it is the decimal point, and when both marks appear the
    // later one is the decimal. Results keep four decimals, half to even: 1,2345|5 ties and goes
    // to 1,2346, 1,2344|5 ties and stays at 1,2344, while 1,2344|51 is past half and goes to
    // 1,2345. 922337203685477,5807 is the top of the accepted range; 922337203685478 already
    // overflows in the next test.
    const Caso casos[] = {
        {"", 0},
        {" ", 0},
        {"abc", 0},
        {"1234,5", 1234.5},
        {"1234.5", 1234.5},         // a lone "." that cannot be a group is a decimal point
        {"1.234,50", 1234.5},
        {"1,234.50", 1234.5},
        {"1.234", 1234},            // well-formed group in this locale
        {"0.125", 0.125},           // a group never starts with 0
        {"1.234.567", 1234567},
        {"-12,5", -12.5},
        {"  +3", 3},
        {"$ 1.500,25", 1500.25},
        {"12abc", 12},
        {"1,23456", 1.2346},        // beyond four decimals: half to even
        {"1,23455", 1.2346},
        {"1,23445", 1.2344},
        {"1,234451", 1.2345},
        {"255", 255},
        {"922337203685477,5807", 922337203685477.5807},
    };
    // EXPECT_DOUBLE_EQ allows a few units of rounding, so text read as 1234.5 matches the literal
    // even if the parse path differs.
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(u.ValorNumerico(c.texto), c.esperado) << c.texto.toStdString();

    // Numbers pass through; Null and True as the platform gives them.
    EXPECT_DOUBLE_EQ(u.ValorNumerico(QVariant(1234.5)), 1234.5);
    EXPECT_DOUBLE_EQ(u.ValorNumerico(QVariant(qlonglong(7))), 7);
    EXPECT_DOUBLE_EQ(u.ValorNumerico(QVariant()), 0);
    EXPECT_DOUBLE_EQ(u.ValorNumerico(QVariant(true)), -1);
}

// Swapping the separators flips the reading: "1,234" becomes a thousands group and "1.234" a
// decimal, while "1234,5", whose comma cannot start a group, is still read as a decimal.
TEST_F(Utilidades, ValorNumericoEnUnaRegionConPuntoDecimal) {
    entorno.regional.decimal = '.';
    entorno.regional.miles = ',';
    struct Caso { QString texto; double esperado; };
    const Caso casos[] = {
        {"1234.5", 1234.5}, {"1,234", 1234}, {"1.234", 1.234}, {"1234,5", 1234.5}, {"1,234,567.8", 1234567.8},
    };
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(u.ValorNumerico(c.texto), c.esperado) << c.texto.toStdString();
}

TEST_F(Utilidades, ValorFueraDeRangoEsDesbordamiento) {
    // Each value must throw ErrorSistema with the overflow number; ADD_FAILURE after the call is
    // reached only when nothing was thrown.
    for (const QVariant& v : {QVariant("922337203685478"), QVariant(1e300), QVariant("-99999999999999999999")}) {
        try {
            u.ValorNumerico(v);
            ADD_FAILURE() << v.toString().toStdString();
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.Number, NumeroError::Desbordamiento);
        }
    }
    // 3000000000 is past the largest 32-bit int, so the integer reader overflows where the double
    // reader would not.
    EXPECT_THROW(u.ValorEntero("3000000000"), ErrorSistema);
}

TEST_F(Utilidades, NoNuloYValorNumericoSonInversos) {
    // NoNulo writes with the regional decimal comma, so reading the text back must give the same
    // double; 0.1 and 1e-4 make sure no exponent form is written.
    for (double v : {1234.5, -0.125, 0.1, 1e-4, 123456789.1234}) {
        const QString texto = u.NoNulo(v);
        EXPECT_FALSE(texto.contains('.')) << texto.toStdString();   // es-AR decimal comma
        EXPECT_DOUBLE_EQ(u.ValorNumerico(texto), v) << texto.toStdString();
    }
    EXPECT_EQ(u.NoNulo(QVariant()), "");
    EXPECT_EQ(u.NoNulo(QString("abc")), "abc");
    EXPECT_EQ(u.NoNulo(QVariant(qlonglong(42))), "42");
    // A large double is written in full digits, not in exponent form.
    EXPECT_EQ(u.NoNulo(QVariant(1e20)), "100000000000000000000");
    EXPECT_EQ(u.NoNulo(QVariant(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)))), "04/03/2026 09:05:07");
    // A date-time is written day/month/year with the time; at exactly midnight the time is left
    // out.
    EXPECT_EQ(u.NoNulo(QVariant(QDateTime(QDate(2026, 3, 4), QTime(0, 0)))), "04/03/2026");
}

// A double as text: the digits of QString::number(v, 'g', 15) (in fixed
// form when that has an exponent), with the decimal comma; amounts and
// quantities are written without the general conversion, and must give
// the same text byte for byte.
TEST_F(Utilidades, NoNuloEscribeElDobleComoLaConversionGeneral) {
    struct Caso { double valor; const char* esperado; };
    // -0.0 loses its sign, 0.1 + 0.2 shows as "0,3" because 15 significant digits hide the binary
    // error, and 1.0 / 3 keeps exactly 15 digits.
    const Caso casos[] = {
        {100.5, "100,5"}, {83.06, "83,06"}, {-0.125, "-0,125"}, {2.0, "2"}, {-7.0, "-7"},
        {0.1 + 0.2, "0,3"}, {1e-4, "0,0001"}, {0.00015, "0,00015"}, {1e-5, "0,00001"},
        {1.00005, "1,00005"}, {12345.12345, "12345,12345"}, {0.0, "0"}, {-0.0, "0"},
        {99999999999.9999, "99999999999,9999"}, {123456789012.5, "123456789012,5"},
        {1e15, "1000000000000000"}, {1234567.891, "1234567,891"}, {0.1 * 3, "0,3"},
        {1.0 / 3, "0,333333333333333"}, {2.675, "2,675"}, {9.995, "9,995"}, {1e11 - 0.0001, "99999999999,9999"},
    };
    for (const auto& c : casos) EXPECT_EQ(u.NoNulo(c.valor), QString::fromUtf8(c.esperado)) << c.valor;

    // The general conversion, over numbers of every size with up to six
    // decimals and over doubles with any bits.
    const auto general = [](double v) {
        QString s = QString::number(v, 'g', 15);
        if (s.contains(QLatin1Char('e'))) s = QString::number(v, 'f', QLocale::FloatingPointShortest);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    };
    // Fixed seed, so a failing value is the same on every run.
    std::mt19937_64 azar(41);
    for (int i = 0; i < 200000; ++i) {
        const int decimales = int(azar() % 7);
        const auto digitos = int(azar() % 16);
        qint64 n = qint64(azar() % 1000000000000000ULL);
        // Keeps at most `digitos` digits: with digitos 3 the loop divides twelve times, so a
        // 15-digit draw shrinks to three digits before the decimal scaling of 10^0 to 10^6.
        for (int d = digitos; d < 15; ++d) n /= 10;
        double v = double(n) / std::pow(10.0, decimales);
        // Every fourth turn reinterprets 64 random bits as a double instead, skipping infinities
        // and NaN, which have no text to compare.
        if (i % 4 == 3) {
            const quint64 bits = azar();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v)) continue;
        }
        if (azar() % 2) v = -v;
        // ASSERT stops at the first mismatch instead of reporting up to 200000 failures.
        ASSERT_EQ(u.NoNulo(v), general(v)) << v;
    }
}

TEST_F(Utilidades, ValorEnteroRedondeaAlPar) {
    struct Caso { QString texto; int esperado; };
    // Half-way values go to the even neighbour: 2,5 to 2, 3,5 to 4, -2,5 to -2; anything past
    // half, as 2,51, goes up, and trailing text such as the x of "7x" is ignored.
    const Caso casos[] = {{"", 0}, {" ", 0}, {"3", 3}, {"2,5", 2}, {"3,5", 4}, {"-2,5", -2}, {"-3,5", -4}, {"2,51", 3}, {"7x", 7}};
    for (const auto& c : casos) EXPECT_EQ(u.ValorEntero(c.texto), c.esperado) << c.texto.toStdString();
}

TEST_F(Utilidades, NumeroInicialLeeElNumeroDelPrincipio) {
    struct Caso { QString texto; double esperado; };
    // Unlike ValorNumerico, only "." is a decimal point here: "1,5" stops at the comma and gives
    // 1, and a leading letter gives 0.
    const Caso casos[] = {{"", 0}, {" ", 0}, {"2", 2}, {" 12.5x", 12.5}, {"-3", -3}, {".5", 0.5}, {"a1", 0}, {"1,5", 1}};
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(u.NumeroInicial(c.texto), c.esperado) << c.texto.toStdString();
}

TEST_F(Utilidades, AlineaEnElAncho) {
    struct Caso { QString texto; int ancho; QString izquierda; QString derecha; };
    // Left alignment pads or cuts to exactly the width; right alignment pads but never cuts, so
    // width 0 gives back the whole text.
    const Caso casos[] = {
        {"abc", 5, "abc  ", "  abc"},
        {"abcdef", 4, "abcd", "abcdef"},     // right-aligned numbers are never cut
        {"", 3, "   ", "   "},
        {"abc", 3, "abc", "abc"},
        {"abc", 0, "", "abc"},
        {"10000.00", 7, "10000.0", "10000.00"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(u.AlineaIzquierda(c.texto, c.ancho), c.izquierda) << c.texto.toStdString() << "/" << c.ancho;
        EXPECT_EQ(u.AlineaDerecha(c.texto, c.ancho), c.derecha) << c.texto.toStdString() << "/" << c.ancho;
    }
}

TEST_F(Utilidades, SeparaRutaDaLaExtensionSinPunto) {
    struct Caso { QString ruta, carpeta, nombre, extension, archivo; };
    // Backslashes become "/" and the folder keeps its trailing slash; the extension follows the
    // last dot of the file name only, so a dot in a folder or a leading dot gives none, and a
    // trailing dot leaves the extension empty while the name drops the dot and archivo keeps it.
    const Caso casos[] = {
        {"/tmp/foto.JPG", "/tmp/", "foto", "JPG", "foto.JPG"},
        {"C:\\IMG\\foto.tar.gz", "C:/IMG/", "foto.tar", "gz", "foto.tar.gz"},
        {"sin_extension", "", "sin_extension", "", "sin_extension"},
        {"/a.b/sin", "/a.b/", "sin", "", "sin"},
        {"/home/.oculto", "/home/", ".oculto", "", ".oculto"},
        {"/carpeta/", "/carpeta/", "", "", ""},
        {"", "", "", "", ""},
        {"punto.", "", "punto", "", "punto."},
    };
    for (const auto& c : casos) {
        QString carpeta, nombre, extension, archivo;
        u.SeparaRuta(c.ruta, carpeta, nombre, extension, archivo);
        EXPECT_EQ(carpeta, c.carpeta) << c.ruta.toStdString();
        EXPECT_EQ(nombre, c.nombre) << c.ruta.toStdString();
        EXPECT_EQ(extension, c.extension) << c.ruta.toStdString();
        EXPECT_EQ(archivo, c.archivo) << c.ruta.toStdString();
    }
}

TEST_F(Utilidades, TextosYListas) {
    // Each string after the text is a set of characters to drop; an empty one drops nothing.
    EXPECT_EQ(u.QuitaCaracteres("a|b|c", "|"), "abc");
    EXPECT_EQ(u.QuitaCaracteres("20-12345678/9", "-", "/"), "20123456789");
    EXPECT_EQ(u.QuitaCaracteres("o'neil", "'", ""), "oneil");
    EXPECT_EQ(u.Reemplaza("a|b|", "|", ","), "a,b,");
    // An empty pattern leaves the text unchanged.
    EXPECT_EQ(u.Reemplaza("abc", "", "x"), "abc");
    EXPECT_EQ(u.ReemplazaTexto("SELECT * FROM V_MA_ARTICULOS", "V_MA_ARTICULOS", "VT_MA_ARTICULOS"),
              "SELECT * FROM VT_MA_ARTICULOS");
    EXPECT_EQ(u.CuentaPalabras(""), 0);
    EXPECT_EQ(u.CuentaPalabras("  LEN  "), 1);
    EXPECT_EQ(u.CuentaPalabras("LEN (x)\tAS\n y"), 4);
    // The list comparison is case-sensitive, and an empty list holds nothing.
    EXPECT_TRUE(u.EstaEnLista("OC", {"RMC", "OC"}));
    EXPECT_FALSE(u.EstaEnLista("oc", {"RMC", "OC"}));
    EXPECT_FALSE(u.EstaEnLista("OC", {}));
    // Only trailing spaces and NUL characters go; leading and inner spaces stay.
    EXPECT_EQ(u.TextoFijo(QString("COCINA") + QString(10, ' ')), "COCINA");
    EXPECT_EQ(u.TextoFijo(QString("BAR") + QString(3, QChar(0))), "BAR");
    EXPECT_EQ(u.TextoFijo(QString(20, ' ')), "");
    EXPECT_EQ(u.TextoFijo("  dentro  x "), "  dentro  x");
    // The bidi embedding marks and the soft hyphen are dropped, a CR LF pair or a tab turns into
    // one space, control characters vanish, the ends are trimmed and accented letters are kept.
    EXPECT_EQ(u.LimpiaTexto(QString::fromUtf8(" \u202a11 4555\u00ad1234\u202c\r\n")), "11 45551234");
    EXPECT_EQ(u.LimpiaTexto("linea1\r\nlinea2\ttab"), "linea1 linea2 tab");
    EXPECT_EQ(u.LimpiaTexto(QString("a") + QChar(0) + QChar(7) + "b"), "ab");
    EXPECT_EQ(u.LimpiaTexto("Ñandú"), "Ñandú");
}

TEST_F(Utilidades, CodificaEsReversibleYNoLegible) {
    for (QString t : {QString("Korvane"), QString("clave con ; = , | y ñ"), QString(" a "), QString("")}) {
        const QString guardado = u.Codifica(t);
        EXPECT_EQ(u.Decodifica(guardado), t);
        if (!t.isEmpty()) {
            EXPECT_FALSE(guardado.contains(t));
            // The stored form uses only "*", digits and A to F, and does not contain the plain
            // text.
            for (QChar c : guardado) EXPECT_TRUE(c == '*' || c.isDigit() || (c >= 'A' && c <= 'F'));
        }
    }
    // A value written by hand keeps its text.
    EXPECT_EQ(u.Decodifica("ana"), "ana");
    EXPECT_EQ(u.Decodifica("*4"), "*4");
    EXPECT_EQ(u.Decodifica("*FF"), "*FF");   // not UTF-8
}

TEST_F(Utilidades, DialogoErrorDevuelveLaRespuesta) {
    entorno.dialogos.respuestas = {Respuesta::Retry, Respuesta::Ignore, Respuesta::Abort};
    const ErrorSistema err(53, "Archivo no encontrado", "Imagenes");
    // Each call takes the next scripted answer and returns its number: Retry as 4, Ignore as 5.
    EXPECT_EQ(u.DialogoError(err), 4);
    EXPECT_EQ(u.DialogoError(err), 5);
    EXPECT_EQ(u.DialogoError(err), Respuesta::Abort);
    const auto* m = entorno.dialogos.ultimoMensaje();
    ASSERT_NE(m, nullptr);
    // The text joins a fixed phrase, the error number in parentheses and the description; the
    // source "Imagenes" is not part of it.
    EXPECT_EQ(m->texto, "Ha ocurrido el Siguiente Error (53) Archivo no encontrado");
    EXPECT_EQ(m->estilo, Estilo::AbortRetryIgnore + Estilo::Critical);
}

TEST_F(Utilidades, Windows1252IdaYVuelta) {
    const QString texto = QString::fromUtf8("año € “x” Ž");
    const QByteArray bytes = Utiles::AWindows1252(texto);
    // Characters outside Latin-1 that Windows-1252 still has, such as the euro sign, the curly
    // quotes and Ž, take bytes in its 0x80 to 0x9F range.
    EXPECT_EQ(bytes, QByteArray("a\xF1o \x80 \x93x\x94 \x8E"));
    EXPECT_EQ(Utiles::DesdeWindows1252(bytes), texto);
    // A character with no Windows-1252 byte becomes "?".
    EXPECT_EQ(Utiles::AWindows1252(QString::fromUtf8("日")), "?");
}

} // namespace
