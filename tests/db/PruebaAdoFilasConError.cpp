// A query that fails while its rows are read: the failure keeps the
// statement's own text and is never taken for the end of the rows.
#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/DB_Dll.h"
#include "db/ado/ErroresSQL.h"
#include "db/ado/Esquema.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ado;

namespace {

const QString kConversion = QStringLiteral("Error de conversión al convertir el valor al tipo de datos int.");

class FilasConError : public PruebaConEntorno {
protected:
    FilasConError() {
        reiniciaBasesDatos();
        archivo = entorno.archivo(QStringLiteral("filas.db"));
        creaBaseDatos(archivo, false);
        cnn.Open(cadenaSQLite(archivo));
        cnn.ExecuteLote(QStringLiteral("CREATE TABLE TFK (id INTEGER PRIMARY KEY, n INT);"
                                       "INSERT INTO TFK VALUES (1, 5), (2, 6);"
                                       "CREATE TABLE FE (id INTEGER PRIMARY KEY, v VARCHAR(10));"
                                       "INSERT INTO FE VALUES (1,'1'),(2,'2'),(3,'3'),(4,'4'),(5,'5'),(6,'6'),"
                                       "(7,'x7'),(8,'8'),(9,'9'),(10,'10');"
                                       "CREATE TABLE MUCHAS (id INTEGER PRIMARY KEY, v VARCHAR(10));"
                                       "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 3000) "
                                       "INSERT INTO MUCHAS SELECT i, CAST(i AS TEXT) FROM k;"));
    }
    ~FilasConError() override { reiniciaBasesDatos(); }

    // The main database object on the same file.
    DB_Dll& baseDatos() {
        DB_Dll& db = gBaseDatos();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = archivo;
        db.gUsuario = QStringLiteral("demo");
        db.OpenServerADODB(false, 3, {}, false, true);
        EXPECT_TRUE(db.gOpenFlag);
        return db;
    }

    QString archivo;
    Connection cnn;
};

// The rows of FE fail to convert at the seventh.
const QString kFallaEnLaSeptima = QStringLiteral("SELECT id, v FROM FE WHERE CONVERT(INT, v) > 0 ORDER BY id");

// Rows walked from the current one until the end or a failure (-1 then).
long recorre(Recordset& rs) {
    long n = 0;
    try {
        for (; !rs.EOF_(); rs.MoveNext()) {
            rs.Fields(0).Value();
            ++n;
        }
    } catch (const ErrorAdo&) {
        return -1;
    }
    return n;
}

// Every read of `rs` fails with the conversion error, also in the list.
void fallaCadaLectura(Recordset& rs, Connection& cnn) {
    const std::vector<std::pair<const char*, std::function<void()>>> lecturas = {
        {"RecordCount", [&] { rs.RecordCount(); }}, {"MoveFirst", [&] { rs.MoveFirst(); }},
        {"MoveNext", [&] { rs.MoveNext(); }},       {"MoveLast", [&] { rs.MoveLast(); }},
        {"EOF", [&] { rs.EOF_(); }},                {"Value", [&] { rs.Fields(1).Value(); }},
        {"EntregaFilas", [&] { rs.EntregaFilas(); }},
    };
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (const auto& [nombre, lee] : lecturas) {
            SCOPED_TRACE(nombre);
            cnn.errors().Clear();
            try {
                lee();
                ADD_FAILURE() << "read without the error";
            } catch (const ErrorAdo& e) {
                EXPECT_EQ(e.Description.toStdString(), kConversion.toStdString());
            }
            ASSERT_GE(cnn.errors().Count(), 1);
            EXPECT_EQ(cnn.errors().Item(0).NativeError, Nativo::ConversionEntero);
        }
    EXPECT_EQ(rs.State(), Estado::Open);
    rs.Close();
}

// A failure on the first row: the statement's own error, the first time
// its shape is seen and once it is kept; the lookup's box shows that text.
TEST_F(FilasConError, UnaFallaEnLaPrimeraFilaConservaSuTexto) {
    const QString sql = QStringLiteral("SELECT id, n FROM TFK WHERE n = CONVERT(INT, 'z5')");
    for (const int cursor : {Cursor::ForwardOnly, Cursor::Static, Cursor::ForwardOnly}) {
        SCOPED_TRACE(cursor);
        Recordset rs;
        try {
            rs.Open(sql, cnn, cursor);
            ADD_FAILURE() << "opened";
        } catch (const ErrorAdo& e) {
            EXPECT_EQ(e.Description.toStdString(), kConversion.toStdString());
            EXPECT_EQ(e.Number, Err::ErrorProveedor);
        }
        ASSERT_EQ(cnn.errors().Count(), 1);
        EXPECT_EQ(cnn.errors().Item(0).NativeError, Nativo::ConversionEntero);
        EXPECT_EQ(cnn.errors().Item(0).Description.toStdString(), kConversion.toStdString());
    }

    DB_Dll& db = baseDatos();
    EXPECT_FALSE(db.ExisteEnTabla(QStringLiteral("TFK"), QStringLiteral("1"), QStringLiteral("id"), nullptr, 8,
                                  QStringLiteral(" WHERE n = CONVERT(INT, 'z5')")));
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto.toStdString(), kConversion.toStdString());
}

// A query failing at its seventh row, however it is read, never gives a
// walk or a count without the error, and every later read fails the same way.
TEST_F(FilasConError, UnaFallaEnLaFilaNNuncaEsUnResultadoMasCorto) {
    const std::vector<std::pair<const char*, std::function<void(Recordset&)>>> casos = {
        {"walked", [&](Recordset& rs) {
             rs.Open(kFallaEnLaSeptima, cnn);
             EXPECT_EQ(recorre(rs), -1);
         }},
        {"through Execute", [&](Recordset& rs) {
             cnn.Execute(kFallaEnLaSeptima, rs);
             EXPECT_EQ(recorre(rs), -1);
         }},
        {"a write in between", [&](Recordset& rs) {
             rs.Open(kFallaEnLaSeptima, cnn);
             rs.MoveNext();
             cnn.Execute(QStringLiteral("UPDATE TFK SET n = n + 1"));
             EXPECT_EQ(recorre(rs), -1);
         }},
        {"counted first", [&](Recordset& rs) {
             rs.Open(kFallaEnLaSeptima, cnn);
             EXPECT_THROW(rs.RecordCount(), ErrorAdo);
         }},
        {"moved to the last", [&](Recordset& rs) {
             rs.Open(kFallaEnLaSeptima, cnn);
             EXPECT_THROW(rs.MoveLast(), ErrorAdo);
         }},
    };
    for (const auto& [nombre, lee] : casos) {
        SCOPED_TRACE(nombre);
        Recordset rs;
        lee(rs);
        fallaCadaLectura(rs, cnn);
    }
    // Read in full at Open: the failure comes there.
    Recordset estatico;
    EXPECT_THROW(estatico.Open(kFallaEnLaSeptima, cnn, Cursor::Static), ErrorAdo);
    EXPECT_EQ(estatico.State(), Estado::Closed);
    // Closed and opened again, the recordset reads as any other.
    Recordset rs;
    rs.Open(kFallaEnLaSeptima, cnn);
    EXPECT_EQ(recorre(rs), -1);
    rs.Close();
    rs.Open(QStringLiteral("SELECT id FROM FE ORDER BY id"), cnn);
    EXPECT_EQ(recorre(rs), 10);
}

// Through the database class the operator sees the failure met while the
// rows are walked, in the class's box and log, as one at Open; Retry runs
// the query again.
TEST_F(FilasConError, LaFallaAlRecorrerLlegaAlDialogoDeLaClase) {
    DB_Dll& db = baseDatos();
    QString sql = kFallaEnLaSeptima;
    Recordset rs;
    entorno.dialogos.respuestas = {Respuesta::Retry, Respuesta::Abort};
    db.AbrirRecordset(sql, rs);
    ASSERT_EQ(rs.State(), Estado::Open);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
    EXPECT_EQ(recorre(rs), -1);
    // Retry ran it again, failing again: a second box, then the failure.
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 2);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto.toStdString(),
              ("Ha ocurrido el Siguiente Error (-2147217900) " + kConversion).toStdString());
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.endsWith(
        QStringLiteral(" - AbrirRecordset Aviso al operador!!! - 5 ")));
    fallaCadaLectura(rs, db.gCnn());
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 2);   // told once
    QFile log(entorno.archivo(QStringLiteral("KVERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = log.readAll().split('\n');
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[0].endsWith("Reintentar\r"));
    EXPECT_TRUE(lineas[1].endsWith("Abortar\r"));

    // Retry once the row is mended: the walk goes on with every row.
    class Enmienda : public DialogosGuion {
    public:
        explicit Enmienda(const QString& archivo) : archivo_(archivo) {}
        int MsgBox(const QString& texto, int estilo, const QString& titulo) override {
            Connection otra;
            otra.Open(cadenaSQLite(archivo_));
            otra.Execute(QStringLiteral("UPDATE FE SET v = '7' WHERE id = 7"));
            DialogosGuion::MsgBox(texto, estilo, titulo);
            return Respuesta::Retry;
        }
    private:
        QString archivo_;
    } enmienda(archivo);
    estableceDialogos(&enmienda);
    db.AbrirRecordset(sql, rs);
    EXPECT_EQ(recorre(rs), 10);
    estableceDialogos(&entorno.dialogos);
    EXPECT_EQ(enmienda.cantidadMensajes(), 1);
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("1"));
    EXPECT_EQ(rs.RecordCount(), 10);
    db.CierraRecordset(rs);

    // The quiet executor's recordset fails on every read too, with no box.
    db.gCnn().Execute(QStringLiteral("UPDATE FE SET v = 'x7' WHERE id = 7"));
    QString otra = kFallaEnLaSeptima;
    Recordset silencioso;
    db.EjecutaConsultaSQL(otra, nullptr, &silencioso);
    EXPECT_EQ(recorre(silencioso), -1);
}

// A recordset whose connection was closed or is gone: the rows not read yet
// were read before it went; going back to rows let go, or a failure still
// to be met, is a clear error, never a read of freed memory.
TEST_F(FilasConError, UnRecordsetSobreviveASuConexion) {
    for (const bool destruida : {false, true}) {
        SCOPED_TRACE(destruida ? "connection destroyed" : "connection closed");
        Recordset muchas, falla;
        {
            auto otra = std::make_unique<Connection>();
            otra->Open(cadenaSQLite(archivo));
            muchas.Open(QStringLiteral("SELECT id, v FROM MUCHAS ORDER BY id"), *otra);
            for (int i = 0; i < 2000; ++i) muchas.MoveNext();
            falla.Open(kFallaEnLaSeptima, *otra);
            falla.MoveNext();
            if (destruida) otra.reset();
            else otra->Close();
        }
        EXPECT_EQ(muchas.Fields(0).Value().toLongLong(), 2001);
        EXPECT_EQ(recorre(muchas), 1000);
        try {
            muchas.MoveFirst();
            ADD_FAILURE() << "moved back with no connection";
        } catch (const ErrorAdo& e) {
            EXPECT_EQ(e.Number, Err::ConexionCerrada);
            EXPECT_EQ(e.Description, QStringLiteral("La conexión del recordset está cerrada o ya no existe."));
        }
        EXPECT_EQ(recorre(falla), -1);
        EXPECT_THROW(falla.RecordCount(), ErrorAdo);
        falla.Close();
        muchas.Close();
    }
}

// Readers never keep writers out: while a forward-only recordset is half
// read, another connection and the class's quiet executor write the same
// file at once, and the recordset goes on with the rows its query had.
TEST_F(FilasConError, OtraConexionEscribeMientrasUnRecordsetEstaAMedioLeer) {
    EXPECT_EQ(valorDe(cnn, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id, v FROM MUCHAS ORDER BY id"), cnn);
    rs.MoveNext();

    Connection otra;
    otra.CommandTimeout = 1;
    otra.Open(cadenaSQLite(archivo));
    EXPECT_NO_THROW(otra.Execute(QStringLiteral("UPDATE MUCHAS SET v = 'otro'")));
    DB_Dll& db = baseDatos();
    db.gCnn().CommandTimeout = 1;
    QString sql = QStringLiteral("UPDATE MUCHAS SET v = 'tercero' WHERE id = 3000");
    db.EjecutaConsultaSQL(sql);
    EXPECT_EQ(db.UltimoRechazo().Number, 0) << db.UltimoRechazo().Description.toStdString();
    EXPECT_EQ(valorDe(otra, QStringLiteral("SELECT v FROM MUCHAS WHERE id = 3000")).toString(),
              QStringLiteral("tercero"));

    long n = 0;
    for (; !rs.EOF_(); rs.MoveNext(), ++n)
        ASSERT_EQ(rs.Fields(1).Value().toString(), QString::number(rs.Fields(0).Value().toLongLong()));
    EXPECT_EQ(n, 2999);
}

// A file left in the rollback journal (here another program was reading
// it when the connection opened): queries read their rows at Open, so a
// half-walked recordset holds no lock a writer waits for.
TEST_F(FilasConError, SinElDiarioDeEscrituraLasFilasSeLeenAlAbrir) {
    cnn.Close();
    sqlite3* lector = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &lector), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lector, "PRAGMA journal_mode = DELETE; BEGIN; SELECT count(*) FROM MUCHAS;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    Connection rollback;
    rollback.Open(cadenaSQLite(archivo));
    sqlite3_exec(lector, "COMMIT", nullptr, nullptr, nullptr);
    EXPECT_EQ(valorDe(rollback, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));

    Recordset rs;
    rs.Open(QStringLiteral("SELECT id, v FROM MUCHAS ORDER BY id"), rollback);
    rs.MoveNext();
    sqlite3_busy_timeout(lector, 0);
    EXPECT_EQ(sqlite3_exec(lector, "UPDATE MUCHAS SET v = 'otro'", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(lector);
    sqlite3_close(lector);
    EXPECT_EQ(rs.RecordCount(), 3000);
    EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("2"));
}

} // namespace
