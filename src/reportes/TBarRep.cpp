/*
 * Builds a row of tool buttons, each tied to a command word that a click emits through
 * ComandoBarra. Function keys map to the same words through a fixed table, and ProcesaTecla emits
 * a key's word only when the button for that word exists and is enabled. Buttons are kept in
 * creation order and found by their object name.
 */
#include "reportes/TBarRep.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QStyle>
#include <QToolButton>

namespace {

struct Atajo {
    int tecla;
    const char* comando;
};

// A key that is missing from this table is ignored by ProcesaTecla.
constexpr Atajo kAtajos[] = {
    {Qt::Key_F2, "PANTALLA"}, {Qt::Key_F3, "IMPRESORA"}, {Qt::Key_F4, "MENSAJE"},
    {Qt::Key_F5, "CONSULTAR"}, {Qt::Key_Escape, "CERRAR"},
};

} // namespace

TBarRep::TBarRep(QWidget* padre) : QWidget(padre) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(4, 2, 4, 2);
    fila->setSpacing(2);
    // The order of these calls gives the buttons' left-to-right order, and the stretch pushes
    // CERRAR to the right edge. The lookup button starts disabled.
    agregaBoton(QStringLiteral("PANTALLA"), tr("Pantalla"), tr("Vista previa del reporte (F2)"),
                QStringLiteral("document-print-preview"), QStyle::SP_FileDialogContentsView);
    agregaBoton(QStringLiteral("IMPRESORA"), tr("Impresora"), tr("Imprimir el reporte (F3)"),
                QStringLiteral("document-print"), QStyle::SP_DialogSaveButton);
    agregaBoton(QStringLiteral("MENSAJE"), tr("Mensaje"), tr("Enviar el reporte por e-mail o WhatsApp (F4)"),
                QStringLiteral("mail-send"), QStyle::SP_ArrowRight);
    consultar_ = agregaBoton(QStringLiteral("CONSULTAR"), tr("Consultar"), tr("Consultar el campo (F5)"),
                             QStringLiteral("edit-find"), QStyle::SP_FileDialogDetailedView);
    fila->addStretch(1);
    agregaBoton(QStringLiteral("CERRAR"), tr("Cerrar"), tr("Cerrar (Esc)"), QStringLiteral("window-close"),
                QStyle::SP_DialogCloseButton);
    consultar_->setEnabled(false);
    StyleBar(1);
}

// Icons from the desktop theme when it has them, else Qt's own.
QToolButton* TBarRep::agregaBoton(const QString& comando, const QString& texto, const QString& ayuda,
                                  const QString& iconoTema, int iconoQt) {
    auto* b = new QToolButton(this);
    b->setObjectName(comando);
    b->setText(texto);
    b->setToolTip(ayuda);
    b->setIcon(QIcon::fromTheme(iconoTema, style()->standardIcon(static_cast<QStyle::StandardPixmap>(iconoQt))));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFocusPolicy(Qt::NoFocus);   // the focus stays in the window's fields
    // The command word is captured by value, so each button emits its own word.
    connect(b, &QToolButton::clicked, this, [this, comando] { emit ComandoBarra(comando); });
    layout()->addWidget(b);
    botones_.push_back(b);
    return b;
}

void TBarRep::ConsultaHabilitada(bool habilitada) { consultar_->setEnabled(habilitada); }

bool TBarRep::consultaHabilitada() const { return consultar_->isEnabled(); }

// The first matching key decides; while a button is disabled its key emits nothing, so F5 does
// nothing until ConsultaHabilitada(true).
void TBarRep::ProcesaTecla(int tecla) {
    for (const Atajo& a : kAtajos) {
        if (a.tecla != tecla) continue;
        const QString comando = QString::fromLatin1(a.comando);
        if (QToolButton* b = boton(comando); b && b->isEnabled()) emit ComandoBarra(comando);
        return;
    }
}

void TBarRep::StyleBar(int estilo) {
    estilo_ = estilo;
    // A style of 0 turns auto-raise off for every button; any other value turns it on.
    for (QToolButton* b : botones_) b->setAutoRaise(estilo != 0);
}

QToolButton* TBarRep::boton(const QString& comando) const {
    for (QToolButton* b : botones_)
        if (b->objectName() == comando) return b;
    return nullptr;
}
