// Statement lists run as one transaction on the main database, on a real
// SQLite file (embedded and through the SQLite ODBC driver): the tables are
// read back to prove the commit and the rollback, and the AUX_ERR row.
#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/DB_Dll.h"
#include "db/GuionSQL.h"
#include "db/TextoDB.h"
#include "db/ProcesaError.h"
#include "db/dobles/BackendFalso.h"
#include "db/ado/ErroresSQL.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace {

class Guion : public PruebaConEntorno, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override {
        if (viaAusente(GetParam())) GTEST_SKIP() << "sin el driver ODBC de SQLite";
        reiniciaBasesDatos();
        archivo = creaBasePrueba(entorno);
        ASSERT_TRUE(abreBaseVia(GetParam(), archivo, QStringLiteral("demo"), false).gOpenFlag);
    }
    void TearDown() override { reiniciaBasesDatos(); }

    long cuenta(const QString& sql) { return long(valorDe(gBaseDatos().gCnn(), sql).toLongLong()); }

    struct Salida {
        bool fallo = true;
        long nativo = -1;
        QString lote = QStringLiteral("sin tocar");
        QString error = QStringLiteral("sin tocar");
    };
    Salida corre(const QStringList& sentencias, bool ignoraDuplicado = false, bool ignoraReferencia = false) {
        Salida s;
        GActualizarDatoScript(sentencias, s.fallo, s.nativo, ignoraDuplicado, ignoraReferencia, s.lote, s.error, true);
        return s;
    }

    static QString altaVehiculo(const QString& codigo, const QString& patente) {
        return QStringLiteral("INSERT INTO MA_VEHICULOS (codigo, patente) VALUES ('%1', '%2')").arg(codigo, patente);
    }

    QString archivo;
};

TEST_P(Guion, UnGuionBuenoSeConfirmaEntero) {
    const QStringList sentencias = {QStringLiteral(" "), altaVehiculo("  50", "AAA111"), QString(),
                                    altaVehiculo("  51", "BBB222")};
    // An error left behind by an earlier statement does not roll it back.
    gBaseDatos().gCnn().errors().Agrega(dobles::errorProveedor(-2147217900, QStringLiteral("viejo"), 8152));
    const Salida s = corre(sentencias);
    EXPECT_FALSE(s.fallo);
    EXPECT_EQ(s.nativo, 0);
    EXPECT_EQ(s.lote, QStringLiteral("BEGIN TRANSACTION \r\r\r") + sentencias[1] + QStringLiteral("\r") + sentencias[3] +
                          QStringLiteral("\r"));
    EXPECT_EQ(s.error, QStringLiteral("sin tocar"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_VEHICULOS WHERE codigo IN ('  50', '  51')")), 2);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 0);
    EXPECT_FALSE(gBaseDatos().gCnn().EnTransaccion());
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_P(Guion, UnaListaEnBlancoNoEnviaNada) {
    for (const QStringList& sentencias : {QStringList(), QStringList({QString(), QStringLiteral("   ")})}) {
        const Salida s = corre(sentencias);
        EXPECT_FALSE(s.fallo);
        EXPECT_EQ(s.nativo, -1);
        EXPECT_EQ(s.lote, QStringLiteral("sin tocar"));
        EXPECT_EQ(s.error, QStringLiteral("sin tocar"));
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_P(Guion, UnErrorDeshaceTodoYQuedaEnAuxErr) {
    struct Caso {
        const char* nombre;
        QString sentencia;   // the statement that fails, after a good one
        long nativo;
        bool ignoraDuplicado, ignoraReferencia;
        bool caja;
    };
    const Caso casos[] = {
        {"duplicado", altaVehiculo("   1", "ZZZ999"), 2627, false, false, true},
        {"duplicado ignorado", altaVehiculo("   1", "ZZZ999"), 2627, true, false, false},
        {"otro error con los dos ignorados", altaVehiculo("  52", "DEMASIADO-LARGA"), 8152, true, true, true},
        {"tabla inexistente", QStringLiteral("INSERT INTO NO_EXISTE (A) VALUES (1)"), 208, false, true, true},
    };
    int filas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        entorno.dialogos.mostrados.clear();
        const QStringList sentencias = {altaVehiculo("  60", "CCC333"), c.sentencia};
        const Salida s = corre(sentencias, c.ignoraDuplicado, c.ignoraReferencia);
        EXPECT_TRUE(s.fallo);
        EXPECT_EQ(s.nativo, c.nativo);
        // The good statement was rolled back with the bad one.
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_VEHICULOS WHERE codigo = '  60'")), 0);
        EXPECT_FALSE(gBaseDatos().gCnn().EnTransaccion());
        EXPECT_EQ(gBaseDatos().gCnn().errors().Count(), 0);

        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM AUX_ERR ORDER BY id"), gBaseDatos().gCnn());
        ASSERT_EQ(rs.RecordCount(), ++filas);
        rs.MoveLast();
        EXPECT_EQ(rs[QStringLiteral("Proceso")].toString(), texto_db::nombrePrograma());
        EXPECT_EQ(rs[QStringLiteral("fecha")].toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
        EXPECT_EQ(rs[QStringLiteral("Error")].toLongLong(), c.nativo);
        EXPECT_EQ(rs[QStringLiteral("SQL")].toString(), s.lote);
        EXPECT_EQ(rs[QStringLiteral("pc")].toString(), QStringLiteral("puesto1"));
        EXPECT_EQ(rs[QStringLiteral("Usuario")].toString(), QStringLiteral("demo"));
        const QString descripcion = rs[QStringLiteral("Descripcion")].toString();
        EXPECT_EQ(descripcion.size(), 250);

        if (c.caja) {
            // One line per error but the last ("The statement has been
            // terminated." after a duplicate key, when the server sends it).
            EXPECT_TRUE(s.error.startsWith(QString::number(c.nativo) + QStringLiteral(" : "))) << s.error.toStdString();
            EXPECT_TRUE(s.error.endsWith(QStringLiteral("\r\n")));
            EXPECT_EQ(s.error.count(QStringLiteral("\r\n")), 1);
            EXPECT_EQ(descripcion.trimmed(), s.error.trimmed());
            ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
            EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, s.error);
            EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al Operador!"));
            EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, 16);
        } else {
            EXPECT_FALSE(s.error.isEmpty());
            EXPECT_FALSE(s.error.contains(QStringLiteral(" : ")));
            EXPECT_EQ(descripcion, QString(250, QLatin1Char(' ')));
            EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
        }
    }
    // A good script afterwards goes through.
    EXPECT_FALSE(corre({altaVehiculo("  60", "CCC333")}).fallo);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_VEHICULOS WHERE codigo = '  60'")), 1);
}

// The script's commit gives up: the file is in the rollback journal and
// another program reads it past the connection's wait. The script failed:
// its rows are not kept, its transaction is rolled back rather than left
// open under the connection's later work, and it is told as any failure
// (the box, and the AUX_ERR row, which the lock sends to the error log).
// What the connection writes next is kept.
TEST_P(Guion, UnCommitQueSeRindeEsUnFallo) {
    ado::Connection& cnn = gBaseDatos().gCnn();
    cnn.Close();
    ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0644), 0);
    {
        // The program's own connection puts such a file in the rollback journal.
        ado::Connection propia;
        propia.Open(cadenaSQLite(archivo));
    }
    cnn.ConnectionTimeout = 1;  // the ODBC driver's wait
    cnn.Open();
    cnn.CommandTimeout = 1;
    ASSERT_EQ(valorDe(cnn, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    sqlite3* lector = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(archivo).constData(), &lector, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lector, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr), SQLITE_OK);
    const Salida s = corre({altaVehiculo("  50", "AAA111")});
    sqlite3_exec(lector, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(lector);

    EXPECT_TRUE(s.fallo);
    EXPECT_EQ(s.nativo, ado::Nativo::BloqueoAgotado);
    EXPECT_TRUE(s.error.contains(QStringLiteral("está en uso por otro programa"))) << s.error.toStdString();
    EXPECT_FALSE(cnn.EnTransaccion());
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, s.error);
    QFile registro(registro_errores::carpetaLog() + QStringLiteral("KVERR.LOG"));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(registro.readAll()).contains(QStringLiteral("Fila de AUX_ERR no grabada")));

    cnn.Execute(altaVehiculo("  51", "BBB222"));
    EXPECT_FALSE(corre({altaVehiculo("  52", "CCC333")}).fallo);
    cnn.Close();
    ado::Connection otra;
    otra.Open(cadenaSQLite(archivo));
    EXPECT_EQ(valorDe(otra, QStringLiteral("SELECT group_concat(codigo) FROM (SELECT codigo FROM MA_VEHICULOS "
                                           "WHERE codigo IN ('  50', '  51', '  52') ORDER BY codigo)"))
                  .toString(),
              QStringLiteral("  51,  52"));
}

TEST_P(Guion, SinConexionNadaCorreYEsUnFallo) {
    gBaseDatos().gCnn().Close();
    const Salida s = corre({altaVehiculo("  70", "DDD444")});
    EXPECT_TRUE(s.fallo);
    EXPECT_NE(s.nativo, 0);
    EXPECT_TRUE(s.error.startsWith(QString::number(s.nativo) + QStringLiteral(" : "))) << s.error.toStdString();
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, s.error);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, 16);
}

TEST_P(Guion, GrabaErrorSQL) {
    // An empty process name comes back filled; a long description is cut.
    QString proceso;
    GrabaErrorSQL(QStringLiteral("UPDATE X"), proceso, 547, QString(300, QLatin1Char('d')));
    EXPECT_EQ(proceso, texto_db::nombrePrograma());
    proceso = QStringLiteral("OTRO");
    GrabaErrorSQL(QStringLiteral("UPDATE Y"), proceso, 1, QStringLiteral("corta"));
    EXPECT_EQ(proceso, QStringLiteral("OTRO"));
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT Proceso, Descripcion, SQL FROM AUX_ERR ORDER BY id"), gBaseDatos().gCnn());
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs[QStringLiteral("Descripcion")].toString(), QString(250, QLatin1Char('d')));
    rs.MoveNext();
    EXPECT_EQ(rs[QStringLiteral("Proceso")].toString(), QStringLiteral("OTRO"));
    EXPECT_EQ(rs[QStringLiteral("Descripcion")].toString(), QStringLiteral("corta") + QString(245, QLatin1Char(' ')));
    rs.Close();

    // Without the table nothing is written and nothing is shown.
    QString sql = QStringLiteral("DROP TABLE AUX_ERR");
    gBaseDatos().EjecutaConsultaSQL(sql);
    GrabaErrorSQL(QStringLiteral("UPDATE Z"), proceso, 1, QStringLiteral("x"));
    gBaseDatos().gCnn().Close();
    GrabaErrorSQL(QStringLiteral("UPDATE Z"), proceso, 1, QStringLiteral("x"));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// On a database the connection names as Oracle the batch goes through the
// Oracle splitter: a statement that ends in a "--" comment, in the guion's
// lines of a lone CR or with GO on its own line, never hides the one after it.
TEST_P(Guion, ComentarioAlFinalDeUnaSentenciaEnElLoteOracle) {
    archivo = creaBasePrueba(entorno, true, QStringLiteral("base_oracle.db"));
    ASSERT_TRUE(abreBaseVia(GetParam(), archivo, QStringLiteral("demo"), false).gOpenFlag);
    ASSERT_TRUE(gBaseDatos().EsOracle());
    const QStringList sentencias = {altaVehiculo("  60", "AAA111") + QStringLiteral(" -- uno"),
                                    altaVehiculo("  61", "BBB222") + QStringLiteral(" -- dos\r\nGO\r\n") +
                                        altaVehiculo("  62", "CCC333")};
    const Salida s = corre(sentencias);
    EXPECT_FALSE(s.fallo);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_VEHICULOS WHERE codigo IN ('  60', '  61', '  62')")), 3);
    EXPECT_FALSE(gBaseDatos().gCnn().EnTransaccion());
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// A "--" comment before the WHERE, its line ended by a lone CR, by CR LF or
// by LF: the statement touches only the rows its WHERE names, run as a
// statement (twice by the same shape: the embedded backend runs the second
// from the statement it kept prepared), in a guion, and read by a recordset.
TEST_P(Guion, ComentarioAntesDelWhereEnCualquierFinDeLinea) {
    enum class Por { Consulta, Guion, Recordset };
    struct Paso {
        Por por;
        const char* sentencia;  // %1: the line break
        const char* cuenta;     // counted after it
        long esperadas;
    };
    // The changes to one row first, the deletions last: a lost WHERE shows
    // in every step.
    static const Paso pasos[] = {
        {Por::Consulta, "UPDATE MA_VEHICULOS SET patente = 'ZZ1' -- solo uno%1WHERE codigo = '   3'",
         "SELECT COUNT(*) FROM MA_VEHICULOS WHERE patente = 'ZZ1'", 1},
        {Por::Guion, "UPDATE MA_VEHICULOS SET patente = 'ZZ2' -- solo uno%1WHERE codigo = '   4'",
         "SELECT COUNT(*) FROM MA_VEHICULOS WHERE patente = 'ZZ2'", 1},
        {Por::Recordset, "SELECT codigo FROM MA_VEHICULOS -- solo uno%1WHERE codigo = '   4'", nullptr, 1},
        {Por::Consulta, "DELETE FROM MA_VEHICULOS -- solo uno%1WHERE codigo = '   1'",
         "SELECT COUNT(*) FROM MA_VEHICULOS", 4},
        {Por::Consulta, "DELETE FROM MA_VEHICULOS -- solo uno%1WHERE codigo = '   2'",
         "SELECT COUNT(*) FROM MA_VEHICULOS", 3},
        {Por::Guion, "DELETE FROM MA_VEHICULOS -- solo uno%1WHERE codigo = '   3'",
         "SELECT COUNT(*) FROM MA_VEHICULOS", 2},
    };
    static const std::pair<const char*, const char*> saltos[] = {{"\r", "CR"}, {"\r\n", "CRLF"}, {"\n", "LF"}};
    for (const auto& [salto, nombre] : saltos) {
        // Each break on a database of its own, with all its rows.
        archivo = creaBasePrueba(entorno, true, QStringLiteral("comentario_%1.db").arg(QLatin1String(nombre)));
        DB_Dll& db = abreBaseVia(GetParam(), archivo, QStringLiteral("demo"), false);
        ASSERT_TRUE(db.gOpenFlag);
        for (const Paso& p : pasos) {
            QString sql = QString::fromUtf8(p.sentencia).arg(QString::fromUtf8(salto));
            SCOPED_TRACE(QString::fromUtf8(p.sentencia).arg(QStringLiteral("<%1>").arg(QLatin1String(nombre))).toStdString());
            long filas = 0;
            switch (p.por) {
            case Por::Consulta:
                db.EjecutaConsultaSQL(sql);
                break;
            case Por::Guion: {
                const Salida s = corre({sql});
                EXPECT_FALSE(s.fallo) << s.error.toStdString();
                break;
            }
            case Por::Recordset: {
                ado::Recordset rs;
                db.AbrirRecordset(sql, rs);
                ASSERT_EQ(rs.State(), ado::Estado::Open);
                for (; !rs.EOF_(); rs.MoveNext()) ++filas;
                db.CierraRecordset(rs);
                break;
            }
            }
            if (p.cuenta) filas = cuenta(QString::fromUtf8(p.cuenta));
            EXPECT_EQ(filas, p.esperadas);
        }
        EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Vias, Guion, ::testing::Values(Via::Embebida, Via::ODBC),
                         [](const auto& i) { return i.param == Via::Embebida ? "Embebida" : "ODBC"; });

// ---- Error lines, on a fake backend ----------------------------------------

class GuionErrores : public PruebaBaseFalsa {};

TEST_F(GuionErrores, UnaLineaPorErrorMenosElUltimo) {
    abre();
    struct Caso {
        int errores;
        QString texto;
    };
    const Caso casos[] = {
        {1, "2627 : uno\r\n"},
        {2, "2627 : uno\r\n"},
        {3, "2627 : uno\r\n547 : dos\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.errores);
        falso->transacciones.clear();
        falso->responde = [&](const QString& sql) {
            std::vector<ado::ErrorProveedor> e = {dobles::errorProveedor(-2147217873, "uno", 2627),
                                                  dobles::errorProveedor(-2147217873, "dos", 547),
                                                  dobles::errorProveedor(-2147217873, "tres", 3621)};
            e.resize(size_t(c.errores));
            if (sql.startsWith(QStringLiteral("BEGIN"))) throw ado::ErrorBackend(e);
            return ado::Resultado{};
        };
        bool fallo = false;
        long nativo = 0;
        QString lote, texto;
        GActualizarDatoScript({QStringLiteral("INSERT INTO T VALUES (1)")}, fallo, nativo, false, false, lote, texto,
                              false);
        EXPECT_TRUE(fallo);
        EXPECT_EQ(nativo, 2627);
        EXPECT_EQ(texto, c.texto);
        EXPECT_EQ(std::count(falso->sentencias.begin(), falso->sentencias.end(), QStringLiteral("ROLLBACK TRANSACTION")),
                  1);
        falso->sentencias.clear();
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);   // not asked to show them
}

TEST_F(GuionErrores, UnFalloFueraDeLaListaDeErroresTambienDeshace) {
    abre();
    // The send fails without a provider record in the connection's list.
    falso->responde = [](const QString& sql) -> ado::Resultado {
        if (sql.startsWith(QStringLiteral("BEGIN"))) throw ado::ErrorBackend({});
        return {};
    };
    bool fallo = false;
    long nativo = 0;
    QString lote, texto;
    GActualizarDatoScript({QStringLiteral("INSERT INTO T VALUES (1)")}, fallo, nativo, false, false, lote, texto, true);
    EXPECT_TRUE(fallo);
    EXPECT_NE(nativo, 0);
    EXPECT_EQ(std::count(falso->sentencias.begin(), falso->sentencias.end(), QStringLiteral("ROLLBACK TRANSACTION")), 1);
    EXPECT_EQ(std::count(falso->sentencias.begin(), falso->sentencias.end(), QStringLiteral("COMMIT TRANSACTION")), 0);
    // The row of AUX_ERR is asked for.
    EXPECT_TRUE(std::any_of(falso->sentencias.begin(), falso->sentencias.end(),
                            [](const QString& q) { return q.contains(QStringLiteral("AUX_ERR")); }));
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, texto);
}

} // namespace
