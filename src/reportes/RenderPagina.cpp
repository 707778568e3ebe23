#include "reportes/RenderPagina.h"

#include "reportes/MotorErrores.h"
#include "reportes/SalidaPaginas.h"
#include "reportes/Salidas.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPaintDevice>
#include <QPrinter>
#include <limits>
#include <memory>
#include <vector>

namespace reportes {

void aseguraFuentes() {
    static const bool hecho = [] {
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
            const QDir dir(QStringLiteral("/usr/share/fonts/truetype/dejavu"));
            for (const QString& f : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files))
                QFontDatabase::addApplicationFont(dir.filePath(f));
        }
        return true;
    }();
    (void)hecho;
}

QPageLayout disposicionPagina(const DocumentoReporte& doc) {
    const QSizeF t = doc.tamanoPagina;
    const bool apaisada = t.width() > t.height();
    const QSizeF vertical = apaisada ? t.transposed() : t;
    // A size within a point or two of a standard paper is that paper (A4, Letter...), which
    // printers take more readily than a custom size.
    return QPageLayout(QPageSize(vertical, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                       apaisada ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

namespace {

// The font as the pages draw it: under a painter scaled to points, a font
// of `tamano` pixels; measured on a 72 dpi image it gives widths in points.
QFont fuenteQt(const Fuente& fuente, double dpi) {
    QFont f(fuente.familia);
    f.setPointSizeF(fuente.tamano * 72.0 / dpi);
    f.setBold(fuente.negrita);
    f.setItalic(fuente.cursiva);
    f.setUnderline(fuente.subrayada);
    return f;
}

bool mismaFuente(const Fuente& a, const Fuente& b) {
    return a.tamano == b.tamano && a.negrita == b.negrita && a.cursiva == b.cursiva && a.subrayada == b.subrayada &&
           a.familia == b.familia;
}

// Metrics of the fonts in use (a report uses a handful), with the widest
// glyph: a text shorter than the width over it fits without measuring.
struct Medidas {
    Fuente fuente;
    std::unique_ptr<QFontMetricsF> metricas;
    double masAncho = 0;
    // Widths of whole texts already measured: the values of a column repeat
    // (names, plates, captions) and shaping a text is what measuring costs.
    QHash<QString, double> anchos;

    double ancho(const QString& texto) {
        const auto it = anchos.constFind(texto);
        if (it != anchos.cend()) return *it;
        if (anchos.size() >= kTextosMedidos) anchos.clear();
        const double a = metricas->horizontalAdvance(texto);
        anchos.insert(texto, a);
        return a;
    }

    // A bound over the width of a text of Latin letters, figures and signs
    // without shaping it: the advances of its characters one by one, with
    // room for what kerning may add. Infinite for any other text.
    double cotaAncho(const QString& texto) {
        double suma = 0;
        for (const QChar c : texto) suma += avance(c.unicode());
        return cota(suma);
    }

    // The same bound from UTF-8 bytes (trailing blanks left out).
    double cotaAnchoUtf8(const char* p, qsizetype n) {
        while (n > 0 && p[n - 1] == ' ') --n;
        double suma = 0;
        for (qsizetype i = 0; i < n;) {
            const auto b = static_cast<unsigned char>(p[i]);
            if (b < 0x80) {
                suma += avance(b);
                ++i;
            } else if (b >= 0xC2 && b < 0xE0 && i + 1 < n && (static_cast<unsigned char>(p[i + 1]) & 0xC0) == 0x80) {
                suma += avance(char32_t(b & 0x1F) << 6 | (static_cast<unsigned char>(p[i + 1]) & 0x3F));
                i += 2;
            } else {
                return std::numeric_limits<double>::infinity();   // beyond the Latin letters, or malformed
            }
        }
        return cota(suma);
    }

    // The advance of one character of the Latin ranges; infinite for others.
    double avance(char32_t c) {
        if (c < 0x20 || c >= kLatinos) return std::numeric_limits<double>::infinity();
        float& a = avances[c];
        if (a < 0) a = float(metricas->horizontalAdvance(QChar(char16_t(c))));
        return a;
    }
    static double cota(double suma) { return suma * 1.1 + 0.5; }

    static constexpr qsizetype kTextosMedidos = 8192;
    static constexpr char16_t kLatinos = 0x250;
    std::vector<float> avances = std::vector<float>(kLatinos, -1.0f);
};

Medidas& medidas(const Fuente& fuente) {
    static std::vector<Medidas> cache;
    for (Medidas& m : cache)
        if (mismaFuente(m.fuente, fuente)) return m;
    aseguraFuentes();
    static QImage lienzo = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(2835);   // 72 dpi
        i.setDotsPerMeterY(2835);
        return i;
    }();
    if (cache.size() > 64) cache.clear();
    Medidas m;
    m.fuente = fuente;
    m.metricas = std::make_unique<QFontMetricsF>(fuenteQt(fuente, lienzo.logicalDpiY()), &lienzo);
    m.masAncho = m.metricas->maxWidth();
    cache.push_back(std::move(m));
    return cache.back();
}

// Leaves a little room: the printer's and the PDF's glyph placement may
// differ from the measure by a fraction of a point.
constexpr double kHolgura = 0.98;

void partePorAncho(const QString& parrafo, const QFontMetricsF& m, double ancho, QStringList& lineas) {
    if (m.horizontalAdvance(parrafo) <= ancho) {
        lineas << parrafo;
        return;
    }
    QString linea;
    auto cabe = [&](const QString& t) { return m.horizontalAdvance(t) <= ancho; };
    const QStringList palabras = parrafo.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < palabras.size(); ++i) {
        QString palabra = palabras[i];
        const QString junta = linea.isEmpty() ? palabra : linea + QLatin1Char(' ') + palabra;
        if (cabe(junta)) {
            linea = junta;
            continue;
        }
        if (!linea.isEmpty()) {
            lineas << linea;
            linea.clear();
        }
        // A word wider than the column is broken at its edge.
        while (!cabe(palabra)) {
            qsizetype n = 1;
            while (n < palabra.size() && cabe(palabra.left(n + 1))) ++n;
            lineas << palabra.left(n);
            palabra = palabra.mid(n);
        }
        linea = palabra;
    }
    lineas << linea;
}

QColor color(unsigned rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }

// Decoded pictures, by their bytes (a header logo repeats on every page).
const QImage& imagenDe(const QByteArray& datos) {
    static QHash<QByteArray, QImage> cache;
    auto it = cache.find(datos);
    if (it == cache.end()) {
        if (cache.size() > 32) cache.clear();
        it = cache.insert(datos, QImage::fromData(datos));
    }
    return *it;
}

} // namespace

QString ajustaTexto(const QString& texto, const Fuente& fuente, double ancho, int& lineas) {
    lineas = 1;
    if (texto.isEmpty() || ancho <= 0) return texto;
    Medidas& medida = medidas(fuente);
    const QFontMetricsF& m = *medida.metricas;
    const double util = ancho * kHolgura;
    if (!texto.contains(QLatin1Char('\n')) &&
        (texto.size() * medida.masAncho <= util || medida.cotaAncho(texto) <= util || medida.ancho(texto) <= util))
        return texto;
    QStringList partes;
    for (const QString& parrafo : texto.split(QLatin1Char('\n'))) partePorAncho(parrafo, m, util, partes);
    lineas = int(partes.size());
    return partes.join(QLatin1Char('\n'));
}

bool cabeSinMedir(const char* utf8, qsizetype largo, const Fuente& fuente, double ancho) {
    if (ancho <= 0) return false;
    return medidas(fuente).cotaAnchoUtf8(utf8, largo) <= ancho * kHolgura;
}

double anchoTexto(const QString& texto, const Fuente& fuente) { return medidas(fuente).ancho(texto); }

double cotaAnchoTexto(const QString& texto, const Fuente& fuente) { return medidas(fuente).cotaAncho(texto); }

double altoLineas(const Fuente& fuente, int lineas) {
    const QFontMetricsF& m = *medidas(fuente).metricas;
    return lineas <= 1 ? m.height() : m.height() + (lineas - 1) * m.lineSpacing();
}

void pintaPagina(QPainter& pintor, const DocumentoReporte& doc, int pagina, double escala) {
    if (pagina < 0 || size_t(pagina) >= doc.paginas.size()) return;
    pintaPagina(pintor, doc.paginas[size_t(pagina)], escala);
}

void pintaPagina(QPainter& pintor, const Pagina& pagina, double escala) {
    aseguraFuentes();
    pintor.save();
    pintor.scale(escala, escala);
    pintor.setRenderHint(QPainter::Antialiasing, true);
    const QPaintDevice* dispositivo = pintor.device();
    const double dpi = dispositivo && dispositivo->logicalDpiY() > 0 ? dispositivo->logicalDpiY() : 72.0;

    const Fuente* ultima = nullptr;
    unsigned ultimoColor = 0xFFFFFFFF;
    for (const ElementoPagina& e : pagina.elementos) {
        switch (e.tipo) {
        case ElementoPagina::Tipo::Texto: {
            if (e.texto.isEmpty()) break;
            if (!ultima || !mismaFuente(*ultima, e.fuente)) {
                // Under the scale above one unit is one point: size the font in those units.
                pintor.setFont(fuenteQt(e.fuente, dpi));
                ultima = &e.fuente;
            }
            if (e.colorTexto != ultimoColor) {
                pintor.setPen(color(e.colorTexto));
                ultimoColor = e.colorTexto;
            }
            const int alineacion = e.alineacion ? e.alineacion : int(Qt::AlignLeft | Qt::AlignVCenter);
            // The layout has already broken the text into lines that fit (ajustaTexto):
            // nothing is clipped, so what is printed is what the text layer holds.
            pintor.drawText(e.rect, alineacion | Qt::TextDontClip, e.texto);
            break;
        }
        case ElementoPagina::Tipo::Linea:
        case ElementoPagina::Tipo::Caja: {
            pintor.save();
            pintor.setPen(e.grosor > 0 ? QPen(color(e.colorTexto), e.grosor) : QPen(Qt::NoPen));
            if (e.tipo == ElementoPagina::Tipo::Linea) {
                pintor.drawLine(e.rect.topLeft(), e.rect.bottomRight());
            } else {
                pintor.setBrush(e.relleno ? QBrush(color(e.colorRelleno)) : QBrush(Qt::NoBrush));
                pintor.drawRect(e.rect);
            }
            pintor.restore();
            ultimoColor = 0xFFFFFFFF;
            break;
        }
        case ElementoPagina::Tipo::Imagen: {
            const QImage& img = imagenDe(e.imagen);
            if (!img.isNull()) pintor.drawImage(e.rect, img);
            break;
        }
        }
    }
    pintor.restore();
}

namespace {

class SalidaImpresora final : public SalidaPorPaginas {
public:
    explicit SalidaImpresora(QPrinter& impresora) : impresora_(impresora) {}

    void pagina(const DocumentoReporte& doc, const Pagina& pagina, int indice) override {
        if (!pintor_.isActive()) abre(doc);
        else if (!impresora_.newPage())
            lanzaErrorReporte(NumeroErrorReporte::Salida, QStringLiteral("La impresora %1 no aceptó la página %2.")
                                                              .arg(impresora_.printerName())
                                                              .arg(indice + 1));
        pintaPagina(pintor_, pagina, impresora_.resolution() / 72.0);
    }

    void termina(const DocumentoReporte& doc) override {
        if (!pintor_.isActive()) abre(doc);
        if (!pintor_.end())
            lanzaErrorReporte(NumeroErrorReporte::Salida, QStringLiteral("No se pudo terminar la impresión en la impresora %1.")
                                                              .arg(impresora_.printerName()));
    }

private:
    void abre(const DocumentoReporte& doc) {
        impresora_.setFullPage(true);
        impresora_.setPageLayout(disposicionPagina(doc));
        if (impresora_.docName().isEmpty()) impresora_.setDocName(doc.titulo.isEmpty() ? doc.nombre : doc.titulo);
        if (!pintor_.begin(&impresora_))
            lanzaErrorReporte(NumeroErrorReporte::Salida,
                              QStringLiteral("No se pudo imprimir en la impresora %1.").arg(impresora_.printerName()));
    }

    QPrinter& impresora_;
    QPainter pintor_;
};

} // namespace

std::unique_ptr<SalidaPorPaginas> salidaImpresora(QPrinter& impresora) {
    return std::make_unique<SalidaImpresora>(impresora);
}

void imprime(const DocumentoReporte& doc, QPrinter& impresora) { escribePorPaginas(doc, *salidaImpresora(impresora)); }

} // namespace reportes
