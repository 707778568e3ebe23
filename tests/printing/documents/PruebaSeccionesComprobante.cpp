// The sections of a document's print lines, each run through the whole
// builder on the fixture documents: task and diary lines, item lines and
// their closing row, pending order items, other concepts; a whole work
// order and a whole delivery note; a refused row in each section.

#include "printing/documents/BaseComprobantes.h"
#include "session/VariablesSesion.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <initializer_list>

namespace {

// One expected row: the values joined by "|".
QString f(std::initializer_list<const char*> valores) {
    QStringList r;
    // Each value is read as UTF-8, so accented fixture texts compare equal to rows read back from
    // the database; f({"IN", "NULL"}) gives "IN|NULL".
    for (const char* v : valores) r << QString::fromUtf8(v);
    return r.join(u'|');
}

// Prefix of the rich-text task descriptions in the fixture. Tests append a title, "\r\n " and the
// detail to it to rebuild the exact stored text.
const char* const kRtf = "{\\rtf1\\ansi\\deff0 ";

// Fixture for the section tests. Each test sets its settings with pon or ajuste, builds one
// document with construye, and reads the written rows back with deTipo or delPuesto.
class PruebaSecciones : public PruebaAuxiliarComprobantes {
protected:
    // Builds one document as document e-mailing does (three title rows).
    static void construye(const char* tc, const char* id, const char* tarea = "") {
        Llamada l;
        l.documento(QString::fromUtf8(tc), QString::fromUtf8(id));
        // An empty string means no task id. OtrosConceptos passes " " to show that a blank already
        // counts as one.
        l.idTarea = QString::fromUtf8(tarea);
        // An ASSERT inside a void helper returns only from construye, so a failed build still lets
        // the calling test go on to its row checks.
        ASSERT_TRUE(genera(l));
    }
    // The workstation's rows of the given kinds (all when empty).
    static QStringList deTipo(const QStringList& tipos, const QString& columnas) {
        // delPuesto is asked for TIPO ahead of the wanted columns, so the first field of every row
        // is its kind. Kept rows keep that field and keep delPuesto's order.
        QStringList r;
        for (const QString& fila : delPuesto(QStringLiteral("TIPO ") + columnas)) {
            // The text before the first '|' is the kind, so "IN|NULL|ART1|..." is matched by "IN".
            // A row whose kind is empty is kept only if "" is among the kinds asked for.
            const QString tipo = fila.section(u'|', 0, 0);
            if (tipos.contains(tipo)) r << fila;
        }
        return r;
    }
    void quita(const char* clave) {
        // Deleting the row leaves the builder with no setting at all, which is a separate case
        // from a setting whose value is blank.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(QLatin1String(clave)));
    }
    // A setting, or no row at all for nullptr.
    void pon(const char* clave, const char* v) {
        // Passing nullptr drops the row, so a case can check the builder's behaviour when the
        // setting is missing. Any other value is written through ajuste.
        if (v)
            ajuste(QLatin1String(clave), QString::fromUtf8(v));
        else
            quita(clave);
    }
};

// The seven task columns. Tests put "SECCION " in front and deTipo adds TIPO, so each expected
// task row has nine fields.
const QString kTareas = QStringLiteral("COLUMNA1 COLUMNA2 COLUMNA3 COLUMNA4 COLUMNA5 COLUMNA6 COLUMNA7");
// Twenty columns in the order the expected rows list them, mixed-case Columna12 to Columna15
// included. With TIPO that makes 21 fields, which is why the title row is the kind, the title and
// 19 NULLs.
const QString kInsumos = QStringLiteral(
    "SECCION COLUMNA1 COLUMNA2 COLUMNA3 COLUMNA4 COLUMNA5 COLUMNA6 COLUMNA7 COLUMNA8 COLUMNA9 COLUMNA10 COLUMNA11 "
    "Columna12 Columna13 Columna14 Columna15 CANTIDAD_ORIGEN COLUMNA16 COLUMNA17 PieDePagina");
// Thirteen concept columns. With TIPO and SECCION that makes the 15 fields that oc and m build.
const QString kConceptos =
    QStringLiteral("COLUMNA1 COLUMNA2 COLUMNA3 COLUMNA4 COLUMNA5 COLUMNA6 COLUMNA7 COLUMNA8 Columna12 Columna13 "
                   "COLUMNA9 COLUMNA14 CANTIDAD_ORIGEN");

// Pads with blanks to ancho and cuts anything longer. "Arandela" (8 characters) becomes 8
// characters plus 42 blanks, and the 60-character cable text keeps its first 50 characters.
QString blancos(const QString& texto, int ancho) { return texto.leftJustified(ancho, u' ', true); }

// ---------------------------------------------------------------- task and diary lines

TEST_F(PruebaSecciones, LineasDeTareas) {
    struct Caso {
        const char* nombre;
        const char* tc;
        const char* id;
        const char* noMostrar;   // "NoMostrarImportesEnOT"
        const char* separador;   // "SeparadorHora"
        QStringList filas;       // the title row and the TA rows
    };
    // The expected RTF texts are rebuilt here rather than typed out.
    const QString rtf = QString::fromUtf8(kRtf);
    // Returns a QByteArray so its constData can go into f's const char* list. The arrays are named
    // below so those pointers stay valid while casos is built.
    const auto pintura = [&](const char* adicional) { return (rtf + QStringLiteral("Pintura\r\n ") + QString::fromUtf8(adicional)).toUtf8(); };
    const QByteArray dosManos = pintura("Dos manos"), rojo = pintura("Color 'rojo' mate");
    const char* aRealizar = "Detalles de Tareas a Realizar";
    // Type codes come in lower case and with blanks ("ot", " pr "). With "NO" and separator ".",
    // the times 01:15 and 00:30 are expected as 1.25 and .50. With "si" the time column is six
    // blanks. With " SI" (leading blank) the times still show. A budget keeps its time under "SI",
    // and another type gets the "Realizadas" title.
    const Caso casos[] = {
        {"orden de trabajo", "ot", "000100000008A", nullptr, nullptr,
         {f({"M", aRealizar, "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}),
          f({"TA", "NULL", "12", dosManos.constData(), " ", "01:15", "1000,00", "1250,00", "826,45"}),
          f({"TA", "NULL", "12", rojo.constData(), " ", "00:30", "1000,00", "500,00", "826,45"}),
          f({"TA", "NULL", "13", "Cambio d'aceite", " ", "", "0,00", "0,00", "0,00"})}},
        {"horas con punto", "OT", "000100000008A", "NO", ".",
         {f({"M", aRealizar, "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}),
          f({"TA", "NULL", "12", dosManos.constData(), " ", "1.25", "1000,00", "1250,00", "826,45"}),
          f({"TA", "NULL", "12", rojo.constData(), " ", ".50", "1000,00", "500,00", "826,45"}),
          f({"TA", "NULL", "13", "Cambio d'aceite", " ", "", "0,00", "0,00", "0,00"})}},
        {"orden sin tiempos", "OT", "000100000008A", "si", nullptr,
         {f({"M", aRealizar, "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}),
          f({"TA", "NULL", "12", dosManos.constData(), " ", "      ", "1000,00", "1250,00", "826,45"}),
          f({"TA", "NULL", "12", rojo.constData(), " ", "      ", "1000,00", "500,00", "826,45"}),
          f({"TA", "NULL", "13", "Cambio d'aceite", " ", "      ", "0,00", "0,00", "0,00"})}},
        {"orden con la opcion en blanco delante", "OT", "000100000008A", " SI", ":",
         {f({"M", aRealizar, "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}),
          f({"TA", "NULL", "12", dosManos.constData(), " ", "01:15", "1000,00", "1250,00", "826,45"}),
          f({"TA", "NULL", "12", rojo.constData(), " ", "00:30", "1000,00", "500,00", "826,45"}),
          f({"TA", "NULL", "13", "Cambio d'aceite", " ", "", "0,00", "0,00", "0,00"})}},
        {"presupuesto: la opcion no oculta su tiempo", " pr ", "000100000010A", "SI", nullptr,
         {f({"M", aRealizar, "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}),
          f({"TA", "NULL", "20", "Presupuesto", " ", "02:00", "300,00", "600,00", "247,93"})}},
        {"otro tipo", "ND", "000100000300A", "SI", nullptr,
         {f({"M", "Detalles de Tareas Realizadas", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}),
          f({"TA", "NULL", "30", "Flete", " ", "01:00", "500,00", "500,00", "413,22"})}},
    };
    // Each case sets both settings again through pon, so a case never inherits the previous case's
    // values. A nullptr removes the row.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        pon("NoMostrarImportesEnOT", c.noMostrar);
        pon("SeparadorHora", c.separador);
        // The type code is passed exactly as the case spells it, so case and padding handling are
        // part of what is compared.
        construye(c.tc, c.id);
        QStringList filas;
        // Keeps the task rows and only the title row that names "Tareas". The title rows of other
        // sections also have kind M.
        for (const QString& fila : deTipo({"M", "TA"}, QStringLiteral("SECCION ") + kTareas))
            if (!fila.startsWith(QLatin1String("M|")) || fila.contains(QLatin1String("Tareas"))) filas << fila;
        EXPECT_EQ(filas, c.filas);
    }
}

// With a task id, only that task's block is written: its lines, or its diary entries when it has
// no lines, or the title block alone.
TEST_F(PruebaSecciones, TareaPedidaLineasODiario) {
    const QString rtf = QString::fromUtf8(kRtf);
    const QByteArray dosManos = (rtf + QStringLiteral("Pintura\r\n Dos manos")).toUtf8();
    const QByteArray rojo = (rtf + QStringLiteral("Pintura\r\n Color 'rojo' mate")).toUtf8();
    const QByteArray diagnostico = (rtf + QStringLiteral("Diagnóstico\r\n Se revisó el tren delantero")).toUtf8();
    const char* letras = " dos mil cuatrocientos veinte Pesos con 00/100";
    // Twelve fields: kind, section, the seven task columns, Encabezado, PieDePagina and the amount
    // in words, which every row carries.
    const QString titulo = f({"M", "Detalles de Tareas a Realizar", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
                              "NULL", "NULL", "NULL", letras});
    // Kind "3" rows are written before and after the title row. delPuesto returns them because it
    // does not filter by kind.
    const QString blanco = f({"3", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", letras});
    const std::pair<const char*, QStringList> casos[] = {
        // The lines of that task; its diary entries are not read.
        {"12",
         {blanco, titulo, blanco,
          f({"TA", "NULL", "12", dosManos.constData(), " ", "01:15", "1000,00", "1250,00", "826,45", "NULL", "NULL", letras}),
          f({"TA", "NULL", "12", rojo.constData(), " ", "00:30", "1000,00", "500,00", "826,45", "NULL", "NULL", letras})}},
        // No line of task 14: its diary entries of this document.
        {"14",
         {blanco, titulo, blanco,
          f({"TA", "NULL", "14", diagnostico.constData(), " ", "01:30", "0", "0", "0", "NULL", "NULL", letras}),
          f({"TA", "NULL", "14", "Prueba en ruta", " ", "", "0", "0", "0", "NULL", "NULL", letras})}},
        // Neither lines nor entries: the title block alone.
        {"99", {blanco, titulo, blanco}},
    };
    for (const auto& [tarea, filas] : casos) {
        SCOPED_TRACE(tarea);
        construye("OT", "000100000008A", tarea);
        // Reads every row of the workstation, so a row from any other section, or a missing
        // separator, would fail the comparison.
        EXPECT_EQ(delPuesto(QStringLiteral("TIPO SECCION ") + kTareas +
                            QStringLiteral(" Encabezado PieDePagina IMPORTEENLETRAS")),
                  filas);
    }
    // Without a task id a document without task lines gets no title block.
    construye("FP", "000100000200A");
    // Type FP with no task id has no task lines. Neither a task row nor a "Tareas" title may
    // appear in any row's section.
    EXPECT_TRUE(deTipo({"TA"}, QStringLiteral("COLUMNA1")).isEmpty());
    for (const QString& s : delPuesto(QStringLiteral("SECCION"))) EXPECT_FALSE(s.contains(QLatin1String("Tareas")));
}

// ---------------------------------------------------------------- item lines

TEST_F(PruebaSecciones, LineasDeInsumosYFilaDeCierre) {
    const QString tornillo = QStringLiteral("Tornillo Parker 3/8");
    const QString cable = QStringLiteral("Cable unipolar de cobre 2,5 mm rojo por rollo de cien metros");
    // These size checks guard the fixture texts. The cable text must be exactly 60 characters so
    // that blancos cuts it to 50 below, and the batch text must be exactly 50 characters.
    ASSERT_EQ(cable.size(), 60);
    const QString lotesLargos = QStringLiteral("LOTE-0000000001 LOTE-0000000002 LOTE-0000000003 LO");
    ASSERT_EQ(lotesLargos.size(), 50);
    // Joins QStringList values instead of calling f, so that fin's three fields can be appended
    // with +.
    const auto fila = [](const QStringList& v) { return v.join(u'|'); };
    const QString titulo =
        QStringLiteral("M|Insumos - Materiales Utilizados - Productos") + QStringLiteral("|NULL").repeated(19);
    // The closing row's section holds each item's COLUMNA8 in item order, joined by one blank: "B1
    // B3", then "" (which leaves the double blank), then lotesLargos, then "O'B1 X2".
    const QString cierre = QStringLiteral("ZZ|B1 B3  ") + lotesLargos + QStringLiteral(" O'B1 X2") +
                           QStringLiteral("|NULL").repeated(19);
    for (const bool maderera : {false, true}) {
        SCOPED_TRACE(maderera);
        // Set before construye, because the build reads it. It changes only the last three item
        // fields, which fin supplies.
        gMaderera = maderera;
        construye("ND", "000100000300A");
        // Lumber-yard mode: the unit and its price; no supplier code.
        const auto fin = [&](const QString& descripcion, const char* alicuota, const char* proveedor,
                             const char* unidad, const char* precioUnidad) {
            // Amounts in these fields use "." ("12.75"), while the other amount columns use ",".
            // Outside lumber-yard mode the description is repeated, padded or cut to 50
            // characters.
            return maderera ? QStringList{QString::fromUtf8(unidad), QString::fromUtf8(precioUnidad), QStringLiteral("NULL")}
                            : QStringList{blancos(descripcion, 50), QString::fromUtf8(alicuota), QString::fromUtf8(proveedor)};
        };
        // Compared field by field, padding included: ART1's unit is "UN " with a trailing blank,
        // and ART2 has empty text fields where other items have numbers.
        const QStringList esperadas = {
            titulo,
            fila(QStringList{"IN", "NULL", "ART1", tornillo, "UN ", "2,5", "10,50", "26,25", "10,50", "B1 B3", "201",
                             "5", "1,5", "0", "2,5", "KG", "0,5", "2.5"} +
                 fin(tornillo, "21", "PRV-001", "M2", "12.75")),
            fila(QStringList{"IN", "NULL", "ART2", cable, "RL", "1", "0,00", "0,00", "0,00", "", "", "", "", "3", "",
                             "", "", "0"} +
                 fin(cable, "0", "", "P'ie", "0")),
            fila(QStringList{"IN", "NULL", "ART3", "Arandela", "UN", "4", "1,00", "4,00", "1,00", lotesLargos, "1111",
                             "", "", "0", "", "", "", "4"} +
                 fin(QStringLiteral("Arandela"), "21", "", "", "0")),
            fila(QStringList{"IN", "NULL", "ART4", "Tuerca", "UN", "2", "1,00", "2,00", "1,00", "O'B1 X2", "11", "", "",
                             "0", "", "", "", "2"} +
                 fin(QStringLiteral("Tuerca"), "21", "", "", "0")),
            cierre,
        };
        // Section "3" rows and the task section's title are removed, which leaves only the item
        // section's title, its four items and the closing row.
        QStringList filas = deTipo({"M", "3", "IN", "ZZ"}, kInsumos);
        filas.erase(std::remove_if(filas.begin(), filas.end(),
                                   [](const QString& s) {
                                       return s.startsWith(QLatin1String("3|")) ||
                                              s.contains(QLatin1String("Detalles de Tareas"));
                                   }),
                    filas.end());
        EXPECT_EQ(filas, esperadas);
        // The build shows no dialog for these items, not even for the 60-character description.
        EXPECT_TRUE(mensajes().empty());
    }
}

TEST_F(PruebaSecciones, LotesDeNotasDeCreditoSinSeparador) {
    // The type code in lower case and padded with blanks. A credit note's batch appears
    // unseparated, "B1B2", in both the item row and the closing row.
    for (const char* tc : {"NC", "nc", " Nc "}) {
        SCOPED_TRACE(tc);
        construye(tc, "000100000301B");
        EXPECT_EQ(deTipo({"IN", "ZZ"}, QStringLiteral("SECCION COLUMNA8")),
                  (QStringList{"IN|NULL|B1B2", "ZZ|B1B2|NULL"}));
    }
    // Without a batch the item section has no closing row.
    construye("FP", "000100000200A");
    // No item of FP 200A has a batch in this fixture, so no closing row is written, but all four
    // item rows still are.
    EXPECT_TRUE(deTipo({"ZZ"}, QStringLiteral("SECCION")).isEmpty());
    EXPECT_EQ(deTipo({"IN"}, QStringLiteral("COLUMNA8")).size(), 4);
    // Without items: no title block either.
    construye("PR", "000100000010A");
    // A budget with no items gets neither item rows nor an item title.
    EXPECT_TRUE(deTipo({"IN", "ZZ"}, QStringLiteral("SECCION")).isEmpty());
    for (const QString& s : delPuesto(QStringLiteral("SECCION"))) EXPECT_FALSE(s.contains(QLatin1String("Insumos")));
}

TEST_F(PruebaSecciones, PrecioConIvaEnFacturasProforma) {
    struct Caso {
        const char* nombre;
        const char* ajuste;   // "RobaIvaProforma"
        const char* id;
        const char* tcItem;   // the first item's own type code, as stored
        QStringList precios;  // COLUMNA5|COLUMNA6|COLUMNA7 of each item
    };
    // Each item's COLUMNA5|COLUMNA6|COLUMNA7 without the rule. conRegla differs only in the first
    // item, whose first two amounts change and whose third does not.
    const QStringList sinRegla{"100,00|200,00|100,00", "121,00|200,00|100,00", "100,00|200,00|100,00",
                               "100,00|200,00|100,00"};
    QStringList conRegla = sinRegla;
    conRegla[0] = QStringLiteral("121,00|242,00|100,00");
    // The rule applies for "si" or "SI", and for an item type "FP  " (two blanks) or "fp". It does
    // not apply for "NO", " SI", a missing setting or an item type "FP " (one blank). Document
    // 201B, with a different VAT condition, keeps its single item's prices.
    const Caso casos[] = {
        {"regla en minusculas, condicion con blanco delante", "si", "000100000200A", "FP  ", conRegla},
        {"tipo del item sin relleno", "SI", "000100000200A", "fp", conRegla},
        {"ajuste NO", "NO", "000100000200A", "FP  ", sinRegla},
        {"ajuste con blanco delante", " SI", "000100000200A", "FP  ", sinRegla},
        {"sin ajuste", nullptr, "000100000200A", "FP  ", sinRegla},
        {"tipo del item con un blanco", "SI", "000100000200A", "FP ", sinRegla},
        {"otra condicion de IVA", "SI", "000100000201B", "FP  ", {"100,00|200,00|100,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        pon("RobaIvaProforma", c.ajuste);
        // Rewritten in every case, so each case sets the item type codes it relies on.
        ejecuta(QStringLiteral("UPDATE MV_CPTEINSUMOS SET TC = '%1' WHERE ID IN (8, 12)").arg(QLatin1String(c.tcItem)));
        construye("FP", c.id);
        QStringList precios;
        // mid(3) removes "IN|" and leaves the three amounts.
        for (const QString& s : deTipo({"IN"}, QStringLiteral("COLUMNA5 COLUMNA6 COLUMNA7"))) precios << s.mid(3);
        EXPECT_EQ(precios, c.precios);
    }
}

// ---------------------------------------------------------------- pending order items

TEST_F(PruebaSecciones, PendientesDelPedidoDeUnRemito) {
    // Written before any build. The setting stays in force through every case of this test.
    ajuste(QStringLiteral("RETAIL"), QStringLiteral("SI"));
    const QString columnas = QStringLiteral(
        "SECCION TC IDCOMPROBANTE IDCOMPLEMENTO COLUMNA1 COLUMNA2 COLUMNA3 COLUMNA4 COLUMNA5 COLUMNA6 COLUMNA7 "
        "COLUMNA8 COLUMNA9 COLUMNA10 COLUMNA11 Columna12 Columna13 Columna14 Columna15 CANTIDAD_ORIGEN COLUMNA16 "
        "COLUMNA17 PieDePagina");
    // The pending section's row carries the delivery note's key: type "RM  " padded to four
    // characters, its id and complement 0, followed by 19 NULLs (24 fields in all).
    const QString titulo = QStringLiteral("M|Insumos - Materiales Utilizados - Productos (Sin Preparación)|RM  |"
                                          "000200000051R|0") +
                           QStringLiteral("|NULL").repeated(19);
    // The pending items of the order as a full block: its title and two ART-X rows, the second one
    // with zero amounts.
    const QStringList pendientes = {
        titulo,
        f({"IN", "NULL", "RM  ", "000200000051R", "0", "ART-X", "Perno X", "UN", "0", "10,00", "25,00", "8,26", "L1L2",
           "S1S2", "2", "0,5", "1,5", "2,5", "UN", "1", "2.5", "NULL", "NULL", "NULL"}),
        f({"IN", "NULL", "RM  ", "000200000051R", "0", "ART-X", "Perno X", "UN", "0", "0,00", "0,00", "0,00", "", "",
           "", "", "0", "", "", "", "0", "NULL", "NULL", "NULL"}),
    };
    struct Caso {
        const char* nombre;
        const char* cambio;   // statement run before the build
        QStringList filas;    // rows after the delivery note's own item
    };
    // The origin type matches as stored ("NP  ") and in lower case ("np"). It does not match with
    // one blank, as another type, when NULL, or when empty. With everything prepared, only the
    // title is written.
    const Caso casos[] = {
        {"origen NP como se guarda", "SELECT 1", pendientes},
        {"origen np en minusculas", "UPDATE MV_CPTE SET TcOrigen = 'np' WHERE ID = 14", pendientes},
        {"origen NP con un blanco", "UPDATE MV_CPTE SET TcOrigen = 'NP ' WHERE ID = 14", {}},
        {"origen de otro tipo", "UPDATE MV_CPTE SET TcOrigen = 'FC  ' WHERE ID = 14", {}},
        {"sin origen", "UPDATE MV_CPTE SET ComprobanteOrigen = NULL WHERE ID = 14", {}},
        {"origen vacio", "UPDATE MV_CPTE SET ComprobanteOrigen = '' WHERE ID = 14", {}},
        {"nada pendiente", "UPDATE MV_CPTEINSUMOS SET Cantidadpreparada = Cantidad WHERE TC = 'NP'", {titulo}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Restores the origin and the prepared quantity before each case's change, so every case
        // starts from the same document. "SELECT 1" changes nothing.
        ejecuta(QStringLiteral("UPDATE MV_CPTE SET TcOrigen = 'NP  ', ComprobanteOrigen = '000100000009N' WHERE ID = 14"));
        ejecuta(QStringLiteral("UPDATE MV_CPTEINSUMOS SET Cantidadpreparada = 0 WHERE ID = 14"));
        ejecuta(QLatin1String(c.cambio));
        construye("RM", "000200000051R");
        QStringList filas = deTipo({"M", "IN"}, columnas);
        // The delivery note's own item section: its title and its item.
        ASSERT_GE(filas.size(), 2);
        // The note's own section comes first under its own title. Only the rows after it depend on
        // the case.
        EXPECT_TRUE(filas[0].startsWith(QLatin1String("M|Insumos - Materiales Utilizados - Productos|")));
        EXPECT_TRUE(filas[1].startsWith(QLatin1String("IN|NULL|RM  |000200000051R|0|ART-Z|Entregado|")));
        EXPECT_EQ(filas.mid(2), c.filas);
    }
    // With a task id the pending items are still written (after the task's title block).
    ejecuta(QStringLiteral("UPDATE MV_CPTEINSUMOS SET Cantidadpreparada = 0 WHERE ID = 14"));
    construye("RM", "000200000051R", "99");
    // mid(1) drops the task's title row. Since the rest equals pendientes exactly, the note's own
    // item section is not written with a task id.
    EXPECT_EQ(deTipo({"M", "IN"}, columnas).mid(1), pendientes);
}

// ---------------------------------------------------------------- other concepts

TEST_F(PruebaSecciones, OtrosConceptos) {
    const char* titulo = "Otros Conceptos - Observaciones - Comentarios";
    const auto oc = [](const char* texto, const char* c6, const char* c7, const char* fecha, const char* viaje) {
        // Only the text, the two amounts, the date and the trip differ between concept rows. The
        // other fields are fixed.
        return f({"OC", "NULL", "", texto, "0", "0", "0", c6, c7, "0", fecha, viaje, "NULL", "NULL", "NULL"});
    };
    struct Caso {
        const char* nombre;
        const char* ajuste;   // "IgnoraImportesCeroEnOC"
        const char* tc;
        const char* id;
        QStringList filas;
    };
    const QString m = f({"M", titulo}) + QStringLiteral("|NULL").repeated(13);
    // Rows are ordered by ID. "SI" blanks the zero amounts. For letter B the first amount column
    // is never blank, so "si" blanks only "0,00" in the second column. " SI" blanks nothing, and a
    // document with no concepts gets no title either.
    const Caso casos[] = {
        {"letra A, sin ajuste: ordenadas por ID", nullptr, "OT", "000100000008A",
         {m, oc("Seguro", "100,00", "100,00", "20/12/2026", "V-1"),
          oc("Traslado urgente", "0,00", "0,00", "21/12/2026 14:30:00", "V'12"),
          oc("Flete", "0,00", "0,00", "NULL", "NULL")}},
        {"letra A, importes cero en blanco", "SI", "OT", "000100000008A",
         {m, oc("Seguro", "100,00", "100,00", "20/12/2026", "V-1"),
          oc("Traslado urgente", "", "", "21/12/2026 14:30:00", "V'12"), oc("Flete", "", "", "NULL", "NULL")}},
        {"letra B", nullptr, "FP", "000100000201B",
         {m, oc("Seguro", "121,00", "100,00", "NULL", "NULL"), oc("Flete", "50,00", "0,00", "NULL", "NULL")}},
        {"letra B, ajuste en minusculas", "si", "FP", "000100000201B",
         {m, oc("Seguro", "121,00", "100,00", "NULL", "NULL"), oc("Flete", "50,00", "", "NULL", "NULL")}},
        {"letra B, ajuste con blanco delante", " SI", "FP", "000100000201B",
         {m, oc("Seguro", "121,00", "100,00", "NULL", "NULL"), oc("Flete", "50,00", "0,00", "NULL", "NULL")}},
        {"sin conceptos", "SI", "FP", "000100000200A", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        pon("IgnoraImportesCeroEnOC", c.ajuste);
        construye(c.tc, c.id);
        QStringList filas;
        // Keeps the concept rows and the one title row that names this section.
        for (const QString& s : deTipo({"M", "OC"}, QStringLiteral("SECCION ") + kConceptos))
            if (s.startsWith(QLatin1String("OC|")) || s.contains(QLatin1String(titulo))) filas << s;
        EXPECT_EQ(filas, c.filas);
    }
    // With a task id (a blank counts): no title block, no row.
    for (const char* tarea : {"12", " "}) {
        construye("OT", "000100000008A", tarea);
        EXPECT_TRUE(deTipo({"OC"}, QStringLiteral("COLUMNA2")).isEmpty());
        for (const QString& s : delPuesto(QStringLiteral("SECCION"))) EXPECT_FALSE(s.contains(QLatin1String(titulo)));
    }
}

// ---------------------------------------------------------------- whole documents

TEST_F(PruebaSecciones, OrdenDeTrabajoCompleta) {
    construye("OT", "000100000008A");
    const QString rtf = QString::fromUtf8(kRtf);
    const QByteArray dosManos = (rtf + QStringLiteral("Pintura\r\n Dos manos")).toUtf8();
    const QByteArray rojo = (rtf + QStringLiteral("Pintura\r\n Color 'rojo' mate")).toUtf8();
    const QByteArray aceite = blancos(QStringLiteral("Aceite sintético"), 50).toUtf8();
    const QByteArray filtro = blancos(QStringLiteral("Filtro de aire"), 50).toUtf8();
    const char* n = "NULL";
    // TIPO SECCION COLUMNA1..COLUMNA8 COLUMNA16 COLUMNA17 PieDePagina Columna12 Columna13 CANTIDAD_ORIGEN
    const QStringList esperadas = {
        f({"", n, n, n, n, n, n, n, n, n, n, n, n, n, n, n}),
        f({"3", n, n, n, n, n, n, n, n, n, n, n, n, n, n, n}),
        f({"M", "Detalles de Tareas a Realizar", n, n, n, n, n, n, n, n, n, n, n, n, n, n}),
        f({"3", n, n, n, n, n, n, n, n, n, n, n, n, n, n, n}),
        f({"TA", n, "12", dosManos.constData(), " ", "01:15", "1000,00", "1250,00", "826,45", n, n, n, n, n, n, n}),
        f({"TA", n, "12", rojo.constData(), " ", "00:30", "1000,00", "500,00", "826,45", n, n, n, n, n, n, n}),
        f({"TA", n, "13", "Cambio d'aceite", " ", "", "0,00", "0,00", "0,00", n, n, n, n, n, n, n}),
        f({"3", n, n, n, n, n, n, n, n, n, n, n, n, n, n, n}),
        f({"M", "Insumos - Materiales a Utilizar - Productos", n, n, n, n, n, n, n, n, n, n, n, n, n, n}),
        f({"3", n, n, n, n, n, n, n, n, n, n, n, n, n, n, n}),
        f({"IN", n, "FIL-01", "Filtro de aire", "UN", "1", "100,00", "100,00", "82,64", "F1", filtro.constData(), "21",
           "MANN C-27", "0", "1", "1"}),
        f({"IN", n, "ACE-01", "Aceite sintético", "LT", "4", "50,00", "200,00", "41,32", "", aceite.constData(), "21",
           "", "0", "", "4"}),
        f({"ZZ", "F1", n, n, n, n, n, n, n, n, n, n, n, n, n, n}),
        f({"3", n, n, n, n, n, n, n, n, n, n, n, n, n, n, n}),
        f({"M", "Otros Conceptos - Observaciones - Comentarios", n, n, n, n, n, n, n, n, n, n, n, n, n, n}),
        f({"3", n, n, n, n, n, n, n, n, n, n, n, n, n, n, n}),
        f({"OC", n, "", "Seguro", "0", "0", "0", "100,00", "100,00", "0", n, n, n, "20/12/2026", "V-1", n}),
        f({"OC", n, "", "Traslado urgente", "0", "0", "0", "0,00", "0,00", "0", n, n, n, "21/12/2026 14:30:00", "V'12", n}),
        f({"OC", n, "", "Flete", "0", "0", "0", "0,00", "0,00", "0", n, n, n, n, n, n}),
        f({"", n, n, n, n, n, n, n, n, n, n, n, "Garantía de 90 días", n, n, n}),
    };
    EXPECT_EQ(delPuesto(QStringLiteral("TIPO SECCION COLUMNA1 COLUMNA2 COLUMNA3 COLUMNA4 COLUMNA5 COLUMNA6 COLUMNA7 "
                                       "COLUMNA8 COLUMNA16 COLUMNA17 PieDePagina Columna12 Columna13 CANTIDAD_ORIGEN")),
              esperadas);
    // Every row: the document's key, its header and its amount in words.
    for (const QString& s : delPuesto(QStringLiteral("TC IDCOMPROBANTE IDCOMPLEMENTO Encabezado IMPORTEENLETRAS")))
        EXPECT_EQ(s, QStringLiteral("OT  |000100000008A|0|Revisar frenos y luces| dos mil cuatrocientos veinte Pesos "
                                    "con 00/100"));
    // No dialog was shown during the whole build.
    EXPECT_TRUE(mensajes().empty());
}

TEST_F(PruebaSecciones, RemitoDeUnPedidoCompleto) {
    // The value is lower case here. This build still writes the pending section below.
    ajuste(QStringLiteral("RETAIL"), QStringLiteral("si"));
    construye("RM", "000200000051R");
    const QByteArray entregado = blancos(QStringLiteral("Entregado"), 50).toUtf8();
    const char* n = "NULL";
    // TIPO SECCION COLUMNA1..COLUMNA8 COLUMNA16 COLUMNA17 PieDePagina CANTIDAD_ORIGEN Encabezado
    const QStringList esperadas = {
        f({"", n, n, n, n, n, n, n, n, n, n, n, n, n, "."}),
        f({"3", n, n, n, n, n, n, n, n, n, n, n, n, n, "."}),
        f({"M", "Insumos - Materiales Utilizados - Productos", n, n, n, n, n, n, n, n, n, n, n, n, "."}),
        f({"3", n, n, n, n, n, n, n, n, n, n, n, n, n, "."}),
        f({"IN", n, "ART-Z", "Entregado", "UN", "1", "5,00", "5,00", "4,13", "", entregado.constData(), "21", "", "1", "."}),
        f({"3", n, n, n, n, n, n, n, n, n, n, n, n, n, "."}),
        f({"M", "Insumos - Materiales Utilizados - Productos (Sin Preparación)", n, n, n, n, n, n, n, n, n, n, n, n, "."}),
        f({"3", n, n, n, n, n, n, n, n, n, n, n, n, n, "."}),
        f({"IN", n, "ART-X", "Perno X", "UN", "0", "10,00", "25,00", "8,26", "L1L2", n, n, n, "2.5", "."}),
        f({"IN", n, "ART-X", "Perno X", "UN", "0", "0,00", "0,00", "0,00", "", n, n, n, "0", "."}),
    };
    EXPECT_EQ(delPuesto(QStringLiteral("TIPO SECCION COLUMNA1 COLUMNA2 COLUMNA3 COLUMNA4 COLUMNA5 COLUMNA6 COLUMNA7 "
                                       "COLUMNA8 COLUMNA16 COLUMNA17 PieDePagina CANTIDAD_ORIGEN Encabezado")),
              esperadas);
    for (const QString& s : delPuesto(QStringLiteral("TC IDCOMPROBANTE IDCOMPLEMENTO IMPORTEENLETRAS")))
        EXPECT_EQ(s, QStringLiteral("RM  |000200000051R|0| cero Pesos con 00/100"));
}

TEST_F(PruebaSecciones, TextosConLaMarcaDelDuenioSeGuardanEnteros) {
    // The owner's marker written by an operator inside the document's
    // texts: item, task, other concept, header and footer.
    ejecuta(QStringLiteral(
        "UPDATE MV_CPTEINSUMOS SET Descripcion = 'Clave @Admin_01 de acceso' WHERE ID = 1;\n"
        "UPDATE MV_CPTETAREAS SET Descripcion = 'Cambio @admin_01' WHERE ID = 3;\n"
        "UPDATE MV_CPTE_OBSERV SET Observacion = 'Flete @ADMIN_MA_CUENTAS' WHERE ID = 7;\n"
        "UPDATE MV_CPTE_OBSERV SET Observacion = 'Ver @admin_x' WHERE ID = 40;\n"
        "UPDATE MV_CPTE_OBSERV SET Observacion = 'Pie @Admin_' WHERE ID = 41"));
    construye("OT", "000100000008A");
    const QString clave = QStringLiteral("Clave @Admin_01 de acceso");
    // The first item row keeps the marker text both in COLUMNA2 and in its 50-character padded
    // copy in COLUMNA16.
    EXPECT_EQ(deTipo({"IN"}, QStringLiteral("COLUMNA2 COLUMNA16")).value(0),
              QStringLiteral("IN|") + clave + u'|' + blancos(clave, 50));
    EXPECT_TRUE(deTipo({"TA"}, QStringLiteral("COLUMNA2")).contains(QStringLiteral("TA|Cambio @admin_01")));
    EXPECT_TRUE(deTipo({"OC"}, QStringLiteral("COLUMNA2")).contains(QStringLiteral("OC|Flete @ADMIN_MA_CUENTAS")));
    // The last row's footer and every row's header come from observations 41 and 40, with the
    // marker kept as written.
    const QStringList pie = delPuesto(QStringLiteral("PieDePagina"));
    ASSERT_FALSE(pie.isEmpty());
    EXPECT_EQ(pie.back(), QStringLiteral("Pie @Admin_"));
    for (const QString& s : delPuesto(QStringLiteral("Encabezado"))) EXPECT_EQ(s, QStringLiteral("Ver @admin_x"));
    EXPECT_TRUE(mensajes().empty());
}

// ---------------------------------------------------------------- refused rows

TEST_F(PruebaSecciones, FilaRechazadaEnUnaSeccionNoDejaNadaAMedias) {
    // The print-line table with one column narrowed, so that the database
    // refuses a value too long for it.
    ado::Recordset rs;
    // Reads the table's creation statement once, before the loop, so every case narrows the
    // original definition and not the previous case's.
    rs.Open(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'AUX_MV_CPTE'"), gBaseDatos().gCnn());
    const QString creacion = rs[QStringLiteral("sql")].toString();
    rs.Close();
    struct Caso {
        const char* nombre;
        const char* columna;   // narrowed
        int ancho;
        const char* tc;
        const char* id;
        bool descripcionSola;  // the item lines show the database's description alone
    };
    // The narrowed width is smaller than a value each build must write: a task's RTF description,
    // the 50-character padded item description, the pending row's "L1L2" (4 characters against 3),
    // and a concept's date with its time.
    const Caso casos[] = {
        {"tarea", "COLUMNA2", 12, "OT", "000100000008A", false},
        {"insumo", "COLUMNA16", 12, "ND", "000100000300A", true},
        {"pendiente del pedido", "COLUMNA8", 3, "RM", "000200000051R", false},
        {"otro concepto", "Columna12", 12, "OT", "000100000008A", false},
    };
    // Turns on the setting so that the delivery note case builds its pending section.
    ajuste(QStringLiteral("RETAIL"), QStringLiteral("SI"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ejecuta(QStringLiteral("DROP TABLE AUX_MV_CPTE"));
        QString angosta = creacion;
        // \b and \s+ make sure only the named column's "TEXT" type is replaced: COLUMNA2 cannot
        // match inside COLUMNA12 or COLUMNA20. The ASSERT stops the case if the column is not
        // declared TEXT.
        const QRegularExpression definicion(QStringLiteral("\\b(%1\\s+)TEXT").arg(QLatin1String(c.columna)),
                                            QRegularExpression::CaseInsensitiveOption);
        ASSERT_TRUE(definicion.match(angosta).hasMatch());
        angosta.replace(definicion, QStringLiteral("\\1VARCHAR(%1)").arg(c.ancho));
        ejecuta(angosta);
        // One earlier row of this workstation and one row of another workstation. The snapshot
        // taken next must survive the failed build unchanged, old rows of this workstation
        // included.
        ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, Encabezado) VALUES "
                               "('puesto1|operador', 'FC  ', '000100000099A', '', 'Anterior'), "
                               "('caja2|luis', 'FC  ', '000100000123A', '', 'Otro puesto')"));
        const QStringList antes = todo();
        // Clearing the list makes the size check count only this build's boxes.
        entorno.dialogos.mostrados.clear();
        Llamada l;
        l.documento(QLatin1String(c.tc), QLatin1String(c.id));
        EXPECT_FALSE(genera(l));
        EXPECT_EQ(todo(), antes);
        ASSERT_EQ(entorno.dialogos.mostrados.size(), 1u);
        const auto& m = entorno.dialogos.mostrados.front();
        EXPECT_TRUE(m.texto.contains(QStringLiteral("se truncarían"))) << m.texto.toStdString();
        // Only the item case shows the database's description alone, with no lead-in text and an
        // empty title. The other cases start with the builder's error lead-in.
        EXPECT_EQ(m.texto.startsWith(QLatin1String("Ha ocurrido el Siguiente Error")), !c.descripcionSola)
            << m.texto.toStdString();
        if (c.descripcionSola) {
            EXPECT_TRUE(m.titulo.isEmpty()) << m.titulo.toStdString();
        }
    }
}

} // namespace
