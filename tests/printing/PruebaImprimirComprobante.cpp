// The document print driver: the accounting path, the header formulas
// and the company of the business unit, destination words, printer,
// copies and their files and words, electronic documents, special words,
// a named report, and what it refuses; read through the recording seam.

#include "BaseImprimirComprobante.h"

namespace {

class Imprimir : public BaseImprimirComprobante {
protected:
    void SetUp() override {
        BaseImprimirComprobante::SetUp();
        for (const char* f : {"FC-A", "c1", "c2", "c3", "c4", "otro"}) archivo(QString::fromLatin1(f) + QStringLiteral(".rpt"));
        ignoraErrores(40);
    }
    // The copy word (formula 4) of each recorded print.
    QStringList palabras() const {
        QStringList r;
        for (const auto& s : registro.solicitudes) r << s.formulas.value(3);
        return r;
    }
};

// RN and NCPE take the accounting path whatever the types say, and so does
// any type when EsContable comes in True: only the entries print.
TEST_F(Imprimir, CaminoContable) {
    for (const char* tc : {"RN", "NCPE"}) {
        Llamada l;
        l.tc = QString::fromLatin1(tc);
        l.fecha = QStringLiteral("15/03/2024");
        imprime(l);
        EXPECT_TRUE(l.esContable) << tc;
    }
    EXPECT_TRUE(registro.solicitudes.empty());   // they have no entries

    Llamada l;
    l.id = QStringLiteral("000100001234A");
    l.fecha = QStringLiteral("15/03/2024");
    l.esContable = true;
    l.elegido = QStringLiteral("asientos con centro de costo");
    EXPECT_TRUE(imprime(l).resultado);
    ASSERT_EQ(registro.solicitudes.size(), 2u);
    for (const auto& s : registro.solicitudes) {
        EXPECT_EQ(s.reporte, "AsientoCCosto");
        EXPECT_TRUE(s.opcionActiva);
        EXPECT_TRUE(s.formulasCorrida.isEmpty());   // no header formulas reached the engine
    }
    EXPECT_EQ(l.destino, -1);
    EXPECT_EQ(l.seleccion, "");
}

// The header formulas of an invoice given in its stored form "FC  ": the
// company of its business unit (apostrophes doubled), address, VAT
// condition, CUIT, the caller's formulas, the payment footer, and the one
// empty element that ends the list.
TEST_F(Imprimir, FormulasDeEncabezado) {
    Llamada l;
    l.tc = QStringLiteral("FC  ");
    l.formulas = {QStringLiteral("Prm_Uno = '1'"), QString()};
    l.destino = 0;
    imprime(l);
    ASSERT_EQ(registro.solicitudes.size(), 1u);
    EXPECT_EQ(registro.solicitudes[0].formulasCorrida,
              (QStringList{"NombreEmpresa = 'Repuestos O''Higgins S.A.'", "Direccion = 'Av. Mitre 1450  2 B'",
                           "Localidad= 'Rosario'", "CodigoPostal= '2000'", "Telefono= 'Telefono:341-4567890'",
                           "Condicion IVA= 'IVA:Responsable Inscripto'", "CUIT= 'CUIT:30-71234567-8'", "Prm_Uno = '1'", "",
                           "PieDePagina = 'Su pago: Caja 1000,5 Tarjeta Visa 210'", ""}));
    EXPECT_EQ(QFileInfo(registro.solicitudes[0].reporte).fileName(), "FC-A.rpt");

    // A stock type adds nothing: the list is one empty element.
    registro.solicitudes.clear();
    archivo(QStringLiteral("IR-OC.rpt"));
    Llamada ir;
    ir.tc = QStringLiteral("IR");
    ir.formulas = {QStringLiteral("Prm_Uno = '1'")};
    ir.destino = 0;
    imprime(ir);
    ASSERT_EQ(registro.solicitudes.size(), 1u);
    EXPECT_EQ(registro.solicitudes[0].formulasCorrida, QStringList{QString()});
}

// The destination: the caller's code, or the configured word when -1.
TEST_F(Imprimir, PalabrasDeDestino) {
    motor().EstableceEnvioCorreo([](const QString&, const reportes::DocumentoReporte&) {});
    struct Caso {
        const char* palabra;
        int destino;
        int aplicado;
        size_t impresiones;
    } casos[] = {
        {"Pantalla", -1, 0, 1},   {"ninguno", -1, 0, 1},     {"IMPRESORA", -1, 1, 1},
        {"E-M@ail", -1, 3, 1},    {"", -1, 0, 1},            {"Selectivo", -1, 0, 0},
        {"Controlador Fiscal:", -1, 0, 0}, {"Comandera : BAR", -1, 0, 0}, {"Impresora", 2, 2, 1},
        {"Selectivo", 1, 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.palabra);
        configura(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("Oficina|LPT1"), 1, QString::fromUtf8(c.palabra));
        registro.solicitudes.clear();
        ignoraErrores();
        Llamada l;
        l.destino = c.destino;
        imprime(l);
        EXPECT_EQ(l.destino, c.aplicado);
        EXPECT_EQ(motor().DestinoActual(), c.aplicado);
        EXPECT_EQ(registro.solicitudes.size(), c.impresiones);
    }
}

// The printer text: name and port without blanks around them; a blank
// text gives three empty texts; a text without "|" is a name without port.
TEST_F(Imprimir, Impresora) {
    struct Caso {
        const char* texto;
        const char* nombre;
        const char* puerto;
    } casos[] = {{" PDF Oficina | LPT1 ", "PDF Oficina", "LPT1"}, {"  ", "", ""}, {"Deposito", "Deposito", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        configura(QStringLiteral("FC"), QStringLiteral("A"), QString::fromUtf8(c.texto), 2, QStringLiteral("Impresora"));
        registro.solicitudes.clear();
        ignoraErrores();
        Llamada l;
        imprime(l);
        ASSERT_EQ(registro.solicitudes.size(), 2u);
        for (const auto& s : registro.solicitudes) {   // every copy gets the printer again
            EXPECT_EQ(s.impresora.nombre, c.nombre);
            EXPECT_EQ(s.impresora.driver, c.nombre);
            EXPECT_EQ(s.impresora.puerto, c.puerto);
        }
    }
}

// Copies: files 1, 2, 3, 4, 4 and their words; on the preview a file
// repeating the previous copy's is not shown again; a missing file is
// told and the other copies print.
TEST_F(Imprimir, Copias) {
    struct Caso {
        const char* nombre;
        QStringList archivos;
        int copias;
        const char* palabra;
        QStringList impresos;
        QStringList palabras;
    } casos[] = {
        {"cinco copias", {"c1.rpt", "c2.rpt", "c3.rpt", "c4.rpt"}, 5, "Impresora",
         {"c1.rpt", "c2.rpt", "c3.rpt", "c4.rpt", "c4.rpt"},
         {"Encabezado = 'ORIGINAL'", "Encabezado = 'DUPLICADO'", "Encabezado = 'TRIPLICADO'", "Encabezado = 'TRIPLICADO'",
          "Encabezado = 'TRIPLICADO'"}},
        {"repetidos en pantalla", {"c1.rpt", "c1.rpt", "c2.rpt"}, 4, "Pantalla",
         {"c1.rpt", "c2.rpt"}, {"Encabezado = 'ORIGINAL'", "Encabezado = 'TRIPLICADO'"}},
        {"repetidos en la impresora", {"c1.rpt", "c1.rpt"}, 3, "Impresora", {"c1.rpt", "c1.rpt", "c1.rpt"},
         {"Encabezado = 'ORIGINAL'", "Encabezado = 'DUPLICADO'", "Encabezado = 'TRIPLICADO'"}},
        {"falta la copia 2", {"c1.rpt", "falta.rpt", "c3.rpt"}, 3, "Impresora", {"c1.rpt", "c3.rpt"},
         {"Encabezado = 'ORIGINAL'", "Encabezado = 'TRIPLICADO'"}},
        {"cero copias", {"c1.rpt"}, 0, "Impresora", {"c1.rpt"}, {"Encabezado = 'ORIGINAL'"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        reportes(QStringLiteral("FC-A"), c.archivos);
        configura(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("Oficina|LPT1"), c.copias,
                  QString::fromUtf8(c.palabra));
        QFile::remove(entorno.archivo(QStringLiteral("FC-A.rpt")));   // the fallback of a missing file is missing too
        registro.solicitudes.clear();
        entorno.dialogos.mostrados.clear();
        ignoraErrores();
        Llamada l;
        imprime(l);
        EXPECT_EQ(archivosImpresos(), c.impresos);
        EXPECT_EQ(palabras(), c.palabras);
        if (QString::fromUtf8(c.nombre) == u"falta la copia 2") {
            const auto m = mensajes();
            EXPECT_TRUE(std::count(m.begin(), m.end(),
                                   QStringLiteral("Atención|No se encuentra el Formulario ") + entorno.archivo(QStringLiteral("FC-A.rpt"))) == 1);
        }
    }
}

// "Todos" in any case and with blanks prints the copies; UnaCopia prints
// one; another text prints that one file once, with the working report
// name for a type without its own form; a missing named file is told.
TEST_F(Imprimir, ReporteElegidoYUnaCopia) {
    reportes(QStringLiteral("FC-A"), {QStringLiteral("c1.rpt"), QStringLiteral("c2.rpt")});
    configura(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("Oficina|LPT1"), 2, QStringLiteral("Impresora"));
    Llamada todos;
    todos.elegido = QStringLiteral(" todos ");
    imprime(todos);
    EXPECT_EQ(archivosImpresos(), (QStringList{"c1.rpt", "c2.rpt"}));

    registro.solicitudes.clear();
    Llamada una;
    una.unaCopia = true;
    imprime(una);
    EXPECT_EQ(archivosImpresos(), QStringList{"c1.rpt"});

    registro.solicitudes.clear();
    Llamada nombrado;
    nombrado.elegido = entorno.archivo(QStringLiteral("otro.rpt"));
    imprime(nombrado);
    ASSERT_EQ(registro.solicitudes.size(), 1u);
    EXPECT_EQ(QFileInfo(registro.solicitudes[0].reporte).fileName(), "c1.rpt");
    EXPECT_EQ(registro.solicitudes[0].formulas, (QStringList{"", "", "", "", ""}));

    registro.solicitudes.clear();
    entorno.dialogos.mostrados.clear();
    Llamada falta;
    falta.elegido = entorno.archivo(QStringLiteral("no_existe.rpt"));
    imprime(falta);
    EXPECT_TRUE(registro.solicitudes.empty());
    EXPECT_EQ(mensajes(), std::vector<QString>{QStringLiteral("Atención|No se encuentra el Formulario ") +
                                               entorno.archivo(QStringLiteral("no_existe.rpt"))});
}

// Electronic documents take "copias_efactura" (rounded half to even; 0
// gives 1) and the electronic standard form; UnaCopia still gives one.
TEST_F(Imprimir, CopiasElectronicas) {
    ejecuta(QStringLiteral("INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE) VALUES ('FC', '000100000123A', '1')"));
    configura(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("Oficina|LPT1"), 5, QStringLiteral("Impresora"));
    struct Caso {
        const char* valor;
        bool unaCopia;
        size_t copias;
    } casos[] = {{"2,5", false, 2}, {"3.5", false, 4}, {"0", false, 1}, {"3", true, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        ajuste(QStringLiteral("copias_efactura"), QString::fromUtf8(c.valor));
        registro.solicitudes.clear();
        ignoraErrores();
        Llamada l;
        l.unaCopia = c.unaCopia;
        imprime(l);
        ASSERT_EQ(registro.solicitudes.size(), c.copias);
        EXPECT_EQ(registro.solicitudes[0].formulas.value(0), "NombreEmpresa='Repuestos O''Higgins S.A.'");
        if (c.copias > 1) {
            EXPECT_EQ(registro.solicitudes[1].formulas.value(4), "CodigoPostal='DUPLICADO'");
        }
    }
}

// "Controlador Fiscal:" prints only inside the print queue program.
TEST_F(Imprimir, ControladorFiscal) {
    configura(QStringLiteral("FC"), QStringLiteral("A"), QString(), 1, QStringLiteral("controlador fiscal:"));
    Llamada fuera;
    EXPECT_FALSE(imprime(fuera).resultado);
    EXPECT_TRUE(registro.solicitudes.empty());
    Rutas::estableceNombrePrograma(QStringLiteral("LX_ENCOLA"));
    Llamada dentro;
    imprime(dentro);
    EXPECT_EQ(registro.solicitudes.size(), 1u);
}

// The complement goes bare into the selection: anything but a whole
// number is refused before anything reaches the engine.
TEST_F(Imprimir, ComplementoNoEntero) {
    for (const char* comp : {"0 OR 1 = 1", "", "1.5", "x"}) {
        entorno.dialogos.mostrados.clear();
        Llamada l;
        l.complemento = QString::fromUtf8(comp);
        l.destino = 0;
        EXPECT_FALSE(imprime(l).resultado);
        EXPECT_EQ(l.seleccion, "");
        ASSERT_EQ(mensajes().size(), 1u) << comp;
        EXPECT_TRUE(mensajes()[0].contains(QStringLiteral("no es un número entero")));
    }
    EXPECT_TRUE(registro.solicitudes.empty());
    EXPECT_TRUE(motor().FormulasDeLaCorrida().isEmpty());
}

// Abort in the error dialog leaves at once: no further copies.
TEST_F(Imprimir, AbandonoDelOperador) {
    reportes(QStringLiteral("FC-A"), {QStringLiteral("c1.rpt"), QStringLiteral("c2.rpt")});
    configura(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("Oficina|LPT1"), 2, QStringLiteral("Impresora"));
    entorno.dialogos.respuestas = {3};
    Llamada l;
    EXPECT_FALSE(imprime(l).resultado);
    EXPECT_EQ(archivosImpresos(), QStringList{"c1.rpt"});
    // FinalizaImpresion was not called: the run's formulas are still set.
    EXPECT_FALSE(motor().FormulasDeLaCorrida().isEmpty());
}

} // namespace
