#include "common/DialogosGuion.h"

int DialogosGuion::respuestaPorDefecto(int estilo) { return ::respuestaPorDefecto(estilo); }

int DialogosGuion::MsgBox(const QString& texto, int estilo, const QString& titulo) {
    int r;
    if (!respuestas.empty()) {
        r = respuestas.front();
        respuestas.pop_front();
    } else {
        r = respuestaPorDefecto(estilo);
    }
    mostrados.push_back({Mostrado::Mensaje, texto, titulo, estilo, r});
    return r;
}

QString DialogosGuion::InputBox(const QString& texto, const QString& titulo, const QString&) {
    QString r;
    if (!entradas.empty()) {
        r = entradas.front();
        entradas.pop_front();
    }
    mostrados.push_back({Mostrado::Entrada, texto, titulo, 0, 0});
    return r;
}

namespace {
// The next scripted answer of a file chooser (a cancel when none is left).
template <typename T>
std::optional<T> siguienteArchivo(std::deque<std::optional<T>>& cola) {
    std::optional<T> r;
    if (!cola.empty()) {
        r = cola.front();
        cola.pop_front();
    }
    return r;
}
} // namespace

void DialogosGuion::anotaArchivo(const PedidoArchivo& pedido, bool elegido) {
    pedidosArchivo.push_back(pedido);
    mostrados.push_back({Mostrado::Archivo, pedido.filtro, pedido.titulo, 0, elegido ? 1 : 0});
}

std::optional<QString> DialogosGuion::ElegirArchivo(const PedidoArchivo& pedido, int* filtroElegido) {
    std::optional<QString> r = siguienteArchivo(archivos);
    anotaArchivo(pedido, r.has_value());
    int filtro = pedido.indiceFiltro;
    if (!filtrosElegidos.empty()) {
        filtro = filtrosElegidos.front();
        filtrosElegidos.pop_front();
    }
    if (filtroElegido) *filtroElegido = filtro;
    return r;
}

std::optional<QStringList> DialogosGuion::ElegirArchivos(const PedidoArchivo& pedido) {
    std::optional<QStringList> r = siguienteArchivo(listasArchivos);
    anotaArchivo(pedido, r.has_value());
    return r;
}

int DialogosGuion::cantidadMensajes() const {
    int n = 0;
    for (const auto& m : mostrados) n += m.tipo == Mostrado::Mensaje;
    return n;
}

const DialogosGuion::Mostrado* DialogosGuion::ultimoMensaje() const {
    for (auto it = mostrados.rbegin(); it != mostrados.rend(); ++it)
        if (it->tipo == Mostrado::Mensaje) return &*it;
    return nullptr;
}
