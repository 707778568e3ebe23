/*
 * Reads the kitchen printer file. kCampos lists each field as a member pointer and width in file
 * order. desdeBytes slices one record by walking that list. ExisteComandera reads whole records
 * one by one into the shared gComandera until one matches. The static_assert ties the widths to
 * the record length at compile time.
 */
#include "printing/Comandera.h"

#include "platform/Entorno.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"

#include <QFile>
#include <QFileInfo>
#include <array>

RegComandera gComandera;

namespace {

// The fields in file order: member and width.
using CampoComandera = QString RegComandera::*;
struct Campo {
    CampoComandera miembro;
    int ancho;
};
constexpr std::array<Campo, 17> kCampos = {{
    {&RegComandera::Puesto, 254},
    {&RegComandera::NombreComandera, 150},
    {&RegComandera::PuertoSerie, 5},
    {&RegComandera::Reservado4, 2},
    {&RegComandera::ImprimeTitulo, 1},
    {&RegComandera::TextoTitulo, 150},
    {&RegComandera::ImprimeDireccion, 1},
    {&RegComandera::TextoDireccion, 150},
    {&RegComandera::ImprimeNumero, 1},
    {&RegComandera::ImprimeCliente, 1},
    {&RegComandera::ImprimePie, 1},
    {&RegComandera::TextoPie, 150},
    {&RegComandera::Reservado13, 1},
    {&RegComandera::Reservado14, 20},
    {&RegComandera::Reservado15, 20},
    {&RegComandera::DosRenglones, 1},
    {&RegComandera::Reservado17, 2},
}};

constexpr int sumaAnchos() {
    int s = 0;
    for (const Campo& c : kCampos) s += c.ancho;
    return s;
}
// Adding or resizing a field without changing LargoRegistro stops the build.
static_assert(sumaAnchos() == RegComandera::LargoRegistro, "the fields fill the record exactly");

} // namespace

RegComandera RegComandera::desdeBytes(const QByteArray& registro) {
    RegComandera r;
    int desde = 0;
    for (const Campo& c : kCampos) {
        // Offsets accumulate: Puesto takes bytes 0–253, NombreComandera 254–403 and PuertoSerie
        // 404–408. A record shorter than its fields gives short or empty texts.
        r.*(c.miembro) = Utiles::DesdeWindows1252(registro.mid(desde, c.ancho));
        desde += c.ancho;
    }
    return r;
}

bool MarcaSi(const QString& campo) {
    // Only a single S in either case counts, so " S" or "SI" is false.
    return campo.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

void ExisteComandera(bool& encontrada, const QString& nombre) {
    const Utiles& u = utiles();
    const QString puesto = entorno().EquipoYUsuario().trimmed();

    const QString ruta = Rutas::archivoPrograma(QStringLiteral("Comanderas.cfg"));
    // A workstation without the file gets an empty one in the program folder
    // (where it can be written), owner-only, for the configuration tool to
    // fill. A file already there, or anything else of that name, is never
    // replaced; the search itself only reads.
    if (!QFileInfo::exists(ruta)) {
        QFile nuevo(ruta);
        // NewOnly fails when the name already exists, so a file made in the meantime is never
        // truncated.
        if (nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            nuevo.close();
    }
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return;
    // Only whole records count: a 1900-byte file holds 2 records, and its last 80 bytes are
    // ignored.
    const qint64 registros = archivo.size() / RegComandera::LargoRegistro;
    for (qint64 n = 0; n < registros; ++n) {
        // A failed seek or a short read ends the search at that record.
        if (!archivo.seek(n * RegComandera::LargoRegistro)) break;
        const QByteArray bytes = archivo.read(RegComandera::LargoRegistro);
        if (bytes.size() != RegComandera::LargoRegistro) break;
        // The shared record is overwritten by each record read, before the workstation test.
        gComandera = RegComandera::desdeBytes(bytes);
        if (u.TextoFijo(gComandera.Puesto).compare(puesto, Qt::CaseInsensitive) != 0) continue;
        const QString impresora = u.TextoFijo(gComandera.NombreComandera);
        if (impresora.isEmpty()) continue;
        if (!nombre.isEmpty() && impresora.compare(nombre, Qt::CaseInsensitive) != 0) continue;
        encontrada = true;
        break;
    }
}
