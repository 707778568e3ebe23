#pragma once
// Rewriting of the suite's SQL Server statements for an Oracle database.
//
// The rewriting is textual (words searched and replaced, ignoring case), but
// quoted texts ('...'), quoted names and comments are never changed: a match
// that would fall inside one, or cut through one, is skipped, and so is a
// replacement that would join one with its neighbours. A "--" comment ends
// where the tokenizer ends it (the first CR or LF); where a rewriting takes
// that line break away, a line feed still ends the comment. Every function
// here works on text only; the database class runs the results on its
// connection.
//
// Whether the database is Oracle is told by the connection string: the
// functions that take `cadenaConexion` return the statement unchanged when it
// does not name Oracle, so callers pass the string the check reads
// (DB_Dll::ORACLE_Dicc: the instance's gConnString; AdaptaSQLOracle: the main
// database object's gConnString).

#include <QString>
#include <vector>

namespace oracle {

// True when a connection string or a provider name names Oracle: "ORACLE",
// "ORAOLEDB" or "MSDAORA", ignoring case. The one test of "is this Oracle":
// the database class (EsOracle, ExisteCampoDB) and the ODBC backend's choice
// of driver use it, so a connection the backend opens as Oracle is
// translated as Oracle.
bool nombraOracle(const QString& cadenaConexion);

// One statement rewritten: TOP to ROWNUM, LEN to LENGTH, brackets removed,
// quoted dates to TO_DATE, Charindex to InStr, CONVERT to TO_CHAR/TO_NUMBER,
// comparisons with '' after WHERE to IS NULL, style 103 (the number alone,
// never digits of a longer number or name) to 'DD/MM/YYYY', SUBSTRING to
// SUBSTR, ISNULL to NVL. A quoted text left open throws ErrorSistema 5 (the
// statement must not be run).
QString ORACLE_Dicc(const QString& valor, const QString& cadenaConexion);

// Smaller rewriting that module code applies before opening a query: the
// lone word LEN, and TOP n followed by "*".
QString AdaptaSQLOracle(const QString& sql, const QString& cadenaConexion);

// Pieces Oracle cannot run ("SET NOCOUNT", "IF NOT EXIST") are dropped: the
// text is emptied and the empty text returned; otherwise it is returned.
QString FiltraSentenciaOracle(QString& texto);

// A statement text handed to the batch runner, split in the order its
// steps run on the connection.
struct PasoLote {
    enum class Tipo {
        Ejecuta,   // run `sentencia` (after ORACLE_Dicc and FiltraSentenciaOracle; skip it when that leaves blanks only)
        Comienza,  // BeginTrans
        Confirma,  // CommitTrans
        Deshace    // RollbackTrans
    };
    Tipo tipo;
    QString sentencia;  // the piece as cut from the batch (trimmed); empty for the transaction steps
};

struct LoteOracle {
    std::vector<PasoLote> pasos;
    // What the caller's statement variable holds once the batch ran: empty
    // when any piece was found, else the normalised text.
    QString resto;
};

// Normalises the batch (SET NOCOUNT and GO removed, carriage returns to
// blanks, BEGIN/COMMIT/ROLLBACK TRANSACTION to the words the split knows;
// a comment those steps would run into the next line still ends there)
// and cuts it at the statement keywords. Text before the first keyword is
// never run. The runner adds the rows each executed piece reports to the
// caller's count (it is not reset); a failing piece ends the batch, leaving
// the earlier pieces run and any transaction they began open.
LoteOracle PartirLoteOracle(const QString& texto);

}  // namespace oracle
