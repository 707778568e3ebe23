#include "db/DialogoAcceso.h"

namespace {
// Until the connection window is installed: nothing to ask with, so the
// dialog counts as cancelled.
class DialogoAccesoNulo : public DialogoAcceso {
public:
    bool Muestra(DatosAcceso&) override { return false; }
};
DialogoAccesoNulo gNulo;
DialogoAcceso* gDialogo = nullptr;
} // namespace

DialogoAcceso& dialogoAcceso() { return gDialogo ? *gDialogo : gNulo; }
void estableceDialogoAcceso(DialogoAcceso* d) { gDialogo = d; }
