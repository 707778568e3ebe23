#include "reportes/RenderDatos.h"

#include "reportes/MotorErrores.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// A value made ready for sorting, read in place from the compact rows.
// One order over every kind a column can hold, as a typed column sorts:
// Null first, then numbers by exact value (whole numbers as whole
// numbers), dates by time, texts as the selection compares them
// (comparaTextos), binary values by their bytes, and last any other value
// by its text. A text is read as the selection reads it beside a date or a
// number (comparaValores): in a column of dates a text that reads as a
// date (fechas::leeFecha: ISO or the regional day/month/year) is that
// date, in a column of numbers a text that reads as a number in the
// operator's way (numeros::leeNumero) is that number. Two values of
// different kinds sort by kind alone, so the order is total whatever a
// column mixes (a text that is no date, in a date column, after every date).
struct ClaveOrden {
    enum Tipo : char { Nulo, Numero, Fecha, Texto, Binario, Otro };
    union {
        qint64 entero;       // Numero when `esEntero`; Fecha: milliseconds since 1970 (UTC)
        double real;         // Numero otherwise
        const char* bytes;   // Texto and Binario, when `enLugar`
    };
    std::uint32_t largo = 0;
    Tipo tipo = Nulo;
    bool enLugar = false;    // Texto or Binario read in place; else by value
    bool esEntero = false;

    ClaveOrden() : entero(0) {}
    // `valor` makes the value of a date; `clase`: what the column holds.
    template <typename Valor>
    static ClaveOrden de(const datos::Filas::Celda& c, Valor valor, ClaseColumna clase, const LecturaTextos& lectura) {
        ClaveOrden k;
        switch (c.tipo) {
        case datos::Filas::Tipo::Nulo: break;
        case datos::Filas::Tipo::Entero:
        case datos::Filas::Tipo::Logico: k.fijaNumero(numeros::Numero::deEntero(c.entero)); break;
        case datos::Filas::Tipo::Real: k.fijaNumero(numeros::Numero::deReal(c.real)); break;
        case datos::Filas::Tipo::Fecha: return deValor(valor(), clase, lectura);
        case datos::Filas::Tipo::Texto:
            if (clase != ClaseColumna::Otra && deTexto(QString::fromUtf8(c.bytes, c.largo), clase, lectura, k)) break;
            [[fallthrough]];
        case datos::Filas::Tipo::Binario:
            k.tipo = c.tipo == datos::Filas::Tipo::Texto ? Texto : Binario;
            if (c.largo <= qsizetype(UINT32_MAX)) {
                k.enLugar = true;
                k.bytes = c.bytes;
                k.largo = std::uint32_t(c.largo);
            }
            break;
        default: return deValor(valor(), clase, lectura);   // kept apart: its kind is its value's
        }
        return k;
    }

    // Whether the key holds its value (Null, a number, a date): a text's or
    // a binary value's points into the rows it was read from.
    bool conSuValor() const { return tipo == Nulo || tipo == Numero || tipo == Fecha; }

    numeros::Numero numero() const {
        return esEntero ? numeros::Numero::deEntero(entero) : numeros::Numero::deReal(real);
    }

private:
    void fijaNumero(const numeros::Numero& n) {
        tipo = Numero;
        esEntero = n.esEntero;
        if (esEntero) entero = n.entero;
        else real = n.real;
    }

    static ClaveOrden deValor(const QVariant& v, ClaseColumna clase, const LecturaTextos& lectura) {
        ClaveOrden k;
        if (v.isNull()) return k;
        if (esFecha(v)) {
            k.tipo = Fecha;
            k.entero = v.toDateTime().toMSecsSinceEpoch();
        } else if (esNumero(v)) {
            k.fijaNumero(numeroDe(v));
        } else {
            const int id = v.metaType().id();
            if (id == QMetaType::QString && clase != ClaseColumna::Otra && deTexto(v.toString(), clase, lectura, k))
                return k;
            k.tipo = id == QMetaType::QString ? Texto : id == QMetaType::QByteArray ? Binario : Otro;
        }
        return k;
    }

    // A text of a column of dates or numbers read as one; false when it is none.
    static bool deTexto(const QString& t, ClaseColumna clase, const LecturaTextos& lectura, ClaveOrden& k) {
        if (clase == ClaseColumna::Fechas) {
            const auto f = fechas::leeFecha(t, lectura.fechas);
            if (!f) return false;
            k.tipo = Fecha;
            k.entero = f->toMSecsSinceEpoch();
            return true;
        }
        const auto n = numeros::leeNumero(t, lectura.numeros);
        if (!n) return false;
        k.fijaNumero(*n);
        return true;
    }
};
static_assert(sizeof(ClaveOrden) <= 16);

// `va` and `vb` make the values themselves, only when the keys do not decide.
template <typename Va, typename Vb>
int comparaClaves(const ClaveOrden& a, const ClaveOrden& b, Va va, Vb vb) {
    if (a.tipo != b.tipo) return a.tipo < b.tipo ? -1 : 1;
    switch (a.tipo) {
    case ClaveOrden::Nulo: return 0;
    case ClaveOrden::Numero:
        if (a.esEntero && b.esEntero) return a.entero < b.entero ? -1 : (a.entero > b.entero ? 1 : 0);
        if (!a.esEntero && !b.esEntero && !std::isnan(a.real) && !std::isnan(b.real))
            return a.real < b.real ? -1 : (a.real > b.real ? 1 : 0);
        return numeros::compara(a.numero(), b.numero());
    case ClaveOrden::Fecha: return a.entero < b.entero ? -1 : (a.entero > b.entero ? 1 : 0);
    case ClaveOrden::Texto:
        if (a.enLugar && b.enLugar) return comparaTextosUtf8(a.bytes, a.largo, b.bytes, b.largo);
        return comparaTextos(va().toString(), vb().toString());
    case ClaveOrden::Binario: {
        if (a.enLugar && b.enLugar) {
            const int c = std::memcmp(a.bytes, b.bytes, std::min(a.largo, b.largo));
            if (c != 0) return c < 0 ? -1 : 1;
            return a.largo < b.largo ? -1 : (a.largo > b.largo ? 1 : 0);
        }
        const QByteArray x = va().toByteArray(), y = vb().toByteArray();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case ClaveOrden::Otro: return comparaTextos(va().toString(), vb().toString());
    }
    return 0;
}

ClaseColumna claseDe(const std::vector<ClaseColumna>& clases, int col) {
    return col >= 0 && size_t(col) < clases.size() ? clases[size_t(col)] : ClaseColumna::Otra;
}

// The key of one value, made once: a key that holds its value is kept as
// it is; of a text's key only that it is one (it points into the rows, which
// may move), so that it is made again from the row without reading the
// text again as a date or a number.
struct ClaveGuardada {
    enum Estado : char { Ninguna, ConValor, DeTexto };
    Estado estado = Ninguna;
    ClaveOrden clave;

    template <typename Celda, typename Valor>
    ClaveOrden toma(Celda celda, Valor valor, ClaseColumna clase, const LecturaTextos& lectura) {
        if (estado == ConValor) return clave;
        if (estado == DeTexto) return ClaveOrden::de(celda(), valor, ClaseColumna::Otra, lectura);
        clave = ClaveOrden::de(celda(), valor, clase, lectura);
        estado = clave.conSuValor() ? ConValor : DeTexto;
        return clave;
    }
};

// Row `a` of `fa` against row `b` of `fb` in column `col` (of class
// `clase`), as the sort compares them; `ga` and `gb` keep the keys made
// (nullptr: none kept).
int comparaCeldas(const datos::Filas& fa, size_t a, ClaveGuardada* ga, const datos::Filas& fb, size_t b,
                  ClaveGuardada* gb, int col, ClaseColumna clase, const LecturaTextos& lectura) {
    auto va = [&] { return fa.valor(a, col); };
    auto vb = [&] { return fb.valor(b, col); };
    auto ca = [&] { return fa.celda(a, col); };
    auto cb = [&] { return fb.celda(b, col); };
    ClaveGuardada sinGuardar;
    const ClaveOrden ka = (ga ? *ga : sinGuardar).toma(ca, va, clase, lectura);
    sinGuardar = {};
    const ClaveOrden kb = (gb ? *gb : sinGuardar).toma(cb, vb, clase, lectura);
    return comparaClaves(ka, kb, va, vb);
}

// Whether row `a` of `fa` goes after row `b` of `fb` by `criterios`
// (`columnas`: their columns; < 0 for a field the report did not read).
// `ga` and `gb` keep the rows' keys by criterion (nullptr: none kept).
bool vaDespues(const std::vector<CampoOrden>& criterios, const std::vector<int>& columnas,
               const std::vector<ClaseColumna>& clases, const LecturaTextos& lectura, const datos::Filas& fa,
               size_t a, std::vector<ClaveGuardada>* ga, const datos::Filas& fb, size_t b,
               std::vector<ClaveGuardada>* gb) {
    for (size_t k = 0; k < criterios.size(); ++k) {
        const int col = columnas[k];
        if (col < 0) continue;
        const int c = comparaCeldas(fa, a, ga ? &(*ga)[k] : nullptr, fb, b, gb ? &(*gb)[k] : nullptr, col,
                                    claseDe(clases, col), lectura);
        if (c != 0) return criterios[k].descendente ? c < 0 : c > 0;
    }
    return false;
}

size_t gLimiteEnMemoria = size_t(8) << 20;

// Rows go to the file in blocks of about this many bytes.
constexpr size_t kBytesBloque = size_t(128) << 10;

} // namespace

namespace detalle {

struct ClavesDeGrupo {
    // By column: the keys the sort made, by row of the table (empty when
    // the sort made none for it).
    std::vector<std::vector<ClaveOrden>> ordenadas;
    // By column: the last row whose key was made, and its key.
    struct Ultima {
        int fila = -1;
        ClaveGuardada clave;
    };
    std::vector<Ultima> ultimas;
};

ClavesGuardadas::ClavesGuardadas() : p_(std::make_unique<ClavesDeGrupo>()) {}
ClavesGuardadas::~ClavesGuardadas() = default;
ClavesGuardadas::ClavesGuardadas(const ClavesGuardadas&) : p_(std::make_unique<ClavesDeGrupo>()) {}
ClavesGuardadas& ClavesGuardadas::operator=(const ClavesGuardadas& o) {
    if (this != &o) p_ = std::make_unique<ClavesDeGrupo>();
    return *this;
}
ClavesGuardadas::ClavesGuardadas(ClavesGuardadas&& o) noexcept : p_(std::move(o.p_)) {}
ClavesGuardadas& ClavesGuardadas::operator=(ClavesGuardadas&& o) noexcept {
    p_ = std::move(o.p_);
    return *this;
}

} // namespace detalle

size_t limiteFilasEnMemoria() { return gLimiteEnMemoria; }
void fijaLimiteFilasEnMemoria(size_t bytes) { gLimiteEnMemoria = bytes; }

int DatosReporte::columna(const RefCampo& c) const { return indice.value(clave(c.tabla, c.columna), -1); }

QVariant DatosReporte::valor(int fila, int col) const {
    if (fila < 0 || col < 0) return QVariant();
    if (archivo) return archivo->valor(size_t(fila), col);
    return tabla.filas.valor(size_t(fila), col);
}

datos::Filas::Celda DatosReporte::celda(int fila, int col) const {
    if (fila < 0 || col < 0) return {};
    if (archivo) return archivo->celda(size_t(fila), col);
    return tabla.filas.celda(size_t(fila), col);
}

int DatosReporte::comparaEnOrden(int a, int b, int col) const {
    if (a < 0 || b < 0 || col < 0) return 0;
    detalle::ClavesDeGrupo& g = *claves;
    auto va = [&] { return valor(a, col); };
    auto vb = [&] { return valor(b, col); };
    if (size_t(col) < g.ordenadas.size() && !g.ordenadas[size_t(col)].empty()) {
        const std::vector<ClaveOrden>& k = g.ordenadas[size_t(col)];
        return comparaClaves(k[size_t(a)], k[size_t(b)], va, vb);
    }
    // Walking the rows in order: the row before was the later row of the
    // call before. The file keeps the last two blocks read, so both rows'
    // values stay while compared.
    if (size_t(col) >= g.ultimas.size()) g.ultimas.resize(size_t(col) + 1);
    detalle::ClavesDeGrupo::Ultima& u = g.ultimas[size_t(col)];
    const ClaseColumna clase = claseDe(clases, col);
    ClaveGuardada delA = u.fila == a ? u.clave : ClaveGuardada();
    const ClaveOrden ka = delA.toma([&] { return celda(a, col); }, va, clase, lectura);
    u.fila = b;
    u.clave = ClaveGuardada();
    const ClaveOrden kb = u.clave.toma([&] { return celda(b, col); }, vb, clase, lectura);
    return comparaClaves(ka, kb, va, vb);
}

namespace {

// Reads the rows of one query as they come, keeping those the selection
// takes and noting whether they come in the report's order. Past the
// limit in memory, rows that have come in order go to a file (with those
// to come, while they keep the order); when a row then breaks the order,
// all of them come back to memory to be sorted.
class LecturaFilas {
public:
    LecturaFilas(DatosReporte& d, const Definicion& def, const FormulaSeleccion& seleccion,
                 const std::vector<int>& columnasSeleccion, const std::vector<CampoOrden>& criterios,
                 const std::vector<int>& columnasOrden, size_t limite)
        : d_(d), def_(def), seleccion_(seleccion), columnasSeleccion_(columnasSeleccion), criterios_(criterios),
          columnasOrden_(columnasOrden), limite_(limite), clavesAnterior_(criterios.size()), clavesFila_(criterios.size()) {}

    // Reads every row; true when the rows kept are in the report's order.
    bool lee(LectorFilas& lector) {
        datos::Filas& filas = d_.tabla.filas;
        size_t hechas = 0;   // rows of `filas` already looked at
        while (lector.lee(filas)) {
            for (size_t i = hechas; i < filas.size(); ++i)
                if (!toma(i)) break;
            hechas = filas.size();
            if (archivo_) {
                filas.vacia();
                hechas = 0;
            } else if (enOrden_ && filas.bytesUsados() > limite_ && pasaAArchivo()) {
                hechas = 0;
            }
        }
        if (!archivo_) return enOrden_;
        escribeBloque();
        filas.clear();
        d_.filas = FilasElegidas::primeras(archivo_->size());
        d_.archivo = std::move(archivo_);
        return true;
    }

private:
    // Looks at row `i` of the rows read. False when the rows came back to
    // memory from the file: those after `i` have been looked at too.
    bool toma(size_t i) {
        const datos::Filas& filas = d_.tabla.filas;
        ++leidas_;
        const int celdas = filas.celdas(i);
        if (celdas != d_.tabla.columnas.size())
            lanzaErrorReporte(NumeroErrorReporte::Salida,
                              QStringLiteral("Reporte %1: la fila %2 de la consulta tiene %3 valores y se esperaban %4.")
                                  .arg(def_.nombre).arg(leidas_).arg(celdas).arg(d_.tabla.columnas.size()));
        if (!seleccion_.selecciona(filas, i, columnasSeleccion_)) return true;
        const std::vector<ClaseColumna>& clases = d_.clases;
        // Each row's keys are made once: those of the row taken before come
        // from when it was the new one.
        std::fill(clavesFila_.begin(), clavesFila_.end(), ClaveGuardada());
        auto despues = [&](const datos::Filas& previas, size_t previa) {
            return vaDespues(criterios_, columnasOrden_, clases, d_.lectura, previas, previa, &clavesAnterior_, filas, i,
                             &clavesFila_);
        };
        if (!archivo_) {
            if (enOrden_ && !d_.filas.empty() && !criterios_.empty()) enOrden_ = !despues(filas, size_t(d_.filas.back()));
            d_.filas.push_back(int(i));
            clavesAnterior_.swap(clavesFila_);
            return true;
        }
        const bool fueraDeOrden =
            !criterios_.empty() &&
            (bloque_.empty() ? !anterior_.empty() && despues(anterior_, 0) : despues(bloque_, bloque_.size() - 1));
        if (fueraDeOrden) {
            --leidas_;   // looked at again in memory
            vuelveAMemoria(i);
            return false;
        }
        clavesAnterior_.swap(clavesFila_);
        bloque_.copiaFila(filas, i);
        if (bloque_.conApartes()) {   // a value the file cannot hold
            vuelveAMemoria(i + 1);
            return false;
        }
        if (bloque_.bytesUsados() >= kBytesBloque) escribeBloque();
        return true;
    }

    // The rows taken so far go to a new file; false (and they stay) when
    // no file can be made or they hold a value it cannot.
    bool pasaAArchivo() {
        if (sinArchivo_) return false;
        sinArchivo_ = true;
        const datos::Filas& filas = d_.tabla.filas;
        if (filas.conApartes() || !(archivo_ = FilasEnArchivo::crea())) return false;
        for (size_t k = 0; k < d_.filas.size(); ++k) {
            bloque_.copiaFila(filas, size_t(d_.filas[k]));
            if (bloque_.bytesUsados() >= kBytesBloque) escribeBloque();
        }
        sinArchivo_ = false;
        d_.tabla.filas.vacia();
        d_.filas = FilasElegidas();
        return true;
    }

    void escribeBloque() {
        if (bloque_.empty()) return;
        if (!archivo_->agrega(bloque_))
            lanzaErrorReporte(NumeroErrorReporte::Salida,
                              QStringLiteral("Reporte %1: una fila tiene un valor que no se puede guardar.").arg(def_.nombre));
        anterior_.vacia();
        anterior_.copiaFila(bloque_, bloque_.size() - 1);
        bloque_.vacia();
    }

    // The rows in the file and in the block being filled come back to
    // memory, followed by the rows read from `siguiente` on (not looked at
    // yet), which are then looked at as without a file.
    void vuelveAMemoria(size_t siguiente) {
        datos::Filas todas;
        archivo_->copiaEn(todas);
        todas.anexa(std::move(bloque_));
        const size_t tomadas = todas.size();
        datos::Filas& filas = d_.tabla.filas;
        for (size_t f = siguiente; f < filas.size(); ++f) todas.copiaFila(filas, f);
        filas = std::move(todas);
        d_.filas = FilasElegidas::primeras(tomadas);
        archivo_.reset();
        anterior_.clear();
        sinArchivo_ = true;
        for (size_t f = tomadas; f < filas.size(); ++f) toma(f);
    }

    DatosReporte& d_;
    const Definicion& def_;
    const FormulaSeleccion& seleccion_;
    const std::vector<int>& columnasSeleccion_;
    const std::vector<CampoOrden>& criterios_;
    const std::vector<int>& columnasOrden_;
    const size_t limite_;
    size_t leidas_ = 0;
    bool enOrden_ = true;
    bool sinArchivo_ = false;   // the rows are no longer to go to a file
    // By criterion, the keys of the last row taken and of the row being looked at.
    std::vector<ClaveGuardada> clavesAnterior_, clavesFila_;
    std::unique_ptr<FilasEnArchivo> archivo_;
    datos::Filas bloque_;     // rows taken, not yet written to the file
    datos::Filas anterior_;   // the last row written to the file
};

} // namespace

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
                      const std::vector<CampoOrden>& orden, OrigenDatosReporte& origen, size_t limiteEnMemoria) {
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
    ConsultaAbierta consulta =
        valores.empty() ? origen.abreConsulta(sql) : consultaLeida(origen.consultaConValores(sql, valores));
    d.tabla.columnas = std::move(consulta.columnas);
    d.lectura = LecturaTextos::regional();
    if (!campos.empty() && d.tabla.columnas.size() != qsizetype(campos.size()))
        lanzaErrorReporte(NumeroErrorReporte::Salida,
                          QStringLiteral("Reporte %1: la consulta devolvió %2 columnas y se esperaban %3.")
                              .arg(def.nombre).arg(d.tabla.columnas.size()).arg(campos.size()));
    for (size_t i = 0; i < campos.size(); ++i) d.indice.insert(clave(campos[i].tabla, campos[i].columna), int(i));

    std::vector<int> columnasSeleccion;
    for (const RefCampo& c : seleccion.campos()) columnasSeleccion.push_back(d.columna(c));
    std::vector<int> cols;
    for (const CampoOrden& c : criterios) cols.push_back(d.columna(c.campo));
    // The sort columns' classes, as the source declares them; a column it
    // declares nothing for holds texts (its numbers and dates sort as what
    // they are): never what the rows read hold, as those change with the
    // selection's equalities the query takes.
    for (int col : cols) {
        if (col < 0 || size_t(col) >= consulta.clases.size() || !consulta.clases[size_t(col)]) continue;
        if (size_t(col) >= d.clases.size()) d.clases.resize(size_t(col) + 1, ClaseColumna::Otra);
        d.clases[size_t(col)] = *consulta.clases[size_t(col)];
    }
    // Rows that come in the report's order (the source ordered them) stay
    // as they came: a sort would keep them where they are.
    LecturaFilas lectura(d, def, seleccion, columnasSeleccion, criterios, cols, limiteEnMemoria);
    if (lectura.lee(*consulta.lector) || d.filas.size() < 2) return d;

    std::vector<std::vector<ClaveOrden>> claves(criterios.size());
    for (size_t k = 0; k < criterios.size(); ++k) {
        if (cols[k] < 0) continue;
        claves[k].resize(d.tabla.filas.size());
        for (int f : d.filas.lista())
            claves[k][size_t(f)] = ClaveOrden::de(d.tabla.filas.celda(size_t(f), cols[k]),
                                                  [&] { return d.tabla.filas.valor(size_t(f), cols[k]); },
                                                  claseDe(d.clases, cols[k]), d.lectura);
    }
    std::vector<int>& lista = d.filas.lista();
    std::stable_sort(lista.begin(), lista.end(), [&](int a, int b) {
        for (size_t k = 0; k < criterios.size(); ++k) {
            if (cols[k] < 0) continue;
            const int c = comparaClaves(claves[k][size_t(a)], claves[k][size_t(b)], [&] { return d.valor(a, cols[k]); },
                                        [&] { return d.valor(b, cols[k]); });
            if (c != 0) return criterios[k].descendente ? c > 0 : c < 0;
        }
        return false;
    });
    // The group columns' keys stay for the group break (the rows no longer
    // change, so the texts' keys stay where they point).
    detalle::ClavesDeGrupo& guardadas = *d.claves;
    for (size_t k = 0; k < def.grupos().size() && k < criterios.size(); ++k) {
        if (cols[k] < 0) continue;
        if (size_t(cols[k]) >= guardadas.ordenadas.size()) guardadas.ordenadas.resize(size_t(cols[k]) + 1);
        if (guardadas.ordenadas[size_t(cols[k])].empty()) guardadas.ordenadas[size_t(cols[k])] = std::move(claves[k]);
    }
    return d;
}

} // namespace reportes
