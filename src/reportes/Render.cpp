#include "reportes/Render.h"

#include "platform/Fechas.h"
#include "platform/Sistema.h"
#include "reportes/Formula.h"
#include "reportes/MotorErrores.h"
#include "reportes/RenderDatos.h"
#include "reportes/RenderFormato.h"
#include "reportes/RenderPagina.h"
#include "reportes/SalidaPaginas.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <map>

namespace reportes {

namespace {

double altoBanda(const BandaDef& b) {
    if (b.alto > 0) return b.alto;
    double m = 0;
    for (const ElementoDef& e : b.elementos) m = std::max({m, e.rect.top(), e.rect.bottom()});
    return m;
}

// The rows of a sub-report, found by the value of its link field. Values
// match as the selection's equality finds them (comparaValores): texts
// without regard to case or trailing blanks, a number with a text that
// reads as it, a date with a text that reads as it. The texts are read in
// the operator's way, asked once for the print (`lectura`).
class IndiceVinculo {
public:
    explicit IndiceVinculo(const LecturaTextos& lectura = {}) : lectura_(lectura) {}

    void agrega(const QVariant& v, int posicion) {
        if (v.isNull()) return;
        if (esNumero(v)) {
            numeros_[numeroDe(v)].push_back(posicion);
            return;
        }
        if (esFecha(v)) {
            fechas_[instante(v)].push_back(posicion);
            return;
        }
        const QString t = v.toString();
        textos_[textoSinBlancosFinales(t).toCaseFolded()].push_back(posicion);
        if (const auto n = numeros::leeNumero(t, lectura_.numeros)) textosNumericos_[*n].push_back(posicion);
        if (const auto f = fechas::leeFecha(t, lectura_.fechas)) textosFecha_[f->toMSecsSinceEpoch()].push_back(posicion);
    }

    std::vector<int> busca(const QVariant& v) const {
        std::vector<int> r;
        if (v.isNull()) return r;
        auto une = [&r](const auto& mapa, const auto& clave) {
            const auto it = mapa.find(clave);
            if (it != mapa.end()) r.insert(r.end(), it->second.begin(), it->second.end());
        };
        if (esNumero(v)) {
            une(numeros_, numeroDe(v));
            une(textosNumericos_, numeroDe(v));
        } else if (esFecha(v)) {
            une(fechas_, instante(v));
            une(textosFecha_, instante(v));
        } else {
            const QString t = v.toString();
            une(textos_, textoSinBlancosFinales(t).toCaseFolded());
            if (const auto n = numeros::leeNumero(t, lectura_.numeros)) une(numeros_, *n);
            if (const auto f = fechas::leeFecha(t, lectura_.fechas)) une(fechas_, f->toMSecsSinceEpoch());
        }
        std::sort(r.begin(), r.end());
        r.erase(std::unique(r.begin(), r.end()), r.end());
        return r;
    }

private:
    // A date's moment, a date alone at its midnight.
    static qint64 instante(const QVariant& v) {
        if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0)).toMSecsSinceEpoch();
        return v.toDateTime().toMSecsSinceEpoch();
    }

    // Numbers by their exact value: whole numbers past 2^53 stay apart.
    struct MenorNumero {
        bool operator()(const numeros::Numero& a, const numeros::Numero& b) const { return numeros::compara(a, b) < 0; }
    };
    std::map<numeros::Numero, std::vector<int>, MenorNumero> numeros_, textosNumericos_;
    std::map<qint64, std::vector<int>> fechas_, textosFecha_;
    std::map<QString, std::vector<int>> textos_;
    LecturaTextos lectura_;
};

struct DatosSubreporte {
    DatosReporte datos;
    // Per link pair: the field in the main report's rows and in the
    // sub-report's. The first pair is indexed; the others are compared.
    std::vector<std::pair<int, int>> columnas;
    IndiceVinculo indice;
    QMap<QString, QString> formulas;
};

// One report body being laid out: the main report or one sub-report.
struct Flujo {
    const Definicion* def = nullptr;
    const DatosReporte* datos = nullptr;
    double dx = 0;
    bool principal = true;
    int registros = 0;
    std::vector<int> columnasGrupo;
    const QMap<QString, QString>* formulas = nullptr;
};

class Maquetador {
public:
    Maquetador(const Definicion& def, const DatosReporte& datos, QMap<QString, QString> formulas,
               std::map<const ElementoDef*, DatosSubreporte>& subs, QDateTime momento)
        : def_(def), datos_(datos), formulas_(std::move(formulas)), subs_(subs), momento_(std::move(momento)) {}

    // Pages handed over one at a time as they are laid out, instead of kept:
    // `total` is the number of pages (for the page totals), < 0 when the
    // report prints none.
    void entregaPaginas(const EntregaPagina* entrega, int total) {
        entrega_ = entrega;
        total_ = total;
    }

    // Only where the pages break: no element is made and the detail table
    // is left empty. What genera() returns then holds the pages, empty.
    // `sinCortes` gets, for every band measured in order, whether all its
    // texts fit their columns as they are.
    void soloCuentaPaginas(std::vector<bool>* sinCortes) {
        cuenta_ = true;
        anotaCortes_ = sinCortes;
    }

    // Lays out only the page `indice` into `destino`: the pages before it
    // are passed over as a counting pass does (no element made), and the
    // layout stops once it is whole. `total` as in entregaPaginas.
    void soloPagina(int indice, int total, Pagina* destino) {
        objetivo_ = indice;
        total_ = total;
        destino_ = destino;
        cuenta_ = true;
    }

    // The bands a counting pass found without broken texts (the same bands
    // in the same order): they are not measured again.
    void usaCortes(const std::vector<bool>* sinCortes) { cortes_ = sinCortes; }

    // What the document is before any page: name, title, page size,
    // formulas and the detail table's columns.
    DocumentoReporte cabecera() {
        empieza();
        return std::move(doc_);
    }

    DocumentoReporte genera() {
        empieza();

        principal_.def = &def_;
        principal_.datos = &datos_;
        principal_.formulas = &formulas_;
        principal_.registros = int(datos_.filas.size());
        for (const RefCampo& g : def_.grupos()) principal_.columnasGrupo.push_back(datos_.columna(g));

        double pie = 0;
        for (const BandaDef* b : def_.bandasDe(TipoBanda::PiePagina)) pie += altoBanda(*b);
        limite_ = def_.tamanoPagina.height() - def_.margenes.bottom() - pie;
        espacioPagina_ = limite_ - def_.margenes.top();
        for (TipoBanda t : {TipoBanda::EncabezadoPagina, TipoBanda::Titulos})
            for (const BandaDef* b : def_.bandasDe(t)) espacioPagina_ -= altoBanda(*b);

        filaPagina_ = datos_.filas.empty() ? -1 : datos_.filas.front();
        try {
            abrePagina();
            cuerpo(principal_, datos_.filas);
            cierraPagina();
        } catch (const PaginaLista&) {
            return std::move(doc_);
        }
        entregaRetenidas();
        if (!entrega_)
            for (const Pendiente& p : pendientes_)
                doc_.paginas[size_t(p.pagina)].elementos[p.elemento].texto =
                    textoEspecial(p.especial, p.formato, p.pagina + 1, int(doc_.paginas.size()), 0);
        return std::move(doc_);
    }

private:
    struct PaginaLista {};   // the page asked for by soloPagina is whole

    void empieza() {
        doc_.nombre = def_.nombre;
        doc_.titulo = def_.titulo;
        doc_.tamanoPagina = def_.tamanoPagina;
        doc_.apaisado = def_.apaisado;
        doc_.formulas = formulas_;
        preparaTabla();
    }

    struct Pendiente {
        int pagina;
        size_t elemento;
        Especial especial;
        QString formato;
    };

    static bool esDato(const ElementoDef& e) {
        using T = ElementoDef::Tipo;
        return e.tipo == T::Campo || e.tipo == T::Formula || e.tipo == T::Especial;
    }

    // The table of detail rows: one column per data element of the detail bands.
    void preparaTabla() {
        for (const BandaDef* b : def_.bandasDe(TipoBanda::Detalle)) {
            std::vector<const ElementoDef*> datos;
            for (const ElementoDef& e : b->elementos)
                if (esDato(e)) datos.push_back(&e);
            std::stable_sort(datos.begin(), datos.end(),
                             [](const ElementoDef* izq, const ElementoDef* der) { return izq->rect.x() < der->rect.x(); });
            for (const ElementoDef* e : datos) {
                columnaDe_[e] = int(doc_.columnas.size());
                doc_.columnas << e->titulo;
            }
        }
    }

    void abrePagina() {
        // Pages of a report look alike: room for as many elements as the last one had.
        const size_t previos = doc_.paginas.empty() ? 64 : elementosUltima_;
        doc_.paginas.emplace_back();
        if (objetivo_ >= 0) cuenta_ = int(doc_.paginas.size()) - 1 != objetivo_;
        if (!cuenta_) doc_.paginas.back().elementos.reserve(previos + previos / 8);
        y_ = def_.margenes.top();
        conCuerpo_ = false;
        if (doc_.paginas.size() == 1)
            for (const BandaDef* b : def_.bandasDe(TipoBanda::EncabezadoReporte))
                coloca(*b, principal_, filaPagina_, true);
        for (const BandaDef* b : def_.bandasDe(TipoBanda::EncabezadoPagina)) coloca(*b, principal_, filaPagina_, false);
        for (const BandaDef* b : def_.bandasDe(TipoBanda::Titulos)) coloca(*b, principal_, filaPagina_, false);
    }

    void cierraPagina() {
        y_ = limite_;
        const int fila = ultimaColocada_ >= 0 ? ultimaColocada_ : filaPagina_;
        for (const BandaDef* b : def_.bandasDe(TipoBanda::PiePagina)) coloca(*b, principal_, fila, false);
        elementosUltima_ = doc_.paginas.back().elementos.size();
        if (objetivo_ >= 0 && int(doc_.paginas.size()) - 1 == objetivo_) {
            *destino_ = std::move(doc_.paginas.back());
            throw PaginaLista{};
        }
        if (entrega_) {
            retenidas_.push_back(int(doc_.paginas.size()) - 1);
            if (!enFila_) entregaRetenidas();
        }
    }

    // Hands over the pages laid out and not yet handed over, then lets their
    // elements go. A page closed while a row of the detail is being placed
    // waits until that row is whole in the table.
    void entregaRetenidas() {
        if (!entrega_) return;
        for (int i : retenidas_) {
            Pagina& p = doc_.paginas[size_t(i)];
            (*entrega_)(doc_, p, i);
            std::vector<ElementoPagina>().swap(p.elementos);
        }
        retenidas_.clear();
        // The rows of the pages handed over go too; the last one stays, as
        // the page in progress may hold the rest of it.
        sueltaFilas(1);
    }

    // Lets the detail table's rows go but the last `quedan`; the rows keep
    // their numbers (primeraFila).
    void sueltaFilas(size_t quedan) {
        if (doc_.filas.size() <= quedan) return;
        const size_t idas = doc_.filas.size() - quedan;
        doc_.filas.erase(doc_.filas.begin(), doc_.filas.begin() + std::ptrdiff_t(idas));
        doc_.valores.erase(doc_.valores.begin(), doc_.valores.begin() + std::ptrdiff_t(std::min(idas, doc_.valores.size())));
        doc_.primeraFila += int(idas);
    }

    // Lays out the bands of one body: headers, groups, detail, footers.
    void cuerpo(const Flujo& f, const FilasElegidas& filas) {
        const Definicion& d = *f.def;
        if (!f.principal) {
            const int primera = filas.empty() ? -1 : filas.front();
            for (const BandaDef* b : d.bandasDe(TipoBanda::EncabezadoReporte)) coloca(*b, f, primera, true);
            for (const BandaDef* b : d.bandasDe(TipoBanda::Titulos)) coloca(*b, f, primera, true);
        }
        const std::vector<RefCampo> grupos = d.grupos();
        auto bandasGrupo = [&](TipoBanda t, size_t nivel) {
            std::vector<const BandaDef*> r;
            for (const BandaDef* b : d.bandasDe(t))
                if (b->grupo.tabla.compare(grupos[nivel].tabla, Qt::CaseInsensitive) == 0 &&
                    b->grupo.columna.compare(grupos[nivel].columna, Qt::CaseInsensitive) == 0)
                    r.push_back(b);
            return r;
        };
        const auto detalle = d.bandasDe(TipoBanda::Detalle);
        std::vector<BandaMedida> bandas;   // the detail bands of the row in progress
        for (size_t k = 0; k < filas.size(); ++k) {
            const int fila = filas[k];
            size_t desde = 0;
            if (k > 0) {
                desde = grupos.size();
                for (size_t g = 0; g < grupos.size(); ++g) {
                    // Equal as the rows were sorted, so one group value is one run of rows.
                    if (f.datos->comparaEnOrden(filas[k - 1], fila, f.columnasGrupo[g]) != 0) {
                        desde = g;
                        break;
                    }
                }
                for (size_t g = grupos.size(); g > desde; --g)
                    for (const BandaDef* b : bandasGrupo(TipoBanda::PieGrupo, g - 1)) coloca(*b, f, filas[k - 1], true);
            }
            if (f.principal) filaPagina_ = fila;
            for (size_t g = desde; g < grupos.size(); ++g)
                for (const BandaDef* b : bandasGrupo(TipoBanda::EncabezadoGrupo, g)) coloca(*b, f, fila, true);
            // A row of the detail table for every printed detail of the main report.
            // Passing over the pages before the one asked for (soloPagina),
            // the table holds only the row in progress: it may end on that page.
            const bool enTabla = f.principal && !detalle.empty() && (!cuenta_ || objetivo_ >= 0);
            if (enTabla && cuenta_) sueltaFilas(0);
            if (enTabla) doc_.filas.emplace_back(doc_.columnas.size());
            if (f.principal) enFila_ = true;
            // The bands of one record stay together on one page, unless they
            // are taller than a whole page (then each is fitted alone).
            bandas.clear();
            double alto = 0;
            for (const BandaDef* b : detalle) {
                bandas.push_back(mide(*b, f, fila));
                alto += bandas.back().alto;
            }
            if (bandas.size() > 1 && conCuerpo_ && y_ + alto > limite_ + 1e-6 && alto <= espacioPagina_ + 1e-6) {
                cierraPagina();
                abrePagina();
            }
            for (const BandaMedida& m : bandas)
                coloca(m, true, enTabla ? doc_.primeraFila + int(doc_.filas.size()) - 1 : -1);
            if (f.principal) {
                ultimaColocada_ = fila;
                enFila_ = false;
                if (!retenidas_.empty()) entregaRetenidas();
            }
        }
        const int ultima = filas.empty() ? -1 : filas.back();
        if (!filas.empty())
            for (size_t g = grupos.size(); g > 0; --g)
                for (const BandaDef* b : bandasGrupo(TipoBanda::PieGrupo, g - 1)) coloca(*b, f, ultima, true);
        for (const BandaDef* b : d.bandasDe(TipoBanda::PieReporte)) coloca(*b, f, ultima, true);
    }

    // What a band needs at every print, worked out on its first: the data
    // column of each field and the table column of each detail element.
    struct BandaPreparada {
        double alto = 0;
        std::vector<int> columnaDato;
        std::vector<int> columnaTabla;
    };

    const BandaPreparada& prepara(const BandaDef& b, const Flujo& f) {
        auto it = preparadas_.find(&b);
        if (it != preparadas_.end()) return it->second;
        BandaPreparada p;
        p.alto = altoBanda(b);
        for (const ElementoDef& e : b.elementos) {
            p.columnaDato.push_back(e.tipo == ElementoDef::Tipo::Campo ? f.datos->columna(e.campo) : -1);
            const auto c = columnaDe_.find(&e);
            p.columnaTabla.push_back(c == columnaDe_.end() ? -1 : c->second);
        }
        return preparadas_.emplace(&b, std::move(p)).first->second;
    }

    // One band measured for one row: its texts broken into lines that fit
    // their columns (ajustaTexto), where each element goes down because a
    // text above it grew, and the band's height with that growth.
    struct BandaMedida {
        const BandaDef* banda = nullptr;
        const Flujo* flujo = nullptr;
        int fila = -1;
        std::vector<QString> textos;
        // How far each element moves down and how much taller it is; empty
        // (all 0) when no text of the band grew, as in most bands.
        std::vector<double> baja_, crece_;
        double alto = 0;
        double baja(size_t i) const { return baja_.empty() ? 0 : baja_[i]; }
        double crece(size_t i) const { return crece_.empty() ? 0 : crece_[i]; }
    };

    static bool esTexto(const ElementoDef& e) {
        using T = ElementoDef::Tipo;
        return e.tipo == T::Texto || e.tipo == T::Campo || e.tipo == T::Formula || e.tipo == T::Especial;
    }

    static bool pendiente(const ElementoDef& e) {
        return e.tipo == ElementoDef::Tipo::Especial &&
               (e.especial == Especial::TotalPaginas || e.especial == Especial::PaginaDeTotal);
    }

    BandaMedida mide(const BandaDef& b, const Flujo& f, int fila) {
        const BandaPreparada& preparada = prepara(b, f);
        BandaMedida m;
        m.banda = &b;
        m.flujo = &f;
        m.fila = fila;
        m.alto = preparada.alto;
        const size_t n = b.elementos.size();
        const size_t medida = medidas_++;
        // Only counting, no text is kept (those measured are looked at here).
        const bool soloCuenta = cuenta_ && objetivo_ < 0;
        if (!soloCuenta) m.textos.resize(n);
        if (!soloCuenta && cortes_ && medida < cortes_->size() && (*cortes_)[medida]) {
            for (size_t i = 0; i < n; ++i)
                if (esTexto(b.elementos[i]) && !pendiente(b.elementos[i]))
                    m.textos[i] = texto(b.elementos[i], f, fila, preparada.columnaDato[i]);
            return m;
        }
        bool crecio = false;
        bool sinCortes = true;
        // Passing over pages only to find where they break, a field holding a
        // text that fits for certain is neither made nor measured.
        for (size_t i = 0; i < n; ++i) {
            const ElementoDef& e = b.elementos[i];
            if (!esTexto(e) || pendiente(e)) continue;
            if (soloCuenta && e.tipo == ElementoDef::Tipo::Campo && e.formato.isEmpty() && fila >= 0 &&
                preparada.columnaDato[i] >= 0) {
                const datos::Filas::Celda c = f.datos->celda(fila, preparada.columnaDato[i]);
                if (c.tipo == datos::Filas::Tipo::Texto && cabeSinMedir(c.bytes, c.largo, e.fuente, e.rect.width()))
                    continue;
            }
            int lineas = 1;
            const QString t = texto(e, f, fila, preparada.columnaDato[i]);
            QString ajustado = ajustaTexto(t, e.fuente, e.rect.width(), lineas);
            sinCortes = sinCortes && lineas == 1 && ajustado == t;
            if (!soloCuenta) m.textos[i] = std::move(ajustado);
            if (lineas > 1) {
                const double crece = std::max(0.0, altoLineas(e.fuente, lineas) - e.rect.height());
                if (crece > 0 && m.crece_.empty()) m.crece_.assign(n, 0);
                if (crece > 0) m.crece_[i] = crece;
                crecio = crecio || crece > 0;
            }
        }
        if (anotaCortes_) anotaCortes_->push_back(sinCortes);
        if (!crecio) return m;
        m.baja_.assign(n, 0);
        // What lies below a text that grew goes down with it, top to bottom.
        std::vector<size_t> orden(n);
        for (size_t i = 0; i < n; ++i) orden[i] = i;
        std::stable_sort(orden.begin(), orden.end(), [&](size_t a, size_t c) {
            return b.elementos[a].rect.normalized().top() < b.elementos[c].rect.normalized().top();
        });
        double extra = 0;
        for (size_t k = 0; k < n; ++k) {
            const size_t j = orden[k];
            const QRectF rj = b.elementos[j].rect.normalized();
            for (size_t q = 0; q < k; ++q) {
                const size_t i = orden[q];
                if (m.crece_[i] <= 0 && m.baja_[i] <= 0) continue;
                if (b.elementos[i].rect.normalized().bottom() <= rj.top() + 1e-6)
                    m.baja_[j] = std::max(m.baja_[j], m.baja_[i] + m.crece_[i]);
            }
            extra = std::max(extra, m.baja_[j] + m.crece_[j]);
        }
        m.alto += extra;
        return m;
    }

    void coloca(const BandaDef& b, const Flujo& f, int fila, bool cuerpo, int filaTabla = -1) {
        coloca(mide(b, f, fila), cuerpo, filaTabla);
    }

    void coloca(const BandaMedida& m, bool cuerpo, int filaTabla = -1) {
        const BandaDef& b = *m.banda;
        const Flujo& f = *m.flujo;
        if (cuerpo && conCuerpo_ && y_ + m.alto > limite_ + 1e-6) {
            cierraPagina();
            abrePagina();
        }
        if (cuerpo) conCuerpo_ = true;
        // A sub-report prints inside the band where it stands: the elements
        // above it, its rows, then the elements below it.
        std::vector<const ElementoDef*> subreportes;
        for (const ElementoDef& e : b.elementos)
            if (e.tipo == ElementoDef::Tipo::Subreporte) subreportes.push_back(&e);
        std::stable_sort(subreportes.begin(), subreportes.end(), [&](const ElementoDef* a, const ElementoDef* c) {
            return posicionSubreporte(*a, m) < posicionSubreporte(*c, m);
        });
        double desde = 0;
        for (const ElementoDef* s : subreportes) {
            const double hasta = std::max(desde, posicionSubreporte(*s, m));
            colocaTramo(m, filaTabla, desde, hasta, false);
            y_ += hasta - desde;
            subreporte(*s, f, m.fila);
            desde = hasta;
        }
        colocaTramo(m, filaTabla, desde, m.alto, true);
        y_ += std::max(0.0, m.alto - desde);
    }

    // Where a sub-report's rows start in a measured band: its y, moved down
    // with the texts above it that grew; without y, the band's bottom.
    static double posicionSubreporte(const ElementoDef& s, const BandaMedida& m) {
        if (s.rect.y() < 0) return m.alto;
        double baja = 0;
        const auto& elementos = m.banda->elementos;
        for (size_t i = 0; i < elementos.size(); ++i)
            if (elementos[i].tipo != ElementoDef::Tipo::Subreporte && elementos[i].rect.normalized().bottom() <= s.rect.y() + 1e-6)
                baja = std::max(baja, m.baja(i) + m.crece(i));
        return s.rect.y() + baja;
    }

    // Places the elements of a measured band whose top is within [desde, hasta)
    // (`final`: from `desde` on), the band's point `desde` at y_.
    void colocaTramo(const BandaMedida& m, int filaTabla, double desde, double hasta, bool final) {
        if (cuenta_) return;
        const BandaDef& b = *m.banda;
        const Flujo& f = *m.flujo;
        const BandaPreparada& preparada = prepara(b, f);
        const QString banda = nombreBanda(b.tipo);
        const QPointF origen(def_.margenes.left() + f.dx, y_ - desde);
        const int pagina = int(doc_.paginas.size()) - 1;
        auto& elementos = doc_.paginas.back().elementos;
        for (size_t i = 0; i < b.elementos.size(); ++i) {
            const ElementoDef& e = b.elementos[i];
            if (e.tipo == ElementoDef::Tipo::Subreporte) continue;
            const double arriba = e.rect.normalized().top() + m.baja(i);
            if ((desde > 0 && arriba < desde - 1e-6) || (!final && arriba >= hasta - 1e-6)) continue;
            ElementoPagina& p = elementos.emplace_back();
            p.rect = e.rect.translated(origen).translated(0, m.baja(i));
            p.rect.setHeight(p.rect.height() + m.crece(i));
            p.fuente = e.fuente;
            p.alineacion = e.alineacion;
            p.colorTexto = e.color;
            p.grosor = e.grosor;
            p.relleno = e.relleno;
            p.colorRelleno = e.colorRelleno;
            p.banda = banda;
            p.fila = filaTabla;
            switch (e.tipo) {
            case ElementoDef::Tipo::Linea: p.tipo = ElementoPagina::Tipo::Linea; break;
            case ElementoDef::Tipo::Caja: p.tipo = ElementoPagina::Tipo::Caja; break;
            case ElementoDef::Tipo::Imagen: p.tipo = ElementoPagina::Tipo::Imagen; p.imagen = e.imagen; break;
            default:
                p.tipo = ElementoPagina::Tipo::Texto;
                if (pendiente(e) && total_ >= 0) p.texto = textoEspecial(e.especial, e.formato, pagina + 1, total_, 0);
                else if (pendiente(e)) pendientes_.push_back({pagina, elementos.size() - 1, e.especial, e.formato});
                else if (e.tipo == ElementoDef::Tipo::Especial && e.especial == Especial::Pagina)
                    p.texto = QString::number(pagina + 1);   // the page it landed on
                else p.texto = m.textos[i];
                break;
            }
            if (filaTabla >= 0 && preparada.columnaTabla[i] >= 0) {
                p.columna = preparada.columnaTabla[i];
                // The table keeps the value whole, without the breaks of the page.
                doc_.filas[size_t(filaTabla - doc_.primeraFila)][p.columna] =
                    p.texto.contains(QLatin1Char('\n')) ? texto(e, f, m.fila, preparada.columnaDato[i]) : p.texto;
                if (e.tipo == ElementoDef::Tipo::Campo) guardaValor(e, f, m.fila, preparada.columnaDato[i], filaTabla, p.columna);
            }
        }
    }

    // Keeps the number or date behind a cell of the detail table, and the
    // pattern its column prints with; or notes that the column holds texts
    // of the database.
    void guardaValor(const ElementoDef& e, const Flujo& f, int fila, int columnaDato, int filaTabla, int columna) {
        if (datos::Filas::Celda c; textoSinFormato(e, f, fila, columnaDato, c)) {
            // A text of the database printed as it is: never typed.
            if (doc_.columnasTexto.size() <= size_t(columna)) doc_.columnasTexto.resize(size_t(columna) + 1);
            doc_.columnasTexto[size_t(columna)] = true;
            return;
        }
        const QVariant bruto = f.datos->valor(fila, columnaDato);
        const QVariant v = valorTipado(bruto, e.formato, f.datos->lectura);
        if (!v.isValid()) {
            if (bruto.metaType().id() == QMetaType::QString) {
                if (doc_.columnasTexto.size() <= size_t(columna)) doc_.columnasTexto.resize(size_t(columna) + 1);
                doc_.columnasTexto[size_t(columna)] = true;
            }
            return;
        }
        const bool fecha = esFecha(v);
        const auto local = size_t(filaTabla - doc_.primeraFila);
        if (doc_.valores.size() <= local) doc_.valores.resize(local + 1);
        auto& valores = doc_.valores[local];
        if (valores.size() <= size_t(columna)) valores.resize(size_t(doc_.columnas.size()));
        valores[size_t(columna)] = v;
        if (doc_.formatosColumnas.size() < doc_.columnas.size()) doc_.formatosColumnas.resize(doc_.columnas.size());
        QString& formato = doc_.formatosColumnas[columna];
        if (formato.isEmpty())
            formato = !e.formato.isEmpty() ? e.formato : (fecha ? f.def->formatoFecha : f.def->formatoNumero);
    }

    // Whether a field prints a stored text without a format (what most
    // fields do): then `c` holds the text's bytes, read from the row with
    // no value made.
    static bool textoSinFormato(const ElementoDef& e, const Flujo& f, int fila, int columna, datos::Filas::Celda& c) {
        if (!e.formato.isEmpty() || fila < 0 || columna < 0) return false;
        c = f.datos->celda(fila, columna);
        return c.tipo == datos::Filas::Tipo::Texto;
    }

    QString texto(const ElementoDef& e, const Flujo& f, int fila, int columna) {
        switch (e.tipo) {
        case ElementoDef::Tipo::Texto: return e.texto;
        case ElementoDef::Tipo::Formula: return f.formulas->value(e.texto);
        case ElementoDef::Tipo::Campo:
            // Without a format a text keeps its text, without trailing blanks.
            if (datos::Filas::Celda c; textoSinFormato(e, f, fila, columna, c)) {
                qsizetype n = c.largo;
                while (n > 0 && c.bytes[n - 1] == ' ') --n;
                return QString::fromUtf8(c.bytes, n);
            }
            return formateaValor(f.datos->valor(fila, columna), e.formato, f.def->formatoNumero, f.def->formatoFecha,
                                 f.datos->lectura);
        case ElementoDef::Tipo::Especial:
            return textoEspecial(e.especial, e.formato.isEmpty() && e.especial == Especial::FechaImpresion
                                                  ? f.def->formatoFecha : e.formato,
                                 int(doc_.paginas.size()), 0, f.registros);
        default: return {};
        }
    }

    QString textoEspecial(Especial s, const QString& formato, int pagina, int total, int registros) const {
        switch (s) {
        case Especial::Pagina: return QString::number(pagina);
        case Especial::TotalPaginas: return QString::number(total);
        case Especial::PaginaDeTotal: return QStringLiteral("Página %1 de %2").arg(pagina).arg(total);
        case Especial::FechaImpresion:
            // The whole moment: a pattern may hold the time too ("dd/MM/yyyy hh:mm").
            return QLocale::c().toString(momento_, formato.isEmpty() ? QStringLiteral("dd/MM/yy") : formato);
        case Especial::HoraImpresion:
            return QLocale::c().toString(momento_.time(), formato.isEmpty() ? QStringLiteral("hh:mm") : formato);
        case Especial::CantidadRegistros: return QString::number(registros);
        }
        return {};
    }

    void subreporte(const ElementoDef& e, const Flujo& padre, int fila) {
        const auto it = subs_.find(&e);
        if (it == subs_.end() || !e.subreporte) return;
        DatosSubreporte& s = it->second;
        FilasElegidas filas;
        if (s.columnas.empty()) {
            filas = s.datos.filas;
        } else {
            for (int p : s.indice.busca(padre.datos->valor(fila, s.columnas.front().first))) {
                const int sub = s.datos.filas[size_t(p)];
                bool coincide = true;
                for (size_t k = 1; k < s.columnas.size() && coincide; ++k)
                    coincide = comparaValores(padre.datos->valor(fila, s.columnas[k].first),
                                              s.datos.valor(sub, s.columnas[k].second)).value_or(1) == 0;
                if (coincide) filas.push_back(sub);
            }
        }
        if (filas.empty()) return;
        Flujo f;
        f.def = e.subreporte.get();
        f.datos = &s.datos;
        f.dx = padre.dx + e.rect.x();
        f.principal = false;
        f.registros = int(filas.size());
        f.formulas = &s.formulas;
        for (const RefCampo& g : f.def->grupos()) f.columnasGrupo.push_back(s.datos.columna(g));
        cuerpo(f, filas);
    }

    const Definicion& def_;
    const DatosReporte& datos_;
    QMap<QString, QString> formulas_;
    std::map<const ElementoDef*, DatosSubreporte>& subs_;
    QDateTime momento_;

    DocumentoReporte doc_;
    Flujo principal_;
    std::map<const ElementoDef*, int> columnaDe_;
    std::map<const BandaDef*, BandaPreparada> preparadas_;
    std::vector<Pendiente> pendientes_;
    const EntregaPagina* entrega_ = nullptr;
    int total_ = -1;             // pages of the report, when known before the layout
    int objetivo_ = -1;          // the only page laid out (soloPagina), < 0 for all
    Pagina* destino_ = nullptr;
    bool cuenta_ = false;        // only counting the pages
    bool enFila_ = false;        // a main row's detail bands are being placed
    size_t medidas_ = 0;         // bands measured so far
    std::vector<bool>* anotaCortes_ = nullptr;
    const std::vector<bool>* cortes_ = nullptr;
    std::vector<int> retenidas_;   // pages laid out, not yet handed over
    size_t elementosUltima_ = 64;
    double y_ = 0;
    double limite_ = 0;
    double espacioPagina_ = 0;   // room for the body on a page after its headers
    bool conCuerpo_ = false;
    int filaPagina_ = -1;       // the main row being printed (page header)
    int ultimaColocada_ = -1;   // the last main row placed (page footer)
};

// A sub-report's name as callers and definitions may write it: without
// folder or ".rpt", without regard to case.
QString nombreSubreporte(const QString& nombre) {
    QString n = nombre.trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
    if (n.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive)) n.chop(4);
    return n.toLower();
}

std::vector<CampoOrden> camposOrden(const QStringList& textos) {
    std::vector<CampoOrden> r;
    for (const QString& t : textos)
        if (auto c = leeCampoOrden(t)) r.push_back(*c);
    return r;
}

// Whether a body prints the page total somewhere (it is known only once the
// last page is laid out).
bool muestraTotalPaginas(const Definicion& def) {
    for (const BandaDef& b : def.bandas)
        for (const ElementoDef& e : b.elementos) {
            if (e.tipo == ElementoDef::Tipo::Especial &&
                (e.especial == Especial::TotalPaginas || e.especial == Especial::PaginaDeTotal))
                return true;
            if (e.tipo == ElementoDef::Tipo::Subreporte && e.subreporte && muestraTotalPaginas(*e.subreporte)) return true;
        }
    return false;
}

// The definition a print names: found, loaded and checked against the database.
std::shared_ptr<Definicion> cargaDefinicionPedida(const PedidoReporte& pedido, OrigenDatosReporte& origen) {
    if (pedido.reporte.trimmed().isEmpty())
        lanzaErrorReporte(NumeroErrorReporte::DestinoInvalido, QStringLiteral("No se indicó el reporte a imprimir."));
    const QString ruta = buscaArchivoReporte(pedido.reporte, pedido.carpeta);
    if (ruta.isEmpty())
        throw ErrorSistema(NumeroError::ArchivoNoEncontrado,
                           QStringLiteral("No se encontró el reporte: %1").arg(pedido.reporte), origenErrores());
    auto def = cargaDefinicion(ruta);
    validaDefinicion(*def, origen);
    return def;
}

} // namespace

DocumentoReporte generaReporte(const Definicion& def, const PedidoReporte& pedido, OrigenDatosReporte& origen) {
    return generaReporte(def, pedido, origen, EntregaPagina());
}

// What the layout works from: the definition, the rows of the report and of
// its sub-reports, the formula values and the time of the print.
struct ReportePreparado::Datos {
    std::shared_ptr<const Definicion> propia;   // kept alive when loaded here
    const Definicion* def = nullptr;
    QMap<QString, QString> formulas;
    DatosReporte datos;
    std::map<const ElementoDef*, DatosSubreporte> subs;
    QDateTime momento;
    // Found by a first pass: the page total (< 0 when not printed) and, for
    // every band measured in order, whether its texts fit as they are.
    int total = -1;
    std::vector<bool> sinCortes;
};

namespace {

void preparaDatos(ReportePreparado::Datos& r, const Definicion& def, const PedidoReporte& pedido,
                  OrigenDatosReporte& origen) {
    r.def = &def;
    const FormulaSeleccion seleccion = FormulaSeleccion::analiza(pedido.seleccion);
    const std::vector<CampoOrden> orden = camposOrden(pedido.camposOrden);
    r.formulas = valoresFormulas(def, pedido.formulasGenerales, pedido.formulas);
    r.datos = leeDatos(def, seleccion, orden, origen, limiteFilasEnMemoria());
    const DatosReporte& datos = r.datos;

    // Sub-reports named by the print select those that print; with none
    // named, all print. A name the definition does not declare is an error.
    QStringList nombrados;
    for (const QString& n : pedido.subreportes)
        if (!nombreSubreporte(n).isEmpty()) nombrados << nombreSubreporte(n);
    for (const QString& n : nombrados) {
        bool declarado = false;
        for (const BandaDef& b : def.bandas)
            for (const ElementoDef& e : b.elementos)
                declarado = declarado || (e.tipo == ElementoDef::Tipo::Subreporte && nombreSubreporte(e.texto) == n);
        if (!declarado)
            lanzaErrorReporte(NumeroErrorReporte::FormulaInvalida,
                              QStringLiteral("El reporte %1 no tiene el subreporte \"%2\".").arg(def.nombre, n));
    }

    for (const BandaDef& b : def.bandas)
        for (const ElementoDef& e : b.elementos) {
            if (e.tipo != ElementoDef::Tipo::Subreporte || !e.subreporte) continue;
            if (!nombrados.isEmpty() && !nombrados.contains(nombreSubreporte(e.texto))) continue;
            DatosSubreporte s;
            s.datos = leeDatos(*e.subreporte, FormulaSeleccion(), {}, origen);
            // The print's formula texts are the main report's: a sub-report takes those it declares.
            s.formulas = valoresFormulas(*e.subreporte, pedido.formulasGenerales + pedido.formulas, {});
            for (const VinculoSubreporte& v : e.vinculos)
                s.columnas.emplace_back(datos.columna(v.delReporte), s.datos.columna(v.delSubreporte));
            if (!s.columnas.empty()) {
                s.indice = IndiceVinculo(s.datos.lectura);
                const int col = s.columnas.front().second;
                for (size_t p = 0; p < s.datos.filas.size(); ++p) s.indice.agrega(s.datos.valor(s.datos.filas[p], col), int(p));
            }
            r.subs.emplace(&e, std::move(s));
        }
    r.momento = reloj().ahora();
}

// The first pass: where the pages break, without making any element.
DocumentoReporte pasadaDeConteo(ReportePreparado::Datos& r) {
    Maquetador cuenta(*r.def, r.datos, r.formulas, r.subs, r.momento);
    cuenta.soloCuentaPaginas(&r.sinCortes);
    return cuenta.genera();
}

// Lays the report out: whole, or handing its pages to `entrega` as they are
// made (with the page total and the bands the first pass found whole).
DocumentoReporte maqueta(ReportePreparado::Datos& r, const EntregaPagina* entrega) {
    Maquetador m(*r.def, r.datos, r.formulas, r.subs, r.momento);
    if (entrega) {
        m.entregaPaginas(entrega, r.total);
        m.usaCortes(&r.sinCortes);
    }
    return m.genera();
}

} // namespace

DocumentoReporte generaReporte(const Definicion& def, const PedidoReporte& pedido, OrigenDatosReporte& origen,
                               const EntregaPagina& entrega) {
    ReportePreparado::Datos r;
    preparaDatos(r, def, pedido, origen);
    if (!entrega) return maqueta(r, nullptr);
    // Pages go out as they are laid out; when they print the page total, a
    // first pass finds only where the pages break.
    if (muestraTotalPaginas(def)) r.total = int(pasadaDeConteo(r).paginas.size());
    return maqueta(r, &entrega);
}

ReportePreparado::ReportePreparado() : datos_(std::make_unique<Datos>()) {}
ReportePreparado::~ReportePreparado() = default;

int ReportePreparado::cantidadPaginas() const {
    cuentaPaginas();
    return int(cabecera_.paginas.size());
}

void ReportePreparado::cuentaPaginas() const {
    if (contadas_) return;
    Datos& r = *datos_;
    cabecera_.paginas = pasadaDeConteo(r).paginas;
    if (muestraTotalPaginas(*r.def)) r.total = int(cabecera_.paginas.size());
    contadas_ = true;
}

Pagina ReportePreparado::pagina(int indice) const {
    Pagina p;
    // The first page can be laid out before the pages are counted (a
    // report has at least one); the others need the count.
    if (indice != 0 || contadas_) {
        if (indice < 0 || indice >= cantidadPaginas()) return p;
    }
    Datos& r = *datos_;
    Maquetador m(*r.def, r.datos, r.formulas, r.subs, r.momento);
    if (contadas_) m.usaCortes(&r.sinCortes);
    // Before the count the page total is not known: its texts stay empty
    // (they take no room in the layout, so the page is otherwise the same).
    m.soloPagina(indice, contadas_ ? r.total : -1, &p);
    m.genera();
    return p;
}

DocumentoReporte ReportePreparado::completo() const { return maqueta(*datos_, nullptr); }

void ReportePreparado::escribe(SalidaPorPaginas& salida) const {
    cuentaPaginas();
    Datos& r = *datos_;
    const EntregaPagina entrega = [&salida](const DocumentoReporte& doc, const Pagina& p, int i) {
        salida.pagina(doc, p, i);
    };
    salida.termina(maqueta(r, &entrega));
}

std::shared_ptr<ReportePreparado> preparaReporte(const PedidoReporte& pedido, OrigenDatosReporte& origen) {
    std::shared_ptr<ReportePreparado> r(new ReportePreparado());
    ReportePreparado::Datos& d = *r->datos_;
    d.propia = cargaDefinicionPedida(pedido, origen);
    preparaDatos(d, *d.propia, pedido, origen);
    // The pages are counted when first needed (cuentaPaginas), so the
    // first one can be shown before.
    r->cabecera_ = Maquetador(*d.def, d.datos, d.formulas, d.subs, d.momento).cabecera();
    return r;
}

DocumentoReporte generaReporte(const PedidoReporte& pedido, OrigenDatosReporte& origen) {
    return generaReporte(pedido, origen, EntregaPagina());
}

DocumentoReporte generaReporte(const PedidoReporte& pedido, OrigenDatosReporte& origen, const EntregaPagina& entrega) {
    const auto def = cargaDefinicionPedida(pedido, origen);
    return generaReporte(*def, pedido, origen, entrega);
}

} // namespace reportes
