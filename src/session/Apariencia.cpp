/*
 * Loads a window's skin, a style sheet under the program folder picked by a per-user style number
 * from the settings file, and sets the window's icon and toolbar style. MarcoSkin holds the sheet
 * text between LoadSkin and ApplyWindow. AplicaSkin finds that control among the window's children
 * by its object name, so a MarcoSkin must be constructed on the window before AplicaSkin is
 * called. AsignaIcono runs each piece in its own sinFallar, so one failure does not keep the later
 * pieces from running.
 */
#include "session/Apariencia.h"

#include "platform/ArchivoIni.h"
#include "platform/Entorno.h"
#include "platform/Error.h"
#include "platform/Rutas.h"
#include "platform/Salida.h"
#include "platform/Utiles.h"
#include "session/Instalacion.h"
#include "session/VariablesSesion.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QWidget>
#include <cmath>
#include <functional>

namespace {

// Bit OR'ed into the skin control's options after the skin is applied; bits already set are kept.
constexpr int kOpcionAplicar = 1;

// Runs one step; a failure is passed over.
void sinFallar(const std::function<void()>& paso) { sinErrores(paso); }

} // namespace

// AplicaSkin finds the control by this name; the window, as its Qt parent, deletes it along with
// itself.
MarcoSkin::MarcoSkin(QWidget* ventana) : QObject(ventana) { setObjectName(QStringLiteral("SkinFramework1")); }

bool MarcoSkin::LoadSkin(const QString& ruta, const QString& ajustes) {
    // Cleared first, so every failed exit below leaves no sheet, and ApplyWindow then does
    // nothing.
    hoja_.clear();
    QString archivo = Rutas::normaliza(ruta);
    if (!ajustes.isEmpty()) {
        // With a variant, `ruta` is searched as a folder for the variant's base name plus ".qss";
        // completeBaseName keeps everything before the last dot.
        const QString variante = QFileInfo(ajustes).completeBaseName() + QStringLiteral(".qss");
        archivo = Rutas::buscaSinMayusculas(archivo, variante);
    } else if (!QFileInfo::exists(archivo)) {
        const QFileInfo fi(archivo);
        archivo = Rutas::buscaSinMayusculas(fi.absolutePath(), fi.fileName());
    }
    QFile f(archivo);
    // An empty name from the search counts as not found, like a file that cannot be opened.
    if (archivo.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    hoja_ = QString::fromUtf8(f.readAll());
    return true;
}

void MarcoSkin::ApplyWindow(QWidget* ventana) {
    // An empty sheet leaves the window's current style sheet as it is instead of clearing it.
    if (ventana && !hoja_.isEmpty()) ventana->setStyleSheet(hoja_);
}

ArchivoSkin SkinDeEstilo(int estilo) {
    switch (estilo) {
    case 1: return {QStringLiteral("Styles/Vista.qss"), {}};
    case 2: return {QStringLiteral("Styles/WinXP.Luna.qss"), {}};
    case 3: return {QStringLiteral("Styles/WinXP.Royale.qss"), {}};
    case 4: return {QStringLiteral("Styles/iTunes"), QStringLiteral("Normalitunes.ini")};
    default: return {QStringLiteral("Styles/Office2007.qss"), {}};
    }
}

void AplicaSkin(QWidget* ventana) {
    MarcoSkin* marco = ventana ? ventana->findChild<MarcoSkin*>(QStringLiteral("SkinFramework1")) : nullptr;
    if (!marco)
        throw ErrorSistema(NumeroError::ObjetoRequerido, QStringLiteral("Se requiere un objeto"),
                           QStringLiteral("AplicaSkin"));
    // The section is per Windows user, upper-cased: user x reads section "XStyles".
    const QString seccion = entorno().UsuarioWindows().toUpper() + QStringLiteral("Styles");
    const QString texto = archivoIni().LeeValor(QLatin1String(instalacion::kArchivoIni), seccion,
                                                QStringLiteral("Styles"), QStringLiteral("1"));
    // The leading number is rounded halves to even, then mapped: "2.5" gives 2 (Luna), "3.7" gives
    // 4 (iTunes), "0" or "9" give 0, which is Office2007.
    const double numero = std::nearbyint(utiles().NumeroInicial(texto));
    const int estilo = (numero >= 1 && numero <= 4) ? int(numero) : 0;
    const ArchivoSkin skin = SkinDeEstilo(estilo);
    // The load result is not checked: an unreadable skin leaves the window's look unchanged, but
    // the option bit below is still set.
    marco->LoadSkin(Rutas::archivoPrograma(skin.ruta), skin.ajustes);
    marco->ApplyWindow(ventana);
    marco->ApplyOptions(marco->ApplyOptions() | kOpcionAplicar);
}

void AsignaIcono(QWidget* ventana) {
    if (!ventana) return;
    sinFallar([&] {
        // A window whose icon was already set keeps it.
        if (ventana->testAttribute(Qt::WA_SetWindowIcon)) return;
        const QString archivo = Rutas::archivoPrograma(QStringLiteral("korvane.ico"));
        const QIcon icono(archivo);
        if (QFileInfo::exists(archivo) && !icono.isNull()) ventana->setWindowIcon(icono);
    });
    // The class name is compared ignoring case; that window type gets the icon only.
    if (QString::fromLatin1(ventana->metaObject()->className()).compare(QLatin1String("FRMMDI"),
                                                                        Qt::CaseInsensitive) == 0)
        return;
    for (const char* nombre : {"Trabex1", "TBarRep1", "Util0011"}) {
        sinFallar([&] {
            QObject* barra = ventana->findChild<QObject*>(QLatin1String(nombre));
            if (!barra) return;
            // An invalid gFlatToolbars counts as 0; a rounded value outside the 16-bit signed
            // range leaves the property unset.
            const double estilo = gFlatToolbars.isValid() ? std::nearbyint(gFlatToolbars.toDouble()) : 0;
            if (estilo >= -32768 && estilo <= 32767) barra->setProperty("StyleBar", int(estilo));
        });
    }
    // Lets the event loop handle what is pending before returning; a failure there is passed over
    // too.
    sinFallar([] { QCoreApplication::processEvents(); });
}
