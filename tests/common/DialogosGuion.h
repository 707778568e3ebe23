#pragma once
// The operator dialogs of the tests: a scripted double of the dialog seam
// (platform/Dialogos.h), so no modal window ever blocks a test.

#include "platform/Dialogos.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

// Scripted implementation for tests. Answers come from the queues in order;
// when a queue is empty the default button of the style is taken (message
// box), an empty text (input box) or a cancel (file choosers).
class DialogosGuion : public Dialogos {
public:
    struct Mostrado {
        enum Tipo { Mensaje, Entrada, Archivo } tipo;
        QString texto;
        QString titulo;
        int estilo = 0;
        int respuesta = 0;
    };

    std::deque<int> respuestas;
    std::deque<QString> entradas;
    std::deque<std::optional<QString>> archivos;
    // The filter (1-based) the operator leaves chosen with each answer of
    // ElegirArchivo; none left: the filter asked for.
    std::deque<int> filtrosElegidos;
    std::deque<std::optional<QStringList>> listasArchivos;   // answers of ElegirArchivos
    std::vector<Mostrado> mostrados;
    std::vector<PedidoArchivo> pedidosArchivo;

    int MsgBox(const QString& texto, int estilo, const QString& titulo) override;
    QString InputBox(const QString& texto, const QString& titulo,
                     const QString& valorInicial) override;
    std::optional<QString> ElegirArchivo(const PedidoArchivo& pedido, int* filtroElegido = nullptr) override;
    std::optional<QStringList> ElegirArchivos(const PedidoArchivo& pedido) override;

    // Message boxes shown so far.
    int cantidadMensajes() const;
    const Mostrado* ultimoMensaje() const;

    static int respuestaPorDefecto(int estilo);

private:
    void anotaArchivo(const PedidoArchivo& pedido, bool elegido);
};

// Installs a scripted object for the life of the guard.
class GuionDialogos {
public:
    GuionDialogos() { estableceDialogos(&guion); }
    ~GuionDialogos() { estableceDialogos(nullptr); }
    GuionDialogos(const GuionDialogos&) = delete;
    GuionDialogos& operator=(const GuionDialogos&) = delete;
    DialogosGuion guion;
    DialogosGuion* operator->() { return &guion; }
};
