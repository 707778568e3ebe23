/*
 * Implements the clock, the environment and the regional settings of the real machine. reloj(),
 * ambiente() and regional() return the object a test installed, or else the real one held in a
 * file-scope static. The installed pointers are not owned, and nullptr restores the real object.
 */
#include "platform/Sistema.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <cstdlib>
#include <unistd.h>
#include <pwd.h>

namespace {
RelojSistema gRelojSistema;
AmbienteSistema gAmbienteSistema;
RegionalSistema gRegionalSistema;
Reloj* gReloj = nullptr;
Ambiente* gAmbiente = nullptr;
Regional* gRegional = nullptr;
} // namespace

Reloj& reloj() { return gReloj ? *gReloj : gRelojSistema; }
Ambiente& ambiente() { return gAmbiente ? *gAmbiente : gAmbienteSistema; }
Regional& regional() { return gRegional ? *gRegional : gRegionalSistema; }
void estableceReloj(Reloj* r) { gReloj = r; }
void estableceAmbiente(Ambiente* a) { gAmbiente = a; }
void estableceRegional(Regional* r) { gRegional = r; }

QDateTime RelojSistema::ahora() const { return QDateTime::currentDateTime(); }

std::optional<QString> AmbienteSistema::variable(const QString& nombre) const {
    const QByteArray clave = nombre.toLocal8Bit();
    const char* v = std::getenv(clave.constData());
    if (!v) return std::nullopt;
    return QString::fromLocal8Bit(v);
}

QString AmbienteSistema::nombreEquipo() const {
    QString n = QSysInfo::machineHostName();
    const int punto = n.indexOf('.');
    // Only the first label of the host name is kept: "caja.dominio" gives "caja". A name that
    // starts with "." is kept whole, because punto must be above 0.
    return punto > 0 ? n.left(punto) : n;
}

QString AmbienteSistema::identificadorEquipo() const {
    // Read once: it does not change while the program runs.
    static const QString id = [] {
        for (const char* archivo : {"/etc/machine-id", "/var/lib/dbus/machine-id", "/proc/sys/kernel/random/boot_id"}) {
            QFile f(QString::fromLatin1(archivo));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString leido = QString::fromLatin1(f.read(64)).trimmed();
            if (!leido.isEmpty()) return leido;
        }
        return QString();
    }();
    return id;
}

QString AmbienteSistema::usuario() const {
    // The account name of the effective uid comes from the password database. USER is used only
    // when that lookup fails.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    if (auto u = variable(QStringLiteral("USER"))) return *u;
    return {};
}

QString AmbienteSistema::carpetaTemporalSistema() const { return QDir::tempPath(); }

QChar RegionalSistema::separadorDecimal() const {
    const QString s = QLocale().decimalPoint();
    // QLocale returns a string. Its first character is taken, and "." is used when it is empty.
    return s.isEmpty() ? QChar('.') : s.front();
}

QChar RegionalSistema::separadorMiles() const {
    const QString s = QLocale().groupSeparator();
    return s.isEmpty() ? QChar(',') : s.front();
}

std::optional<int> RegionalSistema::digitosMoneda() const {
    // The locale's currency format: count the digits after the decimal point
    // of one unit written as money.
    const QLocale l;
    // The currency symbol is given as " ", so the symbol itself adds no digits to the count.
    const QString s = l.toCurrencyString(1.0, QStringLiteral(" "));
    const QString dec = l.decimalPoint();
    if (dec.isEmpty()) return std::nullopt;
    // The digits are counted after the last decimal point: "1,00 " with "," as the point gives 2.
    // A format with no point gives 0.
    const int p = s.lastIndexOf(dec);
    if (p < 0) return 0;
    int n = 0;
    for (int i = p + dec.size(); i < s.size() && s[i].isDigit(); ++i) ++n;
    return n;
}

OrdenFecha RegionalSistema::ordenFecha() const {
    const QString f = QLocale().dateFormat(QLocale::ShortFormat).toLower();
    const auto d = f.indexOf('d'), m = f.indexOf('m'), y = f.indexOf('y');
    // For example, "yyyy-mm-dd" gives AnioMesDia and "m/d/yy" gives MesDiaAnio. "dd/mm/yyyy", and
    // any format without these letters, falls through to DiaMesAnio.
    if (y >= 0 && y < m && y < d) return OrdenFecha::AnioMesDia;
    if (m >= 0 && m < d) return OrdenFecha::MesDiaAnio;
    return OrdenFecha::DiaMesAnio;
}

QChar RegionalSistema::separadorFecha() const {
    const QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // A locale that writes the month as a word (the C locale: "d MMM yyyy")
    // has no numeric date separator: take the usual "/".
    if (f.contains(QStringLiteral("MMM"))) return '/';
    for (QChar c : f)
        if (!c.isLetter()) return c;
    return '/';
}
