// HTML output: one UTF-8 document (well-formed XHTML, so any XML reader can
// take it) with the pages in order. Texts outside the detail go line by
// line; runs of detail rows become tables headed by the column captions.

#include "reportes/SalidaArchivo.h"
#include "reportes/SalidaPaginas.h"
#include "reportes/Salidas.h"

#include <algorithm>

namespace reportes {

namespace {

using detalle::LineaPagina;

// Characters XML does not allow are dropped; markup characters are escaped.
void agregaEscapado(QString& html, const QString& texto) {
    const QChar* p = texto.constData();
    const qsizetype n = texto.size();
    qsizetype desde = 0;   // start of the run of characters taken as they are
    auto especial = [](char16_t u) {
        return u < 0x20 || u == '&' || u == '<' || u == '>' || u == '"' || u == '\'' || u == 0xFFFE || u == 0xFFFF;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (!especial(c.unicode())) continue;
        html.append(p + desde, i - desde);
        desde = i + 1;
        switch (c.unicode()) {
        case '&': html += QLatin1String("&amp;"); break;
        case '<': html += QLatin1String("&lt;"); break;
        case '>': html += QLatin1String("&gt;"); break;
        case '"': html += QLatin1String("&quot;"); break;
        case '\'': html += QLatin1String("&#39;"); break;
        case '\n': html += QLatin1String("<br/>"); break;
        case '\r': break;
        case '\t': html += QLatin1Char(' '); break;
        default: break;   // not allowed in XML: dropped
        }
    }
    html.append(p + desde, n - desde);
}

QString colorCss(unsigned rgb) {
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString estiloTexto(const ElementoPagina& e) {
    QString s;
    if (e.fuente.negrita) s += QLatin1String("font-weight:bold;");
    if (e.fuente.cursiva) s += QLatin1String("font-style:italic;");
    if (e.fuente.subrayada) s += QLatin1String("text-decoration:underline;");
    if ((e.colorTexto & 0xFFFFFF) != 0) s += QLatin1String("color:") + colorCss(e.colorTexto) + QLatin1Char(';');
    return s;
}

const char* tipoImagen(const QByteArray& datos) {
    if (datos.startsWith("\x89PNG")) return "image/png";
    if (datos.startsWith("\xFF\xD8")) return "image/jpeg";
    if (datos.startsWith("GIF8")) return "image/gif";
    if (datos.startsWith("BM")) return "image/bmp";
    return nullptr;
}

void agregaElemento(QString& html, const ElementoPagina& e) {
    if (e.tipo == ElementoPagina::Tipo::Imagen) {
        const char* tipo = tipoImagen(e.imagen);
        if (!tipo) return;
        const QRectF r = e.rect.normalized();
        html += QStringLiteral("<img alt=\"\" style=\"width:%1pt;height:%2pt\" src=\"data:%3;base64,")
                    .arg(r.width()).arg(r.height()).arg(QLatin1String(tipo));
        html += QLatin1String(e.imagen.toBase64());
        html += QLatin1String("\"/>");
        return;
    }
    const QString estilo = estiloTexto(e);
    if (estilo.isEmpty()) {
        html += QLatin1String("<span>");
    } else {
        html += QLatin1String("<span style=\"") + estilo + QLatin1String("\">");
    }
    agregaEscapado(html, e.texto);
    html += QLatin1String("</span>");
}

void agregaLinea(QString& html, const LineaPagina& l) {
    html += QLatin1String("<p");
    if (l.elementos.size() == 1 && l.elementos.front()->tipo == ElementoPagina::Tipo::Texto) {
        const int a = l.elementos.front()->alineacion;
        if (a & Qt::AlignHCenter) html += QLatin1String(" style=\"text-align:center\"");
        else if (a & Qt::AlignRight) html += QLatin1String(" style=\"text-align:right\"");
    }
    html += QLatin1Char('>');
    bool primero = true;
    for (const ElementoPagina* e : l.elementos) {
        if (!primero) html += QLatin1Char(' ');
        primero = false;
        agregaElemento(html, *e);
    }
    html += QLatin1String("</p>\n");
}

void agregaFila(QString& html, const DocumentoReporte& doc, const LineaPagina& l) {
    html += QLatin1String("<tr>");
    if (const QStringList* fila = doc.fila(l.fila)) {
        for (const QString& celda : *fila) {
            html += QLatin1String("<td>");
            agregaEscapado(html, celda);
            html += QLatin1String("</td>");
        }
    } else {
        // A row the table does not hold: its texts as printed.
        for (const ElementoPagina* e : l.elementos) {
            html += QLatin1String("<td>");
            agregaElemento(html, *e);
            html += QLatin1String("</td>");
        }
    }
    html += QLatin1String("</tr>\n");
}

void abreTabla(QString& html, const DocumentoReporte& doc) {
    html += QLatin1String("<table class=\"detalle\">\n");
    if (!doc.columnas.isEmpty()) {
        html += QLatin1String("<thead><tr>");
        for (const QString& c : doc.columnas) {
            html += QLatin1String("<th>");
            agregaEscapado(html, c);
            html += QLatin1String("</th>");
        }
        html += QLatin1String("</tr></thead>\n");
    }
    html += QLatin1String("<tbody>\n");
}

void agregaPagina(QString& html, const DocumentoReporte& doc, const Pagina& pagina, int indice) {
    std::vector<LineaPagina> lineas = detalle::lineasDePagina(pagina);
    const bool conFilas = std::any_of(lineas.begin(), lineas.end(), [](const LineaPagina& l) { return l.fila >= 0; });
    // The table carries the column captions in its heading; the printed
    // captions would only repeat them out of line.
    const bool sinTitulos = conFilas && !doc.columnas.isEmpty();

    html += QStringLiteral("<div class=\"pagina\" id=\"pagina-%1\">\n").arg(indice + 1);
    bool enTabla = false;
    for (LineaPagina& l : lineas) {
        if (l.fila >= 0) {
            if (!enTabla) abreTabla(html, doc);
            enTabla = true;
            agregaFila(html, doc, l);
            continue;
        }
        if (sinTitulos)
            std::erase_if(l.elementos, [](const ElementoPagina* e) { return e->banda == QLatin1String("Titulos"); });
        if (l.elementos.empty()) continue;
        if (enTabla) html += QLatin1String("</tbody>\n</table>\n");
        enTabla = false;
        agregaLinea(html, l);
    }
    if (enTabla) html += QLatin1String("</tbody>\n</table>\n");
    html += QLatin1String("</div>\n");
}

class SalidaHtml final : public SalidaPorPaginas {
public:
    explicit SalidaHtml(const QString& ruta) : archivo_(ruta) {}

    void pagina(const DocumentoReporte& doc, const Pagina& pagina, int indice) override {
        if (!abierta_) abre(doc);
        agregaPagina(html_, doc, pagina, indice);
        archivo_.escribe(html_.toUtf8());
        html_.clear();
    }

    void termina(const DocumentoReporte& doc) override {
        if (!abierta_) abre(doc);
        html_ += QLatin1String("</body>\n</html>\n");
        archivo_.escribe(html_.toUtf8());
        archivo_.confirma();
    }

private:
    void abre(const DocumentoReporte& doc) {
        abierta_ = true;
        html_ += QLatin1String(
            "<!DOCTYPE html>\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"es\">\n<head>\n"
            "<meta charset=\"utf-8\"/>\n<title>");
        agregaEscapado(html_, doc.titulo.isEmpty() ? doc.nombre : doc.titulo);
        html_ += QLatin1String(
            "</title>\n<style>\n"
            "body{font-family:sans-serif;font-size:9pt}\n"
            "p{margin:0.2em 0}\n"
            "table.detalle{border-collapse:collapse;margin:0.3em 0}\n"
            "table.detalle th,table.detalle td{padding:1px 6px;text-align:left;vertical-align:top}\n"
            "table.detalle th{border-bottom:1px solid #000}\n"
            "div.pagina{page-break-after:always;margin-bottom:2em}\n"
            "div.pagina:last-child{page-break-after:auto}\n"
            "</style>\n</head>\n<body>\n");
    }

    detalle::ArchivoSalida archivo_;
    QString html_;
    bool abierta_ = false;
};

} // namespace

std::unique_ptr<SalidaPorPaginas> salidaHtml(const QString& ruta) { return std::make_unique<SalidaHtml>(ruta); }

void escribeHtml(const DocumentoReporte& doc, const QString& ruta) { escribePorPaginas(doc, *salidaHtml(ruta)); }

} // namespace reportes
