// RTF output: the texts of every page in reading order, one paragraph per
// printed line, with tab stops where the texts stand on the page; each
// detail row is a table row with fixed cell widths; a page break between
// pages. Characters outside ASCII go as \'hh (Windows-1252) or,
// when that code page lacks them, as \uN with "?" for old readers.
//
// The pages come one at a time; the fonts, colours and margins before the
// text depend on every page, and where a text stands depends on the left
// margin. So each page is kept in a scratch file, with only what its
// lines need (texts, pictures' places, the detail table's cells), and the
// document is written once the last page has come.

#include "platform/Utiles.h"
#include "reportes/SalidaArchivo.h"
#include "reportes/SalidaPaginas.h"
#include "reportes/Salidas.h"

#include <QDataStream>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <limits>

namespace reportes {

namespace {

using detalle::LineaPagina;

int twips(double puntos) { return static_cast<int>(std::lround(puntos * 20.0)); }

void agregaTextoRtf(QByteArray& rtf, const QString& texto) {
    for (QChar qc : texto) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c == '\n') {
            rtf += "\\line ";
        } else if (c == '\t') {
            rtf += "\\tab ";
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // control characters carry nothing printable
        } else if (c < 0x80) {
            rtf += static_cast<char>(c);
        } else if (const int b = Utiles::ByteWindows1252(c); b >= 0) {
            rtf += "\\'";
            rtf += QByteArray::number(b, 16).rightJustified(2, '0');
        } else {
            // UTF-16 code units, signed as RTF wants them; surrogates go one by one.
            rtf += "\\u";
            rtf += QByteArray::number(static_cast<int>(static_cast<int16_t>(c)));
            rtf += '?';
        }
    }
}

struct Tablas {
    QMap<QString, int> fuentes{{Fuente().familia, 0}};   // the default font is always \f0
    QMap<unsigned, int> colores;   // index in \colortbl (0 = automatic)
};

// Fonts and colours get their numbers in the order they first appear.
void agregaATablas(Tablas& t, const Pagina& p) {
    for (const ElementoPagina& e : p.elementos) {
        if (e.tipo != ElementoPagina::Tipo::Texto) continue;
        if (!t.fuentes.contains(e.fuente.familia)) t.fuentes.insert(e.fuente.familia, static_cast<int>(t.fuentes.size()));
        const unsigned color = e.colorTexto & 0xFFFFFF;
        if (color != 0 && !t.colores.contains(color)) t.colores.insert(color, static_cast<int>(t.colores.size()) + 1);
    }
}

struct Margenes {
    double izquierdo = 0, derecho = 0, superior = 0, inferior = 0;
};

// Where the texts of the pages reach.
struct Extremos {
    double izq = std::numeric_limits<double>::infinity(), der = 0, arr = std::numeric_limits<double>::infinity(), aba = 0;
    bool alguno = false;

    void agrega(const Pagina& p) {
        for (const ElementoPagina& e : p.elementos) {
            if (e.tipo != ElementoPagina::Tipo::Texto) continue;
            const QRectF r = e.rect.normalized();
            izq = std::min(izq, r.left());
            der = std::max(der, r.right());
            arr = std::min(arr, r.top());
            aba = std::max(aba, r.bottom());
            alguno = true;
        }
    }

    Margenes margenes(QSizeF papel) const {
        if (!alguno) return {36, 36, 36, 36};
        return {std::max(0.0, std::min(papel.width(), izq)), std::max(0.0, papel.width() - der),
                std::max(0.0, std::min(papel.height(), arr)),
                std::max(0.0, papel.height() - aba)};
    }
};

// One text with its font, size, style and colour.
void agregaTextoConFormato(QByteArray& cuerpo, const ElementoPagina& e, const QString& texto, const Tablas& t) {
    cuerpo += "{\\f" + QByteArray::number(t.fuentes.value(e.fuente.familia)) + "\\fs" +
              QByteArray::number(std::max(2, static_cast<int>(std::lround(e.fuente.tamano * 2))));
    if (e.fuente.negrita) cuerpo += "\\b";
    if (e.fuente.cursiva) cuerpo += "\\i";
    if (e.fuente.subrayada) cuerpo += "\\ul";
    if (const unsigned color = e.colorTexto & 0xFFFFFF; color != 0)
        cuerpo += "\\cf" + QByteArray::number(t.colores.value(color));
    cuerpo += ' ';
    agregaTextoRtf(cuerpo, texto);
    cuerpo += '}';
}

// A paragraph for one line: a tab stop per text (left, centred or right as
// the text is aligned), each text after its tab. A text that would fall left
// of the previous stop is put after a blank instead.
void agregaLinea(QByteArray& rtf, const LineaPagina& l, const Tablas& t, double margen) {
    QByteArray paradas, cuerpo;
    int ultimaParada = 0;
    bool primero = true;
    for (const ElementoPagina* e : l.elementos) {
        if (e->tipo != ElementoPagina::Tipo::Texto) continue;
        const QRectF r = e->rect.normalized();
        int parada;
        QByteArray tipo;
        if (e->alineacion & Qt::AlignHCenter) {
            parada = twips(r.center().x() - margen);
            tipo = "\\tqc";
        } else if (e->alineacion & Qt::AlignRight) {
            parada = twips(r.right() - margen);
            tipo = "\\tqr";
        } else {
            parada = twips(r.left() - margen);
        }
        if (parada > ultimaParada) {
            paradas += tipo + "\\tx" + QByteArray::number(parada);
            cuerpo += "\\tab ";
            ultimaParada = parada;
        } else if (!primero) {
            cuerpo += ' ';
        }
        primero = false;
        agregaTextoConFormato(cuerpo, *e, e->texto, t);
    }
    if (cuerpo.isEmpty()) return;
    rtf += "\\pard\\plain" + paradas + ' ' + cuerpo + "\\par\n";
}

// Where the texts of the detail rows of a page stand: one slot per left
// edge (as wide as the widest text there), left to right.
struct Ranura {
    double izquierda = 0, derecha = 0;
    int alineacion = 0;
};

std::vector<Ranura> ranurasDetalle(const Pagina& pagina) {
    std::vector<Ranura> r;
    for (const ElementoPagina& e : pagina.elementos) {
        if (e.tipo != ElementoPagina::Tipo::Texto || e.fila < 0) continue;
        const QRectF q = e.rect.normalized();
        auto it = std::find_if(r.begin(), r.end(), [&](const Ranura& x) { return std::fabs(x.izquierda - q.left()) < 0.05; });
        if (it == r.end()) r.push_back({q.left(), q.right(), e.alineacion});
        else it->derecha = std::max(it->derecha, q.right());
    }
    std::sort(r.begin(), r.end(), [](const Ranura& a, const Ranura& b) { return a.izquierda < b.izquierda; });
    return r;
}

// The table's value of the cell of each element of a page (same index as
// the page's elements), for those that have one.
struct ValoresTabla {
    std::vector<QString> valor;
    std::vector<char> tiene;
};

// A detail row: one table row with the same cells for every row of the
// page, standing where the texts stand, with fixed widths, so a long value
// wraps inside its own cell and never pushes the next column; the gap
// between two texts is an empty cell. A cell holds the whole value of the
// detail table (not the page's line breaks: the reader wraps it to the
// cell); texts of several bands of the row in one cell go one per line.
void agregaFilaTabla(QByteArray& rtf, const LineaPagina& l, const Pagina& pagina, const ValoresTabla& valores,
                     const Tablas& t, double margen, const std::vector<Ranura>& ranuras) {
    QByteArray bordes = "\\trowd\\trgaph40\\trleft0", celdas;
    int cursor = 0;
    for (size_t i = 0; i < ranuras.size(); ++i) {
        const Ranura& r = ranuras[i];
        const int izquierda = std::max(cursor, twips(r.izquierda - margen));
        double derecha = r.derecha;
        if (i + 1 < ranuras.size()) derecha = std::min(derecha, ranuras[i + 1].izquierda);
        const int fin = std::max(izquierda + 20, twips(derecha - margen));
        if (izquierda > cursor + 10) {
            bordes += "\\cellx" + QByteArray::number(izquierda);
            celdas += "\\pard\\intbl\\cell\n";
        }
        bordes += "\\cellx" + QByteArray::number(fin);
        celdas += "\\pard\\intbl";
        if (r.alineacion & Qt::AlignHCenter) celdas += "\\qc";
        else if (r.alineacion & Qt::AlignRight) celdas += "\\qr";
        celdas += ' ';
        bool primero = true;
        for (const ElementoPagina* e : l.elementos) {
            if (e->tipo != ElementoPagina::Tipo::Texto || std::fabs(e->rect.normalized().left() - r.izquierda) >= 0.05)
                continue;
            if (!primero) celdas += "\\line ";
            primero = false;
            const size_t k = size_t(e - pagina.elementos.data());
            agregaTextoConFormato(celdas, *e, valores.tiene[k] ? valores.valor[k] : e->texto, t);
        }
        celdas += "\\cell\n";
        cursor = fin;
    }
    rtf += bordes + '\n' + celdas + "\\row\n";
}

// What the lines of a page need, kept in the scratch file: texts (the
// font by its number), the places of pictures, and for the texts of a
// detail row the table's value of their cell.
void guardaPagina(detalle::Borrador& borrador, const DocumentoReporte& doc, const Pagina& p, const Tablas& t) {
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    for (const ElementoPagina& e : p.elementos) {
        const bool texto = e.tipo == ElementoPagina::Tipo::Texto;
        if (!(texto || (e.tipo == ElementoPagina::Tipo::Imagen && !e.imagen.isEmpty()))) continue;
        const QRectF r = e.rect;
        s << quint8(texto) << r.x() << r.y() << r.width() << r.height() << qint32(e.fila) << qint32(e.columna);
        if (!texto) continue;
        const QStringList* fila = e.fila >= 0 ? doc.fila(e.fila) : nullptr;
        const bool deTabla = fila && e.columna >= 0 && e.columna < fila->size();
        s << e.texto << qint32(t.fuentes.value(e.fuente.familia)) << e.fuente.tamano
          << quint8(int(e.fuente.negrita) | (int(e.fuente.cursiva) << 1) | (int(e.fuente.subrayada) << 2) |
                    (int(deTabla) << 3))
          << qint32(e.alineacion) << quint32(e.colorTexto);
        if (deTabla) s << fila->at(e.columna);
    }
    const quint32 largo = quint32(b.size());
    borrador.escribe(reinterpret_cast<const char*>(&largo), sizeof largo);
    borrador.escribe(b);
}

// A page as guardaPagina kept it, with its table values.
Pagina leePagina(detalle::Borrador& borrador, const std::vector<QString>& familias, ValoresTabla& valores) {
    quint32 largo = 0;
    borrador.lee(reinterpret_cast<char*>(&largo), sizeof largo);
    const QByteArray b = borrador.lee(largo);
    QDataStream s(b);
    Pagina p;
    valores.valor.clear();
    valores.tiene.clear();
    while (!s.atEnd()) {
        ElementoPagina& e = p.elementos.emplace_back();
        quint8 texto = 0;
        double x = 0, y = 0, ancho = 0, alto = 0;
        qint32 fila = 0, columna = 0;
        s >> texto >> x >> y >> ancho >> alto >> fila >> columna;
        e.rect = QRectF(x, y, ancho, alto);
        e.fila = fila;
        e.columna = columna;
        QString& valor = valores.valor.emplace_back();
        char& tiene = valores.tiene.emplace_back(0);
        if (!texto) {
            e.tipo = ElementoPagina::Tipo::Imagen;
            e.imagen = QByteArrayLiteral("-");   // only its place counts here
            continue;
        }
        qint32 fuente = 0, alineacion = 0;
        quint8 marcas = 0;
        quint32 color = 0;
        s >> e.texto >> fuente >> e.fuente.tamano >> marcas >> alineacion >> color;
        e.fuente.familia = familias[size_t(fuente)];
        e.fuente.negrita = marcas & 1;
        e.fuente.cursiva = marcas & 2;
        e.fuente.subrayada = marcas & 4;
        e.alineacion = alineacion;
        e.colorTexto = color;
        if (marcas & 8) {
            s >> valor;
            tiene = 1;
        }
    }
    return p;
}

class SalidaRtf : public SalidaPorPaginas {
public:
    explicit SalidaRtf(const QString& ruta) : ruta_(ruta) {}

    void pagina(const DocumentoReporte& doc, const Pagina& pagina, int) override {
        abre();
        agregaATablas(tablas_, pagina);
        extremos_.agrega(pagina);
        guardaPagina(*paginas_, doc, pagina, tablas_);
        ++cantidad_;
    }

    void termina(const DocumentoReporte& doc) override {
        abre();
        QSizeF papel = doc.tamanoPagina;
        if (doc.apaisado && papel.width() < papel.height()) papel.transpose();
        const Tablas& t = tablas_;
        const Margenes m = extremos_.margenes(papel);

        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        std::vector<QString> familias(size_t(t.fuentes.size()));
        for (auto it = t.fuentes.cbegin(); it != t.fuentes.cend(); ++it) {
            familias[size_t(it.value())] = it.key();
            rtf += "{\\f" + QByteArray::number(it.value()) + "\\fnil ";
            agregaTextoRtf(rtf, QString(it.key()).remove(QLatin1Char(';')));
            rtf += ";}";
        }
        rtf += "}\n{\\colortbl;";
        QMap<int, unsigned> colorPorIndice;
        for (auto it = t.colores.cbegin(); it != t.colores.cend(); ++it) colorPorIndice.insert(it.value(), it.key());
        for (unsigned c : colorPorIndice)
            rtf += "\\red" + QByteArray::number((c >> 16) & 0xFF) + "\\green" + QByteArray::number((c >> 8) & 0xFF) +
                   "\\blue" + QByteArray::number(c & 0xFF) + ';';
        rtf += "}\n{\\info{\\title ";
        agregaTextoRtf(rtf, doc.titulo.isEmpty() ? doc.nombre : doc.titulo);
        rtf += "}}\n\\paperw" + QByteArray::number(twips(papel.width())) + "\\paperh" +
               QByteArray::number(twips(papel.height())) + "\\margl" + QByteArray::number(twips(m.izquierdo)) +
               "\\margr" + QByteArray::number(twips(m.derecho)) + "\\margt" + QByteArray::number(twips(m.superior)) +
               "\\margb" + QByteArray::number(twips(m.inferior));
        if (doc.apaisado) rtf += "\\landscape";
        rtf += '\n';

        paginas_->leeDesde(0);
        ValoresTabla valores;
        for (int i = 0; i < cantidad_; ++i) {
            if (i > 0) rtf += "\\page\n";
            const Pagina pagina = leePagina(*paginas_, familias, valores);
            bool enTabla = false;
            const std::vector<Ranura> ranuras = ranurasDetalle(pagina);
            for (const LineaPagina& l : detalle::lineasDePagina(pagina)) {
                if (l.fila >= 0) {
                    agregaFilaTabla(rtf, l, pagina, valores, t, m.izquierdo, ranuras);
                    enTabla = true;
                    continue;
                }
                if (enTabla) rtf += "\\pard\\plain\n";   // the table ends before the next line
                enTabla = false;
                agregaLinea(rtf, l, t, m.izquierdo);
            }
            if (enTabla) rtf += "\\pard\\plain\n";
            archivo_->escribe(rtf);
            rtf.clear();
        }
        rtf += "}\n";
        archivo_->escribe(rtf);
        paginas_.reset();
        archivo_->confirma();
    }

private:
    void abre() {
        if (archivo_) return;
        archivo_ = std::make_unique<detalle::ArchivoSalida>(ruta_);
        paginas_ = std::make_unique<detalle::Borrador>(QStringLiteral("reporte_rtf"));
    }

    QString ruta_;
    std::unique_ptr<detalle::ArchivoSalida> archivo_;
    std::unique_ptr<detalle::Borrador> paginas_;
    Tablas tablas_;
    Extremos extremos_;
    int cantidad_ = 0;
};

} // namespace

std::unique_ptr<SalidaPorPaginas> salidaRtf(const QString& ruta) { return std::make_unique<SalidaRtf>(ruta); }

void escribeRtf(const DocumentoReporte& doc, const QString& ruta) { escribePorPaginas(doc, *salidaRtf(ruta)); }

} // namespace reportes
