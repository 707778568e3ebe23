#pragma once
// A compound document (the structured-storage container of Excel 97
// workbooks) holding a single stream under the root: 512-byte sectors, one
// FAT, DIFAT sectors when the FAT outgrows the header, no mini stream (the
// stream is padded to 4096 bytes when shorter).

#include <QByteArray>
#include <QString>

namespace reportes::detalle {

// The bytes of a compound document whose root holds `flujo` under `nombre`
// (at most 31 characters).
QByteArray armaArchivoCompuesto(const QString& nombre, QByteArray flujo);

} // namespace reportes::detalle
