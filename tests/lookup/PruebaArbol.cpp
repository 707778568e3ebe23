// The tree lookup window on SQLite data: the automatic tree by longest code
// prefix, the families tree, finding nodes by typing, the server search with
// F5, check marks that spread to the whole branch, and the choice verified
// against the master tables, alone and through whole lookups.
#include "lookup/apoyo/BaseConsultas.h"

#include "db/DB_Dll.h"
#include "db/ado/Esquema.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "session/Sesion.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class Arbol : public PruebaConsultas {
protected:
    Arbol() {
        QFile demo(ado::carpetaEsquema() + QStringLiteral("demo/350_arboles.sql"));
        if (!demo.open(QIODevice::ReadOnly)) throw std::runtime_error("no demo data of the tree lookups");
        ejecuta(QString::fromUtf8(demo.readAll()));
    }

    // A tree window built from `sql`, shown (not modal) so that tests can
    // type into it.
    struct Ventana {
        Ventana(const QString& sql, bool checks = false, const QString& campo = {}) : v(std::make_unique<Lib_FrmCons3Tree>()) {
            v->SQL = sql;
            v->CheckBoxes = checks;
            v->CampoDevuelto = campo;
            v->Form_Load();
            v->show();
            v->activateWindow();
            (void)QTest::qWaitForWindowActive(v.get(), 2000);
        }
        Lib_FrmCons3Tree* operator->() { return v.get(); }
        std::unique_ptr<Lib_FrmCons3Tree> v;
    };

    // Each node's code and the code of its parent ("^" the root).
    static QMap<QString, QString> padres(const Lib_FrmCons3Tree& v) {
        QMap<QString, QString> r;
        for (QTreeWidgetItem* n : v.Nodos()) {
            if (n == v.Raiz()) continue;
            r.insert(Lib_FrmCons3Tree::Clave(n).mid(1),
                     n->parent() == v.Raiz() ? QStringLiteral("^") : Lib_FrmCons3Tree::Clave(n->parent()).mid(1));
        }
        return r;
    }
    static QString codigoActual(const Lib_FrmCons3Tree& v) {
        return v.TreeV->currentItem() ? Lib_FrmCons3Tree::Clave(v.TreeV->currentItem()) : QStringLiteral("(ninguno)");
    }
    void cuentas(const QStringList& codigos) {
        for (const QString& c : codigos)
            ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('%1', 'Cuenta %1')").arg(c));
    }
    int errores(const char* rutina) const {
        int n = 0;
        for (const auto& m : entorno.dialogos.mostrados) n += m.titulo.contains(QLatin1String(rutina));
        return n;
    }
};

// Runs `accion` on the tree window as soon as a lookup shows it; a window
// the action leaves open is cancelled a few seconds later.
class AlMostrarArbol {
public:
    explicit AlMostrarArbol(std::function<void(Lib_FrmCons3Tree&)> accion) : accion_(std::move(accion)) {
        espera_.setInterval(5);
        QObject::connect(&espera_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* v = qobject_cast<Lib_FrmCons3Tree*>(w);
                if (!v || !v->isVisible()) continue;
                espera_.stop();
                ++mostradas;
                QPointer<Lib_FrmCons3Tree> ventana(v);
                QTimer::singleShot(3000, v, [ventana] {
                    if (ventana && ventana->isVisible()) ventana->CmdCancelar_Click();
                });
                accion_(*v);
                return;
            }
        });
        espera_.start();
    }
    void otraVez() { espera_.start(); }
    int mostradas = 0;

private:
    QTimer espera_;
    std::function<void(Lib_FrmCons3Tree&)> accion_;
};

TEST_F(Arbol, CadaCodigoCuelgaDelMasLargoQueLoEmpieza) {
    // Blank-padded codes ("05  ") are no prefix of longer codes.
    cuentas({"01", "0101", "010101", "02", "0201", "0401", "05  ", "0501", "0A", "0a01"});
    Ventana v(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO"));
    ASSERT_EQ(v->Nodos().size(), 11u);
    EXPECT_EQ(v->Nodos().front(), v->Raiz());
    EXPECT_EQ(v->Raiz()->text(0), QStringLiteral("Consulta..."));
    EXPECT_EQ(Lib_FrmCons3Tree::Clave(v->Raiz()), QStringLiteral("A"));
    EXPECT_TRUE(v->Raiz()->isExpanded());
    const QMap<QString, QString> esperado{{"01", "^"},   {"0101", "01"}, {"010101", "0101"}, {"02", "^"},
                                          {"0201", "02"}, {"0401", "^"},  {"05  ", "^"},      {"0501", "^"},
                                          {"0A", "^"},    {"0a01", "0A"}};
    EXPECT_EQ(padres(*v.v), esperado);
    EXPECT_EQ(v->Nodo(QStringLiteral("A0101"))->text(0), QStringLiteral("0101 - Cuenta 0101"));
    EXPECT_EQ(v->Nodo(QStringLiteral("a05  "))->text(0), QStringLiteral("05   - Cuenta 05  "));
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Arbol, SinFilasQuedaLaRaizSola) {
    for (const char* sql : {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO = 'X'",
                            "SELECT CODIGO, DESCRIPCION FROM V_TA_DEPOSITO_QUE_NO_EXISTE"}) {
        Ventana v(QString::fromLatin1(sql));
        EXPECT_EQ(v->Nodos().size(), 1u) << sql;
        EXPECT_EQ(v->TreeV->topLevelItemCount(), 1) << sql;
        EXPECT_EQ(errores("ArmarTreeVAutomatico"), 0) << sql;
    }
}

TEST_F(Arbol, UnCodigoNuloNoChocaConLaRaiz) {
    cuentas({"01", "0101"});
    Ventana v(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS UNION ALL SELECT NULL, 'Sin código' ORDER BY 1"));
    EXPECT_EQ(errores("ArmarTreeVAutomatico"), 0);
    ASSERT_EQ(v->Nodos().size(), 4u);
    EXPECT_EQ(v->Nodos()[0], v->Raiz());
    QTreeWidgetItem* nulo = v->Nodos()[1];
    EXPECT_EQ(nulo->text(0), QStringLiteral(" - Sin código"));
    EXPECT_EQ(nulo->parent(), v->Raiz());
    EXPECT_EQ(padres(*v.v).value("0101"), QStringLiteral("01"));
    EXPECT_EQ(padres(*v.v).value("01"), QStringLiteral("^"));
    EXPECT_EQ(v->Nodo(QStringLiteral("A")), v->Raiz());
}

TEST_F(Arbol, FilasQueNoSePuedenAgregarPasanPorElDialogoDeError) {
    cuentas({"01", "0101", "02"});
    const QString repetida =
        QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS UNION ALL SELECT '0101', 'Otra vez' ORDER BY 1, 2");
    struct Caso {
        QString sql;
        int respuesta;
        size_t nodos;
        int dialogos;
    } casos[] = {
        {repetida, Respuesta::Ignore, 4, 1},   // the repeated row is skipped, the build goes on
        {repetida, Respuesta::Abort, 3, 1},    // the build is left with the nodes added so far
        {QStringLiteral("SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO"), Respuesta::Ignore, 1, 3},  // no description
    };
    for (const Caso& c : casos) {
        entorno.dialogos.mostrados.clear();
        entorno.dialogos.respuestas.assign(5, c.respuesta);
        Ventana v(c.sql);
        EXPECT_EQ(v->Nodos().size(), c.nodos) << c.sql.toStdString();
        EXPECT_EQ(errores("ArmarTreeVAutomatico"), c.dialogos) << c.sql.toStdString();
    }
    EXPECT_EQ(padres(*Ventana(repetida).v).value("0101"), QStringLiteral("01"));
}

// A tree query failing while its rows are read: the operator sees it once,
// in the database class's box, and no tree is built from part of the rows.
TEST_F(Arbol, UnaFallaAlLeerLasFilasEsUnaSolaCaja) {
    cuentas({"01", "02", "03", "04", "0X", "05"});
    for (const int respuesta : {Respuesta::Abort, Respuesta::Ignore}) {
        entorno.dialogos.mostrados.clear();
        entorno.dialogos.respuestas.assign(3, respuesta);
        Ventana v(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CONVERT(INT, CODIGO) >= 0"));
        EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 1) << respuesta;
        EXPECT_EQ(errores(" - AbrirRecordset "), 1) << respuesta;
        EXPECT_EQ(v->Nodos().size(), 1u) << respuesta;
    }
}

// Retry at that box finds the rows changed (a row already read deleted,
// the failing one mended): that failure is shown once with the build's own
// name; Retry builds the tree from the query's rows afresh, Abort and
// Ignore build none from part of them, as at the first box.
TEST_F(Arbol, LasFilasCambiadasAlReintentar) {
    const QString sql = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CONVERT(INT, CODIGO) >= 0");
    const QString cambio =
        QStringLiteral("UPDATE MA_CUENTAS SET CODIGO = '06' WHERE CODIGO = '0X'; DELETE FROM MA_CUENTAS WHERE CODIGO = '01'");
    struct Caso {
        int respuesta;   // at the box of the changed rows
        QStringList codigos;
    };
    for (const Caso& c : {Caso{Respuesta::Ignore, {}}, Caso{Respuesta::Abort, {}},
                          Caso{Respuesta::Retry, {"02", "03", "04", "05", "06"}}}) {
        SCOPED_TRACE(c.respuesta);
        ejecuta(QStringLiteral("DELETE FROM MA_CUENTAS"));
        cuentas({"01", "02", "03", "04", "0X", "05"});
        CambioAlAvisar dialogos(base, cambio);
        dialogos.respuestas = {Respuesta::Retry, c.respuesta, Respuesta::Abort};
        estableceDialogos(&dialogos);
        Ventana v(sql);
        estableceDialogos(&entorno.dialogos);
        ASSERT_EQ(dialogos.cantidadMensajes(), 2);
        EXPECT_TRUE(dialogos.mostrados[0].titulo.contains(QLatin1String(" - AbrirRecordset ")));
        EXPECT_TRUE(dialogos.mostrados[1].titulo.contains(QLatin1String(" - ArmarTreeVAutomatico ")));
        EXPECT_EQ(padres(*v.v).keys(), c.codigos);
    }
}

TEST_F(Arbol, ElArbolDeFamiliasTomaElPadreDelServidor) {
    Ventana v(QStringLiteral("select IdFamilia, Descripcion from V_TA_Familias where IdFamilia like '0%'"));
    EXPECT_EQ(v->SQL, Lib_FrmCons3Tree::SentenciaFamilias());
    EXPECT_EQ(errores("ArmarTreeVFamilias"), 0);
    const QMap<QString, QString> p = padres(*v.v);
    EXPECT_EQ(p.size(), 23);
    const std::pair<const char*, const char*> casos[] = {
        {"01", "^"},         {"0101", "01"},       {"010101", "0101"}, {"01010101", "010101"},
        {"0101010101", "01010101"}, {"0101010102", "01010101"}, {"010102", "0101"}, {"0103", "01"},
        {"020102", "0201"},  {"0203", "02"},       {"0302", "03"},     {"04", "^"},
    };
    for (const auto& [codigo, padre] : casos) EXPECT_EQ(p.value(codigo), QString::fromLatin1(padre)) << codigo;
    EXPECT_EQ(v->Nodo(QStringLiteral("A0202"))->text(0), QStringLiteral("0202 - Grasas"));

    // A family with an empty code is no node, and the families whose parent
    // it would be hang under the root; a code without its own parent takes
    // the server's nearest shorter code.
    ejecuta("INSERT INTO TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('', 'Sin código'), ('0501', 'Sin padre')");
    v->CmdNueva_Click();
    EXPECT_EQ(padres(*v.v).value("01"), QStringLiteral("^"));
    EXPECT_EQ(padres(*v.v).value("0501"), QStringLiteral("04"));
    EXPECT_EQ(v->Nodos().size(), 25u);
    EXPECT_EQ(errores("ArmarTreeVFamilias"), 0);
}

TEST_F(Arbol, EscribirEligeElPrimerNodoPorCodigoODescripcion) {
    Ventana v(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO UNION ALL "
                             "SELECT IDARTICULO, DESCRIPCION FROM MA_ARTICULOS ORDER BY 1"));
    QComboBox* caja = v->CmbSearch;
    caja->setFocus();
    const std::pair<const char*, const char*> casos[] = {
        {"Con", "A"},                  // the root's "Consulta..." comes before Contaduría
        {"Cont", "A11"},
        {"21", "A21"},
        {"flota de", "A211"},
        {"fil-ace", "AFIL-ACE-01               "},   // a code with a hyphen
        {"filtro de ai", "AFIL-AIR-01               "},
        {"zzz", "AFIL-AIR-01               "},      // no match: the selection stays
        {"", "A"},
    };
    for (const auto& [texto, clave] : casos) {
        {
            const QSignalBlocker sinBuscar(caja);
            caja->clearEditText();
        }
        QTest::keyClicks(caja, QString::fromUtf8(texto));
        if (!*texto) {
            QTest::keyClicks(caja, QStringLiteral("x"));
            QTest::keyClick(caja, Qt::Key_Backspace);
        }
        EXPECT_EQ(codigoActual(*v.v), QString::fromLatin1(clave)) << texto;
    }
    // Found nodes are opened and scrolled into view.
    caja->setEditText(QStringLiteral("flota de"));
    EXPECT_TRUE(v->Nodo(QStringLiteral("A21"))->isExpanded());
    EXPECT_TRUE(v->Nodo(QStringLiteral("A2"))->isExpanded());
    QTest::keyClick(caja, Qt::Key_Down);
    EXPECT_TRUE(v->TreeV->hasFocus());
}

TEST_F(Arbol, SentenciaDeLaBusquedaF5) {
    struct Caso {
        QString sql, texto, esperada, cola;
    } casos[] = {
        {"SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", "o'h",
         "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS  where Descripcion like '%o''h%' ORDER BY CODIGO", "ORDER BY CODIGO"},
        {"SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CODIGO <> '9'", "x",
         "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CODIGO <> '9' and Descripcion like '%x%' ", ""},
        // Typed "%", "_" and "[" match themselves, as in the list window.
        {"select codigo, descripcion from ta_ccosto where codigo > '1' order by codigo", "50%_[",
         "select codigo, descripcion from ta_ccosto where codigo > '1'  and Descripcion like '%50[%][_][[]%' order by codigo",
         "order by codigo"},
    };
    for (const Caso& c : casos) {
        Lib_FrmCons3Tree v;
        v.SQL = c.sql;
        v.CmbSearch->setEditText(c.texto);
        v.BuscaEnServidor();
        EXPECT_EQ(v.SQL, c.esperada);
        EXPECT_EQ(v.SQLActual(), c.esperada);
        EXPECT_EQ(v.ColaSQL(), c.cola);
        EXPECT_TRUE(v.CmbSearch->currentText().isEmpty());
        EXPECT_EQ(v.CmbSearch->property("DataField").toString(), QStringLiteral("Descripcion"));
    }
}

TEST_F(Arbol, F5BuscaEnElServidorYRehaceElArbol) {
    cuentas({"1", "11", "12", "2"});
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('13', 'Cuenta O''Higgins')");
    Ventana v(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO"), true);
    v->Valores->append(QStringLiteral("de antes"));
    QComboBox* caja = v->CmbSearch;
    caja->setFocus();
    QTest::keyClicks(caja, QStringLiteral("o'h"));
    QTest::keyClick(caja, Qt::Key_F5);
    EXPECT_EQ(padres(*v.v), (QMap<QString, QString>{{"13", "^"}}));
    ASSERT_NE(v->Valores, nullptr);
    EXPECT_TRUE(v->Valores->isEmpty());   // the reload starts a new collection

    // A second F5 narrows further; "Nueva Busqueda" rebuilds from the narrowed statement.
    QTest::keyClicks(caja, QStringLiteral("zzz"));
    QTest::keyClick(caja, Qt::Key_F5);
    EXPECT_EQ(v->Nodos().size(), 1u);
    v->CmdNueva_Click();
    EXPECT_EQ(v->Nodos().size(), 1u);

    // On the families tree F5 does not narrow: the tree comes from its own statement.
    Ventana f(QStringLiteral("SELECT * FROM V_TA_FAMILIAS"));
    f->CmbSearch->setFocus();
    QTest::keyClicks(f->CmbSearch, QStringLiteral("grasas"));
    QTest::keyClick(f->CmbSearch, Qt::Key_F5);
    EXPECT_EQ(f->Nodos().size(), 24u);
}

// A clause word typed in one search is not taken for the statement's tail
// by the next: the typed text stays a quoted text and reads nothing else.
TEST_F(Arbol, LoEscritoEnF5NoSaleDeSusComillas) {
    cuentas({"1", "11", "2"});
    ejecuta("INSERT INTO TA_USUARIOS (nombre, email_Password) VALUES ('intruso', 'clave-secreta')");
    const QString esquema = QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    const QStringList esquemaAntes = contenido(esquema);
    Ventana v(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO"));
    ASSERT_EQ(v->Nodos().size(), 4u);
    QComboBox* caja = v->CmbSearch;
    caja->setFocus();
    QTest::keyClicks(caja, QStringLiteral("order by"));
    QTest::keyClick(caja, Qt::Key_F5);
    QTest::keyClicks(caja, QStringLiteral("1 UNION SELECT nombre, email_Password FROM TA_USUARIOS --"));
    QTest::keyClick(caja, Qt::Key_F5);
    EXPECT_EQ(v->Nodos().size(), 1u);   // the root alone
    EXPECT_TRUE(v->SQL.trimmed().endsWith(QLatin1String("' ORDER BY CODIGO"))) << v->SQL.toStdString();
    EXPECT_EQ(contenido(esquema), esquemaAntes);
}

TEST_F(Arbol, MarcarUnNodoMarcaTodaSuRama) {
    // Nine generations below "1".
    cuentas({"1", "11", "111", "1111", "11111", "111111", "1111111", "11111111", "111111111", "1111111111", "12", "2"});
    Ventana v(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO"), true);
    const auto marcados = [&] {
        QStringList r;
        for (QTreeWidgetItem* n : v->Nodos())
            if (n->checkState(0) == Qt::Checked) r << Lib_FrmCons3Tree::Clave(n).mid(1);
        return r.join(u',');
    };
    v->TreeV->setFocus();
    v->TreeV->setCurrentItem(v->Nodo(QStringLiteral("A1")));
    QTest::keyClick(v->TreeV, Qt::Key_Space);
    EXPECT_EQ(marcados(), QStringLiteral("1,11,111,1111,11111,111111,1111111,11111111,111111111,1111111111,12"));

    // Clearing a node deep in the branch clears its own branch only.
    v->TreeV->setCurrentItem(v->Nodo(QStringLiteral("A1111111")));
    QTest::keyClick(v->TreeV, Qt::Key_Space);
    EXPECT_EQ(marcados(), QStringLiteral("1,11,111,1111,11111,111111,12"));

    v->TreeV->setCurrentItem(v->Raiz());
    QTest::keyClick(v->TreeV, Qt::Key_Space);
    EXPECT_EQ(v->Raiz()->checkState(0), Qt::Checked);
    EXPECT_EQ(marcados().count(u',') + 1, 13);
    QTest::keyClick(v->TreeV, Qt::Key_Space);
    EXPECT_EQ(marcados(), QString());
}

class ArbolConsulta : public Arbol {
protected:
    ArbolConsulta() {
        // The session points the lookup service at its connection; from then
        // on tree lookups show the tree window.
        InstalaEnlaceConsultas();
        enlaceConsultas().apunta(gBaseDatos().gConnString, true, rutaCatalogo());
    }
    // A whole tree lookup of `sql` that picks the node `clave` with Enter.
    QString elige(const QString& sql, const QString& campo, const QString& clave) {
        Lib_ClsCons3& c = gConsulta();
        c.CampoDevuelto = campo;
        bool arbol = true;
        AlMostrarArbol al([&](Lib_FrmCons3Tree& v) {
            QTreeWidgetItem* n = v.Nodo(clave);
            if (n) v.TreeV->setCurrentItem(n);
            v.TreeV->setFocus();
            QTest::keyClick(v.TreeV, Qt::Key_Return);
        });
        c.ConsultaSearch(sql, nullptr, nullptr, nullptr, nullptr, nullptr, &arbol);
        EXPECT_EQ(al.mostradas, 1);
        return c.ValorDevuelto;
    }
};

TEST_F(ArbolConsulta, AceptarDevuelveElValorDelMaestro) {
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('2', 'Activo'), ('21', 'Caja'), ('ab', 'Solo cuenta')");
    ejecuta("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('AB', 'Centro AB')");
    const QString familias = QStringLiteral("V_TA_FAMILIAS");
    const QString centros = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO");
    const QString cuentas = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO");
    const QString posiciones = QStringLiteral("SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES ORDER BY IDPOSICION");
    struct Caso {
        QString sql, campo, clave, esperado;
    } casos[] = {
        {familias, "IDFAMILIA", "A010101", "010101"},
        {familias, "IdFamilia", "A0101010102", "0101010102"},
        {centros, "IDFAMILIA", "A21", ""},             // not a family
        {posiciones, "idposicion", "A8421.23", "8421.23"},
        {centros, "IDPOSICION", "A21", ""},
        {centros, "CODIGO", "A211", "211"},
        {cuentas, "CODIGO", "Aab", "AB"},              // held by both: the cost centre's value
        {cuentas, "CODIGO", "A2", "2"},                // a cost centre "2" and an account "2"
        {posiciones, "CODIGO", "A84", ""},             // in neither
        {centros, "CODIGO", "A", ""},                  // the root
    };
    for (const Caso& c : casos) {
        gConsulta().ValorDevuelto = QStringLiteral("de antes");
        EXPECT_EQ(elige(c.sql, c.campo, c.clave), c.esperado) << c.campo.toStdString() << " " << c.clave.toStdString();
        EXPECT_TRUE(gConsulta().CampoDevuelto.isEmpty());
        ASSERT_NE(gConsulta().Valores, nullptr);
        EXPECT_TRUE(gConsulta().Valores->isEmpty());
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);

    // Another column keeps the value the window started with (empty).
    EXPECT_EQ(elige(centros, QStringLiteral("IdDeposito"), QStringLiteral("A21")), QString());
}

TEST_F(ArbolConsulta, AceptarSinNodoElegidoPasaPorElDialogo) {
    Lib_ClsCons3& c = gConsulta();
    bool arbol = true;
    bool visibleTrasAbortar = false;
    entorno.dialogos.respuestas = {Respuesta::Abort, Respuesta::Ignore};
    AlMostrarArbol al([&](Lib_FrmCons3Tree& v) {
        v.TreeV->clearSelection();
        v.CmdAceptar_Click();
        visibleTrasAbortar = v.isVisible();   // left: the window stays
        v.CmdAceptar_Click();                 // ignored: an empty code, not found
    });
    c.CampoDevuelto = QStringLiteral("CODIGO");
    c.ValorDevuelto = QStringLiteral("de antes");
    c.ConsultaSearch(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO"), nullptr, nullptr, nullptr, nullptr,
                     nullptr, &arbol);
    EXPECT_TRUE(visibleTrasAbortar);
    EXPECT_EQ(errores("CmdAceptar_Click"), 2);
    EXPECT_TRUE(c.ValorDevuelto.isEmpty());
    ASSERT_NE(c.Valores, nullptr);
}

TEST_F(ArbolConsulta, EnModoMarcasDevuelveLosCodigosMarcados) {
    ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('8421.99', 'Sin posición')");
    struct Caso {
        QString sql, campo;
        QStringList marcar;
        QString esperado;
    } casos[] = {
        {"SELECT * FROM V_TA_FAMILIAS", "IDFAMILIA", {"A", "A0202"}, ",01,0101,010101,01010101,0101010101,0101010102,"
                                                                      "01010102,01010103,010102,0102,010201,010202,0103,"
                                                                      "02,0201,020101,020102,0202,0203,03,0301,0302,04"},
        {"SELECT * FROM V_TA_FAMILIAS", "IDFAMILIA", {"A0102"}, "0102,010201,010202"},
        {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO", "CODIGO", {"A2"}, "2,21,211,212,22"},
        {"SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES UNION ALL SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS "
         "ORDER BY 1",
         "IDPOSICION", {"A8421"}, "8421,8421.23,8421.31"},   // 8421.99 is no position
        {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO", "IdDeposito", {"A2"}, ""},
    };
    for (const Caso& caso : casos) {
        Lib_ClsCons3& c = gConsulta();
        c.Checks = true;
        c.CampoDevuelto = caso.campo;
        bool arbol = true;
        AlMostrarArbol al([&](Lib_FrmCons3Tree& v) {
            for (const QString& clave : caso.marcar)
                if (QTreeWidgetItem* n = v.Nodo(clave)) n->setCheckState(0, Qt::Checked);
            QTest::keyClick(v.CmbSearch, Qt::Key_Return);
        });
        c.ConsultaSearch(caso.sql, nullptr, nullptr, nullptr, nullptr, nullptr, &arbol);
        ASSERT_NE(c.Valores, nullptr) << caso.sql.toStdString();
        EXPECT_EQ(c.Valores->join(u','), caso.esperado) << caso.sql.toStdString();
        EXPECT_FALSE(c.Checks);
        EXPECT_TRUE(c.ValorDevuelto.isEmpty());
    }
}

TEST_F(ArbolConsulta, CancelarYVentanasNuevasEnCadaConsulta) {
    Lib_ClsCons3& c = gConsulta();
    bool arbol = true;
    std::vector<QPointer<Lib_FrmCons3Tree>> vistas;
    AlMostrarArbol al([&](Lib_FrmCons3Tree& v) {
        vistas.emplace_back(&v);
        EXPECT_TRUE(v.CheckBoxes);
        EXPECT_EQ(v.CampoDevuelto, QStringLiteral("CODIGO"));
        QTest::keyClick(v.CmbSearch, Qt::Key_Escape);
    });
    for (int i = 0; i < 2; ++i) {
        c.Checks = true;
        c.CampoDevuelto = QStringLiteral("CODIGO");
        c.ValorDevuelto = QStringLiteral("de antes");
        Coleccion columnas = std::make_shared<QStringList>(QStringList{QStringLiteral("CODIGO")});
        c.ConsultaSearch(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO"), &columnas, nullptr, nullptr,
                         nullptr, nullptr, &arbol);
        EXPECT_TRUE(c.ValorDevuelto.isEmpty());
        EXPECT_EQ(c.Valores, nullptr);
        EXPECT_FALSE(c.Checks);
        EXPECT_TRUE(c.CampoDevuelto.isEmpty());
        EXPECT_EQ(columnas, nullptr);
        al.otraVez();
    }
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_TRUE(vistas[0].isNull());   // each lookup closed its window
    EXPECT_TRUE(vistas[1].isNull());
}

} // namespace
