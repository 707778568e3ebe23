/*
 * Creates a new SQLite database file by running folders of .sql scripts: the schema folder,
 * optionally followed by the demo folder, or the statistics schema on its own. crea refuses a file
 * that already exists, creates it owner-only, and then runs every folder inside one BEGIN/COMMIT.
 * Length checking is switched on right after the first folder. On any failure it closes the
 * backend and deletes the file. carpetaEsquema finds the scripts in the installed folder, falling
 * back to the build-time folder.
 */
#include "db/ado/Esquema.h"

#include "db/ado/BackendSQLite.h"
#include "platform/Error.h"
#include "platform/Rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef PROYECTO_DB_DIR
#define PROYECTO_DB_DIR ""
#endif

namespace ado {
namespace {


// Scripts run in file-name order, in either case of extension. A folder that is empty or missing
// runs nothing. A backend error is rethrown as ErrorSistema naming the script and carrying the
// first record's text; with no records, a default record is used.
void aplicaCarpeta(BackendSQLite& b, const QString& carpeta) {
    QDir d(carpeta);
    const QStringList archivos =
        d.entryList({QStringLiteral("*.sql"), QStringLiteral("*.SQL")}, QDir::Files, QDir::Name);
    for (const QString& nombre : archivos) {
        QFile f(d.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorSistema(NumeroError::PermisoDenegado,
                               QStringLiteral("No se puede leer el archivo de esquema %1.").arg(f.fileName()),
                               QStringLiteral("creaBaseDatos"));
        try {
            b.ejecutaScript(QString::fromUtf8(f.readAll()));
        } catch (const ErrorBackend& e) {
            const ErrorProveedor primero = e.errores.empty() ? ErrorProveedor{} : e.errores.front();
            throw ErrorSistema(primero.Number,
                               QStringLiteral("%1: %2").arg(f.fileName(), primero.Description),
                               QStringLiteral("creaBaseDatos"));
        }
    }
}

// The first folder holds the schema; the rest, data.
void crea(const QString& archivo, const QStringList& carpetas) {
    // The path is normalized and made absolute before the existence check, so the check and the
    // error message both name the real file.
    const QString ruta = QFileInfo(Rutas::normaliza(archivo)).absoluteFilePath();
    if (QFileInfo::exists(ruta))
        throw ErrorSistema(NumeroError::ArchivoExistente, QStringLiteral("El archivo %1 ya existe; no se sobrescribe.").arg(ruta),
                           QStringLiteral("creaBaseDatos"));
    const QString base = carpetaEsquema();
    // Only the first folder is checked for existence; a missing data folder just runs nothing.
    if (!QFileInfo(base + carpetas.front()).isDir())
        throw ErrorSistema(NumeroError::RutaNoEncontrada,
                           QStringLiteral("No se encuentra la carpeta del esquema %1.").arg(base + carpetas.front()),
                           QStringLiteral("creaBaseDatos"));
    Rutas::creaCarpetaPrivada(QFileInfo(ruta).absolutePath());
    // The file is made owner-only before anything goes into it: the demo
    // data holds mail passwords.
    {
        QFile nuevo(ruta);
        // NewOnly fails if the file has appeared since the check. The block closes it again,
        // leaving an empty file for SQLite to open.
        if (!nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly, Rutas::kPermisosPrivados))
            throw ErrorSistema(NumeroError::PermisoDenegado,
                               QStringLiteral("No se puede crear el archivo %1: %2").arg(ruta, nuevo.errorString()),
                               QStringLiteral("creaBaseDatos"));
    }
    BackendSQLite b(true);
    ParametrosConexion p;
    p.baseDatos = ruta;
    try {
        b.abre(p);
        // A single transaction covers every folder, so a failing script leaves nothing
        // half-applied before the file is deleted.
        b.ejecutaScript(QStringLiteral("BEGIN"));
        for (int i = 0; i < carpetas.size(); ++i) {
            aplicaCarpeta(b, base + carpetas[i]);
            // The widths are enforced before any data goes in.
            if (i == 0) b.controlaLargos();
        }
        b.ejecutaScript(QStringLiteral("COMMIT"));
        b.cierra();
    } catch (const ErrorBackend& e) {
        b.cierra();
        QFile::remove(ruta);
        const ErrorProveedor primero = e.errores.empty() ? ErrorProveedor{} : e.errores.front();
        throw ErrorSistema(primero.Number, primero.Description, QStringLiteral("creaBaseDatos"));
    } catch (...) {
        b.cierra();
        QFile::remove(ruta);
        throw;
    }
}

} // namespace

QString carpetaEsquema() {
    // The installed "db/" folder is used only when it holds a "schema" folder. Both results end in
    // "/", so folder names can be appended directly.
    const QString instalada = Rutas::carpetaInstalada() + QStringLiteral("db/");
    if (QFileInfo(instalada + QStringLiteral("schema")).isDir()) return instalada;
    QString fuente = QStringLiteral(PROYECTO_DB_DIR);
    if (!fuente.endsWith(u'/')) fuente += u'/';
    return fuente;
}

void creaBaseDatos(const QString& archivo, bool conDemo) {
    // The schema folder always comes first, because crea enables length checking after the first
    // folder.
    QStringList carpetas{QStringLiteral("schema")};
    if (conDemo) carpetas << QStringLiteral("demo");
    crea(archivo, carpetas);
}

void creaBaseEstadisticas(const QString& archivo) { crea(archivo, {QStringLiteral("schema_estadisticas")}); }

} // namespace ado
