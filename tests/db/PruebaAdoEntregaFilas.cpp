// A recordset hands its rows over whole (the report engine reads them so):
// every row and value as the fields gave them, the texts the same strings
// (not copies), the recordset closed afterwards; refused while adding.

#include "common/Entorno.h"
#include "db/BaseAdo.h"

#include <gtest/gtest.h>

using namespace ado;

TEST(AdoEntregaFilas, EntregaTodasLasFilasSinCopiarlasYCierra) {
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
    // The same text the field gave: handed over, not copied.
    EXPECT_EQ(filas[0][1].toString().constData(), primero.toString().constData());
    EXPECT_THROW(rs.EntregaFilas(), ErrorAdo);

    Recordset nuevo;
    nuevo.Open(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'X'"), cnn, Cursor::Dynamic,
               Bloqueo::Optimistic);
    nuevo.AddNew();
    EXPECT_THROW(nuevo.EntregaFilas(), ErrorAdo);
    nuevo.CancelUpdate();
}
