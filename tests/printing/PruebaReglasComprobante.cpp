// The per-type rules of document printing, row by row: the selection,
// element 0 of the sort fields, what the report lookup receives and the
// print form of the first copy, both from the rules themselves and from
// what the driver asks the report engine for (recording seam).

#include "BaseImprimirComprobante.h"
#include "printing/ReglasComprobante.h"

#include <optional>

namespace {

// Checks the per-type selection and print rules twice for each row: once by calling AplicaReglas
// directly with a lookup that records its queries, and once through the print driver, reading what
// reached the report engine from the recording seam. Each Caso row carries the type, the caller's
// selection and sort, and what both paths must give back: the selection, element 0 of the sort,
// the lookups, the file, the formulas and the subreports. The FormasComprobante tests need no
// fixture. They call the copy-form, copy-word, payment-footer, named-report and workstation-key
// helpers with hand-made settings.
const QString kId = QStringLiteral("000100000123A");
// Tail of the sales selection: id, complement 0 and the workstation key as given in clavePuesto,
// in lower case.
const QString kVentas = QStringLiteral(
    "{V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = "
    "'puesto1|operador'");
// Default formulas: five slots, with the copy word in element 3.
const QStringList kOriginal{"", "", "", "Encabezado = 'ORIGINAL'", ""};
// Five empty formulas, for the forms whose first copy carries no copy word.
const QStringList kNada{"", "", "", "", ""};
// Three empty subreport names, the default for rows with no subreports.
const QStringList kSinSub{"", "", ""};

// One row of CadaFilaDeTipos; the trailing defaults let most rows end at archivo.
struct Caso {
    const char* nombre;
    QString tc;
    QString formulario;   // empty: the type code
    bool soloPorTipo;
    QString seleccion;
    QString seleccionEsperada;
    // std::nullopt means the rules leave the sort alone, so the driver keeps the caller's first
    // field; "" means a rule empties element 0.
    std::optional<QString> orden;   // element 0 when a rule sets it
    // Lookups in the order made; IR makes two, STK5 then IR-OC, and the file printed is IR-OC.rpt.
    std::vector<ConsultaReporte> consultas;
    QString archivo;                // file printed; empty: nothing prints
    QStringList formulas = kOriginal;
    QStringList subreportes = kSinSub;
    QString id = kId;
    QStringList ordenLlamada{QStringLiteral("+{V_MV_CPTE.FECHA}")};
    // Checked only when not empty: CBCT turns two caller fields into the single empty element
    // {""}.
    QStringList ordenEsperado = {};   // whole array when set
};

// Creates every form file the rows may look up, so the driver's lookup finds each one on disk.
class Reglas : public BaseImprimirComprobante {
protected:
    void SetUp() override {
        BaseImprimirComprobante::SetUp();
        for (const char* f : {"FC-A", "OT-A", "OT-A2", "OP-A", "ParteConsumoPE", "IR-OC", "STK5", "STK5-A", "COMANDA",
                              "COMANDA_COCINA", "COMANDA_BAR", "COMANDA_BAR2", "RP_MV_3ros", "RP_Liq_Com", "OPG-A",
                              "LiqOPG", "RETIVA", "CBCT-A", "AutOT", "FCC-A", "NCCP-A", "PGFP-A"})
            archivo(QString::fromLatin1(f) + QStringLiteral(".rpt"));
        ajuste(QStringLiteral("ImpresionPagosConSubReporte"), QStringLiteral("si"));
        // One copy to the printer for PE A; the driver rows still pass destino 0.
        configura(QStringLiteral("PE"), QStringLiteral("A"), QString(), 1, QStringLiteral("Impresora"));
    }
};

TEST_F(Reglas, CadaFilaDeTipos) {
    // Second field of the T3 and LQ lookups: the workstation key in upper case.
    const QString t3 = QStringLiteral("PUESTO1|OPERADOR");
    // T3 and LQ formulas: Empresa with its apostrophe doubled, the address lines, and no copy
    // word.
    const QStringList formasT3{"Empresa='Transportes O''Brien S.A.'", "Direccion = 'Av. Mitre 1450  2 B'",
                               "Localidad= 'Rosario'", "CodigoPostal= '2000'", "Telefono= 'Telefono:341-4567890'"};
    // The type clause starts with a blank and pads the type to four characters, so "FC" gives 'FC
    // '; the "segunda llamada" row shows that a selection already present is joined with " AND "
    // and so appears twice.
    const QString primeraFC = QStringLiteral(" {V_MV_CPTE.TC} = 'FC  ' AND ") + kVentas;
    const std::vector<Caso> casos = {
        {"FC", "FC", "", false, "", primeraFC, std::nullopt, {{"FC-A", "", kId}}, "FC-A.rpt"},
        // The form "fc-A" is the file FC-A.rpt, named as it is on disk.
        {"fc en minúsculas", "fc", "", false, "", " {V_MV_CPTE.TC} = 'fc  ' AND " + kVentas, std::nullopt,
         {{"fc-A", "", kId}}, "FC-A.rpt"},
        {"FC guardado, solo por tipo", "FC  ", "", true, "{V_MV_CPTE.CUENTA} = '15'",
         "{V_MV_CPTE.CUENTA} = '15' AND  {V_MV_CPTE.TC} = 'FC  '", std::nullopt, {{"FC-A", "", kId}}, "FC-A.rpt"},
        {"FC, segunda llamada", "FC", "", false, primeraFC, primeraFC + " AND " + primeraFC, std::nullopt,
         {{"FC-A", "", kId}}, "FC-A.rpt"},
        {"FC con apóstrofo", "FC", "", false, "",
         " {V_MV_CPTE.TC} = 'FC  ' AND {V_MV_CPTE.IDCOMPROBANTE} = '0001000001''3A' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 "
         "AND {Aux_MV_CPte.USUARIO} = 'puesto1|operador'",
         std::nullopt, {{"FC-A", "", "0001000001'3A"}}, "FC-A.rpt", kOriginal, kSinSub, "0001000001'3A"},
        {"OT2", "OT", "OT2", false, "", " {V_MV_CPTE.TC} = 'OT  ' AND " + kVentas, std::nullopt, {{"OT-A", "", kId}},
         "OT-A2.rpt"},
        {"OP", "OP", "", false, "", " {V_MV_CPTE.TC} = 'OP  ' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' ",
         "+{V_Mv_CpteInsumos.Id}", {{"OP-A", "", ""}}, "OP-A.rpt", kNada, {"opSub", "", ""}},
        {"PE", "PE", "", false, "x = 1", "x = 1", "", {{"ParteConsumoPE", "", ""}}, "ParteConsumoPE.rpt"},
        {"IR, de stock", "IR", "", false, "",
         " {V_MV_STOCK.TC} = 'IR' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000123A'  AND  {V_MV_STOCK.TC} = 'IR' AND "
         "{V_MV_STOCK.IDCOMPROBANTE} = '000100000123A' ",
         "", {{"STK5", "", ""}, {"IR-OC", "", ""}}, "IR-OC.rpt"},
        {"PEC", "PEC", "", true, "", "{V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND {V_MV_CPTE.TC} = 'PE'",
         std::nullopt, {{"COMANDA", "", ""}}, "COMANDA.rpt"},
        {"PECO", "PECO", "", false, "", "{V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND {V_MV_CPTE.TC} = 'PE'",
         std::nullopt, {{"COMANDA_COCINA", "", ""}}, "COMANDA_COCINA.rpt"},
        {"PEBA", "PEBA", "", false, "", "{V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND {V_MV_CPTE.TC} = 'PE'",
         std::nullopt, {{"COMANDA_BAR", "", ""}}, "COMANDA_BAR.rpt"},
        {"PEBR", "PEBR", "", false, "", "{V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND {V_MV_CPTE.TC} = 'PE'",
         std::nullopt, {{"COMANDA_BAR2", "", ""}}, "COMANDA_BAR2.rpt"},
        {"T3", "T3", "", false, "x = 1", "({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' )",
         std::nullopt, {{"RP_MV_3ros", t3, ""}}, "RP_MV_3ros.rpt", formasT3},
        {"T3 solo por tipo", "T3", "", true, "x = 1", "x = 1", std::nullopt, {{"RP_MV_3ros", t3, ""}}, "RP_MV_3ros.rpt",
         formasT3},
        {"LQ solo por tipo", "LQ", "", true, "x = 1",
         "{V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND {V_MV_CPTE.TC} = 'OT'", std::nullopt,
         {{"RP_Liq_Com", t3, ""}}, "RP_Liq_Com.rpt", formasT3},
        {"STK5", "STK5", "", false, "", "", std::nullopt, {{"STK5-A", "", ""}}, "STK5-A.rpt"},
        {"STK5 con STK5CLIENTE", "STK5", "STK5CLIENTE", false, "", "", std::nullopt, {}, ""},
        {"OPG", "OPG", "", false, "x = 1",
         "{V_MV_CPTE.TC} = 'OPG ' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' and {AUX_MV_CPTE.USUARIO} = "
         "'PUESTO1|OPERADOR'",
         std::nullopt, {{"OPG-A", "", ""}}, "OPG-A.rpt", kNada, {"OPGSR", "", ""}},
        {"OPG retención", "OPG", "RETIGAN", false, "x = 1",
         "{V_MV_CPTE.TC} = 'OPG ' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000123A'", std::nullopt, {}, ""},
        {"PG retención", "PG", "RETIVA", false, "x = 1",
         "{V_MV_CPTE.TC} = 'PG  ' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000123A'", std::nullopt,
         {{"RETIVA", "", ""}}, "RETIVA.rpt", kNada},
        {"PG retención, solo por tipo", "PG", "RETIVA", true, "x = 1", "{V_MV_CPTE.TC} = 'PG  '", std::nullopt,
         {{"RETIVA", "", ""}}, "RETIVA.rpt", kNada},
        {"PGFP", "PGFP", "", false, "x = 1",
         "{AUX_MV_CPTE.TC} = 'PGFP' AND {AUX_MV_CPTE.USUARIO} = 'PUESTO1|OPERADOR' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = "
         "'000100000123A' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0",
         std::nullopt, {{"LiqOPG", "", ""}}, "LiqOPG.rpt"},
        {"CBCT solo por tipo", "CBCT", "", true, "",
         " {AUX_MV_CPTE.TC} = 'CBCT' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND "
         "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND  {AUX_MV_CPTE.USUARIO} = 'PUESTO1|OPERADOR'",
         "", {{"CBCT-A", "", ""}}, "CBCT-A.rpt", kOriginal, kSinSub, kId,
         {QStringLiteral("+{x.a}"), QStringLiteral("+{x.b}")}, {QString()}},
        {"AutOt", "AutOt", "", false, "", " {V_MV_CPTE.TC} = 'OT  ' AND " + kVentas, "+{Aux_Mv_Cpte.ID}",
         {{"AutOT", "", ""}}, "AutOT.rpt"},
        {"FCC", "FCC", "", true, "", "{C_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND {C_MV_CPTE.TC} = 'FCC'",
         std::nullopt, {{"FCC-A", "", ""}}, "FCC-A.rpt", kNada, {"RP_CPTESER", "", "RP_CpteObs"}},
        {"NCCP", "NCCP", "", false, "", "{C_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND {C_MV_CPTE.TC} = 'NCCP'",
         std::nullopt, {{"NCCP-A", "", ""}}, "NCCP-A.rpt"},
        {"tipo sin regla", "ZZ", "", false, "x = 1", "x = 1", std::nullopt, {}, ""},
    };
    // Each row runs the bare rules first and the whole driver second, and both must agree on the
    // selection.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The rules alone, with a lookup that records what it receives.
        DocumentoImpresion doc;
        doc.tc = c.tc;
        doc.idComprobante = c.id;
        doc.idComplemento = QStringLiteral("0");
        // An empty form name falls back to the type code, so "OT" with form "OT2" is the only
        // plain type that differs.
        doc.formulario = c.formulario.isEmpty() ? c.tc : c.formulario;
        doc.soloPorTipo = c.soloPorTipo;
        // Only IR is flagged as stock, which gives the V_MV_STOCK clauses in its row.
        doc.stock = c.tc == u"IR";
        doc.puesto = gPuesto;
        doc.clavePuesto = QStringLiteral("puesto1|operador");
        std::vector<ConsultaReporte> consultas;
        // The stub fills all four slots with the form name plus ".rpt" and returns the same name,
        // so r shows which form each rule asked for.
        const ResultadoReglas r = AplicaReglas(doc, c.seleccion, [&](const ConsultaReporte& q, std::array<QString, 4>& a) {
            consultas.push_back(q);
            a.fill(q.formulario + QStringLiteral(".rpt"));
            return q.formulario + QStringLiteral(".rpt");
        });
        EXPECT_EQ(r.seleccion, c.seleccionEsperada);
        EXPECT_EQ(r.orden, c.orden);
        EXPECT_EQ(consultas, c.consultas);

        // The driver, through the recording seam.
        registro.solicitudes.clear();
        ignoraErrores();
        Llamada l;
        l.tc = c.tc;
        l.id = c.id;
        l.formulario = c.formulario;
        l.soloPorTipo = c.soloPorTipo;
        l.seleccion = c.seleccion;
        l.orden = c.ordenLlamada;
        l.destino = 0;
        imprime(l);
        // The driver writes the selection it used back into the call.
        EXPECT_EQ(l.seleccion, c.seleccionEsperada);
        if (!c.ordenEsperado.isEmpty()) EXPECT_EQ(l.orden, c.ordenEsperado);
        else EXPECT_EQ(l.orden.value(0), c.orden.value_or(QStringLiteral("+{V_MV_CPTE.FECHA}")));
        // STK5CLIENTE, RETIGAN and ZZ print nothing, so no request may be recorded.
        if (c.archivo.isEmpty()) {
            EXPECT_TRUE(registro.solicitudes.empty());
            continue;
        }
        ASSERT_EQ(registro.solicitudes.size(), 1u);
        const reportes::SolicitudImpresion& s = registro.solicitudes[0];
        EXPECT_EQ(QFileInfo(s.reporte).fileName(), c.archivo);
        EXPECT_EQ(s.seleccion, c.seleccionEsperada);
        // The engine must receive the same sort fields that the driver wrote back.
        EXPECT_EQ(s.camposOrden, l.orden);
        EXPECT_EQ(s.formulas, c.formulas);
        EXPECT_EQ(s.subreportes, c.subreportes);
        // PEC goes to the printer even with destino 0; every other row goes to the screen.
        EXPECT_EQ(s.destino, c.tc == u"PEC" ? motor().DestinoImpresora() : motor().DestinoPantalla());
    }
}

// The standard form of an electronic document: five formulas, the copy
// word in the one named CodigoPostal; the others carry it in Encabezado.
TEST(FormasComprobante, EstandarYElectronico) {
    DocumentoImpresion doc;
    doc.tc = QStringLiteral("FC");
    doc.idComprobante = kId;
    doc.formulario = doc.tc;
    const QMap<QString, QString> ajustes{{"NROINGRESOSBRUTOS", " 021-123456-7 "}, {"INICIOACTIVIDADES", "01/03/1998"},
                                         {"CALLE", "Av. Mitre"},  {"NUMERO", "1450"}, {"CPOSTAL", "2000"},
                                         {"LOCALIDAD", "Rosario"}, {"PROVINCIA", "Santa Fe"}, {"TELEFONO", " 341 "}};
    // Keys that are not in the map read as a single blank.
    const LeeAjuste cfg = [&](const QString& k) { return ajustes.value(k, QStringLiteral(" ")); };
    // The standard form sets only element 3, "Encabezado = '...'", with blanks around "=".
    EXPECT_EQ(FormaCopia(doc, QStringLiteral("O'Higgins"), {}, QStringLiteral("TRIPLICADO"), cfg).formulas,
              (QStringList{"", "", "", "Encabezado = 'TRIPLICADO'", ""}));
    doc.electronico = true;
    // The electronic form fills all five slots without blanks around "=" and trims the settings: "
    // 021-123456-7 " gives 021-123456-7, and " 341 " gives Tel:341. The copy word goes in
    // CodigoPostal.
    EXPECT_EQ(FormaCopia(doc, QStringLiteral("O'Higgins"), {}, QStringLiteral("DUPLICADO"), cfg).formulas,
              (QStringList{"NombreEmpresa='O''Higgins'", "Localidad='Ingresos Brutos: 021-123456-7'",
                           "Direccion='Inicio de Actividades: 01/03/1998'",
                           "Encabezado='Av. Mitre 1450 (2000) Rosario - Santa Fe Tel:341'", "CodigoPostal='DUPLICADO'"}));
    // Copy words: 4 and on keep the last one set.
    EXPECT_EQ(PalabraCopia(1, {}), "ORIGINAL");
    // From copy 4 on, the word passed in is kept, so an empty word stays empty.
    EXPECT_EQ(PalabraCopia(4, QStringLiteral("TRIPLICADO")), "TRIPLICADO");
    EXPECT_EQ(PalabraCopia(4, QString()), "");
}

// The payment footer: amounts in plain form; the card amount only when
// it is not 0.
TEST(FormasComprobante, PieDePago) {
    EntornoPrueba entorno;
    // With no payment there is a blank name and a 0, and no card amount.
    EXPECT_EQ(FormulaPieDePago({}), "PieDePagina = 'Su pago:  0  '");
    // Amounts are ten-thousandths, written with a decimal comma and no trailing zeros: 10005000
    // gives 1000,5 and 2100000 gives 210. The card name's apostrophe is doubled.
    EXPECT_EQ(FormulaPieDePago({10005000, 2100000, QStringLiteral("Caja"), QStringLiteral("Tarjeta D'Or")}),
              "PieDePagina = 'Su pago: Caja 1000,5 Tarjeta D''Or 210'");
    // The sign is kept: -12345 gives -1,2345.
    EXPECT_EQ(ImporteSimple(-12345), "-1,2345");
}

// Named report: the types with their own form print the named file; the
// others print the working report name, without formulas.
TEST(FormasComprobante, ReporteNombrado) {
    DocumentoImpresion doc;
    doc.tc = QStringLiteral("FC");
    // Every setting reads as empty here.
    const LeeAjuste cfg = [](const QString&) { return QString(); };
    // FC gives back the third argument, not the named R.rpt.
    EXPECT_EQ(FormaNombrada(doc, QStringLiteral("R.rpt"), QStringLiteral("FC-A.rpt"), {}, cfg).archivo, "FC-A.rpt");
    doc.tc = QStringLiteral("FCC");
    const ImpresionNombrada n = FormaNombrada(doc, QStringLiteral("R.rpt"), QStringLiteral("FCC-A.rpt"), {}, cfg);
    // FCC gives the named file and keeps its two subreports in slots 0 and 2.
    EXPECT_EQ(n.archivo, "R.rpt");
    EXPECT_EQ(n.forma.subreportes, (QStringList{"RP_CPTESER", "", "RP_CpteObs"}));
    doc.tc = QStringLiteral("PG");
    // PG also gives the named file, even with a retention form as the third argument.
    EXPECT_EQ(FormaNombrada(doc, QStringLiteral("R.rpt"), QStringLiteral("RETIVA"), {}, cfg).archivo, "R.rpt");
}

// Workstation keys with an apostrophe: doubled in the clauses of both forms.
TEST(FormasComprobante, ClavesDePuestoConApostrofo) {
    DocumentoImpresion doc;
    doc.idComprobante = kId;
    doc.idComplemento = QStringLiteral("0");
    // FC's Aux_MV_CPte clause uses clavePuesto, while CB's AUX_MV_CPTE clause uses the upper-case
    // puesto. Each doubles the apostrophe.
    doc.clavePuesto = QStringLiteral("pc|o'neil");
    doc.puesto = QStringLiteral("PC|O'NEIL");
    // The lookup returns the form name as the file, because only the selection is checked.
    const BuscaReporte busca = [](const ConsultaReporte& c, std::array<QString, 4>&) { return c.formulario; };
    doc.tc = doc.formulario = QStringLiteral("FC");
    EXPECT_TRUE(AplicaReglas(doc, {}, busca).seleccion.endsWith(QStringLiteral("{Aux_MV_CPte.USUARIO} = 'pc|o''neil'")));
    doc.tc = doc.formulario = QStringLiteral("CB");
    EXPECT_TRUE(AplicaReglas(doc, {}, busca).seleccion.endsWith(QStringLiteral(" {AUX_MV_CPTE.USUARIO} = 'PC|O''NEIL'")));
}

} // namespace
