// Print lines of commercial documents: each fixture document as document
// e-mailing asks for it, section title blocks, the selection, the pending
// items switch, append, task id, workstation keys, and what a refused row,
// a "leave" answer or a bad selection leave in the table.

#include "printing/documents/BaseComprobantes.h"
#include "db/ConstructoresSQL.h"
#include "db/DB_Dll.h"
#include "db/ado/Ado.h"
#include "db/ado/BackendSQLite.h"
#include "db/ado/ErroresSQL.h"
#include "db/ado/Esquema.h"
#include "printing/documents/GeneraAuxiliarComprobantes.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QFile>
#include <functional>
#include <memory>
#include <optional>
#include <QStringList>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// The builder with sections that the test fills: each writes marker rows
// through the same paths the real sections use.
class GeneradorPrueba : public GeneradorAuxiliarComprobantes {
public:
    // Passes the call's fields in the same order as genera() passes them to
    // GeneraAuxiliarComprobantes, so a test builder and a plain call select the same documents
    // from the same arguments.
    explicit GeneradorPrueba(Llamada& l)
        : GeneradorAuxiliarComprobantes(l.tc, l.sucursalDesde, l.numeroDesde, l.letraDesde, l.complementoDesde,
                                        l.lineasTitulo, l.sucursalHasta, l.numeroHasta, l.letraHasta,
                                        l.complementoHasta, l.listaIds, l.listaComprobantes, l.idTarea, l.agregar) {}

    // One hook per overridable section; a hook left unset leaves its section with no rows, since
    // each override calls it only when set. Each hook receives the builder so it can call marca,
    // titulo, cierre and paso on it.
    std::function<void(GeneradorPrueba&)> tareas, insumos, pendientes, otros;

    // A row of kind `tipo` through the field list.
    void marca(const QString& tipo) {
        // Replaces the whole field list rather than adding to it. IDCOMPROBANTE is the three parts
        // joined, e.g. "0001" + "00000124" + "B" gives "000100000124B". USUARIO is the workstation
        // key, so the row belongs to the rows the build owns.
        gCampos = {{QStringLiteral("USUARIO"), Texto(ClavePuesto())},
                   {QStringLiteral("TC"), Texto(tc)},
                   {QStringLiteral("IDCOMPROBANTE"), Texto(sucursal + numero + letra)},
                   {QStringLiteral("IDCOMPLEMENTO"), Texto(complemento)},
                   {QStringLiteral("TIPO"), Texto(tipo)}};
        // A value wider than its column makes the row refused, and that ends the build (see the
        // "DEMASIADO LARGO" case at the end).
        InsertaCampos();
    }
    // tituloSeccion must be set before AgregaTitulo, which builds the block from it. The shape of
    // the block depends on lineasTitulo (see BloqueDeTituloSegunLaCantidadDeFilas).
    void titulo(const QString& t) {
        tituloSeccion = t;
        AgregaTitulo();
    }
    // textoLotes must be set before AgregaCierreSeccion. The closing row comes out with TIPO "ZZ"
    // and the lots as its SECCION.
    void cierre(const QString& lotes) {
        textoLotes = lotes;
        AgregaCierreSeccion();
    }
    // Exposes Paso so a hook can run a step under the builder's error handling. Per
    // ErroresDentroDeUnaSeccion, overflow is passed over silently, Retry runs the step again,
    // Ignore skips it, and Abort ends and undoes the build.
    void paso(const std::function<void()>& f) { Paso(f); }

protected:
    // Per SeccionesEnSuOrden..., the build calls these in this order after the header row: tasks,
    // inputs, pending items (only for remittances with RETAIL set to SI), then other concepts.
    void AgregaTareas() override {
        if (tareas) tareas(*this);
    }
    void AgregaInsumos() override {
        if (insumos) insumos(*this);
    }
    void AgregaPendientesPedido() override {
        if (pendientes) pendientes(*this);
    }
    void AgregaOtrosConceptos() override {
        if (otros) otros(*this);
    }
};

// ---------------------------------------------------------------- as document e-mailing calls it

TEST_F(PruebaAuxiliarComprobantes, CadaComprobanteComoLoPideElEnvioDeDocumentos) {
    // One fixture document with the rows it must produce for this workstation. A leading "|NULL|"
    // means an empty TIPO and a NULL SECCION, which marks a header or footer row.
    struct Caso {
        const char* tc;
        const char* id;
        QStringList filas;   // TIPO|SECCION|Encabezado|PieDePagina|IMPORTEENLETRAS
    };
    // A footer row appears only for documents whose fixture has footer text, and it comes after
    // the sections. The OT case has a three-row title block ("3", "M", "3") and an "OC" row
    // between the header and footer rows. RM 0002-00000050 R has an empty header. FC 0001-00000124
    // B has "." as its header.
    const Caso casos[] = {
        {"FC", "000100000123A",
         {"|NULL|O'Brien S.A.|NULL| un mil doscientos diez Pesos con 50/100",
          "|NULL|O'Brien S.A.|Gracias por su compra| un mil doscientos diez Pesos con 50/100"}},
        {"FC", "000100000124B", {"|NULL|.|NULL| trescientos Pesos con 00/100"}},
        {"NC", "000100000123A",
         {"|NULL|Devolución parcial de mercadería|NULL| ciento veintiun Pesos con 00/100",
          "|NULL|Devolución parcial de mercadería|Primera nota al pie| ciento veintiun Pesos con 00/100"}},
        {"RM", "000200000050R",
         {"|NULL||NULL| cero Pesos con 00/100", "|NULL||Entregar en depósito| cero Pesos con 00/100"}},
        {"OT", "000100000007X",
         {"|NULL|Revisar frenos|NULL| quince mil Pesos con 00/100",
          "3|NULL|Revisar frenos|NULL| quince mil Pesos con 00/100",
          "M|Otros Conceptos - Observaciones - Comentarios|Revisar frenos|NULL| quince mil Pesos con 00/100",
          "3|NULL|Revisar frenos|NULL| quince mil Pesos con 00/100",
          "OC|NULL|Revisar frenos|NULL| quince mil Pesos con 00/100"}},
        {"FC", "000300000001E", {"|NULL|Exportación|NULL| doscientos cincuenta Dólares con 75/100"}},
    };
    // Each case starts a new build without agregar, so the workstation's rows hold only that
    // document's rows when they are read.
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.tc, c.id).toStdString());
        Llamada l;
        // Splits the 13-character id at fixed places: "000100000123A" gives sucursal "0001",
        // numero "00000123" and letra "A". The complement stays at its default of "0".
        l.documento(QString::fromLatin1(c.tc), QString::fromUtf8(c.id));
        ASSERT_TRUE(genera(l));
        // The build leaves the document type padded to 4 characters in the call, e.g. "FC" becomes
        // "FC  ". The stored TC must match that padded form.
        const QString tc = QString::fromLatin1(c.tc).leftJustified(4, u' ');
        EXPECT_EQ(l.tc, tc);
        EXPECT_EQ(delPuesto(), c.filas);
        // Every row of the build, header or section, carries the same document key, with
        // complement 0.
        for (const QString& f : delPuesto(QStringLiteral("TC IDCOMPROBANTE IDCOMPLEMENTO")))
            EXPECT_EQ(f, tc + u'|' + QString::fromLatin1(c.id) + QStringLiteral("|0"));
    }
    // None of the six builds may show a message box.
    EXPECT_TRUE(mensajes().empty());
    // The receipt rows of this workstation and another workstation's rows are untouched.
    EXPECT_EQ(filas(QStringLiteral("ID USUARIO TC Encabezado"), QStringLiteral("PUESTO1|OPERADOR")),
              QStringList{QStringLiteral("2|PUESTO1|OPERADOR|CB  |NULL")});
    // Rows are matched by their exact workstation key. "PUESTO1|OPERADOR" differs in case from the
    // build's key, so its receipt row (ID 2) stays, and so does the row of caja2|luis (ID 3).
    EXPECT_EQ(filas(QStringLiteral("ID USUARIO Encabezado IMPORTEENLETRAS"), QStringLiteral("caja2|luis")),
              QStringList{QStringLiteral("3|caja2|luis|Otro puesto| diez Pesos")});
}

// ---------------------------------------------------------------- section title blocks and closing row

TEST_F(PruebaAuxiliarComprobantes, BloqueDeTituloSegunLaCantidadDeFilas) {
    // The title is longer than a short column, so the test also checks that it is stored whole in
    // SECCION.
    const QString titulo = QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparación)");
    // lineasTitulo to the TIPO rows it gives after the header row "". For n of 2 or more there are
    // n rows in all: floor(n/2) "3" rows, then "M", then the rest as "3". For example, n = 4 gives
    // 3, 3, M, 3. Values from -1 to 1 give only "M", and -2 gives a single "3" with no title row.
    const std::pair<qint16, QStringList> casos[] = {
        {-2, {"", "3"}},
        {-1, {"", "M"}},
        {0, {"", "M"}},
        {1, {"", "M"}},
        {2, {"", "3", "M"}},
        {3, {"", "3", "M", "3"}},
        {4, {"", "3", "3", "M", "3"}},
        {5, {"", "3", "3", "M", "3", "3"}},
    };
    // Document 124B has no footer, so nothing follows the title block.
    for (const auto& [n, tipos] : casos) {
        SCOPED_TRACE(n);
        Llamada l;
        l.documento(QStringLiteral("FC"), QStringLiteral("000100000124B"));
        l.lineasTitulo = n;
        GeneradorPrueba g(l);
        // Only the inputs section writes anything, so every row after the header belongs to the
        // title block.
        g.insumos = [&](GeneradorPrueba& s) { s.titulo(titulo); };
        ASSERT_TRUE(g.Genera());
        EXPECT_EQ(delPuesto(QStringLiteral("TIPO")), tipos);
        // Only the "M" row carries the title in SECCION; the "3" rows leave it NULL. Every row
        // repeats the header "." and the amount in words.
        QStringList esperadas;
        for (const QString& t : tipos)
            esperadas << (t == QLatin1String("M") ? QStringLiteral("M|") + titulo : t + QStringLiteral("|NULL")) +
                             QStringLiteral("|.| trescientos Pesos con 00/100");
        EXPECT_EQ(delPuesto(QStringLiteral("TIPO SECCION Encabezado IMPORTEENLETRAS")), esperadas);
    }
}

// The default call is FC 123A, which has a header row and a footer row. The closing row falls
// between them, and its apostrophes must be stored unchanged.
TEST_F(PruebaAuxiliarComprobantes, FilaDeCierreConLotesQueLlevanApostrofo) {
    Llamada l;
    GeneradorPrueba g(l);
    g.insumos = [](GeneradorPrueba& s) { s.cierre(QStringLiteral("L'01 L'02 B7")); };
    ASSERT_TRUE(g.Genera());
    EXPECT_EQ(delPuesto(QStringLiteral("TIPO SECCION Encabezado")),
              (QStringList{"|NULL|O'Brien S.A.", "ZZ|L'01 L'02 B7|O'Brien S.A.", "|NULL|O'Brien S.A."}));
}

// ---------------------------------------------------------------- sections: order, pending items, task id

TEST_F(PruebaAuxiliarComprobantes, SeccionesEnSuOrdenYPendientesSoloParaRemitosConRetail) {
    // retail is the RETAIL setting to store, or nullptr to delete it; pendientes says whether the
    // pending-items section must run.
    struct Caso {
        const char* tc;
        const char* id;
        const char* retail;   // nullptr: no setting
        bool pendientes;
    };
    // The type is matched regardless of case ("rm" counts) and so is the setting ("si" counts). "
    // SI" does not count, so the setting is not trimmed. A missing setting gives no pending items,
    // and so does any non-remittance type.
    const Caso casos[] = {
        {"rm", "000200000050R", "si", true},   {"RM", "000200000050R", "SI", true},
        {"RM", "000200000050R", " SI", false}, {"RM", "000200000050R", "NO", false},
        {"RM", "000200000050R", nullptr, false}, {"FC", "000100000124B", "SI", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.tc), c.retail ? QLatin1String(c.retail) : QLatin1String("-")).toStdString());
        // Each case sets or deletes the setting itself, so no case inherits the one before.
        if (c.retail)
            ajuste(QStringLiteral("RETAIL"), QLatin1String(c.retail));
        else
            ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'RETAIL'"));
        Llamada l;
        l.documento(QLatin1String(c.tc), QLatin1String(c.id));
        GeneradorPrueba g(l);
        g.tareas = [](GeneradorPrueba& s) { s.marca(QStringLiteral("TA")); };
        g.insumos = [](GeneradorPrueba& s) { s.marca(QStringLiteral("IN")); };
        g.pendientes = [](GeneradorPrueba& s) { s.marca(QStringLiteral("PE")); };
        g.otros = [](GeneradorPrueba& s) { s.marca(QStringLiteral("OC")); };
        ASSERT_TRUE(g.Genera());
        // In these two fixtures only the remittance has footer text, so only its build ends with a
        // footer row whose TIPO is empty.
        const bool conPie = QLatin1String(c.tc) != QLatin1String("FC");
        QStringList tipos{"", "TA", "IN"};
        if (c.pendientes) tipos << QStringLiteral("PE");
        tipos << QStringLiteral("OC");
        if (conPie) tipos << QString();
        EXPECT_EQ(delPuesto(QStringLiteral("TIPO")), tipos);
        // The padding keeps the case of the type as given, so "rm" becomes "rm  ".
        EXPECT_EQ(l.tc, QString::fromLatin1(c.tc).leftJustified(4, u' '));
        // Every row carries the header and the amount in words.
        for (const QString& f : delPuesto(QStringLiteral("Encabezado IMPORTEENLETRAS")))
            EXPECT_EQ(f, conPie ? QStringLiteral("| cero Pesos con 00/100") : QStringLiteral(".| trescientos Pesos con 00/100"));
    }
}

// With a task id set, even " ", no header or footer row is written and the section rows carry NULL
// in both columns. They still carry the amount in words. A blank id therefore counts as an id.
TEST_F(PruebaAuxiliarComprobantes, ConTareaSinEncabezadoNiPiePeroConImporteEnLetras) {
    for (const char* tarea : {"5", " "}) {
        SCOPED_TRACE(tarea);
        Llamada l;
        l.idTarea = QLatin1String(tarea);
        GeneradorPrueba g(l);
        g.tareas = [](GeneradorPrueba& s) { s.marca(QStringLiteral("TA")); };
        ASSERT_TRUE(g.Genera());
        EXPECT_EQ(delPuesto(), QStringList{"TA|NULL|NULL|NULL| un mil doscientos diez Pesos con 50/100"});
    }
}

// The first build, without agregar, writes FC 123A's two rows. The second build, with agregar,
// adds 124B's row after them.
TEST_F(PruebaAuxiliarComprobantes, AgregarConservaLasFilasAnteriores) {
    Llamada primera;
    ASSERT_TRUE(genera(primera));
    Llamada segunda;
    segunda.documento(QStringLiteral("FC"), QStringLiteral("000100000124B"));
    segunda.agregar = true;
    ASSERT_TRUE(genera(segunda));
    EXPECT_EQ(delPuesto(QStringLiteral("IDCOMPROBANTE Encabezado PieDePagina")),
              (QStringList{"000100000123A|O'Brien S.A.|NULL", "000100000123A|O'Brien S.A.|Gracias por su compra",
                           "000100000124B|.|NULL"}));
    // Without agregar the workstation's earlier rows are removed first, leaving only 124B.
    Llamada sinAgregar;
    sinAgregar.documento(QStringLiteral("FC"), QStringLiteral("000100000124B"));
    ASSERT_TRUE(genera(sinAgregar));
    EXPECT_EQ(delPuesto(QStringLiteral("IDCOMPROBANTE")), QStringList{"000100000124B"});
}

// ---------------------------------------------------------------- the selection

TEST_F(PruebaAuxiliarComprobantes, SeleccionDeComprobantes) {
    // documentos lists the header rows expected from the selection; footer and section rows are
    // left out.
    struct Caso {
        const char* nombre;
        std::function<void(Llamada&)> ajusta;
        QStringList documentos;   // IDCOMPROBANTE|IDCOMPLEMENTO of the header rows, in order
    };
    // Splits both ends of a range the same way documento() does. An empty id gives empty parts,
    // which the cases use for "no first" or "no last".
    const auto rango = [](Llamada& l, const char* desde, const char* hasta) {
        const QString d = QLatin1String(desde), h = QLatin1String(hasta);
        l.sucursalDesde = d.mid(0, 4);
        l.numeroDesde = d.mid(4, 8);
        l.letraDesde = d.mid(12, 1);
        l.sucursalHasta = h.mid(0, 4);
        l.numeroHasta = h.mid(4, 8);
        l.letraHasta = h.mid(12, 1);
    };
    // Header rows come back in ID order, not list order. When both lists are given, the number
    // list wins over the id list. Surrounding blanks are allowed, and a listed number matches all
    // its complements (123A|0 and 123A|1). Ids of another type select nothing. A blank id list
    // falls back to the first document alone. An empty last end also means the first document
    // alone, while empty ends on both sides select every FC document from complementoDesde up. An
    // empty last complement keeps 123A|1 out of the range.
    const Caso casos[] = {
        {"la lista de numeros antes que la de ids",
         [](Llamada& l) {
             l.listaComprobantes = QStringLiteral("'000100000125A','000100000124B'");
             l.listaIds = QStringLiteral("1");
         },
         {"000100000124B|0", "000100000125A|0"}},
        {"lista de numeros con blancos, todos los complementos",
         [](Llamada& l) { l.listaComprobantes = QStringLiteral(" '000100000124B' , '000100000123A' "); },
         {"000100000123A|0", "000100000124B|0", "000100000123A|1"}},
        {"lista de ids", [](Llamada& l) { l.listaIds = QStringLiteral("8, 2"); }, {"000100000124B|0", "000100000125A|0"}},
        {"ids de otro tipo no cuentan", [](Llamada& l) { l.listaIds = QStringLiteral("3,4"); }, {}},
        {"ids en blanco: el rango del primero", [](Llamada& l) { l.listaIds = QStringLiteral("   "); },
         {"000100000123A|0"}},
        {"rango con complementos 0 a 1",
         [&](Llamada& l) {
             rango(l, "000100000123A", "000100000125A");
             l.complementoHasta = QStringLiteral("1");
         },
         {"000100000123A|0", "000100000124B|0", "000100000123A|1", "000100000125A|0"}},
        {"rango con el ultimo complemento vacio", [&](Llamada& l) { rango(l, "000100000123A", "000100000125A"); },
         {"000100000123A|0", "000100000124B|0", "000100000125A|0"}},
        {"primero inexistente y ultimo vacio", [&](Llamada& l) { rango(l, "000100000010A", ""); }, {}},
        {"primero y ultimo vacios", [&](Llamada& l) { rango(l, "", ""); },
         {"000100000123A|0", "000100000124B|0", "000300000001E|0", "000100000123A|1", "000100000125A|0"}},
        {"primero y ultimo vacios desde el complemento 1",
         [&](Llamada& l) {
             rango(l, "", "");
             l.complementoDesde = QStringLiteral("1");
         },
         {"000100000123A|1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Llamada l;
        c.ajusta(l);
        ASSERT_TRUE(genera(l));
        // A header row reads "|NULL|" followed by the key, so mid(6) leaves
        // "IDCOMPROBANTE|IDCOMPLEMENTO". A footer row has non-NULL PieDePagina and is skipped.
        QStringList documentos;
        for (const QString& f : delPuesto(QStringLiteral("TIPO PieDePagina IDCOMPROBANTE IDCOMPLEMENTO")))
            if (f.startsWith(QLatin1String("|NULL|"))) documentos << f.mid(6);
        EXPECT_EQ(documentos, c.documentos);
    }
}

// Every rejected argument must leave the whole table as it was and show exactly one box. That box
// must quote the offending text and say that no print lines are generated.
TEST_F(PruebaAuxiliarComprobantes, SeleccionNoValidaNoTocaNada) {
    struct Caso {
        const char* nombre;
        std::function<void(Llamada&)> ajusta;
        const char* muestra;   // the text the message quotes
    };
    // The check is only that the message contains the text. For the blank value, the empty value
    // and "x", that text includes surrounding double quotes. Ids must be comma-separated
    // non-negative integers; each number must be 13 characters in apostrophes with no apostrophe
    // inside; complements must be whole numbers.
    const Caso casos[] = {
        {"lista con condicion", [](Llamada& l) { l.listaComprobantes = QStringLiteral("'000100000123A') OR (1=1"); },
         "'000100000123A') OR (1=1"},
        {"numero de 12", [](Llamada& l) { l.listaComprobantes = QStringLiteral("'00010000012A'"); }, "'00010000012A'"},
        {"numero sin apostrofos", [](Llamada& l) { l.listaComprobantes = QStringLiteral("000100000123A"); },
         "000100000123A"},
        {"lista en blanco", [](Llamada& l) { l.listaComprobantes = QStringLiteral(" "); }, "\" \""},
        {"apostrofo dentro", [](Llamada& l) { l.listaComprobantes = QStringLiteral("'0001000001'3A'"); },
         "'0001000001'3A'"},
        {"ids con sentencia", [](Llamada& l) { l.listaIds = QStringLiteral("1); DELETE FROM MV_CPTE; --"); },
         "1); DELETE FROM MV_CPTE; --"},
        {"ids sin coma", [](Llamada& l) { l.listaIds = QStringLiteral("1 2"); }, "1 2"},
        {"id con signo", [](Llamada& l) { l.listaIds = QStringLiteral("-1"); }, "-1"},
        {"complemento con condicion", [](Llamada& l) { l.complementoDesde = QStringLiteral("0 OR 1=1"); }, "0 OR 1=1"},
        {"complemento vacio", [](Llamada& l) { l.complementoDesde = QString(); }, "\"\""},
        {"complemento con decimales", [](Llamada& l) { l.complementoDesde = QStringLiteral("1,5"); }, "1,5"},
        {"ultimo complemento no numerico",
         [](Llamada& l) {
             l.sucursalHasta = QStringLiteral("0001");
             l.numeroHasta = QStringLiteral("00000125");
             l.letraHasta = QStringLiteral("A");
             l.complementoHasta = QStringLiteral("x");
         },
         "\"x\""},
    };
    const QStringList antes = todo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clearing the shown boxes makes the one-message check count only this case's box.
        entorno.dialogos.mostrados.clear();
        Llamada l;
        c.ajusta(l);
        EXPECT_FALSE(genera(l));
        EXPECT_EQ(todo(), antes);
        ASSERT_EQ(mensajes().size(), 1u);
        EXPECT_TRUE(mensajes().front().contains(QLatin1String(c.muestra))) << mensajes().front().toStdString();
        EXPECT_TRUE(mensajes().front().contains(QStringLiteral("No se generan las líneas de impresión")));
        // The type is padded even when the selection is refused.
        EXPECT_EQ(l.tc, QStringLiteral("FC  "));
    }
    EXPECT_EQ(filas(QStringLiteral("ID")).size(), antes.size());
}

// ---------------------------------------------------------------- workstation keys

TEST_F(PruebaAuxiliarComprobantes, ClaveDelPuestoTalComoLaDaElSistema) {
    // The workstation key is equipo|nombreUsuario kept as given, so it is "pc1|ana", not the
    // upper-case key of the receipt row.
    entorno.ambiente.equipo = QStringLiteral("pc1");
    entorno.ambiente.nombreUsuario = QStringLiteral("ana");
    // Two rows differing only in case: the build replaces the lower-case row and keeps the
    // upper-case one.
    ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, Encabezado) VALUES "
                           "('PC1|ANA', 'CB  ', '000100000001X', '1', 'recibo'), "
                           "('pc1|ana', 'FC  ', '000100000099A', '', 'anterior')"));
    Llamada l;
    ASSERT_TRUE(genera(l));
    EXPECT_EQ(filas(QStringLiteral("TC Encabezado"), QStringLiteral("PC1|ANA")), QStringList{"CB  |recibo"});
    EXPECT_EQ(filas(QStringLiteral("IDCOMPROBANTE PieDePagina"), QStringLiteral("pc1|ana")),
              (QStringList{"000100000123A|NULL", "000100000123A|Gracias por su compra"}));
    // The earlier build of puesto1|operador and the other workstation stay.
    EXPECT_EQ(filas(QStringLiteral("Encabezado"), QStringLiteral("puesto1|operador")), QStringList{"Anterior"});
    EXPECT_EQ(filas(QStringLiteral("Encabezado"), QStringLiteral("caja2|luis")), QStringList{"Otro puesto"});

    // A key of 60 characters is written whole; building again replaces its rows.
    entorno.ambiente.equipo = QStringLiteral("Taller-Central-Mostrador-Nro-07");          // 31
    entorno.ambiente.nombreUsuario = QStringLiteral("maria.fernandez.de.la.cruz.x");     // 28
    const QString clave = entorno.ambiente.equipo + u'|' + entorno.ambiente.nombreUsuario;
    ASSERT_EQ(clave.size(), 60);
    Llamada larga;
    // Building twice without agregar still leaves only the two rows of FC 123A, so the second
    // build replaces the first one's rows under the long key.
    ASSERT_TRUE(genera(larga));
    ASSERT_TRUE(genera(larga));
    EXPECT_EQ(filas(QStringLiteral("USUARIO"), clave).size(), 2);
    EXPECT_EQ(filas(QStringLiteral("TC"), QStringLiteral("PC1|ANA")), QStringList{"CB  "});
    EXPECT_EQ(filas(QStringLiteral("TC"), QStringLiteral("pc1|ana")).size(), 2);
}

// ---------------------------------------------------------------- failures

TEST_F(PruebaAuxiliarComprobantes, FilaRechazadaDejaLasFilasAnterioresComoEstaban) {
    // A table whose header column is narrower than the observation.
    ejecuta(QStringLiteral("DROP TABLE AUX_MV_CPTE"));
    // Encabezado is only 20 characters wide here. The NC 123A header "Devolución parcial de
    // mercadería" is longer, while "O'Brien S.A." (12 characters) fits.
    ejecuta(QStringLiteral("CREATE TABLE AUX_MV_CPTE (ID INTEGER PRIMARY KEY AUTOINCREMENT, USUARIO VARCHAR(250), "
                           "TC VARCHAR(4), IDCOMPROBANTE VARCHAR(13), IDCOMPLEMENTO INT DEFAULT 0, TIPO VARCHAR(4), "
                           "SECCION TEXT, Encabezado VARCHAR(20), PieDePagina TEXT, IMPORTEENLETRAS VARCHAR(1000))"));
    // The rows are inserted before the snapshot, so they are part of what must survive.
    ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, Encabezado) VALUES "
                           "('puesto1|operador', 'FC  ', '000100000099A', '', 'Anterior'), "
                           "('caja2|luis', 'FC  ', '000100000123A', '', 'Otro puesto')"));
    const QStringList antes = todo();
    // Even without agregar, the removed earlier rows must come back, so deletion and insertion are
    // undone together.
    for (const bool agregar : {false, true}) {
        SCOPED_TRACE(agregar);
        entorno.dialogos.mostrados.clear();
        Llamada l;
        l.documento(QStringLiteral("NC"), QStringLiteral("000100000123A"));
        l.agregar = agregar;
        EXPECT_FALSE(genera(l));
        EXPECT_EQ(todo(), antes);
        ASSERT_EQ(mensajes().size(), 1u);
        EXPECT_TRUE(mensajes().front().contains(QStringLiteral("se truncarían")))
            << mensajes().front().toStdString();
    }
    // A document whose rows fit is written.
    Llamada cabe;
    // The default FC 123A header fits, so the same table takes its two rows.
    EXPECT_TRUE(genera(cabe));
    EXPECT_EQ(delPuesto(QStringLiteral("Encabezado")), (QStringList{"O'Brien S.A.", "O'Brien S.A."}));
}

TEST_F(PruebaAuxiliarComprobantes, AbandonarElDialogoDeErrorDeshaceLaGeneracion) {
    // Without this view the observations query cannot be opened, and the database class shows its
    // own box.
    ejecuta(QStringLiteral("DROP VIEW V_MV_CPTE_Observ"));
    const QStringList antes = todo();
    // The database class reports the query it cannot open, once: whatever
    // the answer there (Retry aside), no document is written without its
    // observations and the builder shows no second box.
    for (const int respuesta : {Respuesta::Abort, Respuesta::Ignore}) {
        SCOPED_TRACE(respuesta);
        entorno.dialogos.mostrados.clear();
        // The first answer goes to that box. The extra Ignore answers cover any further box, but
        // the test requires only one to be shown.
        entorno.dialogos.respuestas = {respuesta, Respuesta::Ignore, Respuesta::Ignore, Respuesta::Ignore};
        Llamada l;
        EXPECT_FALSE(genera(l));
        EXPECT_EQ(todo(), antes);
        ASSERT_EQ(mensajes().size(), 1u);
        EXPECT_TRUE(entorno.dialogos.mostrados.front().titulo.contains(QLatin1String(" - AbrirRecordset ")));
    }

    // The builder's own dialog: Abort leaves the build and undoes it.
    ejecuta(QStringLiteral("CREATE VIEW V_MV_CPTE_Observ AS SELECT * FROM MV_CPTE_OBSERV"));
    entorno.dialogos.mostrados.clear();
    entorno.dialogos.respuestas = {Respuesta::Abort};
    Llamada l;
    l.documento(QStringLiteral("FC"), QStringLiteral("000100000124B"));
    GeneradorPrueba g(l);
    // T1 is written before the failing step, so Abort must undo rows already inserted as well as
    // the header rows.
    g.tareas = [](GeneradorPrueba& s) {
        s.marca(QStringLiteral("T1"));
        s.paso([] { throw ErrorSistema(NumeroError::TipoNoCoincide, QStringLiteral("No coinciden los tipos")); });
    };
    EXPECT_FALSE(g.Genera());
    EXPECT_EQ(todo(), antes);
    ASSERT_EQ(mensajes().size(), 1u);
    EXPECT_TRUE(entorno.dialogos.mostrados.front().titulo.contains(QLatin1String(" - GeneraAuxiliarComprobantes ")));
}

// The main connection's backend, whose rollbacks fail (as a disk that can
// no longer be read makes them fail) while `falla` holds: the transaction
// stays open.
class RevierteFalla : public ado::BackendSQLite {
public:
    // While falla is true every rollback throws, so the transaction stays open. Setting it false
    // lets a later rollback go through to SQLite.
    bool falla = true;
    void revierteTransaccion() override {
        if (!falla) return BackendSQLite::revierteTransaccion();
        throw ado::ErrorBackend({ado::errorProveedor(ado::Err::FalloGeneral, 0, QStringLiteral("HY000"),
                                                     QStringLiteral("Error de E/S del disco."),
                                                     QStringLiteral("ado.SQLite"))});
    }
};

// The build's commit gives up: the file is in the rollback journal and
// another program reads it past the connection's wait. The operator is
// told, the build is rolled back, the workstation's lines stay as they
// were and the file is free for any other program at once. A rollback that
// fails is told as well (a second box with the builder's name), and the
// transaction stays open, as the database holds it.
TEST_F(PruebaAuxiliarComprobantes, UnCommitQueSeRindeDeshaceLaGeneracionYSeAvisa) {
    // The connection is closed so the file mode can be set and the connection reopened with the
    // test backend.
    ado::Connection& cnn = gBaseDatos().gCnn();
    const QString archivo = cnn.ArchivoBase();
    cnn.Close();
    // 0644 makes the file writable by its owner, which both the raw SQLite handles and the
    // reopened connection need.
    ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0644), 0);
    for (const bool revierteFalla : {false, true}) {
        SCOPED_TRACE(revierteFalla ? "the rollback fails" : "the rollback works");
        // Only the second round installs the failing backend. The connection takes ownership, and
        // motor keeps a raw pointer so falla can be switched off later.
        RevierteFalla* motor = nullptr;
        if (revierteFalla) {
            auto m = std::make_unique<RevierteFalla>();
            motor = m.get();
            cnn.estableceBackend(std::move(m));
        }
        cnn.Open();
        // A wait of 1 makes the blocked commit give up quickly instead of hanging the test.
        cnn.CommandTimeout = 1;
        {
            ado::Recordset diario;
            // In delete journal mode, a reader's shared lock keeps a writer from committing, which
            // is what the test depends on.
            diario.Open(QStringLiteral("PRAGMA journal_mode"), cnn);
            ASSERT_EQ(diario.Fields(0).Value().toString(), QStringLiteral("delete"));
        }
        const QStringList antes = todo();
        entorno.dialogos.mostrados.clear();

        sqlite3* lector = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(archivo).constData(), &lector, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        // The open read transaction holds a shared lock on the file until its COMMIT below.
        ASSERT_EQ(sqlite3_exec(lector, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        Llamada l;
        EXPECT_FALSE(genera(l));
        // Releasing the lock only after the build keeps the commit blocked for the whole build.
        sqlite3_exec(lector, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(lector);

        const std::vector<QString> m = mensajes();
        // The first box reports the file in use. When the rollback fails, a second box reports the
        // disk error. Both carry the builder's name in their title.
        ASSERT_EQ(m.size(), revierteFalla ? 2u : 1u);
        EXPECT_TRUE(m[0].contains(QStringLiteral("está en uso por otro programa"))) << m[0].toStdString();
        for (const auto& mostrado : entorno.dialogos.mostrados)
            EXPECT_TRUE(mostrado.titulo.contains(QLatin1String(" - GeneraAuxiliarComprobantes ")))
                << mostrado.titulo.toStdString();
        // The transaction is still open here, so the test lets the rollback through and ends it by
        // hand before the checks shared by both rounds.
        if (revierteFalla) {
            EXPECT_TRUE(m[1].contains(QStringLiteral("Error de E/S del disco."))) << m[1].toStdString();
            EXPECT_TRUE(cnn.EnTransaccion());
            motor->falla = false;
            cnn.RollbackTrans();
        }
        EXPECT_FALSE(cnn.EnTransaccion());
        // A second program must be able to write at once, which shows that no lock is left on the
        // file.
        sqlite3* otro = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(archivo).constData(), &otro, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(otro, "CREATE TABLE IF NOT EXISTS OTRO_PROGRAMA (x); INSERT INTO OTRO_PROGRAMA VALUES (1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(otro);
        sqlite3_close(otro);
        EXPECT_EQ(todo(), antes);
        // Closing lets the next round install its backend before opening.
        cnn.Close();
    }
    // Reopens the main connection without the test backend, so whatever runs after this test finds
    // it open.
    cnn.estableceBackend(nullptr);
    cnn.Open();
}

TEST_F(PruebaAuxiliarComprobantes, ErroresDentroDeUnaSeccion) {
    // Overflow is passed over; Retry runs the step again; Ignore skips it; the build goes on.
    entorno.dialogos.respuestas = {Respuesta::Retry, Respuesta::Ignore};
    Llamada l;
    l.documento(QStringLiteral("FC"), QStringLiteral("000100000124B"));
    GeneradorPrueba g(l);
    int intentos = 0;
    g.tareas = [&](GeneradorPrueba& s) {
        s.paso([] { throw ErrorSistema(NumeroError::Desbordamiento, QStringLiteral("Desbordamiento")); });
        s.marca(QStringLiteral("T1"));
        s.paso([&] {
            // The first run throws; Retry runs the step again, so intentos reaches 2 and T2 is
            // written once.
            if (++intentos == 1) throw ErrorSistema(NumeroError::TipoNoCoincide, QStringLiteral("No coinciden los tipos"));
            s.marca(QStringLiteral("T2"));
        });
        s.paso([] { throw ErrorSistema(NumeroError::TipoNoCoincide, QStringLiteral("Otra vez")); });
        s.marca(QStringLiteral("T3"));
    };
    g.otros = [](GeneradorPrueba& s) { s.marca(QStringLiteral("OC")); };
    // The build succeeds despite the errors, and the later sections still run.
    ASSERT_TRUE(g.Genera());
    EXPECT_EQ(delPuesto(QStringLiteral("TIPO")), (QStringList{"", "T1", "T2", "T3", "OC"}));
    EXPECT_EQ(mensajes().size(), 2u);
    // The field list must be empty after the build.
    EXPECT_TRUE(gCampos.empty());

    // A refused row inside a section ends the build like any other.
    entorno.dialogos.mostrados.clear();
    const QStringList antes = todo();
    Llamada otra;
    GeneradorPrueba h(otra);
    h.insumos = [](GeneradorPrueba& s) {
        s.marca(QStringLiteral("IN"));
        // "DEMASIADO LARGO" has 15 characters against the 4 of TIPO, so this row is refused.
        s.marca(QStringLiteral("DEMASIADO LARGO"));   // TIPO takes 4 characters
        s.marca(QStringLiteral("IN"));
    };
    // The refusal undoes the first IN row and the header rows too, leaving the table as in the
    // snapshot.
    EXPECT_FALSE(h.Genera());
    EXPECT_EQ(todo(), antes);
    EXPECT_EQ(mensajes().size(), 1u);
    EXPECT_TRUE(gCampos.empty());
}

} // namespace
