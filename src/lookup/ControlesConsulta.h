#pragma once
// Layout pieces shared by the list and tree lookup windows: twips-to-pixel
// placement, the search box and the Aceptar / Cancelar / Nueva Busqueda row.

#include "platform/Twips.h"

#include <algorithm>
#include <cmath>
#include <functional>

class QComboBox;
class QObject;
class QPushButton;
class QWidget;

namespace controles_consulta {

inline int px(double t) { return twipsAPixeles(t); }
inline double tw(int pixeles) { return pixelesATwips(pixeles); }

// Places a widget with its position and size in twips.
void pon(QWidget* w, double x, double y, double ancho, double alto);

// An editable search box that takes no new entries, with the F5 hint; its
// keys go through `filtro`.
QComboBox* creaCajaBusqueda(QWidget* padre, QObject* filtro);

struct BotonesConsulta {
    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;
    QPushButton* nueva = nullptr;
};

// The button row inside `marco`: "&Aceptar" (the default button),
// "&Cancelar" and "&Nueva Busqueda", each 1695 twips wide (wider when the
// longest caption needs it) and `alto` high at the given left edges, clicks
// going to the given actions for `receptor`.
BotonesConsulta creaBotones(QWidget* marco, double altoTwips, double xAceptar, double xCancelar, double xNueva,
                            QObject* receptor, std::function<void()> aceptar, std::function<void()> cancelar,
                            std::function<void()> nueva);

} // namespace controles_consulta
