// Placement of the notification window beside the task bar, and its
// showing and closing without taking the focus.

#include "ftp/ModNotificacion.h"
#include "ftp/VentanasFTP.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <gtest/gtest.h>

// BarraTareas gives the strip of the screen left out of the available area as left, top, right,
// bottom edges; each case puts a 40, 48 or 32 px bar on one side, and a full available area means
// no bar.
TEST(UbicacionNotificacion, BarraDeTareasDesdeLaPantallaYSuAreaDisponible) {
    const QRect pantalla(0, 0, 1920, 1080);
    struct Caso {
        QRect disponible;
        std::optional<RectanguloPx> barra;
    };
    const Caso casos[] = {
        {QRect(0, 0, 1920, 1040), RectanguloPx{0, 1040, 1920, 1080}},
        {QRect(0, 0, 1872, 1080), RectanguloPx{1872, 0, 1920, 1080}},
        {QRect(48, 0, 1872, 1080), RectanguloPx{0, 0, 48, 1080}},
        {QRect(0, 32, 1920, 1048), RectanguloPx{0, 0, 1920, 32}},
        {QRect(0, 0, 1920, 1080), std::nullopt},
    };
    for (const Caso& c : casos) {
        const auto b = BarraTareas(pantalla, c.disponible);
        // ASSERT stops the test on a mismatch, so the dereferences of c.barra below are only
        // reached when both sides hold a strip.
        ASSERT_EQ(b.has_value(), c.barra.has_value());
        if (!b) continue;
        EXPECT_EQ(b->izquierda, c.barra->izquierda);
        EXPECT_EQ(b->arriba, c.barra->arriba);
        EXPECT_EQ(b->derecha, c.barra->derecha);
        EXPECT_EQ(b->abajo, c.barra->abajo);
    }
    // A screen that does not start at 0,0 (a second monitor) gives the
    // same strip from its own corner.
    const auto b = BarraTareas(QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 984));
    ASSERT_TRUE(b);
    // Edges are measured from the screen's own corner: 984 is the available height, and 1280 is
    // the screen width rather than 1920 + 1280.
    EXPECT_EQ(b->arriba, 984);
    EXPECT_EQ(b->derecha, 1280);
}

// UbicaBarraTareas turns the strip into a side code and a thickness in twips (15 per pixel);
// PosicionNotificacion then places a w x h window in the screen corner beside that side.
TEST(UbicacionNotificacion, CodigoTamanioYPosicionEnTwips) {
    // Screen 1920 x 1080 px = 28800 x 16200 twips; window 6375 x 2190.
    const int W = 28800, H = 16200, w = 6375, h = 2190;
    struct Caso {
        const char* que;
        std::optional<RectanguloPx> barra;
        int codigo;
        int tamanio;
        bool mover;
        int izquierda;
        int arriba;
    };
    // For example, the bottom bar is 40 px, or 600 twips, so the top is 16200 - 2190 - 600 =
    // 13410. The last two strips give SinUbicar with their height in twips as the size (1080 * 15
    // = 16200, (1080 - 10) * 15 = 16050), and the window is not moved.
    const Caso casos[] = {
        {"abajo", RectanguloPx{0, 1040, 1920, 1080}, PosicionBarra::Abajo, 600, true, W - w, H - h - 600},
        {"derecha", RectanguloPx{1872, 0, 1920, 1080}, PosicionBarra::Derecha, 720, true, W - w - 720, H - h},
        {"izquierda", RectanguloPx{0, 0, 48, 1080}, PosicionBarra::Izquierda, 720, true, 720, H - h},
        {"arriba", RectanguloPx{0, 0, 1920, 32}, PosicionBarra::Arriba, 480, true, W - w, 480},
        {"sin barra", std::nullopt, PosicionBarra::Abajo, 0, true, W - w, H - h},
        {"derecha exactamente 600", RectanguloPx{0, 0, 600, 1080}, PosicionBarra::SinUbicar, 16200, false, 0, 0},
        {"izquierda y arriba positivas", RectanguloPx{10, 10, 1920, 1080}, PosicionBarra::SinUbicar, 16050, false, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const UbicacionBarra u = UbicaBarraTareas(c.barra);
        EXPECT_EQ(u.codigo, c.codigo);
        EXPECT_EQ(u.tamanio, c.tamanio);
        EXPECT_EQ(u.hayBarra, c.barra.has_value());
        const PosicionVentana p = PosicionNotificacion(u.codigo, u.tamanio, W, H, w, h);
        EXPECT_EQ(p.mover, c.mover);
        // A window that is not moved has no position worth comparing.
        if (!c.mover) continue;
        EXPECT_EQ(p.izquierda, c.izquierda);
        EXPECT_EQ(p.arriba, c.arriba);
    }
}

TEST(VentanaNotificacion, SeMuestraRefrescaYCierraSinActivarse) {
    // The operator is typing in another window.
    QWidget otra;
    auto* caja = new QLineEdit(&otra);
    otra.show();
    otra.activateWindow();
    caja->setFocus();
    QApplication::processEvents();

    FrmNotificacionRecepcioon& f = frmNotificacionRecepcioon();
    QPointer<QWidget> vigilada(&f);
    int activaciones = 0;
    // Starts far above any real height, so the first resize sets it.
    int alturaMinima = 1 << 30;
    QList<int> bordesInferiores;
    // The filter is installed on the whole application: it counts every activation or focus-in of
    // the window and records its height and bottom edge on each resize.
    struct Filtro : QObject {
        int* activaciones;
        int* alturaMinima;
        QList<int>* bordes;
        QWidget* ventana;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == ventana && (e->type() == QEvent::WindowActivate || e->type() == QEvent::FocusIn)) ++*activaciones;
            if (o == ventana && e->type() == QEvent::Resize) {
                *alturaMinima = std::min(*alturaMinima, ventana->height());
                bordes->append(ventana->geometry().bottom());
            }
            // Any event seen while the window is the active one also counts, so activation at any
            // moment fails the test.
            if (QApplication::activeWindow() == ventana) ++*activaciones;
            // Returning false lets every event through unchanged.
            return false;
        }
    } filtro;
    filtro.activaciones = &activaciones;
    filtro.alturaMinima = &alturaMinima;
    filtro.bordes = &bordesInferiores;
    filtro.ventana = &f;
    qApp->installEventFilter(&filtro);

    f.setWindowTitle(QStringLiteral("||FTP Subiendo||"));
    f.LblTitulo->setText(QStringLiteral("Subiendo Información"));
    QWidget* v = &f;
    // Mode 0 shows the window at opacity 220 of 255, with a size given in twips.
    MuestraNotificacion(v, 0, 220, 5, 6375, 2190);
    ASSERT_TRUE(v);
    EXPECT_TRUE(f.isVisible());
    EXPECT_NEAR(f.windowOpacity(), 220 / 255.0, 0.01);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Offscreen there is no task bar: the design size, bottom-right corner.
    const QRect pantalla = f.screen()->geometry();
    // 6285 / 15 is 419 px.
    EXPECT_EQ(f.width(), 6285 / 15);
    EXPECT_EQ(f.geometry().right(), pantalla.right());
    EXPECT_EQ(f.geometry().bottom(), pantalla.bottom());

    f.LblInfo->setText(QStringLiteral("Subiendo b.pdf"));
    // A second show while the window is visible only refreshes it.
    MuestraNotificacion(v, 0, 220, 5, 6375, 2190);
    EXPECT_TRUE(f.isVisible());
    const int bajo = f.geometry().bottom();
    bordesInferiores.clear();

    // Mode 1 shrinks the window in place, unloads it and clears v.
    MuestraNotificacion(v, 1, 220, 5, 6375, 2190);
    qApp->removeEventFilter(&filtro);
    EXPECT_EQ(v, nullptr);
    EXPECT_TRUE(vigilada.isNull());  // unloaded
    EXPECT_FALSE(frmNotificacionRecepcioonCargada());
    // The smallest height is in pixels; times 15 it must fall below 535 twips.
    EXPECT_LT(alturaMinima * 15, 520 + 15);  // it shrank down to under 520 twips
    EXPECT_EQ(activaciones, 0);
    EXPECT_EQ(QApplication::focusWidget(), caja);
    // While it shrinks its bottom edge stays beside the task bar.
    ASSERT_FALSE(bordesInferiores.isEmpty());
    for (const int b : bordesInferiores) EXPECT_NEAR(b, bajo, 1);

    // The next job gets a fresh window with its design texts.
    EXPECT_EQ(frmNotificacionRecepcioon().LblTitulo->text(), QStringLiteral("Recepcionando información de Puntos de Venta"));
    EXPECT_EQ(frmNotificacionRecepcioon().windowTitle(), QStringLiteral("Recepcionando..."));
}

// 3 << 30 and 6 << 30 exceed the int range of QProgressBar, so the maximum is scaled down while
// the 0.5 ratio stays; sizes that fit, such as 10 of 20, are passed as they are.
TEST(VentanaNotificacion, BarraDeProgresoConTamaniosDe64Bits) {
    QProgressBar b;
    PonProgreso(&b, 3LL << 30, 6LL << 30);
    EXPECT_EQ(b.minimum(), 0);
    EXPECT_GT(b.maximum(), 0);
    EXPECT_NEAR(double(b.value()) / b.maximum(), 0.5, 1e-6);
    PonProgreso(&b, 10, 20);
    EXPECT_EQ(b.maximum(), 20);
    EXPECT_EQ(b.value(), 10);
}
