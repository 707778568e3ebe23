#pragma once
// The report engine the program's windows and procedures print through.
//
// One print, in this order: DestinoActual is written; the named options
// (for a file "PrintFileName", then "PrintFileType"), the printer parts,
// ActivaOpcion and EstableceFormulas are set; ImprimeReporte runs; then
// DestinoActual is read back or FinalizaImpresion is called.
//
// What lasts how long:
// - DestinoActual and CarpetaAplicacion stay until they are written again.
// - The formulas of EstableceFormulas stay for the following prints (the
//   copies of one document) until EstableceFormulas is called again or
//   FinalizaImpresion ends the run.
// - "PrintFileName", "PrintFileType", "PrintCopies", the printer name,
//   driver and port and ActivaOpcion belong to the next print only: every
//   ImprimeReporte clears them when it ends, whether it printed or failed,
//   and so does FinalizaImpresion.
// Failures raise ErrorSistema in the caller; the connect string is never
// shown, logged or written anywhere.

#include "reportes/Documento.h"
#include "reportes/OrigenDatos.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace reportes {

// The printer asked for by the next print.
class ReportePreparado;

struct PedidoImpresora {
    QString nombre;
    QString driver;
    QString puerto;
    int copias = 1;
};

// The printer a print goes to: the one named (matched without regard to
// case) when it is installed, else the default printer, else the first one
// installed. Raises ErrorSistema when no printer is installed.
QString eligeImpresora(const QString& nombre, const QStringList& instaladas, const QString& predeterminada);

class MotorReportes {
public:
    // The shared engine, made on first use.
    static MotorReportes& instancia();

    MotorReportes();
    ~MotorReportes();
    MotorReportes(const MotorReportes&) = delete;
    MotorReportes& operator=(const MotorReportes&) = delete;

    // Destination values.
    int DestinoPantalla() const { return 0; }
    int DestinoImpresora() const { return 1; }
    int DestinoArchivo() const { return 2; }
    int DestinoCorreo() const { return 3; }

    int DestinoActual() const { return destino_; }
    void DestinoActual(int destino) { destino_ = destino; }

    // Folder where report names without folder are looked for first (then
    // the program folder and the installed folder).
    QString CarpetaAplicacion() const { return carpeta_; }
    void CarpetaAplicacion(const QString& carpeta) { carpeta_ = carpeta; }

    // "PrintFileName" (path of the file to write), "PrintFileType" (its
    // format: 7 saved report, 31 PDF, 22 HTML, 15 RTF, 25 XLS; a number or
    // its text), "PrintCopies" (copies on the printer). Names without regard
    // to case; any other name raises ErrorSistema.
    void EstablecePropiedad(const QString& nombre, const QVariant& valor);

    void NombreImpresora(const QString& nombre) { impresora_.nombre = nombre; }
    void DriverImpresora(const QString& driver) { impresora_.driver = driver; }
    void PuertoImpresora(const QString& puerto) { impresora_.puerto = puerto; }

    // Accepted before the accounting-entry prints; it changes nothing in
    // how this engine prints.
    void ActivaOpcion(bool activa) { opcionActiva_ = activa; }

    // Formula texts for the following prints. `cantidad` > 0 takes the
    // first `cantidad` texts; 0 (or more than there are) takes them all.
    void EstableceFormulas(const QStringList& formulas, int cantidad);

    // Prints one report to the current destination. `reporte` is a report
    // name or a path; `camposOrden` replaces the report's default sort when
    // it has a non-empty entry; formula texts 1 to 5 overlay those of
    // EstableceFormulas (empty ones are ignored; one naming a formula the
    // report does not declare is an error); sub-report names select the
    // sub-reports that print (none named: all; a name the report does not
    // declare is an error); the connect string is accepted (every report
    // reads through the installed data source).
    void ImprimeReporte(const QString& reporte, const QStringList& camposOrden, const QString& seleccion,
                        const QString& conexion, const QString& formula1 = {}, const QString& formula2 = {},
                        const QString& formula3 = {}, const QString& formula4 = {}, const QString& formula5 = {},
                        const QString& subreporte1 = {}, const QString& subreporte2 = {},
                        const QString& subreporte3 = {});

    // Ends a print run: clears the formulas of the run and the options of
    // the next print. The code is not used.
    void FinalizaImpresion(int codigo);

    // ---- Seams of the program and the tests.

    // The data source the reports read (the session's connection). Not owned
    // beyond the shared pointer. Without one, ImprimeReporte raises ErrorSistema.
    void EstableceOrigenDatos(std::shared_ptr<OrigenDatosReporte> origen) { origen_ = std::move(origen); }

    // Shows a rendered report in the preview window. The default opens the
    // modal preview (nothing on the headless "offscreen" platform); tests
    // install one that keeps the document. An empty function restores the default.
    using MostradorVistaPrevia = std::function<void(const DocumentoReporte&)>;
    void EstableceVistaPrevia(MostradorVistaPrevia mostrar) { vistaPrevia_ = std::move(mostrar); }

    // The e-mail destination: the report, written as PDF in the program's
    // private temporary folder, is handed to this function. The default
    // hands it to the sending window installed in the report hand-over
    // (EnvioReporte.h); with neither, a print to the e-mail destination
    // fails (20505). An empty function restores the default.
    using EnvioCorreo = std::function<void(const QString& archivoPdf, const DocumentoReporte&)>;
    void EstableceEnvioCorreo(EnvioCorreo enviar) { correo_ = std::move(enviar); }

    // Makes the printer for a print. The default opens the installed printer
    // eligeImpresora picks; tests install one that prints to a PDF file.
    using FabricaImpresora = std::function<std::unique_ptr<QPrinter>(const PedidoImpresora&)>;
    void EstableceFabricaImpresora(FabricaImpresora fabrica) { fabrica_ = std::move(fabrica); }

    // The report the last ImprimeReporte rendered (also when its output
    // failed); nullptr before any. After a print to the printer, e-mail, a
    // PDF or an HTML file its pages were drawn one at a time as they were
    // laid out and are not kept: `paginas` then holds empty pages (as many
    // as were drawn), the formulas and columns whole, and of the detail
    // table its last row (`primeraFila` tells how many came before it).
    // After a preview, whose window lays out only the page it shows, the
    // whole document is laid out here when first asked for.
    const DocumentoReporte* UltimoDocumento() const;

    // What the next print is set to (for tests and the preview's print).
    const PedidoImpresora& ImpresoraPedida() const { return impresora_; }
    QString ArchivoPedido() const { return archivo_; }
    std::optional<int> TipoArchivoPedido() const { return tipoArchivo_; }
    bool OpcionActiva() const { return opcionActiva_; }
    const QStringList& FormulasDeLaCorrida() const { return formulas_; }

private:
    void limpiaOpciones();

    int destino_ = 0;
    QString carpeta_;
    QString archivo_;
    std::optional<int> tipoArchivo_;
    PedidoImpresora impresora_;
    bool opcionActiva_ = false;
    QStringList formulas_;
    std::shared_ptr<OrigenDatosReporte> origen_;
    MostradorVistaPrevia vistaPrevia_;
    FabricaImpresora fabrica_;
    EnvioCorreo correo_;
    mutable std::shared_ptr<const DocumentoReporte> ultimo_;
    // The last preview's report, laid out whole only when UltimoDocumento asks.
    mutable std::shared_ptr<const ReportePreparado> preparado_;
};

} // namespace reportes
