// Statements kept by their shape on SQLite: a statement repeated with other
// values is adapted and prepared once and run with its values bound, writes
// included, with the results, stored rows and refusals of the statement as
// written; and forward-only recordsets that read their rows as they are
// walked, row for row what a static one holds.
#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/DB_Dll.h"
#include "db/dobles/BackendFalso.h"
#include "db/ado/Ado.h"
#include "db/ado/BackendSQLite.h"
#include "db/ado/ErroresSQL.h"
#include "db/ado/Esquema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace ado;

namespace {

// A backend on a fresh file.
struct Archivo {
    QTemporaryDir carpeta;
    BackendSQLite b{true};
    Archivo() {
        ParametrosConexion p;
        p.baseDatos = carpeta.filePath(QStringLiteral("formas.db"));
        b.abre(p);
    }
    QString ruta() const { return carpeta.filePath(QStringLiteral("formas.db")); }
};

// The statement run as it is written: a comment holding a character no
// shape may hold keeps it from being kept (and from its values being lifted).
QString comoEscrita(const QString& sql) { return sql + QStringLiteral(" /*\u0001*/"); }

// How many times the connection ran each statement it holds prepared.
std::map<QString, int> ejecuciones(const BackendSQLite& b) {
    std::map<QString, int> r;
    for (const auto& s : b.preparadas()) r[s.texto] += s.ejecuciones;
    return r;
}

QStringList filasDe(const Resultado& r) {
    QStringList filas;
    for (const auto& f : r.filas) {
        QStringList celdas;
        for (const QVariant& v : f)
            celdas << (v.isValid() ? QString::fromLatin1(v.typeName()) + u':' + v.toString() : QStringLiteral("NULL"));
        filas << celdas.join(u'|');
    }
    return filas;
}

QStringList columnasDe(const Resultado& r) {
    QStringList n;
    for (const auto& c : r.columnas) n << c.Name + u':' + QString::number(c.Type);
    return n;
}

} // namespace

// Three inserts and two updates of one shape each: one statement prepared
// per shape, run once per statement, the rows stored as written. A table
// defined again is seen at once: "+" between its columns now joins texts.
TEST(FormasSQLite, UnaFormaRepetidaSePreparaUnaVezYVeElEsquemaNuevo) {
    Archivo a;
    BackendSQLite& b = a.b;
    b.ejecuta(QStringLiteral("CREATE TABLE T (id INTEGER PRIMARY KEY, a TEXT, n INTEGER, x REAL)"), 30);
    b.ejecuta(QStringLiteral("INSERT INTO dbo.T (a, n, x) VALUES ('uno', 1, 1.5)"), 30);
    b.ejecuta(QStringLiteral("INSERT INTO dbo.T (a, n, x) VALUES ('dos', 2, 2.25)"), 30);
    b.ejecuta(QStringLiteral("INSERT INTO dbo.T (a, n, x) VALUES (N'tres', 3, 0.1)"), 30);
    EXPECT_EQ(b.ejecuta(QStringLiteral("UPDATE T SET n = 10 WHERE a = 'uno'"), 30).registrosAfectados, 1);
    EXPECT_EQ(b.ejecuta(QStringLiteral("UPDATE T SET n = 20 WHERE a = 'DOS'"), 30).registrosAfectados, 1);
    const auto veces = ejecuciones(b);
    EXPECT_EQ(veces.at(QStringLiteral("INSERT INTO T (a, n, x) VALUES (?, ?, ?)")), 3);
    EXPECT_EQ(veces.at(QStringLiteral("UPDATE T SET n = ? WHERE a = ?")), 2);
    EXPECT_EQ(filasDe(b.ejecuta(comoEscrita(QStringLiteral("SELECT a, n, x FROM T ORDER BY id")), 30)),
              (QStringList{"QString:uno|qlonglong:10|double:1.5", "QString:dos|qlonglong:20|double:2.25",
                           "QString:tres|qlonglong:3|double:0.1"}));

    const QString suma = QStringLiteral("UPDATE U SET r = p + q WHERE id = 1");
    const QString lee = comoEscrita(QStringLiteral("SELECT r FROM U"));
    b.ejecuta(QStringLiteral("CREATE TABLE U (id INTEGER PRIMARY KEY, p INT, q INT, r VARCHAR(20))"), 30);
    b.ejecuta(QStringLiteral("INSERT INTO U (p, q) VALUES (1, 2)"), 30);
    b.ejecuta(suma, 30);
    EXPECT_EQ(b.ejecuta(lee, 30).filas.at(0).at(0).toString(), QStringLiteral("3"));
    b.ejecuta(QStringLiteral("DROP TABLE U"), 30);
    b.ejecuta(QStringLiteral("CREATE TABLE U (id INTEGER PRIMARY KEY, p VARCHAR(5), q VARCHAR(5), r VARCHAR(20))"), 30);
    b.ejecuta(QStringLiteral("INSERT INTO U (p, q) VALUES ('1', '2')"), 30);
    b.ejecuta(suma, 30);
    EXPECT_EQ(b.ejecuta(lee, 30).filas.at(0).at(0).toString(), QStringLiteral("12"));
    EXPECT_EQ(ejecuciones(b).count(QStringLiteral("UPDATE U SET r = p || q WHERE id = ?")), 1u);
}

// Values through the statement path of the database class: what is stored
// is what the statement as written stores, value for value and type for
// type (quotes, the owner marker inside a value, Unicode, NULL, numbers as
// SQLite reads them, decimals where a correctly rounded reading differs).
TEST(FormasSQLite, LosValoresSeGuardanComoLaSentenciaEscrita) {
    EntornoPrueba entorno;
    DB_Dll& db = abreBaseVia(Via::Embebida, creaBasePrueba(entorno, false), QStringLiteral("demo"), false);
    ASSERT_TRUE(db.gOpenFlag);
    QString sql = QStringLiteral("CREATE TABLE VALORES (id INTEGER PRIMARY KEY, v, t VARCHAR(40))");
    db.EjecutaConsultaSQL(sql);
    sql = QStringLiteral("CREATE TABLE ESCRITOS (id INTEGER PRIMARY KEY, v, t VARCHAR(40))");
    db.EjecutaConsultaSQL(sql);

    QStringList literales = {
        "'O''Brien'", "'''citado'''", "''", "'@Admin_MA_CUENTAS'", "'@admin_T dbo.T [x]'", "N'Ñandú € 𝄞 ü'",
        "NULL", "0", "-7", "007", "123456789012345678", "1234567890123456789", "9223372036854775807",
        "9223372036854775808", "1.5", "1.", "1e3", "2.5E-3", "0.0", "-0.0", "-1.25", "0.34075627",
        "0.7585876007556", "150.6925909120", "273102.97238702295", "0.2479288175921706", "0.46417685266",
        "0.38036412", "35.4849252e-19", "1e-22", "9.99999999999999999e22"};
    std::mt19937 azar(41);
    for (int i = 0; i < 400; ++i) {
        const int enteros = int(azar() % 9), decimales = 1 + int(azar() % 9);
        QString n = QString::number(azar() % 1000000000u).left(enteros + 1) + u'.';
        for (int d = 0; d < decimales; ++d) n += QChar(u'0' + char16_t(azar() % 10));
        literales << n;
    }
    for (const QString& l : literales) {
        // Each pair: the owner-marked statement through the class, and the
        // statement as written straight to the connection.
        sql = QStringLiteral("INSERT INTO @Admin_VALORES (v, t) VALUES (") + l + QStringLiteral(", 'k')");
        db.EjecutaConsultaSQL(sql);
        EXPECT_EQ(db.UltimoRechazo().Number, 0) << l.toStdString();
        db.gCnn().Execute(comoEscrita(QStringLiteral("INSERT INTO ESCRITOS (v, t) VALUES (") + l + QStringLiteral(", 'k')")));
    }
    ado::Recordset rs;
    rs.Open(comoEscrita(QStringLiteral("SELECT count(*), sum(a.v IS NOT e.v OR typeof(a.v) <> typeof(e.v)) "
                                       "FROM VALORES a JOIN ESCRITOS e ON a.id = e.id")),
            db.gCnn());
    EXPECT_EQ(rs.Fields(0).Value().toLongLong(), literales.size());
    EXPECT_EQ(rs.Fields(1).Value().toLongLong(), 0);
    rs.Close();
    rs.Open(comoEscrita(QStringLiteral("SELECT v FROM VALORES WHERE id <= 7 ORDER BY id")), db.gCnn());
    QStringList textos;
    for (; !rs.EOF_(); rs.MoveNext()) textos << (rs.Fields(0).IsNull() ? QStringLiteral("NULL") : rs.Fields(0).Value().toString());
    EXPECT_EQ(textos, (QStringList{"O'Brien", "'citado'", "", "@Admin_MA_CUENTAS", "@admin_T dbo.T [x]",
                                   QStringLiteral("Ñandú € 𝄞 ü"), "NULL"}));
    rs.Close();
    reiniciaBasesDatos();
}

// A row the database refuses is refused with the refusal of the statement
// as written (too long for its column, a repeated key, a missing value),
// also once its shape is kept, and nothing of it is stored.
TEST(FormasSQLite, UnaFilaRechazadaSeRechazaConElMismoMensaje) {
    Archivo a;
    BackendSQLite& b = a.b;
    b.ejecuta(QStringLiteral("CREATE TABLE R (c VARCHAR(3) NOT NULL PRIMARY KEY, d VARCHAR(5) NOT NULL)"), 30);
    b.ejecuta(QStringLiteral("INSERT INTO R (c, d) VALUES ('a', 'b')"), 30);
    const QString casos[] = {
        QStringLiteral("INSERT INTO R (c, d) VALUES ('abcd', 'x')"),
        QStringLiteral("INSERT INTO R (c, d) VALUES ('A  ', 'x')"),
        QStringLiteral("INSERT INTO R (c, d) VALUES ('z', NULL)"),
        QStringLiteral("UPDATE R SET d = 'abcdef' WHERE c = 'a'"),
    };
    for (const QString& sql : casos) {
        const ErrorProveedor escrita = rechazoDe(b, comoEscrita(sql));
        for (int vez = 0; vez < 2; ++vez) {
            const ErrorProveedor e = rechazoDe(b, sql);
            EXPECT_EQ(e.Number, escrita.Number) << sql.toStdString();
            EXPECT_EQ(e.NativeError, escrita.NativeError) << sql.toStdString();
            EXPECT_EQ(e.SQLState, escrita.SQLState) << sql.toStdString();
            EXPECT_EQ(e.Description, escrita.Description) << sql.toStdString();
        }
        EXPECT_NE(escrita.Number, 0);
    }
    EXPECT_EQ(rechazoDe(b, casos[0]).NativeError, Nativo::Truncado);
    EXPECT_EQ(filasDe(b.ejecuta(comoEscrita(QStringLiteral("SELECT c, d FROM R")), 30)),
              QStringList{"QString:a|QString:b"});
}

// Queries of one shape run with their values lifted give what the query as
// written gives: the same columns (names and types) and rows, where values
// stay as written (a column's name is its text, ORDER BY 2 names a column,
// TOP, the type of CONVERT) and where they are bound.
TEST(FormasSQLite, LasConsultasDanLoQueDaLaConsultaEscrita) {
    Archivo a;
    BackendSQLite& b = a.b;
    b.ejecuta(QStringLiteral("CREATE TABLE C (id INTEGER PRIMARY KEY, codigo VARCHAR(6), nombre VARCHAR(20), "
                             "importe MONEY, fecha DATETIME)"),
              30);
    for (int i = 1; i <= 9; ++i)
        b.ejecuta(comoEscrita(QStringLiteral("INSERT INTO C (codigo, nombre, importe, fecha) VALUES ('  %1', "
                                             "'Nombre %2', %3, '2025-0%1-1%1 10:00:00')")
                                  .arg(i)
                                  .arg(QChar(u'A' + char16_t(i % 3)))
                                  .arg(i * 12.5)),
                  30);
    const QStringList consultas = {
        "SELECT 'x', 1, 2.5, nombre FROM C WHERE codigo = '  3 '",
        "SELECT nombre + ' (' + codigo + ')' AS n, importe * 2 FROM C WHERE importe > 30 ORDER BY 2 DESC",
        "SELECT TOP 3 * FROM C WHERE nombre LIKE 'Nombre%' ORDER BY id",
        "SELECT nombre, COUNT(*), SUM(importe) FROM C GROUP BY 1 HAVING COUNT(*) > 1 ORDER BY 1",
        "SELECT CONVERT(VARCHAR(10), fecha, 103) FROM C WHERE id IN (1, 4, 7)",
        "SELECT id FROM C WHERE fecha >= '2025-03-01' AND fecha < DATEADD(day, 1, '2025-05-15') ORDER BY id",
        "SELECT CASE WHEN importe > 50 THEN 'alto' ELSE 'bajo' END, LTRIM(codigo) FROM C WHERE id = 2",
        "SELECT id FROM C WHERE nombre = N'nombre b' UNION SELECT id + 100 FROM C WHERE id = 9",
        "SELECT (SELECT COUNT(*) FROM C WHERE importe < 40), ISNULL(NULL, 'y') FROM C WHERE id = 1",
        "SELECT id, -importe FROM C WHERE importe BETWEEN 20.5 AND 60 ORDER BY importe",
    };
    for (const QString& q : consultas) {
        const Resultado escrita = b.ejecuta(comoEscrita(q), 30);
        for (int vez = 0; vez < 2; ++vez) {
            const Resultado r = b.ejecuta(q, 30);
            EXPECT_EQ(columnasDe(r), columnasDe(escrita)) << q.toStdString();
            EXPECT_EQ(filasDe(r), filasDe(escrita)) << q.toStdString();
        }
        EXPECT_FALSE(escrita.filas.empty()) << q.toStdString();
    }
}

// The rewriting of one shape kept by the database class follows the user
// and the settings it reads: the same statement, opened again after each
// change, reaches the database with the synonyms of that moment and with
// its own values.
class FormasDB : public PruebaBaseFalsa {
protected:
    FormasDB() {
        abre();
        falso->responde = [](const QString&) {
            return dobles::resultadoUnaColumna(QStringLiteral("C"), {QVariant(QStringLiteral("x"))});
        };
    }
    ~FormasDB() override { fuenteSinonimos() = {}; }
};

TEST_F(FormasDB, LaReescrituraDeUnaFormaSigueAlUsuario) {
    struct Caso {
        const char* nombre;
        bool admin, confidencialidad;
        QString exentos;
    };
    const Caso casos[] = {
        {"restringido", false, true, ""},
        {"administrador", true, true, ""},
        {"restringido otra vez", false, true, ""},
        {"sin confidencialidad", false, false, ""},
        {"programa exento del deposito", false, true,
         QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()},
    };
    const QString esperados[] = {
        "SELECT * FROM SS_V_TA_DEPOSITO D,(SS_MV_ASIENTOS A) WHERE D.c = '%1 @Admin_MA_CUENTAS'",
        "SELECT * FROM V_TA_DEPOSITO D,(MV_ASIENTOS A) WHERE D.c = '%1 @Admin_MA_CUENTAS'",
        "SELECT * FROM SS_V_TA_DEPOSITO D,(SS_MV_ASIENTOS A) WHERE D.c = '%1 @Admin_MA_CUENTAS'",
        "SELECT * FROM V_TA_DEPOSITO D,(MV_ASIENTOS A) WHERE D.c = '%1 @Admin_MA_CUENTAS'",
        "SELECT * FROM V_TA_DEPOSITO D,(SS_MV_ASIENTOS A) WHERE D.c = '%1 @Admin_MA_CUENTAS'",
    };
    DB_Dll& db = gBaseDatos();
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        db.gEsAdmin = c.admin;
        fuenteSinonimos().confidencialidad = [&] { return c.confidencialidad; };
        fuenteSinonimos().exenciones = [&] { return sinonimos::ExencionesSinonimos::desdeTextos(c.exentos, {}); };
        for (int valor = 0; valor < 2; ++valor) {
            QString sql = QStringLiteral("SELECT * FROM @Admin_V_TA_DEPOSITO D,(MV_ASIENTOS A) WHERE D.c = "
                                         "'%1 @Admin_MA_CUENTAS'")
                              .arg(valor);
            if (!c.admin) sql.replace(QStringLiteral("@Admin_V_TA"), QStringLiteral("V_TA"));
            ado::Recordset rs;
            db.AbrirRecordset(sql, rs);
            EXPECT_EQ(falso->sentencias.back(), esperados[i].arg(valor)) << c.nombre;
            EXPECT_EQ(sql, esperados[i].arg(valor)) << c.nombre;
        }
    }
}

namespace {

// A file with a table of 3,000 rows of every kind of value, some Null.
struct Recorrido {
    QTemporaryDir carpeta;
    Connection cnn;
    static constexpr int kFilas = 3000;
    const QString consulta = QStringLiteral("SELECT * FROM R ORDER BY id");

    Recorrido() {
        const QString archivo = carpeta.filePath(QStringLiteral("r.db"));
        creaBaseDatos(archivo, false);
        cnn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =") + archivo + u';');
        cnn.Execute(QStringLiteral("CREATE TABLE R (id INTEGER PRIMARY KEY, c VARCHAR(10), t VARCHAR(40), m MONEY, "
                                   "f DATETIME, b BIT, n INT)"));
        cnn.Execute(QStringLiteral(
            "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1) "
            "INSERT INTO R (id, c, t, m, f, b, n) SELECT x, substr('      ' || x, -6, 6), "
            "CASE WHEN x % 7 = 0 THEN NULL ELSE 'Ñ texto ' || x END, x * 1.25, "
            "CASE WHEN x % 5 = 0 THEN NULL ELSE datetime('2020-01-01', '+' || x || ' hours') END, x % 2, "
            "CASE WHEN x % 3 = 0 THEN NULL ELSE x - 1500 END FROM s")
                        .arg(kFilas));
    }

    // The current row of `rs` as text (type and value of each field).
    static QString fila(Recordset& rs) {
        QStringList celdas;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QVariant v = rs.Fields(i).Value();
            celdas << (v.isValid() ? QString::fromLatin1(v.typeName()) + u':' + v.toString() : QStringLiteral("NULL"));
        }
        return celdas.join(u'|');
    }
    static QString posicion(Recordset& rs) {
        if (rs.EOF_()) return QStringLiteral("EOF");
        if (rs.BOF()) return QStringLiteral("BOF");
        return QString::number(rs.AbsolutePosition()) + u' ' + fila(rs);
    }
};

} // namespace

// Forward-only and read-only (the default) against static: the same fields
// and, row for row, the same values; and asked for its count, moved back
// (past rows it let go), to the end or by steps, it answers as the static.
TEST(FlujoSQLite, ElRecordsetHaciaAdelanteEsElEstaticoFilaPorFila) {
    Recorrido r;
    Recordset adelante, estatico;
    adelante.Open(r.consulta, r.cnn);
    estatico.Open(r.consulta, r.cnn, Cursor::Static, Bloqueo::ReadOnly);
    ASSERT_EQ(adelante.FieldCount(), estatico.FieldCount());
    for (int i = 0; i < estatico.FieldCount(); ++i) {
        EXPECT_EQ(adelante.Fields(i).Name(), estatico.Fields(i).Name());
        EXPECT_EQ(adelante.Fields(i).Type(), estatico.Fields(i).Type());
        EXPECT_EQ(adelante.Fields(i).DefinedSize(), estatico.Fields(i).DefinedSize());
    }
    int filas = 0;
    for (; !estatico.EOF_(); estatico.MoveNext(), adelante.MoveNext(), ++filas) {
        ASSERT_FALSE(adelante.EOF_());
        ASSERT_EQ(Recorrido::fila(adelante), Recorrido::fila(estatico)) << filas;
    }
    EXPECT_TRUE(adelante.EOF_());
    EXPECT_EQ(filas, Recorrido::kFilas);

    // The same moves on both, from a fresh open.
    struct Paso {
        const char* nombre;
        std::function<void(Recordset&)> mueve;
    };
    const std::vector<Paso> pasos = {
        {"2500 adelante", [](Recordset& rs) { for (int i = 0; i < 2500; ++i) rs.MoveNext(); }},
        {"cuenta", [](Recordset& rs) { EXPECT_EQ(rs.RecordCount(), Recorrido::kFilas); }},
        {"atras", [](Recordset& rs) { rs.MovePrevious(); }},
        {"primera", [](Recordset& rs) { rs.MoveFirst(); }},
        {"1800 adelante", [](Recordset& rs) { rs.Move(1800); }},
        {"1700 atras", [](Recordset& rs) { rs.Move(-1700); }},
        {"ultima", [](Recordset& rs) { rs.MoveLast(); }},
        {"fin", [](Recordset& rs) { rs.MoveNext(); }},
        {"atras desde el fin", [](Recordset& rs) { rs.MovePrevious(); }},
    };
    adelante.Close();
    estatico.Close();
    adelante.Open(r.consulta, r.cnn);
    estatico.Open(r.consulta, r.cnn, Cursor::Static, Bloqueo::ReadOnly);
    for (const Paso& p : pasos) {
        p.mueve(adelante);
        p.mueve(estatico);
        EXPECT_EQ(Recorrido::posicion(adelante), Recorrido::posicion(estatico)) << p.nombre;
    }
    // Every row handed over at once, after part of them were walked.
    Recordset parcial;
    parcial.Open(r.consulta, r.cnn);
    for (int i = 0; i < 2000; ++i) parcial.MoveNext();
    EXPECT_EQ(parcial.EntregaFilas().size(), size_t(Recorrido::kFilas));
}

// The rows are read from the statement as the recordset is walked: open,
// it is still in the middle of them; a static one has read them all.
// Whatever the same connection does meanwhile (delete, insert, roll back,
// close), the recordset gives the rows the query had when it was opened.
TEST(FlujoSQLite, LasFilasSonLasDeLaAperturaAunqueLaConexionEscriba) {
    Recorrido r;
    const auto leyendo = [&] {
        for (const auto& s : static_cast<BackendSQLite*>(r.cnn.backend())->preparadas())
            if (s.texto.startsWith(QStringLiteral("SELECT * FROM R"))) return s.leyendo;
        return false;
    };
    {
        Recordset estatico;
        estatico.Open(r.consulta, r.cnn, Cursor::Static, Bloqueo::ReadOnly);
        EXPECT_FALSE(leyendo());
    }
    struct Caso {
        const char* nombre;
        std::function<void(Connection&)> escribe;
        bool enTransaccion;
    };
    const std::vector<Caso> casos = {
        {"borra", [](Connection& c) { c.Execute(QStringLiteral("DELETE FROM R WHERE id > 10")); }, false},
        {"agrega", [](Connection& c) { c.Execute(QStringLiteral("INSERT INTO R (id, c) VALUES (99999, 'z')")); }, false},
        {"revierte", [](Connection& c) { c.RollbackTrans(); }, true},
        {"confirma y borra",
         [](Connection& c) {
             c.CommitTrans();
             c.Execute(QStringLiteral("DELETE FROM R"));
         },
         true},
        {"cierra", [](Connection& c) { c.Close(); }, false},
    };
    for (const Caso& c : casos) {
        Recorrido local;
        if (c.enTransaccion) {
            local.cnn.BeginTrans();
            local.cnn.Execute(QStringLiteral("INSERT INTO R (id, c) VALUES (5000, 'tx')"));
        }
        Recordset antes, adelante;
        antes.Open(local.consulta, local.cnn, Cursor::Static, Bloqueo::ReadOnly);
        adelante.Open(local.consulta, local.cnn);
        for (int i = 0; i < 1500; ++i) {
            adelante.MoveNext();
            antes.MoveNext();
        }
        const bool leia = [&] {
            for (const auto& s : static_cast<BackendSQLite*>(local.cnn.backend())->preparadas())
                if (s.texto.startsWith(QStringLiteral("SELECT * FROM R"))) return s.leyendo;
            return false;
        }();
        EXPECT_TRUE(leia) << c.nombre;
        c.escribe(local.cnn);
        int filas = 1500;
        for (; !antes.EOF_(); antes.MoveNext(), adelante.MoveNext(), ++filas) {
            ASSERT_FALSE(adelante.EOF_()) << c.nombre << " " << filas;
            ASSERT_EQ(Recorrido::fila(adelante), Recorrido::fila(antes)) << c.nombre << " " << filas;
        }
        EXPECT_TRUE(adelante.EOF_()) << c.nombre;
        EXPECT_EQ(filas, Recorrido::kFilas + (c.enTransaccion ? 1 : 0)) << c.nombre;
    }
}
