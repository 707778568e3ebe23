// A query that fails while its rows are read: the failure keeps the
// statement's own text and is never taken for the end of the rows.
#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/DB_Dll.h"
#include "db/ado/ErroresSQL.h"
#include "db/ado/Esquema.h"

#include <QFile>
#include <QStringList>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ado;
using namespace Qt::StringLiterals;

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

// Every read of `rs` fails with the error kept (by default the conversion
// error), also in the list of the connection when there is one.
void fallaCadaLectura(Recordset& rs, Connection* cnn, long numero = Err::ErrorProveedor,
                      const QString& texto = kConversion) {
    const std::vector<std::pair<const char*, std::function<void()>>> lecturas = {
        {"RecordCount", [&] { rs.RecordCount(); }}, {"MoveFirst", [&] { rs.MoveFirst(); }},
        {"MoveNext", [&] { rs.MoveNext(); }},       {"MoveLast", [&] { rs.MoveLast(); }},
        {"EOF", [&] { rs.EOF_(); }},                {"Value", [&] { rs.Fields(1).Value(); }},
        {"EntregaFilas", [&] { rs.EntregaFilas(); }},
    };
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (const auto& [nombre, lee] : lecturas) {
            SCOPED_TRACE(nombre);
            if (cnn) cnn->errors().Clear();
            try {
                lee();
                ADD_FAILURE() << "read without the error";
            } catch (const ErrorAdo& e) {
                EXPECT_EQ(e.Number, numero);
                EXPECT_EQ(e.Description.toStdString(), texto.toStdString());
            }
            if (!cnn) continue;
            ASSERT_GE(cnn->errors().Count(), 1);
            EXPECT_EQ(cnn->errors().Item(0).Number, numero);
            if (numero == Err::ErrorProveedor) {
                EXPECT_EQ(cnn->errors().Item(0).NativeError, Nativo::ConversionEntero);
            }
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
        fallaCadaLectura(rs, &cnn);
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
    fallaCadaLectura(rs, &db.gCnn());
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

// Ids as runs of consecutive ones: "1-6,3-10".
std::string tramos(const std::vector<long>& ids) {
    std::string r;
    for (size_t i = 0; i < ids.size();) {
        size_t j = i;
        while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
        if (!r.empty()) r += ',';
        r += std::to_string(ids[i]);
        if (j > i) r += '-' + std::to_string(ids[j]);
        i = j + 1;
    }
    return r;
}

const QString kFilasCambiadas = QStringLiteral(
    "Las filas de la consulta cambiaron mientras se leían: al ejecutarla de nuevo no vinieron las mismas filas "
    "en el mismo orden. Vuelva a abrir la consulta.");

// Retry runs the query again, and the walk goes on from the row that
// failed only when the rows already read come back the same and in the
// same order; otherwise it ends with an error that says so, never with
// rows of two runs one after the other. Also past the rows a long walk
// lets go.
TEST_F(FilasConError, ReintentarSigueSoloSobreLasMismasFilas) {
    struct Caso {
        const char* nombre;
        const char* cambio;   // %1 the table, %2 the row that fails
        bool cambiaron;
        bool sinLaQueFalla = false;   // the failing row is no longer there
        long otra = 0;                // this far past the failing row, a row with 99
    };
    const Caso casos[] = {
        {"only the failing row mended", "UPDATE %1 SET v = '%2' WHERE id = %2", false},
        {"a row not read yet changed", "UPDATE %1 SET v = '%2' WHERE id = %2; UPDATE %1 SET v = '99' WHERE id = %2 + 2",
         false, false, 2},
        {"the failing row deleted", "DELETE FROM %1 WHERE id = %2", false, true},
        {"row mended and row 1 deleted", "UPDATE %1 SET v = '%2' WHERE id = %2; DELETE FROM %1 WHERE id = 1", true},
        {"rows 1 and the failing one deleted", "DELETE FROM %1 WHERE id IN (1, %2)", true},
        {"a row inserted before", "UPDATE %1 SET v = '%2' WHERE id = %2; INSERT INTO %1 VALUES (0, '5')", true},
        {"a row already read changed", "UPDATE %1 SET v = '%2' WHERE id = %2; UPDATE %1 SET v = '33' WHERE id = 3",
         true},
    };
    struct Tabla {
        QString nombre;
        long filas, falla;
    };
    for (const Tabla& t : {Tabla{QStringLiteral("FE"), 10, 7}, Tabla{QStringLiteral("MUCHAS"), 3000, 2500}})
        for (const Caso& c : casos) {
            SCOPED_TRACE(t.nombre.toStdString() + ": " + c.nombre);
            cnn.ExecuteLote(QStringLiteral("DELETE FROM %1; WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                           "FROM k WHERE i < %2) INSERT INTO %1 SELECT i, CAST(i AS TEXT) FROM k; "
                                           "UPDATE %1 SET v = 'x%3' WHERE id = %3")
                                .arg(t.nombre)
                                .arg(t.filas)
                                .arg(t.falla));
            Recordset rs;
            rs.Open(QStringLiteral("SELECT id, v FROM %1 WHERE CONVERT(INT, v) > 0 ORDER BY id").arg(t.nombre), cnn);
            int avisos = 0;
            rs.AvisoDeFalla([&](const ErrorAdo& e) {
                EXPECT_EQ(e.Description.toStdString(), kConversion.toStdString());
                if (++avisos > 1) return false;
                Connection otra;
                otra.Open(cadenaSQLite(archivo));
                otra.ExecuteLote(QString::fromUtf8(c.cambio).arg(t.nombre).arg(t.falla));
                return true;
            });
            // Every row handed, as "id v".
            QStringList filas;
            std::optional<ErrorAdo> fin;
            try {
                for (; !rs.EOF_(); rs.MoveNext())
                    filas << rs.Fields(0).Value().toString() + u' ' + rs.Fields(1).Value().toString();
            } catch (const ErrorAdo& e) {
                fin = e;
            }
            EXPECT_EQ(avisos, 1);
            QStringList esperadas;
            for (long i = 1; i <= (c.cambiaron ? t.falla - 1 : t.filas); ++i) {
                if (c.sinLaQueFalla && i == t.falla) continue;
                esperadas << QString::number(i) + u' ' + (c.otra && i == t.falla + c.otra ? u"99"_s : QString::number(i));
            }
            EXPECT_EQ(filas.join(u',').toStdString(), esperadas.join(u',').toStdString());
            if (!c.cambiaron) {
                EXPECT_FALSE(fin) << fin->Description.toStdString();
                rs.Close();
                continue;
            }
            if (!fin) {
                ADD_FAILURE() << "walked to the end";
                continue;
            }
            EXPECT_EQ(fin->Number, Err::FilasCambiadas);
            EXPECT_FALSE(fin->Avisado);   // not shown yet: whoever meets it shows it
            fallaCadaLectura(rs, &cnn, Err::FilasCambiadas, kFilasCambiadas);
            EXPECT_EQ(avisos, 1);
        }
}

// Retry when the connection of the recordset was closed or is gone: the
// query cannot run again, and that failure stays with the recordset until
// Close, never a shorter result that reads as complete.
TEST_F(FilasConError, ReintentarSinConexionNoDaUnResultadoCorto) {
    const QString sinConexion = QStringLiteral("La conexión del recordset está cerrada o ya no existe.");
    for (const bool destruida : {false, true}) {
        SCOPED_TRACE(destruida ? "connection destroyed" : "connection closed");
        auto otra = std::make_unique<Connection>();
        otra->Open(cadenaSQLite(archivo));
        Recordset rs;
        rs.Open(kFallaEnLaSeptima, *otra);
        int avisos = 0;
        rs.AvisoDeFalla([&](const ErrorAdo&) { return ++avisos == 1; });
        rs.MoveNext();
        if (destruida) otra.reset();
        else otra->Close();
        long n = 1;
        try {
            for (; !rs.EOF_(); rs.MoveNext()) ++n;
            ADD_FAILURE() << "walked to the end";
        } catch (const ErrorAdo& e) {
            EXPECT_EQ(e.Number, Err::ConexionCerrada);
            EXPECT_EQ(e.Description, sinConexion);
        }
        EXPECT_EQ(n, 6);   // rows 1 to 6, then the failure
        EXPECT_EQ(avisos, 1);
        fallaCadaLectura(rs, destruida ? nullptr : otra.get(), Err::ConexionCerrada, sinConexion);
        EXPECT_EQ(avisos, 1);
    }
}

// Rows the recordset holds but has not handed yet: before its connection
// writes, ends a transaction, runs a script or closes, the backend reads the
// rest of the query's rows into the recordset and keeps the failure for the
// walk to meet. Retry checks every row taken, handed or held, and goes on
// after exactly those: no row is handed twice and none is skipped.
TEST_F(FilasConError, ReintentarTrasLeerDeMasNoRepiteFilas) {
    enum class Falla { Conversion, Tiempo };
    enum class Fin { Todas, Falla, Cambiadas };
    struct Caso {
        const char* nombre;
        QString tabla;
        long filas, falla;
        long despues;   // rows walked before the connection does `evento`
        std::function<void(Connection&)> evento;
        Falla tipo = Falla::Conversion;
        const char* enmienda = "UPDATE %1 SET v = '%2' WHERE id = %2";   // empty: none
        Fin fin = Fin::Todas;
    };
    const auto escribe = [](Connection& c) { c.Execute(QStringLiteral("UPDATE TFK SET n = n + 1")); };
    const auto transaccion = [](Connection& c) {
        c.BeginTrans();
        c.RollbackTrans();
    };
    const auto guion = [](Connection& c) {
        c.ExecuteLote(QStringLiteral("UPDATE TFK SET n = n + 1; UPDATE TFK SET n = n - 1"));
    };
    const auto cierraYAbre = [](Connection& c) {
        c.Close();
        c.Open();
    };
    const QString fe = QStringLiteral("FE"), muchas = QStringLiteral("MUCHAS");
    const Caso casos[] = {
        {"a write", fe, 10, 7, 2, escribe},
        {"a transaction ended", fe, 10, 7, 2, transaccion},
        {"a script", fe, 10, 7, 2, guion},
        {"Close and Open of the connection", fe, 10, 7, 2, cierraYAbre},
        {"a write, a time-out", fe, 10, 7, 2, escribe, Falla::Tiempo, "DELETE FROM LENTA"},
        {"a write, not mended", fe, 10, 7, 2, escribe, Falla::Conversion, "", Fin::Falla},
        {"Close and Open, not mended", fe, 10, 7, 2, cierraYAbre, Falla::Conversion, "", Fin::Falla},
        {"a write, a row read ahead changed", fe, 10, 7, 2, escribe, Falla::Conversion,
         "UPDATE %1 SET v = '%2' WHERE id = %2; UPDATE %1 SET v = '44' WHERE id = 4", Fin::Cambiadas},
        {"a write, many rows held", muchas, 3000, 2500, 2, escribe},
        {"a write, many held after rows let go", muchas, 3000, 2500, 1500, escribe},
        {"a write, many rows held, not mended", muchas, 3000, 2500, 2, escribe, Falla::Conversion, "", Fin::Falla},
    };
    cnn.ExecuteLote(QStringLiteral("CREATE TABLE LENTA (i INTEGER PRIMARY KEY);"
                                   "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 1000) "
                                   "INSERT INTO LENTA SELECT i FROM k;"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const bool tiempo = c.tipo == Falla::Tiempo;
        cnn.ExecuteLote(QStringLiteral("DELETE FROM %1; WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                       "FROM k WHERE i < %2) INSERT INTO %1 SELECT i, CAST(i AS TEXT) FROM k;")
                            .arg(c.tabla)
                            .arg(c.filas));
        if (!tiempo)
            cnn.Execute(QStringLiteral("UPDATE %1 SET v = 'x%2' WHERE id = %2").arg(c.tabla).arg(c.falla));
        // The time-out: the row that fails waits on a count of a thousand
        // million rows, which the mend empties.
        const QString sql =
            tiempo ? QStringLiteral("SELECT id, v FROM %1 WHERE id <> %2 OR (SELECT count(*) FROM LENTA a, LENTA b, "
                                    "LENTA c) >= 0 ORDER BY id")
                         .arg(c.tabla)
                         .arg(c.falla)
                   : QStringLiteral("SELECT id, v FROM %1 WHERE CONVERT(INT, v) > 0 ORDER BY id").arg(c.tabla);
        cnn.CommandTimeout = tiempo ? 1 : 30;
        Recordset rs;
        rs.Open(sql, cnn);
        int avisos = 0;
        rs.AvisoDeFalla([&](const ErrorAdo& e) {
            EXPECT_EQ(e.Number, tiempo ? Err::TiempoAgotado : Err::ErrorProveedor) << e.Description.toStdString();
            if (++avisos > 1) return false;
            if (*c.enmienda) {
                QString enmienda = QString::fromUtf8(c.enmienda);
                if (enmienda.contains(u'%')) enmienda = enmienda.arg(c.tabla).arg(c.falla);
                Connection otra;
                otra.Open(cadenaSQLite(archivo));
                otra.ExecuteLote(enmienda);
            }
            return true;
        });
        // The ids of the rows handed, and those whose value is not their
        // id (every row holds its id as read before the mend).
        std::vector<long> ids;
        QStringList otrosValores;
        std::optional<ErrorAdo> fin;
        try {
            for (; !rs.EOF_(); rs.MoveNext()) {
                ids.push_back(rs.Fields(0).Value().toLongLong());
                if (rs.Fields(1).Value().toLongLong() != ids.back()) otrosValores << rs.Fields(1).Value().toString();
                if (long(ids.size()) == c.despues) c.evento(cnn);
            }
        } catch (const ErrorAdo& e) {
            fin = e;
        }
        cnn.CommandTimeout = 30;
        EXPECT_EQ(tramos(ids), "1-" + std::to_string(c.fin == Fin::Todas ? c.filas : c.falla - 1));
        EXPECT_TRUE(otrosValores.isEmpty()) << otrosValores.join(u',').toStdString();
        if (c.fin == Fin::Todas) {
            EXPECT_FALSE(fin) << fin->Description.toStdString();
            EXPECT_EQ(avisos, 1);
            continue;
        }
        if (!fin) {
            ADD_FAILURE() << "walked to the end";
            continue;
        }
        if (c.fin == Fin::Falla) {
            EXPECT_EQ(fin->Description.toStdString(), kConversion.toStdString());
            EXPECT_EQ(avisos, 2);   // the run again failed on the same row
        } else {
            EXPECT_EQ(fin->Number, Err::FilasCambiadas);
            EXPECT_EQ(avisos, 1);
        }
    }
}

// Through the database class, a walk that writes a row of its own for each
// row it reads (as the print lines do): a Retry after the failing row is
// mended writes every row once; without the mend, once up to the failure.
TEST_F(FilasConError, ReintentarConEscriturasPorFilaEscribeCadaFilaUnaVez) {
    DB_Dll& db = baseDatos();
    db.gCnn().Execute(QStringLiteral("CREATE TABLE VECES (id INTEGER PRIMARY KEY, n INT)"));
    // Answers Retry after mending row 7 (`enmienda`) or as it is, then Abort.
    class Respuestas : public DialogosGuion {
    public:
        std::function<void()> antes;
        int MsgBox(const QString& texto, int estilo, const QString& titulo) override {
            DialogosGuion::MsgBox(texto, estilo, titulo);
            if (cantidadMensajes() > 1) return Respuesta::Abort;
            if (antes) antes();
            return Respuesta::Retry;
        }
    };
    for (const bool enmendada : {true, false}) {
        SCOPED_TRACE(enmendada ? "mended" : "not mended");
        db.gCnn().ExecuteLote(QStringLiteral(
            "UPDATE FE SET v = 'x7' WHERE id = 7; DELETE FROM VECES; "
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 10) "
            "INSERT INTO VECES SELECT i, 0 FROM k;"));
        Respuestas respuestas;
        if (enmendada)
            respuestas.antes = [&] { db.gCnn().Execute(QStringLiteral("UPDATE FE SET v = '7' WHERE id = 7")); };
        estableceDialogos(&respuestas);
        QString sql = kFallaEnLaSeptima;
        Recordset rs;
        db.AbrirRecordset(sql, rs);
        QStringList leidas;
        std::optional<ErrorAdo> fin;
        try {
            for (; !rs.EOF_(); rs.MoveNext()) {
                const QString id = rs.Fields(0).Value().toString();
                leidas << id;
                QString cambio = QStringLiteral("UPDATE VECES SET n = n + 1 WHERE id = ") + id;
                db.EjecutaConsultaSQL(cambio);
            }
        } catch (const ErrorAdo& e) {
            fin = e;
        }
        estableceDialogos(&entorno.dialogos);
        db.CierraRecordset(rs);
        const QString todas = QStringLiteral("1,2,3,4,5,6,7,8,9,10");
        EXPECT_EQ(leidas.join(u',').toStdString(), (enmendada ? todas : u"1,2,3,4,5,6"_s).toStdString());
        QStringList veces;
        Recordset cuenta;
        cuenta.Open(QStringLiteral("SELECT n FROM VECES ORDER BY id"), db.gCnn());
        for (; !cuenta.EOF_(); cuenta.MoveNext()) veces << cuenta.Fields(0).Value().toString();
        EXPECT_EQ(veces.join(u',').toStdString(), enmendada ? "1,1,1,1,1,1,1,1,1,1" : "1,1,1,1,1,1,0,0,0,0");
        EXPECT_EQ(bool(fin), !enmendada);
        if (fin) {
            EXPECT_TRUE(fin->Avisado);
            EXPECT_EQ(fin->Description.toStdString(), kConversion.toStdString());
        }
        EXPECT_EQ(respuestas.cantidadMensajes(), enmendada ? 1 : 2);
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
