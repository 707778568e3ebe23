/*
 * Appends blocks of rows to a temporary file and reads them back by row number. agrega serialises
 * each block at the file's end and records its offset, length and first row. bloqueDe
 * binary-searches those records, and leeBloque decodes a block into one of two cached slots. The
 * returned references point into those slots, so they are valid only until two other blocks are
 * read.
 */
#include "reportes/FilasEnArchivo.h"

#include "platform/MensajesFallas.h"
#include "platform/Rutas.h"
#include "reportes/MotorErrores.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace reportes {

namespace {

// `causa`: the system's error number, taken as the call failed (naming
// the file makes calls of its own that may change errno).
[[noreturn]] void fallaArchivo(const QTemporaryFile& archivo, const QString& accion, int causa) {
    lanzaFallaTemporal(QStringLiteral("el archivo temporal con las filas del reporte"), accion, archivo.fileName(),
                       causa, archivo.errorString());
}

} // namespace

std::unique_ptr<FilasEnArchivo> FilasEnArchivo::crea() {
    const QString carpeta = Rutas::carpetaTemporalPrograma();
    if (carpeta.isEmpty()) return nullptr;
    std::unique_ptr<FilasEnArchivo> f(new FilasEnArchivo());
    f->archivo_.setFileTemplate(carpeta + QStringLiteral("/filas_reporte_XXXXXX"));
    if (!f->archivo_.open()) return nullptr;
    return f;
}

bool FilasEnArchivo::agrega(const datos::Filas& bloque) {
    if (bloque.empty()) return true;
    // The block is serialised into the buffer before the file is touched, so a block that cannot
    // be serialised leaves the file unchanged.
    escrito_.clear();
    if (!bloque.vuelca(escrito_)) return false;
    // Seeks to the end on every append because reads move the file position between appends.
    const qint64 posicion = archivo_.size();
    errno = 0;
    if (!archivo_.seek(posicion) || archivo_.write(escrito_) != escrito_.size() || !archivo_.flush())
        fallaArchivo(archivo_, QStringLiteral("escribir"), errno);
    bloques_.push_back({posicion, qint64(escrito_.size()), filas_});
    filas_ += bloque.size();
    return true;
}

const datos::Filas& FilasEnArchivo::leeBloque(size_t indice) const {
    for (int k = 0; k < 2; ++k)
        if (indices_[k] == indice) {
            reciente_ = k;
            return guardados_[k];
        }
    // Overwrites the slot not used last, so walking rows in order while looking back one row keeps
    // both needed blocks cached.
    const int k = 1 - reciente_;
    const Bloque& b = bloques_[indice];
    leido_.resize(b.largo);
    // The slot is marked empty before loading, so after a failed read it never claims to hold a
    // block.
    indices_[k] = SIZE_MAX;
    errno = 0;
    if (!archivo_.seek(b.posicion) || archivo_.read(leido_.data(), b.largo) != b.largo ||
        !guardados_[k].carga(leido_.constData(), size_t(b.largo)))
        fallaArchivo(archivo_, QStringLiteral("leer"), errno);
    indices_[k] = indice;
    reciente_ = k;
    return guardados_[k];
}

const datos::Filas& FilasEnArchivo::bloqueDe(size_t fila, size_t& local) const {
    // The block whose first row is the last one not after `fila`.
    const auto it = std::upper_bound(bloques_.begin(), bloques_.end(), fila,
                                     [](size_t f, const Bloque& b) { return f < b.primera; });
    // Callers reject rows at or past filas_, and block 0 starts at row 0, so the index never
    // underflows. With blocks starting at 0, 100 and 250, row 120 finds block 2, so index 1 and
    // local 20.
    const size_t indice = size_t(it - bloques_.begin()) - 1;
    local = fila - bloques_[indice].primera;
    return leeBloque(indice);
}

QVariant FilasEnArchivo::valor(size_t fila, int columna) const {
    if (fila >= filas_) return QVariant();
    size_t local = 0;
    return bloqueDe(fila, local).valor(local, columna);
}

datos::Filas::Celda FilasEnArchivo::celda(size_t fila, int columna) const {
    if (fila >= filas_) return {};
    size_t local = 0;
    return bloqueDe(fila, local).celda(local, columna);
}

void FilasEnArchivo::copiaEn(datos::Filas& destino) const {
    for (size_t i = 0; i < bloques_.size(); ++i) {
        const datos::Filas& b = leeBloque(i);
        for (size_t f = 0; f < b.size(); ++f) destino.copiaFila(b, f);
    }
}

} // namespace reportes
