// INSERT and UPDATE statements built from the shared field list.
#include "common/Entorno.h"
#include "db/ConstructoresSQL.h"
#include "db/DB_Dll.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

namespace {

// Fixture that resets the database objects and empties the shared field list gCampos both before
// and after each test. The functions under test read and write that global list, so no test
// inherits fields from another.
class Constructores : public PruebaConEntorno {
protected:
    Constructores() {
        reiniciaBasesDatos();
        gCampos.clear();
    }
    ~Constructores() override {
        gCampos.clear();
        reiniciaBasesDatos();
    }
};

// Input for AgregaCampo: field name, raw value and type marker. The cases below show the markers:
// "'" quotes text, "@" writes a number, and "" passes the value through unchanged.
struct Campo {
    const char* nombre;
    const char* valor;
    const char* tipo;
};

// Checks the value each marker stores. The quote inside O'Neil is dropped; "null" in any case,
// bare or quoted, becomes Null; a padded " NULL " stays quoted text; an empty text gives '' and an
// empty number gives 0.
TEST_F(Constructores, ValoresDeLosCampos) {
    const struct {
        Campo campo;
        const char* valor;
    } casos[] = {
        {{"A", "O'Neil", "'"}, "'ONeil'"},
        {{"A", "null", "'"}, "Null"},
        {{"A", "Null", "@"}, "Null"},
        {{"A", "'NULL'", "'"}, "Null"},
        {{"A", " NULL ", "'"}, "' NULL '"},
        {{"A", "", "'"}, "''"},
        {{"A", "", "@"}, "0"},
        {{"A", "1234.5", "@"}, "1234.5"},
        {{"A", "-3", "@"}, "-3"},
        {{"A", "GETDATE()", ""}, "GETDATE()"},
    };
    for (const auto& c : casos) {
        // The true flag starts a new list, so each case leaves exactly one entry to check.
        AgregaCampo(c.campo.nombre, c.campo.valor, c.campo.tipo, true);
        ASSERT_EQ(gCampos.size(), 1u);
        EXPECT_EQ(gCampos[0].Campo, QString(c.campo.nombre));
        // Streaming the raw input into the failure message tells which case failed.
        EXPECT_EQ(gCampos[0].Valor, QString(c.valor)) << c.campo.valor;
    }
}

TEST_F(Constructores, Sentencias) {
    struct Caso {
        std::vector<Campo> campos;
        bool actualiza;
        const char* condicion;
        const char* sentencia;
        const char* condicionDespues;
    };
    // UPDATE puts " WHERE " in front of a condition that lacks the word and writes the result back
    // into the condition. INSERT ignores the condition and leaves it as given.
    const Caso casos[] = {
        {{{"A", "1", "@"}}, true, "cond", "UPDATE T SET A = 1  WHERE cond", " WHERE cond"},
        {{{"A", "1", "@"}, {"B", "x", "'"}}, true, "ID = 3", "UPDATE T SET A = 1,B = 'x'  WHERE ID = 3", " WHERE ID = 3"},
        // The word in any case is not added again.
        {{{"A", "1", "@"}}, true, "where ID = 3", "UPDATE T SET A = 1 where ID = 3", "where ID = 3"},
        // An empty condition ends in " WHERE " (the database refuses it).
        {{{"A", "1", "@"}}, true, "", "UPDATE T SET A = 1  WHERE ", " WHERE "},
        {{{"A", "1", "@"}}, false, "ID = 3", "INSERT INTO T (A) VALUES (1)", "ID = 3"},
        {{{"Maquina", "PC1", "'"}, {"Usuario", "ANA", "'"}}, false, "", "INSERT INTO T (Maquina,Usuario) VALUES ('PC1','ANA')",
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sentencia);
        // Only the first field starts a new list (i == 0); the rest are appended in order.
        for (size_t i = 0; i < c.campos.size(); ++i)
            AgregaCampo(c.campos[i].nombre, c.campos[i].valor, c.campos[i].tipo, i == 0);
        // The access log's list starts with one blank entry.
        QStringList sentencias{QStringLiteral(" ")};
        QString condicion = c.condicion;
        // With the last argument false, the field list is replaced by one blank entry after the
        // statement is built (checked below).
        ArmaSentenciaSQL(gCampos, sentencias, QStringLiteral("T"), c.actualiza, condicion, false);
        // The statement is appended after the existing blank entry rather than replacing it.
        EXPECT_EQ(sentencias, QStringList({QStringLiteral(" "), QString(c.sentencia)}));
        EXPECT_EQ(condicion, QString(c.condicionDespues));
        // The list is left with one blank entry.
        ASSERT_EQ(gCampos.size(), 1u);
        EXPECT_TRUE(gCampos[0].Campo.isEmpty() && gCampos[0].Valor.isEmpty());
    }
}

TEST_F(Constructores, ConservarAgregarSinNuevaListaEInsertConCabeza) {
    QStringList sentencias;
    QString condicion;
    AgregaCampo("A", "1", "@", true);
    // The true flag keeps the field list, so the call for U still sees field A. That call passes
    // false and leaves one blank entry.
    ArmaSentenciaSQL(gCampos, sentencias, "T", false, condicion, true);
    ArmaSentenciaSQL(gCampos, sentencias, "U", false, condicion, false);
    EXPECT_EQ(sentencias, QStringList({"INSERT INTO T (A) VALUES (1)", "INSERT INTO U (A) VALUES (1)"}));

    // Without the new-list flag the blank entry stays in front.
    AgregaCampo("B", "2", "@", false);
    ArmaSentenciaSQL(gCampos, sentencias, "T", false, condicion, false);
    // The blank entry left by the previous call is still first, so both lists begin with an empty
    // item and a comma.
    EXPECT_EQ(sentencias.last(), "INSERT INTO T (,B) VALUES (,2)");

    // A new list discards the blank entry before TC and IMPORTE are added.
    AgregaCampo("TC", "FC", "'", true);
    AgregaCampo("IMPORTE", "10.5", "@", false);
    QString cabeza = "INSERT INTO AUX_MV_CPTE ";
    // ArmaInsert appends "(columns) VALUES (values)" to the given head. With false it keeps the
    // fields (size 2); with true it empties the list.
    ArmaInsert(cabeza, gCampos, false);
    EXPECT_EQ(cabeza, "INSERT INTO AUX_MV_CPTE (TC,IMPORTE) VALUES ('FC',10.5)");
    EXPECT_EQ(gCampos.size(), 2u);
    cabeza = "INSERT INTO T ";
    ArmaInsert(cabeza, gCampos, true);
    EXPECT_TRUE(gCampos.empty());

    // An emptied list is an error the caller handles.
    cabeza = "INSERT INTO T ";
    // An empty list throws ErrorSistema for both builders, and the head string stays untouched.
    EXPECT_THROW(ArmaInsert(cabeza, gCampos, true), ErrorSistema);
    EXPECT_THROW(ArmaSentenciaSQL(gCampos, sentencias, "T", true, condicion, false), ErrorSistema);
    EXPECT_EQ(cabeza, "INSERT INTO T ");
}

} // namespace
