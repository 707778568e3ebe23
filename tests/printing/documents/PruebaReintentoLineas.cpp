// Print lines built while a query of the build fails half-way through its
// rows: the build writes a line for each row it reads, so the rows the
// recordset read ahead before those writes are rows it already holds. The
// row mended and Retry answered in the box of the failure, the lines are
// those of a build without the failure: no line twice, none missing.

#include "printing/documents/BaseComprobantes.h"
#include "db/DB_Dll.h"
#include "db/ado/Ado.h"

#include <QStringList>
#include <functional>

namespace {

// Answers the first box by mending the failing row on the build's own
// connection (the build holds its transaction) and Retry; any later box
// leaves.
class EnmiendaYReintenta : public DialogosGuion {
public:
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override {
        DialogosGuion::MsgBox(texto, estilo, titulo);
        if (cantidadMensajes() > 1) return Respuesta::Abort;
        gBaseDatos().gCnn().Execute(QStringLiteral("DELETE FROM FALLA_PRUEBA"));
        return Respuesta::Retry;
    }
};

class ReintentoLineas : public PruebaAuxiliarComprobantes {
protected:
    // Every column of the workstation's lines but their identity.
    static QStringList lineas(QString columnas = QStringLiteral("TC IDCOMPROBANTE IDCOMPLEMENTO TIPO SECCION "
                                                               "Encabezado PieDePagina IMPORTEENLETRAS "
                                                               "CANTIDAD_ORIGEN")) {
        if (columnas.endsWith(u"CANTIDAD_ORIGEN"))
            for (int i = 1; i <= 17; ++i) columnas += QStringLiteral(" COLUMNA%1").arg(i);
        return filas(columnas, QStringLiteral("puesto1|operador"));
    }
};

TEST_F(ReintentoLineas, ReintentarTrasEnmendarLaFilaNoRepiteLineas) {
    struct Caso {
        const char* nombre;
        std::function<void(Llamada&)> llamada;
        // The view read by the walk that fails, and its definition up to
        // the condition that fails at the row FALLA_PRUEBA names.
        const char* vista;
        const char* definicion;
        long filaQueFalla;   // ID of the row, the third one read
        const char* lineaUnica;   // "TIPO|COLUMNA1" of a line written once
    };
    const Caso casos[] = {
        {"the documents",
         [](Llamada& l) {
             l.tc = QStringLiteral("FC");
             l.listaIds = QStringLiteral("1,2,6,8");
         },
         "V_MV_CPTE",
         "SELECT c.* FROM MV_CPTE c WHERE NOT EXISTS (SELECT 1 FROM TA_CPTE t WHERE t.Codigo = c.TC AND "
         "t.SISTEMA = 'Compras') AND",
         6, nullptr},
        {"the items", [](Llamada& l) { l.documento(QStringLiteral("ND"), QStringLiteral("000100000300A")); },
         "V_MV_CPTEINSUMOS", "SELECT c.* FROM MV_CPTEINSUMOS c WHERE", 5, "IN|ART2"},
    };
    ejecuta(QStringLiteral("CREATE TABLE FALLA_PRUEBA (ID INT, v VARCHAR(10))"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Llamada l;
        c.llamada(l);
        ASSERT_TRUE(genera(l));
        const QStringList sinFalla = lineas();

        ejecuta(QStringLiteral("DROP VIEW %1").arg(QLatin1String(c.vista)));
        ejecuta(QStringLiteral("CREATE VIEW %1 AS %2 CONVERT(INT, coalesce((SELECT v FROM FALLA_PRUEBA f "
                               "WHERE f.ID = c.ID), '0')) >= 0")
                    .arg(QLatin1String(c.vista), QLatin1String(c.definicion)));
        ejecuta(QStringLiteral("INSERT INTO FALLA_PRUEBA VALUES (%1, 'x')").arg(c.filaQueFalla));

        EnmiendaYReintenta respuestas;
        estableceDialogos(&respuestas);
        Llamada otra;
        c.llamada(otra);
        const bool completo = genera(otra);
        estableceDialogos(&entorno.dialogos);
        EXPECT_TRUE(completo);
        ASSERT_EQ(respuestas.cantidadMensajes(), 1);
        EXPECT_TRUE(respuestas.ultimoMensaje()->titulo.contains(QStringLiteral("AbrirRecordset")))
            << respuestas.ultimoMensaje()->titulo.toStdString();
        const QStringList conFalla = lineas();
        EXPECT_EQ(conFalla.join(u'\n').toStdString(), sinFalla.join(u'\n').toStdString());
        if (c.lineaUnica) {
            EXPECT_EQ(lineas(QStringLiteral("TIPO COLUMNA1")).count(QLatin1String(c.lineaUnica)), 1);
        }
    }
}

} // namespace
