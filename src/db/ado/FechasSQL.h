#pragma once
// The database layer reads and writes dates through the platform's one
// reader and writer of dates as text (platform/Fechas.h), under its own
// name ado::fechas.

#include "platform/Fechas.h"

namespace ado {
namespace fechas = ::fechas;
} // namespace ado
