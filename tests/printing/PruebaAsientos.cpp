// Accounting-entry printing through the report engine: the request of
// each print (recording seam), the previews, the cost-centre report with
// its sub-report, the date, and an entry printed to PDF.

#include "BaseMotorImpresion.h"
#include "printing/Asientos.h"

namespace {

// Fixture for the entry-printing tests: the engine, the request log (registro) and the previews
// (vistos) come from BaseMotorImpresion, and SetUp only changes the starting destination. Because
// the printer is selected first, a request whose destino is the screen shows that ImprimeAsiento
// switched it itself.
class Asientos : public BaseMotorImpresion {
protected:
    // The base SetUp must run first, so that the destination is set on the engine it prepares;
    // AsientoAPdf relies on this printer default to find its output in impresora1.pdf.
    void SetUp() override {
        BaseMotorImpresion::SetUp();
        motor().DestinoActual(motor().DestinoImpresora());
    }

    // The account codes of a rendered entry, in order.
    static QStringList cuentas(const reportes::DocumentoReporte& d) {
        QStringList r;
        // indexOf gives -1 when no column is named "Cuenta", and QStringList::value(-1) gives an
        // empty string, so such a document yields one empty code per row instead of failing.
        const qsizetype c = d.columnas.indexOf(QStringLiteral("Cuenta"));
        for (const QStringList& f : d.filas) r << f.value(c);
        return r;
    }
};

// Arguments are type, branch, number, letter, month, entry number, period and three flags. Period
// 2024 leads the selection, the quoted fields follow, and month and entry number go in bare, with
// " 57 " trimmed to 57. With the middle flag set the request goes to the screen, while
// AsientoAPdf, with all three clear, goes to the printer.
TEST_F(Asientos, SeleccionDelEjemplo) {
    ImprimeAsiento(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00001234"), QStringLiteral("A"),
                   QStringLiteral("3"), QStringLiteral(" 57 "), QStringLiteral("2024"), false, true, false);
    ASSERT_EQ(registro.solicitudes.size(), 1u);
    const reportes::SolicitudImpresion& s = registro.solicitudes[0];
    EXPECT_EQ(s.seleccion,
              "{MV_ASIENTOS.PERIODO} = '2024' AND {MV_ASIENTOS.TC} = 'FC' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
              "{MV_ASIENTOS.NUMERO} = '00001234' AND {MV_ASIENTOS.LETRA} = 'A' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
              "{MV_ASIENTOS.NUMERO ASIENTO} = 57");
    EXPECT_EQ(s.reporte, "Asientos");
    // The request keeps one empty sort field, five formula slots and three sub-report slots: the
    // company fills slot 0 with its apostrophe doubled, the currency fills slot 1, and the rest
    // stay empty.
    EXPECT_EQ(s.camposOrden, QStringList{QString()});
    EXPECT_EQ(s.formulas, (QStringList{"EMPRESA = 'Transportes O''Brien S.A.'", "ENQUEMONEDA = '1'", "", "", ""}));
    EXPECT_EQ(s.subreportes, (QStringList{"", "", ""}));
    EXPECT_EQ(s.destino, motor().DestinoPantalla());
    EXPECT_TRUE(s.opcionActiva);
    // The real print happened: one preview with the entry's two lines and
    // the company as the engine read it back.
    ASSERT_EQ(vistos.size(), 1u);
    // These are the accounts of entry 57; entry 58 shows other codes in
    // DosAsientosDosVistasEnOrden, so a wrong entry number would fail here.
    EXPECT_EQ(cuentas(vistos[0]), (QStringList{"1.3.01", "4.1.01"}));
    // The preview holds the value with a single apostrophe: the doubled '' inside the quoted
    // formula is read back as one.
    EXPECT_EQ(vistos[0].formulas.value(QStringLiteral("EMPRESA")), "Transportes O'Brien S.A.");
    // The run is closed: nothing is left for the next print.
    EXPECT_TRUE(motor().FormulasDeLaCorrida().isEmpty());
    EXPECT_FALSE(motor().OpcionActiva());
}

// Period 0 leaves out the period, month and entry clauses, which is why month "x" and entry "y"
// pass here while MesNumeroYPeriodoInvalidos refuses them alongside a period; " FC " is trimmed to
// FC. The third flag picks the "Asientos_80mm" definition.
TEST_F(Asientos, PeriodoCeroSeleccionaElComprobante) {
    ImprimeAsiento(QStringLiteral(" FC "), QStringLiteral("0001"), QStringLiteral("00001234"), QStringLiteral("A"),
                   QStringLiteral("x"), QStringLiteral("y"), QVariant(0), false, true, true);
    ASSERT_EQ(registro.solicitudes.size(), 1u);
    EXPECT_EQ(registro.solicitudes[0].seleccion,
              "{MV_ASIENTOS.TC} = 'FC' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND {MV_ASIENTOS.NUMERO} = '00001234' AND "
              "{MV_ASIENTOS.LETRA} = 'A'");
    EXPECT_EQ(registro.solicitudes[0].reporte, "Asientos_80mm");
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(cuentas(vistos[0]).size(), 5);   // every entry row of the document
}

// Month and entry number go into the formula bare: anything but a whole
// number is refused before anything prints; so is a period that is no
// number.
TEST_F(Asientos, MesNumeroYPeriodoInvalidos) {
    // Each case spoils one argument (month, entry number or period) and keeps the rest valid, so
    // the refusal can only come from that argument; an empty QString and a null QVariant both
    // stand as a period that is no number.
    struct Caso {
        const char* mes;
        const char* numero;
        QVariant periodo;
    } casos[] = {
        {"3 OR {MV_ASIENTOS.TC} <> ''", "57", QStringLiteral("2024")},
        {"3", "57 OR 1 = 1", QStringLiteral("2024")},
        {"3.5", "57", QStringLiteral("2024")},
        {"", "57", QStringLiteral("2024")},
        {"3", "57", QStringLiteral("2024' OR 'x' = 'x")},
        {"3", "57", QString()},
        {"3", "57", QVariant()},
    };
    // If ImprimeAsiento returns, ADD_FAILURE records the case and the loop goes on; an exception
    // other than ErrorSistema leaves the loop and fails the test.
    for (const Caso& c : casos) {
        try {
            ImprimeAsiento(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00001234"), QStringLiteral("A"),
                           QString::fromUtf8(c.mes), QString::fromUtf8(c.numero), c.periodo, false, true, false);
            ADD_FAILURE() << "se imprimió con " << c.mes << " / " << c.numero;
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.Number, NumeroError::ArgumentoInvalido);
            EXPECT_TRUE(e.Description.contains(QStringLiteral("No se imprime el asiento"))) << e.Description.toStdString();
        }
    }
    // Checked once, after every case: none may leave a request or a preview, so validation has to
    // come before the engine is called.
    EXPECT_TRUE(registro.solicitudes.empty());
    EXPECT_TRUE(vistos.empty());
}

// Every value between apostrophes has its apostrophes doubled: the
// formula still reads.
TEST_F(Asientos, ApostrofesEnLaSeleccion) {
    // "F'C" matches no entry, yet the print still runs with the doubled apostrophe and yields a
    // preview with no rows.
    ImprimeAsiento(QStringLiteral("F'C"), QStringLiteral("0001"), QStringLiteral("00001234"), QStringLiteral("A"),
                   QStringLiteral("3"), QStringLiteral("57"), QStringLiteral("2024"), false, true, false);
    ASSERT_EQ(registro.solicitudes.size(), 1u);
    EXPECT_TRUE(registro.solicitudes[0].seleccion.contains(QStringLiteral("{MV_ASIENTOS.TC} = 'F''C' AND")));
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_TRUE(vistos[0].filas.empty());
}

// The seam records every request with its options, also one that fails,
// while the print itself goes on.
TEST_F(Asientos, RegistroDeSolicitudes) {
    // Every option a request records is set to a non-default value first, so each field of
    // SolicitudImpresion can be compared below.
    motor().DestinoActual(motor().DestinoArchivo());
    motor().EstablecePropiedad(QStringLiteral("PrintFileName"), entorno.archivo(QStringLiteral("asiento.pdf")));
    motor().EstablecePropiedad(QStringLiteral("PrintFileType"), 31);
    motor().NombreImpresora(QStringLiteral("Oficina"));
    motor().PuertoImpresora(QStringLiteral("LPT1"));
    // EstableceFormulas with index 0 fills the run's formulas, recorded as formulasCorrida. The
    // formula passed to ImprimeReporte after an empty argument lands in slot 1 of formulas,
    // leaving slot 0 empty.
    motor().EstableceFormulas({QStringLiteral("EMPRESA = 'Otra'")}, 0);
    motor().ImprimeReporte(QStringLiteral("Asientos"), {QStringLiteral("-{MV_ASIENTOS.ID}")},
                           QStringLiteral("{MV_ASIENTOS.NUMERO ASIENTO} = 60"), QStringLiteral("DSN=x; PWD=secreto"),
                           {}, QStringLiteral("ENQUEMONEDA = '2'"));
    // A sub-report the definition does not declare is refused, and the
    // request is kept all the same.
    EXPECT_THROW(motor().ImprimeReporte(QStringLiteral("Asientos"), {}, {}, {}, {}, {}, {}, {}, {}, {},
                                        QStringLiteral("Otro")),
                 ErrorSistema);
    motor().DestinoActual(motor().DestinoCorreo());
    // The mail destination throws as well. This third request must show its own destination and
    // none of the file settings of the first.
    EXPECT_THROW(motor().ImprimeReporte(QStringLiteral("Asientos"), {}, {}, {}), ErrorSistema);
    ASSERT_EQ(registro.solicitudes.size(), 3u);
    EXPECT_EQ(registro.solicitudes[1].subreportes, (QStringList{"", "Otro", ""}));
    const reportes::SolicitudImpresion& s = registro.solicitudes[0];
    EXPECT_EQ(s.reporte, "Asientos");
    EXPECT_EQ(s.camposOrden, QStringList{"-{MV_ASIENTOS.ID}"});
    EXPECT_EQ(s.seleccion, "{MV_ASIENTOS.NUMERO ASIENTO} = 60");
    EXPECT_EQ(s.formulasCorrida, QStringList{"EMPRESA = 'Otra'"});
    EXPECT_EQ(s.formulas, (QStringList{"", "ENQUEMONEDA = '2'", "", "", ""}));
    EXPECT_EQ(s.subreportes, (QStringList{"", "", ""}));
    EXPECT_EQ(s.destino, motor().DestinoArchivo());
    EXPECT_EQ(s.archivo, entorno.archivo(QStringLiteral("asiento.pdf")));
    EXPECT_EQ(s.tipoArchivo, 31);
    EXPECT_EQ(s.impresora.nombre, "Oficina");
    EXPECT_EQ(s.impresora.puerto, "LPT1");
    // A report printed straight through ImprimeReporte records opcionActiva false, unlike the one
    // printed by ImprimeAsiento.
    EXPECT_FALSE(s.opcionActiva);
    // textoPdf reads back the file the first request wrote, so recording the request did not
    // replace the real print.
    EXPECT_TRUE(textoPdf(entorno.archivo(QStringLiteral("asiento.pdf"))).contains(QStringLiteral("99,99")));
    EXPECT_EQ(registro.solicitudes[2].destino, motor().DestinoCorreo());
    EXPECT_TRUE(registro.solicitudes[2].archivo.isEmpty());   // the file belonged to the first print only
}

TEST_F(Asientos, DosAsientosDosVistasEnOrden) {
    // "000100001234A" joins the branch, number and letter used in SeleccionDelEjemplo. On
    // 15/03/2024 that voucher has entries 57 and 58, and each is printed as its own request, in
    // entry order.
    EXPECT_TRUE(ImprimeAsientosComprobante(QStringLiteral("FC"), QStringLiteral("000100001234A"), QStringLiteral("15/03/2024"),
                                           false));
    ASSERT_EQ(registro.solicitudes.size(), 2u);
    EXPECT_TRUE(registro.solicitudes[0].seleccion.endsWith(QStringLiteral("{MV_ASIENTOS.NUMERO ASIENTO} = 57")));
    EXPECT_TRUE(registro.solicitudes[1].seleccion.endsWith(QStringLiteral("{MV_ASIENTOS.NUMERO ASIENTO} = 58")));
    for (const auto& s : registro.solicitudes) {
        EXPECT_EQ(s.reporte, "Asientos");
        EXPECT_EQ(s.destino, motor().DestinoPantalla());
    }
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(cuentas(vistos[0]), (QStringList{"1.3.01", "4.1.01"}));
    EXPECT_EQ(cuentas(vistos[1]), (QStringList{"5.3.01", "1.1.01"}));
}

TEST_F(Asientos, CentroDeCostoConSubreporte) {
    // The last argument true selects "AsientoCCosto", with "AsientoSueldosCC" in sub-report slot
    // 0, for every entry.
    EXPECT_TRUE(ImprimeAsientosComprobante(QStringLiteral("FC"), QStringLiteral("000100001234A"), QStringLiteral("15/03/2024"),
                                           true));
    ASSERT_EQ(registro.solicitudes.size(), 2u);
    for (const auto& s : registro.solicitudes) {
        EXPECT_EQ(s.reporte, "AsientoCCosto");
        EXPECT_EQ(s.subreportes, (QStringList{"AsientoSueldosCC", "", ""}));
    }
    // The sub-report printed the cost centres of the salaries line.
    ASSERT_EQ(vistos.size(), 2u);
    // Collects the texts of all pages of the second preview, entry 58, which AsientoAPdf shows
    // carries the salaries account; the cost centres and their amounts come from the sub-report.
    QStringList textos;
    for (const auto& pagina : vistos[1].paginas)
        for (const auto& e : pagina.elementos) textos << e.texto;
    EXPECT_TRUE(textos.contains(QStringLiteral("Flota"))) << textos.join(u'|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Taller")));
    EXPECT_TRUE(textos.contains(QStringLiteral("500,25")));
    EXPECT_TRUE(textos.contains(QStringLiteral("345,25")));
}

TEST_F(Asientos, OtraFechaNoImprime) {
    // A date with no entry for this voucher still returns true and requests nothing, whereas
    // FechaVaciaOIlegibleNoImprime shows an unreadable date returning false. "2024-03-20" shows
    // the ISO form is read too, and it selects entry 60.
    EXPECT_TRUE(ImprimeAsientosComprobante(QStringLiteral("FC"), QStringLiteral("000100001234A"), QStringLiteral("16/03/2024"),
                                           false));
    EXPECT_TRUE(registro.solicitudes.empty());
    EXPECT_TRUE(ImprimeAsientosComprobante(QStringLiteral("FC"), QStringLiteral("000100001234A"), QStringLiteral("2024-03-20"),
                                           false));
    ASSERT_EQ(registro.solicitudes.size(), 1u);
    EXPECT_TRUE(registro.solicitudes[0].seleccion.endsWith(QStringLiteral("= 60")));
    // Another document on the same date prints nothing.
    registro.solicitudes.clear();
    EXPECT_TRUE(ImprimeAsientosComprobante(QStringLiteral("FC"), QStringLiteral("000100001235A"), QStringLiteral("15/03/2024"),
                                           false));
    EXPECT_TRUE(registro.solicitudes.empty());
}

TEST_F(Asientos, FechaVaciaOIlegibleNoImprime) {
    // Empty, blank, worded and impossible (31 February) dates each return false with no request;
    // the streamed f names the failing case.
    for (const char* f : {"", "  ", "15 de marzo", "31/02/2024"})
        EXPECT_FALSE(ImprimeAsientosComprobante(QStringLiteral("FC"), QStringLiteral("000100001234A"), QString::fromUtf8(f), false))
            << f;
    EXPECT_TRUE(registro.solicitudes.empty());
    EXPECT_TRUE(vistos.empty());
}

TEST_F(Asientos, AsientoAPdf) {
    // With all three flags clear, the entry goes to the printer set by SetUp, and the test
    // environment keeps that output as impresora1.pdf.
    ImprimeAsiento(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00001234"), QStringLiteral("A"),
                   QStringLiteral("3"), QStringLiteral("58"), QStringLiteral("2024"), false, false, false);
    ASSERT_EQ(registro.solicitudes.size(), 1u);
    EXPECT_EQ(registro.solicitudes[0].destino, motor().DestinoImpresora());
    const QString texto = textoPdf(entorno.archivo(QStringLiteral("impresora1.pdf")));
    for (const char* t : {"Transportes O'Brien S.A.", "5.3.01", "Sueldos y jornales", "1.1.01", "Caja", "845,50",
                          "Comisión del vendedor", "58"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // 1.3.01 belongs to entry 57 of the same voucher, so its absence shows the selection kept to
    // entry 58.
    EXPECT_FALSE(texto.contains(QStringLiteral("1.3.01")));
}

} // namespace
