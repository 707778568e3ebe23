#include "common/Entorno.h"

#include "platform/Rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

QString carpetaFuentes() {
    if (const char* f = std::getenv("PROYECTO_FUENTES"); f && *f) return QString::fromLocal8Bit(f);
    return QStringLiteral(PROYECTO_FUENTES_DIR);
}

int modoArchivo(const QString& ruta) {
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

MascaraUsual::MascaraUsual() : antes_(::umask(022)) {}
MascaraUsual::~MascaraUsual() { ::umask(mode_t(antes_)); }

EntornoPrueba::EntornoPrueba() {
    ambiente.temporal = dir.path() + QStringLiteral("/tmp");
    QDir().mkpath(ambiente.temporal);
    QDir().mkpath(dir.path() + QStringLiteral("/programa"));
    estableceDialogos(&dialogos);
    estableceReloj(&reloj);
    estableceAmbiente(&ambiente);
    estableceRegional(&regional);
    estableceSalida(&salida);
    Rutas::estableceCarpetaPrograma(dir.path() + QStringLiteral("/programa/"));
}

EntornoPrueba::~EntornoPrueba() {
    estableceDialogos(nullptr);
    estableceReloj(nullptr);
    estableceAmbiente(nullptr);
    estableceRegional(nullptr);
    estableceSalida(nullptr);
    Rutas::estableceCarpetaPrograma({});
}

QString EntornoPrueba::carpeta() const { return dir.path() + QStringLiteral("/programa/"); }

void EntornoPrueba::escribe(const QString& nombre, const QByteArray& contenido) const {
    const QString ruta = archivo(nombre);
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write fixture");
    f.write(contenido);
}
