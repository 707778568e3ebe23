// Whole lookups through the lookup class: the modal list window is driven
// with key events while ConsultaSearch waits for it, and the class hands
// back the choice and resets its request members.
#include "lookup/apoyo/BaseConsultas.h"

#include "db/DB_Dll.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Every test drives one whole lookup through gConsulta(); the AlMostrarLista action is where keys
// reach the window, and the checks after ConsultaSearch returns see only what the class kept.
class ConsultaSearch : public PruebaConsultas {};

TEST_F(ConsultaSearch, BuscarUnChoferYAceptarConEnter) {
    QString sql;
    bool ordenaLista = true;
    AlMostrarLista al([&](Lib_FrmCons3& v) {
        sql = v.SQL;
        ordenaLista = v.OrdenarPorLwv;
        // CmbSearch[1] is the box of the second column, apellido, as the statement checked below
        // lists codigo, apellido, nombre.
        QComboBox* apellido = v.CmbSearch[1];
        apellido->setFocus();
        QTest::keyClicks(apellido, QStringLiteral("sos"));
        QTest::keyClick(apellido, Qt::Key_Return);
    });
    Lib_ClsCons3& c = gConsulta();
    c.CampoDevuelto = QStringLiteral("CODIGO");
    c.ConsultaSearch(QStringLiteral("MA_choferes"));
    // The request names only the table; the class builds a TOP 1000 select of the catalog's
    // columns ordered by nombre, and leaves the window's own list ordering off.
    EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT TOP 1000 codigo,apellido,nombre,"))) << sql.toStdString();
    EXPECT_TRUE(sql.endsWith(QStringLiteral(" FROM MA_choferes  ORDER BY nombre "))) << sql.toStdString();
    EXPECT_FALSE(ordenaLista);
    // The stored code is "   4" (see the update in the last test), so the value handed back has
    // lost its leading blanks.
    EXPECT_EQ(c.ValorDevuelto, QStringLiteral("4"));
    // After an accept, Valores is an empty collection rather than null, CampoDevuelto is cleared
    // and the class no longer holds a list window.
    ASSERT_NE(c.Valores, nullptr);
    EXPECT_TRUE(c.Valores->isEmpty());
    EXPECT_TRUE(c.CampoDevuelto.isEmpty());
    EXPECT_EQ(c.VentanaLista(), nullptr);
    EXPECT_EQ(c.gConnString, gBaseDatos().gConnString);
}

TEST_F(ConsultaSearch, EscapeCancelaYLimpiaElPedido) {
    Lib_ClsCons3& c = gConsulta();
    c.ValorDevuelto = QStringLiteral("anterior");
    c.Checks = true;
    c.CampoDevuelto = QStringLiteral("PATENTE");
    // A second handle on the same list shows that the class empties the list itself, not only the
    // caller's pointer, which it sets to null.
    Coleccion columnas = std::make_shared<QStringList>(QStringList{QStringLiteral("patente")});
    Coleccion mismas = columnas;
    // Escape on the list cancels; the value from before and every request member must be gone
    // afterwards.
    AlMostrarLista al([](Lib_FrmCons3& v) { QTest::keyClick(v.ListView1, Qt::Key_Escape); });
    c.ConsultaSearch(QStringLiteral("MA_VEHICULOS"), &columnas);
    EXPECT_TRUE(c.ValorDevuelto.isEmpty());
    EXPECT_EQ(c.Valores, nullptr);
    EXPECT_TRUE(c.CampoDevuelto.isEmpty());
    EXPECT_FALSE(c.Checks);
    EXPECT_EQ(columnas, nullptr);
    EXPECT_TRUE(mismas->isEmpty());
}

TEST_F(ConsultaSearch, EleccionMultipleDevuelveLasFilasMarcadas) {
    Lib_ClsCons3& c = gConsulta();
    c.Checks = true;
    c.CampoDevuelto = QStringLiteral("CODIGO");
    QString valoresDefault = QStringLiteral("   1");
    int marcadasAlMostrar = -1;
    AlMostrarLista al([&](Lib_FrmCons3& v) {
        QTreeWidget* lista = v.ListView1;
        marcadasAlMostrar = 0;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            marcadasAlMostrar += lista->topLevelItem(i)->checkState(0) == Qt::Checked;
        lista->setFocus();
        // Space marks row 0, two Downs move to row 2, Space marks it; by the order below those
        // rows are clients 1 and 2, hence "1,2".
        QTest::keyClick(lista, Qt::Key_Space);
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Space);
        QTest::keyClick(lista, Qt::Key_Return);
    });
    // The eighth argument carries a default value, "   1", which names a client, yet the count
    // taken on showing must still be zero.
    c.ConsultaSearch(QStringLiteral("VT_CLIENTES"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valoresDefault);
    EXPECT_EQ(marcadasAlMostrar, 0);   // the class clears the marks before showing the list
    ASSERT_NE(c.Valores, nullptr);
    // Active clients by name: Agroservicios (1), Cereales (5), Cooperativa (2), Distribuidora (3).
    EXPECT_EQ(c.Valores->join(u','), QStringLiteral("1,2"));
    EXPECT_FALSE(c.Checks);
}

TEST_F(ConsultaSearch, ClaveInicialYCantidades) {
    Lib_ClsCons3& c = gConsulta();
    c.UsaCantidades = true;
    c.CampoDevuelto = QStringLiteral("IDARTICULO");
    // The third argument is an initial search text: the window opens with the first matching row
    // selected, here "Filtro de aceite", and Enter returns its IDARTICULO.
    QString clave = QStringLiteral("filtro de a");
    QString elegida;
    AlMostrarLista al([&](Lib_FrmCons3& v) {
        elegida = v.FilaSeleccionada() ? v.FilaSeleccionada()->text(0) : QString();
        EXPECT_TRUE(v.UsaCantidades);
        QTest::keyClick(v.ListView1, Qt::Key_Return);
    });
    c.ConsultaSearch(QStringLiteral("v_ma_articulos"), nullptr, &clave);
    EXPECT_EQ(elegida, QStringLiteral("Filtro de aceite"));
    EXPECT_EQ(c.ValorDevuelto, QStringLiteral("FIL-ACE-01"));
    EXPECT_TRUE(c.UsaCantidades);   // kept across lookups
    // With UsaCantidades on, an accept leaves an empty quantities collection rather than null.
    ASSERT_NE(c.Cantidades, nullptr);
    EXPECT_TRUE(c.Cantidades->isEmpty());
}

TEST_F(ConsultaSearch, UnaDefinicionSinConfigurarAvisaYNoMuestraVentana) {
    // A catalog entry whose last field is empty makes the lookup stop with a notice instead of a
    // window.
    escribeCatalogo({{"UNA", "T_UNA", "|CODIGO|", ""}});
    Lib_ClsCons3& c = gConsulta();
    c.ValorDevuelto = QStringLiteral("de antes");
    c.Valores = std::make_shared<QStringList>(QStringList{QStringLiteral("de antes")});
    c.Checks = true;
    c.CampoDevuelto = QStringLiteral("CODIGO");
    Coleccion columnas = std::make_shared<QStringList>(QStringList{QStringLiteral("CODIGO")});
    AlMostrarLista al([](Lib_FrmCons3&) {});
    c.ConsultaSearch(QStringLiteral("t_una"), &columnas);
    // The short wait gives a window shown late the chance to appear, so mostrada() false means
    // none was shown at all.
    QTest::qWait(30);
    EXPECT_FALSE(al.mostrada());
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto, QStringLiteral("Debe configurar la consulta para esta tabla"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, Estilo::Information);
    // Nothing of this request or of the previous lookup is left behind.
    EXPECT_TRUE(c.ValorDevuelto.isEmpty());
    EXPECT_EQ(c.Valores, nullptr);
    EXPECT_FALSE(c.Checks);
    EXPECT_TRUE(c.CampoDevuelto.isEmpty());
    EXPECT_EQ(columnas, nullptr);
}

TEST_F(ConsultaSearch, ElArbolSinVentanaTerminaComoCancelado) {
    Lib_ClsCons3& c = gConsulta();
    c.ValorDevuelto = QStringLiteral("de antes");
    c.Checks = true;
    bool arbol = true;
    // No tree window factory is installed yet, so a tree request returns as a cancel: value
    // cleared, no collection, Checks off.
    c.ConsultaSearch(QStringLiteral("V_TA_DEPOSITO"), nullptr, nullptr, nullptr, nullptr, nullptr, &arbol);
    EXPECT_TRUE(c.ValorDevuelto.isEmpty());
    EXPECT_EQ(c.Valores, nullptr);
    EXPECT_FALSE(c.Checks);

    // With a tree window, the class hands it the request and takes its choice.
    struct ArbolPrueba : VentanaArbolConsulta {
        // MuestraModal replaces the modal showing, recording the request the class handed over and
        // answering at once with a padded code.
        void MuestraModal() override {
            vistos << SQL << CampoDevuelto << (CheckBoxes ? QStringLiteral("checks") : QStringLiteral("sin checks"));
            ValorDevuelto = QStringLiteral("   2");
        }
        QStringList& vistos;
        explicit ArbolPrueba(QStringList& v) : vistos(v) {}
    };
    QStringList vistos;
    int creadas = 0;
    // The factory is called once per lookup, so each lookup gets its own window, as the count of 2
    // below confirms.
    Lib_ClsCons3::estableceVentanaArbol([&] {
        ++creadas;
        return std::make_unique<ArbolPrueba>(vistos);
    });
    for (int i = 0; i < 2; ++i) {
        c.CampoDevuelto = QStringLiteral("IdDeposito");
        c.ConsultaSearch(QStringLiteral("V_TA_DEPOSITO"), nullptr, nullptr, nullptr, nullptr, nullptr, &arbol);
        // The tree's value comes back as the window set it, blanks included, unlike the trimmed
        // "4" of the list lookup.
        EXPECT_EQ(c.ValorDevuelto, QStringLiteral("   2"));
        EXPECT_TRUE(c.CampoDevuelto.isEmpty());
    }
    EXPECT_EQ(creadas, 2);   // a fresh window for every lookup
    // Three entries per lookup (statement, field, mode) over two lookups make six.
    ASSERT_EQ(vistos.size(), 6);
    // For the tree the statement puts Descripcion first and orders by it, with the key column
    // after.
    EXPECT_EQ(vistos[0], QStringLiteral("SELECT TOP 1000 Descripcion,IdDeposito FROM V_TA_DEPOSITO  with(nolock)  ORDER BY Descripcion"));
    EXPECT_EQ(vistos[1], QStringLiteral("IdDeposito"));
}

// By keyboard from the first moment: the list has the focus when the
// window opens, so an arrow key moves the choice at once and Enter takes
// it; the headers read as words.
TEST_F(ConsultaSearch, AlAbrirseLasFlechasMuevenLaEleccion) {
    QStringList encabezados;
    int filaTrasFlecha = -1;
    QString buscado;
    AlMostrarLista al([&](Lib_FrmCons3& v) {
        for (int i = 0; i < v.CantidadColumnas(); ++i) encabezados << v.ListView1->headerItem()->text(i);
        // The focus widget on opening is the list, so this Down moves the current row from 0 to 1
        // without any click first.
        QTest::keyClick(v.focusWidget(), Qt::Key_Down);
        filaTrasFlecha = v.ListView1->indexOfTopLevelItem(v.ListView1->currentItem());
        // A letter typed in the list still goes to the search box.
        QTest::keyClick(v.focusWidget(), Qt::Key_A);
        buscado = v.CmbSearch[0]->currentText();
        QTest::keyClick(v.ListView1, Qt::Key_Return);
    });
    Lib_ClsCons3& c = gConsulta();
    c.CampoDevuelto = QStringLiteral("CODIGO");
    c.ConsultaSearch(QStringLiteral("MA_choferes"));
    ASSERT_TRUE(al.mostrada());
    EXPECT_EQ(filaTrasFlecha, 1);
    EXPECT_EQ(buscado, QStringLiteral("a"));
    EXPECT_EQ(c.ValorDevuelto, QStringLiteral("AB"));   // row 2 by name: Carlos, found again by "a"
    EXPECT_EQ(encabezados, (QStringList{"Codigo", "Apellido", "Nombre", "Vehiculo", "Documento", "Telefono",
                                        "FechaIngreso", "Activo"}));
}

// The catalog may give a column its header ("NAME AS Caption"): the header
// shows it, the statement, the search on the server and the value handed
// back use the name. The columns take the width of their contents, not of
// their fields (two names of 50 characters), and together fit the window.
TEST_F(ConsultaSearch, EncabezadosDelCatalogoYColumnasAlContenido) {
    escribeCatalogo({{QStringLiteral("CHOFERES"), QStringLiteral("MA_choferes"),
                      QStringLiteral("|codigo AS Código|apellido as [Apellido del chofer]|nombre|telefono|"), {}}});
    // A long telephone in one row makes that column's content wider than its header, which the
    // width check below has to honour.
    ejecuta(QStringLiteral("UPDATE ma_choferes SET telefono = '(0341) 155-123456 interno 22' WHERE codigo = '   4'"));
    QString sql;
    QStringList encabezados;
    bool caben = false;
    AlMostrarLista al([&](Lib_FrmCons3& v) {
        sql = v.SQL;
        for (int i = 0; i < v.CantidadColumnas(); ++i) encabezados << v.ListView1->headerItem()->text(i);
        // Each column must be at least as wide as the widest of its header and every row's text,
        // measured in the list's own font.
        const QFontMetrics medidas(v.ListView1->font());
        for (int c = 0; c < v.CantidadColumnas(); ++c) {
            int texto = medidas.horizontalAdvance(encabezados[c]);
            for (int f = 0; f < v.ListView1->topLevelItemCount(); ++f)
                texto = std::max(texto, medidas.horizontalAdvance(v.ListView1->topLevelItem(f)->text(c)));
            EXPECT_GE(v.ListView1->header()->sectionSize(c), texto) << "column " << c;
        }
        // The left edge past the last column, with 360 to spare, must fall within the window's
        // width scaled by 15, in IzquierdaColumna's units.
        caben = v.IzquierdaColumna(v.CantidadColumnas() + 1) + 360 <= v.width() * 15.0;
        QComboBox* apellido = v.CmbSearch[1];
        apellido->setFocus();
        QTest::keyClicks(apellido, QStringLiteral("Sos"));
        // F5 searches on the server with "Sos" against apellido, the column's name, not its
        // caption; Enter then accepts the row found.
        QTest::keyClick(apellido, Qt::Key_F5);
        QTest::keyClick(v.ListView1, Qt::Key_Return);
    });
    Lib_ClsCons3& c = gConsulta();
    c.CampoDevuelto = QStringLiteral("CODIGO");
    c.ConsultaSearch(QStringLiteral("MA_choferes"));
    // The statement keeps the names only; the captions from the catalog appear in the headers
    // alone.
    EXPECT_EQ(sql, QStringLiteral("SELECT TOP 1000 codigo,apellido,nombre,telefono FROM MA_choferes  with(nolock)  "
                                  "ORDER BY codigo "));
    EXPECT_EQ(encabezados, (QStringList{"Código", "Apellido del chofer", "Nombre", "Telefono"}));
    EXPECT_TRUE(caben);
    EXPECT_EQ(c.ValorDevuelto, QStringLiteral("4"));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

} // namespace
