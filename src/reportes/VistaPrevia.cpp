#include "reportes/VistaPrevia.h"

#include "platform/Dialogos.h"
#include "platform/Error.h"
#include "reportes/Render.h"
#include "reportes/RenderPagina.h"
#include "reportes/SalidaPaginas.h"
#include "reportes/Salidas.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace reportes {

// The sheet that shows one page at the window's zoom. A report given by
// pages on demand has only the page on screen laid out; its first page is
// drawn before its pages are counted, and `trasPrimera` runs (once, after
// that drawing) to count them.
class HojaVistaPrevia : public QWidget {
public:
    HojaVistaPrevia(const DocumentoReporte& doc, const ReportePreparado* reporte, QWidget* padre)
        : QWidget(padre), doc_(doc), reporte_(reporte) {
        setAutoFillBackground(false);
    }

    std::function<void()> trasPrimera;

    // The page on screen is laid out again when next drawn (the page total
    // became known).
    void rehace() {
        hecha_ = -1;
        update();
    }

    void muestra(int pagina, double zoom) {
        pagina_ = pagina;
        zoom_ = zoom;
        const QSizeF t = doc_.tamanoPagina * escala();
        setFixedSize(t.toSize());
        update();
    }

    double escala() const { return zoom_ * logicalDpiX() / 72.0; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!reporte_) {
            pintaPagina(p, doc_, pagina_, escala());
            return;
        }
        if (pagina_ != hecha_) {
            enPantalla_ = reporte_->pagina(pagina_);
            hecha_ = pagina_;
        }
        pintaPagina(p, enPantalla_, escala());
        if (!reporte_->paginasContadas() && trasPrimera)
            QTimer::singleShot(0, this, std::exchange(trasPrimera, std::function<void()>()));
    }

private:
    const DocumentoReporte& doc_;
    const ReportePreparado* reporte_;
    Pagina enPantalla_;   // the page laid out for the screen (pages on demand)
    int hecha_ = -1;
    int pagina_ = 0;
    double zoom_ = 1.0;
};

namespace {
struct OpcionZoom {
    const char* texto;
    double zoom;   // 0: fit the page width
};
constexpr OpcionZoom kZoomes[] = {{"50%", 0.5}, {"75%", 0.75}, {"100%", 1.0}, {"125%", 1.25},
                                  {"150%", 1.5}, {"200%", 2.0}, {"Ancho de página", 0}};
}

VistaPrevia::VistaPrevia(DocumentoReporte doc, QWidget* padre)
    : VistaPrevia(std::make_shared<const DocumentoReporte>(std::move(doc)), padre) {}

VistaPrevia::VistaPrevia(std::shared_ptr<const DocumentoReporte> doc, QWidget* padre)
    : QDialog(padre), doc_(doc ? std::move(doc) : std::make_shared<const DocumentoReporte>()) {
    construye();
}

VistaPrevia::VistaPrevia(std::shared_ptr<const ReportePreparado> reporte, QWidget* padre)
    : QDialog(padre),
      doc_(reporte ? std::shared_ptr<const DocumentoReporte>(reporte, &reporte->documento())
                   : std::make_shared<const DocumentoReporte>()),
      reporte_(std::move(reporte)) {
    construye();
}

void VistaPrevia::construye() {
    setWindowTitle(doc_->titulo.isEmpty() ? doc_->nombre : doc_->titulo);
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* barra = new QHBoxLayout;
    auto boton = [&](const QString& texto, auto accion) {
        auto* b = new QPushButton(texto, this);
        b->setAutoDefault(false);
        // A click leaves the keyboard on the page.
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, accion);
        barra->addWidget(b);
        return b;
    };
    boton(QStringLiteral("|<"), [this] { muestraPagina(0); })->setToolTip(QStringLiteral("Primera página"));
    boton(QStringLiteral("<"), [this] { muestraPagina(pagina_ - 1); })->setToolTip(QStringLiteral("Página anterior"));
    etiqueta_ = new QLabel(this);
    barra->addWidget(etiqueta_);
    boton(QStringLiteral(">"), [this] { muestraPagina(pagina_ + 1); })->setToolTip(QStringLiteral("Página siguiente"));
    boton(QStringLiteral(">|"), [this] { muestraPagina(cantidadPaginas() - 1); })->setToolTip(QStringLiteral("Última página"));
    zoomes_ = new QComboBox(this);
    for (const OpcionZoom& z : kZoomes) zoomes_->addItem(QString::fromUtf8(z.texto), z.zoom);
    zoomes_->setCurrentIndex(2);
    connect(zoomes_, &QComboBox::activated, this, [this](int i) {
        const double z = zoomes_->itemData(i).toDouble();
        if (z > 0) estableceZoom(z);
        else ajustaAlAncho();
        area_->setFocus();
    });
    barra->addWidget(zoomes_);
    barra->addStretch();
    boton(QStringLiteral("Imprimir..."), [this] { imprimir(); });
    boton(QStringLiteral("Guardar como..."), [this] { guardaComo(); });
    boton(QStringLiteral("Cerrar"), [this] { accept(); });

    hoja_ = new HojaVistaPrevia(*doc_, reporte_.get(), this);
    if (reporte_ && !reporte_->paginasContadas())
        // The first page is on screen at once; the pages are counted right
        // after it is drawn, then its page total is drawn and the page
        // moves, printing and saving (which need the count) go on.
        hoja_->trasPrimera = [this] {
            reporte_->cuentaPaginas();
            hoja_->rehace();
            actualiza();
        };
    area_ = new QScrollArea(this);
    area_->setWidget(hoja_);
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
    // The page has the keyboard from the start: the arrows, PageUp and
    // PageDown, Home and End move through the report.
    area_->setFocusPolicy(Qt::StrongFocus);
    area_->installEventFilter(this);
    area_->setFocus();

    auto* capas = new QVBoxLayout(this);
    capas->addLayout(barra);
    capas->addWidget(area_, 1);
    resize(900, 700);
    actualiza();
}

VistaPrevia::~VistaPrevia() = default;

int VistaPrevia::cantidadPaginas() const {
    return reporte_ ? reporte_->cantidadPaginas() : int(doc_->paginas.size());
}

QString VistaPrevia::textoPagina() const {
    return QStringLiteral("Página %1 de %2").arg(cantidadPaginas() ? pagina_ + 1 : 0).arg(cantidadPaginas());
}

void VistaPrevia::muestraPagina(int pagina) {
    pagina_ = std::clamp(pagina, 0, std::max(0, cantidadPaginas() - 1));
    actualiza();
}

void VistaPrevia::estableceZoom(double zoom) {
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    actualiza();
}

void VistaPrevia::ajustaAlAncho() {
    const double ancho = area_->viewport()->width() - 4;
    const double pagina = doc_->tamanoPagina.width() * hoja_->logicalDpiX() / 72.0;
    if (ancho > 0 && pagina > 0) estableceZoom(ancho / pagina);
}

void VistaPrevia::actualiza() {
    hoja_->muestra(pagina_, zoom_);
    // Until the pages are counted the label names the page alone.
    etiqueta_->setText(reporte_ && !reporte_->paginasContadas() ? QStringLiteral("Página %1").arg(pagina_ + 1)
                                                                 : textoPagina());
}

bool VistaPrevia::teclaDeHoja(int tecla) {
    QScrollBar* vertical = area_->verticalScrollBar();
    QScrollBar* horizontal = area_->horizontalScrollBar();
    // A page move shows the new page from its top, or from its bottom when
    // going back with an arrow.
    const auto aPagina = [&](int pagina, bool desdeAbajo) {
        if (pagina < 0 || pagina >= cantidadPaginas() || pagina == pagina_) return;
        muestraPagina(pagina);
        vertical->setValue(desdeAbajo ? vertical->maximum() : vertical->minimum());
    };
    // An arrow scrolls the page; at its edge it goes on to the next or
    // previous page.
    const auto flecha = [&](QScrollBar* barra, bool adelante) {
        if (adelante ? barra->value() < barra->maximum() : barra->value() > barra->minimum()) return false;
        aPagina(pagina_ + (adelante ? 1 : -1), !adelante);
        return true;
    };
    switch (tecla) {
    case Qt::Key_PageDown: aPagina(pagina_ + 1, false); return true;
    case Qt::Key_PageUp: aPagina(pagina_ - 1, false); return true;
    case Qt::Key_Home: aPagina(0, false); return true;
    case Qt::Key_End: aPagina(cantidadPaginas() - 1, false); return true;
    case Qt::Key_Down: return flecha(vertical, true);
    case Qt::Key_Up: return flecha(vertical, false);
    case Qt::Key_Right: return flecha(horizontal, true);
    case Qt::Key_Left: return flecha(horizontal, false);
    default: return false;
    }
}

bool VistaPrevia::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == area_ && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (!(tecla->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && teclaDeHoja(tecla->key())) return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void VistaPrevia::keyPressEvent(QKeyEvent* e) {
    // The page keys work wherever the focus is, but on the zoom list.
    if (!(e->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
        switch (e->key()) {
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
        case Qt::Key_Home:
        case Qt::Key_End:
            teclaDeHoja(e->key());
            return;
        default: break;
        }
    }
    QDialog::keyPressEvent(e);
}

namespace {

// The types "Guardar como..." offers, in the order of the dialog's filter.
struct TipoGuardado {
    const char* descripcion;
    QStringList extensiones;   // the first one is added to a name without its own
    int tipo;
};

const std::vector<TipoGuardado>& tiposGuardado() {
    static const std::vector<TipoGuardado> tipos = {
        {"PDF", {QStringLiteral("pdf")}, TipoArchivo::Pdf},
        {"HTML", {QStringLiteral("htm"), QStringLiteral("html")}, TipoArchivo::Html},
        {"RTF", {QStringLiteral("rtf")}, TipoArchivo::Rtf},
        {"Excel", {QStringLiteral("xls")}, TipoArchivo::Xls},
        {"Reporte", {QStringLiteral("rpt")}, TipoArchivo::Reporte},
    };
    return tipos;
}

const QString kClaveCarpeta = QStringLiteral("VistaPrevia/CarpetaGuardar");

// Where the dialog opens: the folder of the last report saved, else the
// user's documents folder, else the home folder; never the process's
// working folder.
QString carpetaInicialGuardado() {
    const QString ultima = QSettings().value(kClaveCarpeta).toString();
    if (!ultima.isEmpty() && QFileInfo(ultima).isDir()) return ultima;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QFileInfo(documentos).isDir()) return documentos;
    return QDir::homePath();
}

} // namespace

void VistaPrevia::guardaComo() {
    const auto& tipos = tiposGuardado();
    PedidoArchivo pedido;
    pedido.titulo = QStringLiteral("Guardar el reporte como");
    QStringList filtro;
    for (const TipoGuardado& t : tipos)
        filtro << QString::fromLatin1(t.descripcion)
               << QStringLiteral("*.") + t.extensiones.join(QStringLiteral(";*."));
    pedido.filtro = filtro.join(u'|');
    pedido.guardar = true;
    // The name may get its extension below: the question is asked here,
    // once, on the name that is written.
    pedido.preguntaReemplazo = false;
    pedido.carpetaInicial = carpetaInicialGuardado();
    int elegido = pedido.indiceFiltro;
    const auto archivo = dialogos().ElegirArchivo(pedido, &elegido);
    if (!archivo || archivo->trimmed().isEmpty()) return;
    QString ruta = archivo->trimmed();
    // An extension of one of the types, typed by the operator, names the
    // format; otherwise the type chosen in the dialog does, and its
    // extension is added.
    const QString ext = QFileInfo(ruta).suffix().toLower();
    const TipoGuardado* tipo = nullptr;
    for (const TipoGuardado& t : tipos)
        if (t.extensiones.contains(ext)) tipo = &t;
    if (!tipo) {
        tipo = &tipos[size_t(std::clamp(elegido, 1, int(tipos.size())) - 1)];
        ruta += u'.' + tipo->extensiones.front();
    }
    if (QFileInfo::exists(ruta) &&
        dialogos().MsgBox(QStringLiteral("El archivo ") + QDir::toNativeSeparators(ruta) +
                              QStringLiteral(" ya existe.\n¿Desea reemplazarlo?"),
                          Estilo::YesNo + Estilo::Exclamation + Estilo::DefaultButton2, pedido.titulo) !=
            Respuesta::Yes)
        return;
    try {
        auto salida = reporte_ ? salidaArchivo(tipo->tipo, ruta) : nullptr;
        if (salida) reporte_->escribe(*salida);
        else if (reporte_) exporta(reporte_->completo(), tipo->tipo, ruta);
        else if (tipo->tipo == TipoArchivo::Pdf) escribePdf(*doc_, ruta);
        else exporta(*doc_, tipo->tipo, ruta);
        QSettings().setValue(kClaveCarpeta, QFileInfo(ruta).absolutePath());
    } catch (const ErrorSistema& e) {
        dialogos().MsgBox(e.Description, Estilo::Critical, QStringLiteral("Aviso al operador"));
    }
}

namespace {
DialogoImpresion& dialogoInstalado() {
    static DialogoImpresion d;
    return d;
}
} // namespace

void estableceDialogoImpresion(DialogoImpresion dialogo) { dialogoInstalado() = std::move(dialogo); }

std::unique_ptr<QPrinter> dialogoImpresion(QWidget* padre) {
    if (dialogoInstalado()) return dialogoInstalado()(padre);
    auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialogo(impresora.get(), padre);
    if (dialogo.exec() != QDialog::Accepted) impresora.reset();
    return impresora;
}

void VistaPrevia::imprimir() {
    const std::unique_ptr<QPrinter> impresora = dialogoImpresion(this);
    if (!impresora) return;
    try {
        if (reporte_) reporte_->escribe(*salidaImpresora(*impresora));
        else imprime(*doc_, *impresora);
    } catch (const ErrorSistema& e) {
        dialogos().MsgBox(e.Description, Estilo::Critical, QStringLiteral("Aviso al operador"));
    }
}

} // namespace reportes
