// Selection formulas and sort fields as the callers write them, evaluated
// over rows read from a database.

#include "common/Entorno.h"
#include "reportes/MotorErrores.h"
#include "reportes/Render.h"
#include "reportes/Seleccion.h"
#include "reportes/OrigenSqlitePrueba.h"

#include <gtest/gtest.h>

using namespace reportes;

namespace {

// Fixture over a SQLite source with six drivers and a one-field report; each test reads back,
// through codigos, which driver codes got printed.
class PruebaSeleccion : public PruebaConEntorno {
protected:
    // The rows hold the cases the formulas probe: trailing blanks ('Pérez     ', 'Zapata  '),
    // mixed case, a doubled apostrophe, a vehicle 'ab123cd ' that differs from 'AB123CD' only in
    // case and a blank, and a NULL in the surname, vehicle and file-number columns. The
    // file-number column's name has a blank in it, so it is bracketed.
    void SetUp() override {
        origen.ejecuta(QStringLiteral(
            "CREATE TABLE ma_choferes (CODIGO CHAR(4), APELLIDO VARCHAR(50), VEHICULO VARCHAR(7), "
            "  [NUMERO LEGAJO] INTEGER);"
            "INSERT INTO ma_choferes VALUES ('0001', 'Pérez     ', 'AB123CD', 57);"
            "INSERT INTO ma_choferes VALUES ('0002', 'gomez', 'AA000AA', 12);"
            "INSERT INTO ma_choferes VALUES ('0003', 'O''Brien', NULL, 300);"
            "INSERT INTO ma_choferes VALUES ('0005', 'MARTINEZ', 'AB123CD', NULL);"
            "INSERT INTO ma_choferes VALUES ('0010', NULL, 'ZZ999ZZ', 57);"
            "INSERT INTO ma_choferes VALUES ('0012', 'Zapata  ', 'ab123cd ', 9);"));
        // The default sort is ascending code, so results come out as 0001…0012 unless a sort field
        // is given. The file is written as CHOFERES.RPT while codigos asks for "choferes".
        entorno.escribe(QStringLiteral("CHOFERES.RPT"),
                        "TABLA ma_choferes\n"
                        "ORDEN +{ma_choferes.codigo}\n"
                        "BANDA Detalle alto=12\n"
                        "CAMPO 0 0 40 12 {ma_choferes.codigo}\n");
    }

    // The codes of the rows the selection takes, in print order, joined by ",".
    QString codigos(const QString& seleccion, const QStringList& orden = {}) {
        // An empty orden list leaves camposOrden empty; CamposDeOrden also passes a list with one
        // empty entry.
        PedidoReporte p;
        p.reporte = QStringLiteral("choferes");
        p.seleccion = seleccion;
        p.camposOrden = orden;
        // A bad formula or unknown field raises ErrorSistema from here, and the tests catch it
        // through codigos.
        const DocumentoReporte doc = generaReporte(p, origen);
        QStringList r;
        // value(0) gives an empty text for a row with no cells instead of failing.
        for (const QStringList& f : doc.filas) r << f.value(0);
        return r.join(u',');
    }

    // Besides running SQL, origen keeps the statements it was asked for in consultas, which
    // ElTextoDeLaFormulaNuncaLlegaAlSql inspects.
    OrigenSqlite origen;
};

// Worked case: apellido between 'A' and 'P' takes gomez, O'Brien and MARTINEZ; 'Pérez' is past 'P'
// because it is longer, Zapata is past it, and the NULL surname of 0010 never matches. Text
// comparison: '0010' is above '0007' at its third character, so "<= '0007'" stops at 0005.
TEST_F(PruebaSeleccion, SeleccionaExactamenteLasFilasEsperadas) {
    const struct {
        const char* formula;
        const char* esperado;
    } casos[] = {
        {"", "0001,0002,0003,0005,0010,0012"},
        {"   ", "0001,0002,0003,0005,0010,0012"},
        // The drivers window: two blanks after each joiner, no blank after ">=" for the surname.
        {" {ma_choferes.codigo} >= '0002' AND  {ma_choferes.codigo} <= '0005'", "0002,0003,0005"},
        {" {ma_choferes.codigo} <= '0007'", "0001,0002,0003,0005"},
        {" {ma_choferes.apellido} >='A' and  {ma_choferes.apellido} <= 'P'", "0002,0003,0005"},
        {" {ma_choferes.Vehiculo} >= 'AB123CD' AND  {ma_choferes.Vehiculo} <= 'AB123CD'", "0001,0005,0012"},
        // Doubled apostrophes, letter case and trailing blanks of the data.
        {"{ma_choferes.apellido} = 'o''brien'", "0003"},
        {"{MA_CHOFERES.APELLIDO} = 'PÉREZ'", "0001"},
        {"{ma_choferes.apellido} = 'zapata'", "0012"},
        // Null compares false, also under NOT.
        {"{ma_choferes.Vehiculo} <> 'AB123CD'", "0002,0010"},
        {"NOT ({ma_choferes.Vehiculo} = 'AB123CD')", "0002,0010"},
        {"not {ma_choferes.apellido} < 'N'", "0001,0003,0012"},
        {"{ma_choferes.apellido} = 'gomez' OR {ma_choferes.codigo} = '0010'", "0002,0010"},
        {"{ma_choferes.apellido} = 'gomez' or {ma_choferes.apellido} = 'nadie' AND {ma_choferes.codigo} = '0002'", "0002"},
        // Document printing: parentheses, lower-case table names, unquoted numbers,
        // a column name with a blank, a number written as a text.
        {"({ma_choferes.codigo} = '0001') and ({ma_choferes.Vehiculo} = 'AB123CD' )", "0001"},
        {"{MA_CHOFERES.NUMERO LEGAJO} = 57", "0001,0010"},
        {"{ma_choferes.numero legajo} >= 10 AND {ma_choferes.numero legajo} < 100", "0001,0002,0010"},
        {"{ma_choferes.NUMERO LEGAJO} = '57'", "0001,0010"},
        {"{ma_choferes.codigo} = 1", "0001"},
        {"{ma_choferes.codigo}= '0012' AND {ma_choferes.numero legajo} > -1.5", "0012"},
        // A field against a field.
        {"{ma_choferes.apellido} = {ma_choferes.apellido}", "0001,0002,0003,0005,0012"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(codigos(QString::fromUtf8(c.formula)), QString::fromLatin1(c.esperado)) << c.formula;
}

// comparaValores gives -1, 0 or 1, and nullopt when either side is null: an invalid QVariant or a
// QString variant holding a null text.
TEST(PruebaValores, ComparanComoLaBase) {
    const QDateTime marzo(QDate(2024, 3, 1), QTime(0, 0));
    const struct {
        QVariant a, b;
        std::optional<int> esperado;
    } casos[] = {
        {QStringLiteral("abc   "), QStringLiteral("ABC"), 0},
        {QStringLiteral("  abc"), QStringLiteral("abc"), -1},       // leading blanks count
        {QStringLiteral("2"), QStringLiteral("10"), 1},             // two texts: as texts
        {qint64(2), qint64(10), -1},
        {QStringLiteral("0001"), qint64(1), 0},                     // a text and a number: by value
        {2.5, QStringLiteral(" 2.50 "), 0},
        {QStringLiteral("nan"), 5.0, 1},                            // not a number: compared as texts
        {QStringLiteral("ABC"), qint64(7), 1},
        {QDate(2024, 3, 1), QStringLiteral("2024-03-01"), 0},
        {marzo, QStringLiteral("01/03/2024"), 0},
        {QStringLiteral("2024-03-01 10:00:00"), marzo, 1},
        {true, qint64(1), 0},
        {QVariant(), QStringLiteral("x"), std::nullopt},
        {QStringLiteral("x"), QVariant(QMetaType(QMetaType::QString)), std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(comparaValores(c.a, c.b), c.esperado) << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
}

// Dates written as text are read by the one reader (fechas::leeFecha): the
// forms the engine read before read the same, and a text date follows the
// regional order of day and month, as the database class reads it.
TEST(PruebaValores, LasFechasEnTextoSeLeenComoEnLaBase) {
    // The same entorno object is changed further down, so the later checks run with
    // month-before-day order.
    EntornoPrueba entorno;   // es-AR: day, month, year
    const QDateTime marzo(QDate(2024, 3, 1), QTime(0, 0));
    const struct {
        const char* texto;
        QDateTime esperada;
    } casos[] = {
        {"2024-03-01", marzo},
        {"2024-03-01 10:20:30", QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30))},
        {"2024-03-01T10:20:30", QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30))},
        {"2024-03-01 10:20:30.125", QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 125))},
        {"01/03/2024", marzo},
        {"  01/03/2024 ", marzo},
        {"abc", QDateTime()}, {"", QDateTime()}, {"2024-13-01", QDateTime()}, {"31/02/2024", QDateTime()},
        {"12345", QDateTime()},
    };
    // Valid dates must compare as points in time; a text that reads as no date is compared as text
    // against QVariant(marzo).toString().
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        const std::optional<int> comparacion = comparaValores(marzo, texto);
        if (c.esperada.isValid())
            EXPECT_EQ(comparacion, marzo < c.esperada ? -1 : (marzo == c.esperada ? 0 : 1)) << c.texto;
        else
            EXPECT_EQ(comparacion, comparaTextos(QVariant(marzo).toString(), texto)) << c.texto;   // as texts
    }
    entorno.regional.orden = OrdenFecha::MesDiaAnio;
    // Under month-day-year "01/03/2024" is 3 January, equal to QDate(2024, 1, 3); the ISO form
    // reads the same whatever the regional order.
    EXPECT_EQ(comparaValores(QDate(2024, 1, 3), QStringLiteral("01/03/2024")), 0);
    EXPECT_EQ(comparaValores(QDate(2024, 3, 1), QStringLiteral("2024-03-01")), 0);
}

// The sort compares texts in place, as their UTF-8 bytes: the same order
// as over the texts themselves, pair by pair.
TEST(PruebaValores, LosTextosEnUtf8ComparanIgualQueLosTextos) {
    // All 22×22 ordered pairs are checked, each text against itself too; the set mixes empty and
    // blank texts, accents, ß, digit-only texts and a character beyond the basic plane.
    const QString textos[] = {
        QStringLiteral(""), QStringLiteral(" "), QStringLiteral("a"), QStringLiteral("A  "), QStringLiteral("á"),
        QStringLiteral("Álvarez"), QStringLiteral("alvarez"), QStringLiteral("Alvarez "), QStringLiteral("Ñañez"),
        QStringLiteral("Nanez"), QStringLiteral("Oz"), QStringLiteral("  abc"), QStringLiteral("abc"),
        QStringLiteral("ab"), QStringLiteral("Zárate"), QStringLiteral("D'Angelo"), QStringLiteral("ß"),
        QStringLiteral("€ 10"), QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\uFFFD"),
        QStringLiteral("0012"), QStringLiteral("12"),
    };
    for (const QString& a : textos)
        for (const QString& b : textos) {
            const QByteArray x = a.toUtf8(), y = b.toUtf8();
            EXPECT_EQ(comparaTextosUtf8(x.constData(), x.size(), y.constData(), y.size()), comparaTextos(a, b))
                << a.toStdString() << " / " << b.toStdString();
        }
    // Malformed bytes read as the library reads them.
    const QByteArray malos[] = {QByteArray("a\xC3"), QByteArray("\xE2\x82z"), QByteArray("\xFF\xFE" "a"), QByteArray("\xED\xA0\x80")};
    // Each malformed byte string must order exactly as its QString::fromUtf8 decoding does, so the
    // in-place byte comparison and the decoded comparison never disagree.
    for (const QByteArray& a : malos)
        for (const QByteArray& b : malos)
            EXPECT_EQ(comparaTextosUtf8(a.constData(), a.size(), b.constData(), b.size()),
                      comparaTextos(QString::fromUtf8(a), QString::fromUtf8(b)))
                << a.toHex().toStdString() << " / " << b.toHex().toStdString();
}

// Over compact rows the selection takes exactly the rows it takes over
// their values: texts compared in place, everything else as values.
TEST(PruebaValores, LaSeleccionSobreFilasCompactasEsLaMisma) {
    // Columns a to d stand at positions 0 to 3; the rows mix leading blanks, an empty text, nulls,
    // qint64 and double values.
    const std::vector<std::vector<QVariant>> filas = {
        {QStringLiteral("   1"), QStringLiteral("Álvarez  "), qint64(5), 2.5},
        {QStringLiteral("0012"), QStringLiteral("ávila"), QVariant(), QVariant()},
        {QStringLiteral(""), QStringLiteral("Ñañez"), qint64(-1), 0.0},
        {QVariant(), QStringLiteral("Zárate"), qint64(12), 12.0},
        {QStringLiteral("Z999"), QStringLiteral("D'Angelo"), qint64(0), QVariant()},
    };
    // The same rows in the compact form the selection reads in place.
    datos::Filas compactas;
    for (const auto& f : filas) compactas.push_back(f);
    const char* const formulas[] = {
        "{t.a} >= '   1' AND {t.a} <= 'Z999'",
        "{t.b} >= 'A' and {t.b} <= 'N'",
        "{t.b} = 'ALVAREZ'",
        "{t.b} = 'álvarez'",
        "{t.a} = ''",
        "{t.a} <> ''",
        "{t.a} = 12",
        "{t.a} > 5",
        "{t.c} >= 0 OR {t.d} = 2.5",
        "NOT ({t.a} = {t.b})",
        "{t.b} > {t.a}",
        "{t.c} = '5'",
        "{t.d} < '3'",
    };
    for (const char* texto : formulas) {
        const FormulaSeleccion f = FormulaSeleccion::analiza(QString::fromUtf8(texto));
        std::vector<int> cols;
        // Each field's column letter becomes its position ('a'→0, 'd'→3), in the order f.campos()
        // lists them; the table name t plays no part here.
        for (const RefCampo& c : f.campos()) cols.push_back(int(c.columna.at(0).unicode() - u'a'));
        // For every row the compact overload (rows, index, columns) has to agree with the overload
        // over the QVariant values.
        for (size_t i = 0; i < filas.size(); ++i)
            EXPECT_EQ(f.selecciona(compactas, i, cols), f.selecciona(filas[i], cols)) << texto << ", fila " << i;
    }
}

// The quoted text stays one literal: no surname equals it, so nothing prints, and the next query
// still returns 0001, so the table is still there.
TEST_F(PruebaSeleccion, ElTextoDeLaFormulaNuncaLlegaAlSql) {
    EXPECT_EQ(codigos(QStringLiteral("{ma_choferes.apellido} = 'x''; DROP TABLE ma_choferes; --'")), QString());
    EXPECT_EQ(codigos(QStringLiteral("{ma_choferes.codigo} = '0001'")), QStringLiteral("0001"));
    // None of the recorded statements carries the formula's text, its literal or a WHERE clause:
    // the selection is applied to rows after they are read.
    for (const QString& sql : origen.consultas) {
        EXPECT_FALSE(sql.contains(QLatin1String("DROP"))) << sql.toStdString();
        EXPECT_FALSE(sql.contains(QLatin1String("0001"))) << sql.toStdString();
        EXPECT_FALSE(sql.contains(QLatin1String("WHERE"))) << sql.toStdString();
    }
}

// Positions count characters from 1. "{ma_choferes.codigo}" is 20 characters, so in
// "{ma_choferes.codigo} = " the end falls after 23 and the error is at 24; in ">= '0001" the
// unclosed quote stands at 25.
TEST_F(PruebaSeleccion, FormulaMalEscritaDiceLaPosicion) {
    const struct {
        const char* formula;
        int posicion;
    } casos[] = {
        {"{ma_choferes.codigo} = ", 24},                         // nothing after the operator
        {"{ma_choferes.codigo} >= '0001", 25},                   // text not closed
        {"{ma_choferes.codigo '0001'", 1},                       // field not closed
        {"{codigo} = '1'", 1},                                   // field without table
        {"{ma_choferes.codigo} == '1'", 23},                     // two operators
        {"{ma_choferes.codigo} ~ '1'", 22},                      // unknown operator
        {"({ma_choferes.codigo} = '1'", 28},                     // parenthesis not closed
        {"{ma_choferes.codigo} = '1' AND", 31},                  // nothing after AND
        {"{ma_choferes.codigo} = '1' XOR {t.c} = '2'", 28},      // unknown joiner
        {"{ma_choferes.codigo} = 1.2.3", 24},                    // bad number
        {"'a' = 'b' )", 11},                                     // stray parenthesis
    };
    // Every case must throw FormulaInvalida and name its position as "posición N:".
    for (const auto& c : casos) {
        try {
            FormulaSeleccion::analiza(QString::fromUtf8(c.formula));
            ADD_FAILURE() << "sin error: " << c.formula;
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.Number, NumeroErrorReporte::FormulaInvalida);
            EXPECT_TRUE(e.Description.contains(QStringLiteral("posición %1:").arg(c.posicion)))
                << c.formula << " -> " << e.Description.toStdString();
        }
    }
}

// A flat chain of 20000 OR terms must parse (codes 0000 to 19999 cover all six rows); only nesting
// depth is bounded, so 5000 parentheses or 5000 NOTs fail with the "anidada demasiado" message.
TEST_F(PruebaSeleccion, CadenasLargasSiAnidamientoSinFinNo) {
    QStringList terminos;
    for (int i = 0; i < 20000; ++i) terminos << QStringLiteral("{ma_choferes.codigo} = '%1'").arg(i, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(codigos(terminos.join(QStringLiteral(" OR "))), QStringLiteral("0001,0002,0003,0005,0010,0012"));
    EXPECT_EQ(codigos(QStringLiteral("((((({ma_choferes.codigo} = '0002')))))")), QStringLiteral("0002"));
    for (const QString& f : {QString(5000, u'(') + QStringLiteral("'a' = 'a'") + QString(5000, u')'),
                             QStringLiteral("NOT ").repeated(5000) + QStringLiteral("'a' = 'a'")}) {
        try {
            FormulaSeleccion::analiza(f);
            ADD_FAILURE();
        } catch (const ErrorSistema& e) {
            EXPECT_TRUE(e.Description.contains(QStringLiteral("anidada demasiado"))) << e.Description.left(200).toStdString();
        }
    }
}

// Unknown fields are reported by generaReporte, reached through codigos, since only there is the
// table known. In the first case "{ma_choferes.codigo} = '1' AND " takes 31 characters, so the
// unknown field starts at 32.
TEST_F(PruebaSeleccion, CampoDesconocidoDiceCualYDonde) {
    const struct {
        const char* formula;
        const char* texto;
    } casos[] = {
        {"{ma_choferes.codigo} = '1' AND {ma_choferes.codigox} = '2'", "posición 32: el campo {ma_choferes.codigox}"},
        {"{ma_vehiculos.patente} = 'x'", "posición 1: el campo {ma_vehiculos.patente}"},
    };
    for (const auto& c : casos) {
        try {
            codigos(QString::fromUtf8(c.formula));
            ADD_FAILURE() << "sin error: " << c.formula;
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.Number, NumeroErrorReporte::CampoDesconocido);
            EXPECT_TRUE(e.Description.contains(QString::fromUtf8(c.texto))) << e.Description.toStdString();
        }
    }
}

TEST_F(PruebaSeleccion, CamposDeOrden) {
    // "-" sorts descending, so the codes come out reversed.
    EXPECT_EQ(codigos({}, {QStringLiteral("-{ma_choferes.codigo}")}), QStringLiteral("0012,0010,0005,0003,0002,0001"));
    // Nulls first; texts without regard to case or trailing blanks.
    EXPECT_EQ(codigos({}, {QStringLiteral("+{ma_choferes.apellido}")}), QStringLiteral("0010,0002,0005,0003,0001,0012"));
    // Blanks around the sign and inside the braces are accepted. File number ascending with nulls
    // first: 0005 (NULL), 0012 (9), 0002 (12), then the tie at 57 broken by descending code, 0010
    // before 0001, then 0003 (300).
    EXPECT_EQ(codigos({}, {QStringLiteral(" + { ma_choferes.numero legajo } "), QStringLiteral("-{ma_choferes.codigo}")}),
              QStringLiteral("0005,0012,0002,0010,0001,0003"));
    // One empty entry: the report's default sort.
    EXPECT_EQ(codigos(QStringLiteral("{ma_choferes.codigo} < '0004'"), {QString()}), QStringLiteral("0001,0002,0003"));

    // A field without braces, a sign other than + or -, and an unknown field each throw.
    EXPECT_THROW(codigos({}, {QStringLiteral("+ma_choferes.codigo")}), ErrorSistema);
    EXPECT_THROW(codigos({}, {QStringLiteral("*{ma_choferes.codigo}")}), ErrorSistema);
    EXPECT_THROW(codigos({}, {QStringLiteral("+{ma_choferes.nada}")}), ErrorSistema);
}

} // namespace
