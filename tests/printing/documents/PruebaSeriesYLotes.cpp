// Batch and series lists: splitting a "|" list, pairing batches with the
// quantities taken from them, and what an unreadable quantity does.

#include "printing/documents/BaseComprobantes.h"
#include "platform/Dialogos.h"
#include "printing/documents/SeriesYLotes.h"

#include <QStringList>

namespace {

class PruebaSeriesYLotes : public PruebaConEntorno {};

TEST_F(PruebaSeriesYLotes, SeparaLasEntradas) {
    const std::pair<QString, QStringList> casos[] = {
        {"A|B|C", {"A", "B", "C", ""}},
        {"A|B|C|", {"A", "B", "C", ""}},
        {"|A", {"A", ""}},
        {"", {""}},
        {"   ", {""}},
        {"A||B", {"A", "", "B", ""}},
        {"A", {"A", ""}},
        {" A | B", {"A", "B", ""}},
        {"||A", {"", "A", ""}},
        {"|", {""}},
    };
    for (const auto& [texto, esperadas] : casos) {
        SCOPED_TRACE(texto.toStdString());
        QStringList elementos{"viejo", "contenido"};
        Cuenta_Series_Y_Lotes(texto, elementos);
        EXPECT_EQ(elementos, esperadas);
    }
    // Lists of any length: 40,000 entries.
    QStringList muchos;
    for (int i = 0; i < 40000; ++i) muchos << QString::number(i);
    QStringList elementos;
    Cuenta_Series_Y_Lotes(muchos.join(u'|'), elementos);
    ASSERT_EQ(elementos.size(), 40001);
    EXPECT_EQ(elementos[39999], QStringLiteral("39999"));
}

TEST_F(PruebaSeriesYLotes, LotesConCantidadMayorQueCero) {
    struct Caso {
        QString lotes, cantidades, resultado;
    };
    const Caso casos[] = {
        {"B1|B2|B3|", "2|0|1|", "B1 B3 "},
        {"B1|B2|", "5|", "B1 "},
        {"B1|B2|", "", ""},
        {"B1|B2|B3|", "-1|x|0,5|", "B3 "},
        {"B1|B2|", "1|1|1|1|", "B1 B2 "},
        {"", "1|", ""},
        {" L'1 | L 2 ", "1|2", "L'1 L 2 "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.lotes + u'/' + c.cantidades).toStdString());
        QString lista = c.lotes;
        EXPECT_EQ(Cuenta_Series_Lotes(lista, c.cantidades), c.resultado);
        EXPECT_EQ(lista, c.lotes);
    }
    // Code 255 leaves the caller's list before it is split.
    QString lista = QStringLiteral("B%1 1|%1|B2|").arg(QChar(0xFF));
    // The entry left empty still takes its place (and its blank).
    EXPECT_EQ(Cuenta_Series_Lotes(lista, QStringLiteral("1|1|1|")), QStringLiteral("B 1  B2 "));
    EXPECT_EQ(lista, QStringLiteral("B 1||B2|"));
    // 40,000 batches, one of every two taken.
    QStringList lotes, cantidades;
    for (int i = 0; i < 40000; ++i) {
        lotes << QStringLiteral("L%1").arg(i);
        cantidades << QString::number(i % 2);
    }
    QString larga = lotes.join(u'|');
    const QString r = Cuenta_Series_Lotes(larga, cantidades.join(u'|'));
    EXPECT_EQ(r.count(u' '), 20000);
    EXPECT_TRUE(r.endsWith(QStringLiteral(" L39999 ")));
}

TEST_F(PruebaSeriesYLotes, CantidadIlegibleVaAlDialogoDeLaBase) {
    // A quantity beyond the amount range: the database class's dialog under
    // the routine's name. Ignore leaves that batch out.
    const QString cantidades = QStringLiteral("1|99999999999999999999|1|");
    entorno.dialogos.respuestas = {Respuesta::Ignore};
    QString lista = QStringLiteral("B1|B2|B3|");
    EXPECT_EQ(Cuenta_Series_Lotes(lista, cantidades), QStringLiteral("B1 B3 "));
    ASSERT_EQ(entorno.dialogos.mostrados.size(), 1u);
    EXPECT_TRUE(entorno.dialogos.mostrados[0].titulo.contains(QLatin1String("Cuenta_Series_Lotes")))
        << entorno.dialogos.mostrados[0].titulo.toStdString();
    EXPECT_TRUE(entorno.dialogos.mostrados[0].texto.contains(QLatin1String("Ha ocurrido el Siguiente Error (6)")))
        << entorno.dialogos.mostrados[0].texto.toStdString();

    // Abort leaves at once: nothing.
    entorno.dialogos.mostrados.clear();
    entorno.dialogos.respuestas = {Respuesta::Abort};
    EXPECT_EQ(Cuenta_Series_Lotes(lista, cantidades), QString());
    EXPECT_EQ(entorno.dialogos.mostrados.size(), 1u);
}

} // namespace
