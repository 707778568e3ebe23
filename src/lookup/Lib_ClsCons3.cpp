/*
 * Builds the SQL statement for a lookup and shows it in the list or tree window, keeping the
 * results on one Lib_ClsCons3 that gConsulta creates on first use. ConsultaSearch calls
 * ArmaSentencia, which chooses the caller's own SELECT, the catalog's definition, or columns found
 * by reading one row of the table. muestraLista or muestraArbol then copies the instance's
 * settings into a modal window and takes back ValorDevuelto, Valores and Cantidades. Database and
 * settings steps run through paso and leeAjuste, which swallow failures other than FinPrograma.
 * InstalaEnlaceConsultas fills the instance's connection settings and registers the tree window
 * factory.
 */
#include "lookup/Lib_ClsCons3.h"

#include "db/DB_Dll.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/MascarasConsultas.h"
#include "lookup/SentenciasConsulta.h"
#include "platform/Dialogos.h"
#include "platform/Rutas.h"
#include "platform/Salida.h"
#include "platform/Utiles.h"
#include "session/Configuracion.h"
#include "session/Sesion.h"

#include <QApplication>
#include <QFileInfo>
#include <QTreeWidget>

namespace {

FabricaVentanaArbol& fabricaArbol() {
    // The factory stays empty until apunta or estableceVentanaArbol sets it. While it is empty,
    // muestraArbol shows nothing.
    static FabricaVentanaArbol f;
    return f;
}

std::unique_ptr<Lib_ClsCons3>& instancia() {
    // Filled by gConsulta and emptied by reiniciaConsulta, so the next gConsulta builds a new
    // instance that reads its settings again.
    static std::unique_ptr<Lib_ClsCons3> p;
    return p;
}

bool igual(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A setting read in continue-on-error mode: a failed read gives "".
QString leeAjuste(const QString& clave) {
    try {
        // FinPrograma is rethrown so that ending the program is never swallowed. Any other failure
        // gives "".
        return Cfg(clave);
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
        return {};
    }
}

// Runs one step of the lookup in continue-on-error mode.
template <typename F>
void paso(F&& f) {
    try {
        f();
    } catch (const FinPrograma&) {
        throw;
    } catch (...) {
    }
}

// "WHERE" written by the caller at the start of the condition (the class
// adds the keyword itself).
QString sinPalabraWhere(const QString& where) {
    const QString t = where.trimmed();
    // Only a leading WHERE followed by a blank, "(" or a tab is removed: " WHERE (a=1)" gives
    // "(a=1)", while "WHEREAS=1" is returned as given, untrimmed.
    if (t.size() > 5 && t.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive) &&
        (t[5] == u' ' || t[5] == u'(' || t[5] == u'\t'))
        return t.mid(5).trimmed();
    return where;
}

// A statement of the caller's: V_MA_ARTICULOS read as VT_MA_ARTICULOS, and
// the condition after it.
Lib_ClsCons3::Sentencia sentenciaDelLlamador(const QString& SQL, QString& Where) {
    Lib_ClsCons3::Sentencia r;
    r.texto = SQL;
    // The replacement ignores case and applies to every occurrence in the text.
    if (r.texto.contains(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive))
        r.texto.replace(QLatin1String("V_MA_ARTICULOS"), QLatin1String("VT_MA_ARTICULOS"), Qt::CaseInsensitive);
    if (!Where.trimmed().isEmpty()) {
        // Where is changed for the caller too. If it holds WHERE anywhere it is appended as it is;
        // otherwise " WHERE " is put before it.
        if (!Where.contains(QLatin1String("WHERE"), Qt::CaseInsensitive)) Where = QStringLiteral(" WHERE ") + Where;
        r.texto += Where;
    }
    return r;
}

// A statement of the catalog's definition `m`: its columns (captions apart),
// table and filter, used only when they are names.
Lib_ClsCons3::Sentencia sentenciaDelCatalogo(const RegMascaraConsulta& m, QString& CampoBusqueda, const QString& Where,
                                             const QString& top) {
    Lib_ClsCons3::Sentencia r;
    QString tabla = mascaras::Limpia(m.Tabla);
    // The catalog's "|"-separated fields become a comma list. A leading or trailing comma is
    // removed, and an empty list becomes "*".
    QString columnas = mascaras::Limpia(utiles().Reemplaza(m.Campos, QStringLiteral("|"), QStringLiteral(",")));
    if (columnas.startsWith(u',')) columnas.remove(0, 1);
    if (columnas.endsWith(u',')) columnas.chop(1);
    if (columnas.isEmpty()) columnas = QStringLiteral("*");
    // A column may carry its header's caption ("NAME AS Caption"):
    // the caption goes to the window, the name alone to the statement.
    if (columnas.contains(QLatin1String(" AS "), Qt::CaseInsensitive)) {
        QStringList nombres;
        for (const QString& entrada : columnas.split(u',')) {
            const consultas::ColumnaCatalogo c = consultas::LeeColumnaCatalogo(entrada);
            nombres << c.nombre;
            // Captions are keyed by the column's field name, as NombreDeCampo gives it.
            if (!c.titulo.isEmpty()) r.titulos.insert(consultas::NombreDeCampo(c.nombre), c.titulo);
        }
        columnas = nombres.join(u',');
    }
    // Names that come from the file are used only when they are names.
    bool nombresValidos = consultas::EsIdentificador(tabla);
    if (columnas != u"*")
        for (const QString& c : columnas.split(u','))
            nombresValidos = nombresValidos && consultas::EsIdentificador(c.trimmed());
    // A table or column that is not an identifier means the lookup must be configured.
    if (!nombresValidos) {
        r.configurar = true;
        return r;
    }
    // Without a search column, the first of two or more columns is used. A single column, or "*",
    // means the lookup must be configured.
    if (CampoBusqueda.isEmpty()) {
        const qsizetype coma = columnas.indexOf(u',');
        if (coma < 0) {
            r.configurar = true;
            return r;
        }
        CampoBusqueda = columnas.left(coma).trimmed();
    }
    QString filtro = mascaras::Limpia(m.Filtro);
    // The catalog's filter wins over the caller's condition. The fixed filters below apply only
    // when both are blank.
    if (filtro.isEmpty() && !Where.trimmed().isEmpty()) filtro = Where;
    if (filtro.trimmed().isEmpty()) {
        if (igual(tabla, "VT_PROVEEDORES") || igual(tabla, "VT_CLIENTES"))
            filtro = QStringLiteral("Dada_De_Baja = 0");
        else if (igual(tabla, "V_MA_ARTICULOS"))
            filtro = QStringLiteral("SUSPENDIDO = 0");
    }
    // The view is renamed only after its filter is chosen, so "SUSPENDIDO = 0" still applies to
    // it.
    if (igual(tabla, "V_MA_ARTICULOS")) tabla = QStringLiteral("VT_MA_ARTICULOS");
    r.texto = top + columnas + QStringLiteral(" FROM ") + tabla +
              (CampoBusqueda.isEmpty() ? QStringLiteral(" with(nolock) ") : QStringLiteral("  with(nolock) "));
    if (!filtro.trimmed().isEmpty()) r.texto += QStringLiteral(" WHERE ") + filtro;
    if (!CampoBusqueda.isEmpty()) r.texto += QStringLiteral(" ORDER BY ") + CampoBusqueda;
    return r;
}

} // namespace

void InstalaEnlaceConsultas() {
    EnlaceConsultas& enlace = enlaceConsultas();
    // apunta copies the connection string and the catalog settings onto the instance.
    enlace.apunta = [](const QString& cadenaConexion, bool usarMascaras, const QString& rutaMascaras) {
        Lib_ClsCons3& c = gConsulta();
        c.gConnString = cadenaConexion;
        c.gUsarMascarasConsultas = usarMascaras;
        c.gRutaMascaraConsultas = rutaMascaras;
        // The lookup service is ready: tree lookups show the tree window.
        if (!fabricaArbol()) fabricaArbol() = &Lib_FrmCons3Tree::Crea;
    };
    enlace.creaMascaraConsultas = [](const QString& ruta) {
        gConsulta().gRutaMascaraConsultas = ruta;
        CreaMascaraConsultas();
    };
}

Lib_ClsCons3::Lib_ClsCons3()
    : CmpsDevueltos(std::make_shared<QStringList>()), Valores(std::make_shared<QStringList>()) {
    // A failed read gives "". An empty stock level becomes 0, and UsaConsultaLike is on only for
    // "SI" in any case.
    MuestraStock = leeAjuste(QStringLiteral("MostrarStockenConsultas"));
    QVariant* niveles[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
    for (int i = 0; i < 4; ++i) {
        const QString t = leeAjuste(QStringLiteral("Stk_Nivel%1").arg(i + 1));
        *niveles[i] = t.isEmpty() ? QVariant(0) : QVariant(t);
    }
    usaLike_ = leeAjuste(QStringLiteral("UsaConsultaLike")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

Lib_ClsCons3::~Lib_ClsCons3() {
    // Only this instance's pointers are dropped. A window that copied the lists keeps its own.
    CmpsDevueltos.reset();
    Valores.reset();
}

void Lib_ClsCons3::estableceVentanaArbol(FabricaVentanaArbol fabrica) { fabricaArbol() = std::move(fabrica); }

QString Lib_ClsCons3::columnasDeTabla(const QString& SQL, QString& CampoBusqueda) {
    QString lista;
    // ID and the two FECHAHORA columns are listed, and taken as the search column, only for these
    // two views.
    const bool conId = igual(SQL, "v_mv_mutuales") || igual(SQL, "V_MV_TROPA_STOCK");
    ado::Recordset rs;
    QString sql = QStringLiteral("select top 1 * from ") + SQL;
    paso([&] { gBaseDatos().AbrirRecordset(sql, rs, nullptr, ado::Cursor::ForwardOnly, ado::Bloqueo::ReadOnly, -1, true); });
    paso([&] {
        // When the one-row query could not open, the list stays empty.
        if (rs.State() == ado::Estado::Closed) return;
        const auto agrega = [&](const QString& nombre) {
            if (!lista.isEmpty()) lista += QLatin1Char(',');
            lista += nombre;
        };
        // Example: fields ID, CODIGO, NOMBRE, PRECIO give "CODIGO,NOMBRE,PRECIO" with NOMBRE as
        // the search column. CODIGO is taken first as the first listed column, and NOMBRE then
        // replaces it.
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QString nombre = rs.Fields(i).Name();
            if (igual(nombre, "ID") || igual(nombre, "FECHAHORA_MODIFICACION") || igual(nombre, "FECHAHORA_GRABACION")) {
                if (conId) {
                    agrega(nombre);
                    CampoBusqueda = nombre;
                }
            } else if (igual(nombre, "DESCRIPCION") || igual(nombre, "NOMBRE") || igual(nombre, "DETALLE")) {
                agrega(nombre);
                CampoBusqueda = nombre;
            } else {
                const bool primero = lista.isEmpty();
                agrega(nombre);
                if (primero) CampoBusqueda = nombre;
            }
        }
    });
    // The recordset is closed even when reading it failed.
    paso([&] { gBaseDatos().CierraRecordset(rs); });
    return lista;
}

Lib_ClsCons3::Sentencia Lib_ClsCons3::ArmaSentencia(const QString& SQL, QString& CampoBusqueda, QString& Where,
                                                    const QString& SentenciaOpcional) {
    // 1. The caller's condition between parentheses.
    if (const QString w = Where.trimmed(); w.size() > 1 && !w.startsWith(u'(')) {
        // Example: "WHERE a=1" becomes " (a=1) ". A condition of one character, or one already
        // starting with "(", is left as it is.
        Where = QStringLiteral(" (") + sinPalabraWhere(Where) + QStringLiteral(") ");
    }
    // 2. Row limit.
    qint64 n = 1000;
    // The limit stays 1000 when reading or interpreting TopConsArt fails.
    paso([&] { n = consultas::LimiteFilas(leeAjuste(QStringLiteral("TopConsArt"))); });
    const QString top = QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ');

    // 6. A statement of the caller's.
    if (SQL.contains(QLatin1String("SELECT"), Qt::CaseInsensitive)) return sentenciaDelLlamador(SQL, Where);

    // 3. A bare name: the catalog, when it is used and exists.
    if (gUsarMascarasConsultas) {
        const QString ruta = Rutas::archivoPrograma(gRutaMascaraConsultas);
        // When the catalog is in use but missing, the bare name itself is returned as the
        // statement text.
        if (gRutaMascaraConsultas.trimmed().isEmpty() || !QFileInfo(ruta).isFile()) {
            Sentencia r;
            r.texto = SQL;
            return r;
        }
        std::optional<RegMascaraConsulta> m;
        // A failed catalog lookup leaves m empty, and the columns are found by reading the table
        // instead.
        paso([&] { m = mascaras::BuscaMascara(ruta, SQL); });
        // 4. The catalog's definition.
        if (m) return sentenciaDelCatalogo(*m, CampoBusqueda, Where, top);
    }
    // 5. Column discovery.
    return sentenciaDescubierta(SQL, CampoBusqueda, Where, SentenciaOpcional, top);
}

Lib_ClsCons3::Sentencia Lib_ClsCons3::sentenciaDescubierta(const QString& SQL, QString& CampoBusqueda,
                                                           const QString& Where, const QString& SentenciaOpcional,
                                                           const QString& top) {
    Sentencia r;
    // An optional statement is used exactly as given, with no limit or condition added.
    if (!SentenciaOpcional.isEmpty()) {
        r.texto = SentenciaOpcional;
        return r;
    }
    QString lista;
    if (igual(SQL, "V_TA_DEPOSITO")) {
        lista = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio");
        CampoBusqueda = QStringLiteral("IDDEPOSITO");
    } else {
        lista = columnasDeTabla(SQL, CampoBusqueda);
    }
    // When no columns are found, " * " is used.
    if (lista.isEmpty()) lista = QStringLiteral(" * ");
    const QString filtro = QLatin1Char(' ') + Where;
    r.texto = top + lista + QStringLiteral(" FROM ") + SQL;
    if (!filtro.trimmed().isEmpty()) r.texto += QStringLiteral(" WHERE ");
    // Example: "VT_CLIENTES", with Where " (Activo=1) " and search column NOMBRE, gives "SELECT
    // TOP 1000 ...FROM VT_CLIENTES WHERE   (Activo=1)  ORDER BY NOMBRE".
    r.texto += filtro;
    // Without a search column the statement has no ORDER BY (an ORDER BY
    // with nothing after it would fail).
    if (!CampoBusqueda.isEmpty()) r.texto += QStringLiteral(" ORDER BY ") + CampoBusqueda;
    return r;
}

void Lib_ClsCons3::terminaPedido(Coleccion* cmps) {
    // Runs after every request, so the returned field and the caller's collection never carry
    // over. Clearing the list empties it for every holder before the caller's pointer is dropped.
    CampoDevuelto.clear();
    if (cmps) {
        if (*cmps) (*cmps)->clear();
        cmps->reset();
    }
}

void Lib_ClsCons3::ConsultaSearch(const QString& SQL, Coleccion* CmpsDevueltosArg, QString* Clave,
                                  QString* CampoBusqueda, QString* Where, QString* SentenciaOpcional,
                                  bool* TreeView, QString* ValoresDefault) {
    QString claveLocal, campoLocal, whereLocal, sentenciaLocal, defaultLocal;
    bool arbolLocal = false;
    // A null argument is replaced by a local. When given, the search column and the condition are
    // written back, because ArmaSentencia changes them.
    QString& clave = Clave ? *Clave : claveLocal;
    QString& campo = CampoBusqueda ? *CampoBusqueda : campoLocal;
    QString& where = Where ? *Where : whereLocal;
    const QString& sentenciaOpcional = SentenciaOpcional ? *SentenciaOpcional : sentenciaLocal;
    const bool arbol = TreeView ? *TreeView : arbolLocal;
    const QString& valoresDefault = ValoresDefault ? *ValoresDefault : defaultLocal;

    const Sentencia s = ArmaSentencia(SQL, campo, where, sentenciaOpcional);
    if (s.configurar) {
        dialogos().MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), Estilo::Information,
                          QStringLiteral("Aviso al operador"));
        // No window: the request ends as a cancelled lookup, so that neither
        // the request members nor the previous lookup's choice carry over.
        ValorDevuelto.clear();
        Valores.reset();
        Checks = false;
        terminaPedido(CmpsDevueltosArg);
        return;
    }
    // The tree window takes only the statement. The search column, key and defaults go only to the
    // list window.
    if (arbol)
        muestraArbol(s.texto);
    else
        muestraLista(s, campo, clave, CmpsDevueltosArg, valoresDefault);
    terminaPedido(CmpsDevueltosArg);
}

void Lib_ClsCons3::muestraLista(const Sentencia& s, const QString& campoBusqueda, const QString& clave,
                                Coleccion* cmps, const QString& valoresDefault) {
    const QString& sentencia = s.texto;
    auto v = std::make_unique<Lib_FrmCons3>(QApplication::activeWindow());
    v->Titulos = s.titulos;
    v->StkNivel1 = StkNivel1;
    v->StkNivel2 = StkNivel2;
    v->StkNivel3 = StkNivel3;
    v->StkNivel4 = StkNivel4;
    v->MuestraStock = MuestraStock;
    v->CfgUsaConsultaLIKE = usaLike_;
    // The window orders the rows itself only when the statement has no ORDER BY.
    v->OrdenarPorLwv = !sentencia.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
    v->FiltroInicial = clave;
    v->CampoBusqueda = campoBusqueda;
    v->SQL = sentencia;
    // An empty connection string is taken from gBaseDatos and kept on the instance for later
    // lookups.
    if (gConnString.isEmpty()) gConnString = gBaseDatos().gConnString;
    v->gConnString = gConnString;
    v->CampoDevuelto = CampoDevuelto;
    v->CheckBoxes = Checks;
    v->UsaCantidades = UsaCantidades;
    v->ValoresDefault = valoresDefault;
    v->CmpsDevueltos = cmps ? *cmps : Coleccion();
    // The results are emptied before the window is shown, so a failure never leaves an earlier
    // lookup's values.
    Valores.reset();
    Cantidades.reset();
    v->Valores.reset();
    v->Cantidades.reset();

    // ventanaLista_ points at the window only while it is shown. guarda is declared after v, so
    // the pointer is cleared before the window is destroyed, on every exit including an exception.
    struct Guarda {
        Lib_FrmCons3*& p;
        ~Guarda() { p = nullptr; }
    } guarda{ventanaLista_};
    ventanaLista_ = v.get();

    // With check boxes, the form is loaded early and every row starts unchecked. A failure here is
    // swallowed and the window is shown anyway.
    paso([&] {
        if (!Checks) return;
        v->Form_Load();
        for (int i = 0; i < v->ListView1->topLevelItemCount(); ++i)
            v->ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    });
    v->MuestraModal();
    Checks = false;
    // The window's lists are taken over and its own pointers dropped, so only the instance keeps
    // them.
    Valores = v->Valores;
    Cantidades = v->Cantidades;
    ValorDevuelto = v->ValorDevuelto;
    v->CampoDevuelto.clear();

    v->Valores.reset();
    v->Cantidades.reset();
    v->Form_Unload();
}

void Lib_ClsCons3::muestraArbol(const QString& sentencia) {
    // With no factory, or a factory that gives no window, ValorDevuelto stays "" and Valores
    // empty. Checks is reset either way.
    Valores.reset();
    ValorDevuelto.clear();
    if (fabricaArbol()) {
        std::unique_ptr<VentanaArbolConsulta> t = fabricaArbol()();
        if (t) {
            t->SQL = sentencia;
            t->CampoDevuelto = CampoDevuelto;
            t->CheckBoxes = Checks;
            t->MuestraModal();
            ValorDevuelto = t->ValorDevuelto;
            Valores = t->Valores;
        }
    }
    Checks = false;
}

Lib_ClsCons3& gConsulta() {
    auto& p = instancia();
    // Created on first use. Its constructor reads the settings at that moment.
    if (!p) p = std::make_unique<Lib_ClsCons3>();
    return *p;
}

void reiniciaConsulta() { instancia().reset(); }
