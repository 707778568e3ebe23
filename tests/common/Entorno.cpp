#include "common/Entorno.h"

#include "platform/Rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString carpetaFuentes() {
    if (const char* f = std::getenv("PROYECTO_FUENTES"); f && *f) return QString::fromLocal8Bit(f);
    return QStringLiteral(PROYECTO_FUENTES_DIR);
}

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
