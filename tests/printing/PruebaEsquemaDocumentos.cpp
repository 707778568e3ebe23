// The objects and columns that document printing and the print-line
// builders read, each found on a freshly created database.

#include "common/BasePrincipal.h"
#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/ado/Esquema.h"
#include "printing/FormaDePago.h"
#include "printing/ImpresoraComprobante.h"

#include <QStringList>

namespace {

// Checks that a database from ado::creaBaseDatos holds every table, view and column in kObjetos.
// It also checks that the print-line table AUX_MV_CPTE accepts long texts and gives each new row a
// larger ID, and that the demo database carries a paid invoice and invoice-A printer rows. Objeto
// pairs an object name with a column list separated by blanks. columnas splits that list into
// names and keeps bracketed names, which hold blanks or dashes, whole. Each test resets the shared
// databases before opening its own file as the main base and again at the end, so gBaseDatos
// refers only to the file of the running test.
struct Objeto {
    const char* nombre;
    const char* columnas;   // separated by blanks
};

// Written from what each reader names: document printing (report files,
// printer configuration, payment summary, entries, kitchen tickets, the
// selections of the print driver), the document print-line builder and the
// receipt print-line builder.
const Objeto kObjetos[] = {
    {"V_MV_CPTE", "ID TC IDCOMPROBANTE IDCOMPLEMENTO UNEGOCIO Moneda Importe CondicionIva ComprobanteOrigen "
                  "TcOrigen transporte IdVendedor Nombre FECHA CUENTA"},
    {"C_MV_CPTE", "TC IDCOMPROBANTE IDCOMPLEMENTO CUENTA FECHA IMPORTE"},
    {"V_MV_STOCK", "TC IDCOMPROBANTE IDCOMPLEMENTO"},
    {"V_MV_CPTE_ELECTRONICOS", "TC IDCOMPROBANTE"},
    {"V_MV_CPTEINSUMOS", "ID TC IDCOMPROBANTE IDCOMPLEMENTO IdArticulo Descripcion IdUnidad Cantidad Importe "
                         "Importe_S_IVA AlicIVA Total Nro_Lote Nro_Serie PorcDto Impuestos ControladoPor CantidadUd "
                         "IdUnidadBase Equiv_UDBase CANTIDAD_ORIGEN Ud_Pr Importe_Ud Cantidadpreparada "
                         "CANTIDADAFACTURAR"},
    {"VT_V_MV_Insumos_NPPendiente", "TC IDCOMPROBANTE IDARTICULO"},
    {"V_MV_CPTE_Observ", "ID TC IDCOMPROBANTE IDCOMPLEMENTO Tipo_Obs Observacion Importe Importe_S_IVA fechavj NroViaje"},
    {"V_MV_CPTETAREAS", "ID TC IDCOMPROBANTE IDCOMPLEMENTO IDTAREA Descripcion descripcionadicional Horas ValorHora "
                        "Total valorHora_S_Iva"},
    {"V_MV_DIARIOS", "ID TC IDCOMPROBANTE IDCOMPLEMENTO IDTAREA Descripcion Observaciones Minutos"},
    {"V_MA_ARTICULOS", "IDARTICULO DESCRIPCION Pesable talledefault CodigoArtProveedor"},
    {"V_TA_CPTE", "Codigo SISTEMA"},
    {"V_TA_UNIDADNEGOCIO", "CODIGO PDV usaefc ruta_reporte razon_social Cuit"},
    {"MV_APLICACION", "TC Sucursal Numero letra IDCOMPROBANTE TC_PRINT IDCOMPROBANTE_PRINT CUENTA TCO_ORIGEN "
                      "IDCOMPROBANTE_ORIGEN SUCURSAL_ORIGEN NUMERO_ORIGEN LETRA_ORIGEN IMPORTE"},
    {"VE_SALDOAPLICACION", "SALDO TCO_ORIGEN SUCURSAL_ORIGEN NUMERO_ORIGEN LETRA_ORIGEN CUENTA"},
    {"MV_ASIENTOS", "TC SUCURSAL NUMERO LETRA [NUMERO ASIENTO] MES_OPERATIVO PERIODO FECHA FECHASUBDIARIO CUENTA "
                    "IMPORTE CABIMPORTE [DEBE-HABER] Detalle ChPropio NROCOMPROBANTEBANCARIO tj_observaciones IdBanco "
                    "Vencimiento TJ_NroCupon TJ_NroSocio TJ_cuotas"},
    {"MA_CUENTAS", "Codigo Descripcion MedioDePago TipoVista"},
    {"ta_monedas", "Codigo Descripcion"},
    {"TA_CONDIVA", "Codigo DESCRIPCION"},
    {"V_TA_BANCOS", "IDBANCO DESCRIPCION"},
    {"TA_CUENTASIVA", "CB_DESCUENTO PG_DESCUENTO"},
    {"TA_REPORTES", "NOMBRE Archivo Archivo2 Archivo3 Archivo4"},
    {"TA_CONFIG_IMP_CPTE", "TC LETRA USUARIO Impresora CantCopias CantLineas DestinoDefault"},
    {"AUX_MV_CPTE", "ID USUARIO TC IDCOMPROBANTE IDCOMPLEMENTO TIPO SECCION Encabezado PieDePagina IMPORTEENLETRAS "
                    "COLUMNA1 COLUMNA2 COLUMNA3 COLUMNA4 COLUMNA5 COLUMNA6 COLUMNA7 COLUMNA8 COLUMNA9 COLUMNA10 "
                    "COLUMNA11 COLUMNA12 COLUMNA13 COLUMNA14 COLUMNA15 COLUMNA16 COLUMNA17 CANTIDAD_ORIGEN"},
    {"TA_CONFIGURACION", "CLAVE VALOR VALORAUX"},
};

// "[NUMERO ASIENTO]" is the column NUMERO ASIENTO.
QStringList columnas(const char* texto) {
    QStringList r;
    const QString t = QString::fromUtf8(texto);
    qsizetype i = 0;
    while (i < t.size()) {
        // Blanks are skipped one at a time, so repeated or leading blanks never yield an empty
        // name.
        if (t[i] == u' ') {
            ++i;
        } else if (t[i] == u'[') {
            // A bracketed name runs to the next ']' and is stored without its brackets, so
            // "[DEBE-HABER]" gives DEBE-HABER. Every '[' in kObjetos must therefore have a closing
            // ']'.
            const qsizetype f = t.indexOf(u']', i);
            r << t.mid(i + 1, f - i - 1);
            i = f + 1;
        } else {
            // A plain name ends at the next blank or, for the last name, at the end of the text.
            // For example, "TC IDCOMPROBANTE" gives TC, then IDCOMPROBANTE. i is left on the
            // blank, which the first branch then skips.
            qsizetype f = t.indexOf(u' ', i);
            if (f < 0) f = t.size();
            r << t.mid(i, f - i);
            i = f;
        }
    }
    return r;
}

class EsquemaDocumentos : public PruebaConEntorno {
protected:
    void SetUp() override {
        // The databases are dropped first, so the new file becomes the one gBaseDatos opens. The
        // second argument of creaBaseDatos is false here and true in the demo test, which is the
        // test that reads invoice and printer rows.
        reiniciaBasesDatos();
        ado::creaBaseDatos(entorno.archivo(QStringLiteral("nueva.db")), false);
        // A failed ASSERT in SetUp makes Google Test skip the test body, so no check runs against
        // a base that did not open.
        ASSERT_TRUE(abreBasePrincipal(entorno.archivo(QStringLiteral("nueva.db"))).gOpenFlag);
    }
    void TearDown() override { reiniciaBasesDatos(); }
};

TEST_F(EsquemaDocumentos, CadaObjetoYColumnaExisteEnUnaBaseNueva) {
    DB_Dll& b = gBaseDatos();
    for (const Objeto& o : kObjetos) {
        const QString tabla = QString::fromUtf8(o.nombre);
        // ASSERT rather than EXPECT: a missing object ends the test at once instead of also
        // reporting each of its columns as missing.
        ASSERT_TRUE(b.ExisteTablaDB(tabla)) << o.nombre;
        for (const QString& c : columnas(o.columnas))
            EXPECT_TRUE(b.ExisteCampoDB(tabla, c)) << o.nombre << "." << c.toStdString();
    }
    // The look-up tells a missing column or object.
    EXPECT_FALSE(b.ExisteCampoDB(QStringLiteral("AUX_MV_CPTE"), QStringLiteral("COLUMNA18")));
    // Both negative checks show the look-ups do not answer true for any name. COLUMNA18 is one
    // past the last print column, and V_MV_CPTES differs from V_MV_CPTE by one letter.
    EXPECT_FALSE(b.ExisteTablaDB(QStringLiteral("V_MV_CPTES")));
}

// The print lines take the longest texts the builders write, and their
// identity rises with every insert.
TEST_F(EsquemaDocumentos, LineasDeImpresionTomanTextosLargosYNumeranLasFilas) {
    DB_Dll& b = gBaseDatos();
    const QString largo(5000, u'x');
    // The workstation text is 121 characters (60 + '|' + 60), and the column texts are 5000
    // characters.
    const QString puesto = QString(60, u'p') + QStringLiteral("|") + QString(60, u'u');
    for (int i = 0; i < 2; ++i) {
        // The same row is inserted twice with no ID given, so both IDs come from the table. '%2'
        // fills SECCION, COLUMNA2 and COLUMNA9 with the 5000-character text. IMPORTEENLETRAS gets
        // a blank plus 600 characters, 601 in all.
        QString sql = QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, SECCION, "
                                     "COLUMNA2, COLUMNA9, IMPORTEENLETRAS) VALUES ('%1', 'FC  ', '000100001234A', 0, "
                                     "'IN', '%2', '%2', '%2', ' %3')")
                          .arg(puesto, largo, QString(600, u'w'));
        long filas = 0;
        // The affected-row count comes back through the pointer; exactly one per insert is
        // required, and i tells which insert failed.
        b.EjecutaConsultaSQL(sql, &filas);
        ASSERT_EQ(filas, 1) << i;
    }
    ado::Recordset rs;
    QString sql = QStringLiteral("SELECT ID, USUARIO, COLUMNA9 FROM AUX_MV_CPTE ORDER BY ID");
    b.AbrirRecordset(sql, rs);
    ASSERT_FALSE(rs.EOF_());
    // The first ID is kept so that the second row, reached by MoveNext under ORDER BY ID, can be
    // checked to be larger.
    const qint64 primero = rs[QStringLiteral("ID")].toLongLong();
    EXPECT_EQ(rs[QStringLiteral("USUARIO")].toString(), puesto);
    // Reading back 5000 characters shows the text was stored whole, not cut to a shorter column
    // size.
    EXPECT_EQ(rs[QStringLiteral("COLUMNA9")].toString().size(), 5000);
    rs.MoveNext();
    EXPECT_GT(rs[QStringLiteral("ID")].toLongLong(), primero);
    b.CierraRecordset(rs);
}

// The demo data: the invoice paid in cash and by card, and the printer
// configuration of invoices A for every workstation and for puesto1|operador.
TEST(DemoDocumentos, FacturaPagadaYConfiguracionDeImpresora) {
    EntornoPrueba entorno;
    reiniciaBasesDatos();
    // Here the base is created with true, unlike the fixture above. This file holds the invoice
    // paid in cash and by card and the invoice-A printer rows.
    ado::creaBaseDatos(entorno.archivo(QStringLiteral("demo.db")), true);
    ASSERT_TRUE(abreBasePrincipal(entorno.archivo(QStringLiteral("demo.db"))).gOpenFlag);
    // The invoice type is padded to four characters, and the number joins branch 0001, number
    // 00001234 and letter A.
    const FormaDePago f = ObtieneFormaDePago(QStringLiteral("FC  "), QStringLiteral("000100001234A"));
    // Amounts are in ten-thousandths, as the payment tests show (1000.00 gives 10000000):
    // 500000000 is 50000 in cash and 133000000 is 13300 by card.
    EXPECT_EQ(f.efectivo, 500000000);
    EXPECT_EQ(f.tarjeta, 133000000);
    EXPECT_EQ(f.descripcionEfectivo, "Caja");
    EXPECT_EQ(f.descripcionTarjeta, "Tarjeta Visa");
    QString impresora, destino, puesto;
    std::int16_t copias = 0, lineas = 0;
    // puesto starts empty and is filled with the current workstation. That workstation has its own
    // row, with the screen as destination and one copy.
    ObtieneImpresoraComprobante(QStringLiteral("FC"), QStringLiteral("A"), impresora, copias, lineas, destino, puesto);
    EXPECT_EQ(destino, "Pantalla");
    EXPECT_EQ(copias, 1);
    // A workstation with no row of its own falls back to the row for every workstation: the
    // Oficina printer on LPT1, with two copies.
    puesto = QStringLiteral("otro|usuario");
    ObtieneImpresoraComprobante(QStringLiteral("FC"), QStringLiteral("A"), impresora, copias, lineas, destino, puesto);
    EXPECT_EQ(impresora, "Oficina|LPT1");
    EXPECT_EQ(copias, 2);
    // Neither read may have shown an error dialog.
    EXPECT_TRUE(entorno.dialogos.mostrados.empty());
    reiniciaBasesDatos();
}

} // namespace
