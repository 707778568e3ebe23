// The query catalog consultas.kvx: the default file, its fixed records and
// how a lookup finds a table in it.
#include "lookup/MascarasConsultas.h"

#include "common/Entorno.h"
#include "lookup/Lib_ClsCons3.h"
#include "session/Sesion.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class Mascaras : public PruebaConEntorno {
protected:
    Mascaras() {
        reiniciaConsulta();
        gConsulta().gRutaMascaraConsultas = ruta;
    }
    ~Mascaras() override { reiniciaConsulta(); }
    // Returns an empty array when the file cannot be opened, so a missing catalog fails the size
    // check instead of stopping the test.
    QByteArray lee() const {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    const QString ruta = entorno.archivo(QStringLiteral("consultas.kvx"));
};

// Pads `texto` with spaces up to `ancho` bytes; for example, relleno("TAREAS", 100) gives 6
// letters and 94 spaces.
QByteArray relleno(const QByteArray& texto, int ancho) { return texto + QByteArray(ancho - texto.size(), ' '); }

TEST_F(Mascaras, ElCatalogoNuevoTieneOnceRegistrosFijos) {
    CreaMascaraConsultas();
    const QByteArray bytes = lee();
    // Eleven records of 1202 bytes each: 1200 bytes of fields plus CRLF, so 11 × 1202 = 13222.
    ASSERT_EQ(bytes.size(), 13222);
    // A record holds a 100-byte title, a 100-byte table, 500 bytes of fields and a 500-byte fourth
    // field (100 + 100 + 500 + 500 = 1200), then CRLF.
    const QByteArray novena = relleno("TAREAS", 100) + relleno("V_TA_Tareas", 100) +
                              relleno("|Descripcion|IdTarea|", 500) + QByteArray(500, ' ') + "\r\n";
    // The ninth record starts at 8 × 1202 = 9616.
    EXPECT_EQ(bytes.mid(8 * 1202, 1202), novena);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(bytes.mid(i * 1202 + 1200, 2), QByteArray("\r\n")) << i;
    // Every default record is found by its table, whatever the case.
    for (const RegMascaraConsulta& m : mascaras::MascarasPorDefecto()) {
        // The table is searched in lower case with two trailing spaces, so the search must ignore
        // both case and trailing padding. Limpia must turn the padded stored fields back into the
        // default values.
        const auto r = mascaras::BuscaMascara(ruta, m.Tabla.toLower() + QStringLiteral("  "));
        ASSERT_TRUE(r.has_value()) << m.Tabla.toStdString();
        EXPECT_EQ(mascaras::Limpia(r->Titulo), m.Titulo);
        EXPECT_EQ(mascaras::Limpia(r->Campos), m.Campos);
    }
}

TEST_F(Mascaras, LaBusquedaIgnoraMayusculasRellenoYNulos) {
    RegMascaraConsulta conNulos{QStringLiteral("NULOS"), {}, QStringLiteral("|A|B|"), {}};
    QByteArray r1 = mascaras::ArmaRegistro(conNulos);
    // Overwrites the table field (bytes 100 to 199) with "T_NULOS" followed by 93 NULs, so this
    // table is padded with NULs instead of spaces.
    r1.replace(100, 100, QByteArray("T_NULOS") + QByteArray(93, '\0'));
    QByteArray bytes = r1;
    bytes += mascaras::ArmaRegistro({QStringLiteral("PRIMERO"), QStringLiteral("v_ta_deposito"), QStringLiteral("|X|"), {}});
    bytes += mascaras::ArmaRegistro({QStringLiteral("SEGUNDO"), QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("|Y|"), {}});
    bytes += mascaras::ArmaRegistro({QStringLiteral("Descripción"), QStringLiteral("ÁREAS"), QStringLiteral("|Año|"), {}});
    // Only the title and 8 bytes of the table are written, with no fields and no CRLF, yet the
    // search still finds the table.
    bytes += QByteArray("TRUNCO").leftJustified(100, ' ') + QByteArray("T_TRUNCO");  // a record cut short
    entorno.escribe(QStringLiteral("consultas.kvx"), bytes);

    struct Caso {
        QString tabla, titulo;
    } casos[] = {
        {"t_nulos", "NULOS"},
        {"V_TA_Deposito", "PRIMERO"},  // two records of one table: the first
        {"áreas", "Descripción"},     // Windows-1252 text
        {"T_TRUNCO", "TRUNCO"},
    };
    for (const auto& c : casos) {
        const auto r = mascaras::BuscaMascara(ruta, c.tabla);
        ASSERT_TRUE(r.has_value()) << c.tabla.toStdString();
        EXPECT_EQ(mascaras::Limpia(r->Titulo), c.titulo);
    }
    // The fourth record's title is stored as one byte per character, so "ó" takes a single byte.
    EXPECT_EQ(QByteArray(bytes.mid(3 * 1202, 100).trimmed()), QByteArray("Descripci\xF3n"));
    EXPECT_FALSE(mascaras::BuscaMascara(ruta, QStringLiteral("NO_ESTA")).has_value());
    // A catalog file that does not exist yields no result rather than an error.
    EXPECT_FALSE(mascaras::BuscaMascara(entorno.archivo(QStringLiteral("falta.kvx")), QStringLiteral("X")).has_value());
}

TEST_F(Mascaras, UnTextoLargoSeCortaAlAnchoDelCampo) {
    // Each text is longer than its field except the fourth. The title is cut from 150 to 100 bytes
    // and the fields from 600 to 500; the fourth field's 10 bytes land at offset 700.
    const QByteArray b = mascaras::ArmaRegistro({QString(150, u'T'), QStringLiteral("X"), QString(600, u'C'), QString(10, u'F')});
    ASSERT_EQ(b.size(), 1202);
    EXPECT_EQ(b.left(100), QByteArray(100, 'T'));
    EXPECT_EQ(b.mid(200, 500), QByteArray(500, 'C'));
    EXPECT_EQ(b.mid(700, 10), QByteArray(10, 'F'));
}

TEST_F(Mascaras, UnCatalogoQueNoSePuedeCrearEsUnError) {
    // A directory at the file's path makes writing the catalog fail. The call must throw
    // ErrorSistema with number 75 and a description that names the file.
    QDir().mkpath(ruta);  // a folder where the file should be
    try {
        CreaMascaraConsultas();
        FAIL() << "no error";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.Number, 75);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("consultas.kvx")));
    }
}

TEST_F(Mascaras, LaAperturaDeSesionApuntaLaConsultaYEscribeElCatalogo) {
    // The reference is taken before installing, so the test checks that InstalaEnlaceConsultas
    // fills in this same object's function members.
    const EnlaceConsultas& enlace = enlaceConsultas();
    InstalaEnlaceConsultas();
    ASSERT_TRUE(enlace.apunta && enlace.creaMascaraConsultas);
    const QString otra = entorno.archivo(QStringLiteral("sesion/consultas.kvx"));
    // The folder must exist before creaMascaraConsultas can write into it.
    QDir().mkpath(entorno.archivo(QStringLiteral("sesion")));
    enlace.apunta(QStringLiteral("cadena"), true, otra);
    EXPECT_EQ(gConsulta().gConnString, QStringLiteral("cadena"));
    EXPECT_TRUE(gConsulta().gUsarMascarasConsultas);
    EXPECT_EQ(gConsulta().gRutaMascaraConsultas, otra);
    enlace.creaMascaraConsultas(otra);
    EXPECT_EQ(QFile(otra).size(), 13222);
}

} // namespace
