// The operator's side of the list window, driven with key events: finding
// a row by typing, the server search with F5, keys typed in the list, the
// choice with and without check boxes, quantities, the stock-shortage
// report, the new-record button and sorting.
#include "lookup/apoyo/BaseConsultas.h"

#include "db/DB_Dll.h"
#include "lookup/SentenciasConsulta.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// T_NOMBRES mixes upper and lower case and includes names with a literal %, _ and similar
// spellings, for the search tests.
class ListaTeclas : public PruebaConsultas {
protected:
    ListaTeclas() {
        ejecuta("CREATE TABLE T_NOMBRES (DESCRIPCION VARCHAR(40), CODIGO VARCHAR(6))");
        ejecuta("INSERT INTO T_NOMBRES VALUES ('Alfa', 'A1'), ('gamma', 'G1'), ('GALLO', 'G2'), ('Beta', 'B1'), "
                "('50% de descuento', 'P1'), ('500 unidades', 'P2'), ('a_b', 'U1'), ('axb', 'U2')");
    }
    // The current row counted from 1. With no current item, indexOfTopLevelItem gives -1, so the
    // result is 0.
    static int filaActual(Lib_FrmCons3& v) {
        return v.ListView1->indexOfTopLevelItem(v.ListView1->currentItem()) + 1;
    }
};

// Typing in a box selects the first row whose text in that column starts with the typed text, in
// either case. "ga" finds GALLO before gamma because of the listed order.
TEST_F(ListaTeclas, EscribirEnUnaCajaEligeLaPrimeraFilaQueEmpiezaAsi) {
    VentanaPrueba v(QStringLiteral("SELECT DESCRIPCION, CODIGO FROM T_NOMBRES ORDER BY DESCRIPCION"));
    ASSERT_EQ(v.columna(1).join(u','), QStringLiteral("50% de descuento,500 unidades,a_b,Alfa,axb,Beta,GALLO,gamma"));
    QComboBox* descripcion = v->CmbSearch[0];
    descripcion->setFocus();
    QTest::keyClicks(descripcion, QStringLiteral("ga"));
    EXPECT_EQ(filaActual(*v), 7);   // GALLO
    EXPECT_EQ(v->FilaSeleccionada(), v->ListView1->topLevelItem(6));
    QTest::keyClicks(descripcion, QStringLiteral("m"));
    EXPECT_EQ(filaActual(*v), 8);   // gamma
    QTest::keyClicks(descripcion, QStringLiteral("x"));
    // "gamx" matches no row, so the earlier row stays selected.
    EXPECT_EQ(filaActual(*v), 8);   // no match: the selection stays
    descripcion->setEditText(QString());
    EXPECT_EQ(filaActual(*v), 1);   // an empty box finds the first row
    QComboBox* codigo = v->CmbSearch[1];
    codigo->setFocus();
    QTest::keyClicks(codigo, QStringLiteral("b"));
    EXPECT_EQ(filaActual(*v), 6);   // Beta, by its code B1
    // IndiceBusqueda counts boxes from 0: the code box is 1. The box last typed in gets a cyan
    // base and the others white.
    EXPECT_EQ(v->IndiceBusqueda(), 1);
    EXPECT_EQ(codigo->lineEdit()->palette().color(QPalette::Base), QColor(0, 255, 255));
    EXPECT_EQ(descripcion->lineEdit()->palette().color(QPalette::Base), QColor(255, 255, 255));
}

// ArmaBusquedaServidor puts "and field like ..." before the statement's tail (ORDER BY or GROUP
// BY), or "where ..." if there is no WHERE, and returns that tail as colaSQL. With like on, the
// text is wrapped in % and spaces become %. With it off the text is a prefix match and * becomes
// %. Quotes are doubled, and %, _ and [ are put in brackets. A field the select list qualifies
// with its table keeps that prefix.
TEST(BusquedaServidor, SentenciasDeF5) {
    struct Caso {
        QString sql, campo, texto;
        bool like;
        QString esperado, cola;
    } casos[] = {
        {"SELECT TOP 1000 NOMBRE FROM T  with(nolock)  WHERE A = 0 ORDER BY NOMBRE ", "NOMBRE", "san mar", true,
         "SELECT TOP 1000 NOMBRE FROM T  with(nolock)  WHERE A = 0  and NOMBRE like '%san%mar%' ORDER BY NOMBRE ",
         "ORDER BY NOMBRE "},
        {"SELECT TOP 1000 NOMBRE FROM T  with(nolock)  WHERE A = 0 ORDER BY NOMBRE ", "NOMBRE", "san*mar", false,
         "SELECT TOP 1000 NOMBRE FROM T  with(nolock)  WHERE A = 0  and NOMBRE like 'san%mar%' ORDER BY NOMBRE ",
         "ORDER BY NOMBRE "},
        {"select apellido from ma_choferes ", "apellido", "O'Brien", false,
         "select apellido from ma_choferes  where apellido like 'O''Brien%' ", ""},
        {"SELECT A, COUNT(*) FROM T WHERE X = 1 GROUP BY A ORDER BY A ", "A", "z", false,
         "SELECT A, COUNT(*) FROM T WHERE X = 1  and A like 'z%' GROUP BY A ORDER BY A ", "GROUP BY A ORDER BY A "},
        {"SELECT * FROM T ", "A", "50%_[x]", true, "SELECT * FROM T  where A like '%50[%][_][[]x]%' ", ""},
        {"SELECT v_ma_articulos.DESCRIPCION FROM v_ma_articulos ", "DESCRIPCION", "fil", false,
         "SELECT v_ma_articulos.DESCRIPCION FROM v_ma_articulos  where v_ma_articulos.DESCRIPCION like 'fil%' ", ""},
        {"SELECT stk_ma_articulos.Stock FROM stk_ma_articulos ", "Stock", "1", false,
         "SELECT stk_ma_articulos.Stock FROM stk_ma_articulos  where stk_ma_articulos.Stock like '1%' ", ""},
    };
    for (const auto& c : casos) {
        const auto b = consultas::ArmaBusquedaServidor(c.sql, c.campo, c.texto, c.like);
        EXPECT_EQ(b.sql, c.esperado);
        // sqlActual must match the built statement too.
        EXPECT_EQ(b.sqlActual, c.esperado);
        EXPECT_EQ(b.colaSQL, c.cola);
    }
}

// Text typed in a search stays a quoted text: a clause word typed in one
// search is not taken for the statement's tail by the next one, and no
// second statement reaches the database.
TEST_F(ListaTeclas, LoEscritoEnF5NoSaleDeSusComillas) {
    // Snapshots of the schema and of the drivers taken before any search, compared at the end to
    // show the database was not changed.
    const QString esquema = QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    const QString choferes = QStringLiteral("SELECT * FROM ma_choferes ORDER BY codigo");
    const QStringList esquemaAntes = contenido(esquema), choferesAntes = contenido(choferes);
    ASSERT_FALSE(choferesAntes.isEmpty());
    // Clause words, including one split by a comment, are typed as a first search. Text carrying a
    // semicolon and a second statement is then added for a second search.
    for (const char* clausula : {"order by", "group by", "ORDER  /**/ BY"}) {
        VentanaPrueba v(QStringLiteral("SELECT apellido, codigo FROM ma_choferes WHERE Activo = 1 ORDER BY apellido"),
                        [](Lib_FrmCons3& w) { w.CfgUsaConsultaLIKE = true; });
        ASSERT_EQ(v->ListView1->topLevelItemCount(), 8);
        QComboBox* apellido = v->CmbSearch[0];
        apellido->setFocus();
        QTest::keyClicks(apellido, QString::fromLatin1(clausula));
        QTest::keyClick(apellido, Qt::Key_F5);
        QTest::keyClicks(apellido, QStringLiteral(" OR 1=1; CREATE TABLE pwned(x) --"));
        QTest::keyClick(apellido, Qt::Key_F5);
        // Both searches together match no driver.
        EXPECT_EQ(v->ListView1->topLevelItemCount(), 0) << clausula << ": " << v.columna(1).join(u',').toStdString();
        // The statement must still end with the closing quote and the original ORDER BY, so the
        // typed words never became its tail.
        EXPECT_TRUE(v->SQL.trimmed().endsWith(QLatin1String("' ORDER BY apellido"))) << v->SQL.toStdString();
    }
    // The schema is unchanged, so no table was created.
    EXPECT_EQ(contenido(esquema), esquemaAntes);
    EXPECT_EQ(contenido(choferes), choferesAntes);
}

// With CfgUsaConsultaLIKE on, "o'b" becomes '%o''b%'. Each F5 search adds its condition to the
// current statement, and the box is cleared afterwards.
TEST_F(ListaTeclas, F5BuscaEnElServidorYNuevaBusquedaVuelve) {
    VentanaPrueba v(QStringLiteral("SELECT apellido, codigo FROM ma_choferes WHERE Activo = 1 ORDER BY apellido"),
                    [](Lib_FrmCons3& w) { w.CfgUsaConsultaLIKE = true; });
    ASSERT_EQ(v->ListView1->topLevelItemCount(), 8);
    QComboBox* apellido = v->CmbSearch[0];
    apellido->setFocus();
    QTest::keyClicks(apellido, QStringLiteral("o'b"));
    QTest::keyClick(apellido, Qt::Key_F5);
    EXPECT_EQ(v->SQL, QStringLiteral("SELECT apellido, codigo FROM ma_choferes WHERE Activo = 1  and apellido like "
                                     "'%o''b%' ORDER BY apellido  "));
    EXPECT_EQ(v.columna(1), QStringList{QStringLiteral("O'Brien")});
    EXPECT_TRUE(apellido->currentText().isEmpty());

    // F5 on an empty box reloads the current search without adding anything to it.
    QTest::keyClick(apellido, Qt::Key_F5);   // an empty box: every row of the search so far
    QComboBox* codigo = v->CmbSearch[1];
    codigo->setFocus();
    QTest::keyClicks(codigo, QStringLiteral("8"));
    QTest::keyClick(codigo, Qt::Key_F5);
    // The code condition is added to the name condition, so the two searches narrow each other
    // down to no rows.
    EXPECT_TRUE(v->SQL.contains(QStringLiteral("apellido like '%o''b%'")));
    EXPECT_TRUE(v->SQL.contains(QStringLiteral("codigo like '%8%'")));
    EXPECT_EQ(v->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(v->CmbSearch.size(), 2u);   // the reload keeps the boxes

    // CmdNueva_Click goes back to SQLOriginal, the statement as first loaded plus one trailing
    // space.
    v->CmdNueva_Click();
    EXPECT_EQ(v->ListView1->topLevelItemCount(), 8);
    EXPECT_EQ(v->SQLOriginal(), QStringLiteral("SELECT apellido, codigo FROM ma_choferes WHERE Activo = 1 ORDER BY apellido "));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// Typed % and _ are matched as plain characters. Only * acts as a wildcard, and with like on,
// spaces do too. "a_b" does not find "axb", while "a*b" finds both.
TEST_F(ListaTeclas, LosComodinesEscritosSeBuscanTalCual) {
    struct Caso {
        QString texto;
        bool like;
        QString filas;
    } casos[] = {
        {"50%", false, "50% de descuento"},
        {"50", false, "50% de descuento,500 unidades"},
        {"a_b", true, "a_b"},
        {"a*b", false, "a_b,axb"},
        {"de desc", true, "50% de descuento"},
    };
    for (const auto& c : casos) {
        VentanaPrueba v(QStringLiteral("SELECT DESCRIPCION FROM T_NOMBRES ORDER BY DESCRIPCION"),
                        [&](Lib_FrmCons3& w) { w.CfgUsaConsultaLIKE = c.like; });
        v->CmbSearch[0]->setEditText(c.texto);
        QTest::keyClick(v->CmbSearch[0], Qt::Key_F5);
        EXPECT_EQ(v.columna(1).join(u','), c.filas) << c.texto.toStdString();
    }
}

// Keys typed in the list go into the first search box, which takes the focus and finds the
// matching row: "Ál" selects Álvarez.
TEST_F(ListaTeclas, LasTeclasDeLaListaVanALaCajaDeBusqueda) {
    VentanaPrueba v(QStringLiteral("SELECT apellido, codigo FROM ma_choferes ORDER BY apellido"));
    v->CmbSearch[0]->setFocus();
    v->ListView1->setFocus();
    QTest::keyClicks(v->ListView1, QStringLiteral("Ál"));
    EXPECT_EQ(v->CmbSearch[0]->currentText(), QStringLiteral("Ál"));
    EXPECT_TRUE(v->CmbSearch[0]->hasFocus());
    EXPECT_EQ(v->FilaSeleccionada()->text(0), QStringLiteral("Álvarez"));
    v->ListView1->setFocus();
    // Backspace in the list deletes the box's last character.
    QTest::keyClick(v->ListView1, Qt::Key_Backspace);
    EXPECT_EQ(v->CmbSearch[0]->currentText(), QStringLiteral("Á"));
    v->ListView1->setFocus();
    QTest::keyClick(v->ListView1, Qt::Key_F12);   // not an article lookup: nothing is typed
    QTest::keyClick(v->ListView1, Qt::Key_Period);
    // A period and a keypad digit are passed on as typed text.
    QTest::keyClick(v->ListView1, Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(v->CmbSearch[0]->currentText(), QStringLiteral("Á.2"));
    // Arrows in a search box take the focus to the list without moving it.
    const QTreeWidgetItem* antes = v->FilaSeleccionada();
    // Down in a box only moves the focus to the list; the selection stays on the same row.
    QTest::keyClick(v->CmbSearch[0], Qt::Key_Down);
    EXPECT_TRUE(v->ListView1->hasFocus());
    EXPECT_EQ(v->FilaSeleccionada(), antes);
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// Enter accepts the selected row and returns its CampoDevuelto value, matched to the codigo column
// in either case. Escape clears the result and rejects.
TEST_F(ListaTeclas, EnterAceptaLaFilaYEscapeCancela) {
    {
        VentanaPrueba v(QStringLiteral("SELECT apellido, codigo FROM ma_choferes ORDER BY apellido"),
                        [](Lib_FrmCons3& w) { w.CampoDevuelto = QStringLiteral("CODIGO"); });
        v->CmbSearch[0]->setFocus();
        // "sos" selects the row whose code is 4.
        QTest::keyClicks(v->CmbSearch[0], QStringLiteral("sos"));
        QTest::keyClick(v->CmbSearch[0], Qt::Key_Return);
        EXPECT_EQ(v->ValorDevuelto, QStringLiteral("4"));
        EXPECT_FALSE(v->isVisible());
        EXPECT_EQ(v->result(), QDialog::Accepted);
    }
    {
        VentanaPrueba v(QStringLiteral("SELECT apellido, codigo FROM ma_choferes ORDER BY apellido"),
                        [](Lib_FrmCons3& w) { w.CampoDevuelto = QStringLiteral("CODIGO"); });
        const QStringList codigos = v.columna(2);
        // Without a WHERE clause all 9 drivers are listed, against the 8 active ones in other
        // tests.
        ASSERT_EQ(codigos.size(), 9);
        v->ListView1->setFocus();
        QTest::keyClick(v->ListView1, Qt::Key_Down);
        QTest::keyClick(v->ListView1, Qt::Key_Enter);
        EXPECT_EQ(v->ValorDevuelto, codigos[1]);
    }
    {
        VentanaPrueba v(QStringLiteral("SELECT apellido, codigo FROM ma_choferes ORDER BY apellido"),
                        [](Lib_FrmCons3& w) { w.CampoDevuelto = QStringLiteral("CODIGO"); });
        v->ValorDevuelto = QStringLiteral("viejo");
        v->ListView1->setFocus();
        QTest::keyClick(v->ListView1, Qt::Key_Escape);
        // Escape also clears a value left from before, and Valores stays null.
        EXPECT_TRUE(v->ValorDevuelto.isEmpty());
        EXPECT_EQ(v->Valores, nullptr);
        EXPECT_FALSE(v->isVisible());
        EXPECT_EQ(v->result(), QDialog::Rejected);
    }
}

// Space toggles the current row's check without typing into the search box. The checks land on
// rows 1 and 3 and on the next-to-last row, since the last row is unchecked again.
TEST_F(ListaTeclas, EleccionConCasillas) {
    VentanaPrueba v(QStringLiteral("SELECT codigo, apellido FROM ma_choferes ORDER BY codigo"),
                    [](Lib_FrmCons3& w) { w.CheckBoxes = true; });
    QTreeWidget* lista = v->ListView1;
    lista->setFocus();
    QTest::keyClick(lista, Qt::Key_Space);   // row 1
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Space);   // row 3
    QTest::keyClick(lista, Qt::Key_End);
    QTest::keyClick(lista, Qt::Key_Space);   // last row
    QTest::keyClick(lista, Qt::Key_Space);   // unchecked again
    QTest::keyClick(lista, Qt::Key_Up);
    QTest::keyClick(lista, Qt::Key_Space);
    EXPECT_TRUE(v->CmbSearch[0]->currentText().isEmpty());   // Space only checks
    v->CmdAceptar_Click();
    ASSERT_NE(v->Valores, nullptr);
    // Valores lists the checked rows' first-column values in list order, and CampoDevuelto becomes
    // that column's header.
    EXPECT_EQ(v->Valores->join(u','), QStringLiteral("1,3,25"));
    EXPECT_EQ(v->CampoDevuelto, QStringLiteral("codigo"));   // the first column's header
    EXPECT_TRUE(v->ValorDevuelto.isEmpty());

    v->CmdTodos_Click();   // "&Marcar" inverts every check
    int marcadas = 0;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) marcadas += lista->topLevelItem(i)->checkState(0) == Qt::Checked;
    // Three rows were checked, so inverting leaves all the others checked.
    EXPECT_EQ(marcadas, lista->topLevelItemCount() - 3);
}

// CmpsDevueltos names the columns whose values from the chosen row go into Valores, and
// CampoDevuelto picks ValorDevuelto. An empty list gives empty results.
TEST_F(ListaTeclas, ValoresDeVariasColumnasDeLaFilaElegida) {
    struct Caso {
        QStringList columnas;
        QString campo, valores, valor;
    } casos[] = {
        {{"RAZON_SOCIAL", "NO_ES_COLUMNA"}, "CODIGO", "Cereales Sauce Grande S.A.,Cereales Sauce Grande S.A.", "5"},
        {{}, "", "", ""},
        {{"contacto"}, "NO_ES_COLUMNA", "Héctor Ríos", "Héctor Ríos"},
    };
    for (const auto& c : casos) {
        VentanaPrueba v(QStringLiteral("SELECT RAZON_SOCIAL, CODIGO, CONTACTO FROM VT_CLIENTES ORDER BY RAZON_SOCIAL"),
                        [&](Lib_FrmCons3& w) {
                            // An empty column list is passed as a default-constructed Coleccion
                            // rather than as an empty list.
                            w.CmpsDevueltos = c.columnas.isEmpty() ? Coleccion() : std::make_shared<QStringList>(c.columnas);
                            w.CampoDevuelto = c.campo;
                        });
        // "cer" selects the first row starting with it before the choice is accepted.
        v->CmbSearch[0]->setEditText(QStringLiteral("cer"));
        v->CmdAceptar_Click();
        EXPECT_EQ(v->Valores->join(u','), c.valores);
        EXPECT_EQ(v->ValorDevuelto, c.valor);
    }
}

// Insert adds 1 to the current row's quantity and checks the row. Delete takes 1 away, and at 0
// the cell shows "0,00" and the row is unchecked. Shift+Insert asks for the quantity through an
// input box.
TEST_F(ListaTeclas, CantidadesConInsertarYSuprimir) {
    VentanaPrueba v(QStringLiteral("SELECT DESCRIPCION, IDARTICULO, '' AS [**Cantidad**] FROM VT_MA_ARTICULOS ORDER BY DESCRIPCION"),
                    [](Lib_FrmCons3& w) {
                        w.UsaCantidades = true;
                        w.CheckBoxes = true;
                    });
    QTreeWidget* lista = v->ListView1;
    // The [**Cantidad**] column is found by its bracketed name, in either case, as column 3, which
    // is text index 2.
    ASSERT_EQ(v->IndiceColumna(QStringLiteral("**cantidad**")), 3);
    lista->setFocus();
    const QTreeWidgetItem* fila = lista->currentItem();
    QStringList vistos;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(lista, Qt::Key_Insert);
        vistos << fila->text(2);
    }
    EXPECT_EQ(fila->checkState(0), Qt::Checked);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(lista, Qt::Key_Delete);
        vistos << fila->text(2);
    }
    // Values use a decimal comma: one decimal while counting, two at zero.
    EXPECT_EQ(vistos.join(u' '), QStringLiteral("1,0 2,0 3,0 2,0 1,0 0,00"));
    EXPECT_EQ(fila->checkState(0), Qt::Unchecked);

    struct Caso {
        QString respuesta, celda;
        Qt::CheckState marca;
    } casos[] = {
        {"2,5", "2,50", Qt::Checked},
        {"abc", "2,50", Qt::Checked},   // no number: the cell stays as it was
        {"", "2,50", Qt::Checked},      // cancelled
        {"1.234,5", "1234,50", Qt::Checked},
    };
    for (const auto& c : casos) {
        // The scripted answer is queued before the key, so the input box reads it.
        entorno.dialogos.entradas.push_back(c.respuesta);
        QTest::keyClick(lista, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(fila->text(2), c.celda) << c.respuesta.toStdString();
        EXPECT_EQ(fila->checkState(0), c.marca);
        EXPECT_EQ(entorno.dialogos.mostrados.back().texto, QStringLiteral("Ingrese la Cantidad del Articulo..."));
        EXPECT_EQ(entorno.dialogos.mostrados.back().titulo, QStringLiteral("Carga de Datos"));
    }
}

// With UsaCantidades on but no quantity column, Insert ends in the error dialog, whose title names
// the list's key handler.
TEST_F(ListaTeclas, CantidadSinColumnaPasaPorElDialogoDeError) {
    VentanaPrueba v(QStringLiteral("SELECT DESCRIPCION, CODIGO FROM T_NOMBRES"), [](Lib_FrmCons3& w) { w.UsaCantidades = true; });
    v->ListView1->setFocus();
    QTest::keyClick(v->ListView1, Qt::Key_Insert);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->titulo.contains(QStringLiteral("ListView1_KeyDown")));
}

// F12 in an article lookup asks whether to report the selected article as a stock shortage. "No"
// writes nothing. "Yes" inserts one MV_FALTANTES row with the article, its description, the
// session user and the time the test environment supplies.
TEST_F(ListaTeclas, F12InformaUnFaltanteDeStock) {
    VentanaPrueba v(QStringLiteral("SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 "
                                   "ORDER BY DESCRIPCION"));
    ASSERT_TRUE(v->EsArticulos());
    // "o'r" selects the O'RING-12 article.
    v->CmbSearch[0]->setEditText(QStringLiteral("o'r"));
    v->ListView1->setFocus();
    entorno.dialogos.respuestas = {Respuesta::No};
    QTest::keyClick(v->ListView1, Qt::Key_F12);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MV_FALTANTES").toInt(), 0);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto,
              QStringLiteral("Desea informar el articulo O'RING-12 O'ring 12 mm (bolsa x 10)\r\ncomo un faltante de stock?"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Atención!"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, Estilo::YesNo + Estilo::Question);

    entorno.dialogos.respuestas = {Respuesta::Yes};
    QTest::keyClick(v->CmbSearch[0], Qt::Key_F12);   // from the search box too
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MV_FALTANTES").toInt(), 1);
    // IdArticulo comes back blank-padded to 25 characters.
    EXPECT_EQ(valor("SELECT IdArticulo FROM MV_FALTANTES").toString(), QStringLiteral("O'RING-12").leftJustified(25));
    EXPECT_EQ(valor("SELECT Descripcion FROM MV_FALTANTES").toString(), QStringLiteral("O'ring 12 mm (bolsa x 10)"));
    EXPECT_EQ(valor("SELECT Usuario FROM MV_FALTANTES").toString(), QStringLiteral("demo"));
    EXPECT_EQ(valor("SELECT FechaHora FROM MV_FALTANTES").toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              QStringLiteral("2026-12-14 10:30:15"));
    // F12 is consumed, so the box text gains nothing.
    EXPECT_TRUE(v->CmbSearch[0]->currentText() == QStringLiteral("o'r"));   // the key went no further
}

// CmdNuevo launches the program for the statement's table, matched in either case. Clients and
// suppliers share one program with parameter "1" or "0", and a table with no program of its own
// goes to V_TA_TABLAS with its name as the parameter. The window stays open.
TEST_F(ListaTeclas, NuevoAbreElProgramaDeLaTabla) {
    struct Caso {
        QString sql, entrada, parametro;
    } casos[] = {
        {"SELECT RAZON_SOCIAL FROM vt_clientes", "SHELL:V_MA_CLIENTES", "1"},
        {"SELECT RAZON_SOCIAL FROM VT_PROVEEDORES", "SHELL:V_MA_CLIENTES", "0"},
        {"SELECT NOMBRE FROM V_TA_TECNICOS", "SHELL:V_TA_Tecnicos", ""},
        {"SELECT NOMBRE FROM v_ta_vendedores", "SHELL:V_TA_VENDEDORES", ""},
        {"SELECT DESCRIPCION FROM VT_MA_ARTICULOS", "SHELL:V_MA_ARTICULOS", ""},
        {"SELECT Descripcion FROM V_TA_DEPOSITO", "SHELL:V_TA_TABLAS", "V_TA_DEPOSITO"},
    };
    for (const auto& c : casos) {
        // The parameter starts as "sin llamar", so a launcher that is never called shows up in the
        // comparison.
        QString entrada, parametro = QStringLiteral("sin llamar");
        Lib_FrmCons3::estableceLanzador([&](const QString& e, QString& p) {
            entrada = e;
            parametro = p;
        });
        VentanaPrueba v(c.sql);
        v->CmdNuevo->click();
        EXPECT_EQ(entrada, c.entrada) << c.sql.toStdString();
        EXPECT_EQ(parametro, c.parametro) << c.sql.toStdString();
        EXPECT_TRUE(v->isVisible());
    }
    // Without a launcher of its own the window uses the session's, which
    // reports a program that is not there.
    Lib_FrmCons3::estableceLanzador({});
    VentanaPrueba v(QStringLiteral("SELECT RAZON_SOCIAL FROM vt_clientes"));
    v->CmdNuevo->click();
    ASSERT_GE(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_TRUE(entorno.dialogos.mostrados.front().titulo.contains(QStringLiteral("MenuExes")));
    EXPECT_TRUE(v->isVisible());
}

// A header click sorts by that column. The list keeps a single direction flag that each click
// reverses, and a later reload keeps the column and direction chosen.
TEST_F(ListaTeclas, UnClicEnElEncabezadoOrdenaYAlternaElOrden) {
    // LIKE '_1' keeps the two-character codes ending in 1.
    VentanaPrueba v(QStringLiteral("SELECT DESCRIPCION, CODIGO FROM T_NOMBRES WHERE CODIGO LIKE '_1' ORDER BY CODIGO"));
    EXPECT_EQ(v.columna(1).join(u','), QStringLiteral("Alfa,Beta,gamma,50% de descuento,a_b"));
    emit v->ListView1->header()->sectionClicked(0);   // one order for the list: ascending becomes descending
    // The descending sort ignores case: gamma comes before Beta.
    EXPECT_EQ(v.columna(1).join(u','), QStringLiteral("gamma,Beta,Alfa,a_b,50% de descuento"));
    // A click on another column reverses the flag again, so the codes come ascending, and the next
    // click makes them descending.
    emit v->ListView1->header()->sectionClicked(1);
    EXPECT_EQ(v.columna(2).join(u','), QStringLiteral("A1,B1,G1,P1,U1"));
    emit v->ListView1->header()->sectionClicked(1);
    EXPECT_EQ(v.columna(2).join(u','), QStringLiteral("U1,P1,G1,B1,A1"));
    v->CmbSearch[0]->setEditText(QStringLiteral("z"));
    // A search that matches nothing empties the list before the reload.
    QTest::keyClick(v->CmbSearch[0], Qt::Key_F5);
    EXPECT_EQ(v->ListView1->topLevelItemCount(), 0);
    v->CmdNueva_Click();   // a reload keeps the order the operator chose
    EXPECT_EQ(v.columna(2).join(u','), QStringLiteral("U1,P1,G1,B1,A1"));
}

} // namespace
