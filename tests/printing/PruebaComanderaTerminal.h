#pragma once
// A pseudo-terminal pair standing in for a serial ticket printer: the
// program opens the slave as its port, the test reads what reaches the
// master side, from a thread started before the print, until the printer's
// cut command or a time-out.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

class TerminalPrueba {
public:
    TerminalPrueba() {
        maestro_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (maestro_ < 0 || ::grantpt(maestro_) != 0 || ::unlockpt(maestro_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        const char* nombre = ::ptsname(maestro_);
        if (!nombre) throw std::runtime_error("no pseudo-terminal name");
        esclavo_ = QString::fromLocal8Bit(nombre);
        // Held open by the test too, so that the program closing its end
        // does not hang the line up before everything has been read.
        retenido_ = ::open(nombre, O_RDWR | O_NOCTTY);
    }
    ~TerminalPrueba() {
        detiene();
        if (retenido_ >= 0) ::close(retenido_);
        if (maestro_ >= 0) ::close(maestro_);
    }
    TerminalPrueba(const TerminalPrueba&) = delete;
    TerminalPrueba& operator=(const TerminalPrueba&) = delete;

    // Device of the program's end.
    const QString& esclavo() const { return esclavo_; }

    // Starts reading; `espera` is the longest wait for the cut.
    void escucha(std::chrono::milliseconds espera = std::chrono::milliseconds(5000)) {
        detiene();
        leido_.clear();
        parar_ = false;
        lector_ = std::thread([this, espera] { lee(espera); });
    }

    // Waits for the reader (cut received or time-out) and gives what arrived.
    QByteArray recibido() {
        if (lector_.joinable()) lector_.join();
        return leido_;
    }

    // Gives what arrived within a short while (for prints that send nothing).
    QByteArray recibidoSinCorte(std::chrono::milliseconds espera = std::chrono::milliseconds(300)) {
        std::this_thread::sleep_for(espera);
        detiene();
        return leido_;
    }

private:
    void detiene() {
        parar_ = true;
        if (lector_.joinable()) lector_.join();
    }

    void lee(std::chrono::milliseconds espera) {
        static const QByteArray corte = QByteArray::fromHex("1D5600");
        const auto limite = std::chrono::steady_clock::now() + espera;
        while (!parar_ && std::chrono::steady_clock::now() < limite && !leido_.endsWith(corte)) {
            pollfd p{maestro_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
            char buf[512];
            const ssize_t n = ::read(maestro_, buf, sizeof buf);
            if (n > 0) leido_.append(buf, int(n));
        }
    }

    int maestro_ = -1;
    int retenido_ = -1;
    QString esclavo_;
    QByteArray leido_;
    std::atomic<bool> parar_{false};
    std::thread lector_;
};
