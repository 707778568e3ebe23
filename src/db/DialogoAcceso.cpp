#include "db/DialogoAcceso.h"

#include <utility>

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
DialogoAcceso* estableceDialogoAcceso(DialogoAcceso* d) { return std::exchange(gDialogo, d); }
