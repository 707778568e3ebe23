#pragma once
// The suite's look for a window while it loads: its skin (a Qt style sheet
// of ours shipped in "Styles/") and its icon and toolbar style.

#include <QObject>
#include <QString>

class QWidget;

// The skin control a window carries, named "SkinFramework1": it loads a
// skin (a style sheet) and applies it to a window.
class MarcoSkin : public QObject {
    Q_OBJECT
public:
    // Placed on `ventana` under the name "SkinFramework1".
    explicit MarcoSkin(QWidget* ventana);

    // Loads the skin at `ruta`. Without `ajustes` the path is the style
    // sheet itself; with it, the skin is a folder and `ajustes` names the
    // variant in it ("Normalitunes.ini" loads "Normalitunes.qss" there).
    // Names are matched without regard to case. A skin that cannot be read
    // leaves no skin loaded; false then.
    bool LoadSkin(const QString& ruta, const QString& ajustes = {});
    // Gives the loaded skin to the window (nothing when none is loaded).
    void ApplyWindow(QWidget* ventana);
    int ApplyOptions() const { return opciones_; }
    void ApplyOptions(int opciones) { opciones_ = opciones; }

    // The style sheet loaded ("" when none).
    const QString& hojaEstilo() const { return hoja_; }

private:
    QString hoja_;
    int opciones_ = 0;
};

// Skin by the operator's style: settings file ZQ500mk.INI, section
// "<WINDOWS USER>Styles", key "Styles" (default "1"), rounded to a whole
// number: 1 Vista, 2 WinXP.Luna, 3 WinXP.Royale, 4 iTunes (variant
// "Normalitunes.ini"), any other Office2007. The window must carry its
// MarcoSkin "SkinFramework1"; without it ErrorSistema 424 is raised.
void AplicaSkin(QWidget* ventana);

// The skin files of a style number: the path after the program folder and
// the variant name (empty for a plain style sheet).
struct ArchivoSkin {
    QString ruta;
    QString ajustes;
};
ArchivoSkin SkinDeEstilo(int estilo);

// The window icon (the program's icon file "korvane.ico" when the window
// has none of its own) and, except on the window type "FRMMDI", the toolbar
// style gFlatToolbars on its toolbars "Trabex1", "TBarRep1" and "Util0011"
// (property StyleBar). Every failure is passed over.
void AsignaIcono(QWidget* ventana);
