#pragma once
// The connection dialog as the database class sees it: it gets the four
// connection values and the platform, shows them to the operator modally
// and tells whether the operator accepted them.
//
// The connection window installs itself here; until one is installed the
// dialog asks nothing and answers "cancelled". Tests install a scripted one.

#include <QString>

struct DatosAcceso {
    QString DbName;
    QString Servidor;
    QString UserId;
    QString UserPassword;
    int Plataforma = 0;   // item of the platform list: 0 "SQL Server", 1 "ORACLE"
};

class DialogoAcceso {
public:
    virtual ~DialogoAcceso() = default;
    // Shows the dialog with `datos` in its fields; when the operator accepts,
    // `datos` holds what was typed and chosen and the result is true.
    virtual bool Muestra(DatosAcceso& datos) = 0;
    // Hides the dialog before it is shown again after a failed attempt.
    virtual void Oculta() {}
};

// The shared dialog (never null).
DialogoAcceso& dialogoAcceso();
// Installs another one (not owned); nullptr restores the default.
DialogoAcceso* estableceDialogoAcceso(DialogoAcceso* d);
