// The reader of dates that reads the locale seam: apart from Fechas.cpp,
// which the SQLite extension module builds without the seam.

#include "platform/Fechas.h"
#include "platform/Sistema.h"

namespace fechas {

Orden ordenRegional() {
    switch (regional().ordenFecha()) {
    case OrdenFecha::MesDiaAnio: return Orden::MesDiaAnio;
    case OrdenFecha::AnioMesDia: return Orden::AnioMesDia;
    case OrdenFecha::DiaMesAnio: break;
    }
    return Orden::DiaMesAnio;
}

std::optional<QDateTime> leeFecha(QStringView texto) { return leeFecha(texto, ordenRegional()); }

} // namespace fechas
