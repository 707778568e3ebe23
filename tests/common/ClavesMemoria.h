#pragma once
// The FTP window's password store in the tests (ftp/AlmacenConexionFTP.h).

#include "ftp/AlmacenConexionFTP.h"

#include <QString>
#include <optional>

// Test double: a keyring in memory that answers or not.
class ClavesMemoria : public ClavesFTP {
public:
    bool responde = true;
    std::optional<QString> guardada;
    int escrituras = 0;
    std::optional<QString> Lee() override { return responde ? guardada : std::nullopt; }
    bool Guarda(const QString& clave) override {
        if (!responde) return false;
        ++escrituras;
        guardada = clave;
        return true;
    }
};
