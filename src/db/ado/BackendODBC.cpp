/*
 * Runs SQL through ODBC for each connection the program opens. Each statement gets a Sentencia on
 * the connection handle, which binds its values, runs it with SQLExecDirectW and reads the rows of
 * the first result that has columns, adding up the row counts of the others. Datos holds the
 * environment and connection handles, the dialect picked from the connection string and the count
 * of nested transactions, which the transaction methods keep in step with the driver's auto-commit
 * mode. abre must succeed first: the statement and transaction methods refuse with SinConexion
 * until it does. On the SQLite dialect, statements are adapted before they run, a watcher thread
 * cancels those that outlast their time-out, and a failure inside a transaction is followed by
 * asking SQLite whether it still holds one.
 */
#include "db/ado/BackendODBC.h"

#include "db/ReescrituraOracle.h"
#include "db/ado/AdaptaSQLite.h"
#include "db/ado/BackendSQLite.h"
#include "db/ado/CuentaTransaccion.h"
#include "db/ado/ErroresSQL.h"
#include "platform/Fechas.h"
#include "db/ado/TiposColumna.h"
#include "platform/MensajesFallas.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <langinfo.h>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <sql.h>
#include <sqlext.h>

#ifndef PROYECTO_EXTENSION_SQLITE
// When this is empty there is no built-in extension path, and extensionSQLite goes by the setting
// alone.
#define PROYECTO_EXTENSION_SQLITE ""
#endif

namespace ado {
namespace {

// The source named on every provider error this backend builds itself or translates.
const QString kOrigen = QStringLiteral("ado.ODBC");

// QString <-> SQLWCHAR (UTF-16 on unixODBC).
const SQLWCHAR* w(const QString& s) { return reinterpret_cast<const SQLWCHAR*>(s.utf16()); }
// Gives a writable pointer into the QString's own buffer; data() detaches a shared string first,
// so callers pass a local copy (cadena, tipos, tabla, t) that stays alive through the call.
SQLWCHAR* wm(QString& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }
// `n` counts UTF-16 units, not bytes; callers cut it to the size of the buffer they passed.
QString q(const SQLWCHAR* s, qsizetype n) { return QString(reinterpret_cast<const QChar*>(s), n); }

// SQL_NO_DATA does not count as success here; callers that accept it test for it separately.
bool exito(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The driver manager turns our wide-character calls into the narrow ones of
// a driver that has no others (the SQLite driver) with the character set of
// the process locale, and such drivers read narrow text as UTF-8. So that
// text arrives whole whatever locale the program was started in, the
// process's character set becomes UTF-8 before ODBC is first used (as Qt
// itself expects); the rest of the locale (numbers, dates) is left alone.
void caracteresUTF8() {
    // The static initializer runs once per process, and later calls only read the flag. If the
    // codeset is not UTF-8, C.UTF-8 is tried, then en_US.UTF-8; when neither locale exists,
    // LC_CTYPE stays as it was.
    static const bool hecho = [] {
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 && !std::setlocale(LC_CTYPE, "C.UTF-8"))
            std::setlocale(LC_CTYPE, "en_US.UTF-8");
        return true;
    }();
    (void)hecho;
}

// Reads every diagnostic record of handle `h`, numbered from 1 until SQLGetDiagRecW stops
// succeeding, and turns each one into a provider error for the dialect through traduceErrorODBC.
std::vector<ErrorProveedor> diagnosticos(SQLSMALLINT tipo, SQLHANDLE h, const QString& dialecto) {
    std::vector<ErrorProveedor> r, avisos;
    for (SQLSMALLINT i = 1;; ++i) {
        // Five SQLSTATE characters plus room for the terminator.
        SQLWCHAR estado[6] = {};
        SQLINTEGER nativo = 0;
        SQLWCHAR mensaje[2048] = {};
        SQLSMALLINT largo = 0;
        // The buffer length is given in characters, and the message is cut to 2047 so the
        // terminator slot is never taken as text.
        const SQLRETURN rc = SQLGetDiagRecW(tipo, h, i, estado, &nativo, mensaje, 2048, &largo);
        if (!exito(rc)) break;
        // An SQLSTATE is five characters; class "01" marks a warning, which goes to `avisos`
        // rather than `r`.
        const QString st = q(estado, 5);
        // Warnings count only when the failure has nothing else to say (the
        // driver manager reports a driver it cannot load as one).
        (st.startsWith(u"01") ? avisos : r)
            .push_back(traduceErrorODBC(st, nativo, q(mensaje, std::min<SQLSMALLINT>(largo, 2047)), dialecto, kOrigen));
    }
    // For example, if the only record is a 01xxx warning, the error carries that warning rather
    // than the generic text below.
    if (r.empty()) r = avisos;
    // The driver failed but gave no record at all: one general HY000 error stands in so that
    // ErrorBackend never carries an empty list.
    if (r.empty())
        r.push_back(errorProveedor(Err::FalloGeneral, 0, QStringLiteral("HY000"),
                                   QStringLiteral("El controlador ODBC informó un error sin descripción."), kOrigen));
    // The SQLite driver reports one record where the server reports two.
    if (dialecto == u"SQLITE" && r.size() == 1) r = erroresSentencia(r.front());
    // On SQLite a lone record is widened by erroresSentencia; on any other dialect the list goes
    // back as it was read.
    return r;
}

// Never returns. The diagnostics are read before the throw, while the handle still holds them.
[[noreturn]] void fallaODBC(SQLSMALLINT tipo, SQLHANDLE h, const QString& dialecto) {
    throw ErrorBackend(diagnosticos(tipo, h, dialecto));
}

// The ADO type of an ODBC column.
void tipoODBC(SQLSMALLINT sqlTipo, SQLULEN tamano, SQLSMALLINT decimales, const QString& nombreTipo, InfoColumna& c) {
    // The type name is lower-cased so money and smallmoney are matched by name before the SQL
    // type, and those columns become Currency whatever SQL type the driver reports.
    const QString n = nombreTipo.toLower();
    // Every branch returns through this lambda, so type, defined size, precision and scale are
    // always set together.
    auto pone = [&](int tipo, long definido, int precision, int escala) {
        c.Type = tipo;
        c.DefinedSize = definido;
        c.Precision = precision;
        c.NumericScale = escala;
    };
    if (n.startsWith(u"money") || n.startsWith(u"smallmoney")) return pone(Tipo::Currency, 8, 19, 4);
    switch (sqlTipo) {
    // Character and binary types keep the driver's column size as their defined size, while the
    // long types get a fixed maximum instead.
    case SQL_CHAR: return pone(Tipo::Char, long(tamano), 255, 255);
    case SQL_VARCHAR: return pone(Tipo::VarChar, long(tamano), 255, 255);
    case SQL_LONGVARCHAR: return pone(Tipo::LongVarChar, 2147483647, 255, 255);
    case SQL_WCHAR: return pone(Tipo::WChar, long(tamano), 255, 255);
    case SQL_WVARCHAR: return pone(Tipo::VarWChar, long(tamano), 255, 255);
    case SQL_WLONGVARCHAR: return pone(Tipo::LongVarWChar, 1073741823, 255, 255);
    case SQL_DECIMAL:
    // Numeric takes the driver's column size as its precision and keeps the driver's decimals as
    // its scale, with the defined size fixed at 19.
    case SQL_NUMERIC: return pone(Tipo::Numeric, 19, int(tamano), decimales);
    case SQL_INTEGER: return pone(Tipo::Integer, 4, 10, 255);
    case SQL_SMALLINT: return pone(Tipo::SmallInt, 2, 5, 255);
    case SQL_TINYINT: return pone(Tipo::UnsignedTinyInt, 1, 3, 255);
    case SQL_BIGINT: return pone(Tipo::BigInt, 8, 19, 255);
    case SQL_REAL: return pone(Tipo::Single, 4, 7, 255);
    case SQL_FLOAT:
    case SQL_DOUBLE: return pone(Tipo::Double, 8, 15, 255);
    case SQL_BIT: return pone(Tipo::Boolean, 2, 255, 255);
    case SQL_TYPE_DATE:
    case SQL_DATE: return pone(Tipo::DBDate, 6, 10, 0);
    case SQL_TYPE_TIME:
    case SQL_TIME: return pone(Tipo::DBTime, 6, 8, 0);
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return pone(Tipo::DBTimeStamp, 16, 23, 3);
    case SQL_GUID: return pone(Tipo::GUID, 16, 255, 255);
    case SQL_BINARY: return pone(Tipo::Binary, long(tamano), 255, 255);
    case SQL_VARBINARY: return pone(Tipo::VarBinary, long(tamano), 255, 255);
    case SQL_LONGVARBINARY: return pone(Tipo::LongVarBinary, 2147483647, 255, 255);
    // An SQL type not listed here is treated as variable-length text of the reported size.
    default: return pone(Tipo::VarChar, long(tamano), 255, 255);
    }
}

// DecimalEntero: a DECIMAL or NUMERIC column without decimals whose
// precision goes past what a double holds exactly.
enum class Lector { Texto, Entero, Decimal, DecimalEntero, Fecha, Logico, Binario };

// Chooses how `lee` fetches a column. The order matters: integers first, then a whole DECIMAL or
// NUMERIC wider than 15 digits, before the general decimal test would send it to a double. For
// example, NUMERIC(18,0) gives DecimalEntero, while NUMERIC(15,0) goes on to the decimal check.
Lector lectorDe(const InfoColumna& c) {
    const int tipo = c.Type;
    if (esTipoEntero(tipo)) return Lector::Entero;
    if ((tipo == Tipo::Numeric || tipo == Tipo::Decimal) && c.NumericScale == 0 && c.Precision > 15)
        return Lector::DecimalEntero;
    if (esTipoDecimal(tipo)) return Lector::Decimal;
    if (esTipoFecha(tipo)) return Lector::Fecha;
    if (tipo == Tipo::Boolean) return Lector::Logico;
    if (esTipoBinario(tipo)) return Lector::Binario;
    return Lector::Texto;
}

// A number as an ODBC driver writes it as text (locale free: "-123",
// "12.5", "1.0e+20"; decimals in a column declared without them may come
// with the session's decimal comma, "12,5"): a whole number beyond what a
// double holds exactly (2^53) as that whole number, any other as a
// double. nullopt for a text that is no such number, which then stays the
// text it is.
std::optional<QVariant> numeroDelControlador(const QString& texto) {
    // A non-ASCII character rules the text out before the Latin-1 conversion, so from_chars only
    // ever sees the text's own characters.
    for (const QChar c : texto)
        if (c.unicode() > 0x7f) return std::nullopt;   // never in a number the driver writes
    QByteArray t = texto.toLatin1();
    const char* const fin = t.constData() + t.size();
    qint64 entero = 0;
    // The whole text is tried first as a 64-bit integer, and from_chars must consume all of it, so
    // "12.5" or "1.0e+20" fall through to the double parse.
    if (const auto r = std::from_chars(t.constData(), fin, entero); r.ec == std::errc() && r.ptr == fin) {
        constexpr qint64 exacto = qint64(1) << 53;
        // Only a magnitude above 2^53 stays an integer. For example, "9007199254740993" stays a
        // qlonglong, while "42" becomes the double 42.
        if (entero > exacto || entero < -exacto) return QVariant(qlonglong(entero));
        return QVariant(double(entero));
    }
    // A single comma with no point is taken as a decimal comma: "12,5" becomes "12.5". A text like
    // "1,234.5" is left as it is and fails the parse below.
    if (t.count(',') == 1 && !t.contains('.')) t.replace(',', '.');
    double real = 0;
    const char* const finReal = t.constData() + t.size();
    // Text such as "inf" or "nan" parses but is not finite, so it is rejected and stays text.
    if (const auto r = std::from_chars(t.constData(), finReal, real);
        r.ec == std::errc() && r.ptr == finReal && std::isfinite(real))
        return QVariant(real);
    return std::nullopt;
}

// Owns one statement handle for the length of one call, together with the buffers bound to its
// parameters. The driver reads bound values only when the statement runs, so every buffer stays
// here until the handle is freed.
class Sentencia {
public:
    Sentencia(SQLHDBC dbc, const QString& dialecto) : dialecto_(dialecto) {
        // No statement handle exists yet, so an allocation failure is reported from the connection
        // handle.
        if (!exito(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_))) fallaODBC(SQL_HANDLE_DBC, dbc, dialecto);
    }
    // Runs only after a successful allocation, because a constructor that throws never reaches its
    // destructor.
    ~Sentencia() { SQLFreeHandle(SQL_HANDLE_STMT, h_); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    SQLHSTMT h() const { return h_; }
    [[noreturn]] void falla() const { fallaODBC(SQL_HANDLE_STMT, h_, dialecto_); }
    // SQL_NO_DATA passes, so a call that simply has nothing to return does not throw.
    void exige(SQLRETURN rc) const {
        if (!exito(rc) && rc != SQL_NO_DATA) falla();
    }

    void enlaza(const std::vector<QVariant>& valores) {
        // Parameters are numbered from 1 in the order of the values, matching the "?" markers from
        // left to right.
        for (size_t i = 0; i < valores.size(); ++i) enlazaUno(SQLUSMALLINT(i + 1), valores[i]);
    }

    // Reads the current result's rows into `r`.
    void leeFilas(Resultado& r, SQLSMALLINT columnas, bool sqlite) {
        // One reader per column, chosen once before fetching. `deducir` collects the indexes of
        // SQLite columns whose type must be worked out from their values.
        std::vector<Lector> lectores;
        std::vector<size_t> deducir;
        for (SQLUSMALLINT i = 1; i <= columnas; ++i) {
            SQLWCHAR nombre[512] = {};
            SQLSMALLINT largo = 0, tipo = 0, decimales = 0, nulo = 0;
            SQLULEN tamano = 0;
            // The name buffer holds 511 characters plus a terminator, so a longer name is cut
            // short.
            exige(SQLDescribeColW(h_, i, nombre, 512, &largo, &tipo, &tamano, &decimales, &nulo));
            InfoColumna c;
            c.Name = q(nombre, std::min<SQLSMALLINT>(largo, 511));
            // SQL_NULLABLE_UNKNOWN counts as nullable; only SQL_NO_NULLS rules nulls out.
            c.AdmiteNulo = nulo != SQL_NO_NULLS;
            const QString nombreTipo = atributoTexto(i, SQL_DESC_TYPE_NAME);
            c.TablaBase = atributoTexto(i, SQL_DESC_BASE_TABLE_NAME);
            c.ColumnaBase = atributoTexto(i, SQL_DESC_BASE_COLUMN_NAME);
            SQLLEN autoinc = 0;
            // AutoIncremento is set only when the driver answers; otherwise it keeps the
            // InfoColumna default.
            if (exito(SQLColAttributeW(h_, i, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoinc)))
                c.AutoIncremento = autoinc == SQL_TRUE;
            bool conocido = true;
            if (sqlite) {
                // The SQLite driver reports the declared type by name, and its
                // width, precision and scale apart.
                conocido = aplicaTipoDeclarado(nombreTipo, c);
                if (!conocido) deducir.push_back(size_t(i - 1));
                else if (largoMaximo(c) > 0 && tamano > 0 && !nombreTipo.contains(u'(')) c.DefinedSize = long(tamano);
                else if (c.Type == Tipo::Numeric && tamano > 0 && !nombreTipo.contains(u'(')) {
                    c.Precision = int(tamano);
                    c.NumericScale = decimales;
                }
            } else {
                tipoODBC(tipo, tamano, decimales, nombreTipo, c);
            }
            // Unknown columns are fetched as text, so that deduceTipoColumna sees the raw values.
            lectores.push_back(conocido ? lectorDe(c) : Lector::Texto);
            r.columnas.push_back(c);
        }
        SQLRETURN rc;
        // After each fetch, SQLGetData reads the columns in ascending order, the order ODBC
        // requires for columns that are not bound.
        while ((rc = SQLFetch(h_)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
            r.filas.empiezaFila(columnas);
            for (SQLUSMALLINT i = 1; i <= columnas; ++i) r.filas.valor(lee(i, lectores[i - 1]));
        }
        // Any result other than the end of the rows is a failure, thrown with the statement's
        // diagnostics.
        if (rc != SQL_NO_DATA) falla();
        // Deduction runs after all rows are read, so it can judge the whole column.
        for (size_t c : deducir) deduceTipoColumna(r, c, true);
    }

private:
    // Returns an empty text when the driver does not give the attribute. SQLColAttributeW works in
    // bytes, so the length is divided by the width of SQLWCHAR and cut to the 511 characters the
    // buffer holds.
    QString atributoTexto(SQLUSMALLINT i, SQLUSMALLINT campo) {
        SQLWCHAR buf[512] = {};
        SQLSMALLINT largo = 0;
        if (!exito(SQLColAttributeW(h_, i, campo, buf, sizeof buf, &largo, nullptr))) return {};
        return q(buf, std::min<qsizetype>(largo / qsizetype(sizeof(SQLWCHAR)), 511));
    }

    QVariant lee(SQLUSMALLINT i, Lector lector) {
        SQLLEN ind = 0;
        switch (lector) {
        case Lector::Entero: {
            // Integers of every declared width are fetched as 64-bit values.
            SQLBIGINT v = 0;
            exige(SQLGetData(h_, i, SQL_C_SBIGINT, &v, sizeof v, &ind));
            return ind == SQL_NULL_DATA ? QVariant() : QVariant(qlonglong(v));
        }
        case Lector::Decimal: {
            double v = 0;
            exige(SQLGetData(h_, i, SQL_C_DOUBLE, &v, sizeof v, &ind));
            return ind == SQL_NULL_DATA ? QVariant() : QVariant(v);
        }
        case Lector::DecimalEntero: {
            // Read as the text the driver writes (whole, whatever its
            // length), so that a whole number no double holds exactly stays
            // whole (two of them never merge into one).
            const QVariant texto = leeTexto(i);
            // A NULL column returns as a null QVariant, before any parse is tried.
            if (texto.isNull()) return texto;
            if (const std::optional<QVariant> n = numeroDelControlador(texto.toString())) return *n;
            return texto;   // no number: kept as the text it is
        }
        case Lector::Logico: {
            unsigned char v = 0;
            exige(SQLGetData(h_, i, SQL_C_BIT, &v, sizeof v, &ind));
            return ind == SQL_NULL_DATA ? QVariant() : QVariant(v != 0);
        }
        case Lector::Fecha: {
            SQL_TIMESTAMP_STRUCT f{};
            const SQLRETURN rc = SQLGetData(h_, i, SQL_C_TYPE_TIMESTAMP, &f, sizeof f, &ind);
            if (!exito(rc)) {
                // A text the driver cannot read as a date: kept as text.
                return leeTexto(i);
            }
            // The ODBC fraction is in nanoseconds; dividing by a million gives the milliseconds
            // QTime keeps and drops the finer digits. For example, 123456789 becomes 123 ms.
            if (ind == SQL_NULL_DATA) return QVariant();
            return fechas::local(QDate(f.year, f.month, f.day),
                                 QTime(f.hour, f.minute, f.second, int(f.fraction / 1000000)));
        }
        case Lector::Binario: {
            // Long data comes in pieces. SQL_SUCCESS_WITH_INFO means more remains, SQL_SUCCESS
            // marks the last piece, and SQL_NO_DATA means the column was already read in full.
            QByteArray b;
            char buf[8192];
            while (true) {
                const SQLRETURN rc = SQLGetData(h_, i, SQL_C_BINARY, buf, sizeof buf, &ind);
                if (rc == SQL_NO_DATA) break;
                exige(rc);
                if (ind == SQL_NULL_DATA) return QVariant();
                // `ind` holds the bytes left before this call, or SQL_NO_TOTAL; when more is left
                // than fits, the whole buffer is taken. For example, 20000 bytes arrive as 8192,
                // 8192 and then 3616.
                const qsizetype n = (ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof buf)) ? qsizetype(sizeof buf) : ind;
                b.append(buf, n);
                if (rc == SQL_SUCCESS) break;
            }
            return b;
        }
        case Lector::Texto: return leeTexto(i);
        }
        return {};
    }

    // The same piecewise read for text, counted in UTF-16 units. Each piece holds at most 4095
    // characters because the driver spends the last slot on a terminator, so 5000 characters
    // arrive as 4095 and then 905.
    QVariant leeTexto(SQLUSMALLINT i) {
        QString t;
        SQLWCHAR buf[4096];
        SQLLEN ind = 0;
        while (true) {
            const SQLRETURN rc = SQLGetData(h_, i, SQL_C_WCHAR, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA) break;
            exige(rc);
            if (ind == SQL_NULL_DATA) return QVariant();
            const qsizetype cabe = qsizetype(sizeof buf / sizeof(SQLWCHAR)) - 1;
            const qsizetype n = (ind == SQL_NO_TOTAL || ind / qsizetype(sizeof(SQLWCHAR)) > cabe)
                                    ? cabe
                                    : ind / qsizetype(sizeof(SQLWCHAR));
            t += q(buf, n);
            if (rc == SQL_SUCCESS) break;
        }
        return t;
    }

    // Each parameter gets its own length/indicator in `indicadores_` and, unless it is NULL, a
    // buffer in `datos_` or `textos_`, since the driver reads both when SQLExecDirectW runs, after
    // this returns.
    void enlazaUno(SQLUSMALLINT n, const QVariant& v) {
        indicadores_.push_back(0);
        SQLLEN* ind = &indicadores_.back();
        SQLRETURN rc;
        if (!v.isValid() || v.isNull()) {
            *ind = SQL_NULL_DATA;
            // NULL is bound as a one-character VARCHAR with no buffer; the indicator alone tells
            // the driver the value is NULL.
            rc = SQLBindParameter(h_, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, ind);
        } else if (v.typeId() == QMetaType::Bool) {
            auto& b = guarda(QByteArray(1, v.toBool() ? 1 : 0));
            // A Bool goes as a single byte holding 1 or 0.
            rc = SQLBindParameter(h_, n, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0, b.data(), 1, ind);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt ||
                   v.typeId() == QMetaType::Long || v.typeId() == QMetaType::ULongLong) {
            // Every listed integer kind is widened to a signed 64-bit value and bound as BIGINT.
            const SQLBIGINT x = v.toLongLong();
            auto& b = guarda(QByteArray(reinterpret_cast<const char*>(&x), sizeof x));
            rc = SQLBindParameter(h_, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, b.data(), 0, ind);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double x = v.toDouble();
            auto& b = guarda(QByteArray(reinterpret_cast<const char*>(&x), sizeof x));
            // Float and Double are both bound as a double.
            rc = SQLBindParameter(h_, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, b.data(), 0, ind);
        } else if ((v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) && dialecto_ != u"SQLITE") {
            // A date on its own becomes midnight of that day.
            const QDateTime f = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            SQL_TIMESTAMP_STRUCT t{};
            t.year = SQLSMALLINT(f.date().year());
            t.month = SQLUSMALLINT(f.date().month());
            t.day = SQLUSMALLINT(f.date().day());
            t.hour = SQLUSMALLINT(f.time().hour());
            t.minute = SQLUSMALLINT(f.time().minute());
            t.second = SQLUSMALLINT(f.time().second());
            // Milliseconds become the nanosecond fraction ODBC expects. The timestamp is declared
            // with column size 23 and 3 decimal digits, the same figures tipoODBC reports for
            // timestamp columns.
            t.fraction = SQLUINTEGER(f.time().msec()) * 1000000u;
            auto& b = guarda(QByteArray(reinterpret_cast<const char*>(&t), sizeof t));
            rc = SQLBindParameter(h_, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, b.data(), 0,
                                  ind);
        } else if (v.typeId() == QMetaType::QByteArray) {
            auto& b = guarda(v.toByteArray());
            *ind = SQLLEN(b.size());
            // The declared column size is at least 1, even for an empty array, whose indicator
            // still says 0 bytes.
            rc = SQLBindParameter(h_, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, SQLULEN(std::max<qsizetype>(b.size(), 1)),
                                  0, b.data(), SQLLEN(b.size()), ind);
        } else {
            // Every other type goes as UTF-16 text. Its indicator is the length in bytes, so a
            // 3-character text gives 6.
            QString t = (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                            ? fechas::escribeISO(v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                                                 : v.toDateTime())
                            : v.toString();
            // The text is copied into the list, and the bound pointer and length refer to that
            // stored copy.
            textos_.push_back(t);
            QString& g = textos_.back();
            *ind = SQLLEN(g.size() * qsizetype(sizeof(SQLWCHAR)));
            rc = SQLBindParameter(h_, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                  SQLULEN(std::max<qsizetype>(g.size(), 1)), 0, wm(g), *ind, ind);
        }
        exige(rc);
    }

    // Moves the array into `datos_` and returns the stored element, whose data() is the pointer
    // that gets bound.
    QByteArray& guarda(QByteArray b) {
        datos_.push_back(std::move(b));
        return datos_.back();
    }

    SQLHSTMT h_ = SQL_NULL_HSTMT;
    QString dialecto_;
    // std::list never moves an element when later ones are added, so the pointers already handed
    // to the driver stay valid.
    std::list<SQLLEN> indicadores_;
    std::list<QByteArray> datos_;
    std::list<QString> textos_;
};

// Cancels a statement that runs longer than its time-out, for drivers that
// do not honour SQL_ATTR_QUERY_TIMEOUT (the SQLite driver).
class Vigia {
public:
    // Starts a thread that waits on `cv_` for up to `segundos`. If fin_ has not been set by then,
    // the thread calls SQLCancel on the statement. The predicate makes wait_for return at once
    // when fin_ is already set, so a notify sent before the wait began is not missed.
    Vigia(SQLHSTMT h, long segundos)
        : hilo_([this, h, segundos] {
              std::unique_lock<std::mutex> l(m_);
              if (!cv_.wait_for(l, std::chrono::seconds(segundos), [this] { return fin_; })) SQLCancel(h);
          }) {}
    // fin_ is set under the lock so the waiting thread is sure to see it. join then blocks until
    // that thread ends, so no cancel can come after the destructor returns.
    ~Vigia() {
        {
            std::lock_guard<std::mutex> l(m_);
            fin_ = true;
        }
        cv_.notify_all();
        hilo_.join();
    }
    Vigia(const Vigia&) = delete;
    Vigia& operator=(const Vigia&) = delete;

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool fin_ = false;
    // Declared after the mutex, the condition and the flag, so all three are built before the
    // thread starts using them.
    std::thread hilo_;
};

// Reads the application's default QSettings and returns `porOmision` when the key is absent.
QString valorAjuste(const char* clave, const QString& porOmision) {
    return QSettings().value(QLatin1String(clave), porOmision).toString();
}

} // namespace

struct BackendODBC::Datos {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool conectado = false;
    // Holds SQLSERVER until abre sets the dialect picked from the connection string.
    QString dialecto = QStringLiteral("SQLSERVER");
    // The BeginTrans nested in the driver's transaction, and whether its
    // commit gave up.
    CuentaTransaccion cuenta;
    // Asked through esTexto while SQLite statements are adapted. It is emptied on each connect and
    // after every statement that defines a table.
    adapta::ColumnasTexto columnasTexto;

    void exige(SQLRETURN rc) const {
        if (!exito(rc)) fallaODBC(SQL_HANDLE_DBC, dbc, dialecto);
    }

    // Every statement goes through here, so that after a failure the transaction count is put
    // right before the original error is rethrown.
    void corre(BackendODBC& b, const QString& sql, const std::vector<QVariant>* valores, long timeout, Resultado& r,
               bool& conFilas, long& afectados) {
        try {
            correSentencia(b, sql, valores, timeout, r, conFilas, afectados);
        } catch (const ErrorBackend&) {
            sigueLaTransaccion();
            throw;
        }
    }

    void correSentencia(BackendODBC& b, const QString& sql, const std::vector<QVariant>* valores, long timeout,
                        Resultado& r, bool& conFilas, long& afectados) {
        // The statement and its bound buffers live only for this call.
        Sentencia st(dbc, dialecto);
        // The time-out is set as a statement attribute, which SQLite ignores; a limit of 0 or less
        // leaves it unset.
        if (timeout > 0) SQLSetStmtAttrW(st.h(), SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeout)), 0);
        // `vigia` is declared after `st`, so it is destroyed first, and any cancel happens while
        // the handle still exists.
        std::optional<Vigia> vigia;
        if (timeout > 0 && dialecto == u"SQLITE") vigia.emplace(st.h(), timeout);
        if (valores) st.enlaza(*valores);
        QString texto = sql;
        // `texto` is a local copy, so the const_cast pointer refers to a buffer this call owns.
        SQLRETURN rc = SQLExecDirectW(st.h(), const_cast<SQLWCHAR*>(w(texto)), SQL_NTS);
        if (!exito(rc) && rc != SQL_NO_DATA) st.falla();
        // Each result of the batch in turn: rows of the first one that has them, counts of the others.
        while (true) {
            SQLSMALLINT columnas = 0;
            st.exige(SQLNumResultCols(st.h(), &columnas));
            // Only the first result with columns is read into `r`, and a later one with columns is
            // skipped unread. Across recorreLote's pieces, `conFilas` keeps it to the first of the
            // whole batch.
            if (columnas > 0 && !conFilas) {
                st.leeFilas(r, columnas, dialecto == u"SQLITE");
                conFilas = true;
                if (dialecto == u"SQLITE") escalas(b, r);
            } else if (columnas == 0) {
                SQLLEN n = -1;
                // `afectados` starts at -1, meaning no count; the first count replaces it and
                // later ones add to it. Counts of 2 and then 3 give 5, and a text with no count
                // stays at -1.
                if (exito(SQLRowCount(st.h(), &n)) && n >= 0) afectados = std::max<long>(afectados, 0) + long(n);
            }
            // Moving to the next result also discards the rows of any result that was skipped.
            rc = SQLMoreResults(st.h());
            if (rc == SQL_NO_DATA) break;
            if (!exito(rc)) st.falla();
        }
        // A statement that defines a table makes both caches stale, the text columns and the
        // declared types alike.
        if (dialecto == u"SQLITE" && !adapta::tablaDefinida(sql).isEmpty()) {
            columnasTexto.olvida();
            declarados.clear();
        }
        (void)b;
    }

    // The SQLite driver gives no scale: a NUMERIC(p,s) column reads its
    // declaration from the catalog.
    QHash<QString, QHash<QString, QString>> declarados;
    void escalas(BackendODBC& b, Resultado& r) {
        for (InfoColumna& c : r.columnas) {
            if (c.Type != Tipo::Numeric || c.TablaBase.isEmpty()) continue;
            const QString tabla = c.TablaBase.toLower();
            if (!declarados.contains(tabla)) {
                Resultado info;
                bool conFilas = false;
                long afectados = -1;
                const std::vector<QVariant> v{c.TablaBase};
                // The table name is bound as a value rather than written into the text. A time-out
                // of 0 means no limit and no watcher.
                corre(b, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), &v, 0, info, conFilas,
                      afectados);
                auto& t = declarados[tabla];
                for (const auto& f : info.filas) t.insert(f[0].toString().toLower(), f[1].toString());
            }
            // The base column name comes first; an alias is looked up only when the driver gave no
            // base name.
            const QString columna = (c.ColumnaBase.isEmpty() ? c.Name : c.ColumnaBase).toLower();
            if (const QString decl = declarados[tabla].value(columna); !decl.isEmpty()) aplicaTipoDeclarado(decl, c);
        }
    }

    // Throws with the connection's diagnostics if the driver refuses the mode.
    void autocommit(bool si) {
        exige(SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT,
                                 reinterpret_cast<SQLPOINTER>(SQLULEN(si ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)), 0));
    }

    // Ends the transaction (`como`: SQL_COMMIT or SQL_ROLLBACK). Only once the
    // driver has ended it does the connection go back to committing each
    // statement: a commit that gives up (another program reading, on
    // SQLite) or a rollback that fails leaves it in manual commit with the
    // transaction open, the caller's to commit again or roll back.
    // Returning to auto-commit first would have the driver commit what is
    // pending, or run what follows in a transaction nobody ends.
    void termina(SQLSMALLINT como) {
        // Any failure is thrown only after sigueLaTransaccion has had its chance to put the count
        // right.
        try {
            exige(SQLEndTran(SQL_HANDLE_DBC, dbc, como));
        } catch (const ErrorBackend&) {
            sigueLaTransaccion();
            throw;
        }
        autocommit(true);
        cuenta.ninguna();
    }

    // SQLite ends a transaction by itself on some failures (a write it
    // interrupts at the time-out, a full disk), which its driver does not
    // see: it would go on counting the transaction open, unable to commit
    // it, roll it back or disconnect, while SQLite commits each statement
    // after it on its own. After a failure inside a transaction SQLite is
    // asked with a BEGIN: refused while it holds one (which stays the
    // caller's); taken when it holds none, and then ended at once through
    // the driver, which puts its count right: the transaction is over, as
    // on the embedded backend.
    void sigueLaTransaccion() {
        // Does nothing outside a transaction or on a dialect other than SQLite.
        if (cuenta.nivel == 0 || dialecto != u"SQLITE") return;
        SQLHSTMT h = SQL_NULL_HSTMT;
        // Its own failures stay silent, because the caller rethrows the original error right
        // after.
        if (!exito(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h))) return;
        QString begin = QStringLiteral("BEGIN");
        // BEGIN succeeds only when SQLite holds no transaction, and that success is the sign that
        // the one the driver counts is already gone.
        const bool ninguna = exito(SQLExecDirectW(h, wm(begin), SQL_NTS));
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        // Rolling back through the driver ends the BEGIN just taken and clears the driver's own
        // record of a transaction in one step.
        if (!ninguna || !exito(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK))) return;
        SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_AUTOCOMMIT_ON)), 0);
        cuenta.ninguna();
    }
};

BackendODBC::BackendODBC() : d_(std::make_unique<Datos>()) {}

// cierra runs first, so an open transaction is rolled back and the connection dropped before the
// handles are freed. The connection handle is freed before the environment it came from.
BackendODBC::~BackendODBC() {
    cierra();
    if (d_->dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, d_->dbc);
    if (d_->env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, d_->env);
}

// Doubles each closing brace inside the value. For example, a}b becomes {a}}b}.
QString BackendODBC::entreLlaves(const QString& valor) {
    return u'{' + QString(valor).replace(u'}', QStringLiteral("}}")) + u'}';
}

// The order of lookup is the setting, then the built-in path, then a file of the same name beside
// the executable. A setting that names a missing file turns the extension off rather than falling
// back.
QString BackendODBC::extensionSQLite() {
    const QString ajuste = valorAjuste("ODBC/ExtensionSQLite", QString());
    if (!ajuste.isEmpty()) return QFileInfo::exists(ajuste) ? ajuste : QString();
    const QString compilada = QStringLiteral(PROYECTO_EXTENSION_SQLITE);
    if (!compilada.isEmpty() && QFileInfo::exists(compilada)) return compilada;
    const QString junto = QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                          QFileInfo(compilada).fileName();
    if (!compilada.isEmpty() && QFileInfo::exists(junto)) return junto;
    return {};
}

// Builds the driver's connection string and picks the dialect in one pass. Precedence is a DSN
// key, then a DRIVER key (the dialect read from the driver name), then the provider (Oracle, then
// Jet or ACE for Access), and otherwise SQL Server. A DIALECTO key overrides the dialect but not
// the form of the string.
QString BackendODBC::cadenaODBC(const ParametrosConexion& p, QString* dialecto) {
    QString d;
    const QString prov = p.proveedor.toUpper();
    enum class Forma { Dsn, Driver, Oracle, Access, SqlServer } forma;
    const QString driver = p.otros.value(QStringLiteral("DRIVER"));
    if (p.otros.contains(QStringLiteral("DSN"))) {
        forma = Forma::Dsn;
        d = QStringLiteral("SQLSERVER");
    } else if (!driver.isEmpty()) {
        forma = Forma::Driver;
        const QString dn = driver.toUpper();
        // The driver name is matched by substring. For example, a name containing SQLITE gives
        // SQLITE, and one matching none of the words gives SQLSERVER.
        d = dn.contains(u"SQLITE")                            ? QStringLiteral("SQLITE")
            : dn.contains(u"ORACLE")                          ? QStringLiteral("ORACLE")
            : (dn.contains(u"ACCESS") || dn.contains(u"MDB")) ? QStringLiteral("ACCESS")
                                                              : QStringLiteral("SQLSERVER");
    } else if (oracle::nombraOracle(prov)) {
        forma = Forma::Oracle;
        d = QStringLiteral("ORACLE");
    } else if (prov.contains(u"JET") || prov.contains(u"ACE")) {
        forma = Forma::Access;
        d = QStringLiteral("ACCESS");
    } else {
        forma = Forma::SqlServer;
        d = QStringLiteral("SQLSERVER");
    }
    if (const QString forzado = p.otros.value(QStringLiteral("DIALECTO")).trimmed().toUpper(); !forzado.isEmpty())
        d = forzado;

    // Values go in braces. The SQLite driver does not read braces: there a
    // value with ";" is refused instead of written.
    const bool sinLlaves = d == u"SQLITE";
    auto valor = [sinLlaves](const QString& v) {
        if (!sinLlaves) return entreLlaves(v);
        // A value that starts with "{" is refused too, since the driver would not read it back as
        // written.
        if (v.contains(u';') || v.startsWith(u'{'))
            throw ErrorBackend({errorProveedor(Err::FalloGeneral, 0, QStringLiteral("08001"),
                                               QStringLiteral("Un valor de la conexión contiene ';': no se usa."),
                                               kOrigen)});
        return v;
    };
    QString c;
    // Appends KEY=value; to the string.
    auto agrega = [&c](const char* clave, const QString& v) { c += QLatin1String(clave) + u'=' + v + u';'; };
    switch (forma) {
    case Forma::Dsn:
        // Driver and data source names always go in braces, even on SQLite, where `valor` leaves
        // values bare.
        agrega("DSN", entreLlaves(p.otros.value(QStringLiteral("DSN"))));
        if (!p.baseDatos.isEmpty()) agrega("DATABASE", valor(p.baseDatos));
        break;
    case Forma::Driver:
        agrega("DRIVER", entreLlaves(driver));
        if (d == u"SQLITE") {
            // On SQLite the database goes through BackendSQLite::rutaArchivo, and no SERVER key is
            // written.
            agrega("DATABASE", valor(BackendSQLite::rutaArchivo(p.baseDatos)));
        } else {
            if (!p.servidor.isEmpty()) agrega("SERVER", valor(p.servidor));
            if (!p.baseDatos.isEmpty()) agrega("DATABASE", valor(p.baseDatos));
        }
        break;
    case Forma::Oracle:
        agrega("DRIVER", entreLlaves(valorAjuste("ODBC/DriverOracle", QStringLiteral("Oracle"))));
        agrega("DBQ", valor(p.baseDatos));
        break;
    case Forma::Access:
        agrega("DRIVER", entreLlaves(valorAjuste("ODBC/DriverAccess", QStringLiteral("MDBTools"))));
        agrega("DBQ", valor(p.baseDatos));
        break;
    case Forma::SqlServer: {
        agrega("DRIVER", entreLlaves(valorAjuste("ODBC/DriverSQLServer", QStringLiteral("FreeTDS"))));
        agrega("SERVER", valor(p.servidor));
        agrega("DATABASE", valor(p.baseDatos));
        // Extra attributes come from the settings (written by the installer, not typed by the operator).
        const QString extra = valorAjuste("ODBC/AtributosSQLServer", QString()).trimmed();
        // The settings text is appended as it stands, with a ";" added when it does not end with
        // one.
        if (!extra.isEmpty()) c += extra + (extra.endsWith(u';') ? QString() : QStringLiteral(";"));
        break;
    }
    }
    // An empty user or password is left out; a non-empty one passes through `valor` like any other
    // value.
    if (!p.usuario.isEmpty()) agrega("UID", valor(p.usuario));
    if (!p.password.isEmpty()) agrega("PWD", valor(p.password));
    if (d == u"SQLITE") {
        // A missing file is an error, not a new empty database; our collation and functions are loaded.
        agrega("NoCreat", QStringLiteral("1"));
        // The value is in milliseconds and at least one second: a connection time-out of 0 gives
        // 1000, and 15 gives 15000.
        agrega("Timeout", QString::number(std::max<long>(p.timeoutConexion, 1) * 1000));
        if (const QString ext = extensionSQLite(); !ext.isEmpty()) agrega("LoadExt", valor(ext));
    }
    if (dialecto) *dialecto = d;
    return c;
}

// Closes any previous connection, then builds the string. The environment and connection handles
// are allocated once and reused when the connection is opened again; cierra only disconnects.
void BackendODBC::abre(const ParametrosConexion& p) {
    cierra();
    QString dialecto;
    QString cadena = cadenaODBC(p, &dialecto);
    d_->dialecto = dialecto;
    // Runs before the first ODBC call this backend makes.
    caracteresUTF8();
    if (d_->env == SQL_NULL_HENV) {
        if (!exito(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &d_->env)))
            throw ErrorBackend({errorProveedor(Err::FalloGeneral, 0, QStringLiteral("HY001"),
                                               QStringLiteral("No se pudo iniciar ODBC."), kOrigen)});
        // The ODBC 3 behaviour is declared before any connection handle is allocated from the
        // environment.
        SQLSetEnvAttr(d_->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    if (d_->dbc == SQL_NULL_HDBC && !exito(SQLAllocHandle(SQL_HANDLE_DBC, d_->env, &d_->dbc)))
        fallaODBC(SQL_HANDLE_ENV, d_->env, dialecto);
    // A negative time-out is sent as 0.
    SQLSetConnectAttrW(d_->dbc, SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(SQLULEN(std::max<long>(p.timeoutConexion, 0))), 0);
    SQLWCHAR salida[1024];
    SQLSMALLINT largo = 0;
    // The driver (or data source) named, for the operator's message.
    const QMap<QString, QString> atributos = leeCadenaConexion(cadena).otros;
    const QString controlador = atributos.value(QStringLiteral("DRIVER"), atributos.value(QStringLiteral("DSN")));
    const SQLRETURN rc =
        SQLDriverConnectW(d_->dbc, nullptr, wm(cadena), SQL_NTS, salida, 1024, &largo, SQL_DRIVER_NOPROMPT);
    // Overwrites the connection text, password included, once the connect call has returned.
    cadena.fill(u' ');  // the password is not kept
    if (!exito(rc)) {
        auto errores = diagnosticos(SQL_HANDLE_DBC, d_->dbc, dialecto);
        for (auto& e : errores) {
            // Every error except a time-out becomes FalloGeneral.
            if (e.Number != Err::TiempoAgotado) e.Number = Err::FalloGeneral;
            // The common failures in the operator's words, naming the
            // server, or the driver the driver manager could not find.
            const mensajes::Falla f = mensajes::DesdeODBC(e.SQLState, e.Description);
            if (f != mensajes::Falla::Otra)
                e.Description = mensajes::Texto(f, f == mensajes::Falla::ControladorFaltante ? controlador : p.servidor);
        }
        throw ErrorBackend(errores);
    }
    // A new connection starts with no transaction and with an empty text-column cache.
    d_->conectado = true;
    d_->cuenta.ninguna();
    d_->columnasTexto.olvida();
    if (dialecto == u"SQLITE") {
        // Foreign keys are enforced, as on the server; reading the catalog
        // tells a database from any other file.
        try {
            Resultado r;
            bool conFilas = false;
            long afectados = -1;
            d_->corre(*this, QStringLiteral("PRAGMA foreign_keys = ON"), nullptr, 0, r, conFilas, afectados);
            d_->corre(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"), nullptr, 0, r, conFilas, afectados);
        } catch (ErrorBackend& e) {
            // Closes the half-open connection, then marks every error as the database failing to
            // open.
            cierra();
            for (auto& x : e.errores) {
                x.Number = Err::FalloGeneral;
                x.NativeError = Nativo::NoAbreBase;
            }
            throw;
        }
    }
}

void BackendODBC::cierra() {
    if (!d_->conectado) return;
    if (d_->cuenta.nivel > 0) {
        // Uncommitted work is rolled back before the disconnect, and any failure of that rollback
        // is not reported.
        SQLEndTran(SQL_HANDLE_DBC, d_->dbc, SQL_ROLLBACK);
        d_->cuenta.ninguna();
    }
    SQLDisconnect(d_->dbc);
    d_->conectado = false;
}

bool BackendODBC::abierto() const { return d_->conectado; }

namespace {
// Throws SinConexion (SQLSTATE 08003) unless the backend is connected.
void exigeConexion(bool conectado) {
    if (!conectado)
        throw ErrorBackend({errorProveedor(Err::SinConexion, 0, QStringLiteral("08003"),
                                           QStringLiteral("La conexión con la base de datos no está abierta."),
                                           kOrigen)});
}
} // namespace

Resultado BackendODBC::ejecuta(const QString& sql, long timeoutSegundos) {
    return ejecutaTexto(sql, timeoutSegundos, false);
}

Resultado BackendODBC::ejecutaLote(const QString& sql, long timeoutSegundos) {
    return ejecutaTexto(sql, timeoutSegundos, true);
}

// Both refusals come before anything reaches the driver. On a server the whole text goes to the
// driver in one call. On SQLite, recorreLote adapts it and hands over its statements one by one,
// all gathered into the same `r`, so only the first set of rows is kept and the counts are added
// up.
Resultado BackendODBC::ejecutaTexto(const QString& sql, long timeoutSegundos, bool lote) {
    exigeConexion(d_->conectado);
    // The server would run every statement of the text: a second one is
    // refused here, before anything is sent.
    if (!lote && adapta::masDeUnaSentencia(sql)) throw errorVariasSentencias(kOrigen);
    // A text holding a NUL character is refused outright.
    if (sql.contains(QChar(0))) throw errorTextoIlegible(kOrigen);
    Resultado r;
    bool conFilas = false;
    long afectados = -1;
    if (d_->dialecto != u"SQLITE") {
        d_->corre(*this, sql, nullptr, timeoutSegundos, r, conFilas, afectados);
    } else {
        adapta::recorreLote(
            sql, *this, [this](const QString& n) { return d_->columnasTexto.esTexto(*this, n); }, timeoutSegundos,
            [&](const QString& s) { d_->corre(*this, s, nullptr, timeoutSegundos, r, conFilas, afectados); });
    }
    // Stays at -1 when no statement reported a count.
    r.registrosAfectados = afectados;
    return r;
}

Resultado BackendODBC::ejecutaConValores(const QString& sql, const std::vector<QVariant>& valores,
                                         long timeoutSegundos) {
    exigeConexion(d_->conectado);
    Resultado r;
    bool conFilas = false;
    long afectados = -1;
    // On SQLite the text is adapted first; the values are bound to whatever markers remain.
    const QString texto = d_->dialecto == u"SQLITE" ? adapta::adaptaSentencia(sql) : sql;
    d_->corre(*this, texto, &valores, timeoutSegundos, r, conFilas, afectados);
    r.registrosAfectados = afectados;
    return r;
}

// The time-out is not used. Only the outermost BeginTrans turns auto-commit off; inner ones only
// raise the count, once cuenta.exigeIniciable has allowed them.
void BackendODBC::iniciaTransaccion(long) {
    exigeConexion(d_->conectado);
    d_->cuenta.exigeIniciable(d_->cuenta.nivel, kOrigen);
    if (d_->cuenta.nivel == 0) d_->autocommit(false);
    ++d_->cuenta.nivel;
}

void BackendODBC::confirmaTransaccion(long) {
    exigeConexion(d_->conectado);
    // termina commits through the driver only when cuenta.confirma returns true.
    if (d_->cuenta.confirma(d_->cuenta.nivel, kOrigen)) d_->termina(SQL_COMMIT);
}

// Rolls back the driver's whole transaction at any depth of nesting, and the count drops to none.
void BackendODBC::revierteTransaccion() {
    exigeConexion(d_->conectado);
    if (d_->cuenta.nivel == 0)
        throw errorSinTransaccion(false, kOrigen);
    d_->termina(SQL_ROLLBACK);
}

// False whenever the backend is not connected, whatever the count holds.
bool BackendODBC::enTransaccion() const { return d_->conectado && d_->cuenta.nivel > 0; }

// Any value other than the three matched here asks for read committed. The driver's answer is
// ignored.
void BackendODBC::nivelAislamiento(long nivel) {
    exigeConexion(d_->conectado);
    SQLULEN valor = SQL_TXN_READ_COMMITTED;
    if (nivel == 256) valor = SQL_TXN_READ_UNCOMMITTED;
    else if (nivel == 65536) valor = SQL_TXN_REPEATABLE_READ;
    else if (nivel == 1048576) valor = SQL_TXN_SERIALIZABLE;
    // A driver that cannot change it keeps its own level.
    SQLSetConnectAttrW(d_->dbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(valor), 0);
}

// Acts only on SQL Server with a non-blank name, and throws if the driver refuses the catalog.
void BackendODBC::baseDatosPorDefecto(const QString& db) {
    exigeConexion(d_->conectado);
    if (d_->dialecto != u"SQLSERVER" || db.trimmed().isEmpty()) return;
    QString t = db.trimmed();
    d_->exige(SQLSetConnectAttrW(d_->dbc, SQL_ATTR_CURRENT_CATALOG, wm(t),
                                 SQLINTEGER(t.size() * qsizetype(sizeof(SQLWCHAR)))));
}

QString BackendODBC::dialecto() const { return d_->dialecto; }

// Any dialect other than SQLite, SQL Server or Access gets an empty value. So does an empty, null
// or non-numeric answer, and a SQLite 0, which last_insert_rowid returns when nothing has been
// inserted.
QVariant BackendODBC::ultimaIdentidad() {
    exigeConexion(d_->conectado);
    QString sql;
    if (d_->dialecto == u"SQLITE") sql = QStringLiteral("SELECT last_insert_rowid()");
    else if (d_->dialecto == u"SQLSERVER" || d_->dialecto == u"ACCESS") sql = QStringLiteral("SELECT @@IDENTITY");
    else return {};
    Resultado r;
    bool conFilas = false;
    long afectados = -1;
    d_->corre(*this, sql, nullptr, 0, r, conFilas, afectados);
    if (r.filas.empty() || r.filas.celdas(0) == 0) return {};
    const QVariant v = r.filas.valor(0, 0);
    bool ok = false;
    const qlonglong id = v.toLongLong(&ok);
    if (!ok || (d_->dialecto == u"SQLITE" && id == 0)) return {};
    return id;
}

// Column 3 of the SQLTables result is TABLE_NAME. SQLite's internal tables, whose names start with
// sqlite_, are left out.
QStringList BackendODBC::tablas() {
    exigeConexion(d_->conectado);
    Sentencia st(d_->dbc, d_->dialecto);
    QString tipos = QStringLiteral("TABLE,VIEW");
    st.exige(SQLTablesW(st.h(), nullptr, 0, nullptr, 0, nullptr, 0, wm(tipos), SQL_NTS));
    Resultado r;
    SQLSMALLINT columnas = 0;
    st.exige(SQLNumResultCols(st.h(), &columnas));
    st.leeFilas(r, columnas, false);
    QStringList t;
    for (const auto& f : r.filas)
        if (f.size() > 2 && !f[2].toString().startsWith(QStringLiteral("sqlite_"))) t << f[2].toString();
    return t;
}

// The table name is reduced to its last part and stripped of brackets: dbo.[Clientes] becomes
// [Clientes] and then Clientes.
std::vector<InfoColumna> BackendODBC::columnas(const QString& tablaPedida) {
    exigeConexion(d_->conectado);
    QString tabla = tablaPedida.trimmed();
    if (const qsizetype p = tabla.lastIndexOf(u'.'); p >= 0) tabla = tabla.mid(p + 1);
    if (tabla.startsWith(u'[') && tabla.endsWith(u']')) tabla = tabla.mid(1, tabla.size() - 2);
    Resultado cols, claves;
    {
        Sentencia st(d_->dbc, d_->dialecto);
        st.exige(SQLColumnsW(st.h(), nullptr, 0, nullptr, 0, wm(tabla), SQL_NTS, nullptr, 0));
        SQLSMALLINT n = 0;
        st.exige(SQLNumResultCols(st.h(), &n));
        st.leeFilas(cols, n, false);
    }
    {
        Sentencia st(d_->dbc, d_->dialecto);
        // A driver that cannot list primary keys leaves `claves` empty, and then no column is
        // marked as a key.
        if (exito(SQLPrimaryKeysW(st.h(), nullptr, 0, nullptr, 0, wm(tabla), SQL_NTS))) {
            SQLSMALLINT n = 0;
            st.exige(SQLNumResultCols(st.h(), &n));
            st.leeFilas(claves, n, false);
        }
    }
    QStringList nombresClave;
    for (const auto& f : claves.filas)
        if (f.size() > 3) nombresClave << f[3].toString().toLower();
    std::vector<InfoColumna> r;
    for (const auto& f : cols.filas) {
        // Rows of SQLColumns are read by their ODBC positions: 2 table, 3 column, 4 data type, 5
        // type name, 6 size, 8 decimals, 10 nullability. A shorter row is skipped.
        if (f.size() < 11) continue;
        InfoColumna c;
        c.Name = f[3].toString();
        c.TablaBase = f[2].toString();
        c.ColumnaBase = c.Name;
        const QString nombreTipo = f[5].toString();
        // On SQLite the declared type name is tried first; tipoODBC applies only when it is not
        // recognised, and on every other dialect.
        if (d_->dialecto != u"SQLITE" || !aplicaTipoDeclarado(nombreTipo, c))
            tipoODBC(SQLSMALLINT(f[4].toLongLong()), SQLULEN(f[6].toLongLong()), SQLSMALLINT(f[8].toLongLong()),
                     nombreTipo, c);
        c.AdmiteNulo = f[10].toLongLong() != SQL_NO_NULLS;
        c.EsClave = nombresClave.contains(c.Name.toLower());
        // A column counts as auto-increment when its type name says identity, or on SQLite when it
        // is the table's only key column and is declared exactly INTEGER, which makes it an alias
        // of the rowid.
        c.AutoIncremento = nombreTipo.contains(u"identity", Qt::CaseInsensitive) ||
                           (d_->dialecto == u"SQLITE" && c.EsClave && nombresClave.size() == 1 &&
                            nombreTipo.compare(u"INTEGER", Qt::CaseInsensitive) == 0);
        r.push_back(c);
    }
    return r;
}

} // namespace ado
