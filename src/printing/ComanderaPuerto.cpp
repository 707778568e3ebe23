/*
 * Drives the serial line of a ticket printer. DispositivoPuerto maps a port number to a device
 * path. Abre opens it write-only with the fixed line settings. Escribe pushes bytes and waits
 * until both Qt's buffer and the system's output queue are empty. Failures while writing become
 * ErrorSistema with the port name and Qt's error text.
 */
#include "printing/ComanderaPuerto.h"

#include "platform/ArchivoIni.h"
#include "platform/Error.h"

#include <termios.h>

namespace {

// The platform's "device I/O error".
constexpr long ErrorDispositivo = 57;
// Longest wait for the port to take more bytes.
constexpr int kEsperaMs = 10000;

[[noreturn]] void falla(const QSerialPort& puerto) {
    throw ErrorSistema(ErrorDispositivo, QStringLiteral("Error de E/S en el puerto %1: %2")
                                             .arg(puerto.portName(), puerto.errorString()),
                       QStringLiteral("PuertoComandera"));
}

} // namespace

QString DispositivoPuerto(int numero) {
    // Port 3 looks up key "COM3". Without that key it becomes /dev/ttyS2.
    const QString clave = QStringLiteral("COM") + QString::number(numero);
    const QString dispositivo =
        archivoIni().LeeValor(QStringLiteral("ZQ500mk.INI"), QStringLiteral("Comanderas"), clave).trimmed();
    if (!dispositivo.isEmpty()) return dispositivo;
    return QStringLiteral("/dev/ttyS") + QString::number(numero - 1);
}

bool PuertoComandera::Abre(int numero) {
    // Any open port is closed first, so one object can be reopened. A number below 1 names no
    // port.
    Cierra();
    if (numero < 1) return false;
    puerto_.setPortName(DispositivoPuerto(numero));
    if (!puerto_.open(QIODevice::WriteOnly)) return false;
    const bool configurado = puerto_.setBaudRate(QSerialPort::Baud9600) &&
                             puerto_.setDataBits(QSerialPort::Data8) &&
                             puerto_.setParity(QSerialPort::NoParity) &&
                             puerto_.setStopBits(QSerialPort::OneStop) &&
                             puerto_.setFlowControl(QSerialPort::NoFlowControl);
    // If any setting fails, the port is closed, so a false return always leaves it closed.
    if (!configurado) {
        puerto_.close();
        return false;
    }
    return true;
}

void PuertoComandera::Escribe(const QByteArray& bytes) {
    if (!puerto_.isOpen()) falla(puerto_);
    // A write that queues fewer bytes than given counts as a failure.
    if (puerto_.write(bytes) != bytes.size()) falla(puerto_);
    // Each wait lasts up to 10 seconds. A wait that ends without progress raises.
    while (puerto_.bytesToWrite() > 0)
        if (!puerto_.waitForBytesWritten(kEsperaMs)) falla(puerto_);
    // The port's own buffer is empty; wait for the device's queue too, so
    // closing loses nothing still on its way to the printer.
    if (::tcdrain(int(puerto_.handle())) != 0) falla(puerto_);
}

void PuertoComandera::Cierra() {
    if (puerto_.isOpen()) puerto_.close();
}
