/*
 * Builds provider error records that carry SQL Server's numbers, whichever database actually
 * failed. errorProveedor fills a single record. The err* functions wrap fixed refusals in an
 * ErrorBackend. traduceErrorSQLite sorts a SQLite result code and message by running an ordered
 * chain of tests, and the first test that matches decides the result. traduceErrorODBC sorts by
 * SQLSTATE; for the SQLite driver it guesses a SQLite code from the message text and hands the
 * work to traduceErrorSQLite. erroresSentencia appends the trailing "terminated" record that SQL
 * Server sends after certain statement failures.
 */
#include "db/ado/ErroresSQL.h"

#include "db/ado/FuncionesSQLite.h"
#include "platform/MensajesFallas.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace ado {
namespace {

// Returns the text after the first case-insensitive match of the prefix, trimmed. It gives empty
// when the prefix is absent or nothing follows it. For example, "no such table: t1" with "no such
// table:" gives "t1".
QString entre(const QString& mensaje, const QString& prefijo) {
    const qsizetype p = mensaje.indexOf(prefijo, 0, Qt::CaseInsensitive);
    return p < 0 ? QString() : mensaje.mid(p + prefijo.size()).trimmed();
}

// A case-insensitive substring test on a Latin-1 pattern, used for every message match below.
bool contiene(const QString& m, const char* t) { return m.contains(QLatin1String(t), Qt::CaseInsensitive); }

} // namespace

ErrorProveedor errorProveedor(long numero, long nativo, const QString& sqlState, const QString& descripcion,
                              const QString& origen) {
    ErrorProveedor e;
    e.Number = numero;
    e.NativeError = nativo;
    e.SQLState = sqlState;
    e.Description = descripcion;
    e.Source = origen;
    return e;
}

// A duplicate key, a constraint or a truncation yields two records, e.g. 2627 and then 3621 with
// "01000", which share Number and Source. Any other error stays a single record.
std::vector<ErrorProveedor> erroresSentencia(ErrorProveedor e) {
    std::vector<ErrorProveedor> r{e};
    if (e.NativeError == Nativo::ClaveDuplicada || e.NativeError == Nativo::Restriccion ||
        e.NativeError == Nativo::Truncado)
        r.push_back(errorProveedor(e.Number, Nativo::SentenciaTerminada, QStringLiteral("01000"),
                                   QStringLiteral("Se terminó la instrucción."), e.Source));
    return r;
}

// Only the verb in the text and the native number (3902 for COMMIT, 3903 for ROLLBACK) depend on
// `confirma`; the SQLSTATE is 25000 either way.
ErrorBackend errorSinTransaccion(bool confirma, const QString& origen) {
    const QString palabra = confirma ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
    return ErrorBackend({errorProveedor(
        Err::ErrorProveedor, confirma ? Nativo::CommitSinBegin : Nativo::RollbackSinBegin, QStringLiteral("25000"),
        QStringLiteral("La solicitud %1 TRANSACTION no tiene la correspondiente BEGIN TRANSACTION.").arg(palabra),
        origen)});
}

// Has no native number, so callers can tell it from the SQL Server refusals only by SQLSTATE and
// text.
ErrorBackend errorConfirmacionPendiente(const QString& origen) {
    return ErrorBackend({errorProveedor(Err::ErrorProveedor, 0, QStringLiteral("25000"),
                                        QStringLiteral("La última confirmación de la transacción no se completó: "
                                                       "confírmela de nuevo o deshágala antes de iniciar otra."),
                                        origen)});
}

ErrorBackend errorVariasSentencias(const QString& origen) {
    return ErrorBackend({errorProveedor(
        Err::ErrorProveedor, 0, QStringLiteral("42000"),
        QStringLiteral("El texto contiene más de una sentencia; se esperaba una sola y no se ejecutó nada."), origen)});
}

ErrorBackend errorTextoIlegible(const QString& origen) {
    return ErrorBackend({errorProveedor(Err::ErrorProveedor, 0, QStringLiteral("42000"),
                                        QStringLiteral("El texto de la sentencia no se puede leer hasta su final "
                                                       "(contiene un carácter nulo)."),
                                        origen)});
}

// Tests run in this order: temporary-folder space, then file-level codes, then message patterns,
// then a generic fallback by primary code. Moving a test changes which error a given failure
// becomes.
ErrorProveedor traduceErrorSQLite(int codigo, const QString& m, const QString& origen, const QString& archivo,
                                  const QString& carpetaTemporal, int errnoSistema) {
    // The low byte of an extended code is its primary code. For example, SQLITE_CONSTRAINT_UNIQUE
    // (2067) & 0xff = 19 = SQLITE_CONSTRAINT.
    const int primario = codigo & 0xff;
    auto error = [&](long numero, long nativo, const char* estado, const QString& texto) {
        return errorProveedor(numero, nativo, QLatin1String(estado), texto, origen);
    };
    // This is checked before everything else, so a full disk while sorting names the temporary
    // folder rather than the database. An I/O error counts here only when the system errno maps to
    // a full disk.
    if (!carpetaTemporal.isEmpty() &&
        (primario == SQLITE_FULL ||
         (primario == SQLITE_IOERR && mensajes::DesdeErrno(errnoSistema) == mensajes::Falla::DiscoLleno)))
        return error(Err::FalloGeneral, 0, "HY000", mensajes::Texto(mensajes::Falla::TemporalLleno, carpetaTemporal));
    // SQLite's own message, in parentheses, appended to fixed texts that would otherwise lose the
    // detail.
    const QString detalle = QStringLiteral(" (") + m + u')';
    // The file's own failures in the operator's words, naming the file.
    const QString textoArchivo = mensajes::Texto(mensajes::DesdeSQLite(codigo), archivo);

    // An interrupted statement is reported as a timeout with no native number.
    if (primario == SQLITE_INTERRUPT)
        return error(Err::TiempoAgotado, 0, "HYT00", QStringLiteral("Tiempo de espera agotado."));
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED)
        return error(Err::ErrorProveedor, Nativo::BloqueoAgotado, "HYT00", textoArchivo);
    // SQLITE_AUTH gets a generic text plus SQLite's message; the other open failures name the file
    // through textoArchivo.
    if (primario == SQLITE_CANTOPEN || primario == SQLITE_NOTADB || primario == SQLITE_PERM || primario == SQLITE_AUTH)
        return error(Err::FalloGeneral, Nativo::NoAbreBase, "08001",
                     primario == SQLITE_AUTH ? QStringLiteral("No se puede abrir la base de datos.") + detalle
                                             : textoArchivo);
    if (primario == SQLITE_READONLY) return error(Err::ErrorProveedor, Nativo::SoloLectura, "42000", textoArchivo);
    if (primario == SQLITE_FULL || primario == SQLITE_CORRUPT) return error(Err::FalloGeneral, 0, "HY000", textoArchivo);

    // This runs before the constraint test because the length triggers fail as
    // SQLITE_CONSTRAINT_TRIGGER. Without this order, a text too long for its column would come out
    // as 547 instead of 8152.
    if (contiene(m, kMsgTruncado) || codigo == SQLITE_CONSTRAINT_TRIGGER)
        return error(Err::ErrorProveedor, Nativo::Truncado, "22001",
                     QStringLiteral("Los datos de cadena o binarios se truncarían."));
    // Matches by code or by message. Primary key and unique failures become 2627; any other
    // constraint (NOT NULL, CHECK, foreign key) becomes 547.
    if (primario == SQLITE_CONSTRAINT || contiene(m, "constraint failed")) {
        if (codigo == SQLITE_CONSTRAINT_PRIMARYKEY || codigo == SQLITE_CONSTRAINT_UNIQUE ||
            contiene(m, "UNIQUE constraint") || contiene(m, "PRIMARY KEY"))
            return error(Err::ViolacionIntegridad, Nativo::ClaveDuplicada, "23000",
                         QStringLiteral("Infracción de la restricción PRIMARY KEY o UNIQUE: no se puede insertar "
                                        "una clave duplicada.") + detalle);
        return error(Err::ViolacionIntegridad, Nativo::Restriccion, "23000",
                     QStringLiteral("La instrucción está en conflicto con una restricción.") + detalle);
    }
    // Each "no such …" test quotes the name that follows the colon. For example, "no such view: v"
    // becomes "… '%1' …" with v.
    if (QString t = entre(m, QStringLiteral("no such table:")); !t.isEmpty())
        return error(Err::TablaInexistente, Nativo::ObjetoInexistente, "42S02",
                     QStringLiteral("El nombre de objeto '%1' no es válido.").arg(t));
    if (QString t = entre(m, QStringLiteral("no such view:")); !t.isEmpty())
        return error(Err::TablaInexistente, Nativo::ObjetoInexistente, "42S02",
                     QStringLiteral("El nombre de objeto '%1' no es válido.").arg(t));
    if (QString t = entre(m, QStringLiteral("no such column:")); !t.isEmpty())
        return error(Err::ErrorProveedor, Nativo::ColumnaInexistente, "42S22",
                     QStringLiteral("El nombre de columna '%1' no es válido.").arg(t));
    // Matched with contiene first, so the error is reported even when entre finds no name after
    // the phrase.
    if (contiene(m, "has no column named")) {
        const QString t = entre(m, QStringLiteral("has no column named"));
        return error(Err::ErrorProveedor, Nativo::ColumnaInexistente, "42S22",
                     QStringLiteral("El nombre de columna '%1' no es válido.").arg(t));
    }
    if (QString t = entre(m, QStringLiteral("no such function:")); !t.isEmpty())
        return error(Err::ErrorProveedor, Nativo::FuncionInexistente, "42000",
                     QStringLiteral("'%1' no es un nombre de función integrada reconocido.").arg(t));
    if (contiene(m, "already exists"))
        return error(Err::ErrorProveedor, Nativo::ObjetoExistente, "42S01",
                     QStringLiteral("Ya hay un objeto con ese nombre en la base de datos.") + detalle);
    if (contiene(m, "syntax error") || contiene(m, "incomplete input") || contiene(m, "unrecognized token"))
        return error(Err::ErrorProveedor, Nativo::Sintaxis, "42000",
                     QStringLiteral("Sintaxis incorrecta.") + detalle);
    if (contiene(m, kMsgConversionFecha))
        return error(Err::ErrorProveedor, Nativo::ConversionFecha, "22007",
                     QStringLiteral("Error de conversión al convertir una fecha u hora a partir de una cadena."));
    if (contiene(m, kMsgConversionEntero))
        return error(Err::ErrorProveedor, Nativo::ConversionEntero, "22018",
                     QStringLiteral("Error de conversión al convertir el valor al tipo de datos int."));
    if (contiene(m, kMsgConversionNumerico))
        return error(Err::ErrorProveedor, Nativo::ConversionNumerico, "22018",
                     QStringLiteral("Error al convertir el tipo de datos varchar a numeric."));
    // SQLite's own transaction words refused (a statement's BEGIN, END or
    // COMMIT as SQLite reads them, or the ODBC driver's end of its
    // transaction), in SQL Server's words.
    if (contiene(m, "no transaction is active"))
        return errorSinTransaccion(contiene(m, "cannot commit"), origen).errores.front();
    if (contiene(m, "cannot start a transaction within a transaction"))
        return error(Err::ErrorProveedor, 0, "25000",
                     QStringLiteral("Ya hay una transacción activa: no se puede iniciar otra dentro de ella."));
    // Remaining statement-level errors keep SQLite's message unchanged under 42000; anything else
    // is a general failure (HY000).
    if (primario == SQLITE_ERROR || primario == SQLITE_RANGE || primario == SQLITE_MISMATCH ||
        primario == SQLITE_TOOBIG)
        return error(Err::ErrorProveedor, 0, "42000", m);
    return error(Err::FalloGeneral, 0, "HY000", m);
}

// Connection states are tested first. 08S01, 08003 and 08007 mean the connection is gone; other 08
// states and 28000 (login) are general failures. HYT00 and HYT01 are timeouts.
ErrorProveedor traduceErrorODBC(const QString& sqlState, long nativo, const QString& mensaje,
                                const QString& dialecto, const QString& origen) {
    const QString estado = sqlState.toUpper();
    if (estado == u"08S01" || estado == u"08003" || estado == u"08007")
        return errorProveedor(Err::SinConexion, nativo, estado, mensaje, origen);
    if (estado.startsWith(u"08") || estado == u"28000")
        return errorProveedor(Err::FalloGeneral, nativo, estado, mensaje, origen);
    if (estado == u"HYT00" || estado == u"HYT01")
        return errorProveedor(Err::TiempoAgotado, nativo, estado, mensaje, origen);
    if (dialecto == u"SQLITE") {
        // The SQLite driver gives SQLite's own codes: read its message.
        int codigo = SQLITE_ERROR;
        if (contiene(mensaje, "constraint failed") || contiene(mensaje, kMsgTruncado)) codigo = SQLITE_CONSTRAINT;
        else if (contiene(mensaje, "database is locked")) codigo = SQLITE_BUSY;
        else if (contiene(mensaje, "readonly database")) codigo = SQLITE_READONLY;
        else if (contiene(mensaje, "not a database")) codigo = SQLITE_NOTADB;
        else if (contiene(mensaje, "disk is full")) codigo = SQLITE_FULL;
        else if (contiene(mensaje, "interrupted")) codigo = SQLITE_INTERRUPT;
        ErrorProveedor e = traduceErrorSQLite(codigo, mensaje, origen);
        // When the translation found no native number and it is not a timeout, the driver's own
        // SQLSTATE is kept instead of the generic one. For example, "database is locked" keeps
        // 1222 and HYT00.
        if (e.NativeError == 0 && e.Number != Err::TiempoAgotado) e.SQLState = estado;
        return e;
    }
    // SQL Server's drivers give its own native numbers; other drivers, by SQLSTATE.
    if (estado == u"23000") {
        // The native numbers 2627, 2601, 547 and 515 pass through unchanged. Any other number is
        // replaced: a message containing "duplicate" or "unique" gives 2627, otherwise 547.
        const long n = nativo == Nativo::ClaveDuplicada || nativo == 2601 || nativo == Nativo::Restriccion || nativo == 515
                           ? nativo
                           : (contiene(mensaje, "duplicate") || contiene(mensaje, "unique") ? Nativo::ClaveDuplicada
                                                                                             : Nativo::Restriccion);
        return errorProveedor(Err::ViolacionIntegridad, n, estado, mensaje, origen);
    }
    // These three states keep the driver's native number when it is non-zero and otherwise get SQL
    // Server's number for that state.
    if (estado == u"42S02")
        return errorProveedor(Err::TablaInexistente, nativo ? nativo : Nativo::ObjetoInexistente, estado, mensaje,
                              origen);
    if (estado == u"42S22")
        return errorProveedor(Err::ErrorProveedor, nativo ? nativo : Nativo::ColumnaInexistente, estado, mensaje,
                              origen);
    if (estado == u"22001")
        return errorProveedor(Err::ErrorProveedor, nativo ? nativo : Nativo::Truncado, estado, mensaje, origen);
    // Only a syntax message with no native number becomes 102; a non-zero native number falls
    // through and is kept.
    if (estado == u"42000" && nativo == 0 && contiene(mensaje, "syntax"))
        return errorProveedor(Err::ErrorProveedor, Nativo::Sintaxis, estado, mensaje, origen);
    return errorProveedor(Err::ErrorProveedor, nativo, estado, mensaje, origen);
}

} // namespace ado
