// The sections of a document's print lines between its header and footer
// rows: task and diary lines, item lines with their closing row, the
// still-pending items of the order a delivery note came from, and the
// other concepts. Each opens with AgregaTitulo when it has rows to write
// and writes them through InsertaCampos, so that a refused row ends the
// build like any other. Each row is built under its own Paso: Ignore in the
// error dialog goes on with the next row.
//
// Values go into the statements as literals: texts with their apostrophes
// doubled (Texto), numbers with a point and no trailing zeros (Numero), the
// complement as a number.

#include "db/ConstructoresSQL.h"
#include "db/DB_Dll.h"
#include "platform/Utiles.h"
#include "printing/documents/GeneraAuxiliarComprobantes.h"
#include "printing/documents/SeriesYLotes.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/VariablesSesion.h"

#include <string>

namespace {

const QString kApostrofo = QStringLiteral("'");
const QString kBarra = QStringLiteral("|");
const QString kCabezaRtf = QStringLiteral("{\\rtf1\\ansi\\deff0 ");
constexpr int kAnchoLotes = 50;
constexpr int kAnchoDescripcion = 50;

bool igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A type code read from a row equals `codigo` as written ("NP") or in its
// stored four-character form ("NP  "), without regard to case; any other
// blanks make it another code.
bool esCodigo(const QString& valor, const char* codigo) {
    return igual(valor, codigo) || igual(valor, utiles().NormalizaCodigo(QLatin1String(codigo), 4).toLatin1().constData());
}

// A column's name written in the code, without a copy (read for every row).
QString nombre(const char16_t* n) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(n), qsizetype(std::char_traits<char16_t>::length(n)));
}

QString campo(ado::Recordset& rs, const char16_t* n) { return utiles().NoNulo(rs[nombre(n)]); }

// An amount formatted with the program's decimals, without thousands separators.
QString importe(const QVariant& valor) { return FmtMoneda(valor, -1, false); }

void columna(const char16_t* n, const QString& literal) { gCampos.push_back({nombre(n), literal}); }

// The task or diary description: the description alone when the additional
// text carries nothing; else the RTF head, the description, CR LF, one
// blank and the additional text as it is.
QString descripcionTarea(const QString& descripcion, const QString& adicional) {
    if (utiles().LimpiaTexto(adicional.trimmed()).isEmpty()) return descripcion.trimmed();
    return kCabezaRtf + descripcion.trimmed() + QStringLiteral("\r\n ") + adicional;
}

// An item's description: trimmed, without apostrophes.
QString descripcionArticulo(ado::Recordset& rs) {
    return utiles().QuitaCaracteres(campo(rs, u"Descripcion").trimmed(), kApostrofo);
}

} // namespace

// ---------------------------------------------------------------- shared pieces

void GeneradorAuxiliarComprobantes::iniciaFila(const QString& tipo) {
    gCampos.clear();
    columna(u"USUARIO", Texto(ClavePuesto()));
    columna(u"TC", Texto(tc));
    columna(u"IDCOMPROBANTE", Texto(sucursal + numero + letra));
    columna(u"IDCOMPLEMENTO", Numero(complemento));
    columna(u"TIPO", Texto(tipo));
}

// Work orders and estimates: their sections are "to do" rather than "done".
bool GeneradorAuxiliarComprobantes::esTrabajo() const {
    const QString t = tc.trimmed();
    return igual(t, "PR") || igual(t, "OT");
}

// COLUMNA9 to Columna15 of an item row, as the item and pending rows share them.
void GeneradorAuxiliarComprobantes::columnasArticulo(ado::Recordset& rs) {
    Utiles& u = utiles();
    columna(u"COLUMNA9", Texto(u.LimpiaTexto(u.QuitaCaracteres(campo(rs, u"Nro_Serie"), kBarra))));
    columna(u"COLUMNA10", Texto(campo(rs, u"PorcDto")));
    columna(u"COLUMNA11", Texto(campo(rs, u"Impuestos")));
    columna(u"Columna12", Texto(u.NoNulo(QVariant(u.ValorNumerico(campo(rs, u"ControladoPor"))))));
    columna(u"Columna13", Texto(campo(rs, u"CantidadUd")));
    columna(u"Columna14", Texto(campo(rs, u"IdUnidadBase")));
    columna(u"Columna15", Texto(campo(rs, u"Equiv_UDBase")));
}

// Opens a section's query on rsSeccion_; true when it has a row (else it
// is closed again).
bool GeneradorAuxiliarComprobantes::abreSeccion(QString sql) {
    DB_Dll& base = gBaseDatos();
    bool hay = false;
    Paso([&] {
        base.AbrirRecordset(sql, rsSeccion_, nullptr, 0, 1, -1, true);
        ExigeConsultaAbierta(rsSeccion_);
        hay = !rsSeccion_.EOF_();
    });
    if (!hay) base.CierraRecordset(rsSeccion_);
    return hay;
}

// Writes every row of the open section query with `escribe`, then closes it.
void GeneradorAuxiliarComprobantes::recorreSeccion(const std::function<void()>& escribe) {
    bool hay = true;
    while (hay) {
        Paso(escribe);
        Paso([&] {
            hay = false;
            rsSeccion_.MoveNext();
            hay = !rsSeccion_.EOF_();
        });
    }
    gBaseDatos().CierraRecordset(rsSeccion_);
}

// ---------------------------------------------------------------- task and diary lines

void GeneradorAuxiliarComprobantes::AgregaTareas() {
    bool diario = false;
    bool hay = abreSeccion(QStringLiteral("SELECT * FROM V_MV_CPTETAREAS  ") + filtro +
                           (idTarea.isEmpty() ? QString() : QStringLiteral(" and idtarea = ") + Texto(idTarea)) +
                           QStringLiteral(" ORDER BY ID "));
    if (!hay) {
        // Without task lines, the diary entries of the task asked for.
        if (idTarea.isEmpty()) return;
        diario = true;
        hay = abreSeccion(QStringLiteral("SELECT * FROM V_MV_DIARIOS ") + filtro + QStringLiteral(" and idtarea = ") +
                          Texto(idTarea) + QStringLiteral(" ORDER BY ID "));
    }
    // The title block is written even when the task has no diary entry.
    tituloSeccion = esTrabajo() ? QStringLiteral("Detalles de Tareas a Realizar")
                                : QStringLiteral("Detalles de Tareas Realizadas");
    AgregaTitulo();
    if (hay) recorreSeccion([&] { escribeTarea(rsSeccion_, diario); });
}

void GeneradorAuxiliarComprobantes::escribeTarea(ado::Recordset& rs, bool diario) {
    Utiles& u = utiles();
    iniciaFila(QStringLiteral("TA"));
    columna(u"COLUMNA1", Texto(campo(rs, u"IDTAREA").trimmed()));
    columna(u"COLUMNA2", Texto(descripcionTarea(campo(rs, u"Descripcion"),
                                                campo(rs, diario ? u"Observaciones" : u"descripcionadicional"))));
    columna(u"COLUMNA3", Texto(QStringLiteral(" ")));

    // The time: hidden on work orders when "NoMostrarImportesEnOT"; empty
    // when the line has none.
    QString tiempo;
    if (igual(tc.trimmed(), "OT") && noMostrarImportesEnOT) {
        tiempo = QString(6, QLatin1Char(' '));
    } else {
        const QString minutos = campo(rs, diario ? u"Minutos" : u"Horas");
        std::int32_t horas = 0, resto = 0;
        if (!minutos.isEmpty()) tiempo = FormatoHoras(u.ValorNumerico(minutos), horas, resto, false);
    }
    columna(u"COLUMNA4", Texto(tiempo));

    const QString cero = QStringLiteral("0");
    columna(u"COLUMNA5", Texto(diario ? cero : importe(campo(rs, u"ValorHora"))));
    columna(u"COLUMNA6", Texto(diario ? cero : importe(campo(rs, u"Total"))));
    columna(u"COLUMNA7", Texto(diario ? cero : importe(campo(rs, u"valorHora_S_Iva"))));
    InsertaCampos();
}

// ---------------------------------------------------------------- item lines

void GeneradorAuxiliarComprobantes::AgregaInsumos() {
    if (!idTarea.isEmpty()) return;
    textoLotes.clear();
    if (!abreSeccion(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS ") + filtro + QStringLiteral(" ORDER BY ID")))
        return;
    tituloSeccion = esTrabajo() ? QStringLiteral("Insumos - Materiales a Utilizar - Productos")
                                : QStringLiteral("Insumos - Materiales Utilizados - Productos");
    AgregaTitulo();
    recorreSeccion([&] { escribeInsumo(rsSeccion_); });
    textoLotes = textoLotes.trimmed();
    if (!textoLotes.isEmpty()) AgregaCierreSeccion();
}

void GeneradorAuxiliarComprobantes::escribeInsumo(ado::Recordset& rs) {
    Utiles& u = utiles();
    iniciaFila(QStringLiteral("IN"));
    const QString articulo = campo(rs, u"IdArticulo").trimmed();
    const QString descripcion = descripcionArticulo(rs);
    columna(u"COLUMNA1", Texto(articulo));
    columna(u"COLUMNA2", Texto(descripcion));
    columna(u"COLUMNA3", Texto(campo(rs, u"IdUnidad")));
    columna(u"COLUMNA4", Texto(campo(rs, u"Cantidad")));

    // Pro forma invoices of a registered taxpayer show their prices with
    // IVA when "RobaIvaProforma" is on and the item's price carries none.
    // An item without price or rate keeps its plain amounts.
    const QVariant precio = rs[QStringLiteral("Importe")];
    const QVariant precioSinIva = rs[QStringLiteral("Importe_S_IVA")];
    const QVariant alicuota = rs[QStringLiteral("AlicIVA")];
    const QString tipoItem = campo(rs, u"tc");
    // The setting is read at the first item of the build (again after a
    // failed read): one lookup per build, not one per item.
    if (!robaIvaProforma_) robaIvaProforma_ = Activado(QStringLiteral("RobaIvaProforma"));
    const bool proforma = *robaIvaProforma_ &&
                          (esCodigo(tipoItem, "FP") || esCodigo(tipoItem, "NCFP")) &&
                          u.NoNulo(rsComprobantes[QStringLiteral("CondicionIva")]).trimmed() == QLatin1String("1") &&
                          !precio.isNull() && !precioSinIva.isNull() && !alicuota.isNull() &&
                          u.ValorMoneda(precio) == u.ValorMoneda(precioSinIva) && u.ValorMoneda(alicuota) > 0;
    if (proforma) {
        const double tasa = u.ValorNumerico(alicuota);
        const double unitario = u.ValorNumerico(precio);
        const double total = u.ValorNumerico(campo(rs, u"Total"));
        columna(u"COLUMNA5", Texto(importe(unitario + unitario * tasa / 100)));
        columna(u"COLUMNA6", Texto(importe(total + total * tasa / 100)));
    } else {
        columna(u"COLUMNA5", Texto(importe(campo(rs, u"Importe"))));
        columna(u"COLUMNA6", Texto(importe(campo(rs, u"Total"))));
    }
    columna(u"COLUMNA7", Texto(importe(campo(rs, u"Importe_S_IVA"))));

    // The batches the item took something from; credit notes list every
    // batch, run together.
    QString lotes = campo(rs, u"Nro_Lote");
    QString lote = igual(tc.trimmed(), "nc") ? u.QuitaCaracteres(lotes, kBarra, QString(QChar(0xFF)))
                                             : Cuenta_Series_Lotes(lotes, campo(rs, u"Nro_Serie"));
    lote = lote.trimmed();
    if (lote.size() > kAnchoLotes) lote = u.AlineaIzquierda(lote, kAnchoLotes).trimmed();
    columna(u"COLUMNA8", Texto(lote));
    textoLotes += QLatin1Char(' ') + lote;

    columnasArticulo(rs);
    columna(u"CANTIDAD_ORIGEN", Numero(campo(rs, u"CANTIDAD_ORIGEN")));
    if (gMaderera) {
        columna(u"COLUMNA16", Texto(campo(rs, u"Ud_Pr")));
        columna(u"COLUMNA17", Numero(campo(rs, u"Importe_Ud")));
    } else {
        columna(u"COLUMNA17", Numero(campo(rs, u"AlicIVA")));
        columna(u"COLUMNA16", Texto(u.AlineaIzquierda(descripcion, kAnchoDescripcion)));
        // The supplier's code, looked up once per article in a build.
        auto p = proveedores_.find(articulo);
        if (p == proveedores_.end()) {
            const QString codigo =
                u.NoNulo(gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articulo,
                                                 QStringLiteral("CodigoArtProveedor"), QStringLiteral("idarticulo"), 8,
                                                 {}, true, false))
                    .trimmed();
            p = proveedores_.emplace(articulo, codigo).first;
        }
        columna(u"PieDePagina", Texto(p->second));
    }
    InsertaCampos(AvisoRechazo::Descripcion);
}

// ---------------------------------------------------------------- pending order items

void GeneradorAuxiliarComprobantes::AgregaPendientesPedido() {
    Utiles& u = utiles();
    const QVariant origen = rsComprobantes[QStringLiteral("ComprobanteOrigen")];
    if (origen.isNull()) return;
    if (!esCodigo(u.NoNulo(rsComprobantes[QStringLiteral("TcOrigen")]), "NP")) return;
    if (!abreSeccion(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IDCOMPROBANTE = ") +
                     Texto(u.NoNulo(origen)) + QStringLiteral(" ORDER BY ID")))
        return;
    // The title block goes before any line is tested.
    tituloSeccion = QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparación)");
    AgregaTitulo();
    recorreSeccion([&] { escribePendiente(rsSeccion_); });
    gBaseDatos().CierraRecordset(rsPendiente_);
}

void GeneradorAuxiliarComprobantes::escribePendiente(ado::Recordset& rs) {
    Utiles& u = utiles();
    const QString condicion = QStringLiteral("TC = 'NP' AND IDCOMPROBANTE = ") + Texto(campo(rs, u"IdComprobante")) +
                              QStringLiteral(" AND IDARTICULO = ") + Texto(campo(rs, u"IdArticulo"));
    if (!gBaseDatos().ExisteEnTabla(QStringLiteral("VT_V_MV_Insumos_NPPendiente"), {}, QStringLiteral("Codigo"),
                                    &rsPendiente_, 8, condicion, true))
        return;

    iniciaFila(QStringLiteral("IN"));
    columna(u"COLUMNA1", Texto(campo(rs, u"IdArticulo").trimmed()));
    columna(u"COLUMNA2", Texto(descripcionArticulo(rs)));
    columna(u"COLUMNA3", Texto(campo(rs, u"IdUnidad")));
    columna(u"COLUMNA4", Texto(QStringLiteral("0")));
    columna(u"COLUMNA5", Texto(importe(campo(rs, u"Importe"))));
    columna(u"COLUMNA6", Texto(importe(campo(rs, u"Total"))));
    columna(u"COLUMNA7", Texto(importe(campo(rs, u"Importe_S_IVA"))));
    columna(u"COLUMNA8", Texto(u.LimpiaTexto(u.QuitaCaracteres(campo(rs, u"Nro_Lote"), kBarra)).trimmed()));
    columnasArticulo(rs);
    columna(u"CANTIDAD_ORIGEN", Numero(campo(rs, u"Cantidad")));
    InsertaCampos();
}

// ---------------------------------------------------------------- other concepts

void GeneradorAuxiliarComprobantes::AgregaOtrosConceptos() {
    if (!idTarea.isEmpty()) return;
    bool ignoraCeros = false;
    Paso([&] { ignoraCeros = Activado(QStringLiteral("IgnoraImportesCeroEnOC")); });
    if (!abreSeccion(QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + filtro +
                     QStringLiteral(" AND Tipo_Obs = 'OC' ORDER BY ID")))
        return;
    tituloSeccion = QStringLiteral("Otros Conceptos - Observaciones - Comentarios");
    AgregaTitulo();
    recorreSeccion([&] { escribeConcepto(rsSeccion_, ignoraCeros); });
}

void GeneradorAuxiliarComprobantes::escribeConcepto(ado::Recordset& rs, bool ignoraCeros) {
    Utiles& u = utiles();
    DB_Dll& base = gBaseDatos();
    // An amount, or the empty text for a zero one when "IgnoraImportesCeroEnOC".
    const auto monto = [&](const QString& texto) {
        return Texto(ignoraCeros && u.ValorMoneda(texto) == 0 ? QString() : importe(texto));
    };
    const QString cero = Texto(QStringLiteral("0"));
    // Documents of letter A show their amounts without IVA.
    const bool letraA = campo(rs, u"IdComprobante").right(1).compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;

    iniciaFila(QStringLiteral("OC"));
    columna(u"COLUMNA1", Texto(QString()));
    columna(u"COLUMNA2", Texto(u.QuitaCaracteres(campo(rs, u"Observacion").trimmed(), kApostrofo)));
    columna(u"COLUMNA3", cero);
    columna(u"COLUMNA4", cero);
    columna(u"COLUMNA5", cero);
    columna(u"COLUMNA6", monto(campo(rs, letraA ? u"Importe_S_IVA" : u"Importe")));
    columna(u"COLUMNA7", monto(campo(rs, u"Importe_S_IVA")));
    columna(u"COLUMNA8", cero);
    columna(u"Columna12", base.SQLValue(rs[QStringLiteral("fechavj")], QStringLiteral("'")));
    columna(u"Columna13", base.SQLValue(rs[QStringLiteral("NroViaje")], QStringLiteral("'")));
    InsertaCampos();
}
