#pragma once
// Operator dialogs: message box, input box and file chooser.
//
// Every window and procedure of the program talks to the operator through
// the shared object returned by dialogos(). The real one shows Qt dialogs
// (DialogosQt, platform/Ventanas.h, installed by the programs that show
// windows); tests install a scripted one (DialogosGuion, tests/common) that answers
// from a list and records what would have been shown, so no modal window
// ever blocks a test.

#include <QString>
#include <QStringList>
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
    // A save dialog asks before replacing a file; off when the caller asks
    // itself (it completes the name after the dialog).
    bool preguntaReemplazo = true;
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

// A button of a message box: its answer and its caption.
struct BotonCaja {
    int respuesta;
    const char* texto;   // UTF-8
};
// The buttons of a message box of `estilo`, in order.
std::vector<BotonCaja> botonesCaja(int estilo);

// The answer of the default button of a message box of `estilo`: the first
// button, or the second or third one that DefaultButton2 / DefaultButton3
// names when the style has it.
int respuestaPorDefecto(int estilo);

// The shared object. Never null: the one installed with estableceDialogos,
// else the program's default (estableceDialogosPorDefecto). With neither,
// every call stops the program with a message naming instalaVentanasQt: no
// box is ever answered in the operator's place.
Dialogos& dialogos();
// Installs another object (not owned); nullptr restores the default.
// Gives the one installed before (nullptr: none), to put back later.
Dialogos* estableceDialogos(Dialogos* d);
// The program's default (not owned): the Qt boxes, which instalaVentanasQt
// (platform/Ventanas.h) installs; nullptr leaves none.
void estableceDialogosPorDefecto(Dialogos* d);
