#include "platform/Dialogos.h"

#include <QtGlobal>
#include <utility>

namespace {

// No box installed: a program that shows windows forgot instalaVentanasQt,
// or a console program reached a box. Nobody can answer, and answering in
// the operator's place would go on with a choice never made: stop, and say
// what the box was about.
class SinDialogos : public Dialogos {
    [[noreturn]] static void falta(const QString& que) {
        qFatal("No hay diálogos del operador instalados (instalaVentanasQt); no se puede preguntar: %s",
               qUtf8Printable(que));
    }

public:
    int MsgBox(const QString& texto, int, const QString&) override { falta(texto); }
    QString InputBox(const QString& texto, const QString&, const QString&) override { falta(texto); }
    std::optional<QString> ElegirArchivo(const PedidoArchivo& pedido, int*) override { falta(pedido.titulo); }
    std::optional<QStringList> ElegirArchivos(const PedidoArchivo& pedido) override { falta(pedido.titulo); }
};

SinDialogos gSinDialogos;
Dialogos* gPorDefecto = nullptr;
Dialogos* gDialogos = nullptr;

} // namespace

Dialogos& dialogos() {
    if (gDialogos) return *gDialogos;
    return gPorDefecto ? *gPorDefecto : gSinDialogos;
}
Dialogos* estableceDialogos(Dialogos* d) { return std::exchange(gDialogos, d); }
void estableceDialogosPorDefecto(Dialogos* d) { gPorDefecto = d; }

std::vector<BotonCaja> botonesCaja(int estilo) {
    switch (estilo & 7) {
    case Estilo::OKCancel: return {{Respuesta::OK, "Aceptar"}, {Respuesta::Cancel, "Cancelar"}};
    case Estilo::AbortRetryIgnore:
        return {{Respuesta::Abort, "Anular"}, {Respuesta::Retry, "Reintentar"}, {Respuesta::Ignore, "Omitir"}};
    case Estilo::YesNoCancel:
        return {{Respuesta::Yes, "Sí"}, {Respuesta::No, "No"}, {Respuesta::Cancel, "Cancelar"}};
    case Estilo::YesNo: return {{Respuesta::Yes, "Sí"}, {Respuesta::No, "No"}};
    case Estilo::RetryCancel: return {{Respuesta::Retry, "Reintentar"}, {Respuesta::Cancel, "Cancelar"}};
    default: return {{Respuesta::OK, "Aceptar"}};
    }
}

int respuestaPorDefecto(int estilo) {
    const auto botones = botonesCaja(estilo);
    size_t i = (estilo & Estilo::DefaultButton3) ? 2 : (estilo & Estilo::DefaultButton2) ? 1 : 0;
    return i < botones.size() ? botones[i].respuesta : botones.front().respuesta;
}
