/*
 * Resolves where the program keeps its files: the writable program folder, the folder installed
 * with the program, lookups inside both that ignore case, and the private temporary folder for
 * each user. The overrides set by the establece functions are kept in file-scope strings, and each
 * one wins over the environment or the executable's location when it is not empty. carpetaPrograma
 * creates its folder owner-only on every call, so archivoPrograma and existeArchivoPrograma may
 * create it as a side effect. The temporary folder is built in steps: carpetaDeTmp or the system
 * folder gives the base, carpetaTemporalPrivada makes the private folder inside it, and
 * carpetaTemporalProgramaExigida turns an empty result into the error that faltaCarpetaTemporal
 * throws.
 */
#include "platform/Rutas.h"

#include "platform/Error.h"
#include "platform/Sistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#ifndef PROYECTO_DATOS_DIR
#define PROYECTO_DATOS_DIR ""
#endif

namespace {
QString gNombrePrograma;
QString gCarpetaPrograma;
QString gCarpetaInstalada;

// Adds the "/" only to a path that is not empty, so an empty path stays empty and never turns into
// the root folder.
QString conBarra(QString c) {
    if (!c.isEmpty() && !c.endsWith('/')) c += '/';
    return c;
}
} // namespace

namespace Rutas {

QString nombrePrograma() {
    // An empty override counts as none. completeBaseName drops only the last extension, so an
    // executable named "a.b.c" goes by "a.b".
    if (!gNombrePrograma.isEmpty()) return gNombrePrograma;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void estableceNombrePrograma(const QString& nombre) { gNombrePrograma = nombre; }

QString normaliza(const QString& ruta) {
    QString r = ruta;
    r.replace('\\', '/');
    return r;
}

QString carpetaPrograma() {
    QString c = gCarpetaPrograma;
    if (c.isEmpty()) {
        // The variable counts only when it holds more than blanks, and its value is used trimmed.
        if (auto v = ambiente().variable(QStringLiteral("LX_CARPETA_PROGRAMA")); v && !v->trimmed().isEmpty())
            c = v->trimmed();
        else
            c = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/LX_TRANSP");
    }
    // An override is normalized and given its "/" in the same way as the default. The folder is
    // created on each call, and one already there is left as it is.
    c = conBarra(normaliza(c));
    creaCarpetaPrivada(c);
    return c;
}

void estableceCarpetaPrograma(const QString& carpeta) { gCarpetaPrograma = carpeta; }

QString carpetaInstalada() {
    if (!gCarpetaInstalada.isEmpty()) return conBarra(gCarpetaInstalada);
    // Installed layout: <prefix>/bin/LX_TRANSP and <prefix>/share/LX_TRANSP.
    const QString junto = QDir::cleanPath(QStringLiteral("/proc/self/exe"));
    // /proc/self/exe is a link to the running executable. canonicalFilePath follows it, so a
    // program started through a symbolic link still finds the share folder beside its real bin
    // folder, for example /usr/bin/LX_TRANSP gives /usr/share/LX_TRANSP.
    QFileInfo exe(QFileInfo(junto).canonicalFilePath());
    const QString share = exe.absolutePath() + QStringLiteral("/../share/LX_TRANSP");
    // cleanPath folds the "bin/.." away, so the result is the plain share path with a trailing
    // "/".
    if (QFileInfo(share).isDir()) return conBarra(QDir::cleanPath(share));
    return conBarra(QStringLiteral(PROYECTO_DATOS_DIR));
}

void estableceCarpetaInstalada(const QString& carpeta) { gCarpetaInstalada = carpeta; }

QString buscaSinMayusculas(const QString& carpeta, const QString& nombre) {
    const QStringList partes = normaliza(nombre).split('/', Qt::SkipEmptyParts);
    QString actual = normaliza(carpeta);
    // An empty folder means the current one.
    if (actual.isEmpty()) actual = QStringLiteral(".");
    for (int i = 0; i < partes.size(); ++i) {
        const QString& parte = partes[i];
        QDir dir(actual);
        // The name as written is tried first. This saves a folder listing in the common case, and
        // it picks the exact name when two entries differ only in case.
        if (QFileInfo::exists(dir.filePath(parte))) {
            actual = dir.filePath(parte);
            continue;
        }
        QString encontrado;
        const auto entradas = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entradas)
            if (e.compare(parte, Qt::CaseInsensitive) == 0) {
                encontrado = e;
                break;
            }
        // A single component that cannot be found ends the search with an empty result.
        if (encontrado.isEmpty()) return {};
        actual = dir.filePath(encontrado);
    }
    // This check also covers a name with no components (empty, or only slashes): then the folder
    // itself is returned when it exists.
    return QFileInfo::exists(actual) ? actual : QString();
}

QString archivoPrograma(const QString& nombre) {
    const QString n = normaliza(nombre);
    if (QDir::isAbsolutePath(n)) {
        // An absolute path is first taken as written, then matched from the root without regard to
        // case. When neither finds it, the path comes back as given, never empty.
        if (QFileInfo::exists(n)) return n;
        const QString r = buscaSinMayusculas(QStringLiteral("/"), n);
        return r.isEmpty() ? n : r;
    }
    // The program folder is searched before the installed folder, so a copy placed there is used
    // instead of the shipped file.
    if (QString r = buscaSinMayusculas(carpetaPrograma(), n); !r.isEmpty()) return r;
    if (QString r = buscaSinMayusculas(carpetaInstalada(), n); !r.isEmpty()) return r;
    return carpetaPrograma() + n;
}

bool existeArchivoPrograma(const QString& nombre) {
    // Absolute names get no special case here. Splitting drops the leading "/", so "/x/y" is
    // looked up as "x/y" inside each folder.
    return !buscaSinMayusculas(carpetaPrograma(), nombre).isEmpty() ||
           !buscaSinMayusculas(carpetaInstalada(), nombre).isEmpty();
}

namespace {
// A folder only this user can reach: a real folder (not a link), ours,
// with no permission for anybody else.
bool esPrivada(const QByteArray& c) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link is judged as a link and never passes as a
    // folder.
    if (::lstat(c.constData(), &st) != 0) return false;
    // Any permission bit for the group or for others fails the 077 mask.
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}
} // namespace

bool creaNivelPrivado(const QString& ruta) {
    // A path that is already a folder returns true without its permissions being checked.
    return QFileInfo(ruta).isDir() || QDir().mkdir(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool creaCarpetaPrivada(const QString& ruta) {
    const QString r = QDir::cleanPath(normaliza(ruta));
    if (r.isEmpty()) return false;
    if (QFileInfo(r).isDir()) return true;
    const QString padre = QFileInfo(r).path();
    // The recursion stops where a path is its own parent (the root). For example, "/home/u/x/y"
    // with only "/home/u" present creates x, then y.
    if (padre != r && !creaCarpetaPrivada(padre)) return false;
    return creaNivelPrivado(r);
}

QString carpetaTemporalPrivada(const QString& base) {
    QString b = normaliza(base).trimmed();
    while (b.endsWith('/') && b.size() > 1) b.chop(1);
    if (b.isEmpty()) return {};
    // The effective uid is part of the name, so users who share a base get different folders: base
    // "/tmp" with uid 1000 gives "/tmp/LX_TRANSP-1000".
    const QString c = b + QStringLiteral("/LX_TRANSP-") + QString::number(geteuid());
    QDir().mkpath(b);
    const QByteArray nombre = c.toLocal8Bit();
    // mkdir with 0700 succeeds only for a new folder. A folder that already exists is accepted
    // only when esPrivada holds.
    if (::mkdir(nombre.constData(), 0700) == 0 || esPrivada(nombre)) return c + '/';
    // Other failures, such as no permission on the base, give an empty result, unless something
    // exists under the name; in that case a substitute is made below.
    if (errno != EEXIST && !QFileInfo::exists(c)) return {};
    // The name is taken by something that is not ours alone (another
    // owner, a link, open permissions): nothing is written there. A fresh
    // folder of a name nobody can guess takes its place, one per base for
    // the whole run.
    static QHash<QString, QString> sustitutas;
    // A stored substitute is reused only while it is still private. One that was removed or
    // changed is replaced by a new folder.
    if (const QString ya = sustitutas.value(b); !ya.isEmpty() && esPrivada(ya.toLocal8Bit())) return ya;
    QByteArray plantilla = (c + QStringLiteral("-XXXXXX")).toLocal8Bit();
    // mkdtemp replaces the trailing XXXXXX in the buffer itself and creates the folder with 0700,
    // which is why the name is held in a writable byte array.
    if (!::mkdtemp(plantilla.data())) return {};
    const QString nueva = QString::fromLocal8Bit(plantilla) + '/';
    sustitutas.insert(b, nueva);
    return nueva;
}

namespace {

// The folder TMP names, when TEMP is set: empty otherwise. TEMP is only
// tested; TMP names the folder.
QString carpetaDeTmp() {
    // For example, with TEMP="x" and TMP=" /var/t " the result is "/var/t". With TEMP unset it is
    // empty, even when TMP is set.
    if (const auto temp = ambiente().variable(QStringLiteral("TEMP")); temp && !temp->isEmpty())
        return ambiente().variable(QStringLiteral("TMP")).value_or(QString()).trimmed();
    return {};
}

} // namespace

QString carpetaTemporalPrograma() {
    QString base = carpetaDeTmp();
    if (base.isEmpty()) base = ambiente().carpetaTemporalSistema();
    return carpetaTemporalPrivada(base);
}

QString nombreCarpetaTemporal() {
    // These tests follow the same order as carpetaTemporalPrograma, so the message names the
    // source that was actually used.
    if (!carpetaDeTmp().isEmpty()) return QStringLiteral("TMP");
    // The system's folder is the one TMPDIR names, when it names one.
    if (!ambiente().variable(QStringLiteral("TMPDIR")).value_or(QString()).isEmpty()) return QStringLiteral("TMPDIR");
    // cleanPath drops any trailing separator from the folder shown to the operator.
    return QDir::cleanPath(ambiente().carpetaTemporalSistema());
}

void faltaCarpetaTemporal(const QString& origen) {
    throw ErrorSistema(NumeroError::RutaNoEncontrada,
                       QStringLiteral("No se puede crear la carpeta temporal privada del programa; "
                                      "revise la carpeta temporal (%1).")
                           .arg(nombreCarpetaTemporal()),
                       origen);
}

QString carpetaTemporalProgramaExigida(const QString& origen) {
    const QString carpeta = carpetaTemporalPrograma();
    if (carpeta.isEmpty()) faltaCarpetaTemporal(origen);
    return carpeta;
}

} // namespace Rutas
