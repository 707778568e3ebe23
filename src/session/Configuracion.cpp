#include "session/Configuracion.h"

namespace {
FuenteCfg& fuenteInstalada() {
    static FuenteCfg fuente;
    return fuente;
}
} // namespace

QString Cfg(const QString& Clave, QString& ValorAux) {
    if (const FuenteCfg& fuente = fuenteInstalada()) return fuente(Clave, ValorAux);
    // The main database is not connected: every key reads as an empty text.
    return {};
}

QString Cfg(const QString& Clave) {
    QString aux;
    return Cfg(Clave, aux);
}

void estableceFuenteCfg(FuenteCfg fuente) { fuenteInstalada() = std::move(fuente); }
