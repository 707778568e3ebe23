#pragma once
// The database class: the one path of the program to its databases.
//
// Every window, report, lookup and print-line builder reaches the database
// through one of the four process-wide objects below. An object opens its
// connection `gCnn` on SQL Server, Oracle or an Access file (or the embedded
// SQLite file when the server is "SQLITE"), opens and closes recordsets,
// runs statements, and reports failures through its own error dialog
// `TratamientoErrores` (log KVERR.LOG in the program folder).
//
// The SQL handed to it is written for SQL Server. Before a statement reaches
// the database the owner marker "@Admin_" is removed and, for users who are
// not administrators, the confidential tables are replaced by their
// restricted synonyms; on an Oracle connection the statement is translated.
// Statement texts are taken by reference and come back rewritten.

#include "db/ado/Ado.h"
#include "db/ado/Backend.h"
#include "db/Sinonimos.h"
#include "platform/Error.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class DialogoArchivo;
enum class TrasError;

// The type of a searched value in the row lookups (`Tipodato`): the data
// type numbers the suite's callers pass, kept as they are.
namespace TipoDato {
constexpr int Entero = 3;   // the number the value begins with
constexpr int Simple = 4;   // the same
constexpr int Doble = 5;    // the same
constexpr int Fecha = 7;    // a date, compared as the same moment
constexpr int Texto = 8;    // a text between apostrophes
} // namespace TipoDato

class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // ---- Public variables -------------------------------------------------

    // File chooser of OpenLocalADODB (created on first use).
    DialogoArchivo& CmdDlg();
    // True while the connection counts as open.
    bool gOpenFlag = false;
    // OpenLocalADODB: True = use gUserPassWord as the Access database
    // password instead of asking for it (Null or empty count as False).
    QVariant gIgnoraPassWord;
    // The connection (created on first use).
    ado::Connection& gCnn();
    // Kept for the class's users; no operation uses it.
    ado::Recordset& glrcs();
    QVariant gCursorLocation;
    // Provider name: "SQLOLEDB", or "OraOLEDB.Oracle.1" after choosing
    // ORACLE in the connection dialog; the provider of OpenLocalADODB.
    QString gProveedor;
    QString gDsn;
    // Database server; a "#" anywhere in it marks an Oracle data source.
    QString gServidor;
    // Database name (Oracle: the data source; Access: the file path).
    QString gDBName;
    QString gUsuario;
    // The connected user is an administrator (the synonym rewriting reads it).
    bool gEsAdmin = false;
    QString gUserPassWord;
    // Connection string of the last attempt of OpenServerADODB or of the last
    // successful OpenLocalADODB. Holds the password: never log or show it.
    QString gConnString;
    // Extra connection-string properties appended to the SQL Server and
    // Access strings.
    QString gExtended;
    // Error-log file path of TratamientoErrores (empty: the program folder's
    // KVERR.LOG).
    QString gLogErr;
    bool ParametrosSQL = false;
    qint16 gKVTimeOut = 0;

    // ---- Connections ------------------------------------------------------

    // Opens gCnn on SQL Server or Oracle. With PideParametrosSQL the
    // connection dialog asks for the values first. The outcome is gOpenFlag.
    void OpenServerADODB(bool PideParametrosSQL = false, long lCursor = 3, const QString& ConnString = {},
                         bool ValidaAdmin = true, bool MuestraError = true);
    // Reopens a lost connection with its own connection string.
    void ReintentaConectar();
    // Opens gCnn on an Access database file (asks for the file when gDBName
    // is empty, and for the database password when the file has one).
    void OpenLocalADODB(const QString& ConnString = {}, const QString& CadenaID = QStringLiteral("User Id"),
                        const QString& CadenaPWD = QStringLiteral("Password"));

    // ---- Row lookups ------------------------------------------------------
    //
    // The searched value goes into the statement by its type `Tipodato`
    // (`TipoDato`): Texto a text between apostrophes (its apostrophes
    // doubled), Entero, Doble or Simple the number its text begins with
    // ("." as decimal point), Fecha a date and any other type the value as
    // written. A date must be one (digits and the
    // separators / - . : and blanks) and a value of another type a number,
    // a date or a plain name; otherwise it is refused (error 13) before any
    // statement is built. A condition is SQL written by the program (values
    // in it quoted by the caller); one holding a ";" or a comment outside
    // its quoted texts, or a quoted text left open, is refused (error 5).
    // A condition of blanks, tabs or line ends only is no condition. A date
    // matches the stored date of the same moment whatever text form SQLite
    // keeps it in (with or without the time, with fractions of a second).

    // A row of `Tabla` whose `Campo` holds `ValorBuscado` (type 8: both
    // sides trimmed), or with `Condicion` (which may begin with WHERE) the
    // first row that meets it; through this object's connection, synonyms
    // and Oracle rewriting. With `Lrcs` the caller's recordset is left open
    // on the row found (read-only with `SoloLectura`, else updatable).
    // Failures show the own box "Aviso al Operador" (Retry, Ignore, Abort:
    // False).
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                       ado::Recordset* Lrcs = nullptr, int Tipodato = TipoDato::Texto, const QString& Condicion = {},
                       bool SoloLectura = true);
    // The same on the main object's connection, the text compared as
    // written, without synonyms or Oracle rewriting.
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado,
                         const QString& Campo = QStringLiteral("Codigo"), ado::Recordset* Lrcs = nullptr,
                         int Tipodato = TipoDato::Texto, const QString& Condicion = {}, bool SoloLectura = false);

    // Column `CampoDevuelto` of the first row of `Tabla` whose `Campo` holds
    // `ValorBuscado`, with the extra condition `Condicion`. "" when no row
    // matches; an empty value (invalid QVariant) when the connection is not
    // open.
    QVariant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                        const QString& Campo = QStringLiteral("Codigo"), int Tipodato = TipoDato::Texto,
                        const QString& Condicion = {}, bool UsaTrim = true, bool IgnoraError = false);

    // ---- Aggregates (errors reach the caller) -----------------------------
    //
    // A condition is checked as for the row lookups; one of blanks, tabs or
    // line ends only is no condition.

    // The greatest value of `QueCampo` in `QueTabla` (with the condition,
    // when one is given): its number (0 for Null), or with Tipo 7 the value
    // as read (Null as ""); an empty value when no row came. On the view
    // V_MA_ARTICULOS a greatest code that begins with "0" is looked up once
    // more among the codes that do not (the extended condition is written
    // back into `Condicion`).
    QVariant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = {},
                         QString* Condicion = nullptr);
    // The smallest value as a number (Null gives 0); empty when no row came.
    QVariant BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = {},
                         const QString* Condicion = nullptr);
    // The greatest value as a number (Null gives 0); empty when no row came.
    QVariant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, int Tipo = 8,
                               const QString& Condicion = {});

    // ---- Column types and SQL literals ------------------------------------

    static bool adodate(const QVariant& Qtype);
    static QString ADOComilla(const QVariant& Qtype);
    static bool ADOText(const QVariant& Qtype);
    static bool ADONumeric(const QVariant& Qtype);
    static bool ADOCurrency(const QVariant& Qtype);
    static bool ADOBoolean(const QVariant& Qtype);

    // ---- Object names -----------------------------------------------------
    //
    // Helpers for names of tables, columns and files.

    // Accepted for the suite's other programs; they do nothing.
    void QConsulta(const QVariant& TB, const QVariant& Rsp, const QVariant& Cl1, const QVariant& Cl2,
                   const QVariant& CmpDisplay = {}, const QVariant& SQLWHERE = {});
    void QGridConsulta(const QVariant& Sentencia, const QVariant& CampoDevuelto1, const QVariant& gCnnString,
                       const QVariant& CampoDevuelto2 = {}, const QVariant& CampoDevuelto3 = {});
    // A part of "owner.table": 0 the owner, any other the table (the whole
    // name when it has no "."). A name with three parts ("base.owner.table")
    // loses its first part, also in `rsName`, whatever the part asked.
    // Asking for the owner (0) of a name without "." is an error (5).
    QString stSTF(QString& rsName, qint16 rnPart);
    // "[" + name + "]" for a name with a blank that is not in brackets yet.
    QString AddBrackets(const QString& rObjName);
    // "TABLE ->connection" gives "TABLE".
    QString StripConnect(const QString& rsTblName);
    // "[name]" gives "name".
    QString StripBrackets(const QString& rsObjName);
    // "owner.table" gives "table", also in `rsTblName`.
    QString StripOwner(QString& rsTblName);
    // The folder of a file path, without its last separator ("\" or "/");
    // "" for a bare file name.
    QString StripFileName(const QString& rsFileName);

    // ---- Statements and recordsets ----------------------------------------

    // Closes a recordset (cancelling a pending edit first).
    void CierraRecordset(ado::Recordset& LrcsTemp);
    // Runs a statement; never reports a failure (the caller sees it in the
    // connection's error list or in the unchanged outputs). With `Lrcs` the
    // statement's rows come back in it.
    void EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr, ado::Recordset* Lrcs = nullptr);
    // The same for a batch of statements (the script runner): the connection
    // runs them one after the other; EjecutaConsultaSQL runs one statement.
    void EjecutaLoteSQL(QString& Lote, long* RecordsAffected = nullptr);
    // The same, but a failure is shown to the operator.
    void EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr, ado::Recordset* Lrcs = nullptr);
    // Why the database refused the last statement of EjecutaConsultaSQL or
    // EjecutaConsultaRSQL on this object (number 0 when it ran). Kept even
    // when the connection's error list was cleared (a value too long for
    // its column), so that a caller that must not lose a row can tell.
    const ErrorSistema& UltimoRechazo() const;
    // The failure of the statement last run by EjecutaConsultaSQL or
    // EjecutaConsultaRSQL on this object (a closed connection, a provider
    // error...); nullptr when it ran.
    const ErrorSistema* FalloUltimaSentencia() const;
    // Opens `Lrcs` on a SELECT text (on `Conexionactiva`, or on gCnn when
    // none is given); re-establishes a lost connection, asking the operator
    // whether to keep trying or to end the program. A failure of the query
    // met later, while its rows are read, is shown here too (Retry runs it
    // again) and then thrown marked as shown (FallaYaAvisada).
    void AbrirRecordset(QString& SentenciaSQL, ado::Recordset& Lrcs, ado::Connection* Conexionactiva = nullptr,
                        long CursorType = 0, long LockType = 1, long Options = -1, bool ConvOracle = true);

    // ---- SQL rewriting ----------------------------------------------------

    // The one preparation of a statement before it reaches the database:
    // `sql` comes back with the owner markers removed and, with `Sinonimos`,
    // the restricted synonyms of a user who is not an administrator; the
    // result is the text to send: translated for Oracle when the connection
    // is Oracle's and `ConvOracle`.
    QString SentenciaParaBase(QString& sql, bool Sinonimos = true, bool ConvOracle = true);
    // The object's connection is an Oracle one.
    bool EsOracle() const;

    // One statement translated for Oracle (unchanged unless gConnString
    // names Oracle). Quoted texts are never changed.
    QString ORACLE_Dicc(const QString& Valor);

    // ---- Provider names ---------------------------------------------------

    static QString pJETOLEDB40() { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    static QString pJETOLEDB35() { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    static QString pSQLOLEDB() { return QStringLiteral("SQLOLEDB"); }

    // A value written as SQL literal: Tipo "@" a number ("." decimal point;
    // Null gives 0), "'" a quoted text with its apostrophes doubled (Null
    // gives NULL), anything else the value as it is (Null gives NULL).
    QString SQLValue(const QVariant& Valor, const QString& Tipo = QStringLiteral("'")) const;

    // ---- Schema -----------------------------------------------------------

    // Adds a column: "ALTER TABLE dbo.<Tabla> ADD <Campo> <Tipo> Null|Not Null"
    // and, with a default value, " CONSTRAINT DF_<Tabla>_<Campo> DEFAULT (<value>)".
    // Run through EjecutaConsultaSQL: a refused statement is silent.
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const std::optional<QVariant>& ValorDefault = std::nullopt);
    // A table (or view) of that name exists; names trimmed, case ignored.
    bool ExisteTablaDB(const QString& Tabla);
    // The table has a column of that name (trimmed, case ignored); always
    // True when the main object's provider is Oracle.
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    // Adds the column with AddField when the table exists and lacks it (and
    // `Agregar`). Always True.
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar = true, const QString& Tipo = {},
                    bool PermiteNulos = false, const std::optional<QVariant>& ValorDefault = std::nullopt);

    // ---- Restricted synonyms ----------------------------------------------

    // The statement with the owner markers removed and, for a user who is
    // not an administrator, the confidential tables named by their synonyms.
    QString SS_TSinonimos(const QString& SQL);

    // ---- Error dialog -----------------------------------------------------

    QVariant ArchivoErrores() const { return gLogErr; }
    void setArchivoErrores(const QVariant& archivo) { gLogErr = archivo.toString(); }
    // The class's error dialog: shows the error with `Botones`, appends one
    // line to its log and returns the answer (4 retry, 5 continue, else
    // leave; 0 without a dialog when the error number is 0).
    int TratamientoErrores(const ErrorSistema& CodErr, int Botones = 18, const QString& Rutina = {});

    // ---- Helpers for the other parts of the class -------------------------

    // Connection values of a server: what the backend opens (the values as
    // they are) and the connection string shown for it (gConnString), whose
    // values are written so that they read back whole. Oracle: the
    // database is the data source and there is no server nor extra text.
    struct ConexionServidor {
        ado::ParametrosConexion parametros;
        QString cadena;
    };
    static ConexionServidor conexionServidor(bool Oracle, const QString& Proveedor, const QString& Servidor,
                                             const QString& Base, const QString& Usuario, const QString& Password,
                                             const QString& Extendido = {});
    // The object's own: Oracle when gServidor holds "#", else SQL Server
    // with gExtended.
    ConexionServidor conexionServidor() const;
    // Access file string built from the variables.
    QString cadenaLocal(const QString& CadenaID, const QString& CadenaPWD) const;

private:
    // The rewritings of a statement's text before it reaches the database,
    // kept by the statement's shape (db/FormaSQL.h): the executors' markers
    // and synonyms, markers only, synonyms for the user.
    enum class Reescritura { Ejecutor, Marcas, Sinonimos };
    QString reescribe(const QString& sql, Reescritura modo);
    void EjecutaLoteOracle(QString& texto, long* RecordsAffected);
    QString FiltraSentenciaOracle(QString& texto);

    bool pasoDialogo();
    bool pasoArchivo();
    // Steps of OpenServerADODB: the connection from the variables (the
    // string kept in gConnString), the administrator flag, and what a
    // failure of the opening leads to.
    ado::ParametrosConexion desdeVariables();
    void leeAdministrador(bool MuestraError);
    TrasError trataErrorApertura(const ErrorSistema& e, bool MuestraError, bool& reintentoAbierta,
                                 ado::ParametrosConexion& parametros);
    void ejecutaConsulta(QString& sql, long* afectados, ado::Recordset* Lrcs, bool informa, bool lote = false);
    QString numeroBuscado(const QString& ValorBuscado) const;
    QString sentenciaExiste(bool principal, const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                            int Tipodato, const QString& Condicion, const QString& dialecto) const;
    bool buscaFila(bool principal, const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                   ado::Recordset* Lrcs, int Tipodato, const QString& Condicion, bool SoloLectura);
    bool existe(const QString& sql, ado::Connection& cnn, ado::Recordset* Lrcs, bool SoloLectura);
    double numeroLeido(const QVariant& v) const;
    QVariant agregado(const QString& sql, const QString& columna);

    struct Datos;
    std::unique_ptr<Datos> d_;
};

// The four process-wide objects, created on first use: the main database,
// the statistics database, and two that this program never opens.
DB_Dll& gBaseDatos();
DB_Dll& gBaseEstadisticas();
DB_Dll& gBaseConsultas();
DB_Dll& gBaseAuxiliar();
// Discards the four objects (tests start each case with fresh ones).
void reiniciaBasesDatos();

// Whether the failure `e` (the one being handled, by default) was already
// shown to the operator by AbrirRecordset: one failure, one box, so the
// procedure that meets it again leaves the failing work without a box of
// its own. The mark is the recordset's (ErrorAdo::Avisado), kept by the
// system's error made from it (ErrorSistema::Avisado, errorCapturado).
bool FallaYaAvisada(std::exception_ptr e = std::current_exception());
// After AbrirRecordset: a query it could not open (it showed the failure
// and left the recordset closed) is thrown as a failure already shown,
// never read as a query without rows.
void ExigeConsultaAbierta(const ado::Recordset& rs);

// Session values the synonym rewriting reads. Start-up points them at the
// session (the flag of the setting "SS_CONFIDENCIALIDAD" and the exemption
// lists of the settings); until then: no confidentiality, no exemptions.
struct FuenteSinonimos {
    std::function<bool()> confidencialidad;
    std::function<sinonimos::ExencionesSinonimos()> exenciones;
};
FuenteSinonimos& fuenteSinonimos();

// The smaller Oracle rewriting that module code applies to a query before
// opening it (the lone word LEN, and TOP n followed by "*"); unchanged
// unless the main object's gConnString names Oracle.
QString AdaptaSQLOracle(const QString& sql);
