/*
 * A service that does nothing, and its one shared instance.
 */
#include "platform/ServicioAuxiliar.h"

void ServicioAuxiliar::EjecutaServicio() const {}

ServicioAuxiliar& servicioAuxiliar() {
    static ServicioAuxiliar objeto;
    return objeto;
}
