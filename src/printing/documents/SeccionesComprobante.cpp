// The sections of a document's print lines between its header and footer
// rows: task and diary lines, item lines with their closing row, the
// still-pending items of the order a delivery note came from, and the
// other concepts. Each opens with AgregaTitulo when it has rows to write
// and writes them through Ejecuta / InsertaCampos, so that a refused row
// ends the build like any other.
//
// Not written yet: the sections add no rows.

#include "printing/documents/GeneraAuxiliarComprobantes.h"

void GeneradorAuxiliarComprobantes::AgregaTareas() {}

void GeneradorAuxiliarComprobantes::AgregaInsumos() {}

void GeneradorAuxiliarComprobantes::AgregaPendientesPedido() {}

void GeneradorAuxiliarComprobantes::AgregaOtrosConceptos() {}
