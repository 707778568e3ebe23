// The serial port of the ticket printer, on a pseudo-terminal.

#include "common/Entorno.h"
#include "platform/Error.h"
#include "printing/ComanderaPuerto.h"
#include "PruebaComanderaTerminal.h"

namespace {

class PuertoSerie : public PruebaConEntorno {
protected:
    void mapea(const QString& clave, const QString& dispositivo) {
        entorno.escribe(QStringLiteral("ZQ500mk.INI"),
                        QStringLiteral("[Comanderas]\r\n%1=%2\r\n").arg(clave, dispositivo).toLatin1());
    }
    TerminalPrueba terminal;
};

TEST_F(PuertoSerie, DispositivoDeCadaPuerto) {
    mapea(QStringLiteral("com3"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(DispositivoPuerto(3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(DispositivoPuerto(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(DispositivoPuerto(10), QStringLiteral("/dev/ttyS9"));
}

TEST_F(PuertoSerie, EnviaCadaByteTalCual) {
    mapea(QStringLiteral("COM3"), terminal.esclavo());
    // Line feeds, carriage returns, NUL and bytes above 127 go out unchanged
    // (the line is raw: no CR added before LF, no 8th bit stripped).
    QByteArray bytes = QByteArray::fromHex("1B21200D1B6101") + "A\n\n" + char(0xD1) + char(0x00) + "\r";
    bytes += QByteArray(3000, 'x') + QByteArray::fromHex("1D5600");
    terminal.escucha();
    PuertoComandera puerto;
    ASSERT_TRUE(puerto.Abre(3));
    puerto.Escribe(bytes);
    puerto.Cierra();
    EXPECT_EQ(terminal.recibido(), bytes);
}

TEST_F(PuertoSerie, DispositivoQueNoAbre) {
    mapea(QStringLiteral("COM3"), entorno.archivo(QStringLiteral("no-existe")));
    PuertoComandera puerto;
    EXPECT_FALSE(puerto.Abre(3));
    EXPECT_FALSE(puerto.Abre(0));
    EXPECT_THROW(puerto.Escribe("x"), ErrorSistema);
}

} // namespace
