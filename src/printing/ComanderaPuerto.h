#pragma once
// The serial port of a ticket printer (QSerialPort).
//
// Ports are named as the kitchen printer file names them, "COM" and a
// number. The device of port n is the value of the key "COMn" in section
// "Comanderas" of the settings file ZQ500mk.INI ("COM3=/dev/ttyUSB0"); a
// port without a key is /dev/ttyS(n-1). The line runs at 9600 baud, 8 data
// bits, no parity, 1 stop bit, no flow control.

#include <QByteArray>
#include <QSerialPort>
#include <QString>

// The device of port `numero`.
QString DispositivoPuerto(int numero);

class PuertoComandera {
public:
    PuertoComandera() = default;
    ~PuertoComandera() { Cierra(); }
    PuertoComandera(const PuertoComandera&) = delete;
    PuertoComandera& operator=(const PuertoComandera&) = delete;

    // Opens port `numero` with the ticket printer's line settings; false
    // when the device cannot be opened or set up.
    bool Abre(int numero);
    // Sends every byte and returns once they have all left the port
    // (drained). Throws ErrorSistema when the bytes cannot be sent.
    void Escribe(const QByteArray& bytes);
    // Closes the port when it is open.
    void Cierra();

private:
    QSerialPort puerto_;
};
