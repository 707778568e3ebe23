/*
 * Splits "|"-separated batch lists and keeps the batches whose quantity is above zero. Each
 * routine runs as a list of steps through ejecuta, and the lambdas share locals by reference to
 * carry state from one step to the next. Cuenta_Series_Lotes splits both lists with
 * Cuenta_Series_Y_Lotes, then walks the batches in a second run of steps.
 */
#include "printing/documents/SeriesYLotes.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "platform/Utiles.h"

#include <functional>
#include <vector>

namespace {

const QChar kSeparador = QLatin1Char('|');
const QString kCaracter255 = QString(QChar(0xFF));

// Runs the steps under the routine's error dialog.
void ejecuta(const QString& rutina, const std::vector<std::function<bool()>>& pasos) {
    EjecutaPasos(pasos, [&](const ErrorSistema& e) {
        return trasRespuesta(gBaseDatos().TratamientoErrores(e, BotonesError, rutina));
    });
}

} // namespace

void Cuenta_Series_Y_Lotes(const QString& texto, QStringList& elementos) {
    QString resto;
    qsizetype p = -1;
    ejecuta(QStringLiteral("Cuenta_Series_Y_Lotes%"),
            {[&] {
                 // Starting from one empty entry means each piece is written into the last entry
                 // and a fresh empty one is appended, so the list always ends with an empty entry.
                 elementos = QStringList{QString()};
                 resto = texto.trimmed();
                 if (resto.startsWith(kSeparador)) resto.remove(0, 1);
                 p = resto.indexOf(kSeparador);
                 return true;
             },
             [&] {
                 // With no separator, the whole text is the only entry. Returning false ends the
                 // steps, so the loop below never runs without a separator.
                 if (p >= 0) return true;
                 if (!resto.isEmpty()) {
                     elementos.last() = resto.trimmed();
                     elementos.append(QString());
                 }
                 return false;
             },
             [&] {
                 for (;;) {
                     elementos.last() = resto.left(p).trimmed();
                     elementos.append(QString());
                     resto = resto.mid(p + 1);
                     if (resto.trimmed().isEmpty()) return true;
                     p = resto.indexOf(kSeparador);
                     // A last piece with no closing "|" is taken to the end: "B1|B2" gives "B1",
                     // then "B2" with p set to 2, leaving ["B1", "B2", ""].
                     if (p < 0) p = resto.size();
                 }
             }});
}

QString Cuenta_Series_Lotes(QString& lista, const QString& cantidades) {
    QStringList cantidad, lotes;
    QString resultado;
    bool leidas = false, completo = false;
    const QString rutina = QStringLiteral("Cuenta_Series_Lotes");
    std::vector<std::function<bool()>> pasos = {
        [&] {
            lista = utiles().QuitaCaracteres(lista, kCaracter255);
            return true;
        },
        [&] {
            Cuenta_Series_Y_Lotes(cantidades, cantidad);
            Cuenta_Series_Y_Lotes(lista, lotes);
            leidas = true;
            return true;
        }};
    ejecuta(rutina, pasos);
    if (!leidas) return {};
    // One step per batch: a quantity that cannot be read leaves that batch
    // out. The empty entry that ends the list is no batch.
    std::vector<std::function<bool()>> porLote;
    for (qsizetype i = 0; i + 1 < lotes.size(); ++i)
        porLote.push_back([&, i] {
            if (i < cantidad.size() && utiles().ValorMoneda(cantidad[i]) > 0) resultado += lotes[i] + QLatin1Char(' ');
            return true;
        });
    porLote.push_back([&] {
        completo = true;
        return true;
    });
    ejecuta(rutina, porLote);
    return completo ? resultado : QString();
}
