/*
 * Starts a suite program and hands it the current session as one argument. MenuExes runs five
 * steps in order through EjecutaPasos: it trims the extra parameter, builds the session tail with
 * ColaSesion, resolves the program path in the program folder, finds the executable with
 * BuscaEjecutable and starts it detached, and finally warns when TaskId is still 0. The steps
 * share the tail, the resolved path and TaskId through lambda captures, so each step relies on the
 * ones before it. An ErrorSistema raised in a step goes to ProcesaError under the routine name
 * "MenuExes".
 */
#include "session/MenuExes.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "platform/Dialogos.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"
#include "session/VariablesSesion.h"

#include <QFileInfo>
#include <QProcess>

QString ColaSesion(const QString& ParametroAdicional) {
    const DB_Dll& db = gBaseDatos();
    return QStringLiteral(" ; @server=") + db.gServidor + QStringLiteral("; @dbname=") + db.gDBName +
           QStringLiteral("; @usuario=") + db.gUsuario + QStringLiteral("; @Password=") + db.gUserPassWord +
           QStringLiteral("; @ParametroAdicional=") + ParametroAdicional +
           QStringLiteral("; omra@ ; @UsuarioLogeado = ") + gUsuarioLogeado + QStringLiteral("; @Caja=") + gCaja +
           QStringLiteral(";");
}

QString BuscaEjecutable(const QString& ruta) {
    const QFileInfo info(Rutas::normaliza(ruta));
    const QString carpeta = info.path();
    const QString nombre = info.fileName();
    if (nombre.isEmpty()) return {};
    // Candidates are tried in order, the name as given first: "prog" tries "prog" and then
    // "prog.exe", and "prog.EXE" tries "prog.EXE" and then "prog".
    QStringList candidatos{nombre};
    const QString exe = QStringLiteral(".exe");
    if (nombre.endsWith(exe, Qt::CaseInsensitive))
        candidatos << nombre.chopped(exe.size());
    else
        candidatos << nombre + exe;
    for (const QString& c : candidatos) {
        const QString hallado = Rutas::buscaSinMayusculas(carpeta, c);
        // A match that is a folder is passed over, so the next candidate is tried.
        if (!hallado.isEmpty() && QFileInfo(hallado).isFile()) return hallado;
    }
    return {};
}

namespace {

// Entries name paths with "\" as the suite writes them; "/" is taken the
// same way on this system.
bool tieneSeparador(const QString& s) { return s.contains(u'\\') || s.contains(u'/'); }

} // namespace

void MenuExes(const QString& Programa, QString& ParametroAdicional, std::int32_t& TaskId) {
    // Cleared first, so a failure before the start leaves it 0.
    TaskId = 0;
    QString cola;
    QString programa;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            const qsizetype blanco = ParametroAdicional.indexOf(u' ');
            // "REP 17" becomes "17"; a value without a blank stays as it is.
            if (blanco >= 0) ParametroAdicional = ParametroAdicional.mid(blanco + 1);
            return true;
        },
        [&] {
            cola = ColaSesion(ParametroAdicional);
            return true;
        },
        [&] {
            const QString carpeta = utiles().AgregaBarra(Rutas::carpetaPrograma());
            if (tieneSeparador(Programa))
                programa = Programa.mid(6);
            else if (Programa.contains(QStringLiteral("SHELL"), Qt::CaseInsensitive))
                programa = carpeta + Programa.mid(6);
            else
                programa = carpeta + Programa;
            return true;
        },
        [&] {
            const QString ejecutable = BuscaEjecutable(programa);
            if (ejecutable.isEmpty())
                throw ErrorSistema(NumeroError::ArchivoNoEncontrado,
                                   QStringLiteral("Archivo no encontrado: ") + Rutas::normaliza(programa),
                                   QStringLiteral("MenuExes"));
            qint64 pid = 0;
            // The whole tail goes in as a single argument, so nothing splits or interprets it.
            if (!QProcess::startDetached(ejecutable, {cola}, {}, &pid))
                throw ErrorSistema(NumeroError::ArgumentoInvalido,
                                   QStringLiteral("No se pudo iniciar el programa ") + ejecutable,
                                   QStringLiteral("MenuExes"));
            // The process id is narrowed to the caller's 32-bit TaskId.
            TaskId = static_cast<std::int32_t>(pid);
            return true;
        },
        [&] {
            if (TaskId == 0)
                dialogos().MsgBox(QStringLiteral("Opcion no Implementada!") + u'\r' +
                                      QStringLiteral("Comuniquese con su proveedor de sistemas"),
                                  Estilo::OKOnly + Estilo::Critical, QStringLiteral("Atención"));
            return true;
        },
    };
    EjecutaPasos(pasos, [](const ErrorSistema& e) {
        return trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("MenuExes")));
    });
}
