#pragma once
// The machine as the support library shows it: computer name, signed-on
// user, temporary folder, and opening a document with its program.
//
// Names and folders come from the environment seam (ambiente(), Sistema.h),
// so tests fix them with AmbienteFijo.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// What AbreDocumento asks the desktop to do: open a URL (a file or a link)
// with its program, or start a program with an argument list. Never a shell.
struct AperturaDocumento {
    QUrl url;                 // set when a document or link is opened
    QString programa;         // set when a program is started
    QStringList argumentos;
    QString carpeta;          // working folder of the program ("" = current)
};

class Entorno {
public:
    QString NombreEquipo() const;
    QString UsuarioWindows() const;
    // The raw workstation key: computer name, "|", user name, as the system
    // gives them (the session's gPuesto is the same in upper case).
    QString EquipoYUsuario() const;
    // The system temporary folder, ending in "/".
    QString CarpetaTemporal() const;

    // Opens `archivo` with the program associated with it. `ventana` and
    // `modo` (show mode) are accepted for the callers' sake and not used.
    // `verbo` "" or "open" opens; "print" and other verbs open as well.
    // Double quotes around the file are removed; "\" is read as "/".
    // With `parametros` the file is a program, started with those
    // parameters split into arguments (quotes group words; no shell), in
    // `carpeta` when given. A text with a scheme (http:, https:, mailto:...)
    // is opened as a link. Returns true when the desktop accepted the
    // request; false for an empty or missing file.
    bool AbreDocumento(long ventana, const QString& verbo, const QString& archivo,
                       const QString& parametros = {}, const QString& carpeta = {},
                       int modo = 1) const;
};

// The shared object, made on first use. (Inside the test fixture
// PruebaConEntorno, whose member is also named `entorno`, write ::entorno().)
Entorno& entorno();

// What actually opens documents. The default one starts programs with
// QProcess::startDetached and hands links and documents to the desktop
// (estableceEscritorio); tests install their own to see the request
// without starting anything. An empty function restores the default.
using AbridorDocumentos = std::function<bool(const AperturaDocumento&)>;
void estableceAbridor(AbridorDocumentos abridor);

// The desktop that opens a link or a document with its program
// (QDesktopServices), installed by the programs that show windows
// (instalaVentanasQt, platform/Ventanas.h). Without it the default opener
// stops the program with a message naming instalaVentanasQt rather than
// report a refusal the desktop never made.
using EscritorioDocumentos = bool (*)(const QUrl& url);
void estableceEscritorio(EscritorioDocumentos escritorio);
