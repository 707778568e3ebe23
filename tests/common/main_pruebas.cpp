// Main of every test executable: a headless QApplication around GoogleTest.
#include "platform/Rutas.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LX_TRANSP"));
    // The test programs stand in for the program.
    Rutas::estableceNombrePrograma(QStringLiteral("LX_TRANSP"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
