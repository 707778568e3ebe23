// The reader of dates that reads the locale seam: apart from Fechas.cpp,
// which the SQLite extension module builds without the seam.

#include "platform/Fechas.h"
#include "platform/Sistema.h"

namespace fechas {

std::optional<QDateTime> leeFecha(QStringView texto) {
    const QStringView t = texto.trimmed();
    if (auto f = leeISO(t)) return f;
    Orden orden = Orden::DiaMesAnio;
    switch (regional().ordenFecha()) {
    case OrdenFecha::DiaMesAnio: orden = Orden::DiaMesAnio; break;
    case OrdenFecha::MesDiaAnio: orden = Orden::MesDiaAnio; break;
    case OrdenFecha::AnioMesDia: orden = Orden::AnioMesDia; break;
    }
    return leeConOrden(t, orden);
}

} // namespace fechas
