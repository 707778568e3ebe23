#pragma once
// The machine the program runs on: clock, environment and regional settings.
//
// Each is a small interface with a shared object (the real machine unless a
// test installed a double; the doubles are in tests/common/SistemaFijo.h).

#include <QDateTime>
#include <QString>
#include <optional>

class Reloj {
public:
    virtual ~Reloj() = default;
    virtual QDateTime ahora() const = 0;
};

class Ambiente {
public:
    virtual ~Ambiente() = default;
    // Environment variable; nullopt when it is not defined.
    virtual std::optional<QString> variable(const QString& nombre) const = 0;
    virtual QString nombreEquipo() const = 0;
    // What tells this machine from another of the same name: its machine
    // id (/etc/machine-id, or D-Bus's copy of it); where there is none,
    // the id of the running boot. Empty when not even that can be read.
    virtual QString identificadorEquipo() const = 0;
    virtual QString usuario() const = 0;
    // The system temporary folder (no trailing separator).
    virtual QString carpetaTemporalSistema() const = 0;
};

enum class OrdenFecha { DiaMesAnio, MesDiaAnio, AnioMesDia };

class Regional {
public:
    virtual ~Regional() = default;
    virtual QChar separadorDecimal() const = 0;
    virtual QChar separadorMiles() const = 0;
    // Currency digits of the user's locale; nullopt when it cannot be told.
    virtual std::optional<int> digitosMoneda() const = 0;
    virtual OrdenFecha ordenFecha() const = 0;
    virtual QChar separadorFecha() const = 0;
};

Reloj& reloj();
Ambiente& ambiente();
Regional& regional();
void estableceReloj(Reloj* r);        // nullptr: the real one
void estableceAmbiente(Ambiente* a);  // nullptr: the real one
void estableceRegional(Regional* r);  // nullptr: the real one

// Real implementations.
class RelojSistema : public Reloj {
public:
    QDateTime ahora() const override;
};

class AmbienteSistema : public Ambiente {
public:
    std::optional<QString> variable(const QString& nombre) const override;
    QString nombreEquipo() const override;
    QString identificadorEquipo() const override;
    QString usuario() const override;
    QString carpetaTemporalSistema() const override;
};

// Reads the process locale (LC_NUMERIC / LC_MONETARY / LC_TIME through QLocale).
class RegionalSistema : public Regional {
public:
    QChar separadorDecimal() const override;
    QChar separadorMiles() const override;
    std::optional<int> digitosMoneda() const override;
    OrdenFecha ordenFecha() const override;
    QChar separadorFecha() const override;
};
