#include "ftp/VentanasFTP.h"

#include "ftp/EjecutaComandoFTP.h"
#include "platform/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {
// A label as high as a number of lines whatever its text: a new text is
// painted without laying the window out by it (a label measures its text,
// a wrapped one several times over, to tell the layout its size).
class EtiquetaDeLineas : public QLabel {
public:
    EtiquetaDeLineas(int lineas, const QString& texto, QWidget* ventana) : QLabel(texto, ventana), lineas_(lineas) {}
    QSize minimumSizeHint() const override {
        const QMargins m = contentsMargins();
        return {m.left() + m.right() + 2 * margin(), lineas_ * fontMetrics().lineSpacing() + m.top() + m.bottom() + 2 * margin()};
    }
    QSize sizeHint() const override { return minimumSizeHint(); }
    bool hasHeightForWidth() const override { return false; }

private:
    int lineas_;
};

QLabel* etiquetaCentrada(const QString& nombre, const QString& texto, QWidget* ventana, int lineas = 0) {
    auto* l = lineas > 0 ? new EtiquetaDeLineas(lineas, texto, ventana) : new QLabel(texto, ventana);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
}  // namespace

FrmNotificacionRecepcioon::FrmNotificacionRecepcioon(QWidget* parent)
    // A tool-tip type window: no task-bar entry, above other windows, and
    // never given the focus by the window system; its caption is drawn by
    // the window itself.
    : QFrame(parent, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmNotificacionRecepcioon"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* titulo = new QLabel(this);
    titulo->setObjectName(QStringLiteral("Titulo"));
    titulo->setStyleSheet(QStringLiteral("QLabel { background: palette(highlight); color: palette(highlighted-text);"
                                         " padding: 1px 4px; }"));
    connect(this, &QWidget::windowTitleChanged, titulo, &QLabel::setText);
    setWindowTitle(QStringLiteral("Recepcionando..."));
    LblTitulo = etiquetaCentrada(QStringLiteral("LblTitulo"), QStringLiteral("Recepcionando información de Puntos de Venta"),
                                 this, 1);
    LblInfo = etiquetaCentrada(QStringLiteral("LblInfo"), QStringLiteral("..."), this, 3);
    LblInfo->setWordWrap(true);
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setTextVisible(false);
    // Drawn flat in the palette's colours, like the caption strip: the
    // platform style's shaded, rounded, antialiased bar costs more to paint
    // than the rest of the window, and a job paints it at every frame.
    pb->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid palette(mid); background: palette(base); }"
                                     " QProgressBar::chunk { background: palette(highlight); }"));
    // The way out of a job that waits on a silent server.
    cmdAnular = new QPushButton(QStringLiteral("Anular"), this);
    cmdAnular->setObjectName(QStringLiteral("cmdAnular"));
    cmdAnular->setFocusPolicy(Qt::NoFocus);
    connect(cmdAnular, &QPushButton::clicked, this, [] { DetieneComandoFTP(); });
    auto* pie = new QHBoxLayout;
    pie->addWidget(pb, 1);
    pie->addWidget(cmdAnular);
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(1, 1, 1, 1);
    capas->addWidget(titulo);
    capas->addWidget(LblTitulo);
    capas->addWidget(LblInfo, 1);
    capas->addLayout(pie);
    // The window shrinks below its contents when it closes.
    capas->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(0, 0);
    resize(twipsAPixeles(6285), twipsAPixeles(1830));
}

FrmMsg::FrmMsg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmMsg"));
    setWindowTitle(QStringLiteral("MRX-Kor"));
    lbllinea1 = etiquetaCentrada(QStringLiteral("lbllinea1"), QStringLiteral("..."), this);
    Label1 = etiquetaCentrada(QStringLiteral("Label1"), QStringLiteral("..."), this);
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    auto* capas = new QVBoxLayout(this);
    capas->addWidget(lbllinea1);
    capas->addWidget(Label1);
    capas->addWidget(pb);
    setFixedSize(twipsAPixeles(6585), twipsAPixeles(1605));
}

namespace {
QPointer<FrmNotificacionRecepcioon>& instanciaNotificacion() {
    static QPointer<FrmNotificacionRecepcioon> v;
    return v;
}
}  // namespace

FrmNotificacionRecepcioon& frmNotificacionRecepcioon() {
    auto& v = instanciaNotificacion();
    if (!v) v = new FrmNotificacionRecepcioon;
    return *v;
}

bool frmNotificacionRecepcioonCargada() { return !instanciaNotificacion().isNull(); }

FrmMsg& frmMsg() {
    static QPointer<FrmMsg> v;
    if (!v) v = new FrmMsg;
    return *v;
}

void PonProgreso(QProgressBar* barra, qint64 valor, qint64 maximo) {
    if (!barra) return;
    constexpr qint64 tope = std::numeric_limits<int>::max();
    const qint64 escala = maximo > tope ? maximo / tope + 1 : 1;
    barra->setMinimum(0);
    barra->setMaximum(static_cast<int>(qMax<qint64>(maximo, 0) / escala));
    barra->setValue(static_cast<int>(qBound<qint64>(0, valor, qMax<qint64>(maximo, 0)) / escala));
}
