// A recordset hands its rows over whole:
// every row and value as the fields gave them, a row changed through the
// recordset with its new values, the recordset closed afterwards; refused
// while adding.

#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/ado/Backend.h"

#include <gtest/gtest.h>

using namespace ado;

TEST(AdoEntregaFilas, EntregaTodasLasFilasYCierra) {
    EntornoPrueba entorno;
    Connection cnn;
    cnn.Open(cadenaSQLite(creaBasePrueba(entorno)));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT codigo, apellido FROM ma_choferes ORDER BY codigo"), cnn);
    std::vector<std::vector<std::string>> esperadas;
    const QVariant primero = rs.Fields(1).Value();
    for (; !rs.EOF_(); rs.MoveNext())
        esperadas.push_back({textoValor(rs.Fields(0).Value()), textoValor(rs.Fields(1).Value())});
    ASSERT_EQ(esperadas.size(), 9u);

    const auto filas = rs.EntregaFilas();
    EXPECT_EQ(rs.State(), Estado::Closed);
    ASSERT_EQ(filas.size(), esperadas.size());
    for (size_t i = 0; i < filas.size(); ++i) {
        ASSERT_EQ(filas[i].size(), 2u);
        EXPECT_EQ(textoValor(filas[i][0]), esperadas[i][0]);
        EXPECT_EQ(textoValor(filas[i][1]), esperadas[i][1]);
    }
    EXPECT_EQ(textoValor(filas[0][1]), textoValor(primero));
    EXPECT_THROW(rs.EntregaFilas(), ErrorAdo);

    // A row changed through the recordset is handed over as it is now; the
    // others as they were read.
    Recordset cambia;
    cambia.Open(QStringLiteral("SELECT codigo, apellido FROM ma_choferes ORDER BY codigo"), cnn, Cursor::Dynamic,
                Bloqueo::Optimistic);
    cambia.MoveNext();
    cambia.Fields(1).setValue(QStringLiteral("Núñez"));
    cambia.Update();
    EXPECT_EQ(textoValor(cambia.Fields(1).Value()), "Núñez");
    const auto cambiadas = cambia.EntregaFilas();
    ASSERT_EQ(cambiadas.size(), esperadas.size());
    EXPECT_EQ(textoValor(cambiadas[1][1]), "Núñez");
    EXPECT_EQ(textoValor(cambiadas[1][0]), esperadas[1][0]);
    EXPECT_EQ(textoValor(cambiadas[0][1]), esperadas[0][1]);
    EXPECT_EQ(textoValor(cambiadas[2][1]), esperadas[2][1]);

    Recordset nuevo;
    nuevo.Open(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'X'"), cnn, Cursor::Dynamic,
               Bloqueo::Optimistic);
    nuevo.AddNew();
    EXPECT_THROW(nuevo.EntregaFilas(), ErrorAdo);
    nuevo.CancelUpdate();
}

// A forward-only recordset hands over its rows as the statement gives
// them: those read, then the rest into the caller's rows, one at a time;
// a write on the connection before they are all read puts the rest there
// first, as they were when the query ran.
TEST(AdoEntregaFilas, EntregaElRestoComoLoLeeLaSentencia) {
    EntornoPrueba entorno;
    Connection cnn;
    cnn.Open(cadenaSQLite(creaBasePrueba(entorno)));
    const QString sql = QStringLiteral("SELECT codigo, apellido FROM ma_choferes ORDER BY codigo");
    Recordset todo;
    todo.Open(sql, cnn, Cursor::Static, Bloqueo::ReadOnly);
    const datos::Filas esperadas = todo.EntregaFilas();
    ASSERT_EQ(esperadas.size(), 9u);
    auto iguales = [&](const datos::Filas& filas) {
        ASSERT_EQ(filas.size(), esperadas.size());
        for (size_t i = 0; i < filas.size(); ++i) EXPECT_EQ(filas.fila(i), esperadas.fila(i)) << i;
    };

    for (const bool escribeAntes : {false, true}) {
        SCOPED_TRACE(escribeAntes ? "a write before the rest is read" : "read to the end");
        Recordset rs;
        rs.Open(sql, cnn);
        datos::Filas filas;
        std::unique_ptr<Flujo> resto = rs.EntregaFlujo(filas);
        EXPECT_EQ(rs.State(), Estado::Closed);
        ASSERT_TRUE(resto);
        EXPECT_LT(filas.size(), esperadas.size());
        if (escribeAntes) cnn.Execute(QStringLiteral("UPDATE ma_choferes SET apellido = 'Otro'"));
        while (resto->siguiente()) {}
        iguales(filas);
    }
}
