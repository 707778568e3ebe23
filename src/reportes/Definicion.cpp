/*
 * Parses the line-based report definition text into a Definicion and checks it against the
 * database. Lector reads one line at a time: separa cuts the line into tokens (words, quoted
 * texts, {table.column} fields and "="), and procesaLinea sends it on. Lines before the first
 * BANDA are header settings; later lines are elements of the most recent band. Each reader
 * consumes tokens and fails with the file and line on anything unexpected. Subreports are loaded
 * recursively through cargaInterna one level deep. After loading, validaDefinicion asks an
 * OrigenDatosReporte for each table's columns and checks every referenced field, subreports
 * included.
 */
#include "reportes/Definicion.h"

#include "platform/Rutas.h"
#include "reportes/MotorErrores.h"
#include "reportes/OrigenDatos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QSet>
#include <QStringDecoder>
#include <cmath>

namespace reportes {

// Gives the keyword written on BANDA lines. banda() matches these texts without regard to case, so
// they are the file syntax.
QString nombreBanda(TipoBanda t) {
    switch (t) {
    case TipoBanda::EncabezadoReporte: return QStringLiteral("EncabezadoReporte");
    case TipoBanda::EncabezadoPagina: return QStringLiteral("EncabezadoPagina");
    case TipoBanda::Titulos: return QStringLiteral("Titulos");
    case TipoBanda::EncabezadoGrupo: return QStringLiteral("EncabezadoGrupo");
    case TipoBanda::Detalle: return QStringLiteral("Detalle");
    case TipoBanda::PieGrupo: return QStringLiteral("PieGrupo");
    case TipoBanda::PiePagina: return QStringLiteral("PiePagina");
    case TipoBanda::PieReporte: return QStringLiteral("PieReporte");
    }
    return {};
}

namespace {

// Case-insensitive identity of a field, e.g. {Clientes.Nombre} and {clientes.NOMBRE} both give
// clientes.nombre. It is used for removing duplicates and for pairing group headers with footers.
QString claveCampo(const RefCampo& c) { return (c.tabla + QLatin1Char('.') + c.columna).toLower(); }

constexpr double kMedidaMaxima = 14400;   // 200 inches, the largest PDF page

bool esGrupo(TipoBanda t) { return t == TipoBanda::EncabezadoGrupo || t == TipoBanda::PieGrupo; }

// ---------------------------------------------------------------- tokens

struct Token {
    enum class Tipo { Palabra, Texto, Campo, Igual } tipo;
    QString texto;     // Palabra: as written; Texto: the value; Campo: inside the braces
    int columna = 0;   // 1-based
};

// Parser for one definition file. Token state (tokens_, pos_) is reset for every line. enBandas_
// and banda_ carry over between lines, so each element attaches to the last BANDA seen.
class Lector {
public:
    Lector(const QString& archivo, int profundidad) : archivo_(archivo), profundidad_(profundidad) {}

    std::shared_ptr<Definicion> lee(const QString& texto) {
        def_ = std::make_shared<Definicion>();
        def_->archivo = archivo_;
        // The name defaults to the file's base name, and the title to that name until a REPORTE
        // line sets it.
        def_->nombre = QFileInfo(archivo_).completeBaseName();
        def_->titulo = def_->nombre;
        const QStringList lineas = texto.split(QLatin1Char('\n'));
        for (int n = 0; n < lineas.size(); ++n) {
            linea_ = n + 1;
            QString l = lineas[n];
            // Strips the CR of CRLF line endings so it does not end up inside the last token.
            if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
            const QString t = l.trimmed();
            // Blank lines and # comments are skipped, but n still counts them, so error line
            // numbers match the file.
            if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) continue;
            tokens_ = separa(l);
            pos_ = 0;
            procesaLinea();
        }
        // Zeroed so that errors from the whole-file checks below name the file without a line,
        // except where compruebaGrupos restores a band's own line.
        linea_ = 0;
        if (def_->tabla.isEmpty()) falla(QStringLiteral("falta la línea TABLA con la tabla principal del reporte"));
        compruebaGrupos();
        return def_;
    }

private:
    // Marked noreturn, so callers use it as a guard with no else branch and the code after it runs
    // only on valid input.
    [[noreturn]] void falla(const QString& que) const {
        const QString donde = linea_ > 0 ? QStringLiteral("%1, línea %2").arg(archivo_).arg(linea_) : archivo_;
        lanzaErrorReporte(NumeroErrorReporte::DefinicionInvalida,
                          QStringLiteral("Definición de reporte %1: %2.").arg(donde, que));
    }

    // Splits one line into tokens. Blanks separate tokens but are not required around "=", quotes
    // or braces, e.g. alto=12 gives the Palabra alto, an Igual and the Palabra 12.
    std::vector<Token> separa(const QString& l) {
        std::vector<Token> r;
        qsizetype i = 0;
        while (i < l.size()) {
            const QChar c = l[i];
            if (c.isSpace()) { ++i; continue; }
            const int col = int(i) + 1;
            if (c == u'=') {
                r.push_back({Token::Tipo::Igual, QStringLiteral("="), col});
                ++i;
            } else if (c == u'"' || c == u'\'') {
                QString v;
                ++i;
                for (;;) {
                    if (i >= l.size())
                        falla(QStringLiteral("falta la comilla que cierra el texto abierto en la columna %1").arg(col));
                    if (l[i] == c) {
                        // A doubled quote inside a text stands for one quote, e.g. 'O''Brien'
                        // gives O'Brien. The other kind of quote needs no doubling.
                        if (i + 1 < l.size() && l[i + 1] == c) { v += c; i += 2; continue; }
                        ++i;
                        break;
                    }
                    v += l[i++];
                }
                r.push_back({Token::Tipo::Texto, v, col});
            } else if (c == u'{') {
                // A field runs to the first closing brace with no escaping, so a field name cannot
                // contain "}".
                const qsizetype cierra = l.indexOf(u'}', i + 1);
                if (cierra < 0) falla(QStringLiteral("falta la llave que cierra el campo abierto en la columna %1").arg(col));
                r.push_back({Token::Tipo::Campo, l.mid(i + 1, cierra - i - 1), col});
                i = cierra + 1;
            } else {
                qsizetype j = i;
                while (j < l.size() && !l[j].isSpace() && l[j] != u'=' && l[j] != u'"' && l[j] != u'\'' && l[j] != u'{') ++j;
                r.push_back({Token::Tipo::Palabra, l.mid(i, j - i), col});
                i = j;
            }
        }
        return r;
    }

    // ------------------------------------------------------------ argument readers

    bool quedan() const { return pos_ < tokens_.size(); }
    // Null at the end of the line. The readers below then fail with what they expected.
    const Token* actual() const { return quedan() ? &tokens_[pos_] : nullptr; }

    [[noreturn]] void fallaEn(const QString& que) const {
        // Adds the column of the offending token when there is one; at the end of the line only
        // the message is given.
        if (const Token* t = actual()) falla(QStringLiteral("%1 (columna %2)").arg(que).arg(t->columna));
        falla(que);
    }

    QString palabra(const QString& que) {
        const Token* t = actual();
        if (!t || t->tipo != Token::Tipo::Palabra) fallaEn(QStringLiteral("se esperaba %1").arg(que));
        ++pos_;
        return t->texto;
    }

    // Accepts a bare word as well, so a single-word text needs no quotes.
    QString texto(const QString& que) {
        const Token* t = actual();
        if (!t || (t->tipo != Token::Tipo::Texto && t->tipo != Token::Tipo::Palabra))
            fallaEn(QStringLiteral("se esperaba %1").arg(que));
        ++pos_;
        return t->texto;
    }

    double numero(const QString& que) {
        const Token* t = actual();
        bool ok = false;
        double d = 0;
        // Uses the C locale, so a decimal point is required whatever the system locale. Only a
        // bare word is parsed; a quoted number is rejected.
        if (t && t->tipo == Token::Tipo::Palabra) d = QLocale::c().toDouble(t->texto, &ok);
        // Measures are points on a page: anything beyond a few metres is a typing error.
        if (!ok || !std::isfinite(d) || std::fabs(d) > kMedidaMaxima)
            fallaEn(QStringLiteral("se esperaba un número (%1)").arg(que));
        ++pos_;
        return d;
    }

    // When conocido is false the table check is skipped. UNION uses this for its joined field,
    // whose table is added to the list only after the whole line is read.
    RefCampo campo(bool conocido = true) {
        const Token* t = actual();
        if (!t || t->tipo != Token::Tipo::Campo) fallaEn(QStringLiteral("se esperaba un campo {tabla.columna}"));
        // leeRefCampo receives the line, so the reference keeps the line where it was written for
        // later validation messages.
        auto ref = leeRefCampo(t->texto, linea_);
        if (!ref) fallaEn(QStringLiteral("el campo {%1} debe escribirse {tabla.columna}").arg(t->texto));
        ++pos_;
        if (conocido) exigeTabla(*ref);
        return *ref;
    }

    void exigeTabla(const RefCampo& c) const {
        for (const QString& t : def_->tablas())
            if (t.compare(c.tabla, Qt::CaseInsensitive) == 0) return;
        falla(QStringLiteral("el campo %1 es de una tabla que el reporte no lee (declárela con TABLA o UNION)").arg(c.texto()));
    }

    // Called at the end of each header line, so extra tokens are an error instead of being
    // ignored.
    void fin() const {
        if (quedan()) fallaEn(QStringLiteral("sobra \"%1\"").arg(actual()->texto));
    }

    static bool es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

    // ------------------------------------------------------------ lines

    void procesaLinea() {
        // BANDA switches to band mode for the rest of the file. After it, header keywords are
        // taken as element names and rejected.
        const QString clave = palabra(QStringLiteral("una palabra clave al comienzo de la línea"));
        if (es(clave, "BANDA")) return banda();
        if (!enBandas_) return encabezado(clave);
        if (!banda_) falla(QStringLiteral("elemento fuera de una banda"));
        elemento(clave);
    }

    void encabezado(const QString& clave) {
        if (es(clave, "REPORTE")) {
            def_->titulo = texto(QStringLiteral("el título del reporte"));
        } else if (es(clave, "PAGINA")) {
            pagina();
        } else if (es(clave, "MARGENES")) {
            const double izq = numero(QStringLiteral("margen izquierdo")), sup = numero(QStringLiteral("margen superior"));
            const double der = numero(QStringLiteral("margen derecho")), inf = numero(QStringLiteral("margen inferior"));
            def_->margenes = QMarginsF(izq, sup, der, inf);
        } else if (es(clave, "FUENTE")) {
            def_->fuente.familia = texto(QStringLiteral("la familia de la fuente"));
            // The size is optional; without it the font keeps its default size.
            if (quedan()) def_->fuente.tamano = positivo(numero(QStringLiteral("tamaño de la fuente")));
        } else if (es(clave, "FORMATO")) {
            const QString que = palabra(QStringLiteral("NUMERO o FECHA"));
            const QString f = texto(QStringLiteral("el formato"));
            if (es(que, "NUMERO")) def_->formatoNumero = f;
            else if (es(que, "FECHA")) def_->formatoFecha = f;
            else falla(QStringLiteral("FORMATO debe ser NUMERO o FECHA"));
        } else if (es(clave, "TABLA")) {
            // Only one TABLA is allowed, so tablas() always begins with the main table and UNION
            // lines add the rest.
            if (!def_->tabla.isEmpty()) falla(QStringLiteral("el reporte ya tiene su TABLA principal; las demás se agregan con UNION"));
            def_->tabla = nombreTabla();
        } else if (es(clave, "UNION")) {
            if (def_->tabla.isEmpty()) falla(QStringLiteral("UNION debe venir después de TABLA"));
            UnionDef u;
            u.linea = linea_;
            u.tabla = nombreTabla();
            // One or more pairs of columns: {joined.c} = {earlier.c} [Y {joined.c2} = {earlier.c2}]...
            do {
                ParUnion par;
                par.campo = campo(false);
                // In each pair the first field must belong to the joined table. The second,
                // checked by campo(), must belong to a table declared earlier.
                if (par.campo.tabla.compare(u.tabla, Qt::CaseInsensitive) != 0)
                    falla(QStringLiteral("el primer campo de UNION debe ser de la tabla %1 (en cada par)").arg(u.tabla));
                const Token* igual = actual();
                if (!igual || igual->tipo != Token::Tipo::Igual) fallaEn(QStringLiteral("se esperaba \"=\""));
                ++pos_;
                par.con = campo();
                u.pares.push_back(par);
                // Y between pairs is optional, since a following field also continues the loop.
                // After Y, a field must follow.
                if (quedan() && actual()->tipo == Token::Tipo::Palabra && es(actual()->texto, "Y")) {
                    ++pos_;
                    if (!quedan() || actual()->tipo != Token::Tipo::Campo)
                        fallaEn(QStringLiteral("se esperaba otro par {tabla.columna} = {tabla.columna} después de Y"));
                }
            } while (quedan() && actual()->tipo == Token::Tipo::Campo);
            // After the pairs only INTERNA may follow; without it interna stays false.
            if (quedan()) {
                const QString m = palabra(QStringLiteral("INTERNA"));
                if (!es(m, "INTERNA")) falla(QStringLiteral("se esperaba INTERNA y se encontró \"%1\"").arg(m));
                u.interna = true;
            }
            def_->uniones.push_back(u);
        } else if (es(clave, "COLUMNA")) {
            while (quedan()) def_->columnas.push_back(campo());
            // Returns early, skipping fin(), because the loop already consumed the whole line. A
            // COLUMNA line with no fields is accepted.
            return;
        } else if (es(clave, "FORMULA")) {
            FormulaDef f;
            f.nombre = nombreFormula();
            if (quedan()) f.valor = texto(QStringLiteral("el valor de la fórmula"));
            // Names must be unique without regard to case, because elements look them up that way.
            for (const FormulaDef& otra : def_->formulas)
                if (otra.nombre.compare(f.nombre, Qt::CaseInsensitive) == 0)
                    falla(QStringLiteral("la fórmula %1 está declarada dos veces").arg(f.nombre));
            def_->formulas.push_back(f);
        } else if (es(clave, "ORDEN")) {
            while (quedan()) {
                CampoOrden o;
                // An optional + or - word before the field sets the direction. Without one,
                // descendente keeps its default.
                if (actual()->tipo == Token::Tipo::Palabra) {
                    const QString s = palabra(QString());
                    if (s != QLatin1String("+") && s != QLatin1String("-"))
                        falla(QStringLiteral("ORDEN espera +{tabla.columna} o -{tabla.columna}"));
                    o.descendente = s == QLatin1String("-");
                }
                o.campo = campo();
                def_->orden.push_back(o);
            }
        } else {
            falla(QStringLiteral("palabra clave desconocida \"%1\"").arg(clave));
        }
        fin();
    }

    // A formula's name: a word, or a text between quotes when it has blanks
    // ("Condicion IVA"). Callers write it before "=", so it cannot hold one.
    QString nombreFormula() {
        const QString n = texto(QStringLiteral("el nombre de la fórmula")).trimmed();
        if (n.isEmpty() || n.contains(QLatin1Char('=')))
            falla(QStringLiteral("nombre de fórmula no válido: \"%1\"").arg(n));
        return n;
    }

    // Rejects "[", "]", "." and ";" so the table name stays a single plain word.
    QString nombreTabla() {
        const QString t = palabra(QStringLiteral("el nombre de una tabla"));
        if (t.contains(QLatin1Char('[')) || t.contains(QLatin1Char(']')) || t.contains(QLatin1Char('.')) ||
            t.contains(QLatin1Char(';')))
            falla(QStringLiteral("nombre de tabla no válido: %1").arg(t));
        return t;
    }

    double positivo(double d) const {
        if (d <= 0) falla(QStringLiteral("se esperaba un número mayor que cero"));
        return d;
    }

    void pagina() {
        const Token* t = actual();
        QSizeF tam;
        // A token that starts with a letter is a named size; otherwise two numbers give the width
        // and height. For example, PAGINA 500 700 APAISADA gives 700 by 500.
        if (t && t->tipo == Token::Tipo::Palabra && !t->texto.isEmpty() && t->texto[0].isLetter()) {
            const QString n = palabra(QString());
            if (es(n, "A4")) tam = QSizeF(595, 842);
            else if (es(n, "A5")) tam = QSizeF(420, 595);
            else if (es(n, "CARTA")) tam = QSizeF(612, 792);
            else if (es(n, "OFICIO")) tam = QSizeF(612, 1008);
            else falla(QStringLiteral("tamaño de página desconocido \"%1\" (A4, A5, CARTA, OFICIO o ancho y alto)").arg(n));
        } else {
            const double ancho = positivo(numero(QStringLiteral("ancho de la página")));
            tam = QSizeF(ancho, positivo(numero(QStringLiteral("alto de la página"))));
        }
        bool apaisado = false;
        if (quedan()) {
            const QString o = palabra(QStringLiteral("VERTICAL o APAISADA"));
            if (es(o, "APAISADA")) apaisado = true;
            else if (!es(o, "VERTICAL")) falla(QStringLiteral("orientación desconocida \"%1\" (VERTICAL o APAISADA)").arg(o));
        }
        def_->apaisado = apaisado;
        // Landscape swaps width and height, e.g. A4 at 595 by 842 becomes 842 by 595.
        def_->tamanoPagina = apaisado ? tam.transposed() : tam;
    }

    // Each BANDA appends a new band, so bands keep their order in the file.
    void banda() {
        enBandas_ = true;
        const QString n = palabra(QStringLiteral("el tipo de banda"));
        BandaDef b;
        b.linea = linea_;
        bool conocida = false;
        // Walks the enum values from EncabezadoReporte to PieReporte, comparing each name without
        // regard to case.
        for (int t = int(TipoBanda::EncabezadoReporte); t <= int(TipoBanda::PieReporte); ++t)
            if (n.compare(nombreBanda(TipoBanda(t)), Qt::CaseInsensitive) == 0) {
                b.tipo = TipoBanda(t);
                conocida = true;
            }
        if (!conocida)
            falla(QStringLiteral("banda desconocida \"%1\" (EncabezadoReporte, EncabezadoPagina, Titulos, EncabezadoGrupo, "
                                 "Detalle, PieGrupo, PiePagina, PieReporte)").arg(n));
        // Group bands name the field they group on right after the band type.
        if (esGrupo(b.tipo)) b.grupo = campo();
        // Only alto=N may follow. If it is repeated, the last value wins.
        while (quedan()) {
            const QString op = palabra(QStringLiteral("alto=N"));
            if (!es(op, "alto")) falla(QStringLiteral("opción de banda desconocida \"%1\"").arg(op));
            igual();
            b.alto = numero(QStringLiteral("alto de la banda"));
            if (b.alto < 0) falla(QStringLiteral("el alto de la banda no puede ser negativo"));
        }
        def_->bandas.push_back(b);
        // Points into the vector, so it stays valid only until the next push_back, which is also
        // when banda_ is set again.
        banda_ = &def_->bandas.back();
    }

    void igual() {
        const Token* t = actual();
        if (!t || t->tipo != Token::Tipo::Igual) fallaEn(QStringLiteral("se esperaba \"=\""));
        ++pos_;
    }

    QRectF rectangulo() {
        const double x = numero(QStringLiteral("x")), y = numero(QStringLiteral("y"));
        const double ancho = numero(QStringLiteral("ancho")), alto = numero(QStringLiteral("alto"));
        // x and y may be negative; only the width and height must not be.
        if (ancho < 0 || alto < 0) falla(QStringLiteral("el ancho y el alto no pueden ser negativos"));
        return QRectF(x, y, ancho, alto);
    }

    void elemento(const QString& clave) {
        ElementoDef e;
        e.linea = linea_;
        // Elements start from the report-wide FUENTE, and options change only this copy.
        e.fuente = def_->fuente;
        using T = ElementoDef::Tipo;
        if (es(clave, "TEXTO")) {
            e.tipo = T::Texto;
            e.rect = rectangulo();
            e.texto = texto(QStringLiteral("el texto"));
        } else if (es(clave, "CAMPO")) {
            e.tipo = T::Campo;
            e.rect = rectangulo();
            e.campo = campo();
            // The column name is the default title, which titulo= can override.
            e.titulo = e.campo.columna;
        } else if (es(clave, "FORMULA")) {
            e.tipo = T::Formula;
            e.rect = rectangulo();
            e.texto = nombreFormula();
            bool declarada = false;
            for (const FormulaDef& f : def_->formulas)
                if (f.nombre.compare(e.texto, Qt::CaseInsensitive) == 0) {
                    // Stores the declared spelling so later lookups by name match exactly.
                    e.texto = f.nombre;
                    declarada = true;
                }
            if (!declarada) falla(QStringLiteral("la fórmula %1 no está declarada (FORMULA nombre 'valor')").arg(e.texto));
            e.titulo = e.texto;
        } else if (es(clave, "ESPECIAL")) {
            e.tipo = T::Especial;
            e.rect = rectangulo();
            const QString n = palabra(QStringLiteral("el campo especial"));
            static const std::pair<const char*, Especial> especiales[] = {
                {"Pagina", Especial::Pagina}, {"TotalPaginas", Especial::TotalPaginas},
                {"PaginaDeTotal", Especial::PaginaDeTotal}, {"FechaImpresion", Especial::FechaImpresion},
                {"HoraImpresion", Especial::HoraImpresion}, {"CantidadRegistros", Especial::CantidadRegistros}};
            bool conocido = false;
            for (const auto& [nombre, valor] : especiales)
                if (es(n, nombre)) {
                    e.especial = valor;
                    e.titulo = QString::fromLatin1(nombre);
                    conocido = true;
                }
            if (!conocido)
                falla(QStringLiteral("campo especial desconocido \"%1\" (Pagina, TotalPaginas, PaginaDeTotal, "
                                     "FechaImpresion, HoraImpresion, CantidadRegistros)").arg(n));
        } else if (es(clave, "LINEA")) {
            e.tipo = T::Linea;
            const double x1 = numero(QStringLiteral("x1")), y1 = numero(QStringLiteral("y1"));
            const double x2 = numero(QStringLiteral("x2")), y2 = numero(QStringLiteral("y2"));
            // A line keeps its two end points as the rectangle's corners, so x2 smaller than x1
            // gives a negative width that stands for direction.
            e.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        } else if (es(clave, "CAJA")) {
            e.tipo = T::Caja;
            e.rect = rectangulo();
        } else if (es(clave, "IMAGEN")) {
            e.tipo = T::Imagen;
            e.rect = rectangulo();
            e.imagen = leeImagen(texto(QStringLiteral("el archivo de la imagen")));
        } else if (es(clave, "SUBREPORTE")) {
            subreporte(e);
        } else {
            falla(QStringLiteral("elemento desconocido \"%1\" (TEXTO, CAMPO, FORMULA, ESPECIAL, LINEA, CAJA, IMAGEN, SUBREPORTE)")
                      .arg(clave));
        }
        // Options come after the element's own arguments, and every element kind accepts them.
        opciones(e);
        banda_->elementos.push_back(std::move(e));
    }

    void subreporte(ElementoDef& e) {
        e.tipo = ElementoDef::Tipo::Subreporte;
        // Depth 0 is the main report, so any SUBREPORTE line inside a subreport fails and nesting
        // stops at one level.
        if (profundidad_ > 0) falla(QStringLiteral("un subreporte no puede tener subreportes"));
        if (banda_->tipo == TipoBanda::EncabezadoPagina || banda_->tipo == TipoBanda::PiePagina ||
            banda_->tipo == TipoBanda::Titulos)
            falla(QStringLiteral("un subreporte no puede ir en el encabezado o el pie de página ni en los títulos"));
        // SUBREPORTE x [y] name: without y its rows start below the band's elements.
        const double x = numero(QStringLiteral("x"));
        double y = -1;
        // y is optional and is told apart from the name by parsing as a number, with -1 marking it
        // absent. A name that reads as a number must therefore be quoted.
        if (quedan() && actual()->tipo == Token::Tipo::Palabra) {
            bool esNumero = false;
            QLocale::c().toDouble(actual()->texto, &esNumero);
            if (esNumero) {
                y = numero(QStringLiteral("y"));
                if (y < 0) falla(QStringLiteral("la posición del subreporte no puede ser negativa"));
            }
        }
        e.rect = QRectF(x, y, 0, 0);
        e.texto = texto(QStringLiteral("el nombre del subreporte"));
        const QString carpeta = QFileInfo(archivo_).absolutePath();
        // Searches beside the current definition file first, then in the program folder.
        const QString ruta = buscaArchivoReporte(e.texto, carpeta);
        if (ruta.isEmpty()) falla(QStringLiteral("no se encontró el subreporte %1").arg(e.texto));
        // Loaded before the links are read, because each link's second field is checked against
        // the subreport's tables.
        auto sub = cargaInterna(ruta, profundidad_ + 1);
        e.subreporte = sub;
        // Link fields, in pairs: {report.field} {subreport.field} ...
        while (quedan() && actual()->tipo == Token::Tipo::Campo) {
            VinculoSubreporte v;
            v.delReporte = campo();
            const Token* t = actual();
            if (!t || t->tipo != Token::Tipo::Campo)
                fallaEn(QStringLiteral("se esperaba el campo del subreporte vinculado con %1").arg(v.delReporte.texto()));
            auto ref = leeRefCampo(t->texto, linea_);
            if (!ref) fallaEn(QStringLiteral("el campo {%1} debe escribirse {tabla.columna}").arg(t->texto));
            ++pos_;
            bool deSub = false;
            for (const QString& tabla : e.subreporte->tablas())
                if (tabla.compare(ref->tabla, Qt::CaseInsensitive) == 0) deSub = true;
            if (!deSub) falla(QStringLiteral("el campo %1 no es de una tabla del subreporte %2").arg(ref->texto(), e.texto));
            v.delSubreporte = *ref;
            RefCampo leido = *ref;
            leido.posicion = 0;   // the line is the main report's, not the sub-report's
            sub->columnas.push_back(leido);   // the sub-report reads its link fields
            e.vinculos.push_back(v);
        }
    }

    QByteArray leeImagen(const QString& nombre) {
        const QString carpeta = QFileInfo(archivo_).absolutePath();
        // The image is looked up beside the definition without regard to case, falling back to the
        // program folder. The raw bytes are kept and are decoded here only to confirm they form an
        // image.
        QString ruta = Rutas::buscaSinMayusculas(carpeta, nombre);
        if (ruta.isEmpty()) ruta = Rutas::archivoPrograma(nombre);
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) falla(QStringLiteral("no se encontró la imagen %1").arg(nombre));
        const QByteArray datos = f.readAll();
        if (QImage::fromData(datos).isNull()) falla(QStringLiteral("el archivo %1 no es una imagen que se pueda leer").arg(nombre));
        return datos;
    }

    unsigned color() {
        const QString c = texto(QStringLiteral("un color #RRGGBB"));
        bool ok = false;
        // Requires "#" followed by exactly six hex digits, e.g. #FF8000 gives 0xFF8000. Anything
        // else leaves ok false.
        const unsigned v = c.startsWith(QLatin1Char('#')) && c.size() == 7 ? c.mid(1).toUInt(&ok, 16) : 0;
        if (!ok) falla(QStringLiteral("color mal escrito \"%1\" (se espera #RRGGBB)").arg(c));
        return v;
    }

    void opciones(ElementoDef& e) {
        while (quedan()) {
            const QString op = palabra(QStringLiteral("una opción"));
            if (es(op, "negrita")) { e.fuente.negrita = true; continue; }
            if (es(op, "cursiva")) { e.fuente.cursiva = true; continue; }
            if (es(op, "subrayada")) { e.fuente.subrayada = true; continue; }
            // A word that is not one of the three flags must be followed by "=" and a value.
            if (!quedan() || actual()->tipo != Token::Tipo::Igual) falla(QStringLiteral("opción desconocida \"%1\"").arg(op));
            igual();
            if (es(op, "fuente")) e.fuente.familia = texto(QStringLiteral("la familia de la fuente"));
            else if (es(op, "tamano")) e.fuente.tamano = positivo(numero(QStringLiteral("tamaño")));
            else if (es(op, "color")) e.color = color();
            else if (es(op, "relleno")) { e.relleno = true; e.colorRelleno = color(); }
            else if (es(op, "grosor")) e.grosor = numero(QStringLiteral("grosor"));
            else if (es(op, "formato")) e.formato = texto(QStringLiteral("el formato"));
            else if (es(op, "titulo")) e.titulo = texto(QStringLiteral("el título de la columna"));
            else if (es(op, "alinea")) {
                const QString a = palabra(QStringLiteral("izquierda, centro o derecha"));
                if (es(a, "izquierda")) e.alineacion = Qt::AlignLeft | Qt::AlignVCenter;
                else if (es(a, "centro")) e.alineacion = Qt::AlignHCenter | Qt::AlignVCenter;
                else if (es(a, "derecha")) e.alineacion = Qt::AlignRight | Qt::AlignVCenter;
                else falla(QStringLiteral("alineación desconocida \"%1\" (izquierda, centro o derecha)").arg(a));
            } else falla(QStringLiteral("opción desconocida \"%1\"").arg(op));
        }
    }

    // Runs once, after all lines are read. For the message, linea_ is set to the line of the
    // failing band.
    void compruebaGrupos() {
        // Every group footer needs the header of its group, and the other way round.
        QStringList cabezas, pies;
        for (const BandaDef& b : def_->bandas) {
            if (b.tipo == TipoBanda::EncabezadoGrupo) cabezas << claveCampo(b.grupo);
            if (b.tipo == TipoBanda::PieGrupo) pies << claveCampo(b.grupo);
        }
        for (const BandaDef& b : def_->bandas) {
            if (!esGrupo(b.tipo)) continue;
            const QString k = claveCampo(b.grupo);
            if (!cabezas.contains(k) || !pies.contains(k)) {
                linea_ = b.linea;
                falla(QStringLiteral("el grupo %1 necesita su EncabezadoGrupo y su PieGrupo").arg(b.grupo.texto()));
            }
        }
    }

public:
    static std::shared_ptr<Definicion> cargaInterna(const QString& ruta, int profundidad);

private:
    QString archivo_;
    int profundidad_ = 0;
    std::shared_ptr<Definicion> def_;
    std::vector<Token> tokens_;
    // Index of the next unread token in tokens_, reset to 0 for each line.
    size_t pos_ = 0;
    int linea_ = 0;
    bool enBandas_ = false;
    // Band that receives elements; null until the first BANDA line.
    BandaDef* banda_ = nullptr;
};

// Rejects invalid UTF-8 or any NUL byte as a sign of a non-text file. A leading byte order mark is
// removed so it does not join the first keyword.
QString decodifica(const QByteArray& datos, const QString& archivo) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(datos);
    if (utf8.hasError() || datos.contains('\0'))
        lanzaErrorReporte(NumeroErrorReporte::DefinicionInvalida,
                          QStringLiteral("Definición de reporte %1, línea 1: no es una definición de reporte "
                                         "(se espera un archivo de texto UTF-8).").arg(archivo));
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    return texto;
}

// Opens and parses a file: at depth 0 for top-level loads, at depth 1 for subreports. A file that
// cannot be opened throws before any parsing.
std::shared_ptr<Definicion> Lector::cargaInterna(const QString& ruta, int profundidad) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorSistema(NumeroError::ArchivoNoEncontrado,
                           QStringLiteral("No se encontró el reporte: %1").arg(ruta), origenErrores());
    return Lector(ruta, profundidad).lee(decodifica(f.readAll(), ruta));
}

// Appends c unless it has no table (bands and elements without a field) or an equal key was
// already added, so first-seen order is kept.
void agregaCampo(std::vector<RefCampo>& v, QSet<QString>& vistos, const RefCampo& c) {
    if (c.tabla.isEmpty()) return;
    const QString k = claveCampo(c);
    if (vistos.contains(k)) return;
    vistos.insert(k);
    v.push_back(c);
}

} // namespace

// Distinct group fields in band order. A group's header and footer together yield a single entry.
std::vector<RefCampo> Definicion::grupos() const {
    std::vector<RefCampo> r;
    QSet<QString> vistos;
    for (const BandaDef& b : bandas)
        if (esGrupo(b.tipo)) agregaCampo(r, vistos, b.grupo);
    return r;
}

std::vector<const BandaDef*> Definicion::bandasDe(TipoBanda t) const {
    std::vector<const BandaDef*> r;
    for (const BandaDef& b : bandas)
        if (b.tipo == t) r.push_back(&b);
    return r;
}

// The main table first, then joined tables in declaration order. exigeTabla and validaDefinicion
// both walk this list.
QStringList Definicion::tablas() const {
    QStringList r;
    if (!tabla.isEmpty()) r << tabla;
    for (const UnionDef& u : uniones) r << u.tabla;
    return r;
}

// Every field the data must supply, without duplicates: COLUMNA fields, group fields, element
// fields and link fields, then ORDEN fields. UNION pair fields are not included, so
// validaDefinicion checks them separately.
std::vector<RefCampo> Definicion::camposUsados() const {
    std::vector<RefCampo> r;
    QSet<QString> vistos;
    for (const RefCampo& c : columnas) agregaCampo(r, vistos, c);
    for (const BandaDef& b : bandas) {
        agregaCampo(r, vistos, b.grupo);
        for (const ElementoDef& e : b.elementos) {
            agregaCampo(r, vistos, e.campo);
            for (const VinculoSubreporte& v : e.vinculos) agregaCampo(r, vistos, v.delReporte);
        }
    }
    for (const CampoOrden& o : orden) agregaCampo(r, vistos, o.campo);
    return r;
}

// Parses text already in memory. A SUBREPORTE in it is searched relative to the folder of archivo.
std::shared_ptr<Definicion> leeDefinicion(const QString& texto, const QString& archivo) {
    return Lector(archivo, 0).lee(texto);
}

// Adds .rpt when it is absent, e.g. ventas becomes ventas.rpt. A relative name is tried first
// inside carpeta, matched without regard to case, then in the program folder. Returns an empty
// string when neither is a file.
QString buscaArchivoReporte(const QString& nombre, const QString& carpeta) {
    QString n = Rutas::normaliza(nombre.trimmed());
    if (n.isEmpty()) return {};
    if (!n.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive)) n += QLatin1String(".rpt");
    if (!QFileInfo(n).isAbsolute() && !carpeta.trimmed().isEmpty()) {
        // The folder itself is matched without regard to case too.
        const QString junto = Rutas::normaliza(carpeta.trimmed()) + QLatin1Char('/') + n;
        // An absolute folder is searched from the root, a relative one from the program folder.
        const QString r = QFileInfo(junto).isAbsolute() ? Rutas::buscaSinMayusculas(QStringLiteral("/"), junto)
                                                         : Rutas::buscaSinMayusculas(Rutas::carpetaPrograma(), junto);
        if (!r.isEmpty() && QFileInfo(r).isFile()) return QDir::cleanPath(r);
    }
    const QString r = Rutas::archivoPrograma(n);
    return QFileInfo(r).isFile() ? r : QString();
}

std::shared_ptr<Definicion> cargaDefinicion(const QString& ruta) {
    return Lector::cargaInterna(ruta, 0);
}

// Columns per table, keyed by the lower-case table name. A table that reports no columns counts as
// missing and throws.
QHash<QString, std::vector<QString>> columnasDeTablas(const Definicion& def, OrigenDatosReporte& origen) {
    QHash<QString, std::vector<QString>> columnas;
    for (const QString& t : def.tablas()) {
        auto cols = origen.columnasDe(t);
        if (cols.empty())
            lanzaErrorReporte(NumeroErrorReporte::CampoDesconocido,
                              QStringLiteral("Reporte %1: la tabla %2 no existe en la base de datos.").arg(def.archivo, t));
        columnas.insert(t.toLower(), std::move(cols));
    }
    return columnas;
}

// The table is found by its lower-case key, and the column comparison ignores case.
bool tieneColumna(const QHash<QString, std::vector<QString>>& columnas, const RefCampo& campo) {
    const auto it = columnas.constFind(campo.tabla.toLower());
    if (it != columnas.cend())
        for (const QString& col : *it)
            if (col.compare(campo.columna, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void validaDefinicion(const Definicion& def, OrigenDatosReporte& origen) {
    const auto columnas = columnasDeTablas(def, origen);
    auto existe = [&](const RefCampo& c) {
        if (tieneColumna(columnas, c)) return;
        // A posicion of 0, as for link fields copied into a subreport, gives a message naming only
        // the file.
        const QString donde = c.posicion > 0 ? QStringLiteral("%1, línea %2").arg(def.archivo).arg(c.posicion) : def.archivo;
        lanzaErrorReporte(NumeroErrorReporte::CampoDesconocido,
                          QStringLiteral("Reporte %1: la columna %2 no existe en la base de datos.").arg(donde, c.texto()));
    };
    for (const UnionDef& u : def.uniones) {
        for (const ParUnion& p : u.pares) {
            existe(p.campo);
            existe(p.con);
        }
    }
    for (const RefCampo& c : def.camposUsados()) existe(c);
    // Each subreport is checked against the same data source, which re-reads its own tables'
    // columns.
    for (const BandaDef& b : def.bandas)
        for (const ElementoDef& e : b.elementos)
            if (e.subreporte) validaDefinicion(*e.subreporte, origen);
}

} // namespace reportes
