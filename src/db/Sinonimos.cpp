#include "db/Sinonimos.h"

namespace sinonimos {

ExencionesSinonimos ExencionesSinonimos::desdeTextos(const QString&, const QString&) { return {}; }

QString SS_TSinonimos(const QString& sql, bool, bool, const QString&, const ExencionesSinonimos&) { return sql; }

}  // namespace sinonimos
