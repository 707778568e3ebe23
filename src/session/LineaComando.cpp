#include "session/LineaComando.h"

namespace {

// Blanks (spaces) removed at both ends, as the suite trims.
QString recortaBlancos(const QString& s) {
    qsizetype i = 0;
    qsizetype j = s.size();
    while (i < j && s[i] == QLatin1Char(' ')) ++i;
    while (j > i && s[j - 1] == QLatin1Char(' ')) --j;
    return s.mid(i, j - i);
}

} // namespace

QString ValorLineaComando(const QString& texto, const QString& clave, bool* encontrada) {
    const qsizetype inicio = texto.indexOf(clave, 0, Qt::CaseInsensitive);
    if (encontrada) *encontrada = inicio >= 0;
    if (inicio < 0 || clave.isEmpty()) return {};
    const qsizetype desde = inicio + clave.size();
    const qsizetype fin = texto.indexOf(QLatin1Char(';'), desde);
    if (fin < 0) return {};
    QString valor = texto.mid(desde, fin - desde);
    valor.remove(QLatin1Char('='));
    return recortaBlancos(valor);
}

ValoresLineaComando LeeLineaComando(const QString& texto) {
    ValoresLineaComando v;
    v.ParametroAdicional = ValorLineaComando(texto, QStringLiteral("@ParametroAdicional"));
    v.Menu = ValorLineaComando(texto, QStringLiteral("@Menu"));
    v.Server = ValorLineaComando(texto, QStringLiteral("@Server"));
    v.DbName = ValorLineaComando(texto, QStringLiteral("@DbName"));
    v.Usuario = ValorLineaComando(texto, QStringLiteral("@Usuario"));
    v.Password = ValorLineaComando(texto, QStringLiteral("@Password"));
    v.UsuarioLogeado = ValorLineaComando(texto, QStringLiteral("@UsuarioLogeado"));
    bool conCaja = false;
    v.Caja = ValorLineaComando(texto, QStringLiteral("@Caja"), &conCaja);
    if (!conCaja) v.Caja = QStringLiteral("1");
    return v;
}

QString NombreServidor(const QString& Servidor) {
    QString r = Servidor;
    if (const qsizetype barra = r.indexOf(QLatin1Char('/')); barra >= 0) r = r.mid(barra + 1);
    if (const qsizetype dosPuntos = r.indexOf(QLatin1Char(':')); dosPuntos >= 0) r = r.left(dosPuntos);
    return r;
}
