/*
 * Shows the open-file dialog through dialogos(), clamping the filter index to at least 1, and
 * records an empty or cancelled answer as cancelled.
 */
#include "platform/DialogoArchivo.h"

#include "platform/Dialogos.h"

void DialogoArchivo::MuestraAbrir() {
    PedidoArchivo pedido;
    pedido.titulo = titulo_;
    pedido.filtro = filtro_;
    pedido.indiceFiltro = indice_ < 1 ? 1 : indice_;
    pedido.opcion = opcion_;
    pedido.guardar = false;
    const std::optional<QString> r = dialogos().ElegirArchivo(pedido);
    cancelado_ = !r.has_value() || r->isEmpty();
    elegido_ = cancelado_ ? QString() : *r;
}
