#pragma once
// The driver seam under the data-access objects: one small interface, two
// real backends (SQLite through the sqlite3 library, ODBC through unixODBC)
// and, in the tests, fakes that record statements or fail on demand.

#include "db/ado/Ado.h"
#include "platform/Filas.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace ado {

// What a connection string asks for, once read.
struct ParametrosConexion {
    QString proveedor;    // as given: "SQLOLEDB", "OraOLEDB.Oracle.1", "Microsoft.Jet.OLEDB.4.0"...
    QString servidor;     // "SQLITE" selects the embedded backend
    QString baseDatos;    // database name / data source / file
    QString usuario;
    QString password;
    QMap<QString, QString> otros;  // every other key (upper case) -> value
    long timeoutConexion = 15;
};

// Reads a connection string (keys without regard to case; blanks around keys trimmed).
ParametrosConexion leeCadenaConexion(const QString& cadena);

// A value as it is written after "key=" in a connection string, so that
// leeCadenaConexion reads it back whole: as it is when it holds nothing the
// reader would cut or trim, else in braces ("}}" for "}"). Values typed by
// the operator (user, password, database) always go through here.
QString valorCadena(const QString& valor);

// The rows of a query still to be read, read from the statement one at a
// time as the caller walks them. The backend may read all of them at once
// before it runs something that could change what they are (a write, the
// end of a transaction, closing).
class Flujo {
public:
    virtual ~Flujo() = default;
    // Where the rows go (the result's rows, once their owner took them).
    void destino(datos::Filas* filas) { destino_ = filas; }
    // Appends the next row to the rows; false, and nothing appended, at the
    // end. Throws ErrorBackend (a failure of the statement, also one met
    // while the backend read ahead).
    virtual bool siguiente() = 0;
    // Every row has been read.
    virtual bool terminado() const = 0;

protected:
    datos::Filas* destino_ = nullptr;
};

// The result of one statement.
struct Resultado {
    std::vector<InfoColumna> columnas;
    datos::Filas filas;
    long registrosAfectados = -1;
    // Rows not read yet (only from ejecutaFlujo): `filas` hold the first ones.
    std::unique_ptr<Flujo> resto;
    bool tieneFilas() const { return !columnas.empty(); }
};

// Thrown by a backend: the provider records of the failure.
class ErrorBackend : public std::exception {
public:
    explicit ErrorBackend(std::vector<ErrorProveedor> e) : errores(std::move(e)),
        texto_(errores.empty() ? std::string("error") : errores.front().Description.toStdString()) {}
    const char* what() const noexcept override { return texto_.c_str(); }
    std::vector<ErrorProveedor> errores;
private:
    std::string texto_;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual void abre(const ParametrosConexion& p) = 0;    // throws ErrorBackend
    virtual void cierra() = 0;
    virtual bool abierto() const = 0;

    // Runs one statement written for SQL Server; the backend adapts it to its
    // own dialect. A text holding a second statement is refused (nothing
    // runs). Throws ErrorBackend.
    virtual Resultado ejecuta(const QString& sql, long timeoutSegundos) = 0;
    // The same, but a query may leave its rows to be read as they are
    // walked (Resultado::resto) instead of reading them all now. Only where
    // nothing the caller sees changes: the rows are the ones a full read
    // gives. The default reads them all.
    virtual Resultado ejecutaFlujo(const QString& sql, long timeoutSegundos) { return ejecuta(sql, timeoutSegundos); }
    // Runs a batch: the statements one after the other, transaction words
    // included (the script runner asks for it).
    virtual Resultado ejecutaLote(const QString& sql, long timeoutSegundos) { return ejecuta(sql, timeoutSegundos); }

    // Starts a transaction; one that waits for the database (another
    // program writing) waits up to `timeoutSegundos` (0: no limit), as a
    // statement does.
    virtual void iniciaTransaccion(long timeoutSegundos) = 0;
    // Ends it; a commit that waits for the database (another program
    // reading, in the rollback journal) waits up to `timeoutSegundos`. A
    // commit or rollback that fails (one that gives up waiting) leaves the
    // transaction open as long as the database holds it: the caller's to
    // commit again or roll back. Until then no transaction begins inside
    // one whose commit gave up (CuentaTransaccion.h); inside any
    // other, a BeginTrans nests.
    virtual void confirmaTransaccion(long timeoutSegundos) = 0;
    virtual void revierteTransaccion() = 0;
    virtual void nivelAislamiento(long nivel) = 0;
    virtual void baseDatosPorDefecto(const QString& db) = 0;

    virtual QString dialecto() const = 0;   // "SQLITE", "SQLSERVER", "ORACLE", "ACCESS"
    virtual QVariant ultimaIdentidad() = 0;

    virtual QStringList tablas() = 0;
    virtual std::vector<InfoColumna> columnas(const QString& tabla) = 0;

    // Runs one statement with "?" markers and their values (the recordset's
    // INSERT / UPDATE). The default writes the values as literals of the
    // dialect; the real backends bind them.
    virtual Resultado ejecutaConValores(const QString& sql, const std::vector<QVariant>& valores,
                                        long timeoutSegundos);
    // A transaction is open on the backend (also one begun inside a batch),
    // as the database holds it: the one answer the connection goes by.
    virtual bool enTransaccion() const = 0;
    // The file of an embedded database; empty for a server.
    virtual QString archivoBase() const { return {}; }
};

// `valor` written as an SQL literal for `dialecto` (texts quoted with their
// apostrophes doubled, numbers with ".", dates as ISO text, Null as NULL).
QString literalSQL(const QVariant& valor, const QString& dialecto);
// A text as literalSQL writes it: between apostrophes, its own doubled.
QString literalTexto(QStringView texto);

// Backend for the parameters: SQLite when the server is "SQLITE", ODBC otherwise.
std::unique_ptr<Backend> creaBackend(const ParametrosConexion& p);

// Makes the backends of every connection opened from now on (tests put a
// recording backend under connections the code creates itself); an empty
// function restores the real ones.
using FabricaBackend = std::function<std::unique_ptr<Backend>(const ParametrosConexion&)>;
void estableceFabricaBackend(FabricaBackend fabrica);

} // namespace ado
