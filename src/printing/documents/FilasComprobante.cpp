// The small row writers of the document print lines: clearing the
// workstation's rows, section title blocks and blank rows, the closing row
// of the item lines, the header and footer observation rows, and the two
// updates that end a document (amount in words, header observation).

#include "db/DB_Dll.h"
#include "platform/Utiles.h"
#include "printing/documents/GeneraAuxiliarComprobantes.h"

// Deletes every Aux_MV_Cpte row under this workstation's key (CondicionPuesto), not only the
// current document's rows; recorreComprobantes calls it before any document is written, and only
// when not adding to existing rows.
void GeneradorAuxiliarComprobantes::BorraAuxiliar() {
    Ejecuta(QStringLiteral("DELETE Aux_MV_Cpte where ") + CondicionPuesto() + QStringLiteral(" "));
}

// Writes lineasTitulo rows: the title row (Tipo 'M', tituloSeccion in Seccion) at position n/2 and
// blank rows elsewhere. With 5 lines, m is 2, giving blank, blank, title, blank, blank. With 4
// lines, the title is third. Because the loop is do-while, a count of 0 or less still writes one
// row: i starts at 0, which equals m, so that row is the title.
void GeneradorAuxiliarComprobantes::AgregaTitulo() {
    const int n = lineasTitulo;
    const int m = n / 2;   // toward zero
    int i = 0;
    do {
        if (i == m)
            Ejecuta(QStringLiteral("INSERT INTO Aux_MV_Cpte (Usuario, TC , IdComprobante , IdComplemento , Tipo , "
                                   "Seccion) VALUES (") +
                    ValoresClave() + QStringLiteral(",'M',") + Texto(tituloSeccion) + QStringLiteral(")"));
        else
            AgregaLineaBlanco();
        ++i;
    } while (i < n);
}

void GeneradorAuxiliarComprobantes::AgregaLineaBlanco() {
    Ejecuta(QStringLiteral("INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,Tipo) VALUES (") +
            ValoresClave() + QStringLiteral(",'3')"));
}

// The closing row of the item lines, Tipo 'ZZ', with textoLotes carried in SECCION.
void GeneradorAuxiliarComprobantes::AgregaCierreSeccion() {
    Ejecuta(QStringLiteral("INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) VALUES (") +
            ValoresClave() + QStringLiteral(",'ZZ',") + Texto(textoLotes) + QStringLiteral(")"));
}

// The first observation of the current document that meets `condicion`
// (lowest ID first). False when it has none.
bool GeneradorAuxiliarComprobantes::leeObservacion(const QString& condicion, QString& observacion) {
    // `condicion` is appended straight after `filtro` (" WHERE TC = ..."), so it must begin with "
    // AND". The recordset is closed before returning, so each call starts from a closed
    // rsObservaciones_.
    DB_Dll& base = gBaseDatos();
    QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + filtro + condicion + QStringLiteral(" ORDER BY ID");
    base.AbrirRecordset(sql, rsObservaciones_, nullptr, 0, 1, -1, true);
    ExigeConsultaAbierta(rsObservaciones_);
    const bool hay = !rsObservaciones_.EOF_();
    if (hay) observacion = utiles().NoNulo(rsObservaciones_[QStringLiteral("Observacion")]);
    base.CierraRecordset(rsObservaciones_);
    return hay;
}

namespace {
const QString kEncabezado = QStringLiteral(" AND Tipo_Obs = 'EN' ");
const QString kPie = QStringLiteral(" AND (Tipo_Obs = 'PP')");
} // namespace

void GeneradorAuxiliarComprobantes::AgregaEncabezado() {
    // Documents printed for a task (idTarea set) get no header row.
    if (!idTarea.isEmpty()) return;
    QString observacion;
    bool hay = false;
    Paso([&] { hay = leeObservacion(kEncabezado, observacion); });
    // Unlike the footer, the header row is always written, with '.' as its text when the document
    // has no 'EN' observation.
    Ejecuta(QStringLiteral("INSERT INTO Aux_MV_Cpte (Usuario,TC,IdComprobante,IdComplemento,Tipo,Encabezado ) VALUES (") +
            ValoresClave() + QStringLiteral(",'',") + (hay ? Texto(observacion) : QStringLiteral("'.'")) +
            QStringLiteral(")"));
}

void GeneradorAuxiliarComprobantes::AgregaPieDePagina() {
    if (!idTarea.isEmpty()) return;
    QString observacion;
    bool hay = false;
    Paso([&] { hay = leeObservacion(kPie, observacion); });
    // No footer row is written when there is no 'PP' observation.
    if (!hay) return;
    Ejecuta(QStringLiteral("INSERT INTO Aux_MV_Cpte (Usuario,TC,IdComprobante,IdComplemento,Tipo,PieDePagina) VALUES (") +
            ValoresClave() + QStringLiteral(",'',") + Texto(observacion) + QStringLiteral(")"));
}

void GeneradorAuxiliarComprobantes::ActualizaImporteEnLetras() {
    // The update runs through CondicionDocumento, so it reaches every row of the current document
    // under this workstation's key. For that reason escribeComprobante calls it only after all the
    // rows are inserted.
    Ejecuta(QStringLiteral("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = ") + Texto(QStringLiteral(" ") + importeEnLetras) +
            CondicionDocumento());
}

void GeneradorAuxiliarComprobantes::ActualizaEncabezado() {
    // Repeats the header observation on every row of the document already written, or '.' when
    // there is none.
    if (!idTarea.isEmpty()) return;
    QString observacion;
    bool hay = false;
    Paso([&] { hay = leeObservacion(kEncabezado, observacion); });
    Ejecuta(QStringLiteral("UPDATE Aux_MV_Cpte SET Encabezado=") + (hay ? Texto(observacion) : QStringLiteral("'.'")) +
            CondicionDocumento());
}
