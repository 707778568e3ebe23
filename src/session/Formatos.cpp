/*
 * Formats dates, amounts and hours for display, and provides file helpers and a silent query
 * runner. FormateaFecha walks its pattern in runs of one letter. FmtMoneda works on the amount as
 * an integer of ten-thousandths, so its rounding is exact. ConsultaSinAvisos runs open, read and
 * close as separate steps that may each fail alone, and FechaServidor is built on it.
 * ExisteArchivo and CopiaArchivo share one path cleanup, and the copy writes through QSaveFile so
 * a failed copy can be discarded.
 */
#include "session/Formatos.h"

#include "db/BusquedasEmpresa.h"

#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/TextoDB.h"
#include "platform/Error.h"
#include "platform/Fechas.h"
#include "platform/Rutas.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr qint64 Escala = 10000;   // currency: four decimals

[[noreturn]] void desborde() {
    throw ErrorSistema(NumeroError::Desbordamiento, QStringLiteral("Desbordamiento"), QStringLiteral("Formatos"));
}

// An integer with at least two digits ("#####00").
QString dosDigitos(qint64 v) {
    // The absolute value is padded and the sign put in front, so -5 gives "-05".
    const QString cifras = QStringLiteral("%1").arg(v < 0 ? -v : v, 2, 10, QLatin1Char('0'));
    return v < 0 ? QLatin1Char('-') + cifras : cifras;
}

// The integer part with the thousands separator every three digits.
QString agrupaMiles(const QString& cifras, QChar separador) {
    QString r;
    const int n = int(cifras.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // "1234567" (n = 7) gets one at i = 1 and one at i = 4, giving "1.234.567" with ".".
        if (i > 0 && (n - i) % 3 == 0) r += separador;
        r += cifras[i];
    }
    return r;
}

// The decimal count that the setting CantidadDecimales gives: its leading
// number, rounded half to even.
// The text last read and its count are kept: FmtMoneda asks for every
// amount, and the setting seldom changes.
int decimalesDeLaConfiguracion() {
    thread_local QString leido;
    thread_local std::optional<int> cuenta;
    // The cache is per thread and keyed by the text itself, so a changed setting is read again; an
    // overflowing read throws before the cached pair is replaced.
    if (cuenta && gCantidadDecimales == leido) return *cuenta;
    const double v = utiles().NumeroInicial(gCantidadDecimales);
    if (std::fabs(v) > 32767) desborde();
    leido = gCantidadDecimales;
    // nearbyint under the default rounding mode rounds halves to even: 2.5 gives 2.
    cuenta = int(std::nearbyint(v));
    return *cuenta;
}

struct Archivo {
    dev_t dispositivo;
    ino_t nodo;
};

std::optional<Archivo> identidad(const QString& ruta) {
    struct stat st {};
    // stat follows links, so two names of one file give the same device and inode.
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return std::nullopt;
    return Archivo{st.st_dev, st.st_ino};
}

QString rutaDeArchivo(const QString& ruta) {
    QString r = ruta;
    // Quotes are removed anywhere in the text, not only at its ends.
    r.remove(QLatin1Char('"'));
    return Rutas::normaliza(r);
}

} // namespace

QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }

QString FormateaFecha(const QDateTime& momento, const QString& patron) {
    const QDate d = momento.date();
    const QTime t = momento.time();
    QString r;
    QChar anteriorToken;   // letter of the last date or time token
    const int n = int(patron.size());
    for (int i = 0; i < n;) {
        // Letters are matched without regard to case, and a run of one letter is a single token:
        // "dd" has largo 2 and "yyyy" has largo 4.
        const QChar c = patron[i].toLower();
        int largo = 1;
        while (i + largo < n && patron[i + largo].toLower() == c) ++largo;
        auto siguienteToken = [&] {
            for (int j = i + largo; j < n; ++j)
                if (patron[j].isLetter()) return patron[j].toLower();
            return QChar();
        };
        switch (c.unicode()) {
        case 'd': r += largo >= 2 ? dosDigitos(d.day()) : QString::number(d.day()); break;
        case 'm': {
            // In "hh:mm" the previous token is h and in "mm:ss" the next letter is s, so both give
            // minutes; in "dd/mm/yy" neither holds and m stays the month.
            const bool minutos = anteriorToken == QLatin1Char('h') || siguienteToken() == QLatin1Char('s');
            const int v = minutos ? t.minute() : d.month();
            r += largo >= 2 ? dosDigitos(v) : QString::number(v);
            break;
        }
        case 'n': r += largo >= 2 ? dosDigitos(t.minute()) : QString::number(t.minute()); break;
        case 'y':
            // Fewer than four y's give the last two digits: 2024 with "yy" or "yyy" gives "24".
            r += largo >= 4 ? QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'))
                            : dosDigitos(d.year() % 100);
            break;
        case 'h': r += largo >= 2 ? dosDigitos(t.hour()) : QString::number(t.hour()); break;
        case 's': r += largo >= 2 ? dosDigitos(t.second()) : QString::number(t.second()); break;
        // Each "/" becomes the regional date separator; ":" falls to the default case and is
        // copied as it stands.
        case '/': r += QString(largo, regional().separadorFecha()); break;
        default: r += patron.mid(i, largo); break;
        }
        // Only letters update anteriorToken, so the ":" between h and m does not break the minutes
        // rule; any letter counts, even one copied unchanged.
        if (c.isLetter()) anteriorToken = c;
        i += largo;
    }
    return r;
}

QString FmtMoneda(const QVariant& Importe, int Decimales, bool ConSeparadores) {
    // -3 returns the amount's text as NoNulo gives it, with no rounding or separators.
    if (Decimales == -3) return utiles().NoNulo(Importe);
    int n = Decimales == -1 ? decimalesDeLaConfiguracion() : Decimales;
    // -1 is resolved first, so a setting of 0 also falls to the regional currency digits; -2 and
    // any other negative count write no decimals.
    if (n == 0) n = regional().digitosMoneda().value_or(0);
    if (n == -2) n = 0;
    if (n < 0) n = 0;   // a negative count from the setting writes no decimals

    // The amount is held as an integer with four decimals (Escala 10000): 12.345 is 123450.
    qint64 valor = utiles().ValorMoneda(Importe);
    if (n < 4) {
        // Half to even at the n-th decimal.
        qint64 paso = 1;
        // paso is the unit being dropped, 100 for n = 2. Then 123450 gives cociente 1234 and resto
        // 50 = mitad; 1234 is even, so 12.34 results. 123550 gives the odd 1235, which becomes
        // 1236, so 12.36 results.
        for (int i = n; i < 4; ++i) paso *= 10;
        qint64 cociente = valor / paso;
        const qint64 resto = valor % paso;
        const qint64 mitad = paso / 2;
        if (resto > mitad || (resto == mitad && cociente % 2 != 0)) ++cociente;
        else if (resto < -mitad || (resto == -mitad && cociente % 2 != 0)) --cociente;
        // The multiply back is tested before it is made, so a result beyond qint64 raises overflow
        // instead of wrapping.
        if (cociente > std::numeric_limits<qint64>::max() / paso || cociente < std::numeric_limits<qint64>::min() / paso)
            desborde();
        valor = cociente * paso;
    }
    const bool negativo = valor < 0;
    // Negating in unsigned arithmetic keeps even the most negative qint64 representable.
    const quint64 absoluto = negativo ? quint64(0) - quint64(valor) : quint64(valor);
    QString entero = QString::number(absoluto / Escala);
    if (ConSeparadores) entero = agrupaMiles(entero, regional().separadorMiles());
    QString r = negativo ? QLatin1Char('-') + entero : entero;
    if (n > 0) {
        // The four decimals held, cut to n or followed by zeros.
        const quint64 f = absoluto % Escala;
        // After rounding, the digits past n are zero, so the first min(n, 4) are taken and n > 4
        // pads with zeros: 123400 with n = 6 gives "12,340000" under a "," separator.
        const char16_t cuatro[4] = {char16_t(u'0' + f / 1000), char16_t(u'0' + f / 100 % 10),
                                    char16_t(u'0' + f / 10 % 10), char16_t(u'0' + f % 10)};
        r += regional().separadorDecimal();
        r.append(reinterpret_cast<const QChar*>(cuatro), std::min(n, 4));
        if (n > 4) r += QString(n - 4, QLatin1Char('0'));
    }
    return r;
}

QString FormatoHoras(double Minutos, std::int32_t& Horas, std::int32_t& MinutosHora, bool ForzarDosPuntos) {
    QString separador = Cfg(QStringLiteral("SeparadorHora"));
    // A setting made only of blanks counts as empty and gives ":".
    if (ForzarDosPuntos || separador.trimmed().isEmpty()) separador = QStringLiteral(":");

    if (separador != QLatin1String(".")) {
        // Non-finite or huge input raises overflow before the cast to qint64.
        if (!std::isfinite(Minutos) || std::fabs(Minutos) > 9.0e18) desborde();
        // 90.5 minutes rounds to 90, the even neighbour, giving hours 1 and minutes 30, written
        // "01:30".
        const qint64 total = qint64(std::nearbyint(Minutos));   // half to even
        const qint64 horas = total / 60;
        const qint64 minutos = total % 60;
        if (horas > std::numeric_limits<std::int32_t>::max() || horas < std::numeric_limits<std::int32_t>::min())
            desborde();
        Horas = std::int32_t(horas);
        MinutosHora = std::int32_t(minutos);
        return dosDigitos(horas) + separador + dosDigitos(minutos);
    }

    // "#####.00": two decimals (halves away from zero), no digit before the
    // point when the hours are 0; the point is always ".".
    const double horas = Minutos / 60.0;
    if (!std::isfinite(horas) || std::fabs(horas) > 9.0e12) desborde();
    // The hours pass through millionths and then hundredths with +5000, so halves round away from
    // zero on the absolute value. For example, 45 minutes is 0.75 h, which is 750000 millionths
    // and 75 hundredths, written ".75" with no leading digit. A negative value that rounds to 0
    // gets no minus sign.
    const qint64 millonesimas = std::llround(std::fabs(horas) * 1e6);
    const qint64 centesimas = (millonesimas + 5000) / 10000;
    const qint64 entero = centesimas / 100;
    QString r = (horas < 0 && centesimas != 0) ? QStringLiteral("-") : QString();
    if (entero != 0) r += QString::number(entero);
    r += QLatin1Char('.') + QStringLiteral("%1").arg(centesimas % 100, 2, 10, QLatin1Char('0'));
    return r;
}

QDateTime LeeFecha(const QString& texto) {
    const std::optional<QDateTime> f = fechas::leeFecha(texto);
    return f ? QDateTime(f->date(), f->time()) : QDateTime();
}

void ConsultaSinAvisos(DB_Dll& base, QString sql, const std::function<void(ado::Recordset&)>& lectura) {
    ado::Recordset rs;
    const std::vector<std::function<bool()>> pasos = {
        [&] {
            // Each step stands alone, so a failed open or read still lets the close step run.
            base.AbrirRecordset(sql, rs, nullptr, ado::Cursor::ForwardOnly, ado::Bloqueo::ReadOnly, -1, true);
            return true;
        },
        [&] {
            lectura(rs);
            return true;
        },
        [&] {
            base.CierraRecordset(rs);
            return true;
        },
    };
    EjecutaPasos(pasos, [](const ErrorSistema&) { return TrasError::Siguiente; });
}

QDateTime FechaServidor() {
    // The zero date-time stays the result when the reader fails before assigning.
    QDateTime resultado(QDate(1899, 12, 30), QTime(0, 0));
    ConsultaSinAvisos(gBaseDatos(), QStringLiteral("select  getDate() as fecha"), [&](ado::Recordset& rs) {
        if (!rs.EOF_()) {
            const QVariant v = rs.Fields(QStringLiteral("fecha")).Value();
            QDateTime f = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : LeeFecha(v.toString());
            // Milliseconds are dropped to keep the value exact to the second; a text that does not
            // parse is stored as an invalid QDateTime.
            if (f.isValid()) f = QDateTime(f.date(), QTime(f.time().hour(), f.time().minute(), f.time().second()));
            resultado = f;
        } else if (gUtilizarFechaDia) {
            const QDateTime operativa = LeeFecha(Cfg(QStringLiteral("FECHAOPERHASTA")));
            resultado = operativa.isValid() ? operativa : reloj().ahora();
        } else {
            resultado = reloj().ahora();
        }
    });
    return resultado;
}

bool ExisteArchivo(const QString& Ruta) {
    const QString ruta = rutaDeArchivo(Ruta);
    if (ruta.trimmed().isEmpty()) return false;
    return ExisteArchivoLiteral(ruta);
}

bool CopiaArchivo(const QString& Origen, const QString& Destino) {
    if (!ExisteArchivo(Origen)) return false;
    const QString origen = rutaDeArchivo(Origen);
    const QString destino = rutaDeArchivo(Destino);
    // A destination that is a folder is refused rather than copied into.
    if (destino.trimmed().isEmpty() || QFileInfo(destino).isDir()) return false;

    // The same file under another name: copying would first empty it.
    const auto a = identidad(origen);
    const auto b = identidad(destino);
    // Identity is tested only when both stat calls succeed; a destination that does not exist yet
    // goes on to the copy.
    if (a && b && a->dispositivo == b->dispositivo && a->nodo == b->nodo) return true;

    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly)) return false;
    QSaveFile salida(destino);
    salida.setDirectWriteFallback(true);
    if (!salida.open(QIODevice::WriteOnly)) return false;
    QByteArray bloque;
    while (!entrada.atEnd()) {
        // Reading in 64 KiB blocks keeps memory bounded for a file of any size.
        bloque = entrada.read(1 << 16);
        // An empty block together with an error is a failed read; cancelWriting discards what was
        // written so far.
        if (bloque.isEmpty() && entrada.error() != QFileDevice::NoError) {
            salida.cancelWriting();
            return false;
        }
        if (salida.write(bloque) != bloque.size()) {
            salida.cancelWriting();
            return false;
        }
    }
    // A read error on the last block ends the loop without passing the test inside it, so it is
    // caught here.
    if (entrada.error() != QFileDevice::NoError) {
        salida.cancelWriting();
        return false;
    }
    // The copy counts only when commit succeeds.
    return salida.commit();
}

bool TieneApostrofe(const QString& Texto) { return Texto.contains(QLatin1Char('\'')); }
