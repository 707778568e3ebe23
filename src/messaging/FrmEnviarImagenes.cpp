// Images of the WhatsApp panel and the opening of attachments.
#include "messaging/FrmEnviar.h"

void FrmEnviar::cmdPegar_Click() {}

void FrmEnviar::CmdBuscar_Click() {}

void FrmEnviar::cmdAbrirImg_Click() {}

void FrmEnviar::CmdAbrir_Click() {}
