#include "platform/Rutas.h"

#include "platform/Sistema.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#ifndef PROYECTO_DATOS_DIR
#define PROYECTO_DATOS_DIR ""
#endif

namespace {
QString gCarpetaPrograma;
QString gCarpetaInstalada;

QString conBarra(QString c) {
    if (!c.isEmpty() && !c.endsWith('/')) c += '/';
    return c;
}
} // namespace

namespace Rutas {

QString normaliza(const QString& ruta) {
    QString r = ruta;
    r.replace('\\', '/');
    return r;
}

QString carpetaPrograma() {
    QString c = gCarpetaPrograma;
    if (c.isEmpty()) {
        if (auto v = ambiente().variable(QStringLiteral("LX_CARPETA_PROGRAMA")); v && !v->trimmed().isEmpty())
            c = v->trimmed();
        else
            c = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/LX_TRANSP");
    }
    c = conBarra(normaliza(c));
    QDir().mkpath(c);
    return c;
}

void estableceCarpetaPrograma(const QString& carpeta) { gCarpetaPrograma = carpeta; }

QString carpetaInstalada() {
    if (!gCarpetaInstalada.isEmpty()) return conBarra(gCarpetaInstalada);
    // Installed layout: <prefix>/bin/LX_TRANSP and <prefix>/share/LX_TRANSP.
    const QString junto = QDir::cleanPath(QStringLiteral("/proc/self/exe"));
    QFileInfo exe(QFileInfo(junto).canonicalFilePath());
    const QString share = exe.absolutePath() + QStringLiteral("/../share/LX_TRANSP");
    if (QFileInfo(share).isDir()) return conBarra(QDir::cleanPath(share));
    return conBarra(QStringLiteral(PROYECTO_DATOS_DIR));
}

void estableceCarpetaInstalada(const QString& carpeta) { gCarpetaInstalada = carpeta; }

QString buscaSinMayusculas(const QString& carpeta, const QString& nombre) {
    const QStringList partes = normaliza(nombre).split('/', Qt::SkipEmptyParts);
    QString actual = normaliza(carpeta);
    if (actual.isEmpty()) actual = QStringLiteral(".");
    for (int i = 0; i < partes.size(); ++i) {
        const QString& parte = partes[i];
        QDir dir(actual);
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
        if (encontrado.isEmpty()) return {};
        actual = dir.filePath(encontrado);
    }
    return QFileInfo::exists(actual) ? actual : QString();
}

QString archivoPrograma(const QString& nombre) {
    const QString n = normaliza(nombre);
    if (QDir::isAbsolutePath(n)) {
        if (QFileInfo::exists(n)) return n;
        const QString r = buscaSinMayusculas(QStringLiteral("/"), n);
        return r.isEmpty() ? n : r;
    }
    if (QString r = buscaSinMayusculas(carpetaPrograma(), n); !r.isEmpty()) return r;
    if (QString r = buscaSinMayusculas(carpetaInstalada(), n); !r.isEmpty()) return r;
    return carpetaPrograma() + n;
}

bool existeArchivoPrograma(const QString& nombre) {
    return !buscaSinMayusculas(carpetaPrograma(), nombre).isEmpty() ||
           !buscaSinMayusculas(carpetaInstalada(), nombre).isEmpty();
}

QString carpetaTemporalPrivada(const QString& base) {
    QString b = normaliza(base).trimmed();
    while (b.endsWith('/') && b.size() > 1) b.chop(1);
    if (b.isEmpty()) return {};
    const QString c = b + QStringLiteral("/LX_TRANSP-") + QString::number(geteuid());
    QDir().mkpath(b);
    if (::mkdir(c.toLocal8Bit().constData(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    if (::lstat(c.toLocal8Bit().constData(), &st) != 0) return {};
    // Refuse a folder someone else planted, or a link.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return {};
    if ((st.st_mode & 077) != 0) ::chmod(c.toLocal8Bit().constData(), 0700);
    return c + '/';
}

} // namespace Rutas
