/*
 * Writes one row of the access log table Control_Acceso each time a program or form is opened. The
 * name is first run through the alias, no-task and backup settings; then the task the user's menu
 * grants for it is looked up, and machine, user, program, task and time are inserted.
 * RegistraAcceso runs its steps in order under EjecutaPasos, passing each failure on to the next
 * step. The rule step returns false for the backup program, which ends the run before anything is
 * written.
 */
#include "session/ControlAcceso.h"

#include "db/TextoDB.h"

#include "db/ConstructoresSQL.h"
#include "db/DB_Dll.h"
#include "db/GuionSQL.h"
#include "db/ProcesaError.h"
#include "platform/Entorno.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"
#include "session/CargaConfiguracion.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/VariablesSesion.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace {

enum class Regla { Buscar, SinTarea, Respaldo };

// The program-name rules, the first one that matches winning: an alias
// is replaced by its logging name (looked up like any other), a program of
// the no-task list is logged without task, the backup program not at all.
Regla aplicaReglas(QString& programa) {
    for (const QString& par : ListaDeNombres(Cfg(QLatin1String(kClaveAlias)))) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        // Skips entries with no "=" or with nothing before it, such as "X" or "=Y".
        if (igual <= 0) continue;
        if (par.left(igual).trimmed().compare(programa, Qt::CaseInsensitive) == 0) {
            const QString nombre = par.mid(igual + 1).trimmed();
            // An alias with nothing after "=" is ignored, and the later pairs are still tried.
            if (!nombre.isEmpty()) {
                programa = nombre;
                return Regla::Buscar;
            }
        }
    }
    if (ListaDeNombres(Cfg(QLatin1String(kClaveSinTarea))).contains(programa, Qt::CaseInsensitive))
        return Regla::SinTarea;
    const QString respaldo = Cfg(QLatin1String(kClaveRespaldo)).trimmed();
    // A blank backup setting never matches.
    if (!respaldo.isEmpty() && respaldo.compare(programa, Qt::CaseInsensitive) == 0) return Regla::Respaldo;
    return Regla::Buscar;
}

// One row of the access log.
struct RegistroAcceso {
    QString Maquina;
    QString Usuario;
    QString Formulario;
    QString Tarea;
    QString Ingreso;
    QString NombreUsuario;
};

// Inserts the row as one transaction on the main connection; the script
// runner shows its own message when the insert fails.
void grabaRegistroAcceso(const RegistroAcceso& r) {
    QStringList sentencias{QString()};
    const QString texto = QStringLiteral("'");
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            // The fields build up in the session value gCampos, which the next step reads, so
            // these two steps must stay in this order.
            AgregaCampo(QStringLiteral("Maquina"), r.Maquina, texto, true);
            AgregaCampo(QStringLiteral("Usuario"), r.Usuario, texto, false);
            AgregaCampo(QStringLiteral("Formulario"), r.Formulario, texto, false);
            AgregaCampo(QStringLiteral("Tarea"), r.Tarea, texto, false);
            AgregaCampo(QStringLiteral("Ingreso"), r.Ingreso, texto, false);
            AgregaCampo(QStringLiteral("NombreUsuario"), r.NombreUsuario, texto, false);
            return true;
        },
        [&] {
            QString condicion;
            ArmaSentenciaSQL(gCampos, sentencias, QStringLiteral("Control_Acceso"), false, condicion, false);
            return true;
        },
        [&] {
            bool fallo = false;
            long nativo = 0;
            QString lote;
            QString error;
            // The failure flag, native code, batch and error text are thrown away here.
            GActualizarDatoScript(sentencias, fallo, nativo, false, false, lote, error, true);
            return true;
        },
    };
    EjecutaPasos(pasos, [](const ErrorSistema&) { return TrasError::Siguiente; });
}

bool mismoTexto(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

QString TareaDeUsuario(const QString& usuario, const QString& programa) {
    DB_Dll& base = gBaseDatos();
    // The program name is found anywhere in the menu entry's process, as
    // written ("_" is an underscore, not any character).
    const QString patron = texto_db::patronLike(programa);
    const QString sql = QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
                  QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
                  QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") + base.SQLValue(usuario + QLatin1Char(' ')) +
                  QStringLiteral(") AND (TA_MENU.Proceso LIKE '%") + patron + QStringLiteral("%')");
    QString tarea;
    // Only the first matching row's menu name is taken; no match leaves the task empty.
    ConsultaSinAvisos(base, sql, [&](ado::Recordset& rs) {
        if (!rs.EOF_()) tarea = utiles().NoNulo(rs.Fields(QStringLiteral("Nombre")).Value());
    });
    return tarea;
}

void RegistraAcceso(const QString& Formulario) {
    DB_Dll& base = gBaseDatos();
    const QString actual = NombreProgramaActual();
    QString programa;
    QString tarea;
    Regla regla = Regla::Buscar;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            // An empty Formulario logs the running program itself.
            programa = Formulario.isEmpty() ? actual : Formulario;
            return true;
        },
        [&] {
            // Set before the lookup, so both the task search and the row use the connection's
            // current user.
            gUsuarioLogeado = base.gUsuario;
            return true;
        },
        [&] {
            regla = aplicaReglas(programa);
            return regla != Regla::Respaldo;
        },
        [&] {
            // A no-task program skips the lookup and is logged with an empty task.
            if (regla != Regla::Buscar) return true;
            tarea = TareaDeUsuario(gUsuarioLogeado, programa);
            if (!tarea.isEmpty()) return true;
            // When no task is found, the main program ZQ500MK logs "Menu Principal". A user named
            // like the database, or matching the configured superuser, logs the program's own
            // name. Anyone else is logged with an empty task.
            const QString superusuario = Cfg(QLatin1String(kClaveSuperusuario)).trimmed();
            if (mismoTexto(actual, QStringLiteral("ZQ500MK")))
                tarea = QStringLiteral("Menu Principal");
            else if (mismoTexto(base.gUsuario, base.gDBName) ||
                     (!superusuario.isEmpty() && mismoTexto(base.gUsuario, superusuario)))
                tarea = actual;
            return true;
        },
        [&] {
            RegistroAcceso r;
            // Every field is trimmed and upper-cased except NombreUsuario, which keeps the user
            // name as the session holds it.
            r.Maquina = entorno().NombreEquipo().trimmed().toUpper();
            r.Usuario = gUsuarioLogeado.trimmed().toUpper();
            r.Formulario = programa.trimmed().toUpper();
            r.Tarea = tarea.trimmed().toUpper();
            // The time comes from reloj(), written with the session's date and time formats joined
            // by a blank.
            r.Ingreso = FormateaFecha(reloj().ahora(), FormatoFecha() + QLatin1Char(' ') + FormatoHora());
            r.NombreUsuario = gUsuarioLogeado;
            grabaRegistroAcceso(r);
            return true;
        },
    };
    EjecutaPasos(pasos, [](const ErrorSistema&) { return TrasError::Siguiente; });
}
