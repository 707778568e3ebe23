/*
 * Prints one commercial document through the report engine by driving an ImpresionComprobante
 * object that ImprimirComprobante builds for each call. imprime first classifies the type and
 * prints accounting entries, then checks the complement. It then runs the preparation steps that
 * gather company, formula list, printer, copy count, rules and destination, and finally prints
 * each copy or the single chosen report. Every group of steps runs under one failure handler, and
 * once the operator chooses to leave, abandonado stops every later group. Each engine print or
 * kitchen ticket that goes through sets llego, which imprime returns.
 */
#include "printing/ImprimirComprobante.h"

#include "db/BusquedasEmpresa.h"
#include "db/DB_Dll.h"
#include "db/ProcesaError.h"
#include "db/TextoDB.h"
#include "platform/Dialogos.h"
#include "platform/Entorno.h"
#include "platform/Rutas.h"
#include "platform/Utiles.h"
#include "reportes/MotorReportes.h"
#include "printing/Asientos.h"
#include "printing/ComanderaTicket.h"
#include "printing/FormaDePago.h"
#include "printing/ImpresoraComprobante.h"
#include "printing/ReglasComprobante.h"
#include "printing/ReportesFormulario.h"
#include "session/CargaConfiguracion.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/VariablesSesion.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace {

bool es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString q(const QString& texto) { return texto_db::textoSQL(texto); }

bool esEntero(const QString& texto) {
    // An optional sign and 1 to 18 digits, with blanks allowed around them. " -12 " matches, while
    // "1.0", "12a" and a blank text do not.
    static const QRegularExpression forma(QStringLiteral("^\\s*[+-]?\\d{1,18}\\s*$"));
    return forma.match(texto).hasMatch();
}

// Types whose company is their business unit's.
bool empresaPorUnidad(const QString& tipo) {
    static const QStringList tipos = {"OT", "PR", "RM", "FC", "NC",  "NCFP", "ND",  "FP", "NP",
                                      "GF", "TK", "TKFC", "CB", "CBFP", "CBCT", "OPG", "PG", "REC"};
    return tipos.contains(tipo, Qt::CaseInsensitive);
}

// "name|port": each part without surrounding blanks; a text without "|" is
// a printer name with no port.
std::pair<QString, QString> partesImpresora(const QString& impresora) {
    // Only the first bar splits: " HP | LPT1 " gives ("HP", "LPT1"), "HP" gives ("HP", "") and
    // "a|b|c" gives ("a", "b|c").
    const QString t = impresora.trimmed();
    const qsizetype barra = t.indexOf(u'|');
    if (barra < 0) return {t, QString()};
    return {t.left(barra).trimmed(), t.mid(barra + 1).trimmed()};
}

// A report file names an existing file, found as the engine finds it
// (without regard to case; a bare name in the program's folders).
bool existeFormulario(const QString& archivo) {
    // A blank name never counts as existing, so it is reported as missing rather than passed to
    // the path lookup.
    return !archivo.trimmed().isEmpty() && ExisteArchivo(Rutas::archivoPrograma(archivo));
}

// The file copy `copia` of a print to a file goes to: the first the file
// the caller named, each further one beside it with "_n" before the
// extension ("factura.pdf", "factura_2.pdf"), so no copy overwrites another.
QString archivoDeCopia(const QString& archivo, int copia) {
    // The directory part is kept as written. Copy 3 of "/out/factura.pdf" gives
    // "/out/factura_3.pdf", and "a.tar.gz" gives "a.tar_2.gz" because only the last suffix is
    // moved after the number.
    if (copia <= 1) return archivo;
    const QFileInfo f(archivo);
    const QString sufijo = f.suffix();
    return archivo.left(archivo.size() - f.fileName().size()) + f.completeBaseName() + QStringLiteral("_%1").arg(copia) +
           (sufijo.isEmpty() ? QString() : u'.' + sufijo);
}

// One print of a document: the caller's arguments, what the steps learn on
// the way (company, printer, copies, rules) and the failure rule of
// ProcesaError ("ImprimirComprobante"), under which every step runs.
class ImpresionComprobante {
public:
    // Holds references to the caller's arguments, so changes to Seleccion, CamposOrden, Destino
    // and EsContable reach the caller. The object must not outlive those arguments.
    ImpresionComprobante(const QString& tc, const QString& idComprobante, const QString& idComplemento,
                         const QString& formulario, QStringList& camposOrden, QString& seleccion,
                         const QStringList& formulas, int& destino, bool soloPorTipo, const QString& fecha,
                         const QString& reporteElegido, bool& esContable, bool unaCopia)
        : TC(tc), IdComprobante(idComprobante), IdComplemento(idComplemento), Formulario(formulario),
          CamposOrden(camposOrden), Seleccion(seleccion), Formulas(formulas), Destino(destino), Fecha(fecha),
          ReporteElegido(reporteElegido), EsContable(esContable), UnaCopia(unaCopia) {
        doc.tc = TC;
        doc.idComprobante = IdComprobante;
        doc.idComplemento = IdComplemento;
        doc.formulario = Formulario;
        doc.soloPorTipo = soloPorTipo;
        doc.puesto = gPuesto;
        doc.clavePuesto = ::entorno().EquipoYUsuario();
        // Every type rule below compares against this value.
        tipo = doc.tipo();
    }

    bool imprime();

private:
    using Pasos = std::vector<std::function<bool()>>;

    // Runs the steps unless the operator already left; false once he has.
    bool ejecuta(const Pasos& pasos);
    TrasError trata(const ErrorSistema& e);

    // Accounting documents print their entries instead.
    void clasifica();
    void imprimeAsientos();
    bool complementoValido() const;
    // Everything the prints need, in order: company, formulas, printer,
    // copies, rules, destination.
    Pasos preparacion();
    void buscaEmpresa();
    void formulasEmpresa();
    void formulasImpuestos();
    void configuraImpresora();
    void documentoElectronico();
    void aplicaReglas();
    void eligeDestino();
    // The destination words that print nothing here or send the document
    // to the kitchen printer.
    void palabrasDelDestino();
    // The configured file of each copy, or the one report the caller chose.
    void imprimeCopias();
    void preparaCopia(int copia, const QString& archivoPedido, const std::optional<int>& tipoPedido);
    bool imprimeCopia(int copia, QString& archivo);
    bool imprimeElegido();

    // Inserts before the last element, so the empty entry set at the start of preparation stays
    // last: {""} becomes {"A", ""}. The list must already hold that entry.
    void agregaFormula(const QString& f) { lista.insert(lista.size() - 1, f); }
    void fijaImpresora();
    void imprimeForma(const QString& archivo, const FormaImpresion& f);
    static void noSeEncuentra(const QString& archivo);

    const QString& TC;
    const QString& IdComprobante;
    const QString& IdComplemento;
    const QString& Formulario;
    QStringList& CamposOrden;
    QString& Seleccion;
    const QStringList& Formulas;
    int& Destino;
    const QString& Fecha;
    const QString& ReporteElegido;
    bool& EsContable;
    const bool UnaCopia;

    DB_Dll& base = gBaseDatos();
    Utiles& u = utiles();
    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    // Wraps Cfg so the form builders in ReglasComprobante can read settings through a LeeAjuste.
    const LeeAjuste cfg = [](const QString& clave) { return Cfg(clave); };

    DocumentoImpresion doc;
    QString tipo;
    // abandonado is set when the operator chooses to leave, llego when anything reached its
    // destination, and imprimir is cleared when the destination word prints nothing here.
    bool abandonado = false, llego = false, imprimir = true;
    // reporteAnterior is the file of the previous copy, used to avoid showing the same report
    // twice on screen. palabra carries the copy word from one copy to the next.
    QString empresa, cuit, impresora, destinoDefault, reporteAnterior, palabra;
    QStringList lista;
    TextosEmpresa textos;
    // copiasConfiguradas is the value read from the printer configuration; copias is the count
    // after the electronic, single-copy and minimum rules.
    std::int16_t copiasConfiguradas = 0, lineas = 0;
    int copias = 0;
    ResultadoReglas reglas;
};

bool ImpresionComprobante::imprime() {
    if (!ejecuta({[this] {
                      clasifica();
                      return true;
                  },
                  [this] {
                      imprimeAsientos();
                      return true;
                  }}))
        return false;
    // Accounting documents end after their entries, and the result is whether those printed.
    if (EsContable) return llego;
    if (!complementoValido()) return false;
    if (!ejecuta(preparacion())) return false;

    if (imprimir) {
        const QString elegido = ReporteElegido.trimmed();
        if (elegido.isEmpty() || es(elegido, "Todos")) imprimeCopias();
        else ejecuta({[this] { return imprimeElegido(); }});
    }
    // An abandoned print skips the engine's closing call and reports failure even if some copies
    // printed.
    if (abandonado) return false;
    motor.FinalizaImpresion(30);
    return llego;
}

bool ImpresionComprobante::ejecuta(const Pasos& pasos) {
    // Once abandoned, later groups are not run at all, so no further dialogs or prints happen.
    if (!abandonado) EjecutaPasos(pasos, [this](const ErrorSistema& e) { return trata(e); });
    return !abandonado;
}

TrasError ImpresionComprobante::trata(const ErrorSistema& e) {
    const TrasError t = trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("ImprimirComprobante")));
    // Only a leave answer marks the print abandoned; retry and continue leave the flag as it was.
    if (t == TrasError::Salir) abandonado = true;
    return t;
}

void ImpresionComprobante::clasifica() {
    const auto delSistema = [&](const char* sistema) {
        return base.ExisteEnTabla(QStringLiteral("V_TA_CPTE"), tipo, QStringLiteral("CODIGO"), nullptr, TipoDato::Texto,
                                  QStringLiteral("CODIGO=") + q(tipo) + QStringLiteral(" AND SISTEMA='") +
                                      QLatin1String(sistema) + u'\'',
                                  true);
    };
    // NCPE and RN count as accounting even when the table does not mark them CONTABLE.
    if (delSistema("CONTABLE") || es(tipo, "NCPE") || es(tipo, "RN")) EsContable = true;
    // Stock documents later skip the company, tax and caller formulas, and get the stock selection
    // rules.
    doc.stock = delSistema("STOCK");
}

void ImpresionComprobante::imprimeAsientos() {
    if (!EsContable) return;
    // The entries print with cost centres only when the chosen report is exactly that text,
    // compared without regard to case.
    llego = ImprimeAsientosComprobante(TC, IdComprobante, Fecha, es(ReporteElegido, "Asientos con Centro de Costo"));
}

// The complement goes bare into the selections: a whole number only.
bool ImpresionComprobante::complementoValido() const {
    // The complement is concatenated unquoted into the report selections, so only text matching
    // the whole-number form is accepted. For example "12" passes, while "12 OR 1=1" is refused
    // with a message.
    if (esEntero(IdComplemento)) return true;
    dialogos().MsgBox(QStringLiteral("El complemento del comprobante no es un número entero: \"") + IdComplemento +
                          QStringLiteral("\". No se imprime el comprobante."),
                      Estilo::OKOnly + Estilo::Critical, QStringLiteral("Aviso al operador"));
    return false;
}

// The order matters. The list is reset before any formula is added, the printer configuration sets
// copies before the electronic and single-copy rules override them, the rules read the default
// destination the printer step stored, and the formulas go to the engine only after the payment
// footer.
ImpresionComprobante::Pasos ImpresionComprobante::preparacion() {
    // Each step alone, so that Retry repeats only the one that failed.
    const auto paso = [this](void (ImpresionComprobante::*hacer)()) {
        return [this, hacer] {
            (this->*hacer)();
            return true;
        };
    };
    return {
        paso(&ImpresionComprobante::buscaEmpresa),
        [this] {
            lista = QStringList{QString()};
            return true;
        },
        paso(&ImpresionComprobante::formulasEmpresa),
        paso(&ImpresionComprobante::formulasImpuestos),
        [this] {   // the caller's formulas
            // Stock documents ignore the caller's formulas.
            if (!doc.stock)
                for (const QString& f : Formulas) agregaFormula(f);
            return true;
        },
        paso(&ImpresionComprobante::configuraImpresora),
        paso(&ImpresionComprobante::documentoElectronico),
        [this] {
            // Runs after the configured and electronic counts, so it overrides both.
            if (UnaCopia) copias = 1;
            return true;
        },
        paso(&ImpresionComprobante::aplicaReglas),
        [this] {   // payment footer
            if (es(tipo, "FC") || es(tipo, "FP")) agregaFormula(FormulaPieDePago(ObtieneFormaDePago(tipo, IdComprobante)));
            return true;
        },
        [this] {
            motor.EstableceFormulas(lista, 0);
            return true;
        },
        paso(&ImpresionComprobante::eligeDestino),
        [this] {
            // Printer name and port are set only when the chosen destination is the printer.
            if (motor.DestinoActual() == motor.DestinoImpresora()) fijaImpresora();
            return true;
        },
        [this] {
            // Guarantees at least one copy when the configuration says 0.
            if (copias == 0) copias = 1;
            return true;
        },
        paso(&ImpresionComprobante::palabrasDelDestino),
    };
}

void ImpresionComprobante::buscaEmpresa() {
    QString unidad;
    // The unit stays blank for types outside the list or when the document has no row, and the
    // company data is then looked up with a blank unit.
    if (empresaPorUnidad(tipo)) {
        ado::Recordset rs;
        QString sql = QStringLiteral("Select UNegocio from v_mv_cpte WHERE TC = ") + q(tipo) +
                      QStringLiteral(" AND IDCOMPROBANTE = ") + q(IdComprobante);
        base.AbrirRecordset(sql, rs);
        if (!rs.EOF_()) unidad = u.NoNulo(rs[QStringLiteral("UNegocio")]);
        base.CierraRecordset(rs);
    }
    DatosEmpresaUnidadNegocio(unidad, empresa, cuit);
}

void ImpresionComprobante::formulasEmpresa() {
    if (doc.stock) return;
    // The four texts are built even for IR, because the third-party and settlement forms read them
    // by position later. IR simply does not add them as formulas.
    textos = {QStringLiteral("Direccion = ") + q(Cfg(QStringLiteral("CALLE")) + u' ' + Cfg(QStringLiteral("NUMERO")) +
                                                 QStringLiteral("  ") + Cfg(QStringLiteral("PISO")) + u' ' +
                                                 Cfg(QStringLiteral("Departamento"))),
              QStringLiteral("Localidad= ") + q(Cfg(QStringLiteral("LOCALIDAD"))),
              QStringLiteral("CodigoPostal= ") + q(Cfg(QStringLiteral("CPOSTAL"))),
              QStringLiteral("Telefono= ") + q(QStringLiteral("Telefono:") + Cfg(QStringLiteral("TELEFONO")).trimmed())};
    if (es(tipo, "IR")) return;
    agregaFormula(QStringLiteral("NombreEmpresa = ") + q(empresa));
    for (const QString& t : textos) agregaFormula(t);
}

void ImpresionComprobante::formulasImpuestos() {
    // Tax formulas are skipped for stock documents, T3, IR and the stock report variants.
    if (doc.stock || es(tipo, "T3") || es(tipo, "IR")) return;
    const QString f = Formulario.trimmed();
    if (es(f, "STK5") || es(f, "STK7") || es(f, "RMC") || es(f, "STK5CLIENTE")) return;
    const QString condicion = u.NoNulo(base.DatosTabla(QStringLiteral("TA_CONDIVA"), Cfg(QStringLiteral("CONDIVA")),
                                                       QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo"), TipoDato::Texto, {},
                                                       true, false));
    agregaFormula(QStringLiteral("Condicion IVA= ") + q(QStringLiteral("IVA:") + condicion));
    agregaFormula(QStringLiteral("CUIT= ") + q(QStringLiteral("CUIT:") + cuit));
}

void ImpresionComprobante::configuraImpresora() {
    QString puesto;
    // PEC documents use the printer configuration of PE.
    ObtieneImpresoraComprobante(es(tipo, "PEC") ? QStringLiteral("PE") : tipo, doc.letra(), impresora,
                                copiasConfiguradas, lineas, destinoDefault, puesto);
    copias = copiasConfiguradas;
    // The rules read this word, for example to force PEC orders to the printer.
    doc.destinoDefault = destinoDefault;
}

void ImpresionComprobante::documentoElectronico() {
    if (!base.ExisteEnTabla(QStringLiteral("V_MV_CPTE_ELECTRONICOS"), tipo, QStringLiteral("TC"), nullptr, TipoDato::Texto,
                            QStringLiteral(" TC=") + q(tipo) + QStringLiteral(" AND IDCOMPROBANTE=") + q(IdComprobante),
                            true))
        return;
    // An electronic document takes its copy count from the setting copias_efactura, rounded, so
    // 2.6 gives 3 and 0 gives 1, replacing the configured count.
    copias = int(std::nearbyint(u.ValorNumerico(Cfg(QStringLiteral("copias_efactura")))));
    if (copias == 0) copias = 1;
    doc.electronico = true;
}

// Selection, sort field and report files of the type.
void ImpresionComprobante::aplicaReglas() {
    reglas = AplicaReglas(doc, Seleccion, [](const ConsultaReporte& c, std::array<QString, 4>& archivos) {
        return NombreReporte(c.formulario, c.puesto, &archivos, c.id);
    });
    Seleccion = reglas.seleccion;
    // reduceOrden keeps only the first sort field. A rule's sort field then replaces element 0,
    // and an empty list raises a subscript error that goes to the operator.
    if (reglas.reduceOrden) CamposOrden = CamposOrden.mid(0, 1);
    if (reglas.orden) {
        if (CamposOrden.isEmpty())
            throw ErrorSistema(NumeroError::SubindiceFueraDeRango, QStringLiteral("Subíndice fuera del intervalo"));
        CamposOrden[0] = *reglas.orden;
    }
    // Forcing the printer sets Destino to a value other than -1, so eligeDestino keeps it instead
    // of reading the default word.
    if (reglas.destinoImpresora) {
        Destino = motor.DestinoImpresora();
        motor.DestinoActual(Destino);
    }
}

void ImpresionComprobante::eligeDestino() {
    // Only -1 consults the default word. "Ninguno" also means screen, and an unrecognised word
    // leaves -1, which then becomes 0.
    if (Destino == -1) {
        if (es(destinoDefault, "Pantalla") || es(destinoDefault, "Ninguno")) Destino = motor.DestinoPantalla();
        else if (es(destinoDefault, "Impresora")) Destino = motor.DestinoImpresora();
        else if (es(destinoDefault, "E-M@ail")) Destino = motor.DestinoCorreo();
    }
    if (Destino == -1) Destino = 0;
    motor.DestinoActual(Destino);
}

void ImpresionComprobante::palabrasDelDestino() {
    // "Selectivo" always prints nothing, and "Controlador Fiscal:" prints nothing except inside
    // LX_ENCOLA. Any word containing "Comandera" sends a ticket instead.
    if (es(destinoDefault, "Selectivo") ||
        (es(destinoDefault, "Controlador Fiscal:") && !es(NombreProgramaActual(), "LX_ENCOLA"))) {
        imprimir = false;
    } else if (destinoDefault.contains(QLatin1String("Comandera"), Qt::CaseInsensitive)) {
        imprimir = false;
        bool cocina = false, barra = false;
        QString tipoTicket = TC;
        // Order types starting with PE print their ticket as PE: PECO marks the kitchen, and PEBA
        // and PEBR mark the bar.
        if (tipo.left(2).compare(QLatin1String("PE"), Qt::CaseInsensitive) == 0) {
            tipoTicket = QStringLiteral("PE");
            cocina = es(tipo, "PECO");
            barra = es(tipo, "PEBA") || es(tipo, "PEBR");
        }
        // Only a successful ticket counts as reaching the destination.
        if (ImprimeEnComandera(tipoTicket, IdComprobante, destinoDefault, cocina, barra)) llego = true;
    }
}

void ImpresionComprobante::imprimeCopias() {
    // The engine forgets the file and its type after each print: every
    // copy to a file names them again.
    const QString archivoPedido = motor.ArchivoPedido();
    const std::optional<int> tipoPedido = motor.TipoArchivoPedido();
    // Each copy runs as its own step group, so leaving during one copy stops the remaining copies.
    for (int copia = 1; copia <= copias && !abandonado; ++copia) {
        QString archivo;
        ejecuta({[&] {
                     preparaCopia(copia, archivoPedido, tipoPedido);
                     return true;
                 },
                 [&] { return imprimeCopia(copia, archivo); }});
        // Recorded even when the copy was skipped or its file was missing, so the next copy
        // compares against this copy's file.
        reporteAnterior = archivo;
    }
}

void ImpresionComprobante::preparaCopia(int copia, const QString& archivoPedido, const std::optional<int>& tipoPedido) {
    // The printer is set again before every copy, and the file name is numbered per copy when
    // printing to a file.
    if (motor.DestinoActual() == motor.DestinoImpresora()) fijaImpresora();
    if (motor.DestinoActual() == motor.DestinoArchivo() && !archivoPedido.isEmpty()) {
        motor.EstablecePropiedad(QStringLiteral("PrintFileName"), archivoDeCopia(archivoPedido, copia));
        if (tipoPedido) motor.EstablecePropiedad(QStringLiteral("PrintFileType"), *tipoPedido);
    }
}

bool ImpresionComprobante::imprimeCopia(int copia, QString& archivo) {
    // The rules give four files; copies past the fourth reuse the last one, so copy 6 uses index
    // 3.
    archivo = reglas.archivos[std::size_t(qMin(copia, 4) - 1)];
    if (!existeFormulario(archivo)) {
        noSeEncuentra(archivo);
        return false;
    }
    // Third-party and settlement documents print without a copy word.
    if (es(tipo, "T3") || es(tipo, "LQ")) {
        imprimeForma(archivo, FormaCopia(doc, empresa, textos, {}, cfg));
        return false;
    }
    // On screen, a copy whose file matches the previous copy's file is not shown again. If copies
    // 2 and 3 share one file, only copy 2 is shown.
    if (motor.DestinoActual() == motor.DestinoPantalla() && !reporteAnterior.isEmpty() &&
        archivo.compare(reporteAnterior, Qt::CaseInsensitive) == 0)
        return false;
    // Only standard forms carry the copy word. Copy 4 and later keep the word of copy 3.
    if (EsFormaEstandar(doc)) palabra = PalabraCopia(copia, palabra);
    imprimeForma(archivo, FormaCopia(doc, empresa, textos, palabra, cfg));
    return true;
}

bool ImpresionComprobante::imprimeElegido() {
    // The chosen name is checked for existence, but FormaNombrada may print the rules' report
    // instead, as it does for types other than the listed special forms.
    if (!existeFormulario(ReporteElegido)) {
        noSeEncuentra(ReporteElegido);
        return false;
    }
    const ImpresionNombrada n = FormaNombrada(doc, ReporteElegido, reglas.reporte, textos, cfg);
    imprimeForma(n.archivo, n.forma);
    return true;
}

void ImpresionComprobante::fijaImpresora() {
    const auto [nombre, puerto] = partesImpresora(impresora);
    motor.NombreImpresora(nombre);
    // The driver is given the same name as the printer.
    motor.DriverImpresora(nombre);
    motor.PuertoImpresora(puerto);
}

void ImpresionComprobante::imprimeForma(const QString& archivo, const FormaImpresion& f) {
    // Passes the form's five formulas and three sub-report names along with the caller's sort
    // fields and the selection the rules built.
    motor.ImprimeReporte(archivo, CamposOrden, Seleccion, gConexionReportes, f.formulas[0], f.formulas[1], f.formulas[2],
                         f.formulas[3], f.formulas[4], f.subreportes[0], f.subreportes[1], f.subreportes[2]);
    // Set once the engine call returns without throwing, so a later failure in another copy does
    // not clear it.
    llego = true;
}

void ImpresionComprobante::noSeEncuentra(const QString& archivo) {
    dialogos().MsgBox(QStringLiteral("No se encuentra el Formulario ") + archivo, Estilo::Information,
                      QStringLiteral("Atención"));
}

} // namespace

bool ImprimirComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                         const QString& Formulario, QStringList& CamposOrden, QString& Seleccion,
                         const QStringList& Formulas, int& Destino, bool SoloPorTipo, const QString& Fecha,
                         const QString& ReporteElegido, bool& EsContable, bool UnaCopia) {
    // A new object for each call, so no flag or list carries over between documents.
    ImpresionComprobante impresion(TC, IdComprobante, IdComplemento, Formulario, CamposOrden, Seleccion, Formulas,
                                   Destino, SoloPorTipo, Fecha, ReporteElegido, EsContable, UnaCopia);
    return impresion.imprime();
}
