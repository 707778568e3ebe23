#pragma once
// Records what the program asks the desktop to open, for the life of the
// object, instead of opening it.
#include "platform/Entorno.h"

#include <vector>

class AbridorPrueba {
public:
    AbridorPrueba() {
        estableceAbridor([this](const AperturaDocumento& a) {
            abiertos.push_back(a);
            return true;
        });
    }
    ~AbridorPrueba() { estableceAbridor({}); }
    AbridorPrueba(const AbridorPrueba&) = delete;
    AbridorPrueba& operator=(const AbridorPrueba&) = delete;

    std::vector<AperturaDocumento> abiertos;
};
