// Lookup catalog and column-width files: any record or line reads without
// failing; a record read and written again is the same record; a line
// written from a table and widths without double quotes or line ends reads
// back as them; widths come only for the columns asked.
#include "fuzz/Fuzz.h"
#include "lookup/AnchosColumnas.h"
#include "lookup/MascarasConsultas.h"

#include <QFile>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n > 50000) return 0;
    fuzz::iniciaQt();
    const QByteArray entrada = fuzz::bytes(datos, n);

    // Catalog: the first record, written and read again.
    const RegMascaraConsulta r = mascaras::LeeRegistro(entrada.left(mascaras::kLargoRegistro));
    const QByteArray escrito = mascaras::ArmaRegistro(r);
    EXIGE(escrito.size() == mascaras::kLargoRegistro);
    const RegMascaraConsulta otra = mascaras::LeeRegistro(escrito);
    EXIGE(mascaras::ArmaRegistro(otra) == escrito);
    // The whole input as a catalog file, searched by the first record's table.
    const QString ruta = fuzz::rutaTemporal(QStringLiteral("consultas.kvx"));
    {
        QFile f(ruta);
        EXIGE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(entrada);
    }
    (void)mascaras::BuscaMascara(ruta, mascaras::Limpia(r.Tabla));

    // Width file.
    const QString contenido = QString::fromLatin1(entrada);
    const int columnas = n > 0 ? datos[0] % 12 : 0;
    for (const QString& linea : contenido.split(u'\n')) (void)anchos::LeeLinea(linea);
    const auto lista = anchos::AnchosDeTabla(contenido, anchos::LeeLinea(contenido.section(u'\n', 0, 0)).first, columnas);
    for (const auto& [columna, ancho] : lista) EXIGE(columna >= 1 && columna <= columnas && std::isfinite(ancho));
    QString tabla = contenido.section(u'\n', 0, 0), anchosTexto = contenido.section(u'\n', 1, 1);
    for (QString* s : {&tabla, &anchosTexto}) {
        s->remove(u'"');
        s->remove(u'\r');
    }
    const auto [t, w] = anchos::LeeLinea(anchos::ArmaLinea(tabla, anchosTexto));
    EXIGE(t == tabla && w == anchosTexto);
    return 0;
}
