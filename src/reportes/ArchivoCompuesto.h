#pragma once
// A compound document (the structured-storage container of Excel 97
// workbooks) holding a single stream under the root: 512-byte sectors, one
// FAT, DIFAT sectors when the FAT outgrows the header, no mini stream (the
// stream is padded to 4096 bytes when shorter).

#include <QByteArray>
#include <QString>

namespace reportes::detalle {

// A compound document whose root holds a stream of `largo` bytes under
// `nombre` (at most 31 characters), written as: `cabecera`, the stream,
// `relleno` zero bytes, `cola`. So the stream itself need not be held.
struct ArchivoCompuesto {
    QByteArray cabecera;
    qint64 relleno = 0;
    QByteArray cola;
};
ArchivoCompuesto archivoCompuesto(const QString& nombre, qint64 largo);

} // namespace reportes::detalle
