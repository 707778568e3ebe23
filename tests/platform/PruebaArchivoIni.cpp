/*
 * Tests that LeeValor reads INI files the Windows way: section and key names match regardless of
 * letter case, the first key wins, a repeated section is ignored, quotes are stripped, only the
 * first "=" splits a line, and text is read as Windows-1252 unless a UTF-8 mark is present. The
 * fixture writes one file with CR LF lines, comments, duplicates, a line without "=" and a final
 * LF-only section. The file is then read under a name in different letter case. Further tests
 * cover a missing file, an empty name, a folder and a full path.
 */
#include "common/Entorno.h"
#include "platform/ArchivoIni.h"
#include "platform/Utiles.h"

#include <gtest/gtest.h>

namespace {

class LecturaIni : public PruebaConEntorno {
protected:
    void SetUp() override {
        // The file is written in lowercase and read as "ZQ500mk.INI", so the file name lookup also
        // ignores letter case.
        entorno.escribe("zq500mk.ini",
                        "; configuracion del puesto\r\n"
                        "[PUESTO1|OPERADOR]\r\n"
                        "FlatToolbars = 2 \r\n"
                        "Vacia=\r\n"
                        "flattoolbars=9\r\n"
                        "Citada = \"  con blancos  \"\r\n"
                        ";Comentada=1\r\n"
                        "linea sin igual\r\n"
                        "Ruta=C:\\a=b\r\n"
                        "\r\n"
                        "[ operadorStyles ]\r\n"
                        "Styles=3\r\n"
                        "Nombre=Mu\xF1oz\r\n"
                        "[PUESTO1|OPERADOR]\r\n"
                        "Otra=segunda seccion\r\n"
                        "[Ultima]\n"
                        "Clave=sin CR");
    }
    // A missing value comes back as "def" unless another default is given.
    QString lee(const QString& seccion, const QString& clave, const QString& porDefecto = "def") {
        return archivoIni().LeeValor("ZQ500mk.INI", seccion, clave, porDefecto);
    }
};

TEST_F(LecturaIni, LeeComoWindows) {
    struct Caso { QString seccion, clave, esperado; };
    const Caso casos[] = {
        {"PUESTO1|OPERADOR", "FlatToolbars", "2"},      // "|" in the section, value trimmed
        {"puesto1|operador", "FLATTOOLBARS", "2"},      // names without regard to case; first key wins
        {"PUESTO1|OPERADOR", "Vacia", ""},              // present but empty: not the default
        {"PUESTO1|OPERADOR", "Citada", "  con blancos  "},
        {"PUESTO1|OPERADOR", "Comentada", "def"},
        {"PUESTO1|OPERADOR", "Ruta", "C:\\a=b"},         // only the first "=" separates
        {"PUESTO1|OPERADOR", "Otra", "def"},            // a repeated section is not read
        {"OPERADORSTYLES", "Styles", "3"},
        {"operadorStyles", "Nombre", QString::fromUtf8("Muñoz")},   // Windows-1252
        {"Ultima", "Clave", "sin CR"},
        {"PUESTO1", "FlatToolbars", "def"},
        {"PUESTO1|OPERADOR", "Falta", "def"},
        {"", "Styles", "def"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(lee(c.seccion, c.clave), c.esperado) << c.seccion.toStdString() << "/" << c.clave.toStdString();
}

TEST_F(LecturaIni, ArchivoAusenteOCarpetaDanElValorPorDefecto) {
    EXPECT_EQ(archivoIni().LeeValor("NOEXISTE.INI", "s", "k", "1"), "1");
    EXPECT_EQ(archivoIni().LeeValor("", "s", "k", "1"), "1");
    // Writing a file inside carpeta.ini makes carpeta.ini a folder.
    entorno.escribe("carpeta.ini/x", "");
    EXPECT_EQ(archivoIni().LeeValor("carpeta.ini", "s", "k", "1"), "1");
}

TEST_F(LecturaIni, RutaCompletaYMarcaUtf8) {
    // A UTF-8 mark before a section and key in uppercase. The file is read with lowercase names
    // and a full path.
    entorno.escribe("otro/conf.ini", "\xEF\xBB\xBF[S]\nK=\xC3\xB1u\n");
    EXPECT_EQ(archivoIni().LeeValor(entorno.archivo("otro/conf.ini"), "s", "k"), QString::fromUtf8("ñu"));
}

} // namespace
