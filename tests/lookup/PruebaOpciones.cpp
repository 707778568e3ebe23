// The lookup class's pickers in the list window: a check list of options,
// a menu of options and the lines of a text file, with their choices, their
// cancel results and the window's width.
#include "lookup/apoyo/BaseConsultas.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Fixture for the pickers. The screen width is set to 20000, wide enough that the window's width
// follows its text; the base destructor sets it back to 0.
class Opciones : public PruebaConsultas {
protected:
    Opciones() { Lib_FrmCons3::estableceAnchoPantalla(20000); }

    // What the window showed: its rows ("+" before a checked row's text).
    struct Vista {
        QString titulo, encabezado;
        QStringList filas;
        bool nuevaVisible = true;
        // Window width multiplied by 15, so it compares directly with the widths passed to
        // estableceAnchoPantalla, such as 4800.
        double ancho = 0;
    };
    static Vista mira(Lib_FrmCons3& v) {
        Vista r;
        r.titulo = v.windowTitle();
        r.encabezado = v.ListView1->headerItem()->text(0);
        for (int i = 0; i < v.ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* f = v.ListView1->topLevelItem(i);
            // Only rows with the checkable flag get "+", so a menu row never shows a mark even if
            // a check state were set on it.
            const bool marcable = f->flags() & Qt::ItemIsUserCheckable;
            r.filas << (marcable && f->checkState(0) == Qt::Checked ? QStringLiteral("+") : QString()) + f->text(0);
        }
        r.nuevaVisible = !v.CmdNueva->isHidden();
        r.ancho = v.width() * 15.0;
        return r;
    }
    // Picks row `fila` (1-based) with the keyboard and accepts.
    static void acepta(Lib_FrmCons3& v, int fila) {
        v.ListView1->setFocus();
        // Down is pressed fila − 1 times from the row that has focus, which assumes the first row
        // starts out current.
        for (int i = 1; i < fila; ++i) QTest::keyClick(v.ListView1, Qt::Key_Down);
        QTest::keyClick(v.ListView1, Qt::Key_Return);
    }
};

TEST_F(Opciones, CheckOpcionesDevuelveLasMarcadasEnValores) {
    Lib_ClsCons3& c = gConsulta();
    c.ValorDevuelto = QStringLiteral("de antes");
    c.CampoDevuelto = QStringLiteral("CODIGO");
    c.Checks = true;
    Vista vista;
    // The picker call blocks, so this object must exist before the call. Its timer finds the
    // visible list window and runs the lambda on it.
    AlMostrarLista al([&](Lib_FrmCons3& v) {
        vista = mira(v);
        QTest::keyClick(v.ListView1, Qt::Key_Return);
    });
    // The first character of each option is its state: '1' checks the row, any other character
    // leaves it clear. The bare "1" becomes a checked row with empty text.
    const QString r = c.CheckOpciones(QStringLiteral("Letras"), nullptr, {"1A", "0B", "xC", "1"});
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(vista.titulo, QStringLiteral("Letras"));
    EXPECT_EQ(vista.encabezado, QStringLiteral("Letras"));
    EXPECT_EQ(vista.filas, (QStringList{"+A", "B", "C", "+"}));
    EXPECT_FALSE(vista.nuevaVisible);
    ASSERT_NE(c.Valores, nullptr);
    // Valores holds the texts of the checked rows in row order, including the empty one.
    EXPECT_EQ(*c.Valores, (QStringList{"A", ""}));
    // The request members and the last lookup's value are left alone.
    EXPECT_EQ(c.ValorDevuelto, QStringLiteral("de antes"));
    EXPECT_EQ(c.CampoDevuelto, QStringLiteral("CODIGO"));
    EXPECT_TRUE(c.Checks);
    // No list window remains after the call returns.
    EXPECT_EQ(c.VentanaLista(), nullptr);

    // The operator marks B and clears A; then a cancelled check list.
    AlMostrarLista otra([&](Lib_FrmCons3& v) {
        v.ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        v.ListView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QTest::keyClick(v.ListView1, Qt::Key_Return);
    });
    // One QStringList passed as the only option is spread into separate rows.
    c.CheckOpciones(QStringLiteral("Letras"), nullptr, {QStringList{"1A", "0B"}});
    ASSERT_NE(c.Valores, nullptr);
    EXPECT_EQ(*c.Valores, QStringList{"B"});
    AlMostrarLista cancela([](Lib_FrmCons3& v) { QTest::keyClick(v.ListView1, Qt::Key_Escape); });
    c.CheckOpciones(QStringLiteral("Letras"), nullptr, {"1A", "0B"});
    // Cancelling leaves Valores null rather than holding an empty list.
    EXPECT_EQ(c.Valores, nullptr);
}

TEST_F(Opciones, MenuOpcionesDevuelveLaElegida) {
    struct Caso {
        const char* titulo;
        QVariantList opciones;
        QStringList filas;
        int elegir;   // 0: cancel
        QString esperado;
    } casos[] = {
        {"Menu", {"Uno", "Dos", "Tres"}, {"Uno", "Dos", "Tres"}, 2, "Dos"},
        {"Menu", {QVariantList{"Uno", "Dos", "Tres"}}, {"Uno", "Dos", "Tres"}, 3, "Tres"},   // one list of options
        {"Menu", {"Sola"}, {"Sola"}, 1, "Sola"},   // a single option is shown
        {"Menu", {}, {}, 1, ""},
        {"Menu", {"Uno", "Dos"}, {"Uno", "Dos"}, 0, ""},
        {"  ", {"Uno", "Dos"}, {"Uno", "Dos"}, 2, "Dos"},   // a blank title names no column
        {"Números", {5, "x"}, {"5", "x"}, 1, "5"},
    };
    for (const Caso& caso : casos) {
        Lib_ClsCons3& c = gConsulta();
        c.ValorDevuelto = QStringLiteral("de antes");
        Vista vista;
        AlMostrarLista al([&](Lib_FrmCons3& v) {
            vista = mira(v);
            // Here cancelling uses the button; the file test below uses the Escape key.
            if (caso.elegir == 0)
                v.CmdCancelar->click();
            else
                acepta(v, caso.elegir);
        });
        EXPECT_EQ(c.MenuOpciones(QString::fromUtf8(caso.titulo), caso.opciones), caso.esperado) << caso.titulo;
        EXPECT_EQ(vista.filas, caso.filas) << caso.titulo;
        EXPECT_EQ(vista.encabezado, QString::fromUtf8(caso.titulo));
        // Choosing from a menu never touches the last lookup's value.
        EXPECT_EQ(c.ValorDevuelto, QStringLiteral("de antes"));
    }
}

// The width is 120 units per character of the longest text, capped at the screen width. A
// 40-character title gives 4800, a 50-character option gives 6000, and 200 characters would give
// 24000, which is cut to the 9000 screen.
TEST_F(Opciones, ElAnchoSigueAlTextoMasLargo) {
    struct Caso {
        QString titulo;
        QStringList opciones;
        double pantalla, ancho;
    } casos[] = {
        {QString(40, u'T'), {"Corta"}, 20000, 4800},             // the title is the longest
        {"Título", {"Corta", QString(50, u'x')}, 20000, 6000},  // the longest option
        {"Título", {QString(200, u'x')}, 9000, 9000},           // wider than the screen
    };
    for (const Caso& caso : casos) {
        Lib_FrmCons3::estableceAnchoPantalla(caso.pantalla);
        Vista marcas, menu;
        AlMostrarLista al([&](Lib_FrmCons3& v) {
            menu = mira(v);
            // Cancels at once, because only the measured width matters here.
            v.CmdCancelar_Click();
        });
        gConsulta().MenuOpciones(caso.titulo, QVariant(caso.opciones).toList());
        EXPECT_EQ(menu.ancho, caso.ancho) << caso.titulo.toStdString();
        // An option of the check list counts with its state character.
        AlMostrarLista otra([&](Lib_FrmCons3& v) {
            marcas = mira(v);
            v.CmdCancelar_Click();
        });
        QStringList conEstado;
        for (const QString& o : caso.opciones) conEstado << QStringLiteral("1") + o;
        gConsulta().CheckOpciones(caso.titulo, nullptr, QVariant(conEstado).toList());
        // A check-list option counts one character more for its state. In the second case that
        // gives max(6000, 120 × 51) = 6120. The last option is the longest in every case.
        const double esperado = std::min(caso.pantalla, std::max(caso.ancho, 120.0 * (caso.opciones.last().size() + 1)));
        EXPECT_EQ(marcas.ancho, esperado) << caso.titulo.toStdString();
    }
}

TEST_F(Opciones, ConsultaDesdeArchivoMuestraLasLineas) {
    // The file uses CRLF line ends and a one-byte "í", which must show as "Segunda línea". Its
    // final CRLF must not add an empty row. In sin_fin.txt the blank middle line is kept and the
    // unterminated last line still counts.
    entorno.escribe(QStringLiteral("tres.txt"), "Primera\r\nSegunda l\xEDnea\r\nTercera\r\n");
    entorno.escribe(QStringLiteral("sin_fin.txt"), "a\n\nc");
    entorno.escribe(QStringLiteral("vacio.txt"), "");
    struct Caso {
        QString archivo;
        QStringList filas;
        int elegir;
        QString esperado;
    } casos[] = {
        {"tres.txt", {"Primera", QStringLiteral("Segunda línea"), "Tercera"}, 2, QStringLiteral("Segunda línea")},
        {"tres.txt", {"Primera", QStringLiteral("Segunda línea"), "Tercera"}, 0, ""},
        {"sin_fin.txt", {"a", "", "c"}, 3, "c"},
        {"vacio.txt", {}, 1, ""},
    };
    for (const Caso& caso : casos) {
        Vista vista;
        AlMostrarLista al([&](Lib_FrmCons3& v) {
            vista = mira(v);
            if (caso.elegir == 0)
                QTest::keyClick(v.ListView1, Qt::Key_Escape);
            else
                acepta(v, caso.elegir);
        });
        // The path is wrapped in double quotes, which ConsultaDesdeArchivo must strip to find the
        // file.
        const QString ruta = QLatin1Char('"') + entorno.archivo(caso.archivo) + QLatin1Char('"');
        EXPECT_EQ(gConsulta().ConsultaDesdeArchivo(QStringLiteral("Archivo"), ruta), caso.esperado) << caso.archivo.toStdString();
        EXPECT_EQ(vista.filas, caso.filas) << caso.archivo.toStdString();
    }
    // Reading files that exist raises no message.
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Opciones, ConsultaDesdeArchivoSinArchivoAvisa) {
    AlMostrarLista al([](Lib_FrmCons3& v) { v.CmdCancelar_Click(); });
    const QString ruta = entorno.archivo(QStringLiteral("no_esta.txt"));
    EXPECT_TRUE(gConsulta().ConsultaDesdeArchivo(QStringLiteral("Archivo"), ruta).isEmpty());
    // Gives the 5 ms polling timer time to run. For a missing file no list window may ever appear;
    // only the message does.
    QTest::qWait(30);
    EXPECT_FALSE(al.mostrada());
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto,
              QStringLiteral("No existe el archivo ") + ruta + QStringLiteral(" que desea consultar consulta "));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, Estilo::OKOnly);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QApplication::applicationName());
}

} // namespace
