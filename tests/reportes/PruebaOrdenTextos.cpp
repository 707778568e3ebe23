// How a report sorts and groups values its columns hold: numbers and dates
// written as text read as the operator writes them, by the class of the
// column (not by the rows a selection keeps), whole numbers exactly.

#include "common/Entorno.h"
#include "reportes/OrigenSqlitePrueba.h"
#include "reportes/Render.h"

#include <gtest/gtest.h>

using namespace reportes;

namespace {

class PruebaOrdenTextos : public PruebaConEntorno {
protected:
    // The ids of the rows printed, sorted by `orden` and grouped by
    // `grupo` ("|" starts a group), over the rows `seleccion` keeps.
    std::string imprime(const char* tabla, const char* orden, const char* grupo, const char* seleccion = "") {
        QByteArray def = QByteArray("TABLA ") + tabla + "\nORDEN " + orden + '\n';
        if (grupo)
            def += QByteArray("BANDA EncabezadoGrupo {") + tabla + '.' + grupo + "} alto=12\n  TEXTO 0 0 20 12 \"|\"\n" +
                   "BANDA PieGrupo {" + tabla + '.' + grupo + "} alto=1\n";
        def += QByteArray("BANDA Detalle alto=12\n  CAMPO 0 0 40 12 {") + tabla + ".id}\n";
        entorno.escribe(QStringLiteral("orden.rpt"), def);
        PedidoReporte pedido;
        pedido.reporte = QStringLiteral("orden");
        pedido.seleccion = QString::fromUtf8(seleccion);
        QStringList r;
        for (const Pagina& p : generaReporte(pedido, origen).paginas)
            for (const ElementoPagina& e : p.elementos)
                if (e.banda == u"EncabezadoGrupo" || e.banda == u"Detalle") r << e.texto;
        return r.join(u' ').toStdString();
    }

    OrigenSqlite origen;
};

// Number texts of a numeric column sort and group among its numbers as the
// operator's regional settings write numbers: with "," for decimals
// '1,5' and '1,50' are 1.5 and '1.000,50' is 1000.5, while '1,000.50' is a
// text after every number; with "." for decimals it is the other way round.
// The same whoever sorts (the engine, or the source checked by the engine).
TEST_F(PruebaOrdenTextos, NumerosEscritosComoTextoSegunLaConfiguracionRegional) {
    origen.ejecuta(QStringLiteral(
        "CREATE TABLE t (id INTEGER, importe NUMERIC(12,2));"
        "INSERT INTO t VALUES (1, 1000.5), (2, '1.000,50'), (3, '1,5'), (4, 1.5), (5, '1,250'), (6, 1250),"
        " (7, '1,000.50'), (8, 'x'), (9, NULL), (10, '1,50'), (11, ' -2,5 ');"));
    struct Caso {
        QChar decimal, miles;
        const char* orden;   // by amount, then id
        const char* grupos;  // grouped by amount, by id within
    };
    const Caso casos[] = {
        {u',', u'.', "9 11 5 3 4 10 1 2 6 7 8", "| 9 | 11 | 5 | 3 4 10 | 1 2 | 6 | 7 | 8"},
        {u'.', u',', "9 4 1 7 5 6 11 3 10 2 8", "| 9 | 4 | 1 7 | 5 6 | 11 | 3 | 10 | 2 | 8"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.decimal.toLatin1());
        entorno.regional.decimal = c.decimal;
        entorno.regional.miles = c.miles;
        for (const bool ordena : {false, true}) {
            origen.ordena = ordena;
            EXPECT_EQ(imprime("t", "+{t.importe} +{t.id}", nullptr), c.orden) << ordena;
            EXPECT_EQ(imprime("t", "+{t.id}", "importe"), c.grupos) << ordena;
        }
    }
}

// Whether a column is one of dates is told by what it is, not by the rows
// a selection keeps: the dates written as text sort and group as dates
// ('05/01/2024' and '5/1/2024' one group) with and without the row that
// holds a real date in the selection. Where the source declares no class,
// its texts are texts (after the date) with and without that row.
TEST_F(PruebaOrdenTextos, ElOrdenNoDependeDeLaSeleccion) {
    origen.fechasDeLaBase = true;
    origen.ejecuta(QStringLiteral(
        "CREATE TABLE g (id INTEGER, f DATETIME);"
        "INSERT INTO g VALUES (1, '10/01/2023'), (2, '05/06/2024'), (3, '25/12/2023'), (4, '05/01/2024'),"
        " (5, '5/1/2024'), (6, '2024-03-01 00:00:00');"));
    struct Caso {
        const char* seleccion;
        bool declara;
        const char* orden;
        const char* grupos;
    };
    const Caso casos[] = {
        {"", true, "1 3 4 5 6 2", "| 1 | 3 | 4 5 | 6 | 2"},
        {"{g.id} <> 6", true, "1 3 4 5 2", "| 1 | 3 | 4 5 | 2"},
        {"", false, "6 4 2 1 3 5", "| 6 | 4 | 2 | 1 | 3 | 5"},
        {"{g.id} <> 6", false, "4 2 1 3 5", "| 4 | 2 | 1 | 3 | 5"},
    };
    for (const bool ordena : {false, true})
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.seleccion) + (c.declara ? " declared" : " undeclared") +
                         (ordena ? " source sorts" : ""));
            origen.declaraClases = c.declara;
            origen.ordena = ordena;
            EXPECT_EQ(imprime("g", "+{g.f} +{g.id}", nullptr, c.seleccion), c.orden);
            EXPECT_EQ(imprime("g", "+{g.id}", "f", c.seleccion), c.grupos);
        }
}

// Whole numbers past 2^53 keep apart: 9007199254740992 and ...993 are two
// groups in their order, a text that reads as the latter joins its group.
TEST_F(PruebaOrdenTextos, EnterosGrandesSonGruposDistintos) {
    origen.ejecuta(QStringLiteral(
        "CREATE TABLE n (id INTEGER, v INTEGER);"
        "INSERT INTO n VALUES (1, 9007199254740993), (2, 9007199254740992), (3, 9007199254740993),"
        " (4, '9.007.199.254.740.993'), (5, -9223372036854775807), (6, 9223372036854775807);"));
    for (const bool ordena : {false, true}) {
        origen.ordena = ordena;
        EXPECT_EQ(imprime("n", "+{n.v} +{n.id}", "v"), "| 5 | 2 | 1 3 4 | 6") << ordena;
        EXPECT_EQ(imprime("n", "-{n.v} +{n.id}", nullptr), "6 1 3 4 2 5") << ordena;
    }
}

} // namespace
