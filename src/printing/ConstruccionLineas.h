#pragma once
// How the print-line builders (commercial documents, receipts) run their
// statements and steps: one transaction on the main connection, one error
// trap, and the literals of their statements.
//
// - Paso runs one step: the error numbers the builder passes over go by
//   without a message; any other error goes to the shared error dialog with
//   the builder's name, whose answer 4 runs the step again, 5 goes on after
//   it, and any other leaves the build (Abandono is thrown). A failed read
//   is never a shorter list: a failure the database class already showed
//   (FallaYaAvisada, or a query AbrirRecordset left closed:
//   ExigeConsultaAbierta)
//   leaves the build without a second box, and one the recordset keeps
//   until it is closed (FallaQueQueda) is shown once, OK only, and leaves
//   it, since neither Retry nor Ignore could get past it.
// - Ejecuta runs a statement through the quiet EjecutaConsultaSQL and reads
//   DB_Dll::UltimoRechazo(): a statement the database refused is shown once
//   (the error dialog, OK only; or the database's description alone in a
//   box titled with the program's name) and leaves the build.
// - Inicia / Confirma / Revierte: the build's transaction. A commit that
//   fails (one that gives up waiting for other programs' reading) is shown
//   like any failure to start it, and the build is rolled back. Revierte
//   does nothing when no transaction is open (or it was committed); a
//   rollback that fails is shown once, OK only, with the builder's name.
//   The object rolls back an open one when it goes away.
//
// Do not start a build inside another transaction of the main connection:
// its rollback would undo that one too.

#include "platform/Error.h"

#include <QString>
#include <functional>
#include <vector>

class ConstruccionLineas {
public:
    // Thrown when the build must end: rolled back, the caller told.
    struct Abandono {};

    ConstruccionLineas(QString rutina, std::vector<long> erroresSilenciosos);
    ~ConstruccionLineas();
    ConstruccionLineas(const ConstruccionLineas&) = delete;
    ConstruccionLineas& operator=(const ConstruccionLineas&) = delete;

    void Paso(const std::function<void()>& paso);
    // How a refused statement is shown: the error dialog (OK only), or the
    // database's description alone in a box titled with the program's name.
    enum class AvisoRechazo { Dialogo, Descripcion };
    void Ejecuta(QString sentencia, AvisoRechazo aviso = AvisoRechazo::Dialogo);
    // Shows the failure once (OK only, with the builder's name) and leaves.
    [[noreturn]] void Rechaza(const ErrorSistema& error);
    // The same for a row the database would not take.
    [[noreturn]] void RechazaFila(const ErrorSistema& error, AvisoRechazo aviso = AvisoRechazo::Dialogo);

    void Inicia();
    void Confirma();
    void Revierte();

    // SQL literals: a text between apostrophes (apostrophes doubled), a
    // number ("." as decimal point; empty is 0).
    static QString Texto(const QString& valor);
    static QString Numero(const QString& valor);
    // The condition on USUARIO for deletes and updates: the key trimmed and
    // compared exactly (letter case counts), so that the rows of the raw key
    // ("pc1|ana") and of the session key ("PC1|ANA") never touch each other.
    static QString CondicionUsuario(const QString& clave);
    // A settings flag: on when Cfg(clave) equals "SI" without regard to case
    // (not trimmed: " SI" is off).
    static bool Activado(const QString& clave);

    // A failure the recordset keeps until it is closed (its rows changed
    // under a Retry, or its connection is gone): running the step again
    // would meet it again.
    static bool FallaQueQueda(const ErrorSistema& error);

    const QString& Rutina() const { return rutina_; }

private:
    void transaccion(const std::function<void()>& paso);

    QString rutina_;
    std::vector<long> silenciosos_;
    bool abierta_ = false;
};
