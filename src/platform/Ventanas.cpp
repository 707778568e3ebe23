/*
 * Turns the platform's dialog seam into Qt dialogs and places windows. instalaVentanasQt makes one
 * shared DialogosQt the default boxes and QDesktopServices the desktop. Each box is a modal Qt
 * dialog over the active window, and its answer is turned into the seam's return values. MsgBox
 * takes icon, buttons, default and Esc button from the style bits, and the file choosers turn the
 * seam's "|" filter lists into Qt filters.
 */
#include "platform/Ventanas.h"

#include "platform/Entorno.h"
#include "platform/Utiles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

// Lives for the whole program, since instalaVentanasQt hands out its address.
DialogosQt gDialogosQt;

// The answer of the Esc key / close button: Cancel when there is one,
// OK for OK-only, otherwise none (the box stays).
int respuestaEscape(int estilo) {
    // The low three bits choose the button set; icon and default-button bits are masked off.
    switch (estilo & 7) {
    case Estilo::OKOnly: return Respuesta::OK;
    case Estilo::OKCancel:
    case Estilo::YesNoCancel:
    case Estilo::RetryCancel: return Respuesta::Cancel;
    default: return 0;
    }
}

bool abreConEscritorio(const QUrl& url) { return QDesktopServices::openUrl(url); }

} // namespace

void instalaVentanasQt() {
    estableceDialogosPorDefecto(&gDialogosQt);
    estableceEscritorio(&abreConEscritorio);
}

int DialogosQt::MsgBox(const QString& texto, int estilo, const QString& titulo) {
    QMessageBox caja(QApplication::activeWindow());
    caja.setText(texto);
    caja.setWindowTitle(titulo.isEmpty() ? QApplication::applicationName() : titulo);
    switch (estilo & 0x70) {
    case Estilo::Critical: caja.setIcon(QMessageBox::Critical); break;
    case Estilo::Question: caja.setIcon(QMessageBox::Question); break;
    case Estilo::Exclamation: caja.setIcon(QMessageBox::Warning); break;
    case Estilo::Information: caja.setIcon(QMessageBox::Information); break;
    default: caja.setIcon(QMessageBox::NoIcon); break;
    }
    const auto botones = botonesCaja(estilo);
    std::vector<std::pair<QAbstractButton*, int>> mapa;
    for (const auto& b : botones) {
        // Every button gets AcceptRole so any of them closes the box; the answer comes from mapa,
        // not from the role.
        auto* boton = caja.addButton(QString::fromUtf8(b.texto), QMessageBox::AcceptRole);
        mapa.emplace_back(boton, b.respuesta);
    }
    // DefaultButton3 is tested first, so it wins when both flags are set; an index past the
    // buttons present leaves Qt's own default.
    size_t porDefecto = (estilo & Estilo::DefaultButton3) ? 2 : (estilo & Estilo::DefaultButton2) ? 1 : 0;
    if (porDefecto < mapa.size()) caja.setDefaultButton(static_cast<QPushButton*>(mapa[porDefecto].first));
    const int escape = respuestaEscape(estilo);
    for (const auto& [boton, resp] : mapa)
        if (resp == escape) caja.setEscapeButton(boton);
    caja.exec();
    // When no button of mapa was clicked, the answer is the Esc answer, or the first button's when
    // the style has none.
    for (const auto& [boton, resp] : mapa)
        if (caja.clickedButton() == boton) return resp;
    return escape ? escape : mapa.front().second;
}

QString DialogosQt::InputBox(const QString& texto, const QString& titulo, const QString& valorInicial) {
    bool ok = false;
    QString valor = QInputDialog::getText(QApplication::activeWindow(),
                                          titulo.isEmpty() ? QApplication::applicationName() : titulo,
                                          texto, QLineEdit::Normal, valorInicial, &ok);
    return ok ? valor : QString();
}

namespace {
// "description|pattern|description|pattern" -> "description (pattern)" each.
QStringList filtrosQt(const QString& filtro) {
    // "Texts|*.txt;*.csv|All|*.*" gives "Texts (*.txt *.csv)" and "All (*.*)"; an unpaired last
    // part is dropped.
    const QStringList partes = filtro.split('|');
    QStringList filtros;
    for (int i = 0; i + 1 < partes.size(); i += 2)
        filtros << QStringLiteral("%1 (%2)").arg(partes[i], QString(partes[i + 1]).replace(';', ' '));
    // Keeps the list non-empty, which filtros.front() in the choosers relies on.
    if (filtros.isEmpty()) filtros << QStringLiteral("Todos (*)");
    return filtros;
}
} // namespace

std::optional<QString> DialogosQt::ElegirArchivo(const PedidoArchivo& pedido, int* filtroElegido) {
    const QStringList filtros = filtrosQt(pedido.filtro);
    // indiceFiltro counts from 1, so 2 preselects the second filter; 0 or an index past the list
    // falls back to the first.
    QString elegido = filtros.value(pedido.indiceFiltro - 1, filtros.front());
    QString archivo = pedido.guardar
        ? QFileDialog::getSaveFileName(QApplication::activeWindow(), pedido.titulo, pedido.carpetaInicial,
                                       filtros.join(";;"), &elegido,
                                       pedido.preguntaReemplazo ? QFileDialog::Options()
                                                                : QFileDialog::DontConfirmOverwrite)
        : QFileDialog::getOpenFileName(QApplication::activeWindow(), pedido.titulo, pedido.carpetaInicial,
                                       filtros.join(";;"), &elegido);
    if (archivo.isEmpty()) return std::nullopt;
    if (filtroElegido) {
        // Reported from 1 as well; a selected text not in the list returns the requested index.
        const qsizetype i = filtros.indexOf(elegido);
        *filtroElegido = i < 0 ? pedido.indiceFiltro : int(i) + 1;
    }
    return archivo;
}

std::optional<QStringList> DialogosQt::ElegirArchivos(const PedidoArchivo& pedido) {
    const QStringList filtros = filtrosQt(pedido.filtro);
    QString elegido = filtros.value(pedido.indiceFiltro - 1, filtros.front());
    const QStringList archivos = QFileDialog::getOpenFileNames(QApplication::activeWindow(), pedido.titulo,
                                                               pedido.carpetaInicial, filtros.join(";;"), &elegido);
    if (archivos.isEmpty()) return std::nullopt;
    return archivos;
}

// Placing windows needs the widgets, so this member of Utiles lives here.
void Utiles::PreparaFormulario(QWidget* ventana, bool) const {
    if (!ventana || !ventana->isWindow()) return;   // a child widget is placed by its layout
    QRect zona;
    // The parent's top-level frame, so a window opened from a child widget centres over the whole
    // window; without a parent, the screen's available area.
    if (QWidget* padre = ventana->parentWidget())
        zona = padre->window()->frameGeometry();
    else if (QScreen* pantalla = ventana->screen())
        zona = pantalla->availableGeometry();
    // With neither a parent nor a screen the rectangle is invalid and the window stays where it
    // is.
    if (!zona.isValid()) return;
    QRect r = ventana->frameGeometry();
    // An 800x600 frame in a 1920x1080 area gets its top-left at 560,240.
    r.moveCenter(zona.center());
    ventana->move(r.topLeft());
}
