#include "reportes/RenderDatos.h"

#include "reportes/MotorErrores.h"

#include <QSet>
#include <algorithm>
#include <cstdint>

namespace reportes {

namespace {

QString clave(const QString& tabla, const QString& columna) {
    return (tabla + QLatin1Char('.') + columna).toLower();
}

QString entreCorchetes(const QString& nombre) {
    QString n = nombre;
    n.replace(QLatin1String("]"), QLatin1String("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

// A value made ready for sorting, read in place from the compact rows:
// numbers as numbers, texts as a view of their bytes compared as the
// selection compares them (comparaTextos). Values of other kinds (dates,
// or values of different kinds) fall back to comparaValores.
struct ClaveOrden {
    enum Tipo : char { Nulo, Numero, Texto, Otro };
    union {
        double numero;
        const char* texto;
    };
    std::uint32_t largo = 0;
    Tipo tipo = Nulo;

    ClaveOrden() : numero(0) {}
    static ClaveOrden de(const datos::Filas::Celda& c) {
        ClaveOrden k;
        switch (c.tipo) {
        case datos::Filas::Tipo::Nulo: break;
        case datos::Filas::Tipo::Entero:
        case datos::Filas::Tipo::Logico:
            k.tipo = Numero;
            k.numero = double(c.entero);
            break;
        case datos::Filas::Tipo::Real:
            k.tipo = Numero;
            k.numero = c.real;
            break;
        case datos::Filas::Tipo::Texto:
            if (c.largo > qsizetype(UINT32_MAX)) {
                k.tipo = Otro;
                break;
            }
            k.tipo = Texto;
            k.texto = c.bytes;
            k.largo = std::uint32_t(c.largo);
            break;
        default: k.tipo = Otro;
        }
        return k;
    }
};
static_assert(sizeof(ClaveOrden) <= 16);

// `va` and `vb` make the values themselves, only when the keys do not decide.
template <typename Va, typename Vb>
int comparaClaves(const ClaveOrden& a, const ClaveOrden& b, Va va, Vb vb) {
    if (a.tipo == ClaveOrden::Nulo || b.tipo == ClaveOrden::Nulo)
        return (a.tipo == ClaveOrden::Nulo ? 0 : 1) - (b.tipo == ClaveOrden::Nulo ? 0 : 1);
    if (a.tipo == b.tipo && a.tipo == ClaveOrden::Numero) return a.numero < b.numero ? -1 : (a.numero > b.numero ? 1 : 0);
    if (a.tipo == b.tipo && a.tipo == ClaveOrden::Texto) return comparaTextosUtf8(a.texto, a.largo, b.texto, b.largo);
    return comparaValores(va(), vb()).value_or(0);
}

} // namespace

int DatosReporte::columna(const RefCampo& c) const { return indice.value(clave(c.tabla, c.columna), -1); }

QVariant DatosReporte::valor(int fila, int col) const {
    if (fila < 0 || col < 0) return QVariant();
    return tabla.filas.valor(size_t(fila), col);
}

QString textoConsulta(const Definicion& def, const std::vector<RefCampo>& campos,
                      const QHash<QString, std::vector<QString>>& columnas,
                      const std::vector<RefCampo>& condiciones, const std::vector<CampoOrden>& orden) {
    auto nombreColumna = [&](const RefCampo& c) {
        for (const QString& col : columnas.value(c.tabla.toLower()))
            if (col.compare(c.columna, Qt::CaseInsensitive) == 0) return entreCorchetes(col);
        return entreCorchetes(c.columna);
    };
    auto nombreTabla = [&](const QString& t) {
        for (const QString& d : def.tablas())
            if (d.compare(t, Qt::CaseInsensitive) == 0) return entreCorchetes(d);
        return entreCorchetes(t);
    };
    auto campo = [&](const RefCampo& c) { return nombreTabla(c.tabla) + QLatin1Char('.') + nombreColumna(c); };

    QStringList lista;
    for (const RefCampo& c : campos) lista << campo(c);
    if (lista.isEmpty()) lista << QStringLiteral("1");
    QString sql = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  entreCorchetes(def.tabla);
    for (const UnionDef& u : def.uniones) {
        sql += (u.interna ? QStringLiteral(" INNER JOIN ") : QStringLiteral(" LEFT JOIN ")) + entreCorchetes(u.tabla) +
               QStringLiteral(" ON ");
        for (size_t i = 0; i < u.pares.size(); ++i)
            sql += (i ? QStringLiteral(" AND ") : QString()) + campo(u.pares[i].campo) + QStringLiteral(" = ") +
                   campo(u.pares[i].con);
    }
    for (size_t i = 0; i < condiciones.size(); ++i)
        sql += (i ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + campo(condiciones[i]) + QStringLiteral(" = ?");
    for (size_t i = 0; i < orden.size(); ++i)
        sql += (i ? QStringLiteral(", ") : QStringLiteral(" ORDER BY ")) + campo(orden[i].campo) +
               (orden[i].descendente ? QStringLiteral(" DESC") : QString());
    return sql;
}

DatosReporte leeDatos(const Definicion& def, const FormulaSeleccion& seleccion,
                      const std::vector<CampoOrden>& orden, OrigenDatosReporte& origen) {
    const auto columnas = columnasDeTablas(def, origen);
    auto existe = [&](const RefCampo& c) { return tieneColumna(columnas, c); };

    std::vector<RefCampo> campos;
    QSet<QString> vistos;
    auto agrega = [&](const RefCampo& c) {
        if (vistos.contains(clave(c.tabla, c.columna))) return;
        vistos.insert(clave(c.tabla, c.columna));
        campos.push_back(c);
    };
    for (const RefCampo& c : def.camposUsados()) agrega(c);
    for (const RefCampo& c : seleccion.campos()) {
        if (!existe(c))
            lanzaErrorReporte(NumeroErrorReporte::CampoDesconocido,
                              QStringLiteral("Error en la fórmula de selección, posición %1: el campo %2 no existe en el reporte %3.")
                                  .arg(c.posicion).arg(c.texto(), def.nombre));
        agrega(c);
    }
    for (const CampoOrden& o : orden) {
        if (!existe(o.campo))
            lanzaErrorReporte(NumeroErrorReporte::CampoDesconocido,
                              QStringLiteral("El campo de orden %1 no existe en el reporte %2.").arg(o.campo.texto(), def.nombre));
        agrega(o.campo);
    }

    // The selection's text equalities narrow the rows at the source, as
    // bound values, when the source takes them.
    std::vector<RefCampo> condiciones;
    std::vector<QVariant> valores;
    if (origen.admiteValores())
        for (const auto& igualdad : seleccion.igualdadesTexto()) {
            condiciones.push_back(igualdad.campo);
            valores.emplace_back(igualdad.valor);
        }
    // Groups first, then the print's order (else the definition's).
    std::vector<CampoOrden> criterios;
    for (const RefCampo& g : def.grupos()) criterios.push_back({g, false});
    for (const CampoOrden& o : orden.empty() ? def.orden : orden) criterios.push_back(o);

    DatosReporte d;
    const QString sql = textoConsulta(def, campos, columnas, condiciones,
                                      origen.ordenaComoMotor() ? criterios : std::vector<CampoOrden>());
    d.tabla = valores.empty() ? origen.consulta(sql) : origen.consultaConValores(sql, valores);
    if (!campos.empty() && d.tabla.columnas.size() != qsizetype(campos.size()))
        lanzaErrorReporte(NumeroErrorReporte::Salida,
                          QStringLiteral("Reporte %1: la consulta devolvió %2 columnas y se esperaban %3.")
                              .arg(def.nombre).arg(d.tabla.columnas.size()).arg(campos.size()));
    for (size_t i = 0; i < campos.size(); ++i) d.indice.insert(clave(campos[i].tabla, campos[i].columna), int(i));

    std::vector<int> columnasSeleccion;
    for (const RefCampo& c : seleccion.campos()) columnasSeleccion.push_back(d.columna(c));
    for (size_t i = 0; i < d.tabla.filas.size(); ++i) {
        const int celdas = d.tabla.filas.celdas(i);
        if (celdas != d.tabla.columnas.size())
            lanzaErrorReporte(NumeroErrorReporte::Salida,
                              QStringLiteral("Reporte %1: la fila %2 de la consulta tiene %3 valores y se esperaban %4.")
                                  .arg(def.nombre).arg(i + 1).arg(celdas).arg(d.tabla.columnas.size()));
        if (seleccion.selecciona(d.tabla.filas, i, columnasSeleccion)) d.filas.push_back(int(i));
    }

    if (criterios.empty() || d.filas.size() < 2) return d;

    std::vector<int> cols;
    for (const CampoOrden& c : criterios) cols.push_back(d.columna(c.campo));
    // Whether row a goes after row b.
    auto despues = [&](int a, int b) {
        for (size_t k = 0; k < criterios.size(); ++k) {
            if (cols[k] < 0) continue;
            const int c = comparaClaves(ClaveOrden::de(d.tabla.filas.celda(size_t(a), cols[k])),
                                        ClaveOrden::de(d.tabla.filas.celda(size_t(b), cols[k])),
                                        [&] { return d.valor(a, cols[k]); }, [&] { return d.valor(b, cols[k]); });
            if (c != 0) return criterios[k].descendente ? c < 0 : c > 0;
        }
        return false;
    };
    // Rows that come in the report's order (the source ordered them) stay
    // as they came: a sort would keep them where they are.
    bool enOrden = true;
    for (size_t i = 1; i < d.filas.size() && enOrden; ++i) enOrden = !despues(d.filas[i - 1], d.filas[i]);
    if (enOrden) return d;

    std::vector<std::vector<ClaveOrden>> claves(criterios.size());
    for (size_t k = 0; k < criterios.size(); ++k) {
        claves[k].resize(d.tabla.filas.size());
        for (int f : d.filas.lista())
            if (cols[k] >= 0) claves[k][size_t(f)] = ClaveOrden::de(d.tabla.filas.celda(size_t(f), cols[k]));
    }
    std::vector<int>& lista = d.filas.lista();
    std::stable_sort(lista.begin(), lista.end(), [&](int a, int b) {
        for (size_t k = 0; k < criterios.size(); ++k) {
            const int c = comparaClaves(claves[k][size_t(a)], claves[k][size_t(b)], [&] { return d.valor(a, cols[k]); },
                                        [&] { return d.valor(b, cols[k]); });
            if (c != 0) return criterios[k].descendente ? c > 0 : c < 0;
        }
        return false;
    });
    return d;
}

} // namespace reportes
