/*
 * Implements the support library's field helpers: moving the focus on Enter or Tab, dropping Enter
 * characters, selecting a box's text by widget type, and reading a widget's DataField property.
 */
#include "platform/AyudaControles.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// Reaches QWidget::focusNextChild (protected) through a member pointer
// named in a derived class.
struct Enfoque : QWidget {
    // A member pointer named in a derived class may call the protected member on any QWidget.
    static bool siguiente(QWidget* ventana) { return (ventana->*(&Enfoque::focusNextChild))(); }
};

} // namespace

bool AyudaControles::EsTeclaAvance(int tecla) const {
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab;
}

void AyudaControles::AvanzaFoco(int tecla) const {
    if (!EsTeclaAvance(tecla)) return;
    QWidget* foco = QApplication::focusWidget();
    if (!foco) return;
    // Asks the focused widget's window to move to the next widget of its tab chain.
    Enfoque::siguiente(foco->window());
}

void AyudaControles::FiltraTecla(QWidget*, int& caracter) const {
    if (caracter == 13 || caracter == 10) caracter = 0;
}

void AyudaControles::SeleccionaTexto(QWidget* caja, bool todo) const {
    if (auto* linea = qobject_cast<QLineEdit*>(caja)) {
        // end(false) moves the cursor to the end without selecting.
        todo ? linea->selectAll() : linea->end(false);
    } else if (auto* texto = qobject_cast<QTextEdit*>(caja)) {
        if (todo) texto->selectAll();
        else texto->moveCursor(QTextCursor::End);
    } else if (auto* plano = qobject_cast<QPlainTextEdit*>(caja)) {
        if (todo) plano->selectAll();
        else plano->moveCursor(QTextCursor::End);
    } else if (auto* giro = qobject_cast<QAbstractSpinBox*>(caja)) {
        if (todo) giro->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(caja); combo && combo->lineEdit()) {
        todo ? combo->lineEdit()->selectAll() : combo->lineEdit()->end(false);
    }
}

QString AyudaControles::campoDe(const QObject* caja) {
    // A missing property gives an empty string; a null widget gives "" too.
    return caja ? caja->property(PropiedadCampo).toString().trimmed() : QString();
}

AyudaControles& ayudaControles() {
    static AyudaControles objeto;
    return objeto;
}
