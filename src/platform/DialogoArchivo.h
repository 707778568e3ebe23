#pragma once
// Open-file dialog of the support library.
//
// Unlike the other support objects, each owner keeps its own DialogoArchivo
// (the database class, the sending window...). Use: set the title, the
// filter ("description|pattern", more pairs may follow), optionally the
// filter index (1-based) and the option flag, call MuestraAbrir, then read
// ArchivoElegido ("" when none) and DialogoCancelado.
//
// The dialog goes through the operator-dialog seam (dialogos().ElegirArchivo),
// so tests answer it from a script.

#include <QString>

class DialogoArchivo {
public:
    void TituloDialogo(const QString& titulo) { titulo_ = titulo; }
    QString TituloDialogo() const { return titulo_; }

    void FiltroArchivos(const QString& filtro) { filtro_ = filtro; }
    QString FiltroArchivos() const { return filtro_; }

    void IndiceFiltro(int indice) { indice_ = indice; }
    int IndiceFiltro() const { return indice_; }

    // The dialog's extra option: the chosen file must exist.
    void OpcionDialogo(bool opcion) { opcion_ = opcion; }
    bool OpcionDialogo() const { return opcion_; }

    // Shows the modal open-file dialog. Afterwards ArchivoElegido holds the
    // full path of the chosen file, or "" when the operator cancelled.
    void MuestraAbrir();

    QString ArchivoElegido() const { return elegido_; }
    // True when the last MuestraAbrir was cancelled.
    bool DialogoCancelado() const { return cancelado_; }

private:
    QString titulo_;
    QString filtro_;
    int indice_ = 1;
    bool opcion_ = false;
    QString elegido_;
    bool cancelado_ = false;
};
