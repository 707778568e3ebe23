#pragma once
// Continue-on-error mode of the lookup windows: a step that fails is skipped
// without a message and the next one runs (sinErrores, src/platform/Salida.h).

#include "platform/Salida.h"
