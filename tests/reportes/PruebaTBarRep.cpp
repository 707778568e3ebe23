/*
 * Tests the report toolbar. Each test builds a TBarRep, records its ComandoBarra emissions with a
 * QSignalSpy, then clicks buttons found by their command word or feeds key codes to ProcesaTecla,
 * and compares the emitted words in order.
 */
#include "reportes/TBarRep.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Collects the first argument of each recorded emission, in emission order; an empty spy gives an
// empty list.
QStringList comandos(const QSignalSpy& espia) {
    QStringList r;
    for (const auto& args : espia) r << args.at(0).toString();
    return r;
}

} // namespace

TEST(PruebaTBarRep, CadaBotonLevantaSuPalabra) {
    TBarRep barra;
    // CONSULTAR starts disabled, so without this its click would emit nothing and the list would
    // come up one word short.
    barra.ConsultaHabilitada(true);
    QSignalSpy espia(&barra, &TBarRep::ComandoBarra);
    const QStringList palabras = {QStringLiteral("PANTALLA"), QStringLiteral("IMPRESORA"), QStringLiteral("MENSAJE"),
                                  QStringLiteral("CONSULTAR"), QStringLiteral("CERRAR")};
    for (const QString& p : palabras) {
        QToolButton* b = barra.boton(p);
        ASSERT_NE(b, nullptr) << p.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_EQ(comandos(espia), palabras);
}

TEST(PruebaTBarRep, TeclasDeAtajo) {
    struct Caso {
        int tecla;
        bool consulta;
        QString comando;   // "" = none
    };
    const std::vector<Caso> casos = {
        {Qt::Key_F2, false, QStringLiteral("PANTALLA")},
        {Qt::Key_F3, false, QStringLiteral("IMPRESORA")},
        {Qt::Key_F4, false, QStringLiteral("MENSAJE")},
        {Qt::Key_Escape, false, QStringLiteral("CERRAR")},
        {Qt::Key_F5, true, QStringLiteral("CONSULTAR")},
        {Qt::Key_F5, false, {}},   // lookup disabled in this field
        {Qt::Key_Return, true, {}},
        {Qt::Key_Tab, true, {}},
        {Qt::Key_A, true, {}},
        {Qt::Key_F6, true, {}},
        {0, true, {}},
    };
    for (const Caso& c : casos) {
        // A fresh bar for each case keeps one case's lookup state and emissions out of the next;
        // an empty comando expects no emission at all.
        TBarRep barra;
        barra.ConsultaHabilitada(c.consulta);
        QSignalSpy espia(&barra, &TBarRep::ComandoBarra);
        barra.ProcesaTecla(c.tecla);
        EXPECT_EQ(comandos(espia), c.comando.isEmpty() ? QStringList() : QStringList{c.comando}) << c.tecla;
    }
}

TEST(PruebaTBarRep, ConsultaHabilitadaYEstilo) {
    TBarRep barra;
    QToolButton* consultar = barra.boton(QStringLiteral("CONSULTAR"));
    EXPECT_FALSE(consultar->isEnabled());   // until a field with a lookup gets the focus
    barra.ConsultaHabilitada(true);
    EXPECT_TRUE(consultar->isEnabled());
    barra.ConsultaHabilitada(false);
    EXPECT_FALSE(consultar->isEnabled());
    QSignalSpy espia(&barra, &TBarRep::ComandoBarra);
    // A click on the disabled button must not reach ComandoBarra.
    QTest::mouseClick(consultar, Qt::LeftButton);
    EXPECT_EQ(espia.count(), 0);

    // Style 0 clears autoRaise; 1 and 2 both set it.
    for (int estilo : {0, 1, 2}) {
        barra.StyleBar(estilo);
        EXPECT_EQ(barra.boton(QStringLiteral("PANTALLA"))->autoRaise(), estilo != 0) << estilo;
        EXPECT_EQ(barra.boton(QStringLiteral("CERRAR"))->autoRaise(), estilo != 0) << estilo;
    }
}
