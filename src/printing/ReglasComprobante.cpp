/*
 * Decides, for each document type, what the report engine prints. AplicaReglas builds an
 * AplicacionReglas whose aplica picks one branch by type. The branch extends or replaces the
 * selection formula, sets or clears the sort field, and looks up the report name and up to four
 * copy files through the caller's BuscaReporte. The form builders then choose formulas and
 * sub-reports for each printed copy: EsFormaEstandar marks exactly the case where FormaCopia uses
 * the copy word that PalabraCopia supplies. ImporteSimple and FormulaPieDePago turn a payment into
 * the footer formula. Every type and report-name comparison ignores case.
 */
#include "printing/ReglasComprobante.h"

#include "db/TextoDB.h"
#include "platform/Sistema.h"
#include "platform/Utiles.h"

namespace {

bool es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool entre(const QString& valor, std::initializer_list<const char*> lista) {
    for (const char* e : lista)
        if (es(valor, e)) return true;
    return false;
}

// A text between apostrophes, its own apostrophes doubled.
QString q(const QString& texto) { return texto_db::textoSQL(texto); }

// Appends a clause: it becomes the selection when that is blank, else
// " AND " and the clause follow.
void agrega(QString& seleccion, const QString& clausula) {
    // A blank selection is replaced, any other is joined with AND: "" plus "A" gives "A", and "A"
    // plus "B" gives "A AND B".
    if (seleccion.trimmed().isEmpty()) seleccion = clausula;
    else seleccion += QStringLiteral(" AND ") + clausula;
}

QString nc(const QString& tc) { return utiles().NormalizaCodigo(tc, 4); }

bool esRetencion(const QString& reporte) {
    // Retention reports keep the caller's selection layout and, for OPG, the caller's report name.
    return entre(reporte.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS"});
}

const std::initializer_list<const char*> kVentas = {"OT", "PR", "RM", "FC", "NC", "NCFP", "ND",
                                                    "FP", "NP", "GF", "TK", "TKFC", "REC"};
const std::initializer_list<const char*> kCompras = {"RMC", "OC",  "FCC", "NCC",  "LNCC",
                                                     "NCCP", "NDC", "LNDC", "FPC", "LQCO"};
// The purchase types printed with their sub-reports (NCCP and LQCO are not).
const std::initializer_list<const char*> kComprasSubreportes = {"RMC", "OC", "FCC", "NCC", "LNCC", "NDC", "LNDC", "FPC"};

// One application of the rules to a document: the values every rule
// reads, the result being built and the look-up of report files.
class AplicacionReglas {
public:
    // formaTipo joins type and letter, so FC with letter A looks up "FC-A". The complement goes
    // into the sales selection unquoted.
    AplicacionReglas(const DocumentoImpresion& documento, const QString& seleccion, const BuscaReporte& buscador)
        : doc(documento), busca(buscador), tipo(documento.tipo()), id(documento.id()),
          formaTipo(tipo + u'-' + documento.letra()), comp(documento.idComplemento.trimmed()),
          ventas(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + q(id) +
                 QStringLiteral(" AND {V_MV_CPTE.IDCOMPLEMENTO} = ") + comp +
                 QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = ") + q(documento.clavePuesto)) {
        // Rules start from the caller's selection and default report, and branches that do no
        // lookup leave them unchanged.
        r.seleccion = seleccion;
        r.reporte = documento.formulario;
    }

    ResultadoReglas aplica();

private:
    void buscaForma(const QString& forma, const QString& puesto = {}, const QString& idBuscado = {}) {
        // The lookup returns the report name and fills the four copy files in place.
        r.reporte = busca(ConsultaReporte{forma, puesto, idBuscado}, r.archivos);
    }
    void reglasStock();
    void reglasVentas();
    // Kitchen and bar tickets of an order.
    void reglasComanda();
    void reglasOrdenDePago();
    void reglasPago();
    void reglasCobranza();
    void reglasCompras();

    const DocumentoImpresion& doc;
    const BuscaReporte& busca;
    ResultadoReglas r;
    const QString tipo, id, formaTipo, comp;
    // The selection of one sales document's print lines.
    const QString ventas;
};

ResultadoReglas AplicacionReglas::aplica() {
    // Stock rules run first and the type branch after, so both can add clauses and the later
    // lookup decides the report.
    if (doc.stock) reglasStock();

    // Types in no list leave the selection, report and files as the caller gave them.
    if (entre(tipo, kVentas)) {
        reglasVentas();
    } else if (es(tipo, "OP")) {
        agrega(r.seleccion, QStringLiteral(" {V_MV_CPTE.TC} = ") + q(nc(tipo)));
        // With soloPorTipo the identifier clause is omitted, selecting every document of the type.
        if (!doc.soloPorTipo) agrega(r.seleccion, QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + q(id) + u' ');
        r.orden = QStringLiteral("+{V_Mv_CpteInsumos.Id}");
        buscaForma(formaTipo);
    } else if (es(tipo, "PE")) {
        // An empty string, not an unset value, so the caller's first sort field is cleared.
        r.orden = QString();
        buscaForma(QStringLiteral("ParteConsumoPE"));
    } else if (es(tipo, "IR")) {
        agrega(r.seleccion, QStringLiteral(" {V_MV_STOCK.TC} = 'IR'"));
        if (!doc.soloPorTipo) agrega(r.seleccion, QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = ") + q(id) + u' ');
        r.orden = QString();
        buscaForma(QStringLiteral("IR-OC"));
    } else if (entre(tipo, {"PEC", "PECO", "PEBA", "PEBR"})) {
        reglasComanda();
    } else if (es(tipo, "T3")) {
        if (!doc.soloPorTipo) {
            // T3 replaces the caller's selection when one document is printed. With identifier X
            // the selection becomes the OT type clause AND the identifier clause for X.
            r.seleccion = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + q(id) + u' ';
            r.seleccion = QStringLiteral("({v_mv_cpte.tc} = 'OT') and (") + r.seleccion + u')';
        }
        buscaForma(QStringLiteral("RP_MV_3ros"), doc.puesto);
    } else if (es(tipo, "LQ")) {
        // LQ replaces the selection whether or not soloPorTipo is set.
        r.seleccion = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + q(id) + QStringLiteral(" AND {V_MV_CPTE.TC} = 'OT'");
        buscaForma(QStringLiteral("RP_Liq_Com"), doc.puesto);
    } else if (entre(tipo, {"STK5", "STK7"})) {
        // STK5CLIENTE keeps the caller's report and files without a lookup.
        if (!es(r.reporte, "STK5CLIENTE")) buscaForma(formaTipo);
    } else if (es(tipo, "OPG")) {
        reglasOrdenDePago();
    } else if (entre(tipo, {"PG", "PGFP"})) {
        reglasPago();
    } else if (entre(tipo, {"CB", "CBCT", "CBFP"})) {
        reglasCobranza();
    } else if (es(tipo, "AutOt")) {
        agrega(r.seleccion, QStringLiteral(" {V_MV_CPTE.TC} = ") + q(nc(QStringLiteral("OT"))));
        if (!doc.soloPorTipo) agrega(r.seleccion, ventas);
        r.orden = QStringLiteral("+{Aux_Mv_Cpte.ID}");
        buscaForma(QStringLiteral("AutOT"));
        // Every copy of an authorised OT prints the one report.
        r.archivos.fill(r.reporte);
    } else if (entre(tipo, kCompras)) {
        reglasCompras();
    }
    return r;
}

void AplicacionReglas::reglasStock() {
    agrega(r.seleccion, QStringLiteral(" {V_MV_STOCK.TC} = ") + q(doc.tc));
    if (!doc.soloPorTipo) agrega(r.seleccion, QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = ") + q(id) + u' ');
    r.orden = QString();
    buscaForma(QStringLiteral("STK5"));
}

void AplicacionReglas::reglasVentas() {
    // Read before the lookup overwrites the report name.
    const bool ot2 = es(r.reporte.trimmed(), "OT2");
    agrega(r.seleccion, QStringLiteral(" {V_MV_CPTE.TC} = ") + q(nc(tipo)));
    if (!doc.soloPorTipo) agrega(r.seleccion, ventas);
    buscaForma(formaTipo, {}, id);
    if (ot2) {
        // Drops the last four characters and appends "2.rpt": "FC-A.rpt" becomes "FC-A2.rpt". The
        // qMin keeps a name shorter than four characters from being chopped past its start, so
        // "ab" becomes "2.rpt".
        const auto variante = [](const QString& a) { return a.chopped(qMin<qsizetype>(4, a.size())) + QStringLiteral("2.rpt"); };
        r.reporte = variante(r.reporte);
        for (QString& a : r.archivos) a = variante(a);
    }
}

void AplicacionReglas::reglasComanda() {
    agrega(r.seleccion, QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + q(id) + QStringLiteral(" AND {V_MV_CPTE.TC} = 'PE'"));
    // PEBR, the only remaining type in this branch, gets COMANDA_BAR2.
    const char* forma = es(tipo, "PEC") ? "COMANDA" : es(tipo, "PECO") ? "COMANDA_COCINA" : es(tipo, "PEBA") ? "COMANDA_BAR" : "COMANDA_BAR2";
    buscaForma(QString::fromLatin1(forma));
    // Only the general order ticket forces the printer, and only when its default word is
    // "Impresora".
    if (es(tipo, "PEC") && es(doc.destinoDefault, "Impresora")) r.destinoImpresora = true;
}

void AplicacionReglas::reglasOrdenDePago() {
    // The caller's selection is discarded. Retention reports keep the caller's report name and
    // skip the lookup.
    r.seleccion.clear();
    agrega(r.seleccion, QStringLiteral("{V_MV_CPTE.TC} = ") + q(nc(tipo)));
    if (esRetencion(r.reporte)) {
        if (!doc.soloPorTipo) agrega(r.seleccion, QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = ") + q(id));
    } else {
        if (!doc.soloPorTipo)
            agrega(r.seleccion, QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = ") + q(id) +
                                    QStringLiteral(" and {AUX_MV_CPTE.USUARIO} = ") + q(doc.puesto));
        buscaForma(formaTipo);
    }
}

void AplicacionReglas::reglasPago() {
    r.seleccion.clear();
    if (esRetencion(r.reporte)) {
        agrega(r.seleccion, QStringLiteral("{V_MV_CPTE.TC} = ") + q(nc(tipo)));
        if (!doc.soloPorTipo) agrega(r.seleccion, QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = ") + q(id));
        // A retention report is looked up under its own name rather than the type and letter.
        buscaForma(r.reporte);
    } else {
        agrega(r.seleccion, QStringLiteral("{AUX_MV_CPTE.TC} = ") + q(nc(tipo)));
        agrega(r.seleccion, QStringLiteral("{AUX_MV_CPTE.USUARIO} = ") + q(doc.puesto));
        if (!doc.soloPorTipo)
            agrega(r.seleccion, QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = ") + q(id) +
                                    QStringLiteral(" AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + comp);
        buscaForma(QStringLiteral("LiqOPG"));
    }
}

void AplicacionReglas::reglasCobranza() {
    agrega(r.seleccion, QStringLiteral(" {AUX_MV_CPTE.TC} = ") + q(nc(tipo)));
    // The identifier clause is added even with soloPorTipo, so only this document is selected.
    agrega(r.seleccion, QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = ") + q(id) +
                            QStringLiteral(" AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + comp);
    agrega(r.seleccion, QStringLiteral(" {AUX_MV_CPTE.USUARIO} = ") + q(doc.puesto));
    // Together with the empty sort field below, the caller's sort list ends as a single empty
    // field.
    r.reduceOrden = true;
    r.orden = QString();
    buscaForma(formaTipo);
}

void AplicacionReglas::reglasCompras() {
    // The type is quoted as given here, without the normalisation the other branches apply.
    agrega(r.seleccion, QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = ") + q(id) + QStringLiteral(" AND {C_MV_CPTE.TC} = ") +
                            q(tipo));
    buscaForma(formaTipo);
}

} // namespace

ResultadoReglas AplicaReglas(const DocumentoImpresion& doc, const QString& seleccion, const BuscaReporte& busca) {
    return AplicacionReglas(doc, seleccion, busca).aplica();
}

QString PalabraCopia(int copia, const QString& anterior) {
    switch (copia) {
    case 1: return QStringLiteral("ORIGINAL");
    case 2: return QStringLiteral("DUPLICADO");
    case 3: return QStringLiteral("TRIPLICADO");
    // Copies past the third, and any number below 1, repeat the word passed in.
    default: return anterior;
    }
}

namespace {

FormaImpresion formaTercerosYLiquidacion(const TextosEmpresa& textos, const LeeAjuste& cfg) {
    FormaImpresion f;
    // Reads four company texts by position, so the caller's text list must hold four entries.
    f.formulas = {QStringLiteral("Empresa=") + q(cfg(QStringLiteral("Nombre"))), textos[0], textos[1], textos[2], textos[3]};
    return f;
}

FormaImpresion formaComprasSubreportes() {
    FormaImpresion f;
    f.subreportes = {QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs")};
    return f;
}

} // namespace

// Excludes exactly the types and report names that FormaCopia handles before reaching its
// copy-word branch, so the caller only computes a word that will be printed.
bool EsFormaEstandar(const DocumentoImpresion& doc) {
    const QString tipo = doc.tipo();
    return !entre(tipo, {"T3", "LQ"}) && !entre(tipo, kComprasSubreportes) &&
           !entre(doc.formulario.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"}) &&
           !entre(tipo, {"OPG", "PG", "OP"});
}

FormaImpresion FormaCopia(const DocumentoImpresion& doc, const QString& empresa, const TextosEmpresa& textos,
                          const QString& palabra, const LeeAjuste& cfg) {
    const QString tipo = doc.tipo();
    if (entre(tipo, {"T3", "LQ"})) return formaTercerosYLiquidacion(textos, cfg);
    if (entre(tipo, kComprasSubreportes)) return formaComprasSubreportes();
    FormaImpresion f;
    // Retention and STK5CLIENTE reports print with no formulas or sub-reports.
    if (entre(doc.formulario.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"})) return f;
    if (entre(tipo, {"OPG", "PG"})) {
        // The setting counts as on only when it reads "SI", ignoring case and blanks.
        if (es(cfg(QStringLiteral("ImpresionPagosConSubReporte")).trimmed(), "SI")) f.subreportes[0] = QStringLiteral("OPGSR");
        return f;
    }
    if (es(tipo, "OP")) {
        f.subreportes[0] = QStringLiteral("opSub");
        return f;
    }
    if (doc.electronico) {
        const auto a = [&](const char* clave) { return cfg(QString::fromLatin1(clave)).trimmed(); };
        // Electronic documents reuse the formula names Localidad and Direccion for the gross
        // income and start-of-activity texts, and carry the copy word in CodigoPostal.
        f.formulas = {
            QStringLiteral("NombreEmpresa=") + q(empresa),
            QStringLiteral("Localidad=") + q(QStringLiteral("Ingresos Brutos: ") + a("NROINGRESOSBRUTOS")),
            QStringLiteral("Direccion=") + q(QStringLiteral("Inicio de Actividades: ") + a("INICIOACTIVIDADES")),
            QStringLiteral("Encabezado=") +
                q(a("CALLE") + u' ' + a("NUMERO") + QStringLiteral(" (") + a("CPOSTAL") + QStringLiteral(") ") + a("LOCALIDAD") +
                  QStringLiteral(" - ") + a("PROVINCIA") + QStringLiteral(" Tel:") + a("TELEFONO")),
            QStringLiteral("CodigoPostal=") + q(palabra)};
    } else {
        // Non-electronic documents fill only the fourth formula, the header with the copy word.
        f.formulas[3] = QStringLiteral("Encabezado = ") + q(palabra);
    }
    return f;
}

ImpresionNombrada FormaNombrada(const DocumentoImpresion& doc, const QString& archivo, const QString& reporte,
                                const TextosEmpresa& textos, const LeeAjuste& cfg) {
    const QString tipo = doc.tipo();
    if (entre(tipo, {"T3", "LQ"})) return {archivo, formaTercerosYLiquidacion(textos, cfg)};
    if (entre(tipo, kComprasSubreportes)) return {archivo, formaComprasSubreportes()};
    if (entre(reporte.trimmed(), {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"})) return {archivo, {}};
    // Outside the special cases the rules' report is printed rather than the file the caller
    // named.
    return {reporte, {}};
}

// The amount comes in ten-thousandths. 123450 gives "12" and "345" around the regional separator,
// 120000 gives "12", and -5 gives "-0" and "0005".
QString ImporteSimple(qint64 diezmilesimos) {
    const bool negativo = diezmilesimos < 0;
    // Negates through x+1, so the most negative 64-bit value converts without overflowing.
    const quint64 v = negativo ? quint64(-(diezmilesimos + 1)) + 1 : quint64(diezmilesimos);
    QString texto = QString::number(v / 10000);
    QString decimales = QStringLiteral("%1").arg(v % 10000, 4, 10, QLatin1Char('0'));
    while (decimales.endsWith(u'0')) decimales.chop(1);
    if (!decimales.isEmpty()) texto += regional().separadorDecimal() + decimales;
    return negativo ? u'-' + texto : texto;
}

QString FormulaPieDePago(const FormaDePago& pago) {
    // The cash amount always prints, as "0" when zero. The card amount is omitted when zero, but
    // its description still appears.
    return QStringLiteral("PieDePagina = ") +
           q(QStringLiteral("Su pago: ") + pago.descripcionEfectivo + u' ' + ImporteSimple(pago.efectivo) + u' ' +
             pago.descripcionTarjeta + u' ' + (pago.tarjeta != 0 ? ImporteSimple(pago.tarjeta) : QString()));
}
