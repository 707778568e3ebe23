#pragma once
// Outputs that take a report one page at a time, as the layout hands the
// pages over (generaReporte with EntregaPagina): only the page being drawn
// is held. The whole-document outputs of Salidas.h write through them too,
// so both ways give the same file.

#include "reportes/Documento.h"

#include <QString>
#include <memory>

class QPrinter;

namespace reportes {

class SalidaPorPaginas {
public:
    virtual ~SalidaPorPaginas() = default;
    // The page `indice` (0-based; pages come in order). The first one opens
    // the output. Raises ErrorSistema.
    virtual void pagina(const DocumentoReporte& doc, const Pagina& pagina, int indice) = 0;
    // Completes the output (opened here when no page came). Until then
    // nothing replaces the target. Raises ErrorSistema.
    virtual void termina(const DocumentoReporte& doc) = 0;
};

std::unique_ptr<SalidaPorPaginas> salidaPdf(const QString& ruta);
std::unique_ptr<SalidaPorPaginas> salidaHtml(const QString& ruta);
// RTF and XLS hold what the file's start depends on in scratch files of the
// program's temporary folder and write the file when the pages are done.
// When no file can be made there (no folder, or one that cannot be
// written), the scratch stays in memory up to limiteBorradoresEnMemoria()
// bytes for all of them together; past it the print stops with error 20506
// naming the folder and why it could not be used.
std::unique_ptr<SalidaPorPaginas> salidaRtf(const QString& ruta);
std::unique_ptr<SalidaPorPaginas> salidaXls(const QString& ruta);
// The output of a file type taken a page at a time (PDF, HTML, RTF, XLS);
// null for a type written only whole (the saved report).
std::unique_ptr<SalidaPorPaginas> salidaArchivo(int tipo, const QString& ruta);
// How many characters of its distinct texts an XLS output keeps in memory;
// the rest wait in a scratch file. Tests lower it.
size_t limiteTextosXlsEnMemoria();
void fijaLimiteTextosXlsEnMemoria(size_t caracteres);
// Bytes of scratch the outputs may keep in memory when the temporary folder
// takes no file: a quarter of the machine's memory. Tests lower it; 0
// restores the default.
qint64 limiteBorradoresEnMemoria();
void fijaLimiteBorradoresEnMemoria(qint64 bytes);
// Prints on a printer already set up (name, copies); it must outlive the output.
std::unique_ptr<SalidaPorPaginas> salidaImpresora(QPrinter& impresora);

// Every page of a whole document through `salida`, then completes it.
void escribePorPaginas(const DocumentoReporte& doc, SalidaPorPaginas& salida);

} // namespace reportes
