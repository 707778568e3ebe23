/*
 * Checks that RegistraAcceso writes one Control_Acceso row per login. The row holds machine, user,
 * form, task, entry time and user name, and the fixture fixes the clock so the time is known.
 * Parameter cases cover task lookup, aliases, the superuser, programs without a task and skipped
 * programs. Other tests cover the database name as user, a renamed executable, a literal
 * underscore and an insert the column rejects. The last test holds the database with a second
 * SQLite connection. A measuring backend then shows that the failed insert waits the time-out but
 * its AUX_ERR row does not wait it again, and that the row goes to KVERR.LOG when it can't be
 * written.
 */
#include "BaseSesion.h"

#include "session/CargaConfiguracion.h"
#include "session/ControlAcceso.h"

#include "db/ado/BackendSQLite.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>

namespace {

struct CasoAcceso {
    const char* nombre;
    const char* usuario;       // user of the connection
    const char* formulario;    // argument of RegistraAcceso
    std::vector<std::pair<const char*, const char*>> ajustes;   // settings rows
    const char* programa;      // running program's name
    // The fifth field, Ingreso, is left out here and inserted by the test from the fixed clock.
    const char* esperado;      // "Maquina|Usuario|Formulario|Tarea|NombreUsuario"; nullptr: no row
};

void PrintTo(const CasoAcceso& c, std::ostream* os) { *os << c.nombre; }

class ControlAcceso : public BaseSesion, public ::testing::WithParamInterface<CasoAcceso> {
protected:
    void SetUp() override {
        BaseSesion::SetUp();
        // The seconds are 59, yet the stored time shows the same minute, so seconds are cut, not
        // rounded.
        entorno.reloj.momento = QDateTime(QDate(2026, 3, 4), QTime(7, 5, 59));
        conectaPrincipal();
        // Names the settings table, so the ACCESO_ rows each case inserts are read from it.
        gTablaConfiguracion = QStringLiteral("ta_configuracion");
        // The SQL literal o''brien stores the user o'brien.
        ejecuta(gBaseDatos(), "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('o''brien', '0405'), ('jefe', '0001')");
    }
    void TearDown() override {
        // Cases change the program name, so it is put back before the next test.
        Rutas::estableceNombrePrograma(QStringLiteral("LX_TRANSP"));
        BaseSesion::TearDown();
    }
    // Every row of the access log, without its id.
    QStringList registros() {
        QStringList r;
        ado::Recordset rs;
        rs.Open("SELECT Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario FROM Control_Acceso ORDER BY id",
                gBaseDatos().gCnn());
        for (; !rs.EOF_(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Fields(i).Value().toString();
            r << campos.join('|');
        }
        return r;
    }
};

TEST_P(ControlAcceso, RegistroDelIngreso) {
    const CasoAcceso& c = GetParam();
    for (const auto& [clave, valor] : c.ajustes)
        ejecuta(gBaseDatos(), QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                                  .arg(clave, valor));
    Rutas::estableceNombrePrograma(QString::fromUtf8(c.programa));
    gBaseDatos().gUsuario = QString::fromUtf8(c.usuario);
    gUsuarioLogeado = QStringLiteral("antes");

    RegistraAcceso(QString::fromUtf8(c.formulario));

    // The logged-in user becomes the connection's user even when no row is written.
    EXPECT_EQ(gUsuarioLogeado, gBaseDatos().gUsuario);
    const QStringList filas = registros();
    if (!c.esperado) {
        EXPECT_TRUE(filas.isEmpty());
        return;
    }
    ASSERT_EQ(filas.size(), 1);
    QStringList partes = QString::fromUtf8(c.esperado).split('|');
    // The time text goes at index 4, between Tarea and NombreUsuario, matching the column order in
    // registros.
    partes.insert(4, QStringLiteral("04/03/26 07:05"));
    EXPECT_EQ(filas.first(), partes.join('|'));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// Usuario is upper-cased, while NombreUsuario keeps the given case. An empty form means the
// program name. In ACCESO_SUPERUSUARIO the Tarea column gets the program name. Alias entries are
// trimmed and matched ignoring case, and are applied once: A becomes B, not LX_TRANSP, and B has
// no task. ACCESO_SIN_TAREA empties Tarea, and ACCESO_RESPALDO writes no row. The apostrophe is
// dropped from both user fields.
INSTANTIATE_TEST_SUITE_P(
    Casos, ControlAcceso,
    ::testing::Values(
        CasoAcceso{"TareaDelMenu", "demo", "", {}, "LX_TRANSP",
                   "PUESTO1|DEMO|LX_TRANSP|REPORTE DE CHOFERES|demo"},
        CasoAcceso{"SinTarea", "operario", "", {}, "LX_TRANSP", "PUESTO1|OPERARIO|LX_TRANSP||operario"},
        CasoAcceso{"ProgramaDado", "demo", "zq500mk", {}, "LX_TRANSP", "PUESTO1|DEMO|ZQ500MK|MENU PRINCIPAL|demo"},
        CasoAcceso{"ProgramaPrincipalSinTarea", "operario", "", {}, "ZQ500MK",
                   "PUESTO1|OPERARIO|ZQ500MK|MENU PRINCIPAL|operario"},
        CasoAcceso{"Superusuario", "JEFE", "", {{"ACCESO_SUPERUSUARIO", "jefe"}}, "LX_TRANSP",
                   "PUESTO1|JEFE|LX_TRANSP|LX_TRANSP|JEFE"},
        CasoAcceso{"Alias", "demo", "lx_transp2", {{"ACCESO_ALIAS", "OTRO=X; LX_TRANSP2 = LX_TRANSP"}}, "LX_TRANSP",
                   "PUESTO1|DEMO|LX_TRANSP|REPORTE DE CHOFERES|demo"},
        CasoAcceso{"AliasSeAplicaUnaVez", "demo", "A", {{"ACCESO_ALIAS", "A=B;B=LX_TRANSP"}}, "LX_TRANSP",
                   "PUESTO1|DEMO|B||demo"},
        CasoAcceso{"ProgramaSinTarea", "demo", "", {{"ACCESO_SIN_TAREA", "ventas, lx_transp"}}, "LX_TRANSP",
                   "PUESTO1|DEMO|LX_TRANSP||demo"},
        CasoAcceso{"ProgramaDeRespaldo", "demo", "Respaldo", {{"ACCESO_RESPALDO", "RESPALDO"}}, "LX_TRANSP", nullptr},
        CasoAcceso{"UsuarioConApostrofe", "o'brien", "", {}, "LX_TRANSP",
                   "PUESTO1|OBRIEN|LX_TRANSP|REPORTE DE CHOFERES|obrien"}),
    [](const auto& caso) { return std::string(caso.param.nombre); });

TEST_F(ControlAcceso, UsuarioConElNombreDeLaBaseRegistraElPrograma) {
    // Only the name is changed, so the user equal to it is treated like the superuser case: Tarea
    // holds the program name.
    gBaseDatos().gDBName = QStringLiteral("EMPRESA");   // the connection stays on the demo file
    gBaseDatos().gUsuario = QStringLiteral("empresa");
    RegistraAcceso({});
    const QStringList filas = registros();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas.first().section('|', 3, 3), "LX_TRANSP");
}

TEST_F(ControlAcceso, UnProgramaRenombradoSeRegistraConSuNombre) {
    // Nobody names the program: the executable's own name counts, whatever
    // the application calls itself.
    Rutas::estableceNombrePrograma({});
    // The asserts check the premise: the application name is LX_TRANSP while the file name
    // differs. Only then does the row prove that the file name wins.
    const QString propio = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    ASSERT_NE(propio.toUpper(), QStringLiteral("LX_TRANSP"));
    ASSERT_EQ(QCoreApplication::applicationName(), QStringLiteral("LX_TRANSP"));
    RegistraAcceso({});
    const QStringList filas = registros();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas.first().section('|', 2, 2), propio.toUpper());
    EXPECT_EQ(NombreProgramaActual(), propio);
}

TEST_F(ControlAcceso, ElGuionBajoDelNombreNoEsUnComodin) {
    // LXXTRANSP.EXE would match LX_TRANSP if the underscore were a LIKE wildcard. An empty Tarea
    // shows it is matched literally.
    ejecuta(gBaseDatos(), "INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('0999', 'LXXTRANSP.EXE', 'Otro')");
    ejecuta(gBaseDatos(), "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('pepe', '0999')");
    gBaseDatos().gUsuario = QStringLiteral("pepe");
    RegistraAcceso({});
    const QStringList filas = registros();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas.first().section('|', 3, 3), QString());
}

TEST_F(ControlAcceso, InsercionRechazadaSeInformaYSeRevierte) {
    // 60 characters exceed the column. The rejected insert leaves no log row, one dialog and one
    // AUX_ERR row, and the user is still set.
    RegistraAcceso(QString(60, 'X'));   // longer than the column
    EXPECT_TRUE(registros().isEmpty());
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(valor(gBaseDatos(), "SELECT COUNT(*) FROM AUX_ERR").toInt(), 1);
    EXPECT_EQ(gUsuarioLogeado, "demo");
}

// Another program writing the database: its transaction, with a row
// inserted, stays open until it is let go.
class OtroPrograma {
public:
    // BEGIN IMMEDIATE takes the write lock at once and keeps it. escribiendo_ is true only when
    // the journal mode, table, begin and insert all succeed. The busy time-out lets this setup
    // wait for a lock held elsewhere.
    OtroPrograma(const QString& archivo, const char* diario) {
        sqlite3_open(QFile::encodeName(archivo).constData(), &db_);
        sqlite3_busy_timeout(db_, 5000);
        const QByteArray sql = QByteArrayLiteral("PRAGMA journal_mode=") + diario +
                               "; CREATE TABLE IF NOT EXISTS t_otro(x); BEGIN IMMEDIATE; INSERT INTO t_otro VALUES (1);";
        escribiendo_ = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Rolls back before closing so the lock is always let go.
    ~OtroPrograma() {
        suelta();
        sqlite3_close(db_);
    }
    OtroPrograma(const OtroPrograma&) = delete;
    OtroPrograma& operator=(const OtroPrograma&) = delete;
    bool escribiendo() const { return escribiendo_; }
    // Can be called more than once; only the first call while writing rolls back.
    void suelta() {
        if (escribiendo_) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        escribiendo_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool escribiendo_ = false;
};

// The embedded backend, watched: how long each insert took, and what to do
// when the access log's batch fails.
class BackendQueMide : public ado::BackendSQLite {
public:
    // Runs when a batch throws, before the exception is passed on. The test uses it to let go of
    // the lock at that moment.
    std::function<void()> alFallarElLote;
    std::vector<std::pair<QString, qint64>> inserciones;   // statement, milliseconds

    // Only batches get the failure hook; statements with values are just timed.
    ado::Resultado ejecutaLote(const QString& sql, long timeout) override {
        try {
            return mide(sql, [&] { return ado::BackendSQLite::ejecutaLote(sql, timeout); });
        } catch (...) {
            if (alFallarElLote) alFallarElLote();
            throw;
        }
    }
    ado::Resultado ejecutaConValores(const QString& sql, const std::vector<QVariant>& valores, long timeout) override {
        return mide(sql, [&] { return ado::BackendSQLite::ejecutaConValores(sql, valores, timeout); });
    }
    // Milliseconds the insert into `tabla` took (-1: none was tried).
    qint64 duracion(const QString& tabla) const {
        for (const auto& [sql, ms] : inserciones)
            if (sql.contains(QStringLiteral("INSERT INTO ") + tabla, Qt::CaseInsensitive)) return ms;
        return -1;
    }

private:
    // Records the elapsed time of any statement containing INSERT, both when it returns and when
    // it throws. It then rethrows, so callers see the same failure.
    ado::Resultado mide(const QString& sql, const std::function<ado::Resultado()>& corre) {
        QElapsedTimer reloj;
        reloj.start();
        const auto anota = [&] {
            if (sql.contains(QStringLiteral("INSERT"), Qt::CaseInsensitive)) inserciones.emplace_back(sql, reloj.elapsed());
        };
        try {
            ado::Resultado r = corre();
            anota();
            return r;
        } catch (...) {
            anota();
            throw;
        }
    }
};

// The access log's insert waits the connection's time-out on a database
// that another program is writing, and fails; the failure's AUX_ERR row
// then waits a second at most, not the time-out again. When the other
// program has let go by then the row is written; when not, it goes to
// KVERR.LOG, one line with its columns. In the write-ahead log and in the
// rollback journal.
TEST_F(ControlAcceso, BaseOcupadaLaFilaDelErrorNoEsperaOtraVez) {
    struct Caso {
        const char* diario;
        bool sueltaAlFallar;   // the other program lets go once the insert failed
    };
    constexpr long kTiempo = 3;
    // The lock is kept under WAL and under the rollback journal, and let go at the failure under
    // WAL.
    for (const Caso& c : {Caso{"WAL", false}, Caso{"DELETE", false}, Caso{"WAL", true}}) {
        SCOPED_TRACE(std::string(c.diario) + (c.sueltaAlFallar ? ", let go" : ", kept"));
        // Each round starts from fresh databases, no dialogs and no log file, so counts don't pile
        // up across rounds.
        reiniciaBasesDatos();
        entorno.dialogos.mostrados.clear();
        const QString log = Rutas::carpetaTemporalPrograma() + QStringLiteral("KVERR.LOG");
        QFile::remove(log);
        OtroPrograma otro(archivoBase, c.diario);
        ASSERT_TRUE(otro.escribiendo());
        BackendQueMide* medido = nullptr;
        // The factory hands the next connection a measuring backend and keeps a pointer to it. It
        // is cleared right after, so later connections get the default backend.
        ado::estableceFabricaBackend([&](const ado::ParametrosConexion&) -> std::unique_ptr<ado::Backend> {
            auto b = std::make_unique<BackendQueMide>();
            medido = b.get();
            return b;
        });
        conectaPrincipal();
        ado::estableceFabricaBackend({});
        ASSERT_NE(medido, nullptr);
        if (c.sueltaAlFallar) medido->alFallarElLote = [&] { otro.suelta(); };
        // A 3-second time-out. The main insert must take at least 2900 ms, and the AUX_ERR insert
        // less than 3000 ms.
        gBaseDatos().gCnn().CommandTimeout = kTiempo;

        RegistraAcceso({});

        EXPECT_GE(medido->duracion(QStringLiteral("Control_Acceso")), kTiempo * 1000 - 100);
        const qint64 fila = medido->duracion(QStringLiteral("AUX_ERR"));
        EXPECT_GE(fila, 0) << "the row was not tried";
        EXPECT_LT(fila, kTiempo * 1000) << "the row waited the time-out again";
        ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
        EXPECT_TRUE(entorno.dialogos.mostrados[0].texto.startsWith(QStringLiteral("1222 : La base de datos ")))
            << entorno.dialogos.mostrados[0].texto.toStdString();
        // Let go before reading back, or these reads would hit the same lock.
        otro.suelta();
        // The log row never stays: its insert failed under the lock.
        EXPECT_EQ(valor(gBaseDatos(), "SELECT COUNT(*) FROM Control_Acceso").toInt(), 0);
        const QVariant error = valor(gBaseDatos(), "SELECT Error FROM AUX_ERR");
        QFile f(log);
        // The log is read as Windows-1252, the encoding its bytes are decoded from here.
        const QString lineas = f.open(QIODevice::ReadOnly) ? Utiles::DesdeWindows1252(f.readAll()) : QString();
        // Released at the failure, the AUX_ERR row is written with 1222 and nothing reaches
        // KVERR.LOG. Kept, AUX_ERR holds nothing, and the log has exactly one CRLF line carrying
        // routine, process, error, machine, user and SQL.
        if (c.sueltaAlFallar) {
            EXPECT_EQ(error.toInt(), 1222);
            EXPECT_FALSE(lineas.contains(QStringLiteral("GrabaErrorSQL"))) << lineas.toStdString();
        } else {
            EXPECT_TRUE(error.isNull());
            EXPECT_EQ(lineas.count(QStringLiteral("\r\n")), 1) << lineas.toStdString();
            for (const char* parte : {" Rutina: - GrabaErrorSQL Mensaje Fila de AUX_ERR no grabada (la base de datos "
                                      "estaba ocupada): Proceso LX_TRANSP, Error 1222, Descripcion 1222 : La base de datos ",
                                      ", pc puesto1, Usuario demo, SQL BEGIN TRANSACTION    INSERT INTO Control_Acceso ",
                                      "'demo') Respondió : \r\n"})
                EXPECT_TRUE(lineas.contains(QString::fromUtf8(parte))) << parte << "\n" << lineas.toStdString();
        }
    }
}

} // namespace

