/*
 * Copies settings rows read through Cfg into session values, one key per step, so a failing key
 * leaves its value as it was and the next step still runs. The order of the steps matters: the
 * Merkal step comes after CantidadDecimales so it can replace it, and the cyan default comes after
 * CFondo is read. The file also holds the rounding and list-splitting helpers the readers share.
 */
#include "session/CargaConfiguracion.h"

#include "db/ProcesaError.h"
#include "db/Sinonimos.h"
#include "db/TextoDB.h"
#include "platform/Error.h"
#include "platform/Utiles.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <vector>

namespace {

constexpr std::int32_t kCian = 0xFFFF00;

bool esSi(const QString& valor) { return valor.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }

// Blank or all spaces is false; any other text except "NO" is true, so "SI", "1" or "X" all count.
bool noEsNo(const QString& valor) {
    if (valor.trimmed().isEmpty()) return false;
    return valor.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
}

std::int32_t color(const QString& valor) {
    // A value out of the 32-bit range throws the overflow error, which the step's handler passes
    // over, so the color keeps its previous value.
    return static_cast<std::int32_t>(RedondeaEnRango(utiles().ValorNumerico(valor), -2147483648.0, 2147483647.0));
}

} // namespace

double RedondeaEnRango(double valor, double minimo, double maximo) {
    // Halves go to even (2.5 gives 2). The negated test also rejects NaN; 2147483647.6 rounds to
    // 2147483648, above the maximum, and throws.
    const double v = std::nearbyint(valor);
    if (!(v >= minimo && v <= maximo))
        throw ErrorSistema(NumeroError::Desbordamiento, QStringLiteral("Desbordamiento"));
    return v;
}

QString NombreProgramaActual() { return texto_db::nombrePrograma(); }

QStringList ListaDeNombres(const QString& texto) {
    // Static, so the pattern is built once. "A; B,,C " gives A, B and C.
    static const QRegularExpression separador(QStringLiteral("[;,]"));
    QStringList r;
    for (const QString& parte : texto.split(separador))
        if (const QString n = parte.trimmed(); !n.isEmpty()) r << n;
    return r;
}

// The folder argument is not used.
void LeeConfiguracion(const QString& /*Carpeta*/) {
    const std::vector<std::function<bool()>> pasos = {
        [] {
            // Set in lower case here; the readers fill in a name only when it is blank, so this
            // one is kept.
            gTablaConfiguracion = QStringLiteral("ta_configuracion");
            return true;
        },
        [] {
            gCantidadDecimales = Cfg(QStringLiteral("CantidadDecimales"));
            return true;
        },
        [] {
            gConfidencialidad = esSi(Cfg(QStringLiteral("SS_CONFIDENCIALIDAD")));
            return true;
        },
        [] {
            const QStringList ventas = ListaDeNombres(Cfg(QLatin1String(kClaveProgramasVentas)));
            // The running program is matched against the list ignoring case; programs outside it
            // keep the value read above.
            if (!ventas.contains(NombreProgramaActual(), Qt::CaseInsensitive)) return true;
            const QString merkal = Cfg(QStringLiteral("CantidadDecimalesMerkal"));
            // Only a leading number above 0 counts: "2" replaces the value with "2", while "0" or
            // blank leaves the earlier one.
            if (utiles().NumeroInicial(merkal) > 0) gCantidadDecimales = merkal;
            return true;
        },
        [] {
            gColorFondo = color(Cfg(QStringLiteral("CFondo")));
            return true;
        },
        [] {
            gColorLetra = color(Cfg(QStringLiteral("CLetra")));
            return true;
        },
        [] {
            // Runs even when the CFondo step failed, so a color still 0 from before also becomes
            // cyan.
            if (gColorFondo == 0) gColorFondo = kCian;
            return true;
        },
        [] {
            gMaderera = noEsNo(Cfg(QStringLiteral("MADERERA")));
            return true;
        },
        [] {
            gUtilizarFechaDia = esSi(Cfg(QStringLiteral("UTILIZARFECHADIA")));
            return true;
        },
        [] {
            gExentosDeposito = Cfg(sinonimos::ExencionesSinonimos::claveDeposito).trimmed();
            gExentosFamilias = Cfg(sinonimos::ExencionesSinonimos::claveFamilias).trimmed();
            return true;
        },
    };
    // Every failure goes on to the next step, with no message.
    EjecutaPasos(pasos, [](const ErrorSistema&) { return TrasError::Siguiente; });
}
