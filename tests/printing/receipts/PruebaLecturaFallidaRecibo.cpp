// Receipt print lines when the entry lines cannot be read (the query does
// not open, or fails on its second line: a view whose CONVERT fails on one
// row), or the discount account's table cannot. The database class's box
// is the only one, and the build writes nothing and keeps the caller's
// formulas, whatever the answer there.

#include "printing/receipts/BaseRecibos.h"
#include "common/DialogosGuion.h"

namespace {

class LecturaFallidaRecibo : public BaseRecibos {};

TEST_F(LecturaFallidaRecibo, UnaCajaYNadaEscrito) {
    struct Caso {
        const char* nombre;
        const char* falla;
    };
    const Caso casos[] = {
        {"the entry lines do not open", "DROP VIEW MV_ASIENTOS; CREATE VIEW MV_ASIENTOS AS SELECT * FROM NO_EXISTE"},
        {"the second entry line fails", "UPDATE T_FALLA SET v = 'x' WHERE ID = 22"},
    };
    ejecuta(QStringLiteral("ALTER TABLE MV_ASIENTOS RENAME TO MV_ASIENTOS_T; "
                           "CREATE TABLE T_FALLA (ID INTEGER PRIMARY KEY, v VARCHAR(10)); INSERT INTO T_FALLA VALUES (22, '0')"));
    const QString vista = QStringLiteral(
        "DROP VIEW IF EXISTS MV_ASIENTOS; CREATE VIEW MV_ASIENTOS AS SELECT t.* FROM MV_ASIENTOS_T t "
        "LEFT JOIN T_FALLA f ON f.ID = t.ID WHERE CONVERT(INT, COALESCE(f.v, '0')) >= 0");
    const QStringList antes = todo();
    for (const Caso& c : casos) {
        for (const int respuesta : {Respuesta::Abort, Respuesta::Ignore}) {
            SCOPED_TRACE(c.nombre);
            SCOPED_TRACE(respuesta);
            ejecuta(vista + QStringLiteral("; UPDATE T_FALLA SET v = '0'"));
            ejecuta(QLatin1String(c.falla));
            entorno.dialogos.mostrados.clear();
            entorno.dialogos.respuestas = {respuesta, Respuesta::Ignore, Respuesta::Ignore};
            Llamada l;
            l.documento(QStringLiteral("CB"), QStringLiteral("000100000011X"));
            EXPECT_FALSE(genera(l));
            EXPECT_EQ(todo(), antes);
            EXPECT_EQ(l.formulas, QStringList{QString()});
            ASSERT_EQ(mensajes().size(), 1u);
            EXPECT_TRUE(mensajes().front().contains(QLatin1String(" - AbrirRecordset "))) << mensajes().front().toStdString();
        }
    }
    // The discount account's table, read under its own error dialog: the
    // database class's box is the only one there too, and no receipt is
    // written with its discount line taken for a value.
    ejecuta(vista + QStringLiteral("; UPDATE T_FALLA SET v = '0'; ALTER TABLE TA_CUENTASIVA RENAME TO TA_CUENTASIVA_X"));
    for (const int respuesta : {Respuesta::Abort, Respuesta::Ignore}) {
        SCOPED_TRACE(respuesta);
        entorno.dialogos.mostrados.clear();
        entorno.dialogos.respuestas = {respuesta, Respuesta::Ignore, Respuesta::Ignore};
        Llamada l;
        l.documento(QStringLiteral("CB"), QStringLiteral("000100000011X"));
        EXPECT_FALSE(genera(l));
        EXPECT_EQ(todo(), antes);
        ASSERT_EQ(mensajes().size(), 1u);
        EXPECT_TRUE(mensajes().front().contains(QLatin1String(" - AbrirRecordset "))) << mensajes().front().toStdString();
    }
    ejecuta(QStringLiteral("ALTER TABLE TA_CUENTASIVA_X RENAME TO TA_CUENTASIVA"));

    // Readable again, the receipt is written.
    Llamada l;
    l.documento(QStringLiteral("CB"), QStringLiteral("000100000011X"));
    EXPECT_TRUE(genera(l));
    EXPECT_EQ(delPuesto().size(), 3);
}

} // namespace
