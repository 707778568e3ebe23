/*
 * Builds INSERT and UPDATE text from column and value pairs. AgregaCampo turns each value into an
 * SQL literal through the main database object and appends the pair to the shared gCampos.
 * ArmaSentenciaSQL or ArmaInsert then join the pairs into statement text, and both refuse an empty
 * list. The list must be filled before either builder runs: ArmaSentenciaSQL leaves one blank pair
 * behind unless told to keep the list, and ArmaInsert empties it only when asked.
 */
#include "db/ConstructoresSQL.h"

#include "db/DB_Dll.h"
#include "platform/Error.h"

std::vector<RegCampoValor> gCampos;

namespace {


// Error 9 (subscript out of range) when there is nothing to build from; both builders call this
// before writing any text.
void exigeCampos(const std::vector<RegCampoValor>& campos) {
    if (campos.empty())
        throw ErrorSistema(NumeroError::SubindiceFueraDeIntervalo,
                           QStringLiteral("La lista de campos de la sentencia esta vacia"));
}

// "(a,b,c) VALUES (1,2,3)" appended to `sql`.
void columnasYValores(QString& sql, const std::vector<RegCampoValor>& campos) {
    // 12 covers ") VALUES (" (10 characters) plus the outer "(" and ")"; each pair adds its two
    // texts and two separators. Example: Campo "A" and Valor "1" reserve 12+1+1+2 = 16 more
    // characters.
    qsizetype largo = 12;
    for (const auto& c : campos) largo += c.Campo.size() + c.Valor.size() + 2;
    sql.reserve(sql.size() + largo);
    sql += QLatin1Char('(');
    for (size_t i = 0; i < campos.size(); ++i) {
        if (i) sql += QLatin1Char(',');
        sql += campos[i].Campo;
    }
    sql += QStringLiteral(") VALUES (");
    for (size_t i = 0; i < campos.size(); ++i) {
        if (i) sql += QLatin1Char(',');
        sql += campos[i].Valor;
    }
    sql += QLatin1Char(')');
}

} // namespace

void AgregaCampo(const QString& Campo, const QString& Valor, const QString& Tipo, bool NuevaLista) {
    if (NuevaLista) gCampos.clear();
    QString limpio = Valor;
    // Apostrophes go before the literal is made, so O'Neil is passed on as ONeil and cannot close
    // the quoted text early.
    limpio.remove(QLatin1Char('\''));
    RegCampoValor r;
    r.Campo = Campo;
    // The NULL test runs on the cleaned text, so 'NULL' written with apostrophes also becomes the
    // bare keyword rather than a quoted text.
    r.Valor = limpio.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Null")
                                                                              : gBaseDatos().SQLValue(limpio, Tipo);
    gCampos.push_back(r);
}

void ArmaSentenciaSQL(std::vector<RegCampoValor>& Campos, QStringList& Sentencias, const QString& Tabla,
                      bool Actualiza, QString& Condicion, bool Conserva) {
    exigeCampos(Campos);
    QString sql;
    if (Actualiza) {
        QStringList asignaciones;
        for (const auto& c : Campos) asignaciones << c.Campo + QStringLiteral(" = ") + c.Valor;
        // Example: "Id = 5" becomes " WHERE Id = 5", also in the caller's variable. A condition
        // holding WHERE anywhere, even inside a value, is used as it stands.
        if (!Condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            Condicion = QStringLiteral(" WHERE ") + Condicion;
        sql = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + asignaciones.join(QLatin1Char(',')) +
              QLatin1Char(' ') + Condicion;
    } else {
        sql = QStringLiteral("INSERT INTO ") + Tabla + QLatin1Char(' ');
        columnasYValores(sql, Campos);
    }
    Sentencias.append(sql);
    // The list keeps one pair with empty Campo and Valor, so its size is 1, not 0, until
    // AgregaCampo starts a new list.
    if (!Conserva) Campos.assign(1, RegCampoValor{});
}

void ArmaInsert(QString& Cabeza, std::vector<RegCampoValor>& Campos, bool Limpia) {
    exigeCampos(Campos);
    columnasYValores(Cabeza, Campos);
    if (Limpia) Campos.clear();
}
