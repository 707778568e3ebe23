#pragma once
// Error value raised by the program's layers: a number, a description and
// the source that raised it, as the error dialogs and error logs show them.

#include <QString>
#include <exception>
#include <string>

class ErrorSistema : public std::exception {
public:
    ErrorSistema(long numero, QString descripcion, QString origen = {})
        : Number(numero), Description(std::move(descripcion)), Source(std::move(origen)),
          texto_(Description.toStdString()) {}

    const char* what() const noexcept override { return texto_.c_str(); }

    long Number = 0;
    QString Description;
    QString Source;
    // Already put before the operator, who answered it there (a failure of
    // the database class's own box): a trap ends its procedure without
    // asking again.
    bool Avisado = false;

private:
    std::string texto_;
};

// Numbers the program's own layers raise (kept in one place so the error
// dialogs and the tests agree on them).
namespace NumeroError {
constexpr long ArchivoNoEncontrado = 53;
constexpr long PermisoDenegado = 70;
constexpr long RutaNoEncontrada = 76;
constexpr long ArgumentoInvalido = 5;
constexpr long SubindiceFueraDeRango = 9;
constexpr long Desbordamiento = 6;
constexpr long TipoNoCoincide = 13;
constexpr long ObjetoRequerido = 424;
constexpr long SubindiceFueraDeIntervalo = 9;
constexpr long ArchivoExistente = 58;
}
