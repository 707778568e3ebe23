#pragma once
// The rows of a large report kept in a temporary file instead of in
// memory: written once, in blocks of rows, as the query is read, and read
// back a block at a time as the layout walks them. The two blocks read
// last are kept, so walking the rows in order (and looking back at the row
// before) reads every block once.

#include "platform/Filas.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <QVariant>
#include <memory>
#include <vector>

namespace reportes {

class FilasEnArchivo {
public:
    // A new, empty file in the program's temporary folder; nullptr when no
    // file can be made there (the rows then stay in memory).
    static std::unique_ptr<FilasEnArchivo> crea();

    // Writes the rows of `bloque` after those written before. False, and
    // nothing written, when a value of them has no bytes of its own (kind
    // Otro). Raises ErrorSistema when the file cannot be written.
    bool agrega(const datos::Filas& bloque);

    size_t size() const { return filas_; }
    bool empty() const { return filas_ == 0; }

    // A value of row `fila`, as datos::Filas gives it. Raises ErrorSistema
    // when the file cannot be read back.
    QVariant valor(size_t fila, int columna) const;
    // A value as stored: its bytes are valid until two other blocks have
    // been read.
    datos::Filas::Celda celda(size_t fila, int columna) const;
    // Every row appended to `destino`, in order.
    void copiaEn(datos::Filas& destino) const;

private:
    FilasEnArchivo() = default;
    // The block holding row `fila`, read when it is not one of the two
    // kept; `local` gets the row's place in it.
    const datos::Filas& bloqueDe(size_t fila, size_t& local) const;
    const datos::Filas& leeBloque(size_t indice) const;

    struct Bloque {
        qint64 posicion;
        qint64 largo;
        size_t primera;   // the first row of the block
    };
    mutable QTemporaryFile archivo_;   // read back by the const readers
    std::vector<Bloque> bloques_;
    size_t filas_ = 0;
    QByteArray escrito_;
    mutable QByteArray leido_;
    mutable datos::Filas guardados_[2];
    mutable size_t indices_[2] = {SIZE_MAX, SIZE_MAX};
    mutable int reciente_ = 0;   // which of the two was used last
};

} // namespace reportes
