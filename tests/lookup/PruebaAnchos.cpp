// The column-width file CONSULTASLEN.KVX: reading the widths of a table,
// applying them at every load, and rewriting the file on unload.
#include "lookup/apoyo/BaseConsultas.h"

#include "lookup/AnchosColumnas.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Fixture for the window tests; its helper reads a file from the test environment's folder.
class Anchos : public PruebaConsultas {
protected:
    // Returns the marker "<no existe>" when the file cannot be opened, so one comparison tells an
    // absent file from an empty one.
    QByteArray leeArchivo(const QString& nombre) const {
        QFile f(entorno.archivo(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }
};

// Writes each pair as "column=width", blank-separated and in the order given, so one expected
// string checks order and values together; an empty list gives "".
QString texto(const std::vector<std::pair<int, double>>& v) {
    QStringList r;
    for (const auto& [i, a] : v) r << QStringLiteral("%1=%2").arg(i).arg(a);
    return r.join(u' ');
}

// The table is matched regardless of case; widths past the columns asked are dropped (four widths,
// two columns give two); each matching line adds its widths in turn; "x" reads as 0; a line with
// no widths, or an overflowing number, gives nothing.
TEST(AnchosDeTabla, LineasDelArchivo) {
    struct Caso {
        QString contenido;
        int columnas;
        QString esperado;
    } casos[] = {
        {"", 3, ""},
        {"\"vt_clientes\",\"2000|\"\r\n", 3, "1=2000"},
        {"\"VT_CLIENTES\",\"3000|1440|1200|\"\r\n", 3, "1=3000 2=1440 3=1200"},
        {"\"VT_CLIENTES\",\"3000|1440|1200|900|\"\r\n", 2, "1=3000 2=1440"},
        {"\"VT_CLIENTES\",\"1|2|3|\"\r\n\"OTRA\",\"9|9|9|\"\r\n\"vt_clientes\",\"4|5|6|\"\r\n", 3,
         "1=1 2=2 3=3 1=4 2=5 3=6"},
        // A short list ends the reading: later lines are not read.
        {"\"VT_CLIENTES\",\"1|\"\r\n\"VT_CLIENTES\",\"7|8|9|\"\r\n", 3, "1=1"},
        {"\"VT_CLIENTES\",\"1500,5|x|\"\n", 2, "1=1500.5 2=0"},
        {"  VT_CLIENTES , 100|200| \n", 2, "1=100 2=200"},
        {"\"VT_CLIENTES\"\r\n", 1, ""},
        {"\"VT_CLIENTES\",\"99999999999999999999|\"\r\n", 1, ""},
    };
    // Built before the cases run, because "1500,5" reads as 1500.5 only with its decimal comma.
    EntornoPrueba entorno;  // es-AR numbers
    for (const auto& c : casos)
        EXPECT_EQ(texto(anchos::AnchosDeTabla(c.contenido, QStringLiteral("VT_CLIENTES"), c.columnas)), c.esperado)
            << c.contenido.toStdString();
    // Every width is followed by "|", the last one too, and 1995.5 is written with a decimal
    // comma.
    EXPECT_EQ(anchos::TextoAnchos({3000, 1440, 1995.5}), QStringLiteral("3000|1440|1995,5|"));
}

// Index 0 stays unused so columns 1 to 3 keep their own numbers.
TEST_F(Anchos, LaCargaAplicaLosAnchosGuardados) {
    const QString sql = QStringLiteral("SELECT RAZON_SOCIAL, CODIGO, CONTACTO FROM VT_CLIENTES ORDER BY RAZON_SOCIAL");
    double original[4] = {};
    {
        VentanaPrueba v(sql);
        for (int i = 1; i <= 3; ++i) original[i] = v->AnchoColumna(i);
    }
    // The lower-case line still matches VT_CLIENTES and holds one width, so only column 1 changes.
    entorno.escribe(QStringLiteral("consultaslen.kvx"), "\"OTRA\",\"1|1|1|\"\r\n\"vt_clientes\",\"2000|\"\r\n");
    VentanaPrueba v(sql);
    EXPECT_EQ(v->AnchoColumna(1), 2000);
    EXPECT_EQ(v->AnchoColumna(2), original[2]);
    EXPECT_EQ(v->AnchoColumna(3), original[3]);
    // 2000 / 15 is 133.33, which rounds to 133.
    EXPECT_EQ(v->CmbSearch[1]->x(), int(std::lround(2000.0 / 15)));   // the boxes follow their columns
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

// The window reports the SQL's own table name when there is no width file.
TEST_F(Anchos, ArticulosDeStockUsanLaLineaDeArticulos) {
    const QString sql = QStringLiteral("SELECT IDARTICULO, Stock FROM Stk_ma_articulos");
    {
        VentanaPrueba sinArchivo(sql);
        EXPECT_EQ(sinArchivo->NombreTabla(), QStringLiteral("Stk_ma_articulos"));
    }
    // Once a VT_MA_ARTICULOS line exists, the window takes that name and that line's widths.
    entorno.escribe(QStringLiteral("CONSULTASLEN.KVX"), "\"VT_MA_ARTICULOS\",\"1500|750|\"\r\n");
    VentanaPrueba v(sql);
    EXPECT_EQ(v->NombreTabla(), QStringLiteral("VT_MA_ARTICULOS"));
    EXPECT_EQ(v->AnchoColumna(1), 1500);
    EXPECT_EQ(v->AnchoColumna(2), 750);
}

// Without GrabarCfg, unloading writes nothing, so the file is never created.
TEST_F(Anchos, SeGrabanAlDescargarSoloConGrabarCfg) {
    const QString sql = QStringLiteral("SELECT RAZON_SOCIAL, CODIGO FROM VT_CLIENTES");
    {
        VentanaPrueba v(sql);
        v->setAnchoColumna(1, 3000);
    }
    EXPECT_EQ(leeArchivo(QStringLiteral("CONSULTASLEN.KVX")), QByteArray("<no existe>"));
    {
        VentanaPrueba v(sql, [](Lib_FrmCons3& w) { w.GrabarCfg = true; });
        v->setAnchoColumna(1, 3000);
        v->setAnchoColumna(2, 1440);
    }
    // Widths of all columns are written in order under the table name in upper case.
    EXPECT_EQ(leeArchivo(QStringLiteral("CONSULTASLEN.KVX")), QByteArray("\"VT_CLIENTES\",\"3000|1440|\"\r\n"));

    // Other tables' lines are kept; the table's own line is replaced and goes last.
    entorno.escribe(QStringLiteral("CONSULTASLEN.KVX"),
                    "\"vt_clientes\",\"1|2|\"\r\n\"MA_CUENTAS\",\"10|20|\"\r\n\"VT_PROVEEDORES\",\"7|\"\r\n");
    {
        // Column 1 loads as 1 from the lower-case line, and column 2 keeps the 2 it read.
        VentanaPrueba v(sql, [](Lib_FrmCons3& w) { w.GrabarCfg = true; });
        EXPECT_EQ(v->AnchoColumna(1), 1);
        v->setAnchoColumna(1, 2500.5);
    }
    EXPECT_EQ(leeArchivo(QStringLiteral("CONSULTASLEN.KVX")),
              QByteArray("\"MA_CUENTAS\",\"10|20|\"\r\n\"VT_PROVEEDORES\",\"7|\"\r\n\"VT_CLIENTES\",\"2500,5|2|\"\r\n"));
    // The .AUX copy does not remain after a write that succeeds.
    EXPECT_FALSE(QFile::exists(entorno.archivo(QStringLiteral("CONSULTASLEN.AUX"))));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Anchos, UnaEscrituraFallidaAvisaYNoPierdeElArchivo) {
    const QByteArray antes = "\"MA_CUENTAS\",\"10|20|\"\r\n";
    entorno.escribe(QStringLiteral("CONSULTASLEN.KVX"), antes);
    // A folder at the copy's path makes writing the copy fail.
    QDir().mkpath(entorno.archivo(QStringLiteral("CONSULTASLEN.AUX")));   // the copy cannot be written
    {
        // With GrabarCfg set, unloading tries to write even though no width was changed.
        VentanaPrueba v(QStringLiteral("SELECT CODIGO FROM VT_CLIENTES"), [](Lib_FrmCons3& w) { w.GrabarCfg = true; });
    }
    // The failed write leaves the original file byte for byte.
    EXPECT_EQ(leeArchivo(QStringLiteral("CONSULTASLEN.KVX")), antes);
    // Exactly one critical message is shown, and its text names the .AUX path.
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->titulo, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->estilo, Estilo::Critical);
    EXPECT_TRUE(entorno.dialogos.ultimoMensaje()->texto.contains(QStringLiteral("CONSULTASLEN.AUX")));
}

} // namespace
