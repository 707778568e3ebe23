#include "session/VariablesSesion.h"

QString gPuesto;
QVariant gFlatToolbars;
QString gParametroAdicional;
QString gMenu;
QString gUsuarioLogeado;
QString gCaja;
QString gConexionReportes;
std::int32_t gColorFondo = 0;
std::int32_t gColorLetra = 0;
std::int16_t gTimeOut = 360;
QString gArchivoAyuda;

QString gTablaConfiguracion;
QString gCantidadDecimales;
bool gConfidencialidad = false;
bool gMaderera = false;
bool gUtilizarFechaDia = false;
QString gExentosDeposito;
QString gExentosFamilias;

void ReiniciaVariablesSesion() {
    gPuesto.clear();
    gFlatToolbars = QVariant();
    gParametroAdicional.clear();
    gMenu.clear();
    gUsuarioLogeado.clear();
    gCaja.clear();
    gConexionReportes.clear();
    gColorFondo = 0;
    gColorLetra = 0;
    gTimeOut = 360;
    gArchivoAyuda.clear();
    gTablaConfiguracion.clear();
    gCantidadDecimales.clear();
    gConfidencialidad = false;
    gMaderera = false;
    gUtilizarFechaDia = false;
    gExentosDeposito.clear();
    gExentosFamilias.clear();
}
