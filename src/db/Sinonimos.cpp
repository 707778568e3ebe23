#include "db/Sinonimos.h"

#include "db/TokensSQL.h"

#include <QRegularExpression>

namespace sinonimos {
namespace {

constexpr auto CI = Qt::CaseInsensitive;

struct Sinonimo {
    const char16_t* tabla;
    const char16_t* sinonimo;
};

// In the order they are replaced.
constexpr Sinonimo kCuentas{u"MA_CUENTAS", u"SS_MA_CUENTAS"};
constexpr Sinonimo kDeposito{u"V_TA_DEPOSITO", u"SS_V_TA_DEPOSITO"};
constexpr Sinonimo kAsientos{u"MV_ASIENTOS", u"SS_MV_ASIENTOS"};
constexpr Sinonimo kFamilias{u"V_TA_FAMILIAS", u"SS_V_TA_FAMILIAS"};
constexpr Sinonimo kCajas{u"V_TA_CAJAS", u"SS_V_TA_CAJAS"};
constexpr Sinonimo kDiario{u"AC_CUENTASDIARIO", u"SS_AC_CUENTASDIARIO"};
constexpr Sinonimo kDiarioCentro{u"AC_CUENTASDIARIO_CCOSTO", u"SS_AC_CUENTAS_DIARIO_CCOSTO"};

// The table as a whole word: after a blank or "(" and before a blank, or
// after a blank, "(" or "," and before ".".
void aplica(QString& s, const Sinonimo& x) {
    const QString t = QString::fromUtf16(x.tabla);
    const QString n = QString::fromUtf16(x.sinonimo);
    s.replace(u' ' + t + u' ', u' ' + n + u' ', CI);
    s.replace(u'(' + t + u' ', u'(' + n + u' ', CI);
    s.replace(u' ' + t + u'.', u' ' + n + u'.', CI);
    s.replace(u'(' + t + u'.', u'(' + n + u'.', CI);
    s.replace(u',' + t + u'.', u',' + n + u'.', CI);
}

// Program file names compare without folder, ".exe" or case.
QString nombrePrograma(QString p) {
    p = p.trimmed();
    p = p.mid(int(std::max(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\'))) + 1);
    if (p.endsWith(u".exe", CI)) p.chop(4);
    return p;
}

bool exento(const QStringList& lista, const QString& programa) {
    const QString p = nombrePrograma(programa);
    if (p.isEmpty()) return false;
    for (const auto& x : lista)
        if (nombrePrograma(x).compare(p, CI) == 0) return true;
    return false;
}

QStringList lista(const QString& texto) {
    QStringList r;
    for (const auto& x : texto.split(QRegularExpression(QStringLiteral("[;,]"))))
        if (!x.trimmed().isEmpty()) r << x.trimmed();
    return r;
}

const QString kMarca = QStringLiteral("@Admin_");

// Runs `cambia` over every stretch of the statement that lies outside its
// quoted texts ('...', N'...') and puts the texts back as they were: a value
// is stored as it was typed, whatever it holds. None of the rewritten forms
// holds an apostrophe, so no form can reach across a text.
template <typename F>
QString fueraDeTextos(const QString& sql, F cambia) {
    QString r;
    QString tramo;
    r.reserve(sql.size());
    for (const sql::Token& t : sql::tokeniza(sql)) {
        if (t.tipo != sql::Token::Tipo::Texto) {
            tramo += t.texto;
            continue;
        }
        cambia(tramo);
        r += tramo;
        r += t.texto;
        tramo.clear();
    }
    cambia(tramo);
    return r + tramo;
}

void quitaMarcas(QString& s) { s.remove(kMarca, CI); }

}  // namespace

QString sinTextos(const QString& sql) {
    if (!sql.contains(u'\'')) return sql;
    QString r;
    r.reserve(sql.size());
    for (const sql::Token& t : sql::tokeniza(sql)) r += t.tipo == sql::Token::Tipo::Texto ? QStringLiteral("''") : t.texto;
    return r;
}

QString sinMarcas(const QString& sql) {
    if (!sql.contains(kMarca, CI)) return sql;
    return fueraDeTextos(sql, quitaMarcas);
}

ExencionesSinonimos ExencionesSinonimos::desdeTextos(const QString& deposito, const QString& familias) {
    return {lista(deposito), lista(familias)};
}

QString SS_TSinonimos(const QString& sql, bool esAdmin, bool confidencialidad, const QString& programa,
                      const ExencionesSinonimos& exenciones) {
    if (esAdmin) return sinMarcas(sql);
    if (sinTextos(sql).contains(u"MV_ASIENTOS", CI) && !confidencialidad) return sinMarcas(sql);
    const bool deposito = !exento(exenciones.deposito, programa);
    const bool familias = !exento(exenciones.familias, programa);
    return fueraDeTextos(sql, [&](QString& s) {
        aplica(s, kCuentas);
        s.replace(QStringLiteral("{MA_CUENTAS."), QStringLiteral("{SS_MA_CUENTAS."), CI);
        s.replace(QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"), CI);
        if (deposito) aplica(s, kDeposito);
        aplica(s, kAsientos);
        if (familias) aplica(s, kFamilias);
        aplica(s, kCajas);
        aplica(s, kDiario);
        aplica(s, kDiarioCentro);
        quitaMarcas(s);
    });
}

}  // namespace sinonimos
