#pragma once
// Values each installation configures for itself, kept in the program's
// settings file ZQ500mk.INI, section "Instalacion":
//
//   UsuarioPorDefecto     database user of the settings-file start-up when
//                         the workstation names none ("Korvane" when missing)
//   PasswordPorDefecto    its password (stored form of Utiles::Codifica, or
//                         plain; empty when missing)
//   UsuarioEstadisticas   account of the statistics database (empty when
//   PasswordEstadisticas  missing; stored form or plain)
//
// Nothing in the program writes these values, and none of them is logged
// or shown.

#include <QString>

namespace instalacion {

inline constexpr const char* kArchivoIni = "ZQ500mk.INI";
inline constexpr const char* kSeccion = "Instalacion";

QString usuarioPorDefecto();
QString passwordPorDefecto();
QString usuarioEstadisticas();
QString passwordEstadisticas();

} // namespace instalacion
