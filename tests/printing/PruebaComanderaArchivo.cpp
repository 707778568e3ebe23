// The kitchen printer file: record layout and the workstation's search.

#include "common/Entorno.h"
#include "printing/Comandera.h"
#include "PruebaComanderaRegistro.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

class Comanderas : public PruebaConEntorno {
protected:
    void SetUp() override { gComandera = RegComandera{}; }
    void escribe(const QByteArray& contenido) {
        entorno.escribe(QStringLiteral("Comanderas.cfg"), contenido);
    }
    // The printer name found for `nombre`, or "-" when none.
    QString busca(const QString& nombre) {
        bool encontrada = false;
        ExisteComandera(encontrada, nombre);
        return encontrada ? utiles().TextoFijo(gComandera.NombreComandera) : QStringLiteral("-");
    }
};

TEST(RegistroComandera, CadaCampoEnSuLugarYAncho) {
    // Each field filled with its own letter: a field read from the wrong
    // offset or with the wrong width picks up its neighbour's letter.
    const int anchos[17] = {254, 150, 5, 2, 1, 150, 1, 150, 1, 1, 1, 150, 1, 20, 20, 1, 2};
    QByteArray bytes;
    for (int i = 0; i < 17; ++i) bytes += QByteArray(anchos[i], char('A' + i));
    ASSERT_EQ(bytes.size(), 910);
    bytes[254] = char(0xD1);   // Windows-1252 "Ñ" at the start of the printer name

    const RegComandera r = RegComandera::desdeBytes(bytes);
    const QString* campos[17] = {&r.Puesto,        &r.NombreComandera, &r.PuertoSerie,    &r.Reservado4,
                                 &r.ImprimeTitulo, &r.TextoTitulo,     &r.ImprimeDireccion, &r.TextoDireccion,
                                 &r.ImprimeNumero, &r.ImprimeCliente,  &r.ImprimePie,     &r.TextoPie,
                                 &r.Reservado13,   &r.Reservado14,     &r.Reservado15,    &r.DosRenglones,
                                 &r.Reservado17};
    for (int i = 0; i < 17; ++i) {
        QString esperado(anchos[i], QChar('A' + i));
        if (i == 1) esperado[0] = QChar(0x00D1);
        EXPECT_EQ(*campos[i], esperado) << "field " << i + 1;
    }
}

TEST(RegistroComandera, MarcasSiComoEstan) {
    struct Caso {
        const char* campo;
        bool si;
    } casos[] = {{"S", true}, {"s", true}, {"N", false}, {" ", false}, {"", false}, {"\0", false}};
    for (const Caso& c : casos) EXPECT_EQ(MarcaSi(QString::fromLatin1(c.campo)), c.si) << c.campo;
    // Read from a record: "s" is yes, "N" and a blank are no.
    DatosComandera d;
    d.titulo = QStringLiteral("s");
    d.direccion = QStringLiteral("N");
    d.numero = QStringLiteral(" ");
    const RegComandera r = RegComandera::desdeBytes(registroComandera(d));
    EXPECT_TRUE(MarcaSi(r.ImprimeTitulo));
    EXPECT_FALSE(MarcaSi(r.ImprimeDireccion));
    EXPECT_FALSE(MarcaSi(r.ImprimeNumero));
}

// A missing file is created empty and owner-only; nothing is found in it.
TEST_F(Comanderas, SinArchivoLoCreaVacioYNoEncuentra) {
    bool encontrada = true;   // never set back to false
    ExisteComandera(encontrada, {});
    EXPECT_TRUE(encontrada);
    const QString ruta = entorno.archivo(QStringLiteral("Comanderas.cfg"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(busca({}), QStringLiteral("-"));
    EXPECT_EQ(busca(QStringLiteral("COCINA")), QStringLiteral("-"));
}

TEST_F(Comanderas, LargosDeArchivo) {
    const QByteArray uno = registroComandera({});
    escribe({});
    EXPECT_EQ(busca({}), QStringLiteral("-"));
    escribe(uno.left(909));
    EXPECT_EQ(busca({}), QStringLiteral("-"));
    escribe(uno);
    EXPECT_EQ(busca({}), QStringLiteral("COCINA"));
    EXPECT_EQ(gComandera.PuertoSerie, QStringLiteral("COM3 "));
}

TEST_F(Comanderas, LosBytesTrasElUltimoRegistroNoSeLeen) {
    DatosComandera otro;
    otro.puesto = QStringLiteral("otro|puesto");
    DatosComandera segundo = otro;
    segundo.nombre = QStringLiteral("SEGUNDO");
    // 2,000 bytes: two records and 180 bytes that would start a third.
    escribe(registroComandera(otro) + registroComandera(segundo) + registroComandera({}).left(180));
    EXPECT_EQ(busca({}), QStringLiteral("-"));
    // The last record read is the second one, not the tail.
    EXPECT_EQ(utiles().TextoFijo(gComandera.NombreComandera), QStringLiteral("SEGUNDO"));
}

TEST_F(Comanderas, BusquedaPorPuestoYNombre) {
    DatosComandera sinNombre;
    sinNombre.nombre.clear();
    sinNombre.relleno = '\0';   // a field of fill only has no name
    DatosComandera barra;
    barra.nombre = QStringLiteral("BARRA");
    DatosComandera ajeno;
    ajeno.puesto = QStringLiteral("puesto2|operador");
    ajeno.nombre = QStringLiteral("COCINA");
    escribe(registroComandera(ajeno) + registroComandera(sinNombre) + registroComandera(barra));
    EXPECT_EQ(busca({}), QStringLiteral("BARRA"));
    EXPECT_EQ(busca(QStringLiteral("barra")), QStringLiteral("BARRA"));
    EXPECT_EQ(busca(QStringLiteral("COCINA")), QStringLiteral("-"));

    DatosComandera cocina;
    escribe(registroComandera(cocina) + registroComandera(barra));
    EXPECT_EQ(busca({}), QStringLiteral("COCINA"));
    EXPECT_EQ(busca(QStringLiteral("Barra")), QStringLiteral("BARRA"));
}

TEST_F(Comanderas, ClaveDelPuestoSinMayusculas) {
    DatosComandera d;
    d.puesto = QStringLiteral("caja1|juan");
    escribe(registroComandera(d));
    entorno.ambiente.equipo = QStringLiteral("CAJA1");
    entorno.ambiente.nombreUsuario = QStringLiteral("Juan");
    EXPECT_EQ(busca({}), QStringLiteral("COCINA"));
    entorno.ambiente.nombreUsuario = QStringLiteral("Pedro");
    EXPECT_EQ(busca({}), QStringLiteral("-"));
}

TEST_F(Comanderas, NombreDeArchivoSinMayusculas) {
    entorno.escribe(QStringLiteral("COMANDERAS.CFG"), registroComandera({}));
    EXPECT_EQ(busca(QStringLiteral("cocina")), QStringLiteral("COCINA"));
    EXPECT_FALSE(QFileInfo::exists(entorno.archivo(QStringLiteral("Comanderas.cfg"))));
}

} // namespace
