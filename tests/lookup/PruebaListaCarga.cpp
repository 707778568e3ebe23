// Loading of the list window: columns and search boxes from the statement's
// fields, their widths, the price-list headers, the pre-checked rows, the
// stock colours of article rows, and the window's widths.
#include "lookup/apoyo/BaseConsultas.h"

#include "common/DialogosGuion.h"
#include "db/ado/Ado.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <QTreeWidget>
#include <deque>
#include <gtest/gtest.h>

namespace {

using ListaCarga = PruebaConsultas;

// Width in twips of a run of `letras` capital X characters in the window's font, at 15 twips per
// pixel. For example, with an 8-pixel X, 60 letters give 480 px, which is 7200 twips.
double anchoX(const Lib_FrmCons3& v, int letras) {
    return QFontMetricsF(v.font()).horizontalAdvance(QString(letras, QLatin1Char('X'))) * 15.0;
}

// An all-blank statement loads no columns and no rows, and SQL is left as given. A statement that
// matches no rows still builds its columns and search boxes, and gets one trailing space added to
// SQL.
TEST_F(ListaCarga, SentenciaVaciaOSinFilas) {
    VentanaPrueba vacia(QStringLiteral("   "));
    EXPECT_EQ(vacia->CantidadColumnas(), 0);
    EXPECT_EQ(vacia->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(vacia->SQL, QStringLiteral("   "));

    VentanaPrueba sinFilas(QStringLiteral("SELECT codigo, apellido FROM ma_choferes WHERE 1 = 0"));
    EXPECT_EQ(sinFilas->CantidadColumnas(), 2);
    EXPECT_EQ(sinFilas->ListView1->topLevelItemCount(), 0);
    // Asserted first so that reading the second box stays within the vector.
    ASSERT_GE(sinFilas->CmbSearch.size(), 2u);
    EXPECT_EQ(sinFilas->CmbSearch[1]->property("DataField").toString(), QStringLiteral("apellido"));
    // The table name is taken from the statement's FROM clause.
    EXPECT_EQ(sinFilas->NombreTabla(), QStringLiteral("ma_choferes"));
    EXPECT_EQ(sinFilas->SQL, QStringLiteral("SELECT codigo, apellido FROM ma_choferes WHERE 1 = 0 "));
    // Neither window may show a message box.
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// Widths are counted in X letters. A VARCHAR(100) field gets 60, a VARCHAR(5) gets 5, MONEY and
// NUMERIC(18,2) get 12, and INT gets 4. ValoresDefault "@10" adds 10 letters to every column (60
// becomes 70, 5 becomes 15). The third case shows that a statement whose text names
// V_MA_ARTICULOS, even inside a comment, does not get the extra letters.
TEST_F(ListaCarga, AnchoDeColumnasPorTamanoDelCampo) {
    ejecuta("CREATE TABLE T_ANCHOS (A VARCHAR(100), B VARCHAR(5), C MONEY, D NUMERIC(18,2), E INT)");
    struct Caso {
        QString sql, valoresDefault;
        std::vector<int> letras;
    } casos[] = {
        {"SELECT A, B, C, D, E FROM T_ANCHOS", "", {60, 5, 12, 12, 4}},
        {"SELECT A, B, C, D, E FROM T_ANCHOS", "@10", {70, 15, 22, 22, 14}},
        {"SELECT A, B, C, D, E FROM T_ANCHOS /* V_MA_ARTICULOS */", "@10", {60, 5, 12, 12, 4}},
    };
    for (const auto& c : casos) {
        // ValoresDefault is set through the preparation callback, so the load's column sizing sees
        // it.
        VentanaPrueba v(c.sql, [&](Lib_FrmCons3& w) { w.ValoresDefault = c.valoresDefault; });
        // The count is asserted before AnchoColumna is called, so only existing columns are asked
        // for. Columns are numbered from 1, hence i + 1.
        ASSERT_EQ(v->CantidadColumnas(), int(c.letras.size()));
        for (size_t i = 0; i < c.letras.size(); ++i)
            EXPECT_DOUBLE_EQ(v->AnchoColumna(int(i) + 1), anchoX(*v, c.letras[i])) << c.sql.toStdString() << " " << i;
    }
}

// Price-list columns get their headers from the settings. precio3 (in lower case) becomes "Lista
// Flotas", PRECIO4 with no setting becomes a single blank, and an alias such as PRECIO9 keeps its
// own name.
TEST_F(ListaCarga, EncabezadosDeListasDePrecios) {
    VentanaPrueba v(QStringLiteral("SELECT IDARTICULO, precio3, PRECIO4, PRECIO1 AS PRECIO9 FROM V_MA_ARTICULOS"));
    const QTreeWidgetItem* c = v->ListView1->headerItem();
    EXPECT_EQ(c->text(0), QStringLiteral("IDARTICULO"));
    EXPECT_EQ(c->text(1), QStringLiteral("Lista Flotas"));
    EXPECT_EQ(c->text(2), QStringLiteral(" "));   // no setting: what the settings read gives
    EXPECT_EQ(c->text(3), QStringLiteral("PRECIO9"));
    // IndiceColumna ignores case and surrounding blanks, and counts from 1: header index 1 is
    // column 2.
    EXPECT_EQ(v->IndiceColumna(QStringLiteral(" lista flotas ")), 2);
    EXPECT_TRUE(v->EsArticulos());
}

// ValoresDefault lists the codes that start checked, matched against the CampoDevuelto column.
TEST_F(ListaCarga, FilasQueEmpiezanMarcadas) {
    ejecuta("CREATE TABLE T_MARCAS (N INT, CODIGO VARCHAR(10))");
    // The codes cover an exact match, a match in other case, a shorter code, an empty code, a NULL
    // and a code that is not listed.
    ejecuta("INSERT INTO T_MARCAS VALUES (1, 'A001'), (2, 'a002'), (3, 'A00'), (4, ''), (5, NULL), (6, 'B001')");
    struct Caso {
        QString campo;
        bool checks;
        QString marcadas;
    } casos[] = {
        {"CODIGO", true, "1234"},
        {"codigo", true, "1234"},
        {"", true, ""},
        {"NO_ESTA", true, ""},
        {"CODIGO", false, ""},
    };
    // The expectations show rows 1 to 4 checked and rows 5 (NULL) and 6 (B001) not. The field name
    // matches in either case. An empty or unknown field checks nothing, and with CheckBoxes off no
    // row carries a check state at all.
    for (const auto& c : casos) {
        VentanaPrueba v(QStringLiteral("SELECT N, CODIGO FROM T_MARCAS ORDER BY N"), [&](Lib_FrmCons3& w) {
            w.CheckBoxes = c.checks;
            w.CampoDevuelto = c.campo;
            w.ValoresDefault = QStringLiteral("A001,A002");
        });
        QString marcadas;
        for (int i = 0; i < v->ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* fila = v->ListView1->topLevelItem(i);
            // Every row must carry check-state data exactly when CheckBoxes is on.
            if (fila->data(0, Qt::CheckStateRole).isValid() != c.checks) ADD_FAILURE() << "check box " << i;
            // The N column's text is appended, so "1234" means the rows with N from 1 to 4.
            if (fila->checkState(0) == Qt::Checked) marcadas += fila->text(0);
        }
        EXPECT_EQ(marcadas, c.marcadas) << c.campo.toStdString();
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// Each article row is coloured by comparing its stock with its order point. Row 1 (point 0, stock
// 5) gets level 1, row 2 (10, 11) gets level 2, and rows 3 (10, 9) and 9 (0.5, 0.25) get level 3.
// Equal values, zeros, NULLs and the negative point fall to level 4.
TEST_F(ListaCarga, ColoresDeStockDeArticulos) {
    ejecuta("CREATE TABLE T_ARTICULOS (IDARTICULO VARCHAR(4), PUNTOPEDIDO NUMERIC(18,4), Stock NUMERIC(18,4), OTRO VARCHAR(4))");
    ejecuta("INSERT INTO T_ARTICULOS VALUES ('1', 0, 5, 'x'), ('2', 10, 11, 'x'), ('3', 10, 9, 'x'), ('4', 10, 10, 'x'), "
            "('5', 0, 0, 'x'), ('6', 0, NULL, 'x'), ('7', NULL, NULL, 'x'), ('8', -1, 3, 'x'), ('9', 0.5, 0.25, 'x')");
    // n1 to n3 match the Windows colour numbers that prepara sets. n4 shows that "&H332211" is
    // read low byte first, as red 0x11, green 0x22, blue 0x33.
    const QColor n1(255, 0, 0), n2(0, 255, 0), n3(0, 0, 255), n4(0x11, 0x22, 0x33);
    // MuestraStock "si" turns the colouring on; the later "NO" case turns it off.
    const auto prepara = [](Lib_FrmCons3& w) {
        w.MuestraStock = QStringLiteral("si");
        w.StkNivel1 = QStringLiteral("255");       // red, as a Windows colour number
        w.StkNivel2 = QStringLiteral("65280");     // green
        w.StkNivel3 = QStringLiteral("&HFF0000&"); // blue
        w.StkNivel4 = QStringLiteral("&H332211");
    };
    VentanaPrueba v(QStringLiteral("SELECT IDARTICULO, PUNTOPEDIDO, Stock, OTRO FROM T_ARTICULOS ORDER BY IDARTICULO"), prepara);
    // The level each of the nine rows must show, in IDARTICULO order.
    const QColor esperado[] = {n1, n2, n3, n4, n4, n4, n4, n4, n3};
    ASSERT_EQ(v->ListView1->topLevelItemCount(), 9);
    // The colour is checked on the first and last columns, so it covers the whole row, and each
    // coloured row is bold.
    for (int i = 0; i < 9; ++i) {
        const QTreeWidgetItem* fila = v->ListView1->topLevelItem(i);
        EXPECT_EQ(fila->foreground(0).color(), esperado[i]) << "row " << i + 1;
        EXPECT_EQ(fila->foreground(3).color(), esperado[i]) << "row " << i + 1;
        EXPECT_TRUE(fila->font(0).bold());
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);  // Null stock: no dialog

    // A row left uncoloured has no foreground brush set.
    const auto sinColor = [](const QTreeWidgetItem* f) { return f->foreground(0).style() == Qt::NoBrush; };
    // With MuestraStock "NO" even a level-1 row stays uncoloured.
    VentanaPrueba apagado(QStringLiteral("SELECT * FROM T_ARTICULOS ORDER BY IDARTICULO"), [&](Lib_FrmCons3& w) {
        prepara(w);
        w.MuestraStock = QStringLiteral("NO");
    });
    EXPECT_TRUE(sinColor(apagado->ListView1->topLevelItem(0)));
    // A blank level setting leaves its rows uncoloured (row 2 is a level-2 row), while row 1 keeps
    // its colour.
    VentanaPrueba nivelVacio(QStringLiteral("SELECT * FROM T_ARTICULOS ORDER BY IDARTICULO"), [&](Lib_FrmCons3& w) {
        prepara(w);
        w.StkNivel2 = QStringLiteral(" ");
    });
    EXPECT_TRUE(sinColor(nivelVacio->ListView1->topLevelItem(1)));
    EXPECT_FALSE(sinColor(nivelVacio->ListView1->topLevelItem(0)));
    // Without the stock and order-point columns no row is coloured.
    VentanaPrueba sinStock(QStringLiteral("SELECT IDARTICULO, OTRO FROM T_ARTICULOS"), prepara);
    EXPECT_TRUE(sinColor(sinStock->ListView1->topLevelItem(0)));

    // The demo articles, one of them without a stock row.
    VentanaPrueba demo(QStringLiteral("SELECT TOP 1000 DESCRIPCION,IDARTICULO,Stock,PUNTOPEDIDO FROM VT_MA_ARTICULOS"), prepara);
    // All 12 demo articles are listed, including the one without a stock row, with no dialog.
    EXPECT_EQ(demo->ListView1->topLevelItemCount(), 12);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// Widths here are in twips and are turned into pixels by dividing by 15. The screen is set to
// 20000 twips, so the second case, 40000 wide, has to be held back to a window of 19520.
TEST_F(ListaCarga, AnchosDeLaVentana) {
    Lib_FrmCons3::estableceAnchoPantalla(20000);
    struct Caso {
        double a, b;   // widths of the two columns
        int maximo;
        double anchoVentana;
    } casos[] = {
        {600, 400, 1104, 1640},         // total 1000: box 1360 wide, (1360 + 480) * 0.6
        {30000, 10000, 32700, 19520},   // total 40000: beyond the screen
    };
    for (const auto& c : casos) {
        // Built by hand, not through VentanaPrueba, so the column widths can be set after
        // Form_Load and before CalcularAncho.
        auto v = std::make_unique<Lib_FrmCons3>();
        v->SQL = QStringLiteral("SELECT codigo, apellido FROM ma_choferes");
        v->Form_Load();
        v->setAnchoColumna(1, c.a);
        v->setAnchoColumna(2, c.b);
        v->CalcularAncho();
        EXPECT_EQ(v->HScroll1->maximum(), c.maximo);
        // For the first case, 1640 / 15 = 109.3, which rounds to 109 px.
        EXPECT_EQ(v->width(), int(std::lround(c.anchoVentana / 15)));
        // The second search box starts where column 1 ends: 600 / 15 = 40 px.
        EXPECT_EQ(v->CmbSearch[1]->x(), int(std::lround(c.a / 15)));
        // The box is 50 twips narrower than its column: (400 - 50) / 15 = 23.3, which rounds to 23
        // px.
        EXPECT_EQ(v->CmbSearch[1]->width(), int(std::lround((c.b - 50) / 15)));
        v->HScroll1->setValue(960);   // panning moves list and boxes together
        // A scroll value of 960 twips moves the field strip 960 / 15 = 64 px to the left.
        EXPECT_EQ(v->picFields->x(), -64);
        // The window is unloaded before the next case builds another.
        v->Form_Unload();
    }
}

// Hiding CmdNueva frees its place for CmdCancelar. At 200 px the two remaining buttons shrink to
// one shared width. At 600 px Cancel sits where Nueva would, 10 px from the frame's right edge.
TEST_F(ListaCarga, BotonesConNuevaBusquedaOculta) {
    VentanaPrueba v(QStringLiteral("SELECT codigo FROM ma_choferes"));
    v->CmdNueva->hide();
    const int aceptar = v->CmdAceptar->width();
    v->resize(200, v->height());   // 3000 twips: accept + cancel + 400 do not fit
    EXPECT_LT(v->CmdAceptar->width(), aceptar);
    EXPECT_EQ(v->CmdCancelar->width(), v->CmdAceptar->width());
    EXPECT_EQ(v->CmdNueva->x(), v->CmdCancelar->x());
    v->resize(600, v->height());   // they fit again: cancel takes the hidden button's place
    EXPECT_EQ(v->CmdCancelar->x(), v->CmdNueva->x());
    EXPECT_EQ(v->CmdNueva->x(), v->Frame1->width() - v->CmdCancelar->width() - 10);
}

} // namespace

namespace {

// A query of the list failing at its seventh row: one box for each failure,
// from whichever path meets it first (the database class, which offers
// Retry), and the rows read before it stay in the list. A Retry that finds
// the rows changed is another failure, with its own single box: Retry there
// lists the query's rows afresh, Abort and Ignore keep the rows read.
TEST_F(ListaCarga, UnaCajaPorCadaFallaAlLeerLasFilas) {
    // Each case's answers are taken in order by the scripted dialogs, one per box shown.
    struct Caso {
        const char* nombre;
        std::deque<int> respuestas;
        // The statement the dialog double runs against the database when it shows a box, so the
        // Retry that follows meets the changed rows.
        QString cambio;
        const char* ids;       // of the rows listed; "id:v" where v is not the id
        QStringList rutinas;   // of the boxes shown, in order
    };
    // Box titles are reduced to the routine they name, so the expected lists compare routines
    // only.
    const QString abrir = QStringLiteral("AbrirRecordset"), carga = QStringLiteral("FORM_LOAD");
    // Row 7 holds 'x7', which makes CONVERT(INT, v) fail at the seventh row. This update gives it
    // a number, so a Retry can read on to row 10.
    const QString arregla = QStringLiteral("UPDATE T_FALLA SET v = '7' WHERE id = 7");
    // Removing row 1, which was already read, is what makes the Retry find the rows changed and
    // raise the FORM_LOAD box.
    const QString borraLeida = QStringLiteral("; DELETE FROM T_FALLA WHERE id = 1");
    // Trace of the last case: AbrirRecordset fails at row 7 and Retry runs the update. Row 2 now
    // reads '22', so FORM_LOAD reports the change. Its Retry lists afresh, meets row 7 again and
    // raises a second AbrirRecordset box, and Abort keeps rows 1 to 6 with row 2 showing 22.
    const Caso casos[] = {
        {"abort", {Respuesta::Abort}, {}, "1,2,3,4,5,6", {abrir}},
        {"ignore", {Respuesta::Ignore}, {}, "1,2,3,4,5,6", {abrir}},
        {"retry failing again, then abort", {Respuesta::Retry, Respuesta::Abort}, {}, "1,2,3,4,5,6", {abrir, abrir}},
        {"retry once the row is mended", {Respuesta::Retry}, arregla, "1,2,3,4,5,6,7,8,9,10", {abrir}},
        {"retry with a row already read deleted", {Respuesta::Retry, Respuesta::Abort}, arregla + borraLeida,
         "1,2,3,4,5,6", {abrir, carga}},
        {"the rows changed, ignore", {Respuesta::Retry, Respuesta::Ignore}, arregla + borraLeida, "1,2,3,4,5,6",
         {abrir, carga}},
        {"the rows changed, retry lists them afresh",
         {Respuesta::Retry, Respuesta::Retry, Respuesta::Retry, Respuesta::Abort}, arregla + borraLeida,
         "2,3,4,5,6,7,8,9,10", {abrir, carga}},
        {"the rows changed, retry afresh meets the unmended row", {Respuesta::Retry, Respuesta::Retry, Respuesta::Abort},
         QStringLiteral("UPDATE T_FALLA SET v = '22' WHERE id = 2"), "1,2:22,3,4,5,6", {abrir, carga, abrir}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The table is rebuilt for each case, so changes made by an earlier case do not carry
        // over.
        ejecuta(QStringLiteral("DROP TABLE IF EXISTS T_FALLA; CREATE TABLE T_FALLA (id INTEGER PRIMARY KEY, v VARCHAR(10)); "
                               "INSERT INTO T_FALLA VALUES (1,'1'),(2,'2'),(3,'3'),(4,'4'),(5,'5'),(6,'6'),"
                               "(7,'x7'),(8,'8'),(9,'9'),(10,'10')"));
        // The scripted dialogs are installed only while the window loads, and the environment's
        // own dialogs are put back right after.
        CambioAlAvisar dialogos(base, c.cambio);
        dialogos.respuestas = c.respuestas;
        estableceDialogos(&dialogos);
        VentanaPrueba v(QStringLiteral("SELECT id, v FROM T_FALLA WHERE CONVERT(INT, v) > 0 ORDER BY id"));
        estableceDialogos(&entorno.dialogos);
        QStringList rutinas;
        for (const auto& m : dialogos.mostrados)
            rutinas << (m.titulo.contains(QStringLiteral(" - AbrirRecordset ")) ? abrir
                        : m.titulo.contains(QStringLiteral(" - FORM_LOAD "))    ? carga
                                                                                : m.titulo);
        EXPECT_EQ(rutinas.join(u',').toStdString(), c.rutinas.join(u',').toStdString());
        QStringList listadas;
        // columna counts from 1: the id and v columns.
        const QStringList ids = v.columna(1), valores = v.columna(2);
        for (qsizetype i = 0; i < ids.size(); ++i)
            listadas << (valores.value(i) == ids[i] ? ids[i] : ids[i] + u':' + valores.value(i));
        EXPECT_EQ(listadas.join(u',').toStdString(), c.ids);
    }
}

} // namespace
