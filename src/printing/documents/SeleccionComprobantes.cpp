/*
 * Checks a document selection and turns it into the WHERE clause that picks its documents: the
 * type always, then the number list if it is non-empty, else the id list if it is not blank, else
 * a range of numbers and complements. Each list element and each complement must match a pattern
 * and is written again in a fixed form, so only these rewritten values reach the clause. A value
 * that does not match throws an invalid-argument system error, and no clause is returned.
 */
#include "printing/documents/SeleccionComprobantes.h"

#include "db/DB_Dll.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kNoSeGenera = QStringLiteral(" No se generan las líneas de impresión.");

// The message always ends with kNoSeGenera.
[[noreturn]] void invalida(const QString& mensaje) {
    throw ErrorSistema(NumeroError::ArgumentoInvalido, mensaje + kNoSeGenera,
                       QStringLiteral("GeneraAuxiliarComprobantes"));
}

QString texto(const QString& valor) { return gBaseDatos().SQLValue(QVariant(valor)); }

// The first group of `forma` in each comma-separated element of the list;
// the operator is told `mensaje` (with the list) when one does not match.
QStringList elementos(const QString& lista, const QRegularExpression& forma, const QString& mensaje) {
    QStringList r;
    for (const QString& parte : lista.split(u',')) {
        const QRegularExpressionMatch m = forma.match(parte);
        // One bad element refuses the whole list; an empty element, as the one after the comma in
        // "12,", matches neither pattern.
        if (!m.hasMatch()) invalida(mensaje.arg(lista));
        r << m.captured(1);
    }
    return r;
}

// "'000100000123A', '000100000124A'": each number written again as a literal.
QString listaDeNumeros(const QString& lista) {
    static const QRegularExpression forma(QStringLiteral("^\\s*'([^']{13})'\\s*$"));
    QStringList literales;
    for (const QString& numero :
         elementos(lista, forma,
                   QStringLiteral("La lista de comprobantes no es válida: \"%1\". Cada número va entre apóstrofos, "
                                  "con sus 13 caracteres, separado del siguiente por una coma.")))
        literales << texto(numero);
    return literales.join(u',');
}

// "12, 15": whole numbers separated by commas.
QString listaDeIds(const QString& lista) {
    // At most 18 digits, so toLongLong cannot overflow; leading zeros drop: " 007, 15" gives
    // "7,15".
    static const QRegularExpression forma(QStringLiteral("^\\s*(\\d{1,18})\\s*$"));
    QStringList numeros;
    for (const QString& id : elementos(lista, forma,
                                       QStringLiteral("La lista de identificadores no es válida: \"%1\". Se esperan "
                                                      "números enteros separados por comas.")))
        numeros << QString::number(id.toLongLong());
    return numeros.join(u',');
}

// A complement: a whole number, written as one.
QString complemento(const QString& valor, bool vacioEsCero) {
    static const QRegularExpression forma(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (vacioEsCero && valor.trimmed().isEmpty()) return QStringLiteral("0");
    bool ok = false;
    // A pattern mismatch leaves ok false, and so does a value too large for a long long, such as
    // twenty nines, which passes the pattern; " +7 " gives "7".
    const qlonglong n = forma.match(valor).hasMatch() ? valor.trimmed().toLongLong(&ok) : 0;
    if (!ok) invalida(QStringLiteral("El complemento del comprobante no es un número entero: \"%1\".").arg(valor));
    return QString::number(n);
}

} // namespace

QString FiltroComprobantes(const SeleccionComprobantes& s) {
    const QString tipo = QStringLiteral(" WHERE TC = ") + texto(s.tc);
    if (!s.listaComprobantes.isEmpty())
        return tipo + QStringLiteral(" AND IdComprobante IN ( ") + listaDeNumeros(s.listaComprobantes) +
               QStringLiteral(")");
    // An id list of blanks alone counts as absent, while the number list is used whenever it is
    // non-empty.
    if (!s.listaIds.trimmed().isEmpty())
        return tipo + QStringLiteral(" AND ID IN(") + listaDeIds(s.listaIds) + QStringLiteral(")");

    const QString primero = (s.sucursalDesde + s.numeroDesde + s.letraDesde).trimmed();
    const QString ultimo = (s.sucursalHasta + s.numeroHasta + s.letraHasta).trimmed();
    // The first complement is required: a blank one is refused, while a blank last complement
    // means 0.
    const QString desde = complemento(s.complementoDesde, false);
    QString hasta;
    // Upper bound: none when both ends are empty; with only the last number empty, the first
    // number and complement close the range, so only that one document matches; otherwise the last
    // number and complement close it.
    if (primero.isEmpty() && ultimo.isEmpty())
        hasta.clear();
    else if (ultimo.isEmpty())
        hasta = QStringLiteral(" AND IDCOMPROBANTE <= ") + texto(primero) + QStringLiteral(" AND IDCOMPLEMENTO <= ") + desde;
    else
        hasta = QStringLiteral(" AND IDCOMPROBANTE <= ") + texto(ultimo) + QStringLiteral(" AND IDCOMPLEMENTO <= ") +
                complemento(s.complementoHasta, true);
    return tipo + QStringLiteral(" AND IDCOMPROBANTE >= ") + texto(primero) + QStringLiteral(" AND IDCOMPLEMENTO >= ") +
           desde + hasta;
}
