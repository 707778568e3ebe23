#pragma once
// Data-access objects of the database class: connection, recordset, field
// and the connection's error list, with the behaviour the program relies on
// (client-side recordsets, fields by name without regard to case, Null kept
// apart from an empty text, numeric type codes, AddNew/Update).
//
// Two backends sit behind them (Backend.h): SQLite, the embedded default,
// and ODBC through unixODBC (SQL Server, Oracle, Access).
//
// Values are QVariant: an invalid QVariant (QVariant()) is Null; texts are
// QString, integers qlonglong, other numbers double, dates QDateTime,
// booleans bool, binary QByteArray.

#include "platform/Filas.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace ado {

// Column type codes, with the numbers the program tests.
namespace Tipo {
constexpr int Empty = 0;
constexpr int SmallInt = 2;
constexpr int Integer = 3;
constexpr int Single = 4;
constexpr int Double = 5;
constexpr int Currency = 6;
constexpr int Date = 7;
constexpr int BSTR = 8;
constexpr int Boolean = 11;
constexpr int Variant = 12;
constexpr int Decimal = 14;
constexpr int TinyInt = 16;
constexpr int UnsignedTinyInt = 17;
constexpr int BigInt = 20;
constexpr int GUID = 72;
constexpr int Binary = 128;
constexpr int Char = 129;
constexpr int WChar = 130;
constexpr int Numeric = 131;
constexpr int DBDate = 133;
constexpr int DBTime = 134;
constexpr int DBTimeStamp = 135;
constexpr int VarChar = 200;
constexpr int LongVarChar = 201;
constexpr int VarWChar = 202;
constexpr int LongVarWChar = 203;
constexpr int VarBinary = 204;
constexpr int LongVarBinary = 205;
}

// Object states.
namespace Estado {
constexpr int Closed = 0;
constexpr int Open = 1;
}

// Error numbers raised by these objects (the provider numbers a caller tests).
namespace Err {
constexpr long ConexionYaAbierta = 3705;     // operation not allowed while the object is open
constexpr long ConexionCerrada = 3704;       // operation not allowed while the object is closed
constexpr long BOFoEOF = 3021;               // no current record
constexpr long ItemNoEncontrado = 3265;      // field not found by that name or ordinal
constexpr long FalloGeneral = -2147467259;   // generic provider failure (E_FAIL)
constexpr long ErrorProveedor = -2147217900; // statement failed (syntax, constraint, missing object...)
constexpr long TiempoAgotado = -2147217871;  // statement time-out
constexpr long SinConexion = -2147467259;
constexpr long ViolacionIntegridad = -2147217873; // duplicate key, foreign key, check (provider)
constexpr long TablaInexistente = -2147217865;    // missing table or view (provider)
constexpr long ConexionInvalida = 3709;       // the connection cannot be used for this operation
constexpr long OperacionNoPermitida = 3219;   // e.g. closing a recordset in the middle of an edit
constexpr long NoActualizable = 3251;         // the recordset does not allow changes
constexpr long FilaNoEncontrada = -2147217864; // the row to update is no longer there
constexpr long ValorNoValido = -2147217887;   // a value that the column cannot take
constexpr long SinTransaccion = -2147168242;  // commit/rollback without a transaction
// A query run again after a failure gave other rows than the ones already
// read (the provider's number for rows changed since they were read).
constexpr long FilasCambiadas = -2147217864;
}

// One record of the connection's error list.
struct ErrorProveedor {
    long Number = 0;
    QString Description;
    QString SQLState;
    long NativeError = 0;   // e.g. 2627 duplicate key, 547 constraint, 208 missing object, 8152 too long
    QString Source;
};

class Errors {
public:
    int Count() const { return static_cast<int>(lista_.size()); }
    const ErrorProveedor& Item(int i) const { return lista_.at(static_cast<size_t>(i)); }
    const ErrorProveedor& operator()(int i) const { return Item(i); }
    void Clear() { lista_.clear(); }
    void Agrega(ErrorProveedor e) { lista_.push_back(std::move(e)); }
private:
    std::vector<ErrorProveedor> lista_;
};

// Thrown by every failing operation; the same records are left in the
// connection's error list (Errors).
class ErrorAdo : public std::exception {
public:
    ErrorAdo(long numero, QString descripcion, QString origen = QStringLiteral("ADODB"))
        : Number(numero), Description(std::move(descripcion)), Source(std::move(origen)),
          texto_(Description.toStdString()) {}
    const char* what() const noexcept override { return texto_.c_str(); }
    long Number;
    QString Description;
    QString Source;
    // The operator was already shown this failure (the recordset's notice,
    // see Recordset::AvisoDeFalla): whoever meets it again shows no box.
    bool Avisado = false;
private:
    std::string texto_;
};

// What a backend reports of one column of a result.
struct InfoColumna {
    QString Name;
    QString TablaBase;       // base table, when the column comes straight from one
    QString ColumnaBase;     // its name there
    int Type = Tipo::VarChar;
    long DefinedSize = 0;
    int Precision = 0;
    int NumericScale = 0;
    bool EsClave = false;
    bool AutoIncremento = false;
    bool AdmiteNulo = true;
    // The type was deduced from the values read (a column the database
    // declares no type for, such as a view's expression), so it may change
    // with the rows a query returns.
    bool TipoDeducido = false;
};

class Connection;
class Flujo;

class Field {
public:
    const QString& Name() const { return info_.Name; }
    int Type() const { return info_.Type; }
    long DefinedSize() const { return info_.DefinedSize; }
    int Precision() const { return info_.Precision; }
    int NumericScale() const { return info_.NumericScale; }
    bool TipoDeducido() const { return info_.TipoDeducido; }
    long ActualSize() const;
    QVariant Value() const;
    bool IsNull() const { return !Value().isValid() || Value().isNull(); }
    // Writable while the recordset edits a row (AddNew, or a change to the current row).
    void setValue(const QVariant& v);

private:
    friend class Recordset;
    InfoColumna info_;
    class Recordset* rs_ = nullptr;
    int indice_ = 0;
};

namespace Cursor {
constexpr int ForwardOnly = 0;
constexpr int Keyset = 1;
constexpr int Dynamic = 2;
constexpr int Static = 3;
}
namespace Bloqueo {
constexpr int ReadOnly = 1;
constexpr int Pessimistic = 2;
constexpr int Optimistic = 3;
constexpr int BatchOptimistic = 4;
}

// A recordset reads its whole result when it opens (client-side).
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Runs `sql` on `cnn`. Throws ErrorAdo (the records also go to cnn.Errors()).
    void Open(const QString& sql, Connection& cnn, int cursorType = Cursor::ForwardOnly,
              int lockType = Bloqueo::ReadOnly, long options = -1);
    void Close();
    int State() const;
    // Hands every row over to the caller (values in field order) without
    // copying them, and closes the recordset. Not while adding or editing.
    datos::Filas EntregaFilas();
    // Hands the rows over as the statement gives them instead of keeping
    // them, and closes the recordset: `leidas` gets the rows read so far
    // (every row when none are left to read) and the result is the rest,
    // to be read into rows of the caller's (nullptr when none are left).
    // Not while adding or editing.
    std::unique_ptr<Flujo> EntregaFlujo(datos::Filas& leidas);

    bool BOF() const;
    bool EOF_() const;       // EOF is a macro of <cstdio>
    long RecordCount() const;
    long AbsolutePosition() const;   // 1-based, <= 0 when on BOF/EOF
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    void Move(long n);

    int FieldCount() const;
    Field& Fields(int indice);
    Field& Fields(const QString& nombre);     // without regard to case; throws 3265
    Field* BuscaCampo(const QString& nombre); // nullptr when missing
    QVariant operator[](const QString& nombre) { return Fields(nombre).Value(); }

    // Adds or changes rows of a SELECT over one table; written as INSERT or
    // UPDATE of that table by its key when Update() is called.
    void AddNew();
    void Update();
    void CancelUpdate();
    bool Editando() const;

    const QString& Source() const;
    Connection* ActiveConnection() const;

    // A query that fails while its rows are read after Open is never a
    // shorter result: the failure is thrown, and again by every later read
    // (count, move, field, hand-over) until Close. `aviso` (cleared by Open
    // and Close) hears of it first; true runs the query again, and the walk
    // goes on after the last row taken only when every row taken (handed,
    // or read ahead and held: see Flujo) comes back the same and in the
    // same order; no row is handed twice. Otherwise (FilasCambiadas), or
    // when the connection is closed or gone (ConexionCerrada), that is the
    // failure kept. A failure the notice heard and let through is thrown
    // marked Avisado.
    void AvisoDeFalla(std::function<bool(const ErrorAdo&)> aviso);

private:
    friend class Field;
    friend class Connection;
    struct Datos;
    // The steps of Update(): the table written, the statement of a new row
    // or of a changed one (with its values), the key that finds the row.
    QString tablaEscrita() const;
    QString sentenciaAlta(const QString& tabla, std::vector<QVariant>& valores) const;
    QString sentenciaCambio(const QString& tabla, std::vector<QVariant>& valores) const;
    std::vector<size_t> clavesDeFila(const QString& tabla) const;
    static QString columnaEscrita(const Field& f);
    std::unique_ptr<Datos> d_;
};

class Backend;
struct ParametrosConexion;

// The connection. Connection strings use the program's forms:
//   "PROVIDER=SQLOLEDB;Server=<server>;Database =<db>;UId=<user>;Pwd=<pwd>;..."
//   "Provider=OraOLEDB.Oracle.1;Data Source=<db>;User Id=<user>;Password=<pwd>;"
//   "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =<file>;User Id=..;Password=..;"
// A server "SQLITE" (any case) selects the embedded SQLite backend; the
// database is then the database file (relative paths from the program folder).
// Keys are matched without regard to case and blanks around "=".
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Throws ErrorAdo; provider errors also go to Errors(). 3705 when already open.
    // Without a connection string, the values of the last opening are used again.
    void Open(const QString& connectionString = {}, const QString& usuario = {},
              const QString& password = {}, long options = -1);
    // Opens on connection values as they are (never read back from a text);
    // `cadena` is what ConnectionString() shows.
    void Open(const ParametrosConexion& parametros, const QString& cadena);
    // 3704 when already closed.
    void Close();
    int State() const;

    // Runs one statement; returns its result when it has one. A text holding
    // a second statement is refused (nothing runs). Throws ErrorAdo.
    void Execute(const QString& sql, long* registrosAfectados = nullptr, long options = -1);
    // Runs a batch of statements (and transaction words) one after the other.
    void ExecuteLote(const QString& sql, long* registrosAfectados = nullptr);
    // The same, leaving `resultado` open on the statement's rows (closed when
    // the statement returns none).
    void Execute(const QString& sql, Recordset& resultado, long* registrosAfectados = nullptr,
                 long options = -1);

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool EnTransaccion() const;

    Errors& errors();
    const Errors& errors() const;

    QString ConnectionString() const;          // as given (never logged)
    void setConnectionString(const QString& s);
    long CommandTimeout = 30;                  // seconds; 0 = no limit
    long ConnectionTimeout = 15;
    long IsolationLevel = 4096;                // 256 = read uncommitted, 4096 = read committed
    int CursorLocation = 3;
    QString DefaultDatabase() const;
    void setDefaultDatabase(const QString& db);
    QString Provider() const;

    // "SQLITE", "SQLSERVER", "ORACLE" or "ACCESS": the dialect of the open backend.
    QString Dialecto() const;
    // Identity of the last inserted row on this connection (@@IDENTITY).
    QVariant UltimaIdentidad() const;

    // Schema reads (catalog of SQLite, SQLTables / SQLColumns of ODBC).
    QStringList Tablas() const;                                  // tables and views
    std::vector<InfoColumna> Columnas(const QString& tabla) const; // empty when the table is missing

    // The file of an embedded database while open; empty for a server.
    QString ArchivoBase() const;

    // The backend in use (tests install a fake one before Open).
    Backend* backend() const;
    void estableceBackend(std::unique_ptr<Backend> b);

private:
    friend class Recordset;
    struct Datos;
    void terminaTransaccion(bool confirma);
    void abre(ParametrosConexion p);
    void ejecutaTexto(const QString& sql, long* registrosAfectados, bool lote);
    std::unique_ptr<Datos> d_;
};

} // namespace ado
