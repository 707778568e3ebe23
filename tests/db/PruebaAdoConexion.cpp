// Connections, recordsets and the error list on real SQLite files built from
// the schema: through the embedded backend and through the SQLite ODBC driver.

#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/ado/Backend.h"
#include "db/ado/ErroresSQL.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace ado;

namespace {

std::string nombreVia(const ::testing::TestParamInfo<Via>& i) {
    return i.param == Via::Embebida ? "SQLite" : "ODBC";
}

class Ado : public ::testing::TestWithParam<Via> {
protected:
    void SetUp() override {
        if (viaAusente(GetParam())) GTEST_SKIP() << "sin el driver ODBC de SQLite";
        archivo = creaBasePrueba(entorno);
        cnn.Open(cadena(archivo));
    }
    QString cadena(const QString& a) const { return cadenaVia(GetParam(), a); }
    long cuenta(const QString& sql) { return long(valorDe(cnn, sql).toLongLong()); }
    // Runs `sql` expecting a failure; returns it (the error list is left in cnn).
    ErrorAdo falla(const QString& sql, bool lote = false) {
        try {
            if (lote)
                cnn.ExecuteLote(sql);
            else
                cnn.Execute(sql);
        } catch (const ErrorAdo& e) {
            return e;
        }
        ADD_FAILURE() << "no falló: " << sql.toStdString();
        return ErrorAdo(0, {});
    }
    // CommitTrans (`confirma`) or RollbackTrans refused: no transaction open.
    void sinTransaccion(bool confirma) {
        try {
            confirma ? cnn.CommitTrans() : cnn.RollbackTrans();
            ADD_FAILURE() << "ended without a transaction";
        } catch (const ErrorAdo& e) {
            EXPECT_EQ(e.Number, Err::SinTransaccion);
        }
    }

    EntornoPrueba entorno;
    QString archivo;
    Connection cnn;
};

TEST_P(Ado, AbreCierraYRechazaLoQueNoCorresponde) {
    EXPECT_EQ(cnn.State(), Estado::Open);
    EXPECT_EQ(cnn.Dialecto().toStdString(), "SQLITE");
    try {
        cnn.Open(cadena(archivo));
        FAIL();
    } catch (const ErrorAdo& e) {
        EXPECT_EQ(e.Number, Err::ConexionYaAbierta);
        EXPECT_EQ(cnn.errors().Count(), 0);  // not a provider error
    }
    cnn.Close();
    EXPECT_EQ(cnn.State(), Estado::Closed);
    EXPECT_THROW(cnn.Close(), ErrorAdo);
    try {
        cnn.Execute(QStringLiteral("SELECT 1"));
        FAIL();
    } catch (const ErrorAdo& e) {
        EXPECT_EQ(e.Number, Err::ConexionCerrada);
    }
    Recordset rs;
    try {
        rs.Open(QStringLiteral("SELECT 1"), cnn);
        FAIL();
    } catch (const ErrorAdo& e) {
        EXPECT_EQ(e.Number, Err::ConexionInvalida);
    }
    // Reopened with the string it keeps.
    cnn.Open();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM ma_choferes")), 9);
}

TEST_P(Ado, UnArchivoQueNoExisteOQueNoEsUnaBaseNoSeAbreNiSeCrea) {
    const QString falta = entorno.archivo(QStringLiteral("no_esta.db"));
    entorno.escribe(QStringLiteral("basura.db"), QByteArray("esto no es una base de datos, es texto suelto\n"));
    for (const QString& a : {falta, entorno.archivo(QStringLiteral("basura.db"))}) {
        Connection otra;
        try {
            otra.Open(cadena(a));
            FAIL() << a.toStdString();
        } catch (const ErrorAdo& e) {
            EXPECT_EQ(e.Number, Err::FalloGeneral) << a.toStdString();
            ASSERT_GE(otra.errors().Count(), 1);
            EXPECT_FALSE(otra.errors().Item(0).Description.isEmpty());
        }
        EXPECT_EQ(otra.State(), Estado::Closed);
    }
    EXPECT_FALSE(QFile::exists(falta));
}

TEST_P(Ado, ElRecordsetDaTiposTamaniosYPrecisionDeLasColumnas) {
    cnn.Execute(QStringLiteral(
        "CREATE TABLE TIPOS (id INTEGER PRIMARY KEY AUTOINCREMENT, t VARCHAR(30), n NVARCHAR(10), c CHAR(4), "
        "m MONEY, d NUMERIC(18,4), f DATETIME, b BIT, i INT, s SMALLINT, g BIGINT, x FLOAT, l TEXT)"));
    cnn.Execute(QStringLiteral("INSERT INTO TIPOS (t, n, c, m, d, f, b, i, s, g, x, l) VALUES "
                               "('uno', N'ñ', 'ab', 12.5, 3.1416, '2024-01-05 10:20:30', 1, 7, 2, 9000000000, 0.5, 'x')"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM TIPOS"), cnn);
    struct Esperado {
        const char* nombre;
        int tipo;
        long tamano;
        int precision;
        int escala;
        const char* valor;
    };
    const Esperado esperados[] = {
        {"id", Tipo::Integer, 4, 10, 0, "1"},
        {"t", Tipo::VarChar, 30, 255, 255, "uno"},
        {"n", Tipo::VarWChar, 10, 255, 255, "ñ"},
        {"c", Tipo::Char, 4, 255, 255, "ab"},
        {"m", Tipo::Currency, 8, 19, 4, "12.5"},
        {"d", Tipo::Numeric, 19, 18, 4, "3.1416"},
        {"f", Tipo::DBTimeStamp, 16, 23, 3, "2024-01-05 10:20:30"},
        {"b", Tipo::Boolean, 2, 255, 0, "true"},
        {"i", Tipo::Integer, 4, 10, 0, "7"},
        {"s", Tipo::SmallInt, 2, 5, 0, "2"},
        {"g", Tipo::BigInt, 8, 19, 0, "9000000000"},
        {"x", Tipo::Double, 8, 15, 0, "0.5"},
        {"l", Tipo::LongVarChar, 2147483647, 255, 0, "x"},
    };
    ASSERT_EQ(rs.FieldCount(), int(std::size(esperados)));
    for (const Esperado& e : esperados) {
        Field& f = rs.Fields(QString::fromLatin1(e.nombre));
        EXPECT_EQ(f.Type(), e.tipo) << e.nombre;
        EXPECT_EQ(f.DefinedSize(), e.tamano) << e.nombre;
        if (e.tipo == Tipo::Numeric || e.tipo == Tipo::Currency) {
            EXPECT_EQ(f.Precision(), e.precision) << e.nombre;
            EXPECT_EQ(f.NumericScale(), e.escala) << e.nombre;
        }
        EXPECT_EQ(textoValor(f.Value()), e.valor) << e.nombre;
    }
    // Computed columns take their type from their values.
    Recordset calc;
    calc.Open(QStringLiteral("SELECT COUNT(*) AS n, MAX(t) AS mx, SUM(m) AS total FROM TIPOS"), cnn);
    EXPECT_EQ(calc.Fields(QStringLiteral("n")).Type(), Tipo::Integer);
    EXPECT_EQ(calc.Fields(QStringLiteral("mx")).Type(), Tipo::VarChar);
    EXPECT_EQ(calc.Fields(QStringLiteral("total")).Type(), Tipo::Double);
    EXPECT_FALSE(rs.Fields(QStringLiteral("m")).TipoDeducido());
    // A column of texts keeps the numbers among them as numbers (the SQLite
    // ODBC driver names a type of its own for computed columns, and hands
    // their values over as texts).
    Recordset mixta;
    mixta.Open(QStringLiteral("SELECT coalesce(m, '') AS monto FROM TIPOS UNION ALL SELECT ''"), cnn);
    if (GetParam() == Via::Embebida) {
        EXPECT_TRUE(calc.Fields(QStringLiteral("total")).TipoDeducido());
        EXPECT_TRUE(mixta.Fields(0).TipoDeducido());
        EXPECT_EQ(mixta.Fields(0).Type(), Tipo::VarChar);
        EXPECT_EQ(mixta.Fields(0).Value().metaType().id(), QMetaType::Double);
        EXPECT_EQ(mixta.Fields(0).Value().toDouble(), 12.5);
    }
}

// Whole numbers no double holds exactly, in the numeric types that read
// as doubles, come as those numbers: two of them are never one value.
TEST_P(Ado, LosEnterosGrandesDeUnaColumnaDecimalNoSeJuntan) {
    cnn.Execute(QStringLiteral("CREATE TABLE GRANDES (id INTEGER, d DECIMAL(20,0), n NUMERIC(19,0), m MONEY)"));
    cnn.Execute(QStringLiteral("INSERT INTO GRANDES VALUES (1, 9007199254740993, -9007199254740993, 9007199254740993),"
                               " (2, 9007199254740992, 12, 1.5)"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT d, n, m FROM GRANDES ORDER BY id"), cnn);
    EXPECT_EQ(rs.Fields(0).Value().toLongLong(), 9007199254740993LL);
    EXPECT_EQ(rs.Fields(1).Value().toLongLong(), -9007199254740993LL);
    // MONEY has decimals: the ODBC road reads it as the double it is.
    if (GetParam() == Via::Embebida) {
        EXPECT_EQ(rs.Fields(2).Value().toLongLong(), 9007199254740993LL);
    }
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(0).Value().toLongLong(), 9007199254740992LL);
    EXPECT_EQ(rs.Fields(1).Value().metaType().id(), QMetaType::Double);   // as it always was below 2^53
    EXPECT_EQ(rs.Fields(1).Value().toDouble(), 12.0);
    EXPECT_EQ(rs.Fields(2).Value().toDouble(), 1.5);

    // A text such a column holds comes whole and as it is; a DECIMAL(38,0)
    // with its sign is the number it is.
    const QString largo = QStringLiteral("sin importe: ") + QString(70, u'x');
    cnn.Execute(QStringLiteral("CREATE TABLE TEXTOS_DECIMALES (id INTEGER, d DECIMAL(20,0), g DECIMAL(38,0))"));
    cnn.Execute(QStringLiteral("INSERT INTO TEXTOS_DECIMALES VALUES (1, '1.000,50', -12345678901234567890123456789012345678),"
                               " (2, '%1', -9007199254740993)").arg(largo));
    Recordset textos;
    textos.Open(QStringLiteral("SELECT d, g FROM TEXTOS_DECIMALES ORDER BY id"), cnn);
    EXPECT_EQ(textos.Fields(0).Value().metaType().id(), QMetaType::QString);
    EXPECT_EQ(textos.Fields(0).Value().toString().toStdString(), "1.000,50");
    EXPECT_NEAR(textos.Fields(1).Value().toDouble() / -1.2345678901234568e37, 1.0, 1e-12);
    textos.MoveNext();
    EXPECT_EQ(textos.Fields(0).Value().toString().toStdString(), largo.toStdString());
    EXPECT_EQ(textos.Fields(1).Value().toLongLong(), -9007199254740993LL);
}

TEST_P(Ado, NuloYTextoVacioSonDistintosYLosCamposSeBuscanSinMayusculas) {
    cnn.Execute(QStringLiteral("UPDATE ma_choferes SET telefono = '' WHERE codigo = '   4'"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT codigo, Telefono FROM ma_choferes WHERE codigo IN ('   4', '  12') ORDER BY codigo"),
            cnn);
    Field& tel = rs.Fields(QStringLiteral("TELEFONO"));
    EXPECT_EQ(&tel, &rs.Fields(QStringLiteral("telefono")));
    EXPECT_EQ(&tel, rs.BuscaCampo(QStringLiteral(" Telefono ")));
    EXPECT_FALSE(tel.IsNull());
    EXPECT_EQ(textoValor(tel.Value()), "");
    EXPECT_EQ(tel.ActualSize(), 0);
    rs.MoveNext();
    EXPECT_TRUE(tel.IsNull());
    EXPECT_EQ(rs.BuscaCampo(QStringLiteral("no_existe")), nullptr);
    try {
        rs.Fields(QStringLiteral("no_existe"));
        FAIL();
    } catch (const ErrorAdo& e) {
        EXPECT_EQ(e.Number, Err::ItemNoEncontrado);
    }
    EXPECT_THROW(rs.Fields(5), ErrorAdo);
}

TEST_P(Ado, NavegaConBOFEOFYPosicion) {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT codigo FROM ma_choferes ORDER BY codigo"), cnn);
    EXPECT_EQ(rs.RecordCount(), 9);
    EXPECT_FALSE(rs.BOF());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(textoValor(rs[QStringLiteral("codigo")]), "   1");
    rs.MoveLast();
    EXPECT_EQ(rs.AbsolutePosition(), 9);
    EXPECT_EQ(textoValor(rs[QStringLiteral("codigo")]), "AB  ");
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
    EXPECT_LE(rs.AbsolutePosition(), 0);
    EXPECT_THROW(rs.MoveNext(), ErrorAdo);
    try {
        rs.Fields(0).Value();
        FAIL();
    } catch (const ErrorAdo& e) {
        EXPECT_EQ(e.Number, Err::BOFoEOF);
    }
    rs.MovePrevious();
    EXPECT_EQ(rs.AbsolutePosition(), 9);
    rs.Move(-8);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.MovePrevious();
    EXPECT_TRUE(rs.BOF());
    EXPECT_THROW(rs.MovePrevious(), ErrorAdo);
    rs.MoveFirst();
    rs.Move(3);
    EXPECT_EQ(textoValor(rs[QStringLiteral("codigo")]), "   4");

    Recordset vacio;
    vacio.Open(QStringLiteral("SELECT codigo FROM ma_choferes WHERE 1 = 0"), cnn);
    EXPECT_TRUE(vacio.BOF());
    EXPECT_TRUE(vacio.EOF_());
    EXPECT_EQ(vacio.RecordCount(), 0);
    EXPECT_THROW(vacio.MoveFirst(), ErrorAdo);
    vacio.Close();
    EXPECT_EQ(vacio.State(), Estado::Closed);
    EXPECT_THROW(vacio.Close(), ErrorAdo);
}

TEST_P(Ado, AgregaYCambiaFilasDeUnaTablaPorSuClave) {
    // The settings write: a dynamic, optimistic recordset over one table.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'email_de'"), cnn,
            Cursor::Dynamic, Bloqueo::Optimistic);
    ASSERT_TRUE(rs.EOF_());
    rs.AddNew();
    rs.Fields(QStringLiteral("Grupo")).setValue(QStringLiteral("DATOS"));
    rs.Fields(QStringLiteral("Clave")).setValue(QStringLiteral("EMAIL_DE"));
    rs.Fields(QStringLiteral("Valor")).setValue(QStringLiteral("ventas@ejemplo.com.ar"));
    rs.Fields(QStringLiteral("PoliticaNegocio")).setValue(QStringLiteral("False"));
    EXPECT_TRUE(rs.Editando());
    rs.Update();
    EXPECT_FALSE(rs.Editando());
    EXPECT_EQ(rs.RecordCount(), 1);
    rs.Close();
    EXPECT_EQ(textoValor(valorDe(cnn, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'email_de'"))),
              "ventas@ejemplo.com.ar");

    // A second write changes that row, found by its key.
    rs.Open(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'EMAIL_DE'"), cnn, Cursor::Dynamic,
            Bloqueo::Optimistic);
    rs.Fields(QStringLiteral("Valor")).setValue(QStringLiteral("otro@ejemplo.com.ar"));
    rs.Update();
    // A change given up leaves the row as it was.
    rs.Fields(QStringLiteral("Valor")).setValue(QStringLiteral("descartado"));
    try {
        rs.Close();
        FAIL();
    } catch (const ErrorAdo& e) {
        EXPECT_EQ(e.Number, Err::OperacionNoPermitida);
    }
    rs.CancelUpdate();
    rs.Close();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'EMAIL_DE'")), 1);
    EXPECT_EQ(textoValor(valorDe(cnn, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'EMAIL_DE'"))),
              "otro@ejemplo.com.ar");

    // The error table: a date given as the operator writes it, the identity read back.
    Recordset err;
    err.Open(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), cnn, Cursor::Dynamic, Bloqueo::Optimistic);
    err.AddNew();
    err.Fields(QStringLiteral("Proceso")).setValue(QStringLiteral("LX_TRANSP"));
    err.Fields(QStringLiteral("fecha")).setValue(QStringLiteral("14/12/26 10:30"));
    err.Fields(QStringLiteral("Error")).setValue(2627);
    err.Fields(QStringLiteral("SQL")).setValue(QStringLiteral("INSERT INTO X VALUES ('a')"));
    err.Update();
    EXPECT_EQ(textoValor(err.Fields(QStringLiteral("id")).Value()), "1");
    err.Close();
    EXPECT_EQ(textoValor(valorDe(cnn, QStringLiteral("SELECT fecha FROM AUX_ERR"))), "2026-12-14 10:30:00");
    EXPECT_EQ(textoValor(cnn.UltimaIdentidad()), "1");
}

TEST_P(Ado, NoSeEscribeEnUnRecordsetDeSoloLecturaNiEnUnaTablaSinClave) {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ma_choferes"), cnn);
    try {
        rs.Fields(QStringLiteral("apellido")).setValue(QStringLiteral("X"));
        FAIL();
    } catch (const ErrorAdo& e) {
        EXPECT_EQ(e.Number, Err::NoActualizable);
    }
    rs.Close();

    cnn.Execute(QStringLiteral("CREATE TABLE SINCLAVE (a VARCHAR(10), b INT)"));
    cnn.Execute(QStringLiteral("INSERT INTO SINCLAVE (a, b) VALUES ('x', 1)"));
    Recordset sin;
    sin.Open(QStringLiteral("SELECT * FROM SINCLAVE"), cnn, Cursor::Dynamic, Bloqueo::Optimistic);
    sin.Fields(QStringLiteral("b")).setValue(2);
    try {
        sin.Update();
        FAIL();
    } catch (const ErrorAdo& e) {
        EXPECT_TRUE(e.Description.contains(QStringLiteral("clave"))) << e.Description.toStdString();
    }
    sin.CancelUpdate();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT b FROM SINCLAVE")), 1);

    // A date column refuses a text that is no date, before anything is written.
    Recordset ch;
    ch.Open(QStringLiteral("SELECT * FROM ma_choferes WHERE codigo = '   1'"), cnn, Cursor::Dynamic, Bloqueo::Optimistic);
    try {
        ch.Fields(QStringLiteral("FechaIngreso")).setValue(QStringLiteral("no es fecha"));
        FAIL();
    } catch (const ErrorAdo& e) {
        EXPECT_EQ(e.Number, Err::ValorNoValido);
    }
    ch.CancelUpdate();
}

struct CasoError {
    const char* sql;
    long numero;
    long nativo;
    int registros;
};

TEST_P(Ado, LosErroresLlenanLaListaConLosNumerosDeSQLServer) {
    cnn.Execute(QStringLiteral("CREATE TABLE HIJA (id INT PRIMARY KEY, chofer VARCHAR(4) NOT NULL REFERENCES "
                               "ma_choferes (codigo), importe MONEY CHECK (importe >= 0))"));
    const CasoError casos[] = {
        {"INSERT INTO ma_choferes (codigo, apellido) VALUES ('   1', 'Repetido')", Err::ViolacionIntegridad,
         Nativo::ClaveDuplicada, 2},
        {"INSERT INTO HIJA (id, chofer) VALUES (1, ' 999')", Err::ViolacionIntegridad, Nativo::Restriccion, 2},
        {"INSERT INTO HIJA (id, chofer, importe) VALUES (2, '   1', -5)", Err::ViolacionIntegridad,
         Nativo::Restriccion, 2},
        {"INSERT INTO HIJA (id) VALUES (3)", Err::ViolacionIntegridad, Nativo::Restriccion, 2},
        {"SELECT * FROM NO_EXISTE with(nolock)", Err::TablaInexistente, Nativo::ObjetoInexistente, 1},
        {"SELECT columna_que_falta FROM ma_choferes", Err::ErrorProveedor, Nativo::ColumnaInexistente, 1},
        {"SELEC * FORM ma_choferes", Err::ErrorProveedor, Nativo::Sintaxis, 1},
        {"INSERT INTO ma_choferes (codigo, apellido) VALUES ('12345', 'Largo')", Err::ErrorProveedor,
         Nativo::Truncado, 2},
        {"UPDATE ma_choferes SET codigo = 'ABCDE' WHERE codigo = '   1'", Err::ErrorProveedor, Nativo::Truncado, 2},
    };
    for (const CasoError& c : casos) {
        const ErrorAdo e = falla(QString::fromUtf8(c.sql));
        EXPECT_EQ(e.Number, c.numero) << c.sql;
        ASSERT_EQ(cnn.errors().Count(), c.registros) << c.sql;
        EXPECT_EQ(cnn.errors().Item(0).NativeError, c.nativo) << c.sql;
        EXPECT_EQ(cnn.errors().Item(0).Number, c.numero) << c.sql;
        EXPECT_FALSE(cnn.errors().Item(0).SQLState.isEmpty()) << c.sql;
        EXPECT_EQ(e.Description, cnn.errors().Item(0).Description) << c.sql;
        if (c.registros == 2) {
            EXPECT_EQ(cnn.errors().Item(1).NativeError, Nativo::SentenciaTerminada);
        }
    }
    // Trailing blanks beyond the width are not a longer text.
    cnn.Execute(QStringLiteral("UPDATE MA_VEHICULOS SET codigo = '   9   ' WHERE codigo = '   1'"));
    // A statement that works leaves the list empty.
    cnn.Execute(QStringLiteral("UPDATE ma_choferes SET apellido = apellido"));
    EXPECT_EQ(cnn.errors().Count(), 0);
    // Through a recordset: the update is refused and stays pending.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ma_choferes WHERE codigo = '   2'"), cnn, Cursor::Dynamic, Bloqueo::Optimistic);
    rs.Fields(QStringLiteral("codigo")).setValue(QStringLiteral("LARGO"));
    try {
        rs.Update();
        FAIL();
    } catch (const ErrorAdo&) {
        EXPECT_EQ(cnn.errors().Item(0).NativeError, Nativo::Truncado);
    }
    EXPECT_TRUE(rs.Editando());
    rs.CancelUpdate();
    rs.Close();
}

TEST_P(Ado, UnaSentenciaLargaSeCortaAlAgotarseElTiempo) {
    cnn.CommandTimeout = 1;
    const ErrorAdo e = falla(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT COUNT(*) FROM n"));
    EXPECT_EQ(e.Number, Err::TiempoAgotado);
    ASSERT_EQ(cnn.errors().Count(), 1);
    EXPECT_EQ(cnn.errors().Item(0).SQLState.toStdString(), "HYT00");
    // The connection goes on working.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM ma_choferes")), 9);
}

TEST_P(Ado, TransaccionesPorMetodosYDentroDeUnLote) {
    const QString insertaX = QStringLiteral("INSERT INTO TA_USUARIOS (nombre) VALUES ('x')");
    cnn.BeginTrans();
    EXPECT_TRUE(cnn.EnTransaccion());
    cnn.Execute(insertaX);
    cnn.RollbackTrans();
    EXPECT_FALSE(cnn.EnTransaccion());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE nombre = 'x'")), 0);
    cnn.BeginTrans();
    cnn.Execute(insertaX);
    cnn.CommitTrans();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE nombre = 'X'")), 1);
    try {
        cnn.CommitTrans();
        FAIL();
    } catch (const ErrorAdo& e) {
        EXPECT_EQ(e.Number, Err::SinTransaccion);
    }

    // The script runner's batch: the second insert fails, the transaction
    // stays open and the separate ROLLBACK undoes the first insert.
    const QString lote = QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO TA_USUARIOS (nombre) VALUES ('y')\r"
                                        "INSERT INTO TA_USUARIOS (nombre) VALUES ('x')\r");
    EXPECT_EQ(falla(lote, true).Number, Err::ViolacionIntegridad);
    EXPECT_EQ(cnn.errors().Item(0).NativeError, Nativo::ClaveDuplicada);
    EXPECT_TRUE(cnn.EnTransaccion());
    cnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_FALSE(cnn.EnTransaccion());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE nombre = 'y'")), 0);
    // The same batch that works, then COMMIT TRANSACTION.
    long afectados = -1;
    cnn.ExecuteLote(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO TA_USUARIOS (nombre) VALUES ('y')\r"
                                   "UPDATE TA_USUARIOS SET Administrador = 0\r"),
                    &afectados);
    EXPECT_EQ(afectados, 1 + 4);
    cnn.Execute(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE nombre = 'y'")), 1);
    // ROLLBACK without a transaction is an error of the statement.
    falla(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(cnn.errors().Item(0).NativeError, Nativo::RollbackSinBegin);
}

// Whether a transaction is open, and how many BeginTrans it holds, is what
// the database holds, however it began or ended: by the methods, by a
// batch's words or a statement's text, nested, or left open when the
// connection closed. Another connection reads what is kept.
TEST_P(Ado, LaTransaccionEsLaQueLaBaseTiene) {
    Connection otra;
    otra.Open(cadena(archivo));
    const auto usuarios = [&] {
        return valorDe(otra, QStringLiteral("SELECT group_concat(nombre) FROM (SELECT nombre FROM TA_USUARIOS WHERE "
                                            "nombre LIKE 'n%' ORDER BY nombre)"))
            .toString()
            .toStdString();
    };
    const auto inserta = [&](const char* nombre) {
        cnn.Execute(QStringLiteral("INSERT INTO TA_USUARIOS (nombre) VALUES ('%1')").arg(QLatin1String(nombre)));
    };
    // Begun by the method, committed by a statement's text.
    cnn.BeginTrans();
    inserta("n1");
    cnn.Execute(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_FALSE(cnn.EnTransaccion());
    EXPECT_EQ(usuarios(), "n1");
    sinTransaccion(true);
    // Begun by a batch, committed by the method.
    cnn.ExecuteLote(QStringLiteral("BEGIN TRAN\nINSERT INTO TA_USUARIOS (nombre) VALUES ('n2')"));
    EXPECT_TRUE(cnn.EnTransaccion());
    cnn.CommitTrans();
    EXPECT_FALSE(cnn.EnTransaccion());
    EXPECT_EQ(usuarios(), "n1,n2");
    // Nested: the outer commit commits.
    cnn.BeginTrans();
    cnn.ExecuteLote(QStringLiteral("BEGIN TRAN\nINSERT INTO TA_USUARIOS (nombre) VALUES ('n3')\nCOMMIT TRAN"));
    EXPECT_TRUE(cnn.EnTransaccion());
    EXPECT_EQ(usuarios(), "n1,n2");
    cnn.CommitTrans();
    EXPECT_FALSE(cnn.EnTransaccion());
    EXPECT_EQ(usuarios(), "n1,n2,n3");
    // Left open as the connection closes: rolled back, and the connection
    // opened again holds none.
    cnn.BeginTrans();
    inserta("n4");
    cnn.Close();
    cnn.Open(cadena(archivo));
    EXPECT_FALSE(cnn.EnTransaccion());
    inserta("n5");
    EXPECT_EQ(usuarios(), "n1,n2,n3,n5");
}

// A write cut at the time-out inside a transaction: SQLite rolls the whole
// transaction back by itself, and the connection says so on both roads
// (the ODBC driver, which does not see it, is put right). What it writes
// afterwards behaves as outside a transaction: a statement is kept, a
// transaction rolled back is not, one committed is; the connection closes
// and opens again.
TEST_P(Ado, UnaEscrituraCortadaEnUnaTransaccionLaTermina) {
    cnn.Execute(QStringLiteral("CREATE TABLE T (x INTEGER)"));
    cnn.CommandTimeout = 1;
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (1)"));
    EXPECT_EQ(falla(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000000000) "
                                   "INSERT INTO T (x) SELECT i FROM c"))
                  .Number,
              Err::TiempoAgotado);
    EXPECT_FALSE(cnn.EnTransaccion());
    sinTransaccion(false);
    cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (2)"));
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (3)"));
    cnn.RollbackTrans();
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (4)"));
    cnn.CommitTrans();
    cnn.Close();
    cnn.Open(cadena(archivo));
    Connection otra;
    otra.Open(cadenaSQLite(archivo));
    EXPECT_EQ(valorDe(otra, QStringLiteral("SELECT group_concat(x) FROM (SELECT x FROM T ORDER BY x)")).toString(),
              QStringLiteral("2,4"));
}

// SQLite's own transaction words that it refuses come in the program's
// words, as SQL Server's do; the transaction open stays the caller's.
TEST_P(Ado, LasPalabrasDeTransaccionDeSQLiteRechazadasEnCastellano) {
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("INSERT INTO TA_USUARIOS (nombre) VALUES ('n1')"));
    EXPECT_EQ(falla(QStringLiteral("BEGIN")).Description.toStdString(),
              "Ya hay una transacción activa: no se puede iniciar otra dentro de ella.");
    EXPECT_TRUE(cnn.EnTransaccion());
    cnn.RollbackTrans();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE nombre = 'n1'")), 0);
    const ErrorAdo e = falla(QStringLiteral("END"));
    EXPECT_EQ(cnn.errors().Item(0).NativeError, Nativo::CommitSinBegin);
    EXPECT_EQ(e.Description.toStdString(), "La solicitud COMMIT TRANSACTION no tiene la correspondiente BEGIN TRANSACTION.");
}

// One statement per call: a text holding a second statement is refused
// before anything runs (by the split of batches, or by SQLite itself where
// the two read comments differently); only the batch entry runs several.
// A NUL that stops the reading is an error, never a loop.
TEST_P(Ado, UnaSentenciaPorLlamadaSalvoEnUnLote) {
    const QString usuarios = QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS");
    const long antes = cuenta(usuarios);
    const QString textos[] = {
        "SELECT 1; DROP TABLE TA_USUARIOS",
        "DELETE FROM TA_USUARIOS WHERE 1 = 0\nDROP TABLE TA_USUARIOS",
        "SELECT nombre FROM TA_USUARIOS WHERE nombre LIKE '%' OR 1=1 DELETE FROM TA_USUARIOS --",
        "SELECT 1 /* /* */ ; DELETE FROM TA_USUARIOS; /* */",
        "DELETE FROM TA_USUARIOS WHERE 1 = 0; DELETE FROM TA_USUARIOS",
        QStringLiteral("SELECT 1") + QChar(0) + QStringLiteral("DELETE FROM TA_USUARIOS"),
        QStringLiteral("SELECT 1") + QChar(0),
    };
    for (const QString& t : textos) {
        falla(t);
        Recordset rs;
        EXPECT_THROW(rs.Open(t, cnn), ErrorAdo) << t.toStdString();
        EXPECT_EQ(cuenta(usuarios), antes) << t.toStdString();
    }
    // One statement with its ";" and comments, ALTER with its DROP, INSERT ... SELECT.
    cnn.Execute(QStringLiteral("UPDATE TA_USUARIOS SET Administrador = 0; -- fin"));
    cnn.Execute(QStringLiteral("INSERT INTO TA_USUARIOS (nombre)\nSELECT 'z' + nombre FROM TA_USUARIOS"));
    EXPECT_EQ(cuenta(usuarios), 2 * antes);
    long afectados = 0;
    cnn.ExecuteLote(QStringLiteral("DELETE FROM TA_USUARIOS WHERE nombre LIKE 'z%'; UPDATE TA_USUARIOS SET Administrador = 1"),
                    &afectados);
    EXPECT_EQ(cuenta(usuarios), antes);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE Administrador = 1")), antes);
}

TEST_P(Ado, ExecuteDevuelveLasFilasYElCatalogoSeLee) {
    Recordset rs;
    long afectados = 0;
    cnn.Execute(QStringLiteral("select  top 2 codigo from ma_choferes order by codigo desc"), rs, &afectados);
    ASSERT_EQ(rs.State(), Estado::Open);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(textoValor(rs.Fields(0).Value()), "AB  ");
    cnn.Execute(QStringLiteral("DELETE TA_USUARIOS WHERE nombre = 'operador'"), rs, &afectados);
    EXPECT_EQ(rs.State(), Estado::Closed);
    EXPECT_EQ(afectados, 1);

    const QStringList tablas = cnn.Tablas();
    for (const char* t : {"AUX_ERR", "MA_VEHICULOS", "TA_CONFIGURACION", "TA_USUARIOS", "ma_choferes"})
        EXPECT_TRUE(tablas.contains(QLatin1String(t), Qt::CaseInsensitive)) << t;
    const auto cols = cnn.Columnas(QStringLiteral(" dbo.MA_CHOFERES "));
    ASSERT_FALSE(cols.empty());
    EXPECT_EQ(cols[0].Name.toStdString(), "codigo");
    EXPECT_TRUE(cols[0].EsClave);
    EXPECT_EQ(cols[0].DefinedSize, 4);
    EXPECT_TRUE(cnn.Columnas(QStringLiteral("NO_EXISTE")).empty());

    cnn.IsolationLevel = 256;
    cnn.setDefaultDatabase(QStringLiteral("GESTION"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_VEHICULOS")), 5);
}

TEST_P(Ado, LosTextosSeComparanSinMayusculasNiBlancosFinales) {
    const std::pair<const char*, long> casos[] = {
        {"SELECT COUNT(*) FROM ma_choferes WHERE codigo = '   7   '", 1},
        {"SELECT COUNT(*) FROM ma_choferes WHERE codigo = 'ab'", 1},
        {"SELECT COUNT(*) FROM ma_choferes with(nolock) WHERE LTRIM(RTRIM(codigo)) = '7'", 1},
        {"SELECT COUNT(*) FROM ma_choferes WHERE LTRIM(RTRIM(CODIGO)) = 'ab'", 1},
        {"SELECT COUNT(*) FROM ma_choferes WHERE apellido = 'GÓMEZ'", 1},
        {"SELECT COUNT(*) FROM ma_choferes WHERE apellido = 'GOMEZ'", 0},
        {"SELECT COUNT(*) FROM ma_choferes WHERE apellido LIKE 'fer%'", 1},
        {"SELECT COUNT(*) FROM ma_choferes WHERE apellido LIKE '%Z'", 6},
        {"SELECT COUNT(*) FROM ma_choferes WHERE apellido LIKE '[bc]%'", 1},
        {"SELECT COUNT(*) FROM ma_choferes WHERE UPPER(apellido) LIKE '%ÁLV%'", 1},
        {"SELECT COUNT(*) FROM ma_choferes WHERE apellido LIKE 'o''b%'", 1},
        {"SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'nombre'", 1},
    };
    for (const auto& [sql, n] : casos) EXPECT_EQ(cuenta(QString::fromUtf8(sql)), n) << sql;
    // Ordered as the server orders: accented letters by their base letter.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT apellido FROM ma_choferes ORDER BY apellido"), cnn);
    QStringList orden;
    for (; !rs.EOF_(); rs.MoveNext()) orden << rs.Fields(0).Value().toString();
    EXPECT_EQ(orden.join(u',').toStdString(), "Álvarez,Benítez,Díaz,Fernández,Gómez,O'Brien,Pereyra,Ruiz,Sosa");
}

INSTANTIATE_TEST_SUITE_P(Backends, Ado, ::testing::Values(Via::Embebida, Via::ODBC), nombreVia);

} // namespace

// A code stored padded with blanks is the same code as the one typed
// without them, also when a join reaches the table through a view (the
// items of a document joined with the articles view).
TEST_P(Ado, LaUnionConUnaVistaEncuentraCodigosConBlancosAlFinal) {
    if (GetParam() == Via::ODBC) GTEST_SKIP() << "el driver ODBC planifica las uniones por su cuenta";
    cnn.ExecuteLote(QStringLiteral(
        "CREATE TABLE ART (ID TEXT COLLATE SQLSERVER PRIMARY KEY, D TEXT);"
        "CREATE TABLE STK (ID TEXT COLLATE SQLSERVER, St INT);"
        "CREATE VIEW V_ART AS SELECT a.ID, a.D, s.St FROM ART a LEFT JOIN STK s ON s.ID = a.ID;"
        "CREATE TABLE ITEMS (N INT, C TEXT COLLATE SQLSERVER);"
        "INSERT INTO ART VALUES ('MILANESA    ', 'x'), ('OTRO', 'y');"
        "INSERT INTO ITEMS VALUES (1, 'MILANESA'), (2, 'otro');"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT i.N, v.D FROM ITEMS i LEFT JOIN V_ART v ON v.ID = i.C ORDER BY i.N"), cnn);
    std::vector<QString> d;
    for (; !rs.EOF_(); rs.MoveNext()) d.push_back(rs.Fields(1).Value().toString());
    EXPECT_EQ(d, (std::vector<QString>{QStringLiteral("x"), QStringLiteral("y")}));
}
