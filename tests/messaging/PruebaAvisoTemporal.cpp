// The timed notice.
#include "common/Entorno.h"
#include "messaging/FrmMsgBox.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class AvisoConEspera : public PruebaConEntorno {
protected:
    void SetUp() override { estableceAvisoTemporal({}); }

    // Shows the notice; milliseconds until the caller goes on.
    static qint64 muestraYMide(const QString& titulo, const QString& mensaje, int espera) {
        QElapsedTimer reloj;
        reloj.start();
        MuestraAvisoTemporal(titulo, mensaje, espera);
        return reloj.elapsed();
    }
};

} // namespace

TEST_F(AvisoConEspera, SeCierraSoloTrasLaEspera) {
    bool visibleAntes = false;
    QTimer::singleShot(500, [&] { visibleAntes = frmMsgBox().isVisible(); });
    const qint64 ms = muestraYMide(QStringLiteral("Aviso del mail"), QStringLiteral("Mensaje Enviado correctamente"), 1);
    EXPECT_TRUE(visibleAntes);
    EXPECT_GE(ms, 950);
    EXPECT_LT(ms, 2500);
    FrmMsgBox& v = frmMsgBox();
    EXPECT_FALSE(v.isVisible());
    // Hidden, not unloaded: it keeps its texts.
    EXPECT_TRUE(v.Cargada());
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Aviso del mail"));
    EXPECT_EQ(v.LblMensaje->text(), QStringLiteral("Mensaje Enviado correctamente"));
    EXPECT_TRUE(v.CmdAceptar->isDefault());

    // Shown again it keeps them until ActualizarLeyenda.
    v.Titulo = QStringLiteral("Otro");
    v.Mensaje = QStringLiteral("Otro mensaje");
    v.Espera = 1;
    QString titulo, despues;
    QTimer::singleShot(200, [&] {
        titulo = v.windowTitle();
        v.ActualizarLeyenda();
        despues = v.LblMensaje->text();
    });
    v.exec();
    EXPECT_EQ(titulo, QStringLiteral("Aviso del mail"));
    EXPECT_EQ(despues, QStringLiteral("Otro mensaje"));
}

// Without a wait it stays until Enter (its default button), which unloads it.
TEST_F(AvisoConEspera, SinEsperaQuedaHastaEnter) {
    bool visible = false;
    QTimer::singleShot(1500, [&] {
        visible = frmMsgBox().isVisible();
        QTest::keyClick(&frmMsgBox(), Qt::Key_Return);
    });
    QTimer::singleShot(8000, [] { frmMsgBox().CmdAceptar_Click(); });   // never hang
    const qint64 ms = muestraYMide(QStringLiteral("Aviso"), QStringLiteral("Quieto"), 0);
    EXPECT_TRUE(visible);
    EXPECT_GE(ms, 1450);
    EXPECT_LT(ms, 5000);
    EXPECT_FALSE(frmMsgBox().Cargada());
    EXPECT_EQ(frmMsgBox().windowTitle(), QStringLiteral("ATENCION"));
    EXPECT_TRUE(frmMsgBox().LblMensaje->text().isEmpty());
}
