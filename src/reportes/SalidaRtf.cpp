// RTF output: the texts of every page in reading order, one paragraph per
// printed line, with tab stops where the texts stand on the page; each
// detail row is a table row with fixed cell widths; a page break between
// pages. Characters outside ASCII go as \'hh (Windows-1252) or,
// when that code page lacks them, as \uN with "?" for old readers.

#include "platform/Utiles.h"
#include "reportes/SalidaArchivo.h"
#include "reportes/Salidas.h"

#include <QMap>
#include <algorithm>
#include <cmath>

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
    QMap<QString, int> fuentes;
    QMap<unsigned, int> colores;   // index in \colortbl (0 = automatic)
};

Tablas armaTablas(const DocumentoReporte& doc) {
    Tablas t;
    t.fuentes.insert(Fuente().familia, 0);
    for (const Pagina& p : doc.paginas)
        for (const ElementoPagina& e : p.elementos) {
            if (e.tipo != ElementoPagina::Tipo::Texto) continue;
            if (!t.fuentes.contains(e.fuente.familia)) t.fuentes.insert(e.fuente.familia, static_cast<int>(t.fuentes.size()));
            const unsigned color = e.colorTexto & 0xFFFFFF;
            if (color != 0 && !t.colores.contains(color)) t.colores.insert(color, static_cast<int>(t.colores.size()) + 1);
        }
    return t;
}

struct Margenes {
    double izquierdo = 0, derecho = 0, superior = 0, inferior = 0;
};

Margenes margenesDe(const DocumentoReporte& doc, QSizeF papel) {
    double izq = papel.width(), der = 0, arr = papel.height(), aba = 0;
    bool alguno = false;
    for (const Pagina& p : doc.paginas)
        for (const ElementoPagina& e : p.elementos) {
            if (e.tipo != ElementoPagina::Tipo::Texto) continue;
            const QRectF r = e.rect.normalized();
            izq = std::min(izq, r.left());
            der = std::max(der, r.right());
            arr = std::min(arr, r.top());
            aba = std::max(aba, r.bottom());
            alguno = true;
        }
    if (!alguno) return {36, 36, 36, 36};
    return {std::max(0.0, izq), std::max(0.0, papel.width() - der), std::max(0.0, arr),
            std::max(0.0, papel.height() - aba)};
}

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

// A detail row: one table row with the same cells for every row of the
// page, standing where the texts stand, with fixed widths, so a long value
// wraps inside its own cell and never pushes the next column; the gap
// between two texts is an empty cell. A cell holds the whole value of the
// detail table (not the page's line breaks: the reader wraps it to the
// cell); texts of several bands of the row in one cell go one per line.
void agregaFilaTabla(QByteArray& rtf, const LineaPagina& l, const DocumentoReporte& doc, const Tablas& t,
                     double margen, const std::vector<Ranura>& ranuras) {
    QByteArray bordes = "\\trowd\\trgaph40\\trleft0", celdas;
    int cursor = 0;
    const QStringList* fila = doc.fila(l.fila);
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
            const bool deTabla = fila && e->columna >= 0 && e->columna < fila->size();
            agregaTextoConFormato(celdas, *e, deTabla ? fila->at(e->columna) : e->texto, t);
        }
        celdas += "\\cell\n";
        cursor = fin;
    }
    rtf += bordes + '\n' + celdas + "\\row\n";
}

} // namespace

void escribeRtf(const DocumentoReporte& doc, const QString& ruta) {
    detalle::ArchivoSalida archivo(ruta);
    QSizeF papel = doc.tamanoPagina;
    if (doc.apaisado && papel.width() < papel.height()) papel.transpose();
    const Tablas t = armaTablas(doc);
    const Margenes m = margenesDe(doc, papel);

    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (auto it = t.fuentes.cbegin(); it != t.fuentes.cend(); ++it) {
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

    for (size_t i = 0; i < doc.paginas.size(); ++i) {
        if (i > 0) rtf += "\\page\n";
        bool enTabla = false;
        const std::vector<Ranura> ranuras = ranurasDetalle(doc.paginas[i]);
        for (const LineaPagina& l : detalle::lineasDePagina(doc.paginas[i])) {
            if (l.fila >= 0) {
                agregaFilaTabla(rtf, l, doc, t, m.izquierdo, ranuras);
                enTabla = true;
                continue;
            }
            if (enTabla) rtf += "\\pard\\plain\n";   // the table ends before the next line
            enTabla = false;
            agregaLinea(rtf, l, t, m.izquierdo);
        }
        if (enTabla) rtf += "\\pard\\plain\n";
        archivo.escribe(rtf);
        rtf.clear();
    }
    rtf += "}\n";
    archivo.escribe(rtf);
    archivo.confirma();
}

} // namespace reportes
