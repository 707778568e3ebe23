// Print lines of commercial documents when a query fails while its rows
// are read (a view whose CONVERT fails on one row): one box per failure,
// and a build that cannot read a query to its end writes nothing.

#include "printing/documents/BaseComprobantes.h"
#include "common/DialogosGuion.h"
#include "db/DB_Dll.h"

#include <deque>

namespace {

// The scripted dialogs, with a change to the database made on the main
// connection (inside the build's transaction) while the first box is open.
class CambioAlAvisar : public DialogosGuion {
public:
    explicit CambioAlAvisar(QString cambio) : cambio_(std::move(cambio)) {}
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override {
        if (!cambio_.isEmpty() && cantidadMensajes() == 0) gBaseDatos().gCnn().ExecuteLote(cambio_);
        return DialogosGuion::MsgBox(texto, estilo, titulo);
    }

private:
    QString cambio_;
};

class LecturaFallida : public PruebaAuxiliarComprobantes {
protected:
    // `vista` over `tabla`, its rows failing where T_FALLA holds no number
    // for their ID.
    static void vistaQueFalla(const QString& vista, const QString& tabla, int idQueFalla) {
        ejecuta(QStringLiteral("CREATE TABLE T_FALLA (ID INTEGER PRIMARY KEY, v VARCHAR(10)); "
                               "INSERT INTO T_FALLA VALUES (%1, 'x'); DROP VIEW %2; "
                               "CREATE VIEW %2 AS SELECT t.* FROM %3 t LEFT JOIN T_FALLA f ON f.ID = t.ID "
                               "WHERE CONVERT(INT, COALESCE(f.v, '0')) >= 0")
                    .arg(idQueFalla)
                    .arg(vista, tabla));
    }
};

// The document walk over documents 1, 2, 6 and 8 failing at its third row,
// and the item walk of ND 0001-00000300 A failing at its third item:
// - Abort or Ignore at the database class's box ("AbrirRecordset") end the
//   build with nothing written and no second box, the mend made at that
//   box or not;
// - Retry there with a row already read changed meets a failure the
//   recordset keeps: the builder shows it once, OK only, and ends the build
//   (a Retry of its own could only meet it again).
TEST_F(LecturaFallida, UnaCajaPorFallaYNadaEscritoSinLasFilas) {
    struct Caso {
        const char* nombre;
        bool insumos;   // the item walk fails (else the document walk)
        std::deque<int> respuestas;
        QString cambio;
        QStringList rutinas;   // of the boxes shown, in order
    };
    const QString abrir = QStringLiteral("AbrirRecordset"), propia = QStringLiteral("GeneraAuxiliarComprobantes");
    const QString arreglaDocumento = QStringLiteral("UPDATE T_FALLA SET v = '6'");
    const QString cambiaDocumento = arreglaDocumento + QStringLiteral("; UPDATE MV_CPTE SET Nombre = 'Otro' WHERE ID = 1");
    const QString arreglaInsumo = QStringLiteral("UPDATE T_FALLA SET v = '5'");
    const QString cambiaInsumo =
        arreglaInsumo + QStringLiteral("; UPDATE MV_CPTEINSUMOS SET Descripcion = 'Otro' WHERE ID = 3");
    const int reintentos[] = {Respuesta::Retry, Respuesta::Retry, Respuesta::Retry, Respuesta::Retry};
    const std::deque<int> reintenta(std::begin(reintentos), std::end(reintentos));
    std::deque<int> ignoraYReintenta = reintenta;
    ignoraYReintenta.push_front(Respuesta::Ignore);
    const Caso casos[] = {
        {"documents: abort", false, {Respuesta::Abort}, {}, {abrir}},
        {"documents: ignore", false, {Respuesta::Ignore}, {}, {abrir}},
        {"documents: ignore, the row mended, retry", false, ignoraYReintenta, arreglaDocumento, {abrir}},
        {"documents: retry, a row already read changed", false, reintenta, cambiaDocumento, {abrir, propia}},
        {"items: abort", true, {Respuesta::Abort}, {}, {abrir}},
        {"items: ignore, the row mended, retry", true, ignoraYReintenta, arreglaInsumo, {abrir}},
        {"items: retry, a row already read changed", true, reintenta, cambiaInsumo, {abrir, propia}},
    };
    const QStringList antes = todo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ejecuta(QStringLiteral("DROP TABLE IF EXISTS T_FALLA"));
        if (c.insumos)
            vistaQueFalla(QStringLiteral("V_MV_CPTEINSUMOS"), QStringLiteral("MV_CPTEINSUMOS"), 5);
        else
            vistaQueFalla(QStringLiteral("V_MV_CPTE"), QStringLiteral("MV_CPTE"), 6);
        Llamada l;
        if (c.insumos) {
            l.documento(QStringLiteral("ND"), QStringLiteral("000100000300A"));
        } else {
            l.tc = QStringLiteral("FC");
            l.listaIds = QStringLiteral("1,2,6,8");
        }
        CambioAlAvisar dialogos(c.cambio);
        dialogos.respuestas = c.respuestas;
        estableceDialogos(&dialogos);
        const bool hecho = genera(l);
        estableceDialogos(&entorno.dialogos);
        EXPECT_FALSE(hecho);
        EXPECT_EQ(todo(), antes);
        QStringList rutinas;
        for (const auto& m : dialogos.mostrados)
            rutinas << (m.titulo.contains(QStringLiteral(" - AbrirRecordset ")) ? abrir
                        : m.titulo.contains(QStringLiteral(" - GeneraAuxiliarComprobantes ")) ? propia
                                                                                              : m.titulo);
        EXPECT_EQ(rutinas.join(u',').toStdString(), c.rutinas.join(u',').toStdString());
        // The builder's box tells a failure no answer could get past: OK only.
        if (rutinas.size() > 1) {
            EXPECT_EQ(dialogos.mostrados.back().estilo, Estilo::OKOnly + Estilo::Critical);
        }
        ejecuta(QStringLiteral("DROP VIEW %1; CREATE VIEW %1 AS SELECT * FROM %2")
                    .arg(c.insumos ? QStringLiteral("V_MV_CPTEINSUMOS") : QStringLiteral("V_MV_CPTE"),
                         c.insumos ? QStringLiteral("MV_CPTEINSUMOS") : QStringLiteral("MV_CPTE")));
    }
    // Mended, the same builds are written.
    Llamada documentos;
    documentos.listaIds = QStringLiteral("1,2,6,8");
    EXPECT_TRUE(genera(documentos));
    QStringList escritos = delPuesto(QStringLiteral("IDCOMPROBANTE"));
    escritos.removeDuplicates();
    EXPECT_EQ(escritos.size(), 4);
}

} // namespace
