#pragma once
// The embedded backend: one SQLite database file.
//
// Statements written for SQL Server are split and adapted (AdaptaSQLite.h);
// the connection carries the collation SQLSERVER and the functions of
// FuncionesSQLite.h. Dates are stored as "YYYY-MM-DD HH:MM:SS" texts.
// Texts longer than their column's declared width (VARCHAR(n), CHAR(n),
// NVARCHAR(n)) are refused with SQL Server's error 8152 by triggers this
// backend keeps on every table (rebuilt after each CREATE / ALTER TABLE).
//
// The file is found from the connection's database: an absolute path, or a
// name relative to the program folder (then to the folders of the databases
// this process opened before, so that a statistics database beside the
// main one is found); ".db" is added to a name without extension that is
// not found as given. A missing file is an error unless the backend was made
// to create it (the schema tool).
//
// Statements are kept by their shape (FormaSQL.h): the first time a shape
// is seen the statement is adapted twice, as written and with its values
// lifted out as numbered parameters; when the two agree value for value
// and the parameterised text prepares, that statement is kept and every
// later statement of the shape is run through it with its own values
// bound, queries and writes alike. Anything else (a shape whose lifted
// form differs or does not prepare, a batch, a definition) runs as written,
// as it always has. At most 64 shapes are kept, the least used let go
// first; all are forgotten when this connection changes a table's
// definition (the adaptation reads the columns' types).
//
// Readers never keep writers out of a file that is this user's alone: at
// open a writable database file whose permissions grant nothing to its
// group nor to others (the program's own, 0600), on a file system known
// to be local (sistemaDeArchivosLocal), is put in SQLite's write-ahead log
// (the file keeps it), so a query being read holds no lock other
// connections and programs wait for. Any other file goes back to the
// rollback journal (when no other connection has it open): one on a
// network share, a FUSE mount, a virtual machine's shared folder or
// anything not named, where the log's shared memory is not safe; and one
// that other users may open, since the log's two files beside it are made
// by whoever opens it first, with his own group, and stay there while
// anyone has it open, where the others may be unable to write them (and,
// in a folder with the sticky bit, to remove them). Both the file system
// and the files beside it are those of the real file, links followed.
// In the rollback journal each writer makes its own journal for each
// transaction, with the file's permissions and group, so that another
// writer plays back the journal of one that died in the middle of a
// transaction; one he cannot remove (the sticky bit) he empties instead.
//
// A file this connection cannot write keeps its journal, and in the log
// this connection makes no file beside it: it opens the log and its index
// (the "-wal" and "-shm" files) only as a writer left them, read-only, so
// that nothing of another user's stands between the file and those who may
// write it; when they are missing it is refused with a message naming
// them. The owner of a file nobody may write opens it as any other file
// (what SQLite makes beside it is then his). A writer that finds such
// files of another user that it cannot write (the index, or a log with
// nothing in it) removes them when no connection has the file open; what
// it cannot remove, and why, is what a write it is refused then says. That
// check opens and closes a descriptor of the file, which releases every
// lock the process holds on it, so it is made only by the process's first
// connection to the file.
//
// Under the write-ahead log, a query run through ejecutaFlujo whose columns
// all have a declared type leaves its rows in the statement, read as the
// caller walks them (Resultado::resto); under the rollback journal every
// query reads its rows at once, so no reader holds the file past Open.
// Before anything that could change them runs on this
// connection (a statement that writes, the end of a transaction, a script,
// closing) the rows still unread of every such query are read in full, so
// the caller gets the rows the query had when it ran.

#include "db/ado/AdaptaSQLite.h"
#include "db/ado/Backend.h"
#include "db/ado/CuentaTransaccion.h"

#include <QHash>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {
struct Forma;
struct Token;
}

namespace ado {

class FlujoSQLite;
// How a column's values are read (BackendSQLite.cpp).
enum class LectorColumna : std::uint8_t;

// Whether SQLite's write-ahead log is safe on a file system of the type
// `tipo` (as /proc/self/mountinfo names it): true only for the local ones
// listed in BackendSQLite.cpp; an empty or unknown type is not.
bool sistemaDeArchivosLocal(const QByteArray& tipo);
// The type of the file system that holds the file `ruta`, links followed
// to the real file: by the mounts of /proc/self/mountinfo, or of
// `montajes` (a text in its form).
QByteArray tipoSistemaDeArchivos(const QString& ruta);
QByteArray tipoSistemaDeArchivos(const QString& ruta, const QByteArray& montajes);
// Whether the database file `ruta` goes in the write-ahead log (see
// above): its permissions grant nothing to its group nor to others, and
// the real file is on a local file system (by `montajes` when given).
bool usaRegistroDeEscritura(const QString& ruta, const QByteArray& montajes = {});

class BackendSQLite : public Backend {
public:
    explicit BackendSQLite(bool creaArchivo = false);
    ~BackendSQLite() override;

    void abre(const ParametrosConexion& p) override;
    void cierra() override;
    bool abierto() const override;
    Resultado ejecuta(const QString& sql, long timeoutSegundos) override;
    Resultado ejecutaFlujo(const QString& sql, long timeoutSegundos) override;
    Resultado ejecutaLote(const QString& sql, long timeoutSegundos) override;
    Resultado ejecutaConValores(const QString& sql, const std::vector<QVariant>& valores,
                                long timeoutSegundos) override;
    void iniciaTransaccion(long timeoutSegundos) override;
    void confirmaTransaccion(long timeoutSegundos) override;
    void revierteTransaccion() override;
    void nivelAislamiento(long nivel) override;
    void baseDatosPorDefecto(const QString& db) override;
    QString dialecto() const override;
    QVariant ultimaIdentidad() override;
    QStringList tablas() override;
    std::vector<InfoColumna> columnas(const QString& tabla) override;
    bool enTransaccion() const override;

    // Runs SQLite's own SQL as written, several statements separated by ";"
    // (the schema files). Throws ErrorBackend.
    void ejecutaScript(const QString& sql);
    // Rebuilds the length triggers of one table (every table when empty).
    void controlaLargos(const QString& tabla = {});

    QString archivo() const { return archivo_; }
    QString archivoBase() const override { return archivo_; }

    // The file a connection's database names (see above).
    static QString rutaArchivo(const QString& baseDatos);

    // The statements the connection holds prepared now, as SQLite reports
    // them: their text, how many times each has run (a trigger's run
    // counts too) and whether it is in the middle of its rows.
    struct SentenciaPreparada {
        QString texto;
        int ejecuciones = 0;
        bool leyendo = false;
    };
    std::vector<SentenciaPreparada> preparadas() const;

private:
    friend class FlujoSQLite;
    using Lector = LectorColumna;

    // The columns of a statement's result and how each is read, as long as
    // SQLite has not prepared the statement again (`preparaciones`).
    struct Columnas {
        std::vector<InfoColumna> info;
        std::vector<Lector> lectores;
        std::vector<size_t> deducir;
        int preparaciones = -1;
    };
    // A statement kept prepared, with the UTF-8 of the texts bound to it
    // (read in place while it runs) and its columns once read.
    struct Preparada {
        sqlite3_stmt* st = nullptr;
        std::string textos;
        Columnas columnas;
        Preparada() = default;
        Preparada(const Preparada&) = delete;
        Preparada& operator=(const Preparada&) = delete;
        ~Preparada();
    };
    struct Guardada {
        std::unique_ptr<Preparada> preparada;  // nullptr while a query's rows are read through it
        QString texto;                         // as prepared; empty: the shape runs as written
        // The lifted value each "?" takes, in the order of the "?" (empty:
        // the values' own order).
        std::vector<int> orden;
        std::uint64_t uso = 0;
    };

    [[noreturn]] void falla(int rc, const QString& mensaje = {}) const;
    void exigeAbierto() const;
    // Runs the statements of `sql`; with `una`, a text that SQLite reads as
    // more than one statement is refused before anything runs.
    void corre(const QString& sql, const std::vector<QVariant>* valores, long timeout, Resultado& r,
               bool& conFilas, long& afectados, bool una = true);
    Resultado ejecutaTexto(const QString& sql, long timeoutSegundos, bool lote, bool flujo = false);
    // The statements of `tokens` adapted and run as written, one by one.
    void correLote(const std::vector<sql::Token>& tokens, long timeout, bool lote, Resultado& r, bool& conFilas,
                   long& afectados);
    // One statement by its shape (see above).
    void ejecutaForma(const sql::Forma& f, const QString& sql, long timeout, Resultado& r, bool flujo);
    // The statement of `tokens` adapted with a "?" in place of each lifted
    // value of `f` (which value each takes in `orden`); empty when that is
    // not the statement `escrita` (adapted as written, null when the tokens
    // are not one statement) with the values in their places.
    QString conParametros(const std::vector<sql::Token>& tokens, const sql::Forma& f, QString& escrita,
                          std::vector<int>& orden);
    // `texto` prepared as one statement with exactly `valores` parameters;
    // nullptr (and `rc` the reason) when it is not.
    std::unique_ptr<Preparada> prepara(const QString& texto, int valores, int& rc);
    // The kept statement of `clave`, prepared with `texto` (a statement
    // prepared by its own text when the key is not a shape).
    Guardada& guarda(const QString& clave, Guardada g);
    // A statement kept by its own text (the recordset's writes, the catalog),
    // prepared from `textoDe` the first time.
    Preparada* preparadaPorTexto(const QString& clave, const std::function<QString()>& textoDe);
    // What follows a statement in its text: nothing SQLite runs, another
    // statement, or text SQLite cannot read on (a NUL).
    enum class Siguen { Nada, Otra, Ilegible };
    Siguen siguen(const char* c, const char* fin);
    // Refuses (ErrorBackend) a text where anything follows the statement.
    void exigeUna(const char* c, const char* fin);
    void enlazaLiterales(Preparada& p, const sql::Forma& f, const QString& sql, const std::vector<int>& orden);
    // A statement a query's rows were read through, back from its reader.
    void devuelve(const QString& clave, std::unique_ptr<Preparada> p);
    // Every query's unread rows read now (see above).
    void leeFlujos();
    // The rows of a query on SQLite's own catalog, with no wait limit.
    Resultado consultaCatalogo(const QString& sql, const std::vector<QVariant>* valores = nullptr);
    // The columns of a statement that has taken its first step, how each is
    // read, and those whose type comes from their values (then every row
    // must be read before it is known).
    void leeColumnas(sqlite3_stmt* st, Resultado& r, std::vector<Lector>& lectores, std::vector<size_t>& deducir);
    void leeFilas(sqlite3_stmt* st, Resultado& r, std::vector<Lector>* flujo, Columnas* guardadas);
    // Steps one prepared statement: its rows into `r` (the first one that
    // has rows) or its count of changed rows into `afectados`. With `flujo`,
    // a read-only query whose columns all have a declared type stops after
    // its first row and returns true (its readers in `flujo`); the caller
    // hands the statement to the rows' reader.
    bool correPreparada(sqlite3_stmt* st, const std::vector<QVariant>* valores, long timeout, Resultado& r,
                        bool& conFilas, long& afectados, std::vector<Lector>* flujo = nullptr,
                        Columnas* columnas = nullptr);
    // The kept statements let go (and the adaptations of the text columns).
    void olvidaGuardadas();
    // The catalog's text columns and the adaptations that relied on them.
    void olvidaColumnas();
    void ejecutaSimple(const char* sql);
    // The program's transactions open on this connection: none while SQLite
    // holds no transaction, else the BeginTrans nested in it (at least 1).
    int nivel() const;
    // Before a statement runs: a count of a transaction SQLite has since
    // ended is nought, so that one a statement begins starts from 1 (and
    // no commit of it gave up).
    void cuentaSoloEnTransaccion();
    // Builds the error of a failed SQLite call.
    ErrorBackend error(int rc, const QString& mensaje = {}) const;
    void fijaEspera(long timeout);
    static int progreso(void* yo);
    // Puts the file in the write-ahead log where it goes, and any other in
    // the rollback journal (see above); true when it is in the log.
    // `espera`: the connection's wait for locks.
    bool diarioDeEscritura(long espera);
    // This connection counted among the process's connections to its file
    // (the first one removes other users' leftovers, see above), and no
    // longer counted.
    void cuentaConexion();
    void descuentaConexion();
    // This user owns the file, and its permissions let nobody write it.
    bool propioSinEscritores() const;
    // Throws the error that names the log's files missing beside the
    // file, when any is.
    void faltaDiario() const;

    bool creaArchivo_;
    sqlite3* db_ = nullptr;
    QString archivo_;
    // The file itself, links followed.
    QString real_;
    // The device and inode of the file while this connection is counted.
    std::optional<std::pair<quint64, quint64>> conectado_;
    // Other users' files beside it that stay, and why (for a write refused).
    QString restosAjenos_;
    // The BeginTrans nested in SQLite's transaction (see nivel()), and
    // whether its COMMIT gave up (another program reading): count only
    // while SQLite holds one.
    CuentaTransaccion cuenta_;
    bool interrumpido_ = false;
    // Queries may leave their rows in the statement (the write-ahead log).
    bool flujoPosible_ = false;
    std::optional<std::chrono::steady_clock::time_point> limite_;
    long esperaActual_ = -1;
    adapta::ColumnasTexto columnasTexto_;
    // The kept statements by key: a shape, or "\x03" / "\x04" and the text
    // of a recordset's write or a catalog query.
    struct HashTexto {
        size_t operator()(const QString& s) const noexcept { return qHash(s); }
    };
    std::unordered_map<QString, Guardada, HashTexto> guardadas_;
    std::uint64_t usos_ = 0;
    // The queries whose rows are being read through their statement.
    std::vector<FlujoSQLite*> flujos_;
    // Where each lifted text lies among the bytes bound (reused).
    std::vector<std::pair<size_t, size_t>> tramos_;
};

} // namespace ado
