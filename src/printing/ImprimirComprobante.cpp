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
    const QString t = impresora.trimmed();
    const qsizetype barra = t.indexOf(u'|');
    if (barra < 0) return {t, QString()};
    return {t.left(barra).trimmed(), t.mid(barra + 1).trimmed()};
}

// A report file names an existing file, found as the engine finds it
// (without regard to case; a bare name in the program's folders).
bool existeFormulario(const QString& archivo) {
    return !archivo.trimmed().isEmpty() && ExisteArchivo(Rutas::archivoPrograma(archivo));
}

// The file copy `copia` of a print to a file goes to: the first the file
// the caller named, each further one beside it with "_n" before the
// extension ("factura.pdf", "factura_2.pdf"), so no copy overwrites another.
QString archivoDeCopia(const QString& archivo, int copia) {
    if (copia <= 1) return archivo;
    const QFileInfo f(archivo);
    const QString sufijo = f.suffix();
    return archivo.left(archivo.size() - f.fileName().size()) + f.completeBaseName() + QStringLiteral("_%1").arg(copia) +
           (sufijo.isEmpty() ? QString() : u'.' + sufijo);
}

} // namespace

bool ImprimirComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                         const QString& Formulario, QStringList& CamposOrden, QString& Seleccion,
                         const QStringList& Formulas, int& Destino, bool SoloPorTipo, const QString& Fecha,
                         const QString& ReporteElegido, bool& EsContable, bool UnaCopia) {
    DB_Dll& base = gBaseDatos();
    Utiles& u = utiles();
    reportes::MotorReportes& motor = reportes::MotorReportes::instancia();
    const LeeAjuste cfg = [](const QString& clave) { return Cfg(clave); };

    DocumentoImpresion doc;
    doc.tc = TC;
    doc.idComprobante = IdComprobante;
    doc.idComplemento = IdComplemento;
    doc.formulario = Formulario;
    doc.soloPorTipo = SoloPorTipo;
    doc.puesto = gPuesto;
    doc.clavePuesto = ::entorno().EquipoYUsuario();
    const QString tipo = doc.tipo();

    bool abandonado = false, llego = false;
    const auto trata = [&](const ErrorSistema& e) {
        const TrasError t = trasRespuesta(ProcesaError(e, BotonesError, QStringLiteral("ImprimirComprobante")));
        if (t == TrasError::Salir) abandonado = true;
        return t;
    };
    const auto ejecuta = [&](const std::vector<std::function<bool()>>& pasos) {
        if (!abandonado) EjecutaPasos(pasos, trata);
        return !abandonado;
    };

    QString empresa, cuit, impresora, destinoDefault, reporteAnterior, palabra;
    QStringList lista;
    TextosEmpresa textos;
    std::int16_t copiasConfiguradas = 0, lineas = 0;
    int copias = 0;
    ResultadoReglas reglas;

    // Classification and the accounting path.
    if (!ejecuta({[&] {
                      const auto delSistema = [&](const char* sistema) {
                          return base.ExisteEnTabla(QStringLiteral("V_TA_CPTE"), tipo, QStringLiteral("CODIGO"), nullptr, 8,
                                                    QStringLiteral("CODIGO=") + q(tipo) + QStringLiteral(" AND SISTEMA='") +
                                                        QLatin1String(sistema) + u'\'',
                                                    true);
                      };
                      if (delSistema("CONTABLE") || es(tipo, "NCPE") || es(tipo, "RN")) EsContable = true;
                      doc.stock = delSistema("STOCK");
                      return true;
                  },
                  [&] {
                      if (!EsContable) return true;
                      llego = ImprimeAsientosComprobante(TC, IdComprobante, Fecha,
                                                         es(ReporteElegido, "Asientos con Centro de Costo"));
                      return true;
                  }}))
        return false;
    if (EsContable) return llego;

    // The complement goes bare into the selections: a whole number only.
    if (!esEntero(IdComplemento)) {
        dialogos().MsgBox(QStringLiteral("El complemento del comprobante no es un número entero: \"") + IdComplemento +
                              QStringLiteral("\". No se imprime el comprobante."),
                          Estilo::OKOnly + Estilo::Critical, QStringLiteral("Aviso al operador"));
        return false;
    }

    const auto agregaFormula = [&](const QString& f) { lista.insert(lista.size() - 1, f); };
    const auto fijaImpresora = [&] {
        const auto [nombre, puerto] = partesImpresora(impresora);
        motor.NombreImpresora(nombre);
        motor.DriverImpresora(nombre);
        motor.PuertoImpresora(puerto);
    };
    const auto imprime = [&](const QString& archivo, const FormaImpresion& f) {
        motor.ImprimeReporte(archivo, CamposOrden, Seleccion, gConexionReportes, f.formulas[0], f.formulas[1],
                             f.formulas[2], f.formulas[3], f.formulas[4], f.subreportes[0], f.subreportes[1],
                             f.subreportes[2]);
        llego = true;
    };
    const auto noSeEncuentra = [&](const QString& archivo) {
        dialogos().MsgBox(QStringLiteral("No se encuentra el Formulario ") + archivo, Estilo::Information,
                          QStringLiteral("Atención"));
    };

    bool imprimir = true;
    const bool seguir = ejecuta({
        [&] {   // the company
            QString unidad;
            if (empresaPorUnidad(tipo)) {
                ado::Recordset rs;
                QString sql = QStringLiteral("Select UNegocio from v_mv_cpte WHERE TC = ") + q(tipo) +
                              QStringLiteral(" AND IDCOMPROBANTE = ") + q(IdComprobante);
                base.AbrirRecordset(sql, rs);
                if (!rs.EOF_()) unidad = u.NoNulo(rs[QStringLiteral("UNegocio")]);
                base.CierraRecordset(rs);
            }
            DatosEmpresaUnidadNegocio(unidad, empresa, cuit);
            return true;
        },
        [&] {
            lista = QStringList{QString()};
            return true;
        },
        [&] {   // company header formulas
            if (doc.stock) return true;
            textos = {QStringLiteral("Direccion = ") + q(Cfg(QStringLiteral("CALLE")) + u' ' + Cfg(QStringLiteral("NUMERO")) +
                                                         QStringLiteral("  ") + Cfg(QStringLiteral("PISO")) + u' ' +
                                                         Cfg(QStringLiteral("Departamento"))),
                      QStringLiteral("Localidad= ") + q(Cfg(QStringLiteral("LOCALIDAD"))),
                      QStringLiteral("CodigoPostal= ") + q(Cfg(QStringLiteral("CPOSTAL"))),
                      QStringLiteral("Telefono= ") + q(QStringLiteral("Telefono:") + Cfg(QStringLiteral("TELEFONO")).trimmed())};
            if (es(tipo, "IR")) return true;
            agregaFormula(QStringLiteral("NombreEmpresa = ") + q(empresa));
            for (const QString& t : textos) agregaFormula(t);
            return true;
        },
        [&] {   // tax formulas
            if (doc.stock || es(tipo, "T3") || es(tipo, "IR")) return true;
            const QString f = Formulario.trimmed();
            if (es(f, "STK5") || es(f, "STK7") || es(f, "RMC") || es(f, "STK5CLIENTE")) return true;
            const QString condicion = u.NoNulo(base.DatosTabla(QStringLiteral("TA_CONDIVA"), Cfg(QStringLiteral("CONDIVA")),
                                                               QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo"), 8, {},
                                                               true, false));
            agregaFormula(QStringLiteral("Condicion IVA= ") + q(QStringLiteral("IVA:") + condicion));
            agregaFormula(QStringLiteral("CUIT= ") + q(QStringLiteral("CUIT:") + cuit));
            return true;
        },
        [&] {   // the caller's formulas
            if (!doc.stock)
                for (const QString& f : Formulas) agregaFormula(f);
            return true;
        },
        [&] {   // printer configuration
            QString puesto;
            ObtieneImpresoraComprobante(es(tipo, "PEC") ? QStringLiteral("PE") : tipo, doc.letra(), impresora,
                                        copiasConfiguradas, lineas, destinoDefault, puesto);
            copias = copiasConfiguradas;
            doc.destinoDefault = destinoDefault;
            return true;
        },
        [&] {   // electronic documents
            if (base.ExisteEnTabla(QStringLiteral("V_MV_CPTE_ELECTRONICOS"), tipo, QStringLiteral("TC"), nullptr, 8,
                                   QStringLiteral(" TC=") + q(tipo) + QStringLiteral(" AND IDCOMPROBANTE=") + q(IdComprobante),
                                   true)) {
                copias = int(std::nearbyint(u.ValorNumerico(Cfg(QStringLiteral("copias_efactura")))));
                if (copias == 0) copias = 1;
                doc.electronico = true;
            }
            return true;
        },
        [&] {
            if (UnaCopia) copias = 1;
            return true;
        },
        [&] {   // selection, sort field and report files
            reglas = AplicaReglas(doc, Seleccion, [](const ConsultaReporte& c, std::array<QString, 4>& archivos) {
                return NombreReporte(c.formulario, c.puesto, &archivos, c.id);
            });
            Seleccion = reglas.seleccion;
            if (reglas.reduceOrden) CamposOrden = CamposOrden.mid(0, 1);
            if (reglas.orden) {
                if (CamposOrden.isEmpty())
                    throw ErrorSistema(NumeroError::SubindiceFueraDeRango, QStringLiteral("Subíndice fuera del intervalo"));
                CamposOrden[0] = *reglas.orden;
            }
            if (reglas.destinoImpresora) {
                Destino = motor.DestinoImpresora();
                motor.DestinoActual(Destino);
            }
            return true;
        },
        [&] {   // payment footer
            if (es(tipo, "FC") || es(tipo, "FP")) agregaFormula(FormulaPieDePago(ObtieneFormaDePago(tipo, IdComprobante)));
            return true;
        },
        [&] {
            motor.EstableceFormulas(lista, 0);
            return true;
        },
        [&] {   // destination
            if (Destino == -1) {
                if (es(destinoDefault, "Pantalla") || es(destinoDefault, "Ninguno")) Destino = motor.DestinoPantalla();
                else if (es(destinoDefault, "Impresora")) Destino = motor.DestinoImpresora();
                else if (es(destinoDefault, "E-M@ail")) Destino = motor.DestinoCorreo();
            }
            if (Destino == -1) Destino = 0;
            motor.DestinoActual(Destino);
            return true;
        },
        [&] {
            if (motor.DestinoActual() == motor.DestinoImpresora()) fijaImpresora();
            return true;
        },
        [&] {
            if (copias == 0) copias = 1;
            return true;
        },
        [&] {   // words that stop or divert the print
            if (es(destinoDefault, "Selectivo") ||
                (es(destinoDefault, "Controlador Fiscal:") && !es(NombreProgramaActual(), "LX_ENCOLA"))) {
                imprimir = false;
            } else if (destinoDefault.contains(QLatin1String("Comandera"), Qt::CaseInsensitive)) {
                imprimir = false;
                bool cocina = false, barra = false;
                QString tipoTicket = TC;
                if (tipo.left(2).compare(QLatin1String("PE"), Qt::CaseInsensitive) == 0) {
                    tipoTicket = QStringLiteral("PE");
                    cocina = es(tipo, "PECO");
                    barra = es(tipo, "PEBA") || es(tipo, "PEBR");
                }
                if (ImprimeEnComandera(tipoTicket, IdComprobante, destinoDefault, cocina, barra)) llego = true;
            }
            return true;
        },
    });
    if (!seguir) return false;

    if (imprimir) {
        const QString elegido = ReporteElegido.trimmed();
        if (elegido.isEmpty() || es(elegido, "Todos")) {
            // The engine forgets the file and its type after each print: every
            // copy to a file names them again.
            const QString archivoPedido = motor.ArchivoPedido();
            const std::optional<int> tipoPedido = motor.TipoArchivoPedido();
            for (int copia = 1; copia <= copias && !abandonado; ++copia) {
                QString archivo;
                ejecuta({[&] {
                             if (motor.DestinoActual() == motor.DestinoImpresora()) fijaImpresora();
                             if (motor.DestinoActual() == motor.DestinoArchivo() && !archivoPedido.isEmpty()) {
                                 motor.EstablecePropiedad(QStringLiteral("PrintFileName"), archivoDeCopia(archivoPedido, copia));
                                 if (tipoPedido) motor.EstablecePropiedad(QStringLiteral("PrintFileType"), *tipoPedido);
                             }
                             return true;
                         },
                         [&] {
                             archivo = reglas.archivos[std::size_t(qMin(copia, 4) - 1)];
                             if (!existeFormulario(archivo)) {
                                 noSeEncuentra(archivo);
                                 return false;
                             }
                             if (es(tipo, "T3") || es(tipo, "LQ")) {
                                 imprime(archivo, FormaCopia(doc, empresa, textos, {}, cfg));
                                 return false;
                             }
                             if (motor.DestinoActual() == motor.DestinoPantalla() && !reporteAnterior.isEmpty() &&
                                 archivo.compare(reporteAnterior, Qt::CaseInsensitive) == 0)
                                 return false;
                             if (EsFormaEstandar(doc)) palabra = PalabraCopia(copia, palabra);
                             imprime(archivo, FormaCopia(doc, empresa, textos, palabra, cfg));
                             return true;
                         }});
                reporteAnterior = archivo;
            }
        } else {
            ejecuta({[&] {
                if (!existeFormulario(ReporteElegido)) {
                    noSeEncuentra(ReporteElegido);
                    return false;
                }
                const ImpresionNombrada n = FormaNombrada(doc, ReporteElegido, reglas.reporte, textos, cfg);
                imprime(n.archivo, n.forma);
                return true;
            }});
        }
    }
    if (abandonado) return false;
    motor.FinalizaImpresion(30);
    return llego;
}
