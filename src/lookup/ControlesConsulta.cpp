/*
 * Builds the shared widgets of the lookup windows with sizes in twips. pon turns a twip rectangle
 * into pixels through px. creaBotones places the three buttons with pon, then widens all three to
 * one shared width and wires each click to its action.
 */
#include "lookup/ControlesConsulta.h"

#include <QComboBox>
#include <QPushButton>

namespace controles_consulta {

void pon(QWidget* w, double x, double y, double ancho, double alto) {
    // A negative width or height is clamped to 0. The position is not clamped.
    w->setGeometry(px(x), px(y), std::max(0, px(ancho)), std::max(0, px(alto)));
}

QComboBox* creaCajaBusqueda(QWidget* padre, QObject* filtro) {
    auto* caja = new QComboBox(padre);
    caja->setEditable(true);
    // With NoInsert, text typed and confirmed does not add an item to the list.
    caja->setInsertPolicy(QComboBox::NoInsert);
    caja->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    caja->installEventFilter(filtro);
    return caja;
}

BotonesConsulta creaBotones(QWidget* marco, double altoTwips, double xAceptar, double xCancelar, double xNueva,
                            QObject* receptor, std::function<void()> aceptar, std::function<void()> cancelar,
                            std::function<void()> nueva) {
    constexpr double kAncho = 1695;
    BotonesConsulta b;
    b.aceptar = new QPushButton(QStringLiteral("&Aceptar"), marco);
    b.aceptar->setDefault(true);
    pon(b.aceptar, xAceptar, 0, kAncho, altoTwips);
    b.cancelar = new QPushButton(QStringLiteral("&Cancelar"), marco);
    b.cancelar->setAutoDefault(false);
    pon(b.cancelar, xCancelar, 0, kAncho, altoTwips);
    b.nueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), marco);
    b.nueva->setAutoDefault(false);
    pon(b.nueva, xNueva, 0, kAncho, altoTwips);

    // The three share one width, wide enough for the longest caption in the
    // screen's font.
    int ancho = 0;
    // The shared width is the largest placed width or size hint of the three. Each button keeps
    // its own height.
    for (QPushButton* boton : {b.aceptar, b.cancelar, b.nueva}) ancho = std::max({ancho, boton->width(), boton->sizeHint().width()});
    for (QPushButton* boton : {b.aceptar, b.cancelar, b.nueva}) boton->resize(ancho, boton->height());

    // receptor is the connection's context, so the clicks stop reaching the actions once receptor
    // is destroyed. Each action is moved into its own lambda.
    QObject::connect(b.aceptar, &QPushButton::clicked, receptor, [f = std::move(aceptar)] { f(); });
    QObject::connect(b.cancelar, &QPushButton::clicked, receptor, [f = std::move(cancelar)] { f(); });
    QObject::connect(b.nueva, &QPushButton::clicked, receptor, [f = std::move(nueva)] { f(); });
    return b;
}

} // namespace controles_consulta
