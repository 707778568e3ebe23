// E-mail sending of the sending window and its account.
#include "messaging/FrmEnviar.h"

void FrmEnviar::cmdSend_Click() {}

void FrmEnviar::CargaCuenta() {
    TipoCuenta.clear();
    UsuarioCuenta.clear();
    PasswordCuenta.clear();
    NombreCuenta.clear();
    ServidorOtro.clear();
    PuertoCuenta.clear();
    DireccionDe.clear();
}
