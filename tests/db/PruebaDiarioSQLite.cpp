// Where the SQLite backend puts a file in the write-ahead log, and what the
// log's files beside it are left as when users with other rights share it.

#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/ado/BackendSQLite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

using namespace ado;

namespace {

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
        {"EXT4", true},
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

    // The choice made on the test's own folder, whatever it is.
    EntornoPrueba entorno;
    const QString archivo = entorno.carpeta() + QStringLiteral("diario.db");
    {
        BackendSQLite crea(true);
        ParametrosConexion p;
        p.baseDatos = archivo;
        crea.abre(p);
    }
    const QByteArray tipo = tipoSistemaDeArchivos(archivo);
    EXPECT_FALSE(tipo.isEmpty());
    Connection cnn;
    cnn.Open(cadenaSQLite(archivo));
    EXPECT_EQ(valorDe(cnn, QStringLiteral("PRAGMA journal_mode")).toString(),
              sistemaDeArchivosLocal(tipo) ? QStringLiteral("wal") : QStringLiteral("delete"))
        << "file system " << tipo.constData();
}

// A writer leaves the log's files (the log emptied) only beside a file
// others may read; the program's own 0600 files are left alone, as SQLite
// leaves them.
TEST(DiarioSQLite, ElEscritorDejaLosArchivosDelRegistroSoloSiOtrosPuedenLeer) {
    EntornoPrueba entorno;
    if (!sistemaDeArchivosLocal(tipoSistemaDeArchivos(entorno.carpeta())))
        GTEST_SKIP() << "the test's folder keeps the rollback journal";
    for (const int modo : {0600, 0640, 0644}) {
        SCOPED_TRACE(modo);
        const QString archivo = entorno.carpeta() + QStringLiteral("modo%1.db").arg(modo, 0, 8);
        {
            BackendSQLite crea(true);
            ParametrosConexion p;
            p.baseDatos = archivo;
            crea.abre(p);
            crea.ejecutaScript(QStringLiteral("CREATE TABLE T (x INTEGER)"));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), mode_t(modo)), 0);
        {
            Connection cnn;
            cnn.Open(cadenaSQLite(archivo));
            cnn.Execute(QStringLiteral("INSERT INTO T (x) VALUES (1)"));
            EXPECT_TRUE(QFileInfo::exists(archivo + QStringLiteral("-wal")));
        }
        const bool quedan = modo != 0600;
        EXPECT_EQ(QFileInfo::exists(archivo + QStringLiteral("-wal")), quedan);
        EXPECT_EQ(QFileInfo::exists(archivo + QStringLiteral("-shm")), quedan);
        if (quedan) {
            EXPECT_EQ(QFileInfo(archivo + QStringLiteral("-wal")).size(), 0);
        }
        Connection otra;
        otra.Open(cadenaSQLite(archivo));
        EXPECT_EQ(valorDe(otra, QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
    }
}

// Two users of one file in a folder both may write: the owner, who may
// write the file (0644), and another who may only read it. Each runs the
// program's connection (paso_sqlite) under its own user id.
class DosUsuarios : public ::testing::Test {
protected:
    static constexpr uid_t kDueno = 4242;
    static constexpr uid_t kLector = 65534;

    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to run steps under other user ids";
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) GTEST_SKIP() << "no setpriv";
        ASSERT_TRUE(raiz.isValid());
        carpeta = raiz.path() + QStringLiteral("/compartida");
        temporal = raiz.path() + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkdir(carpeta));
        ASSERT_TRUE(QDir().mkdir(temporal));
        ::chmod(QFile::encodeName(raiz.path()).constData(), 0755);
        ::chmod(QFile::encodeName(carpeta).constData(), 0777);
        ::chmod(QFile::encodeName(temporal).constData(), 01777);
        archivo = carpeta + QStringLiteral("/compartida.db");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE T (x INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ASSERT_EQ(::chown(QFile::encodeName(archivo).constData(), kDueno, kDueno), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0644), 0);
    }

    struct Salida {
        int codigo = -1;
        std::string texto;  // output, or the error's text
    };

    QProcess* inicia(uid_t uid, const char* paso) {
        auto* p = new QProcess;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("HOME"), temporal);
        e.insert(QStringLiteral("TMPDIR"), temporal);
        e.remove(QStringLiteral("TMP"));
        e.remove(QStringLiteral("TEMP"));
        e.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        p->setProcessEnvironment(e);
        p->start(QStringLiteral("setpriv"),
                 {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                  QStringLiteral("--clear-groups"),
                  QCoreApplication::applicationDirPath() + QStringLiteral("/paso_sqlite"),
                  QString::fromLatin1(paso), archivo});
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

    Salida corre(uid_t uid, const char* paso) { return termina(inicia(uid, paso)); }

    // The files beside the database and their owners.
    std::vector<std::pair<QString, uid_t>> archivos() const {
        std::vector<std::pair<QString, uid_t>> r;
        for (const QString& n : QDir(carpeta).entryList(QDir::Files, QDir::Name))
            r.emplace_back(n, QFileInfo(carpeta + u'/' + n).ownerId());
        return r;
    }

    bool delLector() const {
        for (const auto& [n, uid] : archivos())
            if (uid == kLector) return true;
        return false;
    }

    void borraDiario() {
        QFile::remove(archivo + QStringLiteral("-wal"));
        QFile::remove(archivo + QStringLiteral("-shm"));
    }

    QTemporaryDir raiz;
    QString carpeta, temporal, archivo;
};

// The reader makes nothing beside the file, so the owner writes after it;
// where the log's files are missing, the reader is told why and still
// makes nothing.
TEST_F(DosUsuarios, QuienSoloLeeNoDejaLaBaseDeSoloLecturaASuDueno) {
    Salida s = corre(kDueno, "escribe");
    ASSERT_EQ(s.codigo, 0) << s.texto;
    s = corre(kLector, "lee");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_EQ(s.texto, "1");
    EXPECT_FALSE(delLector());
    s = corre(kDueno, "escribe");
    EXPECT_EQ(s.codigo, 0) << s.texto;

    // The log's files removed (another tool closed the file last, or it was
    // copied alone).
    borraDiario();
    s = corre(kLector, "lee");
    EXPECT_EQ(s.codigo, 1);
    EXPECT_NE(s.texto.find("faltan sus archivos compartida.db-wal y compartida.db-shm"), std::string::npos) << s.texto;
    EXPECT_FALSE(delLector());
    s = corre(kDueno, "escribe");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    s = corre(kLector, "lee");
    EXPECT_EQ(s.texto, "3");
    EXPECT_FALSE(delLector());
}

// A reader that only reads never keeps the owner's writes out: its query
// half read, the owner writes at once.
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
    EXPECT_FALSE(delLector());
}

// The log's files left by another user's tool (SQLite alone, as any tool
// opens a file) that the owner cannot write: the owner's program removes
// them when no connection has the file open, and writes.
TEST_F(DosUsuarios, ElDuenoQuitaLosArchivosVaciosQueOtroDejo) {
    ASSERT_EQ(corre(kDueno, "escribe").codigo, 0);
    borraDiario();
    Salida s = corre(kLector, "lee_directo");
    ASSERT_EQ(s.codigo, 0) << s.texto;
    ASSERT_TRUE(delLector());
    s = corre(kDueno, "escribe");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_FALSE(delLector());
    s = corre(kLector, "lee");
    EXPECT_EQ(s.texto, "2");

    // While the other user's tool has the file open, nothing is removed.
    borraDiario();
    QProcess* otro = inicia(kLector, "lee_directo_y_espera");
    ASSERT_TRUE(otro->waitForReadyRead(60000));
    const auto antes = archivos();
    s = corre(kDueno, "escribe");
    EXPECT_EQ(s.codigo, 1);
    EXPECT_NE(s.texto.find("lectura"), std::string::npos) << s.texto;
    EXPECT_EQ(archivos(), antes);
    otro->write("\n");
    EXPECT_EQ(termina(otro).codigo, 0);
}

} // namespace
