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

#include "db/ado/AdaptaSQLite.h"
#include "db/ado/Backend.h"

#include <QHash>
#include <chrono>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

class BackendSQLite : public Backend {
public:
    explicit BackendSQLite(bool creaArchivo = false);
    ~BackendSQLite() override;

    void abre(const ParametrosConexion& p) override;
    void cierra() override;
    bool abierto() const override;
    Resultado ejecuta(const QString& sql, long timeoutSegundos) override;
    Resultado ejecutaLote(const QString& sql, long timeoutSegundos) override;
    Resultado ejecutaConValores(const QString& sql, const std::vector<QVariant>& valores,
                                long timeoutSegundos) override;
    void iniciaTransaccion() override;
    void confirmaTransaccion() override;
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

private:
    [[noreturn]] void falla(int rc, const QString& mensaje = {}) const;
    void exigeAbierto() const;
    // Runs the statements of `sql`; with `una`, a text that SQLite reads as
    // more than one statement is refused before anything runs.
    void corre(const QString& sql, const std::vector<QVariant>* valores, long timeout, Resultado& r,
               bool& conFilas, long& afectados, bool una = true);
    Resultado ejecutaTexto(const QString& sql, long timeoutSegundos, bool lote);
    // The rows of a query on SQLite's own catalog, with no wait limit.
    Resultado consultaCatalogo(const QString& sql, const std::vector<QVariant>* valores = nullptr);
    void leeFilas(sqlite3_stmt* st, Resultado& r);
    // Steps one prepared statement: its rows into `r` (the first one that
    // has rows) or its count of changed rows into `afectados`.
    void correPreparada(sqlite3_stmt* st, const std::vector<QVariant>* valores, long timeout, Resultado& r,
                        bool& conFilas, long& afectados);
    void olvidaPreparadas();
    // The catalog's text columns and the adaptations that relied on them.
    void olvidaColumnas();
    void ejecutaSimple(const char* sql);
    static int progreso(void* yo);

    bool creaArchivo_;
    sqlite3* db_ = nullptr;
    QString archivo_;
    int nivel_ = 0;
    bool interrumpido_ = false;
    std::optional<std::chrono::steady_clock::time_point> limite_;
    long esperaActual_ = -1;
    adapta::ColumnasTexto columnasTexto_;
    // Queries (one read-only statement, no values) kept prepared by their
    // text: the settings and lookups a document reads on every line are
    // parsed once. SQLite prepares them again itself after a schema change.
    QHash<QString, sqlite3_stmt*> preparadas_;
    // Queries as SQL Server text -> as adapted for SQLite, so that a query
    // run again is not read again (forgotten with the text columns).
    QHash<QString, QString> adaptadas_;
};

} // namespace ado
