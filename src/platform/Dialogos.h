#pragma once
// Operator dialogs: message box, input box and file chooser.
//
// Every window and procedure of the program talks to the operator through
// the shared object returned by dialogos(). The real one shows Qt dialogs;
// tests install a scripted one (DialogosGuion) that answers from a list and
// records what would have been shown, so no modal window ever blocks a test.

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

// Message-box styles: buttons + icon + default button, added together.
namespace Estilo {
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
}

// Message-box answers.
namespace Respuesta {
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
}

// What a file chooser is asked for.
struct PedidoArchivo {
    QString titulo;
    QString filtro;          // "description|pattern[|description|pattern...]"
    int indiceFiltro = 1;    // 1-based
    bool opcion = false;     // the dialog's extra option (file must exist)
    QString carpetaInicial;
    bool guardar = false;    // a save dialog instead of an open dialog
};

class Dialogos {
public:
    virtual ~Dialogos() = default;

    // Shows a message box; returns one of the Respuesta values.
    virtual int MsgBox(const QString& texto, int estilo = Estilo::OKOnly,
                       const QString& titulo = {}) = 0;

    // Asks for a text; returns "" when the operator cancels.
    virtual QString InputBox(const QString& texto, const QString& titulo = {},
                             const QString& valorInicial = {}) = 0;

    // Asks for a file; returns nullopt when the operator cancels. With
    // `filtroElegido`, the filter (1-based) the operator left chosen.
    virtual std::optional<QString> ElegirArchivo(const PedidoArchivo& pedido, int* filtroElegido = nullptr) = 0;

    // Asks for one or more files to open (full paths, in the order the
    // dialog gives them); returns nullopt when the operator cancels.
    virtual std::optional<QStringList> ElegirArchivos(const PedidoArchivo& pedido) = 0;
};

// The shared object. Never null: the Qt dialogs unless another was installed.
Dialogos& dialogos();
// Installs another object (not owned); nullptr restores the Qt dialogs.
void estableceDialogos(Dialogos* d);

// Qt implementation.
class DialogosQt : public Dialogos {
public:
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override;
    QString InputBox(const QString& texto, const QString& titulo,
                     const QString& valorInicial) override;
    std::optional<QString> ElegirArchivo(const PedidoArchivo& pedido, int* filtroElegido = nullptr) override;
    std::optional<QStringList> ElegirArchivos(const PedidoArchivo& pedido) override;
};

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
