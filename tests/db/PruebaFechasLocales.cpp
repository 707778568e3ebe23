// Dates of the local clock as the database layer makes them: on a day the
// clock does not change, a date with that day's fixed offset; on a day it
// changes, a local-time date. Checked day by day over 1900-2040 against the
// local clock itself, and through the rows a query reads. ctest runs these
// once more under zones with daylight-saving switches and a skipped day
// (America/Sao_Paulo, Europe/Madrid, Pacific/Apia).

#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/ado/Esquema.h"
#include "platform/Fechas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ado;

namespace {

// The offsets of a day's first and last second as the local clock reads
// them. At a switch the clock reads them one way or the other, as its
// previous reading leans (the C library starts from the offset it found
// last): the readings after one of half a year before and after, and of
// the days before and after, are all taken.
std::vector<std::pair<int, int>> extremos(const QDate& dia) {
    std::vector<std::pair<int, int>> r;
    const std::pair<int, QTime> previas[] = {
        {-182, QTime(12, 0)}, {182, QTime(12, 0)}, {-1, QTime(23, 59, 59)}, {1, QTime(0, 0)}};
    for (const auto& [dias, a] : previas) {
        (void)QDateTime(dia.addDays(dias), a).offsetFromUtc();
        const std::pair<int, int> e{QDateTime(dia, QTime(0, 0)).offsetFromUtc(),
                                    QDateTime(dia, QTime(23, 59, 59)).offsetFromUtc()};
        if (std::find(r.begin(), r.end(), e) == r.end()) r.push_back(e);
    }
    return r;
}

// Everything a caller can read of a date. A local-time date is its fields:
// a time the clock shows twice is either instant, as the clock's last
// reading leans.
std::string forma(const QDateTime& f) {
    std::string r = f.toString(Qt::ISODateWithMs).toStdString() + " spec " + std::to_string(int(f.timeSpec()));
    if (f.timeSpec() == Qt::LocalTime) return r;
    return r + " offset " + std::to_string(f.offsetFromUtc()) + " epoch " + std::to_string(f.toMSecsSinceEpoch());
}

// The forms a date of the local clock may have: the fixed offset of its day
// when the day's first and last second have the same offset, else local time.
std::vector<std::string> debidas(const QDate& dia, const QTime& hora, const std::vector<std::pair<int, int>>& e) {
    std::vector<std::string> r;
    for (const auto& [alEmpezar, alTerminar] : e)
        r.push_back(forma(alEmpezar == alTerminar ? QDateTime(dia, hora, Qt::OffsetFromUTC, alEmpezar)
                                                  : QDateTime(dia, hora)));
    return r;
}

bool entre(const std::string& f, const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), f) != v.end(); }

} // namespace

TEST(FechasLocales, DiaTrasDiaComoElRelojLocal) {
    const QTime horas[] = {QTime(0, 0), QTime(0, 30), QTime(1, 30), QTime(2, 30), QTime(12, 0), QTime(23, 59, 59)};
    int distintas = 0;
    for (QDate dia(1900, 1, 1); dia <= QDate(2040, 12, 31); dia = dia.addDays(1)) {
        const auto e = extremos(dia);
        for (const QTime& hora : horas) {
            const std::string hecha = forma(fechas::local(dia, hora));
            const auto debida = debidas(dia, hora, e);
            if (!entre(hecha, debida) && ++distintas <= 10)
                ADD_FAILURE() << dia.toString(Qt::ISODate).toStdString() << ": " << hecha << " / " << debida[0];
        }
    }
    EXPECT_EQ(distintas, 0);
}

TEST(FechasLocales, LeidasDeLaBaseComoElRelojLocal) {
    EntornoPrueba entorno;
    const QString archivo = entorno.archivo(QStringLiteral("fechas.db"));
    creaBaseDatos(archivo, false);
    Connection cnn;
    cnn.Open(cadenaSQLite(archivo));
    cnn.Execute(QStringLiteral("CREATE TABLE F (id INTEGER PRIMARY KEY, fecha DATETIME)"));
    // Every day of 1900-2040 at an hour that turns round the clock, in the
    // stored form, the date-only form and one with a fraction; texts that
    // are no date stay texts.
    cnn.BeginTrans();
    cnn.Execute(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 51500) "
        "INSERT INTO F (id, fecha) SELECT x, CASE x % 7 WHEN 3 THEN date('1900-01-01', '+' || x || ' days') "
        "WHEN 5 THEN strftime('%Y-%m-%d %H:%M:%f', '1900-01-01', '+' || x || ' days', '+' || (x % 24) || ' hours', "
        "'+' || (x % 997) || ' seconds') "
        "ELSE strftime('%Y-%m-%d %H:%M:%S', '1900-01-01', '+' || x || ' days', '+' || (x % 24) || ' hours', "
        "'+' || (x % 59) || ' minutes') END FROM n"));
    cnn.Execute(QStringLiteral("INSERT INTO F VALUES (100001, '2021-02-30 10:00:00'), (100002, '2021-13-01'), "
                               "(100003, 'mañana'), (100004, '2021-03-01 24:00:00'), (100005, NULL)"));
    cnn.CommitTrans();

    Recordset rs;
    rs.Open(QStringLiteral("SELECT id, fecha FROM F WHERE id <= 100000 ORDER BY id"), cnn);
    int distintas = 0, fechasLeidas = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const int x = rs.Fields(0).Value().toInt();
        const QDate dia = QDate(1900, 1, 1).addDays(x);
        int segundos = 0;
        if (x % 7 == 5) segundos = (x % 24) * 3600 + x % 997;
        else if (x % 7 != 3) segundos = (x % 24) * 3600 + (x % 59) * 60;
        const QTime hora = QTime(0, 0).addSecs(segundos);
        const QVariant v = rs.Fields(1).Value();
        const std::string hecha = v.typeId() == QMetaType::QDateTime ? forma(v.toDateTime()) : "no date";
        const auto debida = debidas(dia, hora, extremos(dia));
        ++fechasLeidas;
        if (!entre(hecha, debida) && ++distintas <= 10) ADD_FAILURE() << x << ": " << hecha << " / " << debida[0];
    }
    EXPECT_EQ(distintas, 0);
    EXPECT_EQ(fechasLeidas, 51501);

    // What is no date is read as the text it is; Null stays Null.
    rs.Close();
    rs.Open(QStringLiteral("SELECT fecha FROM F WHERE id > 100000 ORDER BY id"), cnn);
    std::vector<std::string> leidos;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QVariant v = rs.Fields(0).Value();
        leidos.push_back(v.isValid() ? std::string(v.metaType().name()) + " " + v.toString().toStdString() : "NULL");
    }
    EXPECT_EQ(leidos, (std::vector<std::string>{"QString 2021-02-30 10:00:00", "QString 2021-13-01",
                                                "QString mañana", "QString 2021-03-01 24:00:00", "NULL"}));
}
