#include "session/Sesion.h"

#include "db/BusquedasEmpresa.h"
#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "platform/ArchivoIni.h"
#include "platform/Entorno.h"
#include "platform/Rutas.h"
#include "platform/Salida.h"
#include "platform/Utiles.h"
#include "reportes/MotorReportes.h"
#include "session/CargaConfiguracion.h"
#include "session/Configuracion.h"
#include "session/ControlAcceso.h"
#include "session/EsperaConexion.h"
#include "session/Estadisticas.h"
#include "session/Formatos.h"
#include "session/Instalacion.h"
#include "session/VariablesSesion.h"

#include <QCoreApplication>
#include <QStringList>
#include <optional>
#include <vector>

namespace {

constexpr int kLargoPuesto = 50;
constexpr long kLecturaSinConfirmar = 256;

QString seccionBaseDeDatos() {
    return entorno().EquipoYUsuario().toUpper() + QStringLiteral("BaseDeDatos");
}

// The command text of the process: its arguments after the program path
// (the password is wiped from the process's arguments once read).
QString lineaDelProceso() { return LeeLineaDelProceso(); }

// Sets the synonym rewriting on the session's settings once.
void enlazaSinonimos() {
    FuenteSinonimos& f = fuenteSinonimos();
    f.confidencialidad = [] { return gConfidencialidad; };
    f.exenciones = [] { return sinonimos::ExencionesSinonimos::desdeTextos(gExentosDeposito, gExentosFamilias); };
    // The company lookups of the database class read the settings table too.
    fuenteConfiguracion().Cfg = [](const QString& clave) { return Cfg(clave); };
}

} // namespace

EnlaceConsultas& enlaceConsultas() {
    static EnlaceConsultas enlace;
    return enlace;
}

ValoresLineaComando LeeSesionArchivoIni() {
    const Utiles& u = utiles();
    const ArchivoIni& ini = archivoIni();
    const QString archivo = QLatin1String(instalacion::kArchivoIni);
    const QString seccion = seccionBaseDeDatos();
    const auto sinBarras = [&](const QString& s) { return u.QuitaCaracteres(s, QStringLiteral("|")); };
    ValoresLineaComando v;
    v.Server = sinBarras(ini.LeeValor(archivo, seccion, QStringLiteral("Servidor"), {}));
    v.DbName = sinBarras(ini.LeeValor(archivo, seccion, QStringLiteral("DbName"), {}));
    v.Usuario = sinBarras(u.Decodifica(
        ini.LeeValor(archivo, seccion, QStringLiteral("Usuario"), u.Codifica(instalacion::usuarioPorDefecto()))));
    v.Password = sinBarras(u.Decodifica(ini.LeeValor(archivo, seccion, QStringLiteral("UserPassWord"),
                                                     u.Codifica(instalacion::passwordPorDefecto()))));
    // As the command line would give them: values trimmed, cash box "1".
    v.Server = v.Server.trimmed();
    v.DbName = v.DbName.trimmed();
    v.Usuario = v.Usuario.trimmed();
    v.Password = v.Password.trimmed();
    v.Caja = QStringLiteral("1");
    return v;
}

void AbreSesion(bool UsaArchivoIni, const QString& LineaComando) {
    QString cadena;
    std::int32_t cursor = 3;
    AbreSesion(UsaArchivoIni, LineaComando, cadena, cursor);
}

namespace {

// The opening of a session: what its steps read and hand on. The steps run
// one by one under the failure rule of AbreSesion.
class AperturaSesion {
public:
    using Pasos = std::vector<std::function<bool()>>;

    AperturaSesion(bool usaArchivoIni, const QString& lineaComando, QString& connString, std::int32_t& cursor)
        : UsaArchivoIni(usaArchivoIni), LineaComando(lineaComando), ConnString(connString), lCursor(cursor) {}

    // The program folder, the command line and the workstation.
    Pasos pasosDelPuesto();
    // The session's values and the connection (skipped when it was open).
    Pasos pasosDeConexion();
    // The report connection, the lookups' catalog, the settings and the access.
    Pasos pasosDeSesion();

private:
    const bool UsaArchivoIni;
    const QString& LineaComando;
    QString& ConnString;
    std::int32_t& lCursor;
    DB_Dll& base = gBaseDatos();
    const Utiles& u = utiles();
    QString carpeta;
    QString texto;
    bool desdeArchivoIni = false;
    ValoresLineaComando valores;
    QString servidor;
    bool abiertaAntes = false;
    // Up from the connection to the end of the opening: every step after
    // it may wait on a database another program holds (the statistics,
    // the settings, the access log's insert), and the operator sees that
    // the program is at work meanwhile.
    std::optional<EsperaConexion> espera;
};

AperturaSesion::Pasos AperturaSesion::pasosDelPuesto() {
    return {
        [this] {
            carpeta = u.AgregaBarra(Rutas::carpetaPrograma());
            gArchivoAyuda = carpeta + QStringLiteral("htmlhelp/omraveltix.chm");
            enlazaSinonimos();
            return true;
        },
        [] {
            gColorLetra = 0;
            gColorFondo = 0xFFFFFF;
            return true;
        },
        [this] {
            texto = LineaComando.isEmpty() ? lineaDelProceso() : LineaComando;
            return true;
        },
        [this] {
            // The settings-file start-up hands its values over directly, so
            // a value holding ";" or "=" reaches the connection whole.
            if (texto.trimmed().isEmpty() && UsaArchivoIni) {
                valores = LeeSesionArchivoIni();
                desdeArchivoIni = true;
            }
            return true;
        },
        [] {
            gPuesto = entorno().EquipoYUsuario().toUpper();
            if (gPuesto.trimmed().size() > kLargoPuesto) gPuesto = gPuesto.left(kLargoPuesto);
            return true;
        },
        [this] {
            const QString estilo = archivoIni().LeeValor(QLatin1String(instalacion::kArchivoIni), gPuesto,
                                                         QStringLiteral("FlatToolbars"), QStringLiteral("1"));
            gFlatToolbars = u.NumeroInicial(estilo);
            return true;
        },
        [this] {
            // Opened before: the command line is not read again and the
            // connection, time-out and isolation stay as they are.
            abiertaAntes = base.gOpenFlag;
            return true;
        },
        [this] {
            espera.emplace();
            return true;
        },
    };
}

AperturaSesion::Pasos AperturaSesion::pasosDeConexion() {
    return {
        [this] {
            if (abiertaAntes) return true;
            if (!desdeArchivoIni) valores = LeeLineaComando(texto);
            gParametroAdicional = valores.ParametroAdicional;
            gMenu = valores.Menu;
            gUsuarioLogeado = valores.UsuarioLogeado;
            gCaja = valores.Caja;
            servidor = valores.Server;
            return true;
        },
        [this] {
            if (abiertaAntes || !servidor.startsWith(QLatin1Char('#'))) return true;
            servidor = servidor.mid(1);
            if (ConnString.isEmpty())
                ConnString = DB_Dll::conexionServidor(true, {}, {}, valores.DbName, valores.Usuario, valores.Password)
                                 .cadena;
            return true;
        },
        [this] {
            if (abiertaAntes) return true;
            base.gUsuario = valores.Usuario;
            base.gDBName = valores.DbName;
            base.gUserPassWord = valores.Password;
            base.gServidor = NombreServidor(servidor);
            return true;
        },
        [this] {
            if (abiertaAntes) return true;
            const bool pideParametros = servidor.trimmed().isEmpty() || valores.Usuario.trimmed().isEmpty();
            base.OpenServerADODB(pideParametros, lCursor, ConnString, true, true);
            return true;
        },
        [this] {
            // Without a connection the program ends here.
            if (!abiertaAntes && !base.gOpenFlag) TerminaPrograma();
            return true;
        },
        [this] {
            if (!abiertaAntes) AbreConexionEstadisticas();
            return true;
        },
        [this] {
            if (!abiertaAntes) gUsuarioLogeado = base.gUsuario;
            return true;
        },
        [this] {
            if (!abiertaAntes) base.gCnn().CommandTimeout = gTimeOut;
            return true;
        },
        [this] {
            if (!abiertaAntes) base.gCnn().IsolationLevel = kLecturaSinConfirmar;
            return true;
        },
    };
}

AperturaSesion::Pasos AperturaSesion::pasosDeSesion() {
    return {
        [this] {
            if (base.gDBName.isEmpty()) {
                RegistraAcceso({});
                return false;
            }
            // The report engine reads through the session's own connection:
            // the text names the data and the user, never the password.
            gConexionReportes = QStringLiteral("DSN=") + base.gDBName + QStringLiteral("; UID=") + base.gUsuario;
            return true;
        },
        [this] {
            reportes::MotorReportes::instancia().CarpetaAplicacion(carpeta);
            return true;
        },
        [this] {
            base.gCnn().setDefaultDatabase(base.gDBName);
            return true;
        },
        [this] {
            const EnlaceConsultas& consultas = enlaceConsultas();
            const QString ruta = carpeta + QStringLiteral("consultas.kvx");
            if (consultas.apunta) consultas.apunta(base.gConnString, true, ruta);
            if (consultas.creaMascaraConsultas && !ExisteArchivo(ruta)) consultas.creaMascaraConsultas(ruta);
            return true;
        },
        [this] {
            LeeConfiguracion(carpeta);
            return true;
        },
        [] {
            RegistraAcceso({});
            return true;
        },
    };
}

} // namespace

void AbreSesion(bool UsaArchivoIni, const QString& LineaComando, QString& ConnString, std::int32_t& lCursor) {
    AperturaSesion apertura(UsaArchivoIni, LineaComando, ConnString, lCursor);
    AperturaSesion::Pasos pasos = apertura.pasosDelPuesto();
    for (const AperturaSesion::Pasos& parte : {apertura.pasosDeConexion(), apertura.pasosDeSesion()})
        pasos.insert(pasos.end(), parte.begin(), parte.end());
    // A failure numbered 5 skips the failing step; any other ends the
    // opening at once, without a message.
    EjecutaPasos(pasos, [](const ErrorSistema& e) {
        return e.Number == NumeroError::ArgumentoInvalido ? TrasError::Siguiente : TrasError::Salir;
    });
}
