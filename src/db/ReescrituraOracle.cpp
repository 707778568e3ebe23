#include "db/ReescrituraOracle.h"

namespace oracle {

bool nombraOracle(const QString& cadenaConexion) { return cadenaConexion.contains(u"ORACLE", Qt::CaseInsensitive); }

QString ORACLE_Dicc(const QString& valor, const QString&) { return valor; }

QString AdaptaSQLOracle(const QString& sql, const QString&) { return sql; }

QString FiltraSentenciaOracle(QString& texto) { return texto; }

LoteOracle PartirLoteOracle(const QString& texto) { return {{}, texto}; }

}  // namespace oracle
