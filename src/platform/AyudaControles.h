#pragma once
// Field navigation and text-box helpers of the support library.
//
// Text boxes know the data field they show through the dynamic Qt property
// "DataField" (PropiedadCampo) set on the widget:
//     caja->setProperty(AyudaControles::PropiedadCampo, "Asunto");
// IndicePorCampo finds a box of an array by that name.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <vector>

class QWidget;

class AyudaControles {
public:
    static constexpr const char* PropiedadCampo = "DataField";

    // True for the keys that move to the next field: Enter (Return and the
    // keypad Enter) and Tab. `tecla` is a Qt key code (QKeyEvent::key()).
    bool EsTeclaAvance(int tecla) const;

    // For a next-field key, moves the focus from the focused widget to the
    // next one in the tab order of its window. Other keys do nothing.
    void AvanzaFoco(int tecla) const;

    // Filters a typed character (`caracter`: its code, 0 = dropped). Enter
    // (13) and line feed (10) are dropped: in a text box they only move to
    // the next field. Every other character is kept.
    void FiltraTecla(QWidget* caja, int& caracter) const;

    // Index of the box whose DataField equals `nombre` without regard to
    // case; `porDefecto` (-1) when none does (an empty name matches none).
    template <typename Contenedor>
    int IndicePorCampo(const QString& nombre, const Contenedor& cajas, int porDefecto = -1) const {
        const QString buscado = nombre.trimmed();
        if (buscado.isEmpty()) return porDefecto;
        int i = 0;
        for (const auto* caja : cajas) {
            if (campoDe(caja).compare(buscado, Qt::CaseInsensitive) == 0) return i;
            ++i;
        }
        return porDefecto;
    }

    // Selects the whole text of the box (`todo` true) or puts the cursor at
    // its end (`todo` false). Line edits, text edits, spin boxes and
    // editable combo boxes; other widgets are left alone.
    void SeleccionaTexto(QWidget* caja, bool todo = true) const;

    // The DataField of a widget ("" when it has none).
    static QString campoDe(const QObject* caja);
};

// The shared object, made on first use.
AyudaControles& ayudaControles();
