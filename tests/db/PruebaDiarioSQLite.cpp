// Where the SQLite backend puts a file in the write-ahead log, and what the
// files beside it are left as when users with other rights share it.

#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/DB_Dll.h"
#include "db/GuionSQL.h"
#include "db/ado/BackendSQLite.h"
#include "db/ado/ErroresSQL.h"
#include "db/ado/Esquema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

using namespace ado;

namespace {

// A database file with the table T (x INTEGER) made by SQLite alone, as
// another tool would; in the log when `registro`.
void creaArchivo(const QString& archivo, bool registro = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, registro ? "CREATE TABLE T (x INTEGER); PRAGMA journal_mode = WAL;"
                                        : "CREATE TABLE T (x INTEGER);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// The journal the file keeps, from its header (its read and write format
// versions are 2 in the log, 1 in the rollback journal): reading it so
// makes nothing beside the file.
std::string modoDiario(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray cabecera = f.read(20);
    if (cabecera.size() < 20) return {};
    return cabecera[18] == 2 ? "wal" : cabecera[18] == 1 ? "delete" : "?";
}

bool junto(const QString& archivo, const char* sufijo) { return QFileInfo::exists(archivo + QLatin1String(sufijo)); }

// The log only on file systems known to be local; every share, FUSE mount,
// virtual machine's folder or unknown type keeps the rollback journal.
TEST(DiarioSQLite, ElRegistroSoloEnSistemasDeArchivosLocales) {
    struct Caso {
        const char* tipo;
        bool local;
    };
    const Caso casos[] = {
        {"ext4", true},        {"ext3", true},        {"ext2", true},
        {"xfs", true},         {"btrfs", true},       {"f2fs", true},
        {"zfs", true},         {"tmpfs", true},       {"overlay", true},
        {"EXT4", true},        {"msdos", true},
        {"nfs", false},        {"nfs4", false},       {"cifs", false},
        {"smb3", false},       {"fuse", false},       {"fuse.sshfs", false},
        {"fuse.gvfsd-fuse", false},                   {"fuseblk", false},
        {"fuse.vmhgfs-fuse", false},                  {"vmhgfs", false},
        {"vboxsf", false},     {"virtiofs", false},   {"9p", false},
        {"drvfs", false},      {"ceph", false},       {"glusterfs", false},
        {"davfs", false},      {"afs", false},        {"", false},
        {"ext4x", false},      {"unknown", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(sistemaDeArchivosLocal(QByteArray(c.tipo)), c.local) << "file system \"" << c.tipo << '"';

    // The choice made for the program's own file on the test's folder,
    // whatever that is.
    EntornoPrueba entorno;
    const QString archivo = entorno.carpeta() + QStringLiteral("diario.db");
    creaBaseDatos(archivo, false);
    const QByteArray tipo = tipoSistemaDeArchivos(archivo);
    EXPECT_FALSE(tipo.isEmpty());
    Connection cnn;
    cnn.Open(cadenaSQLite(archivo));
    EXPECT_EQ(valorDe(cnn, QStringLiteral("PRAGMA journal_mode")).toString(),
              sistemaDeArchivosLocal(tipo) ? QStringLiteral("wal") : QStringLiteral("delete"))
        << "file system " << tipo.constData();
}

// The log only for a file no other user may open (the program's own,
// 0600); a file its group or others may read or write goes back to the
// rollback journal, and no writer leaves files beside it.
TEST(DiarioSQLite, ElRegistroSoloEnArchivosQueNadieMasAbre) {
    EntornoPrueba entorno;
    if (!sistemaDeArchivosLocal(tipoSistemaDeArchivos(entorno.carpeta())))
        GTEST_SKIP() << "the test's folder keeps the rollback journal";
    struct Caso {
        int modo;
        const char* diario;
    };
    for (const Caso c : {Caso{0600, "wal"}, Caso{0640, "delete"}, Caso{0644, "delete"}, Caso{0660, "delete"},
                         Caso{0604, "delete"}, Caso{0606, "delete"}}) {
        SCOPED_TRACE(c.modo);
        const QString archivo = entorno.carpeta() + QStringLiteral("modo%1.db").arg(c.modo, 0, 8);
        creaArchivo(archivo, true);
        ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), mode_t(c.modo)), 0);
        {
            Connection cnn;
            cnn.Open(cadenaSQLite(archivo));
            cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (1)"));
        }
        EXPECT_EQ(modoDiario(archivo), c.diario);
        EXPECT_FALSE(junto(archivo, "-wal"));
        EXPECT_FALSE(junto(archivo, "-shm"));
        Connection otra;
        otra.Open(cadenaSQLite(archivo));
        EXPECT_EQ(valorDe(otra, QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
    }
}

// The file system is the real file's, links followed (of the file and of
// its folders), by the deepest mount that holds it.
TEST(DiarioSQLite, ElSistemaDeArchivosEsElDelArchivoReal) {
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QString r = QFileInfo(raiz.path()).canonicalFilePath();
    for (const char* c : {"/local", "/remoto", "/remoto/sub", "/con espacio"}) ASSERT_TRUE(QDir().mkpath(r + QLatin1String(c)));
    const auto archivo = [&](const char* n) {
        QFile f(r + QLatin1String(n));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    archivo("/remoto/base.db");
    archivo("/remoto/sub/base.db");
    archivo("/local/propia.db");
    archivo("/con espacio/base.db");
    ASSERT_TRUE(QFile::link(r + QStringLiteral("/remoto/base.db"), r + QStringLiteral("/local/enlace.db")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../local/propia.db"), r + QStringLiteral("/remoto/enlace.db")));
    ASSERT_TRUE(QFile::link(r + QStringLiteral("/remoto"), r + QStringLiteral("/local/carpeta")));
    QString escrito = r;
    escrito.replace(u' ', QStringLiteral("\\040"));
    const QByteArray montajes = QStringLiteral(
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 0:40 / %1/remoto rw,nosuid - fuse.sshfs servidor:/datos rw,user_id=0\n"
        "41 40 8:1 /x %1/remoto/sub rw shared:1 master:2 - ext4 /dev/sda1 rw\n"
        "42 22 0:41 / %1/con\\040espacio rw - nfs4 servidor:/b rw\n"
        "43 22 0:42 / %1/local rw - nfs4 servidor:/c rw\n"
        "44 43 8:1 /y %1/local rw - xfs /dev/sdb1 rw\n"
        "basura sin guion\n")
                                   .arg(escrito)
                                   .toUtf8();
    struct Caso {
        const char* ruta;
        const char* tipo;
        bool registro;
    };
    const Caso casos[] = {
        {"/local/propia.db", "xfs", true},             // the last of two mounts on one point
        {"/local/enlace.db", "fuse.sshfs", false},     // a link in a local folder to a FUSE mount
        {"/local/carpeta/base.db", "fuse.sshfs", false},  // through a linked folder
        {"/remoto/enlace.db", "xfs", true},            // a link on the mount to a local file
        {"/remoto/base.db", "fuse.sshfs", false},
        {"/remoto/sub/base.db", "ext4", true},         // a mount below another
        {"/con espacio/base.db", "nfs4", false},       // a point written with "\040"
        {"/local/nueva.db", "xfs", false},             // not made yet: the folder's type, no file to go by
    };
    for (const Caso& c : casos) {
        const QString ruta = r + QLatin1String(c.ruta);
        EXPECT_EQ(tipoSistemaDeArchivos(ruta, montajes).toStdString(), c.tipo) << c.ruta;
        EXPECT_EQ(usaRegistroDeEscritura(ruta, montajes), c.registro) << c.ruta;
    }
}

// A link in a local folder to a file on a FUSE mount: the file keeps the
// rollback journal, and nothing of the log is made beside the real file.
TEST(DiarioSQLite, UnEnlaceAUnMontajeFuseDejaElDiarioDeReversion) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount";
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty()) GTEST_SKIP() << "no bindfs";
    EntornoPrueba entorno;
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QString origen = raiz.path() + QStringLiteral("/origen"), montaje = raiz.path() + QStringLiteral("/montaje");
    ASSERT_TRUE(QDir().mkpath(origen));
    ASSERT_TRUE(QDir().mkpath(montaje));
    if (QProcess::execute(QStringLiteral("bindfs"), {origen, montaje}) != 0) GTEST_SKIP() << "FUSE cannot mount here";
    struct Desmonta {
        QString punto;
        ~Desmonta() { ::umount2(QFile::encodeName(punto).constData(), MNT_DETACH); }
    } desmonta{montaje};
    ASSERT_FALSE(sistemaDeArchivosLocal(tipoSistemaDeArchivos(montaje + QStringLiteral("/x"))));
    if (!sistemaDeArchivosLocal(tipoSistemaDeArchivos(entorno.carpeta())))
        GTEST_SKIP() << "the test's folder keeps the rollback journal";

    creaBaseDatos(montaje + QStringLiteral("/base.db"), false);
    const QString enlace = entorno.carpeta() + QStringLiteral("enlace.db");
    ASSERT_TRUE(QFile::link(montaje + QStringLiteral("/base.db"), enlace));
    Connection cnn;
    cnn.Open(cadenaSQLite(enlace));
    EXPECT_EQ(valorDe(cnn, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    cnn.Execute(QStringLiteral("INSERT INTO TA_USUARIOS (nombre) VALUES ('x')"));
    EXPECT_FALSE(junto(origen + QStringLiteral("/base.db"), "-wal"));
    EXPECT_FALSE(junto(origen + QStringLiteral("/base.db"), "-shm"));
    cnn.Close();
    EXPECT_EQ(modoDiario(origen + QStringLiteral("/base.db")), "delete");
}

// Another program writes the file (it holds the write lock for a moment)
// while this connection starts a transaction whose first write comes after
// a read: its own (the columns the adaptation of a statement looks up the
// first time, a query of the caller's), or a query still being walked.
// The write waits for the other program like any other wait, in the log
// and in the rollback journal, and both rows are there.
TEST(DiarioSQLite, LaEscrituraDeUnaTransaccionEsperaAlOtroPrograma) {
    EntornoPrueba entorno;
    struct Caso {
        const char* nombre;
        std::function<void(Connection&)> antes;   // before BeginTrans
        std::function<void(Connection&)> dentro;  // after it, before the write
    };
    std::optional<Recordset> recorrido;
    const Caso casos[] = {
        {"first statement of the connection", {}, {}},
        {"after a query of its own", {}, [](Connection& c) { valorDe(c, QStringLiteral("SELECT count(*) FROM T")); }},
        {"with a query half walked",
         [&](Connection& c) {
             recorrido.emplace();
             recorrido->Open(QStringLiteral("SELECT x FROM T ORDER BY rowid"), c);
         },
         {}},
    };
    int n = 0;
    for (const mode_t modo : {mode_t(0600), mode_t(0644)})
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (modo == 0600 ? ", log" : ", rollback journal"));
            const QString archivo = entorno.carpeta() + QStringLiteral("espera%1.db").arg(++n);
            creaArchivo(archivo);
            {
                Connection cnn;
                cnn.Open(cadenaSQLite(archivo));
                cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (10)"));
                cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (11)"));
            }
            ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), modo), 0);
            Connection cnn;
            cnn.CommandTimeout = 20;
            cnn.Open(cadenaSQLite(archivo));
            if (c.antes) c.antes(cnn);

            QProcess otro;
            otro.start(QCoreApplication::applicationDirPath() + QStringLiteral("/paso_sqlite"),
                       {QStringLiteral("escribe_y_retiene"), archivo, QStringLiteral("500")});
            ASSERT_TRUE(otro.waitForReadyRead(60000)) << otro.readAllStandardError().toStdString();
            try {
                cnn.BeginTrans();
                if (c.dentro) c.dentro(cnn);
                cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (2)"));
                cnn.CommitTrans();
            } catch (const ErrorAdo& e) {
                ADD_FAILURE() << e.Description.toStdString();
                if (cnn.EnTransaccion()) cnn.RollbackTrans();
            }
            ASSERT_TRUE(otro.waitForFinished(60000));
            EXPECT_EQ(otro.exitCode(), 0) << otro.readAllStandardError().toStdString();
            if (recorrido) {
                long filas = 0;
                for (; !recorrido->EOF_(); recorrido->MoveNext()) ++filas;
                EXPECT_EQ(filas, 2);
                recorrido.reset();
            }
            const QVariant filas =
                valorDe(cnn, QStringLiteral("SELECT group_concat(x) FROM (SELECT x FROM T ORDER BY x)"));
            EXPECT_EQ(filas.toString().toStdString(), "1,2,10,11");
            EXPECT_EQ(modoDiario(archivo), modo == 0600 ? "wal" : "delete");
        }
}

// A transaction waits for another program's write as long as the
// connection's time-out in force when it starts (0: no limit), whatever
// time-out the statement before it ran with, and whatever the opening
// waited: the row of AUX_ERR that a wait run out leaves waits a second,
// and the main connection's transactions after it still wait its
// time-out. The other program holds its write for 2.5 s.
struct CasoEspera {
    const char* nombre;
    // Makes the file with the table T and opens the connection (`propia`,
    // or the session's main one), running what comes before BeginTrans.
    std::function<Connection&(const EntornoPrueba&, Connection& propia)> prepara;
    bool espera;  // the transaction waits and writes; else it gives up first
};

void PrintTo(const CasoEspera& c, std::ostream* os) { *os << c.nombre; }

// The file with the table T, opened on `cnn` after its time-outs are set.
Connection& abreConT(const EntornoPrueba& entorno, Connection& cnn, long espera, long esperaApertura = 15) {
    const QString archivo = entorno.carpeta() + QStringLiteral("espera.db");
    creaArchivo(archivo);
    cnn.CommandTimeout = espera;
    cnn.ConnectionTimeout = esperaApertura;
    cnn.Open(cadenaSQLite(archivo));
    return cnn;
}

class EsperaDeLaTransaccion : public PruebaConEntorno, public ::testing::WithParamInterface<CasoEspera> {
protected:
    void TearDown() override { reiniciaBasesDatos(); }
};

TEST_P(EsperaDeLaTransaccion, EsperaElTiempoDeLaConexion) {
    Connection propia;
    Connection& cnn = GetParam().prepara(entorno, propia);
    ASSERT_EQ(cnn.State(), Estado::Open);
    const QString archivo = cnn.backend()->archivoBase();
    QProcess otro;
    otro.start(QCoreApplication::applicationDirPath() + QStringLiteral("/paso_sqlite"),
               {QStringLiteral("escribe_y_retiene"), archivo, QStringLiteral("2500")});
    ASSERT_TRUE(otro.waitForReadyRead(60000)) << otro.readAllStandardError().toStdString();
    try {
        cnn.BeginTrans();
        cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (2)"));
        cnn.CommitTrans();
        EXPECT_TRUE(GetParam().espera) << "it waited";
    } catch (const ErrorAdo& e) {
        EXPECT_FALSE(GetParam().espera) << e.Description.toStdString();
        ASSERT_GT(cnn.errors().Count(), 0);
        EXPECT_EQ(cnn.errors().Item(0).NativeError, Nativo::BloqueoAgotado) << e.Description.toStdString();
        EXPECT_FALSE(cnn.EnTransaccion());
    }
    ASSERT_TRUE(otro.waitForFinished(60000));
    EXPECT_EQ(otro.exitCode(), 0) << otro.readAllStandardError().toStdString();
    const QString filas = valorDe(cnn, QStringLiteral("SELECT group_concat(x) FROM (SELECT x FROM T ORDER BY x)")).toString();
    EXPECT_EQ(filas.toStdString(), GetParam().espera ? "1,2" : "1");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EsperaDeLaTransaccion,
    ::testing::Values(
        CasoEspera{"TrasLaFilaDeAuxErrDeUnaEsperaAgotada",
                   [](const EntornoPrueba& entorno, Connection&) -> Connection& {
                       DB_Dll& base = abreBaseVia(Via::Embebida, creaBasePrueba(entorno, false), QStringLiteral("demo"), false);
                       Connection& cnn = base.gCnn();
                       cnn.Execute(QStringLiteral("CREATE TABLE T (x INTEGER)"));
                       cnn.CommandTimeout = 30;
                       QString proceso;
                       GrabaErrorSQL(QStringLiteral("UPDATE X"), proceso, Nativo::BloqueoAgotado, QStringLiteral("ocupada"));
                       // The row is there (read by another connection: the
                       // main one runs nothing more before BeginTrans).
                       Connection otra;
                       otra.Open(cadenaSQLite(cnn.backend()->archivoBase()));
                       EXPECT_EQ(valorDe(otra, QStringLiteral("SELECT count(*) FROM AUX_ERR")).toInt(), 1);
                       return cnn;
                   },
                   true},
        CasoEspera{"TrasUnaSentenciaDeUnSegundo",
                   [](const EntornoPrueba& entorno, Connection& cnn) -> Connection& {
                       abreConT(entorno, cnn, 1).Execute(QStringLiteral("DELETE FROM T"));
                       cnn.CommandTimeout = 30;
                       return cnn;
                   },
                   true},
        CasoEspera{"NadaDesdeQueSeAbrioConUnSegundo",
                   [](const EntornoPrueba& entorno, Connection& cnn) -> Connection& {
                       return abreConT(entorno, cnn, 30, 1);
                   },
                   true},
        // The backend's last wait, the opening's and the transaction's are
        // one number: the new connection still waits it.
        CasoEspera{"AbiertaOtraVezSobreElMismoMotor",
                   [](const EntornoPrueba& entorno, Connection& cnn) -> Connection& {
                       cnn.estableceBackend(std::make_unique<BackendSQLite>());
                       abreConT(entorno, cnn, 15).Execute(QStringLiteral("DELETE FROM T"));
                       cnn.Close();
                       cnn.Open();
                       return cnn;
                   },
                   true},
        CasoEspera{"SinLimite",
                   [](const EntornoPrueba& entorno, Connection& cnn) -> Connection& {
                       abreConT(entorno, cnn, 1).Execute(QStringLiteral("DELETE FROM T"));
                       cnn.CommandTimeout = 0;
                       return cnn;
                   },
                   true},
        CasoEspera{"UnSegundoTrasUnaSentenciaDeTreinta",
                   [](const EntornoPrueba& entorno, Connection& cnn) -> Connection& {
                       abreConT(entorno, cnn, 30).Execute(QStringLiteral("DELETE FROM T"));
                       cnn.CommandTimeout = 1;
                       return cnn;
                   },
                   false}),
    [](const auto& caso) { return std::string(caso.param.nombre); });

// In the rollback journal a commit waits for another program's reading to
// end: it waits the connection's time-out, not that of the statement run
// last in the transaction (a wait of 1 s, as GrabaErrorSQL's, restored).
TEST(DiarioSQLite, ElCommitEsperaElTiempoDeLaConexion) {
    EntornoPrueba entorno;
    const QString archivo = entorno.carpeta() + QStringLiteral("commit.db");
    creaArchivo(archivo);
    ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0644), 0);
    Connection cnn;
    cnn.CommandTimeout = 30;
    cnn.Open(cadenaSQLite(archivo));
    ASSERT_EQ(valorDe(cnn, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (1)"));
    QProcess otro;
    otro.start(QCoreApplication::applicationDirPath() + QStringLiteral("/paso_sqlite"),
               {QStringLiteral("lee_y_retiene"), archivo, QStringLiteral("2500")});
    ASSERT_TRUE(otro.waitForReadyRead(60000)) << otro.readAllStandardError().toStdString();
    cnn.CommandTimeout = 1;
    cnn.Execute(QStringLiteral("UPDATE T SET x = 2"));
    cnn.CommandTimeout = 30;
    EXPECT_NO_THROW(cnn.CommitTrans());
    ASSERT_TRUE(otro.waitForFinished(60000));
    EXPECT_EQ(otro.exitCode(), 0) << otro.readAllStandardError().toStdString();
    EXPECT_EQ(valorDe(cnn, QStringLiteral("SELECT group_concat(x) FROM T")).toString().toStdString(), "2");
}

// A commit that gives up (in the rollback journal another program reads
// for 3 s, longer than the connection's wait of 1 s) leaves the
// transaction the caller's: the connection says it is in one, and once
// the reader let go it commits when tried again (the row is kept), or it
// rolls back: then another program writes at once, and what this
// connection writes afterwards, a statement and a transaction, is kept
// after it closes. The same for a batch's BEGIN TRAN ... COMMIT TRAN, on
// the embedded backend and through the SQLite ODBC driver (whose wait is
// the connection's time-out).
// While that transaction is open no other begins inside it (`iniciaOtra`):
// a BeginTrans, or a batch's BEGIN TRAN, is refused and leaves it open;
// what the caller writes meanwhile (the row 5 after the refused BeginTrans,
// the statement 6) goes into it, and the commit tried again keeps it all.
// Nested inside it, the new transaction's commit would only lower a count
// and answer for rows that the close then drops.
struct CasoCommitRendido {
    Via via;
    bool lote;      // the batch's transaction (else BeginTrans, CommitTrans)
    bool confirma;  // tried again (else rolled back)
    bool iniciaOtra = false;  // begins another before the reader lets go
};

void PrintTo(const CasoCommitRendido& c, std::ostream* os) {
    *os << (c.via == Via::Embebida ? "SQLite" : "ODBC") << (c.lote ? ", batch" : "")
        << (c.iniciaOtra ? ", another begun" : "") << (c.confirma ? ", committed again" : ", rolled back");
}

class CommitRendido : public PruebaConEntorno, public ::testing::WithParamInterface<CasoCommitRendido> {};

TEST_P(CommitRendido, LaTransaccionSigueSiendoDeQuienLlama) {
    const CasoCommitRendido c = GetParam();
    if (viaAusente(c.via)) GTEST_SKIP() << "no SQLite ODBC driver";
    const QString paso = QCoreApplication::applicationDirPath() + QStringLiteral("/paso_sqlite");
    const QString archivo = entorno.carpeta() + QStringLiteral("rendido.db");
    creaArchivo(archivo);
    ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0644), 0);
    Connection cnn;
    cnn.CommandTimeout = 1;
    cnn.ConnectionTimeout = 1;
    cnn.Open(cadenaVia(c.via, archivo));
    ASSERT_EQ(valorDe(cnn, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));

    QProcess lector;
    lector.start(paso, {QStringLiteral("lee_y_retiene"), archivo, QStringLiteral("3000")});
    ASSERT_TRUE(lector.waitForReadyRead(60000)) << lector.readAllStandardError().toStdString();
    try {
        if (c.lote) {
            cnn.ExecuteLote(QStringLiteral("BEGIN TRAN\nINSERT INTO T (x) VALUES (1)\nCOMMIT TRAN"));
        } else {
            cnn.BeginTrans();
            cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (1)"));
            cnn.CommitTrans();
        }
        ADD_FAILURE() << "the commit did not give up";
    } catch (const ErrorAdo& e) {
        ASSERT_GT(cnn.errors().Count(), 0);
        EXPECT_EQ(cnn.errors().Item(0).NativeError, Nativo::BloqueoAgotado) << e.Description.toStdString();
        EXPECT_NE(e.Description.indexOf(QStringLiteral("está en uso por otro programa")), -1)
            << e.Description.toStdString();
    }
    EXPECT_TRUE(cnn.EnTransaccion());
    if (c.iniciaOtra) {
        try {
            if (c.lote) {
                cnn.ExecuteLote(QStringLiteral("BEGIN TRAN\nINSERT INTO T (x) VALUES (5)\nCOMMIT TRAN"));
            } else {
                cnn.BeginTrans();
            }
            ADD_FAILURE() << "another transaction began inside the one whose commit gave up";
        } catch (const ErrorAdo& e) {
            EXPECT_EQ(e.Description.toStdString(),
                      "La última confirmación de la transacción no se completó: confírmela de nuevo o deshágala "
                      "antes de iniciar otra.");
            ASSERT_GT(cnn.errors().Count(), 0);
            EXPECT_EQ(cnn.errors().Item(0).SQLState, QStringLiteral("25000"));
        }
        EXPECT_TRUE(cnn.EnTransaccion());
        try {
            if (!c.lote) cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (5)"));
            cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (6)"));
        } catch (const ErrorAdo& e) {
            ADD_FAILURE() << e.Description.toStdString();
        }
    }
    ASSERT_TRUE(lector.waitForFinished(60000));
    EXPECT_EQ(lector.exitCode(), 0) << lector.readAllStandardError().toStdString();

    try {
        if (c.confirma)
            cnn.CommitTrans();
        else
            cnn.RollbackTrans();
    } catch (const ErrorAdo& e) {
        ADD_FAILURE() << e.Description.toStdString();
    }
    EXPECT_FALSE(cnn.EnTransaccion());
    QProcess otro;
    otro.start(paso, {QStringLiteral("escribe_directo"), archivo, QStringLiteral("2"), QStringLiteral("1000")});
    ASSERT_TRUE(otro.waitForFinished(60000));
    EXPECT_EQ(otro.exitCode(), 0) << otro.readAllStandardError().toStdString();
    try {
        cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (3)"));
        cnn.BeginTrans();
        cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (4)"));
        cnn.CommitTrans();
    } catch (const ErrorAdo& e) {
        ADD_FAILURE() << e.Description.toStdString();
    }
    cnn.Close();

    Connection otra;
    otra.Open(cadenaSQLite(archivo));
    const char* filas = !c.confirma ? "2,3,4" : !c.iniciaOtra ? "1,2,3,4" : c.lote ? "1,2,3,4,6" : "1,2,3,4,5,6";
    EXPECT_EQ(valorDe(otra, QStringLiteral("SELECT group_concat(x) FROM (SELECT x FROM T ORDER BY x)"))
                  .toString()
                  .toStdString(),
              filas);
}

INSTANTIATE_TEST_SUITE_P(Casos, CommitRendido,
                         ::testing::Values(CasoCommitRendido{Via::Embebida, false, true},
                                           CasoCommitRendido{Via::Embebida, false, false},
                                           CasoCommitRendido{Via::Embebida, true, true},
                                           CasoCommitRendido{Via::Embebida, true, false},
                                           CasoCommitRendido{Via::Embebida, false, true, true},
                                           CasoCommitRendido{Via::Embebida, true, true, true},
                                           CasoCommitRendido{Via::ODBC, false, true},
                                           CasoCommitRendido{Via::ODBC, false, false},
                                           CasoCommitRendido{Via::ODBC, true, true},
                                           CasoCommitRendido{Via::ODBC, true, false},
                                           CasoCommitRendido{Via::ODBC, false, true, true},
                                           CasoCommitRendido{Via::ODBC, true, true, true}),
                         [](const auto& i) {
                             return std::string(i.param.via == Via::Embebida ? "SQLite" : "ODBC") +
                                    (i.param.lote ? "Lote" : "") + (i.param.iniciaOtra ? "IniciaOtra" : "") +
                                    (i.param.confirma ? "Confirma" : "Revierte");
                         });

// A connection that may only read still starts a transaction and reads in
// it; a write in it is refused as read-only, as outside one.
TEST(DiarioSQLite, UnaConexionQueSoloLeeLeeEnSuTransaccion) {
    EntornoPrueba entorno;
    const QString archivo = entorno.carpeta() + QStringLiteral("lectura.db");
    creaArchivo(archivo);
    Connection cnn;
    cnn.Open(cadenaSQLite(archivo));
    cnn.Execute(QStringLiteral("PRAGMA query_only = ON"));
    ASSERT_NO_THROW(cnn.BeginTrans());
    EXPECT_EQ(valorDe(cnn, QStringLiteral("SELECT count(*) FROM T")).toInt(), 0);
    try {
        cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (1)"));
        ADD_FAILURE() << "written";
    } catch (const ErrorAdo& e) {
        EXPECT_NE(e.Description.indexOf(QStringLiteral("es de sólo lectura")), -1) << e.Description.toStdString();
    }
    EXPECT_NO_THROW(cnn.RollbackTrans());
}

// Users of one file, each running the program's connection (paso_sqlite)
// under its own user id and groups.
class Usuarios : public ::testing::Test {
protected:
    struct Usuario {
        uid_t uid;
        gid_t gid;
        const char* grupos;  // setpriv's --groups, or nullptr for none
    };
    static constexpr Usuario kDueno{4242, 4242, nullptr};
    static constexpr Usuario kLector{65534, 65534, nullptr};

    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to run steps under other user ids";
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) GTEST_SKIP() << "no setpriv";
        ASSERT_TRUE(raiz.isValid());
        temporal = raiz.path() + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkdir(temporal));
        ::chmod(QFile::encodeName(raiz.path()).constData(), 0755);
        ::chmod(QFile::encodeName(temporal).constData(), 01777);
        // The steps run from a copy in this folder, which every user may
        // enter: the build folder may sit where the other users cannot
        // (a clone in root's home, 0700), and a step that starts itself
        // again as another program needs its own path reachable too.
        programaPaso = raiz.path() + QStringLiteral("/paso_sqlite");
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/paso_sqlite"), programaPaso));
        ASSERT_EQ(::chmod(QFile::encodeName(programaPaso).constData(), 0755), 0);
    }

    // The shared folder, with its owner group and mode, and the file in it
    // with its owner, group and mode (in the log when `registro`).
    void comparte(mode_t modoCarpeta, gid_t grupoCarpeta, uid_t dueno, gid_t grupo, mode_t modo, bool registro) {
        carpeta = raiz.path() + QStringLiteral("/compartida");
        ASSERT_TRUE(QDir().mkdir(carpeta));
        ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), 0, grupoCarpeta), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), modoCarpeta), 0);
        archivo = carpeta + QStringLiteral("/compartida.db");
        creaArchivo(archivo, registro);
        ASSERT_EQ(::chown(QFile::encodeName(archivo).constData(), dueno, grupo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), modo), 0);
    }

    struct Salida {
        int codigo = -1;
        std::string texto;  // output, or the error's text
    };

    QProcess* inicia(const Usuario& u, const char* paso, const QString& ruta = {}, const QStringList& mas = {}) {
        auto* p = new QProcess;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("HOME"), temporal);
        e.insert(QStringLiteral("TMPDIR"), temporal);
        e.remove(QStringLiteral("TMP"));
        e.remove(QStringLiteral("TEMP"));
        e.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        p->setProcessEnvironment(e);
        QStringList args{QStringLiteral("--reuid=%1").arg(u.uid), QStringLiteral("--regid=%1").arg(u.gid),
                         u.grupos ? QStringLiteral("--groups=%1").arg(QLatin1String(u.grupos))
                                  : QStringLiteral("--clear-groups"),
                         programaPaso, QString::fromLatin1(paso), ruta.isEmpty() ? archivo : ruta};
        p->start(QStringLiteral("setpriv"), args + mas);
        return p;
    }

    Salida termina(QProcess* p) {
        Salida s;
        if (p->state() != QProcess::NotRunning) p->closeWriteChannel();
        if (p->waitForFinished(60000) && p->exitStatus() == QProcess::NormalExit) s.codigo = p->exitCode();
        s.texto = (s.codigo == 0 ? p->readAllStandardOutput() : p->readAllStandardError()).trimmed().toStdString();
        delete p;
        return s;
    }

    Salida corre(const Usuario& u, const char* paso, const QString& ruta = {}) { return termina(inicia(u, paso, ruta)); }

    // The files beside the database and their owners.
    std::vector<std::pair<QString, uid_t>> archivos() const {
        std::vector<std::pair<QString, uid_t>> r;
        for (const QString& n : QDir(carpeta).entryList(QDir::Files, QDir::Name))
            r.emplace_back(n, QFileInfo(carpeta + u'/' + n).ownerId());
        return r;
    }

    bool de(const Usuario& u) const {
        for (const auto& [n, uid] : archivos())
            if (uid == u.uid) return true;
        return false;
    }

    void borraDiario() {
        QFile::remove(archivo + QStringLiteral("-wal"));
        QFile::remove(archivo + QStringLiteral("-shm"));
    }

    QTemporaryDir raiz;
    QString carpeta, temporal, archivo;
    QString programaPaso;  // the steps' program, where every user may run it
};

// The owner, who may write the file (0644), and another user who may only
// read it, in a folder both may write.
class DosUsuarios : public Usuarios {
protected:
    void SetUp() override {
        Usuarios::SetUp();
        if (!IsSkipped()) comparte(0777, 0, kDueno.uid, kDueno.gid, 0644, true);
    }
};

// A reader makes nothing beside a file in the log: it reads through the
// files a writer keeps there; where they are missing it is told which, and
// still makes nothing. The owner's program then puts the file in the
// rollback journal, which the reader reads with no files beside it.
TEST_F(DosUsuarios, QuienSoloLeeNoDejaLaBaseDeSoloLecturaASuDueno) {
    QProcess* herramienta = inicia(kDueno, "lee_directo_y_espera");
    ASSERT_TRUE(herramienta->waitForReadyRead(60000));
    Salida s = corre(kLector, "lee");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_EQ(s.texto, "0");
    EXPECT_FALSE(de(kLector));
    herramienta->write("\n");
    ASSERT_EQ(termina(herramienta).codigo, 0);

    // The log's files removed (the tool closed the file last), then only the index.
    ASSERT_FALSE(junto(archivo, "-wal"));
    s = corre(kLector, "lee");
    EXPECT_EQ(s.codigo, 1);
    EXPECT_NE(s.texto.find("faltan sus archivos compartida.db-wal y compartida.db-shm"), std::string::npos) << s.texto;
    EXPECT_NE(s.texto.find("un usuario que pueda escribirla"), std::string::npos) << s.texto;
    {
        QFile wal(archivo + QStringLiteral("-wal"));
        ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chown(QFile::encodeName(archivo + QStringLiteral("-wal")).constData(), kDueno.uid, kDueno.gid), 0);
    s = corre(kLector, "lee");
    EXPECT_EQ(s.codigo, 1);
    EXPECT_NE(s.texto.find("y falta su archivo compartida.db-shm. Este usuario no puede escribir la base y no lo crea"),
              std::string::npos)
        << s.texto;
    EXPECT_FALSE(de(kLector));

    s = corre(kDueno, "escribe");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_EQ(modoDiario(archivo), "delete");
    s = corre(kLector, "lee");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_EQ(s.texto, "1");
    EXPECT_FALSE(de(kLector));
}

// A reader never keeps the owner's writes out: its query half read, the
// owner writes at once.
TEST_F(DosUsuarios, QuienSoloLeeNoDetieneLaEscrituraDelDueno) {
    ASSERT_EQ(corre(kDueno, "escribe").codigo, 0);
    QProcess* lector = inicia(kLector, "lee_y_espera");
    ASSERT_TRUE(lector->waitForReadyRead(60000));
    EXPECT_EQ(lector->readLine().trimmed(), QByteArray("1"));
    const Salida s = corre(kDueno, "escribe");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    lector->write("\n");
    const Salida l = termina(lector);
    EXPECT_EQ(l.codigo, 0) << l.texto;
    EXPECT_EQ(l.texto, "1");
    EXPECT_FALSE(de(kLector));
}

// The log's files left by another user's tool (SQLite alone, as any tool
// opens a file) that the owner cannot write: the owner's program removes
// those beside the real file when no connection has it open, also when it
// opens the file through a link in another folder, and writes.
TEST_F(DosUsuarios, ElDuenoQuitaLosArchivosVaciosQueOtroDejo) {
    Salida s = corre(kLector, "lee_directo");
    ASSERT_EQ(s.codigo, 0) << s.texto;
    ASSERT_TRUE(de(kLector));
    const QString otra = raiz.path() + QStringLiteral("/otra");
    ASSERT_TRUE(QDir().mkdir(otra));
    ::chmod(QFile::encodeName(otra).constData(), 0755);
    ASSERT_TRUE(QFile::link(archivo, otra + QStringLiteral("/enlace.db")));
    s = corre(kDueno, "escribe", otra + QStringLiteral("/enlace.db"));
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_FALSE(de(kLector));
    s = corre(kLector, "lee");
    EXPECT_EQ(s.texto, "1");

    // While the other user's tool has the file open, nothing is removed,
    // and the owner is told why it cannot write.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    QProcess* herramienta = inicia(kLector, "lee_directo_y_espera");
    ASSERT_TRUE(herramienta->waitForReadyRead(60000));
    const auto antes = archivos();
    s = corre(kDueno, "escribe");
    EXPECT_EQ(s.codigo, 1);
    EXPECT_NE(s.texto.find("es de sólo lectura para este usuario: quedan sus archivos compartida.db-wal y "
                           "compartida.db-shm, del usuario nobody"),
              std::string::npos)
        << s.texto;
    EXPECT_NE(s.texto.find("otro programa tiene la base abierta"), std::string::npos) << s.texto;
    EXPECT_EQ(archivos(), antes);
    herramienta->write("\n");
    EXPECT_EQ(termina(herramienta).codigo, 0);
}

// The owner's own file that nobody may write (0444), in the log with no
// files beside it: the owner reads it (what SQLite makes beside it is his);
// another user is told to have the owner open it first. Made writable
// again, the owner writes, whatever its reading left.
TEST_F(DosUsuarios, ElDuenoLeeSuArchivoDeSoloLectura) {
    ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0444), 0);
    ASSERT_FALSE(junto(archivo, "-wal"));
    Salida s = corre(kLector, "lee");
    EXPECT_EQ(s.codigo, 1);
    EXPECT_NE(s.texto.find("faltan sus archivos compartida.db-wal y compartida.db-shm. Este usuario no puede escribir "
                           "la base y no los crea: ábrala antes su dueño, 4242."),
              std::string::npos)
        << s.texto;
    s = corre(kDueno, "lee");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_EQ(s.texto, "0");
    s = corre(kLector, "lee");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_FALSE(de(kLector));

    ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0644), 0);
    s = corre(kDueno, "escribe");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    s = corre(kLector, "lee");
    EXPECT_EQ(s.texto, "1");
}

// Two connections of one process to the program's own file, with an
// index beside it that this user cannot write: opening the second one
// never releases the locks of the first, so another program never takes
// itself for the file's last user and no committed row is lost.
TEST_F(Usuarios, UnaSegundaConexionNoSueltaLosCandadosDeLaPrimera) {
    comparte(0755, 0, kLector.uid, kLector.gid, 0600, false);
    ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), kLector.uid, kLector.gid), 0);
    const Salida s = corre(kLector, "dos_conexiones");
    ASSERT_EQ(s.codigo, 0) << s.texto;
    const auto lineas = QString::fromStdString(s.texto).split(u'\n');
    ASSERT_EQ(lineas.size(), 2) << s.texto;
    EXPECT_GT(lineas[0].toInt(), 0) << "locks held after the second connection opened";
    EXPECT_EQ(lineas[1].toStdString(), "1,2,3,4");
}

// Where the kernel keeps the owner from removing another user's files (a
// folder with the sticky bit, as /tmp), the refused write says so and
// whose they are.
TEST_F(Usuarios, LoQueImpideEscribirSeNombra) {
    comparte(01777, 0, kDueno.uid, kDueno.gid, 0644, true);
    ASSERT_EQ(corre(kLector, "lee_directo").codigo, 0);
    ASSERT_TRUE(de(kLector));
    const Salida s = corre(kDueno, "escribe");
    EXPECT_EQ(s.codigo, 1);
    EXPECT_NE(s.texto.find("quedan sus archivos compartida.db-wal y compartida.db-shm, del usuario nobody, que este "
                           "usuario no puede escribir, y su carpeta solo deja quitar a cada usuario sus propios "
                           "archivos (bit sticky)"),
              std::string::npos)
        << s.texto;
}

// Two users of one group write a file the group may write (0664), in turn
// and while the other reads, in a folder of the group with the setgid bit,
// one without it, and one with the sticky bit as /tmp. Each has its own
// primary group, as users have.
class DosEscritores : public Usuarios, public ::testing::WithParamInterface<mode_t> {
protected:
    static constexpr gid_t kGrupo = 5000;
    static constexpr Usuario kUno{4242, 4242, "5000"};
    static constexpr Usuario kOtro{4343, 4343, "5000"};

    void SetUp() override {
        Usuarios::SetUp();
        if (!IsSkipped()) comparte(GetParam(), GetParam() & S_ISVTX ? 0 : kGrupo, kUno.uid, kGrupo, 0664, false);
    }
};

TEST_P(DosEscritores, AmbosEscribenPorTurnoYMientrasElOtroLee) {
    for (const Usuario* u : {&kUno, &kOtro, &kUno, &kOtro}) {
        const Salida s = corre(*u, "escribe");
        EXPECT_EQ(s.codigo, 0) << u->uid << ": " << s.texto;
    }
    for (const auto& [lee, escribe] : {std::pair{&kUno, &kOtro}, std::pair{&kOtro, &kUno}}) {
        QProcess* lector = inicia(*lee, "lee_y_espera");
        ASSERT_TRUE(lector->waitForReadyRead(60000));
        const Salida s = corre(*escribe, "escribe");
        EXPECT_EQ(s.codigo, 0) << escribe->uid << ": " << s.texto;
        lector->write("\n");
        EXPECT_EQ(termina(lector).codigo, 0);
    }
    const Salida s = corre(kOtro, "lee");
    EXPECT_EQ(s.texto, "6");
    EXPECT_EQ(archivos().size(), 1u) << "files left beside the database";
}

// One of them killed in the middle of a transaction: the other plays his
// journal back and writes at once, in every folder (in the sticky one he
// cannot remove it, and empties it), and the unfinished row is not there.
TEST_P(DosEscritores, ElQueMuereEnMedioDeUnaTransaccionNoDejaAfueraAlOtro) {
    ASSERT_EQ(corre(kUno, "escribe").codigo, 0);
    QProcess* muere = inicia(kUno, "escribe_y_espera");
    ASSERT_TRUE(muere->waitForReadyRead(60000));
    ASSERT_TRUE(junto(archivo, "-journal"));
    muere->kill();
    muere->waitForFinished(60000);
    delete muere;
    Salida s = corre(kOtro, "escribe");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    s = corre(kOtro, "lee");
    EXPECT_EQ(s.texto, "2");
    s = corre(kUno, "escribe");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_EQ(corre(kUno, "lee").texto, "3");
}

INSTANTIATE_TEST_SUITE_P(Carpetas, DosEscritores, ::testing::Values(mode_t(02775), mode_t(0775), mode_t(01777)),
                         [](const auto& i) {
                             return i.param & S_ISGID ? "setgid" : i.param & S_ISVTX ? "sticky" : "comun";
                         });

} // namespace
