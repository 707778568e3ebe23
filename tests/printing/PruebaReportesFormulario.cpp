// Report files of a form: ValidaArchivoReporte (completion, fallbacks and
// the missing-file message) and NombreReporte (workstation and plain rows,
// payment-order fallback, delivery notes of letter R, electronic forms).

#include "BaseImpresion.h"
#include "platform/Rutas.h"
#include "printing/ReportesFormulario.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Each test gets a fresh installed-files folder registered with Rutas, plus helpers that make
// report files, build the exact missing-file message and insert TA_REPORTES rows.
class ReportesFormulario : public BaseImpresion {
protected:
    // The installed folder is created before it is registered, so lookups there find an existing
    // but empty folder rather than a missing one.
    void SetUp() override {
        BaseImpresion::SetUp();
        QDir().mkpath(I());
        Rutas::estableceCarpetaInstalada(I());
    }
    void TearDown() override {
        // Registering an empty path on teardown keeps a later test from inheriting this test's
        // temporary installed folder.
        Rutas::estableceCarpetaInstalada({});
        BaseImpresion::TearDown();
    }
    // Expected paths append names straight onto P(), as in P() + "FC-A.rpt", so the tests rely on
    // it ending with a separator, as I() does.
    QString P() const { return entorno.carpeta(); }
    // The files installed with the program (empty unless a test fills it).
    QString I() const { return entorno.dir.path() + QStringLiteral("/instalada/"); }
    // A report file (any content) at a path relative to the program folder,
    // or absolute.
    void archivo(const QString& ruta) const {
        // A relative path is joined to the program folder by plain concatenation, and its parent
        // folders are made first so nested names such as "otros/Factura Especial.rpt" can be
        // written.
        const QString r = QDir::isAbsolutePath(ruta) ? ruta : P() + ruta;
        QDir().mkpath(QFileInfo(r).absolutePath());
        QFile f(r);
        // A failed ASSERT inside this void helper returns only from the helper; the calling test
        // keeps running and reports the failure.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("REPORTE \"x\"\n");
    }
    // The message of a missing file; `porOmision` is the form's default
    // file taken instead (empty: the program folder's).
    QString faltante(const QString& archivo, const QString& formulario, const QString& porOmision = {}) const {
        // The text must match the dialog exactly, including the "\r\n" break; with an empty
        // porOmision, faltante("X", "FC-A") ends in "en su lugar el formulario " followed by P() +
        // "FC-A.rpt".
        return QStringLiteral("Aviso al Operador|No se encuentra el Archivo ") + archivo + QStringLiteral(" (") +
               formulario + QStringLiteral(") por favor verifique la configuración de Reportes\r\n Se tomara en su lugar "
                                           "el formulario ") +
               (porOmision.isEmpty() ? P() + formulario + QStringLiteral(".rpt") : porOmision);
    }
    // Always writes four file columns. A missing or null entry becomes SQL NULL, while an empty
    // non-null QString becomes '', so {"a", QString()} gives "'a', NULL, NULL, NULL"; the tests
    // rely on both forms. Apostrophes in names and files are doubled.
    void fila(const QString& nombre, const QStringList& archivos) {
        QStringList v;
        for (int i = 0; i < 4; ++i)
            v << (i < archivos.size() && !archivos[i].isNull() ? u'\'' + QString(archivos[i]).replace(u'\'', QStringLiteral("''")) + u'\''
                                                                : QStringLiteral("NULL"));
        ejecuta(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES ('%1', %2)")
                    .arg(QString(nombre).replace(u'\'', QStringLiteral("''")), v.join(QStringLiteral(", "))));
    }
};

// One ValidaArchivoReporte case; every path field may hold "{P}" or "{I}", which the loop expands
// before use.
struct CasoValida {
    const char* nombre;
    const char* archivo;          // "{P}" is the program folder, "{I}" the installed files
    const char* formulario;
    std::vector<const char*> presentes;   // files made first (under the program folder unless "{I}")
    // The path expected both as the return value and as the new value of the input argument.
    const char* esperado;
    const char* faltante;         // the file the message names; nullptr: no message
    const char* porOmision = nullptr;     // the default file the message names, when not "{P}" + form + ".rpt"
};

TEST_F(ReportesFormulario, ValidaArchivoReporteCasos) {
    // The cases trace the fallback order. A name without extension gets ".rpt". An empty name
    // tries the form itself, then its type before the '-' (FC, FCC, LQCO), and purchase types fall
    // back to CpteCompras.RPT. A folder named like the form is skipped. Case-insensitive matches
    // return the name as it exists on disk. For example, "FCC-A" with nothing present returns
    // {P}FCC-A.rpt, and the message names {P}CpteCompras.RPT.
    const CasoValida casos[] = {
        {"ruta completa existente", "{P}otros/Factura Especial.rpt", "FC-A", {"otros/Factura Especial.rpt"},
         "{P}otros/Factura Especial.rpt", nullptr},
        {"ruta completa sin importar mayúsculas", "{P}OTROS/factura.RPT", "FC-A", {"otros/Factura.rpt"},
         "{P}OTROS/factura.RPT", nullptr},
        {"nombre sin extensión", "FACTURA", "FC-A", {"FACTURA.rpt"}, "{P}FACTURA.rpt", nullptr},
        {"nombre sin extensión que falta", "FACTURA", "FC-A", {}, "{P}FC-A.rpt", "{P}FACTURA.rpt"},
        {"nombre con extensión, de la carpeta del programa", "Factura.rpt", "FC-A", {"factura.RPT"},
         "{P}factura.RPT", nullptr},
        {"vacío con el formulario presente", "", "FC-A", {"FC-A.rpt"}, "{P}FC-A.rpt", nullptr},
        {"vacío con el formulario en otras mayúsculas", "", "FC-A", {"fc-a.RPT"}, "{P}fc-a.RPT", nullptr},
        {"vacío, formulario común del tipo", "", "FC-A", {"FC.RPT"}, "{P}FC.RPT", nullptr},
        {"vacío, una carpeta no es un formulario", "", "FC-A", {"FC-A.rpt/x", "FC.RPT"}, "{P}FC.RPT", nullptr},
        {"vacío, tipo de tres letras", "", "FCC-B", {"FCC.RPT"}, "{P}FCC.RPT", nullptr},
        {"vacío, tipo de cuatro letras", "", "LQCO-X", {"LQCO.RPT"}, "{P}LQCO.RPT", nullptr},
        {"vacío, compras", "", "FCC-A", {"CpteCompras.RPT"}, "{P}CpteCompras.RPT", nullptr},
        {"vacío, compras sin formulario común", "", "FCC-A", {}, "{P}FCC-A.rpt", "{P}CpteCompras.RPT"},
        {"vacío, tipo de compras sin letra", "", "FCC", {"CpteCompras.RPT"}, "{P}CpteCompras.RPT", nullptr},
        {"vacío, nombre fijo sin formulario", "", "COMANDA", {}, "{P}COMANDA.rpt", "{P}.rpt"},
        {"vacío, nombre fijo presente", "", "COMANDA", {"COMANDA.rpt"}, "{P}COMANDA.rpt", nullptr},
        // Forms shipped with the program are found among the installed
        // files when the program folder lacks them; the program folder's own
        // copy comes first.
        {"nombre con extensión, instalado", "CpteVentas.rpt", "FC-A", {"{I}CpteVentas.rpt"}, "{I}CpteVentas.rpt", nullptr},
        {"nombre sin extensión, instalado", "CpteVentas", "FC-A", {"{I}cpteventas.RPT"}, "{I}cpteventas.RPT", nullptr},
        {"la carpeta del programa antes que la instalada", "CpteVentas.rpt", "FC-A",
         {"CpteVentas.rpt", "{I}CpteVentas.rpt"}, "{P}CpteVentas.rpt", nullptr},
        {"vacío, formulario instalado", "", "COMANDA", {"{I}COMANDA.rpt"}, "{I}COMANDA.rpt", nullptr},
        {"vacío, común del tipo instalado", "", "FC-A", {"{I}FC.RPT"}, "{I}FC.RPT", nullptr},
        {"vacío, compras instalado", "", "FCC-A", {"{I}CpteCompras.rpt"}, "{I}CpteCompras.rpt", nullptr},
        {"falta, el formulario por omisión instalado", "FACTURA", "FC-A", {"{I}FC-A.rpt"}, "{I}FC-A.rpt",
         "{P}FACTURA.rpt", "{I}FC-A.rpt"},
    };
    // Each case starts from empty program and installed folders and no recorded dialogs, so files
    // or messages from an earlier case cannot satisfy a later one.
    for (const CasoValida& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const QString& carpeta : {P(), I()}) {
            QDir(carpeta).removeRecursively();
            QDir().mkpath(carpeta);
        }
        entorno.dialogos.mostrados.clear();
        // "{P}" is replaced before "{I}", turning every placeholder into an absolute path under
        // the test's temporary folder.
        const auto conP = [&](const char* t) {
            return QString::fromUtf8(t).replace(QStringLiteral("{P}"), P()).replace(QStringLiteral("{I}"), I());
        };
        for (const char* a : c.presentes) archivo(conP(a));
        QString entrada = conP(c.archivo);
        // entrada is passed by reference, and the check two lines below shows the function
        // overwrites it with the resolved path.
        const QString r = ValidaArchivoReporte(entrada, QString::fromUtf8(c.formulario));
        EXPECT_EQ(r, conP(c.esperado));
        EXPECT_EQ(entrada, r);
        // When a missing file is expected, exactly one dialog must appear, with the OK-only
        // critical style.
        if (c.faltante) {
            ASSERT_EQ(mensajes().size(), 1u);
            EXPECT_EQ(mensajes()[0], faltante(conP(c.faltante), QString::fromUtf8(c.formulario),
                                              c.porOmision ? conP(c.porOmision) : QString()));
            EXPECT_EQ(entorno.dialogos.mostrados[0].estilo, Estilo::OKOnly + Estilo::Critical);
        } else {
            // The first unexpected message is streamed into the failure output so the case shows
            // what was reported.
            EXPECT_TRUE(mensajes().empty()) << (mensajes().empty() ? "" : mensajes()[0].toStdString());
        }
    }
}

// A bare name ending in ".rpt" is never taken from the process's working
// folder.
TEST_F(ReportesFormulario, NombreConExtensionNoSeBuscaEnLaCarpetaDeTrabajo) {
    // The file exists only in a separate folder made current for the call. The default form and a
    // message naming P() + "FACTURA.rpt" show that the bare name is resolved against the program
    // folder.
    const QString trabajo = entorno.dir.path() + QStringLiteral("/trabajo/");
    archivo(trabajo + QStringLiteral("FACTURA.rpt"));
    const QString antes = QDir::currentPath();
    QDir::setCurrent(trabajo);
    QString entrada = QStringLiteral("FACTURA.rpt");
    const QString r = ValidaArchivoReporte(entrada, QStringLiteral("FC-A"));
    // The previous working folder is restored before any assertion, so a failing check cannot
    // leave later tests running in the temporary folder.
    QDir::setCurrent(antes);
    EXPECT_EQ(r, P() + QStringLiteral("FC-A.rpt"));
    ASSERT_EQ(mensajes().size(), 1u);
    EXPECT_EQ(mensajes()[0], faltante(P() + QStringLiteral("FACTURA.rpt"), QStringLiteral("FC-A")));
}

// Under the environment's default workstation and user, the row keyed "puesto1|operador|FC-A" wins
// over the plain FC-A row when the switch is blank (" ") or null. Changing the workstation falls
// back to the plain row.
TEST_F(ReportesFormulario, FilaDelPuestoAntesQueLaComun) {
    archivo(QStringLiteral("puesto.rpt"));
    archivo(QStringLiteral("comun.rpt"));
    fila(QStringLiteral("puesto1|operador|FC-A"), {QStringLiteral("puesto.rpt")});
    fila(QStringLiteral("FC-A"), {QStringLiteral("comun.rpt")});
    std::array<QString, 4> a;
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-A"), QStringLiteral(" "), &a, QString()), P() + QStringLiteral("puesto.rpt"));
    EXPECT_EQ(a[0], P() + QStringLiteral("puesto.rpt"));
    // A switch that is not blank: the plain row only, read by the first
    // query, so each copy takes its own column (empty: the default form).
    archivo(QStringLiteral("FC-A.rpt"));
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-A"), QStringLiteral("PUESTO1|OPERADOR"), &a, QString()),
              P() + QStringLiteral("comun.rpt"));
    EXPECT_EQ(a, (std::array<QString, 4>{P() + "comun.rpt", P() + "FC-A.rpt", P() + "FC-A.rpt", P() + "FC-A.rpt"}));
    // Another workstation gets the plain row.
    entorno.ambiente.equipo = QStringLiteral("puesto2");
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-A"), QString(), &a, QString()), P() + QStringLiteral("comun.rpt"));
}

// A workstation row gives each copy its own column (an empty one is the
// default form); a plain row repeats the previous copy's file.
TEST_F(ReportesFormulario, CopiasDeFilaDelPuestoYDeFilaComun) {
    // Only uno.rpt and tres.rpt exist, so every copy that falls to the default FC-A.rpt raises a
    // missing-file message.
    archivo(QStringLiteral("uno.rpt"));
    archivo(QStringLiteral("tres.rpt"));
    fila(QStringLiteral("puesto1|operador|FC-A"), {QStringLiteral("uno.rpt")});
    std::array<QString, 4> a;
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-A"), QString(), &a, QString()), P() + QStringLiteral("uno.rpt"));
    const QString omision = P() + QStringLiteral("FC-A.rpt");
    EXPECT_EQ(a, (std::array<QString, 4>{P() + "uno.rpt", omision, omision, omision}));
    // FC-A.rpt is missing: three messages, one per empty column.
    EXPECT_EQ(mensajes().size(), 3u);

    entorno.dialogos.mostrados.clear();
    // The columns are "uno", NULL, "tres" and "". Both NULL and the empty string repeat the
    // previous copy, giving uno, uno, tres, tres. Every file exists, so no messages appear.
    fila(QStringLiteral("FC-B"), {QStringLiteral("uno.rpt"), QString(), QStringLiteral("tres.rpt"), QStringLiteral("")});
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-B"), QString(), &a, QString()), P() + QStringLiteral("uno.rpt"));
    EXPECT_EQ(a, (std::array<QString, 4>{P() + "uno.rpt", P() + "uno.rpt", P() + "tres.rpt", P() + "tres.rpt"}));
    EXPECT_TRUE(mensajes().empty());
}

// Without any row, the result and all four copies are the default NP-X.rpt, which does not exist.
// Each of the five lookups reports it.
TEST_F(ReportesFormulario, SinFilaElFormularioPorOmision) {
    std::array<QString, 4> a;
    const QString omision = P() + QStringLiteral("NP-X.rpt");
    EXPECT_EQ(NombreReporte(QStringLiteral("NP-X"), QString(), &a, QString()), omision);
    EXPECT_EQ(a, (std::array<QString, 4>{omision, omision, omision, omision}));
    // Result and four entries: five missing-file messages.
    EXPECT_EQ(mensajes().size(), 5u);
    // Without array only the result.
    entorno.dialogos.mostrados.clear();
    // With a null array only the result is resolved, and because RP_CIERRECAJA.rpt exists, nothing
    // is reported.
    archivo(QStringLiteral("RP_CIERRECAJA.rpt"));
    EXPECT_EQ(NombreReporte(QStringLiteral("RP_CIERRECAJA"), QString(), nullptr, QString()),
              P() + QStringLiteral("RP_CIERRECAJA.rpt"));
    EXPECT_TRUE(mensajes().empty());
}

// "LiqOPG" without a row of its own takes the payment order's form; with
// both "OPG-X" and "PG-X", "OPG-X".
TEST_F(ReportesFormulario, LiquidacionDeOrdenDePago) {
    // With only PG-X present, LiqOPG takes pg.rpt. Once OPG-X is inserted, opg.rpt is returned and
    // also fills the copies.
    archivo(QStringLiteral("opg.rpt"));
    archivo(QStringLiteral("pg.rpt"));
    fila(QStringLiteral("PG-X"), {QStringLiteral("pg.rpt"), QStringLiteral("pg.rpt"), QStringLiteral("pg.rpt"),
                                  QStringLiteral("pg.rpt")});
    std::array<QString, 4> a;
    EXPECT_EQ(NombreReporte(QStringLiteral("LiqOPG"), QString(), &a, QString()), P() + QStringLiteral("pg.rpt"));
    fila(QStringLiteral("OPG-X"), {QStringLiteral("opg.rpt"), QStringLiteral("opg.rpt"), QStringLiteral("opg.rpt"),
                                   QStringLiteral("opg.rpt")});
    EXPECT_EQ(NombreReporte(QStringLiteral("LiqOPG"), QString(), &a, QString()), P() + QStringLiteral("opg.rpt"));
    EXPECT_EQ(a[3], P() + QStringLiteral("opg.rpt"));
    EXPECT_TRUE(mensajes().empty());
}

// A workstation or form name with an apostrophe does not break the
// statements.
TEST_F(ReportesFormulario, ApostrofesEnElPuestoYElFormulario) {
    // The user name puts an apostrophe in the workstation key, and fila stores it with the quote
    // doubled. The document number passed below also contains one.
    entorno.ambiente.nombreUsuario = QStringLiteral("o'neil");
    archivo(QStringLiteral("oneil.rpt"));
    archivo(QStringLiteral("raro.rpt"));
    fila(QStringLiteral("puesto1|o'neil|FC-A"), {QStringLiteral("oneil.rpt")});
    fila(QStringLiteral("X'-A"), {QStringLiteral("raro.rpt")});
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-A"), QString(), nullptr, QStringLiteral("0001'0001234A")),
              P() + QStringLiteral("oneil.rpt"));
    // The non-blank switch "x" selects the plain row, whose form name "X'-A" holds an apostrophe.
    EXPECT_EQ(NombreReporte(QStringLiteral("X'-A"), QStringLiteral("x"), nullptr, QString()), P() + QStringLiteral("raro.rpt"));
    // Each message beginning "Ha ocurrido" is printed on its own before the blanket emptiness
    // check.
    for (const QString& m : mensajes()) EXPECT_FALSE(m.startsWith(QStringLiteral("Ha ocurrido"))) << m.toStdString();
    EXPECT_TRUE(mensajes().empty());
}

// Adds an RM-R row pointing to remito.rpt and an MV_CPTE delivery note of type 'RM  ', number
// 000200000015R and unit '   2'. Codes keep their padding as stored.
class RemitosYElectronicos : public ReportesFormulario {
protected:
    void SetUp() override {
        ReportesFormulario::SetUp();
        archivo(QStringLiteral("remito.rpt"));
        fila(QStringLiteral("RM-R"), {QStringLiteral("remito.rpt")});
        ejecuta(QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, UNEGOCIO) VALUES ('RM  ', '000200000015R', '   2')"));
    }
    // Inserts a TA_UNIDADNEGOCIO row, with usaefc written as 1 or 0. The values go into the
    // statement unquoted, so callers pass plain text.
    void unidad(const QString& codigo, const QString& pdv, bool efc, const QString& ruta) {
        ejecuta(QStringLiteral("INSERT INTO TA_UNIDADNEGOCIO (CODIGO, Descripcion, PDV, usaefc, ruta_reporte) "
                               "VALUES ('%1', 'Unidad', '%2', %3, '%4')")
                    .arg(codigo, pdv, efc ? QStringLiteral("1") : QStringLiteral("0"), ruta));
    }
    // Resolves RM-R for the fixture's delivery note, whose number ends in R.
    QString remito(std::array<QString, 4>& a) {
        return NombreReporte(QStringLiteral("RM-R"), QString(), &a, QStringLiteral("000200000015R"));
    }
};

// The unit's folder holds RM-R.rpt. All four copies come from it, while the returned name stays
// the table's file.
TEST_F(RemitosYElectronicos, RemitoDeLaCarpetaDeLaUnidad) {
    const QString carpeta = entorno.dir.path() + QStringLiteral("/unidad2");
    archivo(carpeta + QStringLiteral("/RM-R.rpt"));
    unidad(QStringLiteral("   2"), QStringLiteral("0002"), false, carpeta);
    std::array<QString, 4> a;
    EXPECT_EQ(remito(a), P() + QStringLiteral("remito.rpt"));   // the result keeps the table's file
    const QString r = carpeta + QStringLiteral("/RM-R.rpt");
    EXPECT_EQ(a, (std::array<QString, 4>{r, r, r, r}));
}

// The unit has a folder without RM-R.rpt. Even with a RUTA_FORMULARIOS_EFACTURA folder that does
// hold one, the table's file stands for both the result and the first copy.
TEST_F(RemitosYElectronicos, UnidadSinElArchivoNoCambiaNada) {
    const QString carpeta = entorno.dir.path() + QStringLiteral("/unidad2");
    QDir().mkpath(carpeta);
    unidad(QStringLiteral("   2"), QStringLiteral("0002"), false, carpeta);
    const QString ajuste = entorno.dir.path() + QStringLiteral("/efactura");
    archivo(ajuste + QStringLiteral("/RM-R.rpt"));
    BaseImpresion::ajuste(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"), ajuste);
    std::array<QString, 4> a;
    EXPECT_EQ(remito(a), P() + QStringLiteral("remito.rpt"));
    EXPECT_EQ(a[0], P() + QStringLiteral("remito.rpt"));
}

// Without a unit folder, the setting's folder supplies RM-R.rpt for both the result and every
// copy.
TEST_F(RemitosYElectronicos, UnidadSinCarpetaTomaLaDelAjuste) {
    unidad(QStringLiteral("   2"), QStringLiteral("0002"), false, QString());
    const QString ajuste = entorno.dir.path() + QStringLiteral("/efactura");
    archivo(ajuste + QStringLiteral("/RM-R.rpt"));
    BaseImpresion::ajuste(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"), ajuste);
    std::array<QString, 4> a;
    const QString r = ajuste + QStringLiteral("/RM-R.rpt");
    EXPECT_EQ(remito(a), r);
    EXPECT_EQ(a, (std::array<QString, 4>{r, r, r, r}));
    // Not of letter R: the rule does not apply.
    ejecuta(QStringLiteral("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, UNEGOCIO) VALUES ('RM  ', '000200000016X', '   2')"));
    fila(QStringLiteral("RM-X"), {QStringLiteral("remito.rpt")});
    EXPECT_EQ(NombreReporte(QStringLiteral("RM-X"), QString(), &a, QStringLiteral("000200000016X")),
              P() + QStringLiteral("remito.rpt"));
}

// An electronic FC document whose number starts with the unit's PDV 0001, in a unit with usaefc
// set and a forms folder. The electronic form name is "e" + form + ".RPT" inside that folder.
TEST_F(RemitosYElectronicos, FacturaElectronicaDeLaUnidad) {
    archivo(QStringLiteral("factura.rpt"));
    fila(QStringLiteral("FC-A"), {QStringLiteral("factura.rpt")});
    ejecuta(QStringLiteral("INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES ('FC', '000100001234A')"));
    const QString forms = entorno.dir.path() + QStringLiteral("/FORMS");
    unidad(QStringLiteral("   1"), QStringLiteral("0001"), true, forms);
    std::array<QString, 4> a;
    // The electronic form is missing: message and the program folder's form.
    QDir().mkpath(forms);
    const QString omision = P() + QStringLiteral("FC-A.rpt");
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-A"), QString(), &a, QStringLiteral("000100001234A")), omision);
    EXPECT_EQ(a, (std::array<QString, 4>{omision, omision, omision, omision}));
    ASSERT_EQ(mensajes().size(), 1u);
    EXPECT_EQ(mensajes()[0], faltante(forms + QStringLiteral("/eFC-A.RPT"), QStringLiteral("FC-A")));
    // With the form.
    archivo(forms + QStringLiteral("/eFC-A.RPT"));
    const QString e = forms + QStringLiteral("/eFC-A.RPT");
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-A"), QString(), &a, QStringLiteral("000100001234A")), e);
    EXPECT_EQ(a, (std::array<QString, 4>{e, e, e, e}));
}

// The electronic record has a blank number, and the lookup passes " " as the document.
TEST_F(RemitosYElectronicos, ElectronicoSinNumeroTomaElAjuste) {
    archivo(QStringLiteral("factura.rpt"));
    fila(QStringLiteral("FC-A"), {QStringLiteral("factura.rpt")});
    // An electronic document of type FC with a blank number.
    ejecuta(QStringLiteral("INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE) VALUES ('FC', '')"));
    std::array<QString, 4> a;
    // The setting blank too: the table's files stand.
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-A"), QString(), &a, QStringLiteral(" ")), P() + QStringLiteral("factura.rpt"));
    const QString ajuste = entorno.dir.path() + QStringLiteral("/efactura");
    archivo(ajuste + QStringLiteral("/eFC-A.RPT"));
    BaseImpresion::ajuste(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"), ajuste);
    const QString e = ajuste + QStringLiteral("/eFC-A.RPT");
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-A"), QString(), &a, QStringLiteral(" ")), e);
    EXPECT_EQ(a[2], e);
}

} // namespace
