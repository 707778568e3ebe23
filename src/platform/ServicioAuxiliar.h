#pragma once
// Auxiliary service of the support library.
//
// The e-mail sending calls EjecutaServicio as the first step of its failure
// handling. On this system there is no auxiliary service to run: the call
// does nothing and never fails, so the failure handling goes on unchanged.

class ServicioAuxiliar {
public:
    void EjecutaServicio() const;
};

// The shared object, made on first use.
ServicioAuxiliar& servicioAuxiliar();
