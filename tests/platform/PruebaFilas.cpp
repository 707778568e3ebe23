// The compact rows give back every value as it went in (kind, Null apart
// from an empty text, dates with their time spec), rows of different
// lengths, rows written again and single values changed.

#include "platform/Filas.h"

#include <QDate>
#include <QTime>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Same kind and same value (QVariant's == converts between kinds).
void mismoValor(const QVariant& a, const QVariant& b, const char* caso) {
    SCOPED_TRACE(caso);
    EXPECT_EQ(a.isValid(), b.isValid());
    EXPECT_EQ(a.typeId(), b.typeId());
    EXPECT_EQ(a, b);
    if (a.typeId() == QMetaType::QString) {
        EXPECT_EQ(a.toString().isNull(), b.toString().isNull());
    }
    if (a.typeId() == QMetaType::QByteArray) {
        EXPECT_EQ(a.toByteArray().isNull(), b.toByteArray().isNull());
    }
    if (a.typeId() == QMetaType::QDateTime) {
        EXPECT_EQ(a.toDateTime().timeSpec(), b.toDateTime().timeSpec());
        EXPECT_EQ(a.toDateTime().offsetFromUtc(), b.toDateTime().offsetFromUtc());
        EXPECT_EQ(a.toDateTime().time(), b.toDateTime().time());
    }
}

} // namespace

TEST(Filas, CadaValorVuelveComoEntro) {
    const QDate dia(2026, 12, 15);
    const QTime hora(13, 45, 7, 250);
    const struct {
        const char* caso;
        QVariant valor;
    } casos[] = {
        {"nulo", QVariant()},
        {"texto vacío", QVariant(QStringLiteral(""))},
        {"texto nulo", QVariant(QString())},
        {"texto con acentos y ñ", QVariant(QStringLiteral("Núñez D'Angelo  "))},
        {"par sustituto", QVariant(QString::fromUcs4(U"\U0001F600 x"))},
        {"sustituto suelto", QVariant(QString(QChar(0xD800)) + QStringLiteral("a"))},
        {"entero grande", QVariant(qlonglong(-9007199254740993LL))},
        {"real", QVariant(10.125)},
        {"lógico", QVariant(true)},
        {"binario con ceros", QVariant(QByteArray("a\0b", 3))},
        {"binario vacío", QVariant(QByteArray(""))},
        {"binario nulo", QVariant(QByteArray())},
        {"fecha local", QVariant(QDateTime(dia, hora))},
        {"fecha UTC", QVariant(QDateTime(dia, hora, Qt::UTC))},
        {"fecha con desplazamiento", QVariant(QDateTime(dia, hora, Qt::OffsetFromUTC, -3 * 3600))},
        {"fecha inválida", QVariant(QDateTime())},
        {"entero de 32 bits", QVariant(int(7))},
        {"solo fecha", QVariant(dia)},
    };
    std::vector<QVariant> fila;
    for (const auto& c : casos) fila.push_back(c.valor);
    datos::Filas filas;
    filas.push_back(fila);
    filas.push_back({});
    filas.push_back({QVariant(QStringLiteral("última"))});
    ASSERT_EQ(filas.size(), 3u);
    ASSERT_EQ(filas.celdas(0), int(fila.size()));
    EXPECT_EQ(filas.celdas(1), 0);
    const std::vector<QVariant> leida = filas[0];
    ASSERT_EQ(leida.size(), fila.size());
    for (size_t i = 0; i < fila.size(); ++i) {
        mismoValor(filas.valor(0, int(i)), fila[i], casos[i].caso);
        mismoValor(leida[i], fila[i], casos[i].caso);
    }
    EXPECT_FALSE(filas.valor(0, int(fila.size())).isValid());   // beyond the row
    EXPECT_FALSE(filas.valor(7, 0).isValid());                  // beyond the rows
    EXPECT_EQ(filas.valor(2, 0).toString(), QStringLiteral("última"));
    EXPECT_THROW(filas.at(3), std::out_of_range);

    // A text is seen in place as its UTF-8 bytes.
    const datos::Filas::Celda c = filas.celda(0, 3);
    ASSERT_EQ(c.tipo, datos::Filas::Tipo::Texto);
    EXPECT_EQ(QByteArray(c.bytes, c.largo), QStringLiteral("Núñez D'Angelo  ").toUtf8());
    EXPECT_EQ(filas.celda(0, 6).entero, -9007199254740993LL);
}

TEST(Filas, FilasReescritasYValoresCambiados) {
    datos::Filas filas;
    for (int i = 0; i < 3; ++i)
        filas.push_back({QVariant(qlonglong(i)), QVariant(QStringLiteral("fila %1").arg(i)), QVariant()});
    filas.reemplaza(1, {QVariant(qlonglong(10)), QVariant(QStringLiteral("otra, más larga")), QVariant(2.5)});
    filas.fija(0, 2, QVariant(QStringLiteral("antes nulo")));
    filas.fija(2, 0, QVariant(QStringLiteral("antes número")));
    filas.fija(2, 4, QVariant(true));   // beyond the row: it grows

    EXPECT_EQ(filas.valor(0, 0).toLongLong(), 0);
    EXPECT_EQ(filas.valor(0, 2).toString(), QStringLiteral("antes nulo"));
    EXPECT_EQ(filas.valor(1, 0).toLongLong(), 10);
    EXPECT_EQ(filas.valor(1, 1).toString(), QStringLiteral("otra, más larga"));
    EXPECT_EQ(filas.valor(1, 2).toDouble(), 2.5);
    EXPECT_EQ(filas.valor(2, 0).toString(), QStringLiteral("antes número"));
    EXPECT_EQ(filas.valor(2, 1).toString(), QStringLiteral("fila 2"));
    EXPECT_EQ(filas.celdas(2), 5);
    EXPECT_FALSE(filas.valor(2, 3).isValid());
    EXPECT_EQ(filas.valor(2, 4).toBool(), true);

    std::vector<std::vector<QVariant>> recorridas;
    for (const auto& f : filas) recorridas.push_back(f);
    ASSERT_EQ(recorridas.size(), 3u);
    EXPECT_EQ(recorridas[1][1].toString(), QStringLiteral("otra, más larga"));

    datos::Filas movidas = std::move(filas);
    EXPECT_EQ(movidas.size(), 3u);
    movidas.clear();
    EXPECT_TRUE(movidas.empty());
}

// Values written one by one as a database backend writes them: a date by
// its parts is the date QDateTime makes of them (an offset of 0 is UTC),
// texts of any length (the length byte's limit around 128), many rows
// (the block grows), and a copy that keeps its values when the original
// changes or is cleared.
TEST(Filas, EscritasPorPartesYCopiadas) {
    const struct {
        qint64 dia;
        int ms;
        int desplazamiento;
    } fechas[] = {{2461390, 0, -3 * 3600}, {2461390, 86399999, 0}, {2415021, 45296000, 14 * 3600},
                  {2465424, 1000, -10 * 3600 - 1800}};
    const std::vector<int> largos = {0, 1, 127, 128, 129, 300, 2000};
    datos::Filas filas;
    const int kFilas = 5000;
    for (int f = 0; f < kFilas; ++f) {
        const auto& x = fechas[f % 4];
        const QByteArray texto = QByteArray(largos[size_t(f) % largos.size()], char('a' + f % 26)) + "ñ";
        filas.empiezaFila(4);
        filas.fechaFija(x.dia, x.ms, x.desplazamiento);
        filas.textoUtf8(texto.constData(), texto.size());
        filas.entero(f);
        filas.textoUtf8(nullptr, 0);
    }
    auto debida = [&](int f) {
        const auto& x = fechas[f % 4];
        return std::vector<QVariant>{
            QVariant(QDateTime(QDate::fromJulianDay(x.dia), QTime::fromMSecsSinceStartOfDay(x.ms), Qt::OffsetFromUTC,
                               x.desplazamiento)),
            QVariant(QString::fromUtf8(QByteArray(largos[size_t(f) % largos.size()], char('a' + f % 26)) + "ñ")),
            QVariant(qlonglong(f)), QVariant(QString())};
    };
    auto compara = [&](const datos::Filas& d, const char* caso) {
        ASSERT_EQ(d.size(), size_t(kFilas)) << caso;
        std::vector<QVariant> leida;
        for (int f = 0; f < kFilas; f += 7) {
            d.leeFila(size_t(f), leida);
            const auto v = debida(f);
            ASSERT_EQ(leida.size(), v.size());
            for (size_t i = 0; i < v.size(); ++i) mismoValor(leida[i], v[i], caso);
        }
    };
    compara(filas, "escritas");
    EXPECT_EQ(filas.valor(1, 0).toDateTime().timeSpec(), Qt::UTC);

    datos::Filas copia = filas;
    filas.fija(0, 2, QVariant(QStringLiteral("cambiada")));
    EXPECT_EQ(filas.valor(0, 2).toString(), QStringLiteral("cambiada"));
    filas.clear();
    EXPECT_TRUE(filas.empty());
    compara(copia, "copia");
    datos::Filas asignada;
    asignada.push_back({QVariant(1.5)});
    asignada = copia;
    compara(asignada, "asignada");
}

// Rows read one after the other into the same values (as a recordset walks
// them): each value as it was written, whatever the value read before it in
// that place, and the values a caller kept from earlier rows unchanged.
TEST(Filas, LeidasUnaTrasOtraEnLosMismosValores) {
    const std::vector<QVariant> valores = {
        QVariant(QStringLiteral("abc")),    QVariant(QStringLiteral("abcdefghij")), QVariant(QStringLiteral("ab")),
        QVariant(QStringLiteral("")),       QVariant(QString()),                    QVariant(QStringLiteral("")),
        QVariant(QStringLiteral("ñandú")),  QVariant(QStringLiteral("xyz")),        QVariant(qlonglong(5)),
        QVariant(QStringLiteral("z")),      QVariant(QString()),                    QVariant(QStringLiteral("fin")),
        QVariant(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::OffsetFromUTC, -3 * 3600)),
        QVariant(QDateTime(QDate(1950, 12, 31), QTime(23, 59, 59, 999), Qt::OffsetFromUTC, -3 * 3600)),
        QVariant(QDateTime(QDate(2026, 7, 1), QTime(0, 0), Qt::OffsetFromUTC, 2 * 3600)),
        QVariant(QDateTime(QDate(2026, 7, 2), QTime(1, 2, 3), Qt::UTC)),
        QVariant(QDateTime(QDate(2026, 7, 3), QTime(4, 5, 6), Qt::UTC)),
        QVariant(QDateTime(QDate(2026, 7, 4), QTime(7, 8, 9))),
        QVariant(QDateTime(QDate(2026, 7, 5), QTime(7, 8, 9), Qt::OffsetFromUTC, 2 * 3600)),
        QVariant(QDateTime()),
        QVariant(QDateTime(QDate(2026, 7, 6), QTime(0, 0, 1), Qt::OffsetFromUTC, 2 * 3600)),
        QVariant(QDateTime(QDate(2026, 7, 7), QTime(12, 0), Qt::OffsetFromUTC, 2 * 3600))};
    datos::Filas filas;
    for (const QVariant& v : valores) filas.push_back({v, v});
    std::vector<QVariant> actual;
    std::vector<QVariant> guardados;
    for (size_t f = 0; f < valores.size(); ++f) {
        filas.leeFila(f, actual);
        ASSERT_EQ(actual.size(), 2u);
        mismoValor(actual[0], valores[f], "leído");
        mismoValor(actual[1], valores[f], "leído");
        if (valores[f].typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(actual[0].toDateTime().date(), valores[f].toDateTime().date());
            EXPECT_EQ(actual[0].toDateTime().toString(Qt::ISODateWithMs), valores[f].toDateTime().toString(Qt::ISODateWithMs));
        }
        if (f % 2) guardados.push_back(actual[0]);
    }
    for (size_t i = 0; i < guardados.size(); ++i) {
        mismoValor(guardados[i], valores[2 * i + 1], "guardado");
        if (guardados[i].typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(guardados[i].toDateTime().date(), valores[2 * i + 1].toDateTime().date());
        }
    }
}

// Rows copied one by one, and rows written as a block and read back from
// it (how a report keeps its rows in a file), give back the same values; a
// block holds no value kept apart, and a damaged block gives no rows.
TEST(Filas, CopiadasYVueltasDesdeUnBloque) {
    const QDateTime fecha(QDate(2026, 12, 15), QTime(9, 30), Qt::OffsetFromUTC, -3 * 3600);
    datos::Filas filas;
    filas.push_back({QVariant(QStringLiteral("Núñez")), QVariant(qlonglong(-5)), QVariant(2.5), QVariant()});
    filas.push_back({QVariant(QString(300, u'x')), QVariant(true), QVariant(fecha), QVariant(QByteArray("a\0b", 3))});
    filas.push_back({});
    filas.push_back({QVariant(QStringLiteral("antes"))});
    filas.fija(3, 1, QVariant(QStringLiteral("escrita otra vez")));   // this row's bytes now lie at the end
    filas.push_back({QVariant(QStringLiteral("última"))});

    auto igualesA = [&](const datos::Filas& otras, const char* caso) {
        SCOPED_TRACE(caso);
        ASSERT_EQ(otras.size(), filas.size());
        for (size_t f = 0; f < filas.size(); ++f) {
            ASSERT_EQ(otras.celdas(f), filas.celdas(f));
            for (int c = 0; c < filas.celdas(f); ++c) mismoValor(otras.valor(f, c), filas.valor(f, c), "valor");
        }
    };
    datos::Filas copia;
    for (size_t f = 0; f < filas.size(); ++f) copia.copiaFila(filas, f);
    igualesA(copia, "copiadas");

    QByteArray bloque("previo");
    ASSERT_TRUE(filas.vuelca(bloque));
    ASSERT_TRUE(bloque.startsWith("previo"));
    datos::Filas leidas;
    leidas.push_back({QVariant(QStringLiteral("se va"))});
    ASSERT_TRUE(leidas.carga(bloque.constData() + 6, size_t(bloque.size() - 6)));
    igualesA(leidas, "desde el bloque");

    // A value kept apart (a date without time) is copied, but no block holds it.
    datos::Filas apartes;
    apartes.push_back({QVariant(QDate(2026, 1, 2)), QVariant(QStringLiteral("x"))});
    datos::Filas copiaApartes;
    copiaApartes.copiaFila(apartes, 0);
    mismoValor(copiaApartes.valor(0, 0), QVariant(QDate(2026, 1, 2)), "aparte copiado");
    QByteArray sinNada;
    EXPECT_FALSE(apartes.vuelca(sinNada));
    EXPECT_TRUE(sinNada.isEmpty());

    // Damaged blocks: cut short, a row starting past the bytes, too short to hold a count.
    const QByteArray bien = bloque.mid(6);
    QByteArray fuera = bien;
    const std::uint32_t lejos = 0x7FFFFFFF;
    std::memcpy(fuera.data() + 16 + 4, &lejos, 4);
    for (const QByteArray& malo : {bien.left(bien.size() - 1), fuera, bien.left(10)}) {
        datos::Filas r;
        r.push_back({QVariant(qlonglong(1))});
        EXPECT_FALSE(r.carga(malo.constData(), size_t(malo.size())));
        EXPECT_TRUE(r.empty());
    }
}
