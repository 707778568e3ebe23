/*
 * Each DB_Dll object wraps one database connection and everything sent through it: opening a
 * server or local database with retry dialogs, row lookups, aggregates, SQL literals, statement
 * execution, recordset opening and schema checks. Statement text passes through reescribe, which
 * strips owner markers or applies synonyms once per statement shape and caches the result, cleared
 * when the synonym context changes. Most operations run as step lists under EjecutaPasos with a
 * handler that retries, skips or leaves, often after TratamientoErrores shows a box and logs. Four
 * lazily created objects are reached through global accessors.
 */
#include "db/DB_Dll.h"

#include "db/DialogoAcceso.h"
#include "db/FormaSQL.h"
#include "db/ProcesaError.h"
#include "db/ReescrituraOracle.h"
#include "db/TextoDB.h"
#include "db/TokensSQL.h"
#include "db/ado/BackendSQLite.h"
#include "db/ado/ErroresSQL.h"
#include "platform/DialogoArchivo.h"
#include "platform/Dialogos.h"
#include "platform/Fechas.h"
#include "platform/Rutas.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

using texto_db::contiene;
using texto_db::recorta;

namespace {

const QString kCR = QStringLiteral("\r");
const QString kCRLF = QStringLiteral("\r\n");

// The only warning number EjecutaLoteOracle clears, and only when it is the single entry left on
// the connection's error list.
constexpr long kAvisoSinResultado = 265929;

// True when the variant converts to an integer found among the codes. A variant that does not
// convert (an invalid one, or text such as "abc") gives false, never a match on 0.
bool tipoEn(const QVariant& q, std::initializer_list<int> codigos) {
    bool ok = false;
    const int t = static_cast<int>(q.toLongLong(&ok));
    return ok && std::find(codigos.begin(), codigos.end(), t) != codigos.end();
}

// ---- Values pasted into statements without quotes ------------------------
//
// A searched value that the lookups write without apostrophes (a date, or a
// value of a type they do not know) could change the statement; it is
// checked first and refused with a clear error when it is not what it
// claims to be.

// A date: digits, date and time separators and blanks, with a digit.
bool pareceFecha(const QString& s) {
    // Only ASCII digits count; any other digit is treated as a foreign character and refuses the
    // text. An empty text, or "//", gives false because no digit was seen.
    bool digito = false;
    for (QChar c : s) {
        if (c.isDigit() && c.unicode() < 128) {
            digito = true;
            continue;
        }
        if (!(c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(':') ||
              c == QLatin1Char(' ')))
            return false;
    }
    return digito;
}

// A number: an optional sign, digits and one decimal point.
bool pareceNumero(const QString& s) {
    // The pattern is compiled once. Example: " -12.5 ", "7." and ".5" match; "1.2.3", "1e5", "1,5"
    // and "" do not.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral(" *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+) *")));
    return re.match(s).hasMatch();
}

// A plain name (a column or a variable): letters, digits, "_", "@", "#"
// and "." between them.
bool pareceNombre(const QString& s) {
    // Example: "t.Codigo", "@var" and "#tmp" match; "1abc" (a digit first) and "a b" (an inner
    // blank) do not.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral(" *[A-Za-z_@#][A-Za-z0-9_@#$.]* *")));
    return re.match(s).hasMatch();
}

// A date column compared with a searched date, written as a date literal of
// the connection's dialect (not a division of numbers). A server compares
// two dates; SQLite keeps the date as the text it was written with
// ("2025-03-01", "2025-03-01 00:00:00", with fractions of a second...), so
// there both sides are read as dates first and any of those forms of the
// same moment matches.
QString comparaFecha(const QString& campo, const QString& valor, const QString& dialecto) {
    // The shape check runs before the parser, so only text made of digits and separators is read
    // as a date. A text failing either check is refused with TipoNoCoincide, and only the literal
    // built from the parsed value reaches the statement.
    const std::optional<QDateTime> f = pareceFecha(valor) ? fechas::leeFecha(valor) : std::nullopt;
    if (!f)
        throw ErrorSistema(NumeroError::TipoNoCoincide, QStringLiteral("La fecha buscada no es valida: ") + valor);
    const QString literal = ado::literalSQL(*f, dialecto);
    if (dialecto == u"SQLITE")
        return QStringLiteral("julianday(") + campo + QStringLiteral(") = julianday(") + literal + u')';
    // Every dialect other than SQLITE compares the column with the literal directly.
    return campo + QStringLiteral(" = ") + literal;
}

// A condition of blanks, tabs or line ends is no condition.
bool sinCondicion(const QString& condicion) { return condicion.trimmed().isEmpty(); }

// A value of a type written as it is: a number, a date or a plain name.
void exigeValorSinComillas(const QString& valor) {
    // The three tests are tried in order and any one is enough: "2025-01-01" passes as a date,
    // "Col1" as a name, "12" as a number; "a;b" fails all three.
    if (!(pareceNumero(valor) || pareceFecha(valor) || pareceNombre(valor)))
        throw ErrorSistema(NumeroError::TipoNoCoincide,
                           QStringLiteral("El valor buscado no es un numero, una fecha ni un nombre de columna: ") +
                               valor);
}

// A condition is one search condition: no ";" nor comment outside its
// quoted texts, and no quoted text or bracketed name left open.
void exigeCondicion(const QString& condicion) {
    // Each call throws ArgumentoInvalido with the reason and the whole condition, so the break
    // after a refusal is never reached.
    const auto rechaza = [&](const QString& motivo) {
        throw ErrorSistema(NumeroError::ArgumentoInvalido,
                           QStringLiteral("La condicion de busqueda no es valida (") + motivo + QStringLiteral("): ") +
                               condicion);
    };
    // The test reads tokens, not characters: a ";" or "--" inside a quoted text belongs to a Texto
    // token and is accepted.
    for (const sql::Token& t : sql::tokeniza(condicion)) {
        switch (t.tipo) {
        case sql::Token::Tipo::Comentario: rechaza(QStringLiteral("tiene un comentario")); break;
        case sql::Token::Tipo::Simbolo:
            if (t.texto == QLatin1String(";")) rechaza(QStringLiteral("tiene un punto y coma"));
            break;
        case sql::Token::Tipo::Texto:
            // A closed text ends in an apostrophe and holds an even count of them. Example:
            // 'it''s' has four and passes; 'abc has one and is refused.
            if (t.texto.size() < 2 || !t.texto.endsWith(QLatin1Char('\'')) || t.texto.count(QLatin1Char('\'')) % 2 != 0)
                rechaza(QStringLiteral("tiene un texto sin cerrar"));
            break;
        case sql::Token::Tipo::Identificador: {
            // A name opened with "[" must end in "]", any other quoted name in a double quote;
            // "[Col" or a lone "\"Col" is refused.
            const QChar cierre = t.texto.startsWith(QLatin1Char('[')) ? QLatin1Char(']') : QLatin1Char('"');
            if (t.texto.size() < 2 || !t.texto.endsWith(cierre)) rechaza(QStringLiteral("tiene un nombre sin cerrar"));
            break;
        }
        default: break;
        }
    }
}

using texto_db::textoSQL;

using sinonimos::sinMarcas;

// Closes a connection, ignoring that it was closed already.
void cierraSinError(ado::Connection& c) {
    // A failure of Close is swallowed by sinErrores, so callers can close before reopening without
    // checking the state.
    sinErrores([&] { c.Close(); });
}

// One slot per global database object; instancia creates each on first use and reiniciaBasesDatos
// destroys them all.
struct Instancias {
    std::unique_ptr<DB_Dll> datos, estadisticas, consultas, auxiliar;
};
Instancias& instancias() {
    // A function-local static, built on the first call and shared by the four accessors and
    // reiniciaBasesDatos.
    static Instancias i;
    return i;
}
DB_Dll& instancia(std::unique_ptr<DB_Dll>& p) {
    if (!p) p = std::make_unique<DB_Dll>();
    return *p;
}

} // namespace

namespace {
// What the synonym rewriting reads besides the text.
struct ContextoSinonimos {
    bool esAdmin = false;
    bool confidencialidad = false;
    sinonimos::ExencionesSinonimos exenciones;
    // Both exemption lists take part, so a change in either one, or in the administrator or
    // confidentiality flags, clears the cached rewritings in reescribe.
    bool operator==(const ContextoSinonimos& o) const {
        return esAdmin == o.esAdmin && confidencialidad == o.confidencialidad &&
               exenciones.deposito == o.exenciones.deposito && exenciones.familias == o.exenciones.familias;
    }
};

ContextoSinonimos contextoSinonimos(bool esAdmin) {
    ContextoSinonimos c;
    c.esAdmin = esAdmin;
    // An administrator's statements lose their markers only: nothing else is read.
    if (esAdmin) return c;
    // Each reader of the source is optional; an unset confidentiality reader reads as false, an
    // unset exemption reader as no exemptions.
    const FuenteSinonimos& f = fuenteSinonimos();
    c.confidencialidad = f.confidencialidad ? f.confidencialidad() : false;
    c.exenciones = f.exenciones ? f.exenciones() : sinonimos::ExencionesSinonimos{};
    return c;
}

QString sinonimosPara(const QString& sql, const ContextoSinonimos& c) {
    // The program's own path is passed with the flags, so the synonym rewriting also depends on
    // which executable runs.
    return sinonimos::SS_TSinonimos(sql, c.esAdmin, c.confidencialidad, QCoreApplication::applicationFilePath(),
                                    c.exenciones);
}

// A shape's key as a rewriting left it (null: as it was).
using Reescrita = QString;
// Rewritings kept per kind, at most; past it they are let go.
constexpr qsizetype kMaximoReescritas = 64;
} // namespace

// Per-object state behind d_, so each global instance has its own connection, recordset, dialog,
// failure and rewriting caches.
struct DB_Dll::Datos {
    Utiles util;
    // The dialog, connection and recordset are created on first use by CmdDlg, gCnn and glrcs,
    // never at construction.
    std::unique_ptr<DialogoArchivo> dlg;
    std::unique_ptr<ado::Connection> cnn;
    std::unique_ptr<ado::Recordset> lrcs;
    // Failure of the last statement of EjecutaConsultaSQL / RSQL.
    std::optional<ErrorSistema> falloSentencia;
    // Rewritings by shape, per kind; the synonyms' for `contexto`.
    std::array<QHash<QString, Reescrita>, 3> reescritas;
    // The context the cached synonym and executor rewritings were made under; empty until the
    // first rewriting of either kind.
    std::optional<ContextoSinonimos> contexto;
    // The connection string last asked whether it names Oracle, and the answer.
    std::optional<std::pair<QString, bool>> oracle;
    // This object, for the recordsets it opened, which may outlive it.
    std::shared_ptr<DB_Dll*> yo;
};

// yo holds a pointer to this object inside a shared_ptr owned here; recordsets keep only a
// weak_ptr, so after the object is destroyed their failure callback finds it expired.
DB_Dll::DB_Dll() : d_(std::make_unique<Datos>()) { d_->yo = std::make_shared<DB_Dll*>(this); }
DB_Dll::~DB_Dll() = default;

DialogoArchivo& DB_Dll::CmdDlg() {
    if (!d_->dlg) d_->dlg = std::make_unique<DialogoArchivo>();
    return *d_->dlg;
}

ado::Connection& DB_Dll::gCnn() {
    if (!d_->cnn) d_->cnn = std::make_unique<ado::Connection>();
    return *d_->cnn;
}

ado::Recordset& DB_Dll::glrcs() {
    if (!d_->lrcs) d_->lrcs = std::make_unique<ado::Recordset>();
    return *d_->lrcs;
}

// ---------------------------------------------------------------------------
// Connections

DB_Dll::ConexionServidor DB_Dll::conexionServidor(bool Oracle, const QString& Proveedor, const QString& Servidor,
                                                   const QString& Base, const QString& Usuario,
                                                   const QString& Password, const QString& Extendido) {
    using ado::valorCadena;
    ConexionServidor c;
    ado::ParametrosConexion& p = c.parametros;
    p.baseDatos = Base;
    p.usuario = Usuario;
    p.password = Password;
    if (Oracle) {
        p.proveedor = QStringLiteral("OraOLEDB.Oracle.1");
        // For Oracle, Base is the data source and the server, provider and extended text are not
        // used; each value is written through valorCadena.
        c.cadena = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + valorCadena(Base) +
                   QStringLiteral(";User Id=") + valorCadena(Usuario) + QStringLiteral(";Password=") +
                   valorCadena(Password) + QStringLiteral(";");
        return c;
    }
    p.proveedor = Proveedor;
    p.servidor = Servidor;
    // The extra properties are the program's own text, never the operator's.
    if (!Extendido.isEmpty()) {
        // Only the extra properties and the connection time-out are taken from Extendido; server,
        // base and account stay those passed in.
        const ado::ParametrosConexion extra = ado::leeCadenaConexion(Extendido);
        p.otros = extra.otros;
        p.timeoutConexion = extra.timeoutConexion;
    }
    // Example: provider P, server S, base B, user U, password W and empty Extendido give
    // "PROVIDER=P;Server=S;Database =B;UId=U;Pwd=W;", each value as valorCadena writes it; a
    // non-empty Extendido is appended after the last ";".
    c.cadena = QStringLiteral("PROVIDER=") + Proveedor + QStringLiteral(";Server=") + valorCadena(Servidor) +
               QStringLiteral(";Database =") + valorCadena(Base) + QStringLiteral(";UId=") + valorCadena(Usuario) +
               QStringLiteral(";Pwd=") + valorCadena(Password) + QStringLiteral(";") + Extendido;
    return c;
}

DB_Dll::ConexionServidor DB_Dll::conexionServidor() const {
    // A "#" anywhere in the server name selects the Oracle form; pasoDialogo adds that mark when
    // Oracle is chosen.
    return conexionServidor(gServidor.contains(QLatin1Char('#')), pSQLOLEDB(), gServidor, gDBName, gUsuario,
                            gUserPassWord, gExtended);
}

QString DB_Dll::cadenaLocal(const QString& CadenaID, const QString& CadenaPWD) const {
    using ado::valorCadena;
    // CadenaID and CadenaPWD are the key words for user and password, so the caller picks the ones
    // its provider expects.
    return QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";") + QStringLiteral("Data Source =") +
           valorCadena(gDBName) + QStringLiteral(";") + CadenaID + QStringLiteral("=") + valorCadena(gUsuario) +
           QStringLiteral(";") + CadenaPWD + QStringLiteral("=") + valorCadena(gUserPassWord) + QStringLiteral(";") +
           gExtended;
}

bool DB_Dll::pasoDialogo() {
    DatosAcceso datos;
    datos.DbName = gDBName;
    datos.Servidor = gServidor;
    datos.UserId = gUsuario;
    datos.UserPassword = gUserPassWord;
    datos.Plataforma = 0;
    // The dialog starts from the current values, and they are copied back only when it is
    // accepted; cancelling clears gOpenFlag and leaves the variables as they were.
    if (dialogoAcceso().Muestra(datos)) {
        gOpenFlag = true;
        gDBName = datos.DbName;
        gServidor = datos.Servidor;
        gUsuario = datos.UserId;
        gUserPassWord = datos.UserPassword;
        // A platform above 0 selects Oracle and puts "#" in front of the server once; otherwise
        // the SQL provider of pSQLOLEDB is used.
        if (datos.Plataforma > 0) {
            gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
            if (!gServidor.contains(QLatin1Char('#'))) gServidor = QLatin1Char('#') + gServidor;
        } else {
            gProveedor = pSQLOLEDB();
        }
    } else {
        gOpenFlag = false;
    }
    return gOpenFlag;
}

namespace {
// The connection-error question. The embedded database is a file: its hints
// speak of the file (where it was looked for), not of servers and instances.
QString textoErrorConexion(const ado::ErrorProveedor& e, const DB_Dll& db) {
    DB_Dll& principal = gBaseDatos();
    const QString datos =
        QStringLiteral(" Estado de Sql: ") + e.SQLState + kCR + QStringLiteral("Numero de Error: ") +
        QString::number(e.Number) + kCR + QStringLiteral("Descripcion: ") + e.Description + kCR +
        QStringLiteral("Codigo Nativo: ") + QString::number(e.NativeError) + kCR + kCRLF +
        QStringLiteral("Nombre de Proceso: ") + texto_db::nombrePrograma() + kCR + kCRLF + kCRLF;
    const QString pregunta = kCRLF + kCRLF + kCRLF + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
    // The server name SQLITE (trimmed, any case) marks the embedded database; its hints name the
    // file path. The server hints name the main object's server and user, not those of db.
    if (recorta(db.gServidor).compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0)
        return datos + QStringLiteral("1. Verifique el archivo de la base de datos: ") +
               ado::BackendSQLite::rutaArchivo(db.gDBName) + kCRLF +
               QStringLiteral("2. Verifique que el archivo sea una base de datos del sistema y que su usuario "
                              "pueda leerlo y modificarlo") +
               pregunta;
    return datos + QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + kCRLF +
           QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                          "instancia, por ejemplo : ") +
           principal.gServidor + QStringLiteral("\\OMRAVEL") + kCRLF +
           QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + principal.gUsuario +
           QStringLiteral(" existe") + pregunta;
}
} // namespace

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError) {
    bool reintentoAbierta = false;
    // What the backend opens: the variables' values as they are, or the
    // values of the given connection string.
    ado::ParametrosConexion parametros;
    // The order matters: the parameters are settled (string or variables, then the dialog) before
    // the cursor location is set and the connection opened; reading the administrator flag needs
    // the opened connection and a database name.
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            // Set at the start; trataErrorApertura clears it on the failures it gives up on.
            gOpenFlag = true;
            return true;
        },
        [&] {
            if (gProveedor.isEmpty()) gProveedor = pSQLOLEDB();
            return true;
        },
        [&] {
            // A blank string builds the parameters from the object's variables, which also
            // rewrites gConnString; otherwise the given string is kept as gConnString and parsed.
            if (recorta(ConnString).isEmpty()) {
                parametros = desdeVariables();
            } else {
                gConnString = ConnString;
                parametros = ado::leeCadenaConexion(ConnString);
            }
            return true;
        },
        [&] {
            if (PideParametrosSQL) {
                // A cancelled dialog returns false so nothing is opened; accepted values replace
                // the parameters of the step before.
                if (!pasoDialogo()) return false;
                parametros = desdeVariables();
            }
            return true;
        },
        [&] {
            gCnn().CursorLocation = static_cast<int>(lCursor);
            return true;
        },
        [&] {
            gCnn().Open(parametros, gConnString);
            return true;
        },
        [&] {
            // Without ValidaAdmin the user counts as administrator and no user table is read. An
            // empty gDBName also stops here, leaving gEsAdmin unchanged.
            if (!ValidaAdmin) {
                gEsAdmin = true;
                return false;
            }
            return !recorta(gDBName).isEmpty();
        },
        [&] {
            gCnn().setDefaultDatabase(gDBName);
            return true;
        },
        [&] {
            leeAdministrador(MuestraError);
            return true;
        },
    };
    // trataErrorApertura chooses: retry after closing an already open connection once, retry with
    // new values from the dialog, or leave.
    EjecutaPasos(pasos, [&](const ErrorSistema& e) {
        return trataErrorApertura(e, MuestraError, reintentoAbierta, parametros);
    });
}

ado::ParametrosConexion DB_Dll::desdeVariables() {
    // gConnString is set with the parameters, so the Open that follows gets the string that
    // matches them.
    ConexionServidor c = conexionServidor();
    gConnString = c.cadena;
    return c.parametros;
}

// The user's administrator flag, when the database has users (always an
// administrator when no error is to be shown).
void DB_Dll::leeAdministrador(bool MuestraError) {
    // A database without TA_USUARIOS leaves gEsAdmin as it was.
    if (!gBaseDatos().ExisteTablaDB(QStringLiteral("TA_USUARIOS"))) return;
    if (!MuestraError) {
        gEsAdmin = true;
        return;
    }
    // The Administrador column of the row whose nombre is gUsuario, trimmed, errors not ignored;
    // only a value of exactly 1 makes the user an administrator, and an empty or missing row does
    // not.
    const QVariant adm = DatosTabla(QStringLiteral("ta_usuarios"), gUsuario, QStringLiteral("Administrador"),
                                    QStringLiteral("nombre"), 8, {}, true, false);
    gEsAdmin = d_->util.ValorNumerico(d_->util.NoNulo(adm)) == 1;
}

TrasError DB_Dll::trataErrorApertura(const ErrorSistema& e, bool MuestraError, bool& reintentoAbierta,
                                     ado::ParametrosConexion& parametros) {
    // Quiet mode shows nothing: an already open connection is closed and retried once, and any
    // other failure clears gOpenFlag and leaves.
    if (!MuestraError) {
        if (e.Number == ado::Err::ConexionYaAbierta && !reintentoAbierta) {
            reintentoAbierta = true;
            cierraSinError(gCnn());
            return TrasError::Reintentar;
        }
        gOpenFlag = false;
        return TrasError::Salir;
    }
    // With provider errors the operator gets the diagnostic question; Yes clears the list, hides
    // the access dialog, asks for new values and retries with them; No clears gOpenFlag.
    if (gCnn().errors().Count() > 0) {
        const ado::ErrorProveedor primero = gCnn().errors().Item(0);
        const int r = dialogos().MsgBox(textoErrorConexion(primero, *this), Estilo::YesNo + Estilo::Critical,
                                        QStringLiteral(" Error de Conexion a Base de Datos"));
        if (r == Respuesta::Yes) {
            gCnn().errors().Clear();
            dialogoAcceso().Oculta();
            if (!pasoDialogo()) return TrasError::Salir;
            parametros = desdeVariables();
            return TrasError::Reintentar;
        }
        gOpenFlag = false;
        return TrasError::Salir;
    }
    // reintentoAbierta limits the close-and-retry for an already open connection to one per
    // opening, in both modes.
    if (e.Number == ado::Err::ConexionYaAbierta && !reintentoAbierta) {
        reintentoAbierta = true;
        cierraSinError(gCnn());
        return TrasError::Reintentar;
    }
    dialogos().MsgBox(e.Description, Estilo::OKOnly, QCoreApplication::applicationName());
    // Open only when the connection really is.
    gOpenFlag = gCnn().State() == ado::Estado::Open;
    return TrasError::Salir;
}

void DB_Dll::ReintentaConectar() {
    ado::Connection& c = gCnn();
    // The short time-out serves the reconnection only; the connection keeps
    // its own time-out and isolation level afterwards.
    const long tiempo = c.CommandTimeout;
    const long aislamiento = c.IsolationLevel;
    struct Restaura {
        ado::Connection& c;
        long tiempo;
        ~Restaura() { c.CommandTimeout = tiempo; }
    } restaura{c, tiempo};

    const std::vector<std::function<bool()>> pasos = {
        [&] {
            gOpenFlag = false;
            return true;
        },
        [&] {
            // The short time-out of 5 applies to the Close and reopening below.
            c.CommandTimeout = 5;
            return true;
        },
        [&] {
            c.Close();
            return true;
        },
        [&] {
            c.IsolationLevel = aislamiento;
            // The values of the last opening, with the object's account.
            c.Open({}, gUsuario, gUserPassWord, -1);
            return true;
        },
        [&] {
            gOpenFlag = true;
            return true;
        },
    };
    // A closed-connection error is passed over so the next steps still run; a general failure
    // leaves with gOpenFlag false; any other error goes to the error box, whose answer decides.
    EjecutaPasos(pasos, [&](const ErrorSistema& e) {
        if (e.Number == ado::Err::ConexionCerrada) return TrasError::Siguiente;
        gOpenFlag = false;
        if (e.Number == ado::Err::FalloGeneral) return TrasError::Salir;
        return trasRespuesta(TratamientoErrores(e, BotonesError, QStringLiteral("ReintentaConectar")));
    });
}

bool DB_Dll::pasoArchivo() {
    DialogoArchivo& dlg = CmdDlg();
    dlg.TituloDialogo(QStringLiteral("Buscar Base de Datos"));
    dlg.FiltroArchivos(QStringLiteral("Base de Datos de Microsoft Access |*.MDB"));
    dlg.MuestraAbrir();
    // The chosen name replaces gDBName before the cancel is checked; only the return value tells
    // whether a file was chosen.
    gDBName = dlg.ArchivoElegido();
    return !dlg.DialogoCancelado();
}

void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD) {
    // Database-password fragment obtained in this call.
    QString fragmento;
    bool claveGuardadaProbada = false;
    // The stored password is used only when gIgnoraPassWord is a valid, non-null variant that
    // reads as true.
    const bool usaClaveGuardada =
        gIgnoraPassWord.isValid() && !gIgnoraPassWord.isNull() && gIgnoraPassWord.toBool();
    for (;;) {
        // An empty database name asks for the file first; cancelling ends the call without opening
        // anything.
        if (recorta(gDBName).isEmpty() && !pasoArchivo()) return;
        // fragmento is empty on the first attempt and holds the password part after a rejection,
        // appended to the same base string.
        const QString cadena = (ConnString.isEmpty() ? cadenaLocal(CadenaID, CadenaPWD) : ConnString) + fragmento;
        ErrorSistema fallo(0, {});
        try {
            gCnn().Open(cadena, {}, {}, -1);
            gConnString = cadena;
            return;
        } catch (const FinPrograma&) {
            throw;
        } catch (...) {
            fallo = errorCapturado();
        }
        const auto avisa = [&] {
            dialogos().MsgBox(QString::number(fallo.Number) + QStringLiteral("  ") + fallo.Description,
                              Estilo::OKOnly + Estilo::Critical, {});
        };
        // With no provider error to read, the captured error's number and description are shown
        // and the call ends.
        if (gCnn().errors().Count() == 0) return avisa();
        const QString estado = gCnn().errors().Item(0).SQLState;
        // These three states send the operator back to the file dialog, and the loop tries the new
        // file; cancelling ends the call.
        if (estado == QLatin1String("3024") || estado == QLatin1String("3051") || estado == QLatin1String("3044")) {
            if (!pasoArchivo()) return;
            continue;
        }
        // Any state other than 3031 is shown and ends the call; 3031 leads to the password
        // handling below.
        if (estado != QLatin1String("3031")) return avisa();
        if (usaClaveGuardada) {
            // The stored password is offered once; rejected again, the
            // operator is told.
            if (claveGuardadaProbada) return avisa();
            claveGuardadaProbada = true;
            fragmento = QStringLiteral("Jet OLEDB:Database Password=") + ado::valorCadena(gUserPassWord) +
                        QStringLiteral(";");
        } else {
            // Asked again after each rejection; an empty answer gives up.
            const QString clave =
                dialogos().InputBox(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"));
            if (clave.isEmpty()) return;
            fragmento = QStringLiteral(" Jet OLEDB:Database Password=") + ado::valorCadena(clave) + QStringLiteral(";");
        }
    }
}

// ---------------------------------------------------------------------------
// Row lookups

namespace {

// The separator between the head of an existence test and its condition: a
// condition that holds the word WHERE (also as its first word) gets none.
QString antesDeCondicion(const QString& condicion) {
    // A blank is put in front so WHERE as the first word also counts. Example: "WHERE a=1" gets "
    // ", "a=1" gets " WHERE ".
    return contiene(QLatin1Char(' ') + condicion, QStringLiteral(" WHERE ")) ? QStringLiteral(" ")
                                                                             : QStringLiteral(" WHERE ");
}

// The box of the row lookups: description, Abort/Retry/Ignore, no log.
TrasError cajaBusqueda(const ErrorSistema& e) {
    // The answer to Abort/Retry/Ignore becomes the step list's next move; unlike
    // TratamientoErrores nothing is written to the log.
    return trasRespuesta(dialogos().MsgBox(e.Description, BotonesError, QStringLiteral("Aviso al Operador")));
}

} // namespace

QString DB_Dll::numeroBuscado(const QString& ValorBuscado) const {
    // The leading number of the text, written by numeroSQL, so the searched text itself never
    // reaches the statement.
    return texto_db::numeroSQL(d_->util.NumeroInicial(ValorBuscado));
}

bool DB_Dll::existe(const QString& sql, ado::Connection& cnn, ado::Recordset* Lrcs, bool SoloLectura) {
    // A caller's recordset is closed if open, reopened on sql and left open on the result;
    // SoloLectura picks a forward read-only cursor, otherwise a dynamic one with optimistic
    // locking.
    if (Lrcs) {
        if (Lrcs->State() != ado::Estado::Closed) Lrcs->Close();
        Lrcs->Open(sql, cnn, SoloLectura ? ado::Cursor::ForwardOnly : ado::Cursor::Dynamic,
                   SoloLectura ? ado::Bloqueo::ReadOnly : ado::Bloqueo::Optimistic, -1);
        return !Lrcs->BOF();
    }
    // Without a caller's recordset a read-only forward one is opened just for the test and closed;
    // a row exists when it does not start at BOF.
    ado::Recordset rs;
    rs.Open(sql, cnn, ado::Cursor::ForwardOnly, ado::Bloqueo::ReadOnly, -1);
    const bool hay = !rs.BOF();
    rs.Close();
    return hay;
}

QString DB_Dll::sentenciaExiste(bool principal, const QString& Tabla, const QString& ValorBuscado,
                                const QString& Campo, int Tipodato, const QString& Condicion,
                                const QString& dialecto) const {
    // The main object's test (principal) reads every column, compares a
    // text as written and spaces its WHERE apart; the object's own reads the
    // first row and compares the text trimmed.
    // The doubled blanks before WHERE stay: the server keeps one plan per
    // exact statement text, shared with the suite's other programs that send it.
    const QString cabeza = principal ? QStringLiteral("SELECT * FROM ") : QStringLiteral("SELECT TOP 1 * FROM ");
    // A given condition replaces the column test entirely: ValorBuscado, Campo and Tipodato are
    // not used then.
    if (!sinCondicion(Condicion)) {
        exigeCondicion(Condicion);
        return cabeza + Tabla + (principal ? QStringLiteral(" with(nolock)  ") : QStringLiteral(" with(nolock) ")) +
               antesDeCondicion(Condicion) + Condicion;
    }
    const QString donde =
        cabeza + Tabla + (principal ? QStringLiteral(" with(nolock)   WHERE ") : QStringLiteral(" with(nolock)  WHERE "));
    const QString campo = donde + Campo;
    switch (Tipodato) {
    case TipoDato::Texto:
        if (principal) return campo + QStringLiteral(" =") + textoSQL(ValorBuscado);
        // Example: Campo Codigo and value " 12 " give "SELECT TOP 1  * FROM T with(nolock)  WHERE
        // LTRIM(RTRIM(Codigo)) =" followed by 12 as textoSQL writes it, so stored blanks on either
        // side do not block the match.
        return QStringLiteral("SELECT TOP 1  * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") +
               Campo + QStringLiteral(")) =") + textoSQL(recorta(ValorBuscado));
    case TipoDato::Fecha: return donde + comparaFecha(Campo, ValorBuscado, dialecto);
    case TipoDato::Entero:
    case TipoDato::Doble:
    case TipoDato::Simple: return campo + QStringLiteral(" = ") + numeroBuscado(ValorBuscado);
    // Other types are written without quotes, only after exigeValorSinComillas accepts the value
    // as a number, date or plain name.
    default: exigeValorSinComillas(ValorBuscado); return campo + QStringLiteral(" = ") + ValorBuscado;
    }
}

bool DB_Dll::buscaFila(bool principal, const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                       ado::Recordset* Lrcs, int Tipodato, const QString& Condicion, bool SoloLectura) {
    bool hay = false;
    QString sql;
    QString envio;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            // The main object's test runs on gBaseDatos()'s connection, and the date literal
            // follows that connection's dialect.
            ado::Connection& cnn = principal ? gBaseDatos().gCnn() : gCnn();
            sql = sentenciaExiste(principal, Tabla, ValorBuscado, Campo, Tipodato, Condicion,
                                  cnn.Dialecto());
            return true;
        },
        [&] {
            // The object's own test goes the statement path; the main
            // object's test reads the table as written. A caller's
            // recordset is opened on the statement without Oracle
            // translation.
            if (!principal) envio = SentenciaParaBase(sql, true, Lrcs == nullptr);
            else envio = sql;
            return true;
        },
        [&] {
            // The same choice of connection as the first step, so statement and dialect match.
            hay = existe(envio, principal ? gBaseDatos().gCnn() : gCnn(), Lrcs, SoloLectura);
            return true;
        },
    };
    EjecutaPasos(pasos, cajaBusqueda);
    return hay;
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           ado::Recordset* Lrcs, int Tipodato, const QString& Condicion, bool SoloLectura) {
    return buscaFila(false, Tabla, ValorBuscado, Campo, Lrcs, Tipodato, Condicion, SoloLectura);
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             ado::Recordset* Lrcs, int Tipodato, const QString& Condicion, bool SoloLectura) {
    return buscaFila(true, Tabla, ValorBuscado, Campo, Lrcs, Tipodato, Condicion, SoloLectura);
}

QVariant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                            const QString& Campo, int Tipodato, const QString& Condicion, bool UsaTrim,
                            bool IgnoraError) {
    QVariant resultado;
    QString sql;
    ado::Recordset rs;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            if (!sinCondicion(Condicion)) exigeCondicion(Condicion);
            // cola is the condition joined with AND, or the blank condition as it is. Example:
            // "Activo=1" adds " AND Activo=1" after the column test.
            const QString cola = sinCondicion(Condicion) ? Condicion : QStringLiteral(" AND ") + Condicion;
            sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla;
            switch (Tipodato) {
            case TipoDato::Texto:
                if (UsaTrim)
                    sql += QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =") +
                           textoSQL(recorta(ValorBuscado)) + QStringLiteral(" ") + cola;
                else
                    sql += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" =") +
                           textoSQL(ValorBuscado) + QStringLiteral(" ") + cola;
                break;
            case TipoDato::Fecha:
                sql += QStringLiteral(" with(nolock)  WHERE ") + comparaFecha(Campo, ValorBuscado, gCnn().Dialecto()) +
                       QStringLiteral(" ") + cola;
                break;
            case TipoDato::Entero:
            case TipoDato::Doble:
            case TipoDato::Simple:
                sql += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") +
                       numeroBuscado(ValorBuscado) + cola;
                break;
            default:
                exigeValorSinComillas(ValorBuscado);
                sql += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") + ValorBuscado + cola;
            }
            return true;
        },
        [&] {
            // Opened on this object's connection with cursor 0, lock 1, options -1 and Oracle
            // translation; AbrirRecordset closes the recordset first and handles its own errors.
            AbrirRecordset(sql, rs, &gCnn(), 0, 1, -1, true);
            return true;
        },
        [&] {
            // When the connection is no longer open after the opening, the result is an invalid
            // QVariant and the step list ends before the close.
            if (!gOpenFlag) {
                resultado = QVariant();
                return false;
            }
            // No row gives an empty text; a row's value passes through NoNulo; a value still null
            // becomes an empty text, so a completed query never returns null.
            resultado = rs.EOF_() ? QString() : d_->util.NoNulo(rs.Fields(CampoDevuelto).Value());
            if (resultado.isNull()) resultado = QString(QLatin1String(""));
            return true;
        },
        [&] {
            CierraRecordset(rs);
            return true;
        },
    };
    EjecutaPasos(pasos, [&](const ErrorSistema& e) {
        // With IgnoraError any failure gives an empty text and no box.
        if (IgnoraError) {
            resultado = QString(QLatin1String(""));
            return TrasError::Salir;
        }
        return cajaBusqueda(e);
    });
    return resultado;
}

// ---------------------------------------------------------------------------
// Aggregates

namespace {
const QString kTablaArticulos = QStringLiteral("V_MA_ARTICULOS");
// A condition that leaves out idarticulo codes whose first character after leading blanks is "0".
const QString kSinCeroInicial = QStringLiteral("substring(ltrim(idarticulo),1,1)<>'0'");
} // namespace

double DB_Dll::numeroLeido(const QVariant& v) const {
    // Invalid and null give 0; numeric variants convert directly; other types go through NoNulo
    // and the number NumeroInicial reads from that text.
    if (!v.isValid() || v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return v.toDouble();
    default: return d_->util.NumeroInicial(d_->util.NoNulo(v));
    }
}

QVariant DB_Dll::agregado(const QString& sql, const QString& columna) {
    ado::Recordset rs;
    rs.Open(sql, gCnn(), ado::Cursor::ForwardOnly, ado::Bloqueo::ReadOnly, -1);
    // No row gives an invalid QVariant, which the aggregate callers return as their no-result
    // value.
    if (rs.EOF_()) return {};
    const QVariant v = rs.Fields(columna).Value();
    rs.Close();
    // A value that is there but Null is told apart from no row at all.
    return v.isValid() ? v : QVariant(QMetaType::fromType<QString>());
}

QVariant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo,
                             QString* Condicion) {
    QString condicion = Condicion ? *Condicion : QString();
    // The articles rule runs once: the codes left after it cannot begin
    // with "0", and on another column it would only repeat the same query.
    bool reglaAplicada = false;
    for (;;) {
        // The condition is checked by exigeCondicion before it is appended, trimmed, after WHERE.
        QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
        if (!sinCondicion(condicion)) {
            exigeCondicion(condicion);
            sql += QStringLiteral(" WHERE ") + recorta(condicion);
        }
        const QVariant mayor = agregado(sql, QStringLiteral("MAYOR"));
        if (!mayor.isValid()) return {};
        // Example: on V_MA_ARTICULOS a maximum of "0999" (after trimming) runs the query again
        // with kSinCeroInicial added, and the caller's condition is updated to the same text.
        if (!reglaAplicada && QueTabla.compare(kTablaArticulos, Qt::CaseInsensitive) == 0 &&
            recorta(d_->util.NoNulo(mayor)).startsWith(QLatin1Char('0'))) {
            reglaAplicada = true;
            condicion = sinCondicion(condicion) ? QLatin1Char(' ') + kSinCeroInicial
                                                     : condicion + QStringLiteral(" and ") + kSinCeroInicial;
            if (Condicion) *Condicion = condicion;
            continue;
        }
        // For the date type the value is returned as read, a Null one as an empty text; every
        // other type gives a number, with Null as 0.
        if (Tipo.isValid() && Tipo.toInt() == ado::Tipo::Date) return mayor.isNull() ? QVariant(QString()) : mayor;
        return numeroLeido(mayor);
    }
}

QVariant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant&,
                             const QString* Condicion) {
    // The type argument is not read; the minimum is always returned as a number.
    QString sql = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla +
                  QStringLiteral("  with(nolock) ");
    if (Condicion && !sinCondicion(*Condicion)) {
        exigeCondicion(*Condicion);
        sql += QStringLiteral(" WHERE ") + recorta(*Condicion);
    }
    const QVariant menor = agregado(sql, QStringLiteral("MENOR"));
    if (!menor.isValid()) return {};
    return numeroLeido(menor);
}

QVariant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, int,
                                   const QString& Condicion) {
    // Unlike BuscaMaximo the condition is not trimmed and no articles rule applies; the result is
    // always numeric.
    QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!sinCondicion(Condicion)) {
        exigeCondicion(Condicion);
        sql += QStringLiteral(" WHERE ") + Condicion;
    }
    const QVariant mayor = agregado(sql, QStringLiteral("MAYOR"));
    if (!mayor.isValid()) return {};
    return numeroLeido(mayor);
}

// ---------------------------------------------------------------------------
// Column types and SQL literals

bool DB_Dll::adodate(const QVariant& Qtype) { return tipoEn(Qtype, {7, 64, 133, 134, 135, 137}); }

// True only for the listed type codes; ADOComilla combines it with adodate to decide on quoting.
bool DB_Dll::ADOText(const QVariant& Qtype) { return tipoEn(Qtype, {8, 129, 130, 200, 201, 202, 203}); }

bool DB_Dll::ADONumeric(const QVariant& Qtype) {
    // Any code outside the list, or a variant that is not a number, gives false.
    return tipoEn(Qtype, {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131});
}

bool DB_Dll::ADOCurrency(const QVariant& Qtype) { return tipoEn(Qtype, {6}); }

bool DB_Dll::ADOBoolean(const QVariant& Qtype) { return tipoEn(Qtype, {11}); }

QString DB_Dll::ADOComilla(const QVariant& Qtype) {
    // Date and text types take an apostrophe; every other code, unknown ones included, takes an
    // empty text.
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString(QLatin1String(""));
}

QString DB_Dll::SQLValue(const QVariant& Valor, const QString& Tipo) const {
    const bool nulo = !Valor.isValid() || Valor.isNull();
    // Tipo counts only as a single character, so "''" or an empty Tipo fall through to the
    // unquoted text.
    const auto es = [&](char16_t c) { return Tipo.size() == 1 && Tipo.front() == c; };
    // Example: a null value gives "0" with "@" but "NULL" with "'", and 5 with "'" gives the
    // quoted text of 5.
    if (es(u'@')) return nulo ? QStringLiteral("0") : texto_db::numeroSQL(d_->util.ValorNumerico(Valor));
    if (nulo) return QStringLiteral("NULL");
    if (es(u'\''))
        return textoSQL(Valor.typeId() == QMetaType::QString ? Valor.toString() : d_->util.NoNulo(Valor));
    return d_->util.NoNulo(Valor);
}

// ---------------------------------------------------------------------------
// Statements and recordsets

void DB_Dll::CierraRecordset(ado::Recordset& LrcsTemp) {
    // Closing an already closed recordset is skipped, so the call can be repeated.
    EjecutaPasos({[&] {
                     if (LrcsTemp.State() != ado::Estado::Closed) LrcsTemp.Close();
                     return true;
                 }},
                 [&](const ErrorSistema& e) {
                     // An operation-not-permitted error on Close cancels the pending update and
                     // closes again, both quietly; any other error reaches the error box.
                     if (e.Number == ado::Err::OperacionNoPermitida) {
                         sinErrores([&] { LrcsTemp.CancelUpdate(); });
                         sinErrores([&] {
                             if (LrcsTemp.State() != ado::Estado::Closed) LrcsTemp.Close();
                         });
                         return TrasError::Salir;
                     }
                     return trasRespuesta(TratamientoErrores(e, BotonesError, QStringLiteral("CierraRecordset")));
                 });
}

namespace {
// Owner markers and synonyms of a statement handed to the executors: only
// schema scripts (DROP and CREATE, no DELETE, no marker) get the synonyms.
// The words are looked for outside the quoted texts: a value never decides.
enum class Marcas { Quita, Sinonimos, Deja };
Marcas marcasDe(const QString& sql) {
    // The decision is made on the text with its quoted texts removed. Example: a script with DROP
    // and CREATE and no DELETE or @ADMIN_ gets synonyms; with DELETE it is left as is; with
    // @ADMIN_ or without both words the markers are removed.
    const QString forma = sinonimos::sinTextos(sql);
    const bool drop = contiene(forma, QStringLiteral("DROP"));
    const bool create = contiene(forma, QStringLiteral("CREATE"));
    if (!(drop && create)) return Marcas::Quita;
    const bool marca = contiene(forma, QStringLiteral("@ADMIN_"));
    if (!contiene(forma, QStringLiteral("DELETE"))) return marca ? Marcas::Quita : Marcas::Sinonimos;
    return marca ? Marcas::Quita : Marcas::Deja;
}

// A truncation warning left by a statement is dropped from the error list,
// unless the statement belongs to a transaction script (whose runner reads
// the list).
void limpiaTruncado(ado::Connection& c, const QString& sql, bool soloUnoODos) {
    const int n = c.errors().Count();
    // After success only a list of one or two entries is looked at, after a failure any count;
    // only the first entry's native code is checked, and then the whole list is cleared.
    const bool cuenta = soloUnoODos ? (n == 1 || n == 2) : n > 0;
    if (cuenta && !contiene(sql, QStringLiteral("TRANS")) &&
        c.errors().Item(0).NativeError == ado::Nativo::Truncado)
        c.errors().Clear();
}
} // namespace

void DB_Dll::ejecutaConsulta(QString& sql, long* afectados, ado::Recordset* Lrcs, bool informa, bool lote) {
    // The error list the housekeeping reads: the main object's for the quiet
    // executor, this object's for the one that reports.
    ado::Connection& lista = informa ? gCnn() : gBaseDatos().gCnn();
    // Reset on every call, so FalloUltimaSentencia and UltimoRechazo speak only of this statement.
    d_->falloSentencia.reset();
    try {
        // sql is passed by reference, so the caller gets the rewritten text back.
        sql = reescribe(sql, Reescritura::Ejecutor);
        if (EsOracle()) {
            EjecutaLoteOracle(sql, afectados);
        } else {
            // The count starts from the caller's value and is written back only when a pointer was
            // given.
            long n = afectados ? *afectados : 0;
            if (lote)
                gCnn().ExecuteLote(sql, &n);
            else if (Lrcs)
                gCnn().Execute(sql, *Lrcs, &n, -1);
            else
                gCnn().Execute(sql, &n, -1);
            if (afectados) *afectados = n;
        }
        limpiaTruncado(lista, sql, true);
    } catch (const FinPrograma&) {
        // FinPrograma passes through untouched, so ending the program is never taken for a failed
        // statement.
        throw;
    } catch (...) {
        const ErrorSistema e = errorCapturado();
        d_->falloSentencia = e;
        limpiaTruncado(lista, sql, false);
        // The quiet executor keeps the failure for FalloUltimaSentencia and shows nothing.
        if (!informa) return;
        // Even when reporting, these error numbers and any statement containing TRANS are kept
        // without a box.
        if (e.Number == ado::Err::FalloGeneral || e.Number == ado::Err::ViolacionIntegridad ||
            e.Number == ado::Err::TablaInexistente || e.Number == ado::Err::ErrorProveedor ||
            contiene(sql, QStringLiteral("TRANS")))
            return;
        dialogos().MsgBox(e.Description, Estilo::OKOnly + Estilo::Critical, QStringLiteral("Aviso al operador!!!"));
    }
}

const ErrorSistema* DB_Dll::FalloUltimaSentencia() const {
    return d_->falloSentencia ? &*d_->falloSentencia : nullptr;
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected, ado::Recordset* Lrcs) {
    ejecutaConsulta(SentenciaSQL, RecordsAffected, Lrcs, false);
}

void DB_Dll::EjecutaLoteSQL(QString& Lote, long* RecordsAffected) {
    ejecutaConsulta(Lote, RecordsAffected, nullptr, false, true);
}

// The refusal of the last statement run through the executors, as a value:
// number 0 when it ran.
const ErrorSistema& DB_Dll::UltimoRechazo() const {
    // A static error with number 0, so callers always get a reference to read.
    static const ErrorSistema ninguno(0, {});
    return d_->falloSentencia ? *d_->falloSentencia : ninguno;
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected, ado::Recordset* Lrcs) {
    ejecutaConsulta(SentenciaSQL, RecordsAffected, Lrcs, true);
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, ado::Recordset& Lrcs, ado::Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle) {
    int intento = 1;
    QString fuente;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            // A reused recordset is closed before it is opened again.
            CierraRecordset(Lrcs);
            return true;
        },
        [&] {
            // SentenciaSQL is rewritten in place; the Oracle translation applies only to the text
            // handed to Open.
            fuente = SentenciaParaBase(SentenciaSQL, true, ConvOracle);
            return true;
        },
        [&] {
            Lrcs.Open(fuente, Conexionactiva ? *Conexionactiva : gCnn(), static_cast<int>(CursorType),
                      static_cast<int>(LockType), Options);
            // A failure met later, while the caller reads the rows, reaches
            // the operator as one at Open does; Retry runs the query again.
            Lrcs.AvisoDeFalla([yo = std::weak_ptr<DB_Dll*>(d_->yo)](const ado::ErrorAdo& e) {
                const auto base = yo.lock();
                return base && trasRespuesta((*base)->TratamientoErrores(ErrorSistema(e.Number, e.Description, e.Source),
                                                                         BotonesError, QStringLiteral("AbrirRecordset"))) ==
                                   TrasError::Reintentar;
            });
            return true;
        },
    };
    const auto preguntaConexionPerdida = [&] {
        const DB_Dll& principal = gBaseDatos();
        const QString texto = kCRLF + kCRLF + kCRLF + QStringLiteral("Se perdio la conexion con la base de datos ") +
                              principal.gDBName + kCRLF + QStringLiteral(" Servidor ") + principal.gServidor +
                              kCRLF + kCRLF + QStringLiteral("Elija SI para reintentar conectarse") + kCRLF +
                              QStringLiteral("Elija NO para cerrar la aplicacion") + kCRLF + kCRLF + kCRLF;
        return dialogos().MsgBox(texto, Estilo::YesNo + Estilo::Critical, QStringLiteral("AVISO AL OPERADOR"));
    };
    EjecutaPasos(pasos, [&](const ErrorSistema& e) {
        // A general failure or invalid connection with provider errors listed counts as a lost
        // connection: one reconnection, and if that fails a loop of reconnecting and asking, where
        // any answer but Yes ends the program.
        if ((e.Number == ado::Err::FalloGeneral || e.Number == ado::Err::ConexionInvalida) &&
            gCnn().errors().Count() > 0) {
            ReintentaConectar();
            if (!gOpenFlag) {
                for (;;) {
                    ReintentaConectar();
                    if (gOpenFlag) break;
                    if (preguntaConexionPerdida() != Respuesta::Yes) TerminaPrograma();
                }
            }
            // intento starts at 1: the first lost connection makes it 2 and the query is run
            // again; the second makes it 3 and the error box decides instead.
            if (++intento < 3) return TrasError::Reintentar;
        }
        return trasRespuesta(TratamientoErrores(e, BotonesError, QStringLiteral("AbrirRecordset")));
    });
}

// ---------------------------------------------------------------------------
// SQL rewriting

bool DB_Dll::EsOracle() const {
    // The answer is cached per connection string and computed again only when the string changes;
    // a missing connection counts as an empty string.
    const QString cadena = d_->cnn ? d_->cnn->ConnectionString() : QString();
    if (!d_->oracle || d_->oracle->first != cadena) d_->oracle.emplace(cadena, oracle::nombraOracle(cadena));
    return d_->oracle->second;
}

QString DB_Dll::SentenciaParaBase(QString& sql, bool Sinonimos, bool ConvOracle) {
    // sql is rewritten in place, while the Oracle dictionary is applied only to the returned copy.
    sql = reescribe(sql, Sinonimos ? Reescritura::Sinonimos : Reescritura::Marcas);
    return ConvOracle && EsOracle() ? ORACLE_Dicc(sql) : sql;
}

// Markers and synonyms are rewritten only outside the quoted texts, and the
// words that decide are read there too: the rewriting is the same for every
// statement of a shape, done once on its key and the values put back.
QString DB_Dll::reescribe(const QString& sql, Reescritura modo) {
    ContextoSinonimos contexto;
    // Marker removal does not read the context; the other two kinds compare it and clear both of
    // their caches when it changed.
    if (modo != Reescritura::Marcas) {
        contexto = contextoSinonimos(gEsAdmin);
        if (d_->contexto != contexto) {
            d_->reescritas[size_t(Reescritura::Ejecutor)].clear();
            d_->reescritas[size_t(Reescritura::Sinonimos)].clear();
            d_->contexto = contexto;
        }
    }
    const auto reescribeTexto = [&](const QString& texto) -> QString {
        switch (modo) {
        case Reescritura::Marcas: return sinMarcas(texto);
        case Reescritura::Sinonimos: return sinonimosPara(texto, contexto);
        case Reescritura::Ejecutor:
            switch (marcasDe(texto)) {
            case Marcas::Quita: return sinMarcas(texto);
            case Marcas::Sinonimos: return sinonimosPara(texto, contexto);
            case Marcas::Deja: return texto;
            }
        }
        return texto;
    };
    const std::shared_ptr<const sql::Forma> forma = sql::forma(sql);
    const sql::Forma& f = *forma;
    // A statement that the shape parser cannot key is rewritten in full every time.
    if (!f.guardable) return reescribeTexto(sql);
    QHash<QString, Reescrita>& guardadas = d_->reescritas[size_t(modo)];
    auto r = guardadas.constFind(f.clave);
    if (r == guardadas.cend()) {
        // At 64 entries the whole cache of this kind is cleared rather than trimmed.
        if (guardadas.size() >= kMaximoReescritas) guardadas.clear();
        const QString clave = reescribeTexto(f.clave);
        // A null entry records that the rewriting left the key unchanged.
        r = guardadas.insert(f.clave, clave == f.clave ? QString() : clave);
    }
    // An unchanged shape returns the caller's text as it was, without rebuilding it.
    if (r->isNull()) return sql;
    const QString texto = sql::conValores(*r, f, sql);
    // conValores gives a null text when it cannot put the values back; the whole statement is then
    // rewritten directly.
    return texto.isNull() ? reescribeTexto(sql) : texto;
}

QString DB_Dll::ORACLE_Dicc(const QString& Valor) { return oracle::ORACLE_Dicc(Valor, gConnString); }

QString AdaptaSQLOracle(const QString& sql) { return oracle::AdaptaSQLOracle(sql, gBaseDatos().gConnString); }

QString DB_Dll::FiltraSentenciaOracle(QString& texto) { return oracle::FiltraSentenciaOracle(texto); }

void DB_Dll::EjecutaLoteOracle(QString& texto, long* RecordsAffected) {
    const oracle::LoteOracle lote = oracle::PartirLoteOracle(texto);
    // The caller's text becomes what the splitter left over, and the steps run in their order on
    // this object's connection.
    texto = lote.resto;
    ado::Connection& c = gCnn();
    for (const oracle::PasoLote& paso : lote.pasos) {
        switch (paso.tipo) {
        case oracle::PasoLote::Tipo::Comienza: c.BeginTrans(); break;
        case oracle::PasoLote::Tipo::Confirma: c.CommitTrans(); break;
        case oracle::PasoLote::Tipo::Deshace: c.RollbackTrans(); break;
        case oracle::PasoLote::Tipo::Ejecuta: {
            // Each statement goes through the dictionary and the filter, and is skipped when
            // nothing but blanks is left.
            QString pieza = ORACLE_Dicc(paso.sentencia);
            pieza = FiltraSentenciaOracle(pieza);
            if (recorta(pieza).isEmpty()) break;
            long n = -1;
            c.Execute(pieza, &n, -1);
            // Only positive counts are added to the caller's value, which is the starting total
            // and is not reset.
            if (RecordsAffected && n > 0) *RecordsAffected += n;
            break;
        }
        }
    }
    if (c.errors().Count() == 1 && c.errors().Item(0).Number == kAvisoSinResultado) c.errors().Clear();
}

// ---------------------------------------------------------------------------
// Schema

bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    bool encontrada = false;
    QStringList tablas;
    EjecutaPasos(
        {[&] {
             tablas = gCnn().Tablas();
             return true;
         },
         [&] {
             // Names are compared trimmed and in any case; returning false ends the steps at the
             // first match.
             const QString buscada = recorta(Tabla);
             for (const QString& t : tablas)
                 if (recorta(t).compare(buscada, Qt::CaseInsensitive) == 0) {
                     encontrada = true;
                     return false;
                 }
             return true;
         }},
        [&](const ErrorSistema& e) {
            // Errors go to the main object's box, logged under the routine name VerificaCampos.
            return trasRespuesta(gBaseDatos().TratamientoErrores(e, BotonesError, QStringLiteral("VerificaCampos")));
        });
    return encontrada;
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    // On Oracle the suite never changes a table (VerCampoDB adds nothing):
    // its columns come from the Oracle scripts, so no catalog is read.
    if (oracle::nombraOracle(gBaseDatos().gProveedor)) return true;
    bool encontrado = false;
    std::vector<ado::InfoColumna> columnas;
    EjecutaPasos(
        {[&] {
             columnas = gCnn().Columnas(Tabla);
             return true;
         },
         [&] {
             const QString buscado = recorta(Campo);
             for (const ado::InfoColumna& c : columnas)
                 if (recorta(c.Name).compare(buscado, Qt::CaseInsensitive) == 0) {
                     encontrado = true;
                     return false;
                 }
             return true;
         }},
        [&](const ErrorSistema& e) {
            return trasRespuesta(gBaseDatos().TratamientoErrores(e, BotonesError, QStringLiteral("VerificaCampos")));
        });
    return encontrado;
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const std::optional<QVariant>& ValorDefault) {
    QString sql;
    EjecutaPasos(
        {[&] {
             // Example: table T, column C, type int, no nulls, default 0 give "ALTER TABLE dbo.T
             // ADD C int Not Null  CONSTRAINT DF_T_C DEFAULT (0)".
             const QString nulos = PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
             const QString porDefecto =
                 ValorDefault ? QStringLiteral(" CONSTRAINT DF_") + Tabla.trimmed() + QLatin1Char('_') +
                                    Campo.trimmed() + QStringLiteral(" DEFAULT (") + ValorDefault->toString() +
                                    QLatin1Char(')')
                              : QString();
             sql = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo + QLatin1Char(' ') +
                   Tipo + nulos + porDefecto;
             return true;
         },
         [&] {
             long afectados = 0;
             // Runs through the quiet executor, which keeps a failure for FalloUltimaSentencia
             // instead of showing it.
             EjecutaConsultaSQL(sql, &afectados);
             return true;
         }},
        [&](const ErrorSistema& e) {
            return trasRespuesta(gBaseDatos().TratamientoErrores(e, BotonesError, QStringLiteral("errAddField")));
        });
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const std::optional<QVariant>& ValorDefault) {
    // The column is added only when the table exists, the column is missing and Agregar is set;
    // the result is true in every case.
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}

// ---------------------------------------------------------------------------
// Object names

void DB_Dll::QConsulta(const QVariant&, const QVariant&, const QVariant&, const QVariant&, const QVariant&,
                       const QVariant&) {}

// Does nothing with its arguments.
void DB_Dll::QGridConsulta(const QVariant&, const QVariant&, const QVariant&, const QVariant&, const QVariant&) {}

QString DB_Dll::stSTF(QString& rsName, qint16 rnPart) {
    const qsizetype punto = rsName.indexOf(QLatin1Char('.'));
    // Two or more dots strip the owner, changing rsName too. Otherwise a nonzero rnPart gives the
    // part after the dot (or the whole name), and zero gives the owner. Example: "dbo.T" gives
    // "dbo" with 0 and "T" with 1; "s.dbo.T" gives "dbo.T"; "T" with 0 is an error.
    if (punto >= 0 && rsName.indexOf(QLatin1Char('.'), punto + 1) >= 0) return StripOwner(rsName);
    if (rnPart != 0) return punto < 0 ? rsName : rsName.mid(punto + 1);
    if (punto < 0)
        throw ErrorSistema(NumeroError::ArgumentoInvalido,
                           QStringLiteral("El nombre no tiene propietario: ") + rsName, QStringLiteral("stSTF"));
    return rsName.left(punto);
}

QString DB_Dll::AddBrackets(const QString& rObjName) {
    // Example: "My Table" becomes "[My Table]"; a name already starting with "[" or without blanks
    // is returned as it is.
    if (rObjName.contains(QLatin1Char(' ')) && !rObjName.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + rObjName + QLatin1Char(']');
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName) {
    const qsizetype flecha = rsTblName.indexOf(QLatin1String("->"));
    if (flecha < 0) return rsTblName;
    // Example: "T -> x" has its arrow at 2 and gives "T"; an arrow at the start gives an empty
    // text.
    return rsTblName.left(std::max<qsizetype>(0, flecha - 1));
}

QString DB_Dll::StripBrackets(const QString& rsObjName) {
    if (!rsObjName.startsWith(QLatin1Char('['))) return rsObjName;
    // Only the leading bracket is checked; "[T]" gives "T", and "[" alone gives an empty text.
    return rsObjName.mid(1, std::max<qsizetype>(0, rsObjName.size() - 2));
}

QString DB_Dll::StripOwner(QString& rsTblName) {
    const qsizetype punto = rsTblName.indexOf(QLatin1Char('.'));
    if (punto < 0) return rsTblName;
    // Example: "dbo.T" gives "T", and the caller's variable now holds "T" as well.
    rsTblName = rsTblName.mid(punto + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString& rsFileName) {
    // Either separator counts, the last one wins: "C:\a/b.mdb" gives "C:\a"; a name without
    // separators gives an empty text.
    const qsizetype barra = std::max(rsFileName.lastIndexOf(QLatin1Char('\\')), rsFileName.lastIndexOf(QLatin1Char('/')));
    return barra < 0 ? QString() : rsFileName.left(barra);
}

// ---------------------------------------------------------------------------
// Restricted synonyms

FuenteSinonimos& fuenteSinonimos() {
    static FuenteSinonimos f;
    return f;
}

QString DB_Dll::SS_TSinonimos(const QString& SQL) { return sinonimosPara(SQL, contextoSinonimos(gEsAdmin)); }

// ---------------------------------------------------------------------------
// Error dialog

int DB_Dll::TratamientoErrores(const ErrorSistema& CodErr, int Botones, const QString& Rutina) {
    // Number 0 is no error: no box, no log line, and 0 is returned.
    if (CodErr.Number == 0) return 0;
    const QString texto = registro_errores::mensaje(CodErr);
    int respuesta = 0;
    // The box and the log line run under separate sinErrores, so a failure of one does not stop
    // the other; the answer stays 0 when the box fails.
    sinErrores([&] {
        respuesta = dialogos().MsgBox(texto, Botones,
                                      registro_errores::titulo(CodErr, Rutina, QStringLiteral(" Aviso al operador!!! - 5 ")));
    });
    sinErrores([&] {
        QString archivo = gLogErr;
        // The log is gLogErr, else KVERR.LOG found in the program folder ignoring case, else that
        // name in the program folder.
        if (archivo.isEmpty()) {
            archivo = Rutas::buscaSinMayusculas(Rutas::carpetaPrograma(), QStringLiteral("KVERR.LOG"));
            if (archivo.isEmpty()) archivo = Rutas::carpetaPrograma() + QStringLiteral("KVERR.LOG");
        }
        registro_errores::agregaLinea(archivo, registro_errores::linea(reloj().ahora(), Rutina, texto, respuesta));
    });
    return respuesta;
}

bool FallaYaAvisada(std::exception_ptr e) {
    if (!e) return false;
    try {
        // The exception is thrown again only to read its type: ErrorAdo and ErrorSistema carry
        // Avisado, and anything else, or a null pointer, gives false.
        std::rethrow_exception(e);
    } catch (const ado::ErrorAdo& x) {
        return x.Avisado;
    } catch (const ErrorSistema& x) {
        return x.Avisado;
    } catch (...) {
        return false;
    }
}

void ExigeConsultaAbierta(const ado::Recordset& rs) {
    if (rs.State() != ado::Estado::Closed) return;
    // The error is marked Avisado, so FallaYaAvisada reports it as already shown and callers can
    // skip a second box.
    ado::ErrorAdo avisada(ado::Err::ConexionCerrada, QStringLiteral("La consulta no se pudo abrir."));
    avisada.Avisado = true;
    throw avisada;
}

// ---------------------------------------------------------------------------
// Instances

DB_Dll& gBaseDatos() { return instancia(instancias().datos); }
DB_Dll& gBaseEstadisticas() { return instancia(instancias().estadisticas); }
DB_Dll& gBaseConsultas() { return instancia(instancias().consultas); }
DB_Dll& gBaseAuxiliar() { return instancia(instancias().auxiliar); }

// Destroys all four objects; the next accessor call builds a fresh one, and recordset callbacks
// tied to the old objects find them expired.
void reiniciaBasesDatos() {
    Instancias& i = instancias();
    i.datos.reset();
    i.estadisticas.reset();
    i.consultas.reset();
    i.auxiliar.reset();
}
