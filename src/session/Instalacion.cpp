/*
 * Reads the installation's values from one section of the settings file; missing keys give the
 * defaults passed to lee, and both passwords go through Utiles::Decodifica before they are
 * returned.
 */
#include "session/Instalacion.h"

#include "platform/ArchivoIni.h"
#include "platform/Utiles.h"

namespace instalacion {
namespace {

QString lee(const char* clave, const QString& porDefecto = {}) {
    return archivoIni().LeeValor(QLatin1String(kArchivoIni), QLatin1String(kSeccion), QLatin1String(clave),
                                 porDefecto);
}

} // namespace

QString usuarioPorDefecto() { return lee("UsuarioPorDefecto", QStringLiteral("Korvane")); }
QString passwordPorDefecto() { return utiles().Decodifica(lee("PasswordPorDefecto")); }
QString usuarioEstadisticas() { return lee("UsuarioEstadisticas"); }
QString passwordEstadisticas() { return utiles().Decodifica(lee("PasswordEstadisticas")); }

} // namespace instalacion
