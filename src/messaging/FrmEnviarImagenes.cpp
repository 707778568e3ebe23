// Images of the WhatsApp panel.
#include "messaging/FrmEnviar.h"

void FrmEnviar::cmdPegar_Click() {}

void FrmEnviar::CmdBuscar_Click() {}

void FrmEnviar::cmdAbrirImg_Click() {}
