// The database class on real SQLite files: start-up connection with the
// administrator test, recordsets, lookups, statements, and an edit left
// pending when a recordset is closed.
#include "common/Entorno.h"
#include "common/PlanSQLite.h"
#include "db/DB_Dll.h"
#include "db/ado/BackendSQLite.h"
#include "db/ado/Esquema.h"
#include "db/ado/FuncionesSQLite.h"
#include "db/dobles/DialogoAccesoGuion.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Each test gets a new demo.db made in the environment's folder, and reiniciaBasesDatos runs
// before and after it so the object gBaseDatos returns carries no connection from another test.
// The tests rely on rows the created file holds, such as 149 active drivers and the driver stored
// as "   7".
class DBSQLite : public PruebaConEntorno {
protected:
    DBSQLite() {
        reiniciaBasesDatos();
        archivo = entorno.archivo(QStringLiteral("demo.db"));
        ado::creaBaseDatos(archivo, true);
    }
    ~DBSQLite() override { reiniciaBasesDatos(); }

    // Fills the connection fields of that one object with server "sqlite", the file and the user,
    // leaves the password empty, and opens it. Because the object is reused, a test that connects
    // twice must call reiniciaBasesDatos in between.
    DB_Dll& conecta(const QString& usuario) {
        DB_Dll& db = gBaseDatos();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = archivo;
        db.gUsuario = usuario;
        db.gUserPassWord.clear();
        db.OpenServerADODB(false, 3, {}, true, true);
        return db;
    }

    QString archivo;
    dobles::DialogoAccesoGuion acceso;
};

// The user "demo" is an administrator and "operador" and "nadie" are not; none of the three
// connections shows a box. The connection string is assembled from the server, file and user
// fields.
TEST_F(DBSQLite, ConectaYSabeSiEsAdministrador) {
    EXPECT_TRUE(conecta(QStringLiteral("demo")).gEsAdmin);
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(gBaseDatos().gConnString,
              QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =") + archivo + QStringLiteral(";UId=demo;Pwd=;"));
    reiniciaBasesDatos();
    EXPECT_FALSE(conecta(QStringLiteral("operador")).gEsAdmin);
    reiniciaBasesDatos();
    EXPECT_FALSE(conecta(QStringLiteral("nadie")).gEsAdmin);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// The lookup by an article's code without its blanks (the supplier's code
// of each item line of a printed document): the schema's index serves it,
// and it finds what reading every article finds, the first article stored
// whose code matches, letter case and blanks aside.
TEST_F(DBSQLite, ArticuloPorCodigoSinBlancosPorSuIndice) {
    DB_Dll& db = conecta(QStringLiteral("operador"));
    // Three articles: "  art-7" stored before "ART-7", both equal to "ART-7" once blanks and
    // letter case are ignored, and "ART-70", which only an exact match reaches.
    db.gCnn().Execute(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoArtProveedor) VALUES "
                                     "('  art-7', 'Primero', 'P1'), ('ART-7', 'Segundo', 'P2'), ('ART-70', 'Otro', 'P3')"));
    const auto proveedor = [&](const char* codigo) {
        // After the table come the value sought, the column to return, the key column, type 8 (a
        // text code in the type table), no condition, trimming on, and false as the last flag.
        return db.DatosTabla(QStringLiteral("V_MA_ARTICULOS"), QString::fromUtf8(codigo),
                             QStringLiteral("CodigoArtProveedor"), QStringLiteral("idarticulo"), 8, {}, true, false)
            .toString();
    };
    EXPECT_EQ(proveedor(" Art-7 "), QStringLiteral("P1"));
    EXPECT_EQ(proveedor("ART-70"), QStringLiteral("P3"));
    // A code no article has gives an empty string rather than an error.
    EXPECT_EQ(proveedor("ART-8"), QString());

    // SQLite's plan for the statement the lookup ran.
    const QString pasos = planDeSentenciaGuardada(db, archivo, {QStringLiteral("V_MA_ARTICULOS")});
    // The plan text goes into the failure message so the steps SQLite chose can be read when the
    // index is not named.
    EXPECT_TRUE(pasos.contains(QLatin1String("USING INDEX IX_MA_ARTICULOS_CODIGO_RECORTADO"))) << pasos.toStdString();
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(DBSQLite, ArchivoInexistenteRespondidoNo) {
    // The file name now points at a file that does not exist, so opening fails. Answering No to
    // the one box leaves gOpenFlag false, and the box text begins with the state and the error
    // number.
    archivo = entorno.archivo(QStringLiteral("no-esta.db"));
    entorno.dialogos.respuestas = {Respuesta::No};
    DB_Dll& db = conecta(QStringLiteral("demo"));
    EXPECT_FALSE(db.gOpenFlag);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral(" Error de Conexion a Base de Datos"));
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.startsWith(QStringLiteral(" Estado de Sql: 08001\rNumero de Error: -2147467259\r")));
}

TEST_F(DBSQLite, LecturasDeChoferes) {
    DB_Dll& db = conecta(QStringLiteral("operador"));
    // Codes are stored right-aligned ("   7"): with trimming both sides
    // match, without it only the stored text does.
    EXPECT_EQ(db.DatosTabla(QStringLiteral("MA_CHOFERES"), QStringLiteral(" 7 "), QStringLiteral("Apellido")).toString(),
              QStringLiteral("O'Brien"));
    // Without trimming, "7" does not equal the stored "   7", so nothing is found and the result
    // is an empty string.
    EXPECT_EQ(db.DatosTabla(QStringLiteral("MA_CHOFERES"), QStringLiteral("7"), QStringLiteral("Apellido"),
                            QStringLiteral("Codigo"), 8, {}, false).toString(),
              QString());
    EXPECT_EQ(db.DatosTabla(QStringLiteral("MA_CHOFERES"), QStringLiteral("   7"), QStringLiteral("Apellido"),
                            QStringLiteral("Codigo"), 8, QStringLiteral("Activo = 1"), false).toString(),
              QStringLiteral("O'Brien"));
    // The key here is the surname, so the value's blanks are trimmed and its quote is doubled
    // before it is compared.
    EXPECT_EQ(db.DatosTabla(QStringLiteral("MA_CHOFERES"), QStringLiteral(" O'Brien "), QStringLiteral("nombre"),
                            QStringLiteral("apellido")).toString(),
              QStringLiteral("Patricio"));

    // AbrirRecordset takes the statement by reference and hands it back with the @Admin_ marker
    // removed from the table name. The rest, with(nolock) included, is left as written.
    QString sql = QStringLiteral("SELECT codigo, apellido FROM @Admin_MA_CHOFERES with(nolock) WHERE Activo = 1 ORDER BY codigo");
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, QStringLiteral("SELECT codigo, apellido FROM MA_CHOFERES with(nolock) WHERE Activo = 1 ORDER BY codigo"));
    ASSERT_EQ(rs.State(), ado::Estado::Open);
    int filas = 0;
    for (; !rs.EOF_(); rs.MoveNext()) ++filas;
    EXPECT_EQ(filas, 149);
    db.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::Estado::Closed);
    db.CierraRecordset(rs);   // already closed: nothing
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(DBSQLite, SentenciasYFallos) {
    DB_Dll& db = conecta(QStringLiteral("demo"));
    // SQLValue's default quote doubles the inner quotes, so the stored telephone keeps its single
    // quotes, as the lookup of driver 1 shows.
    QString sql = QStringLiteral("UPDATE ma_choferes SET telefono = ") + db.SQLValue(QStringLiteral("0291 'casa'")) +
                  QStringLiteral(" WHERE Activo = 1");
    long afectados = 0;
    db.EjecutaConsultaRSQL(sql, &afectados);
    EXPECT_EQ(afectados, 149);
    EXPECT_EQ(db.DatosTabla(QStringLiteral("MA_CHOFERES"), QStringLiteral("1"), QStringLiteral("telefono")).toString(),
              QStringLiteral("0291 'casa'"));

    // A statement the database rejects: silent in both executors, the
    // caller's count untouched, the reason left in the error list.
    for (bool informa : {false, true}) {
        sql = QStringLiteral("UPDATE NO_EXISTE SET A = 1");
        // Seeding the count with 99 shows that a failed statement leaves it untouched.
        afectados = 99;
        informa ? db.EjecutaConsultaRSQL(sql, &afectados) : db.EjecutaConsultaSQL(sql, &afectados);
        EXPECT_EQ(afectados, 99);
        EXPECT_GT(db.gCnn().errors().Count(), 0);
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);

    // On a closed connection the reporting executor shows the reason.
    db.gCnn().Close();
    sql = QStringLiteral("UPDATE ma_choferes SET Activo = 1");
    db.EjecutaConsultaRSQL(sql);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al operador!!!"));
}

// A row added with AddNew and given values but never saved is dropped without a box when
// CierraRecordset closes the recordset. The trimmed lookup of "99" would find "  99" had the row
// been stored.
TEST_F(DBSQLite, CerrarConUnaAltaPendienteLaDescarta) {
    DB_Dll& db = conecta(QStringLiteral("demo"));
    QString sql = QStringLiteral("SELECT * FROM ma_choferes WHERE 1 = 0");
    ado::Recordset rs;
    // The cursor and lock types are chosen for editing, and WHERE 1 = 0 opens the recordset with
    // no rows.
    db.AbrirRecordset(sql, rs, nullptr, ado::Cursor::Dynamic, ado::Bloqueo::Optimistic);
    ASSERT_EQ(rs.State(), ado::Estado::Open);
    rs.AddNew();
    rs.Fields(QStringLiteral("codigo")).setValue(QStringLiteral("  99"));
    rs.Fields(QStringLiteral("apellido")).setValue(QStringLiteral("Nuevo"));
    db.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::Estado::Closed);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    EXPECT_EQ(db.DatosTabla(QStringLiteral("MA_CHOFERES"), QStringLiteral("99"), QStringLiteral("apellido")).toString(),
              QString());
}

TEST_F(DBSQLite, ErrorDeAperturaVaAlDialogoDeLaClase) {
    DB_Dll& db = conecta(QStringLiteral("demo"));
    QString sql = QStringLiteral("SELECT * FROM NO_EXISTE");
    ado::Recordset rs;
    // The answers are used in order. Retry runs the open again and shows the box a second time;
    // Abort then gives up and leaves the recordset closed.
    entorno.dialogos.respuestas = {Respuesta::Retry, Respuesta::Abort};
    db.AbrirRecordset(sql, rs);
    EXPECT_EQ(rs.State(), ado::Estado::Closed);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 2);   // shown again on Retry
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.endsWith(QStringLiteral(" - AbrirRecordset Aviso al operador!!! - 5 ")));
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")));
    QFile log(entorno.archivo(QStringLiteral("KVERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Each answer is also written as a line of KVERR.LOG ending in "\r" before the "\n", so
    // splitting on "\n" leaves an empty last piece.
    const QList<QByteArray> lineas = log.readAll().split('\n');
    ASSERT_EQ(lineas.size(), 3);   // two lines and the end
    EXPECT_TRUE(lineas[0].endsWith("Reintentar\r"));
    EXPECT_TRUE(lineas[1].endsWith("Abortar\r"));
}

TEST_F(DBSQLite, LosValoresSeGuardanComoSeEscribieronConMarcasONo) {
    // Each statement, through the executors, and the row of code "  90"
    // read back straight from the file afterwards.
    struct Caso {
        const char* sentencia;
        bool informa;     // EjecutaConsultaRSQL
        const char* fila; // apellido|nombre|telefono|documento
    };
    // The cases run in order on one row, each building on the last. The marker is removed from the
    // table name however it is spelled or bracketed, while the same text inside a value, an N''
    // literal or a doubled quote is stored exactly as typed.
    const Caso casos[] = {
        {"INSERT INTO @Admin_MA_CHOFERES (codigo, apellido, nombre) VALUES "
         "('  90', 'Clave @Admin_01 de acceso', 'Ver @admin_x')",
         false, "Clave @Admin_01 de acceso|Ver @admin_x|NULL|NULL"},
        {"UPDATE @ADMIN_ma_choferes SET telefono = N'@Admin_@ADMIN_' WHERE codigo = '  90'", true,
         "Clave @Admin_01 de acceso|Ver @admin_x|@Admin_@ADMIN_|NULL"},
        // The row is found by its value as stored.
        {"UPDATE @Admin_[MA_CHOFERES] SET [documento] = '[@Admin_x]' WHERE [apellido] = 'Clave @Admin_01 de acceso'",
         false, "Clave @Admin_01 de acceso|Ver @admin_x|@Admin_@ADMIN_|[@Admin_x]"},
        {"UPDATE [@Admin_MA_CHOFERES] SET nombre = 'O''Brien @admin_ y MA_CUENTAS ' WHERE nombre = 'Ver @admin_x'",
         true, "Clave @Admin_01 de acceso|O'Brien @admin_ y MA_CUENTAS |@Admin_@ADMIN_|[@Admin_x]"},
    };
    // Reads the row through ado::Recordset on gCnn directly, without the class's rewriting. Null
    // columns are written as NULL, and a missing row gives an empty string.
    const auto fila = [](DB_Dll& db) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT apellido, nombre, telefono, documento FROM ma_choferes WHERE codigo = '  90'"),
                db.gCnn());
        QStringList r;
        if (!rs.EOF_())
            for (int i = 0; i < 4; ++i) r << (rs.Fields(i).Value().isNull() ? QStringLiteral("NULL") : rs.Fields(i).Value().toString());
        return r.join(u'|');
    };
    // Each user gets a new connection. The file is not recreated between passes, so the row "  90"
    // is deleted first to start both passes from the same state.
    for (const char* usuario : {"demo", "operador"}) {
        SCOPED_TRACE(usuario);
        reiniciaBasesDatos();
        DB_Dll& db = conecta(QString::fromLatin1(usuario));
        ASSERT_TRUE(db.gOpenFlag);
        db.gCnn().Execute(QStringLiteral("DELETE FROM ma_choferes WHERE codigo = '  90'"));
        for (const auto& c : casos) {
            SCOPED_TRACE(c.sentencia);
            QString sql = QString::fromUtf8(c.sentencia);
            c.informa ? db.EjecutaConsultaRSQL(sql) : db.EjecutaConsultaSQL(sql);
            EXPECT_EQ(fila(db), QString::fromUtf8(c.fila));
        }
        // Read back through the class: a query, a key check with a
        // condition and a column lookup, each by the values as typed.
        QString sql = QStringLiteral("SELECT codigo FROM @Admin_MA_CHOFERES WHERE telefono = '@Admin_@ADMIN_' "
                                     "AND nombre = 'O''Brien @admin_ y MA_CUENTAS '");
        ado::Recordset rs;
        db.AbrirRecordset(sql, rs);
        // Only the table's marker goes. The marker-like text inside the literals stays, and the
        // row is found by it.
        EXPECT_EQ(sql, QStringLiteral("SELECT codigo FROM MA_CHOFERES WHERE telefono = '@Admin_@ADMIN_' "
                                      "AND nombre = 'O''Brien @admin_ y MA_CUENTAS '"));
        ASSERT_FALSE(rs.EOF_());
        EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("  90"));
        db.CierraRecordset(rs);
        // ExisteEnTabla also accepts the marker in the table name and matches the condition's
        // literal as typed.
        EXPECT_TRUE(db.ExisteEnTabla(QStringLiteral("@Admin_MA_CHOFERES"), {}, QStringLiteral("codigo"), nullptr, 8,
                                     QStringLiteral("documento = '[@Admin_x]'")));
        EXPECT_EQ(db.DatosTabla(QStringLiteral("MA_CHOFERES"), QStringLiteral("Clave @Admin_01 de acceso"),
                                QStringLiteral("documento"), QStringLiteral("apellido"))
                      .toString(),
                  QStringLiteral("[@Admin_x]"));
        EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    }
}

} // namespace
