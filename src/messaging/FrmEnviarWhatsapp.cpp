// The WhatsApp panel of the sending window.
#include "messaging/FrmEnviar.h"

void FrmEnviar::optMetodoEnvio_Click(int) {}

void FrmEnviar::cmdEnviarWhatsapp_Click() {}
