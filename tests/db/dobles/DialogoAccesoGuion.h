#pragma once
// A connection dialog that answers from a script and records what it was
// shown.

#include "db/DialogoAcceso.h"

#include <deque>
#include <optional>
#include <vector>

namespace dobles {

class DialogoAccesoGuion : public DialogoAcceso {
public:
    // One answer per showing: the values the operator accepts, or nullopt
    // for "Cancelar". With the script exhausted the dialog is cancelled.
    std::deque<std::optional<DatosAcceso>> respuestas;
    std::vector<DatosAcceso> mostrados;
    int ocultado = 0;

    DialogoAccesoGuion() { estableceDialogoAcceso(this); }
    ~DialogoAccesoGuion() override { estableceDialogoAcceso(nullptr); }
    DialogoAccesoGuion(const DialogoAccesoGuion&) = delete;
    DialogoAccesoGuion& operator=(const DialogoAccesoGuion&) = delete;

    bool Muestra(DatosAcceso& datos) override {
        mostrados.push_back(datos);
        if (respuestas.empty()) return false;
        const auto r = respuestas.front();
        respuestas.pop_front();
        if (!r) return false;
        datos = *r;
        return true;
    }
    void Oculta() override { ++ocultado; }
};

inline DatosAcceso datosAcceso(const QString& servidor, const QString& base, const QString& usuario,
                          const QString& clave, int plataforma = 0) {
    DatosAcceso d;
    d.Servidor = servidor;
    d.DbName = base;
    d.UserId = usuario;
    d.UserPassword = clave;
    d.Plataforma = plataforma;
    return d;
}

} // namespace dobles
