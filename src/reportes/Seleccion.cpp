/*
 * Turns a selection formula's text into a flat list of nodes held by FormulaSeleccion and
 * evaluates that list for each row. AnalizadorSeleccion reads the text once by recursive descent
 * and appends each node and field reference as it goes, so a node's children always sit before it
 * and the root index is set last. evalua walks from the root with three-valued logic and takes
 * each comparison's result from a callback; the two selecciona overloads supply that callback, one
 * over QVariant rows and one over compact rows. igualdadesTexto inspects the parsed tree without
 * evaluating it, and leeCampoOrden reads sort fields with the same field syntax.
 */
#include "reportes/Seleccion.h"

#include "platform/Fechas.h"
#include "platform/Numeros.h"
#include "reportes/MotorErrores.h"
#include "reportes/OrigenDatos.h"

#include <QLocale>

namespace reportes {

// The split is at the first dot only, so "t.a.b" gives table "t" and column "a.b"; " t . c " gives
// "t" and "c", while ".c" or "t." is refused once trimmed.
std::optional<RefCampo> leeRefCampo(const QString& interior, int posicion) {
    const int punto = interior.indexOf(QLatin1Char('.'));
    if (punto < 0) return std::nullopt;
    RefCampo r{interior.left(punto).trimmed(), interior.mid(punto + 1).trimmed(), posicion};
    if (r.tabla.isEmpty() || r.columna.isEmpty()) return std::nullopt;
    return r;
}

// Tokenizer and recursive-descent parser of selection formulas.
class AnalizadorSeleccion {
public:
    explicit AnalizadorSeleccion(const QString& texto) : t_(texto) {}

    // A blank text returns the default formula (no nodes, raiz_ -1), which selects every row; any
    // other text must be consumed entirely, so "{t.c} = 1 )" is refused at the stray parenthesis.
    FormulaSeleccion analiza() {
        salta();
        if (i_ >= t_.size()) return {};
        f_.raiz_ = expresionO();
        salta();
        if (i_ < t_.size()) falla(QStringLiteral("sobra texto después del final de la expresión"));
        return std::move(f_);
    }

private:
    using Nodo = FormulaSeleccion::Nodo;
    using Op = FormulaSeleccion::Op;

    // The reported position is 1-based: the current read position by default, or `en` when the
    // fault belongs to where a token started.
    [[noreturn]] void falla(const QString& que, int en = -1) const {
        const int pos = (en < 0 ? int(i_) : en) + 1;
        lanzaErrorReporte(NumeroErrorReporte::FormulaInvalida,
                          QStringLiteral("Error en la fórmula de selección, posición %1: %2.\n%3")
                              .arg(pos).arg(que, t_));
    }

    void salta() {
        while (i_ < t_.size() && t_[i_].isSpace()) ++i_;
    }

    // The keyword at the current position (AND, OR, NOT), upper case; empty when none.
    QString palabra() const {
        // Reads the whole run of letters, so "ORDEN" or "ANDX" never matches OR or AND; a keyword
        // must be followed by a non-letter.
        qsizetype j = i_;
        while (j < t_.size() && t_[j].isLetter()) ++j;
        return t_.mid(i_, j - i_).toUpper();
    }

    // Case-insensitive because palabra upper-cases; the position moves only on a full match.
    bool tomaPalabra(const QString& p) {
        salta();
        if (palabra() != p) return false;
        i_ += p.size();
        return true;
    }

    // Nodes are only ever appended, so an index returned here stays valid however the vector
    // grows.
    int agrega(Nodo n) {
        f_.nodos_.push_back(std::move(n));
        return int(f_.nodos_.size()) - 1;
    }

    // A chain of operands joined by one keyword (OR of ANDs, AND of NOTs),
    // kept as one node so that a long chain does not nest.
    int cadena(const QString& palabra, Nodo::Tipo tipo, int (AnalizadorSeleccion::*operando)()) {
        // A lone operand with no keyword after it is returned as is; "a OR b OR c" gives one O
        // node with three children.
        const int primero = (this->*operando)();
        if (!tomaPalabra(palabra)) return primero;
        Nodo n;
        n.tipo = tipo;
        n.hijos.push_back(primero);
        do n.hijos.push_back((this->*operando)());
        while (tomaPalabra(palabra));
        return agrega(std::move(n));
    }

    // Parentheses and NOT nest the parser and the evaluation: a formula
    // nested deeper than any real one is refused instead of exhausting the stack.
    struct Anidado {
        // The counter rises once per call of negacion: each NOT, each parenthesis level and each
        // comparison; the destructor lowers it again when that call returns or throws.
        explicit Anidado(AnalizadorSeleccion& a) : a_(a) {
            if (++a_.profundidad_ > kProfundidadMaxima) a_.falla(QStringLiteral("la fórmula está anidada demasiado"));
        }
        ~Anidado() { --a_.profundidad_; }
        AnalizadorSeleccion& a_;
    };
    static constexpr int kProfundidadMaxima = 200;

    int expresionO() { return cadena(QStringLiteral("OR"), Nodo::Tipo::O, &AnalizadorSeleccion::expresionY); }
    int expresionY() { return cadena(QStringLiteral("AND"), Nodo::Tipo::Y, &AnalizadorSeleccion::negacion); }

    // NOT is right-recursive, so "NOT NOT x" gives two No nodes; parentheses create no node of
    // their own and return the inner expression's index.
    int negacion() {
        const Anidado nivel(*this);
        if (tomaPalabra(QStringLiteral("NOT"))) {
            Nodo n;
            n.tipo = Nodo::Tipo::No;
            n.hijos.push_back(negacion());
            return agrega(std::move(n));
        }
        salta();
        if (i_ < t_.size() && t_[i_] == u'(') {
            const qsizetype abre = i_;
            ++i_;
            const int dentro = expresionO();
            salta();
            if (i_ >= t_.size() || t_[i_] != u')')
                falla(QStringLiteral("falta el paréntesis que cierra el abierto en la posición %1").arg(abre + 1));
            ++i_;
            return dentro;
        }
        return comparacion();
    }

    // Every comparison needs an operand, an operator and an operand, so a bare "{t.c}" is refused
    // where the operator is expected.
    int comparacion() {
        Nodo n;
        n.tipo = Nodo::Tipo::Comparacion;
        n.a = operando();
        n.op = operador();
        n.b = operando();
        return agrega(std::move(n));
    }

    // Two-character operators are tried before one-character ones: "<=" and "<>" advance by two,
    // "<" alone by one; "==" reads "=" and then fails on the second "=" as an operand.
    Op operador() {
        salta();
        const qsizetype inicio = i_;
        auto sigue = [&](QChar c) { return i_ + 1 < t_.size() && t_[i_ + 1] == c; };
        if (i_ < t_.size()) {
            const QChar c = t_[i_];
            if (c == u'=') { ++i_; return Op::Igual; }
            if (c == u'<') {
                if (sigue(u'>')) { i_ += 2; return Op::Distinto; }
                if (sigue(u'=')) { i_ += 2; return Op::MenorIgual; }
                ++i_;
                return Op::Menor;
            }
            if (c == u'>') {
                if (sigue(u'=')) { i_ += 2; return Op::MayorIgual; }
                ++i_;
                return Op::Mayor;
            }
        }
        falla(QStringLiteral("se esperaba un operador de comparación (=, <>, <, <=, >, >=)"), int(inicio));
    }

    FormulaSeleccion::Operando operando() {
        salta();
        FormulaSeleccion::Operando o;
        if (i_ >= t_.size()) falla(QStringLiteral("se esperaba un campo, un texto o un número y terminó la fórmula"));
        const qsizetype inicio = i_;
        const QChar c = t_[i_];
        if (c == u'{') {
            // The field ends at the first closing brace after the opening one; its recorded
            // position is the 1-based position of the "{".
            const qsizetype cierra = t_.indexOf(u'}', i_ + 1);
            if (cierra < 0) falla(QStringLiteral("falta la llave que cierra el campo"));
            auto ref = leeRefCampo(t_.mid(i_ + 1, cierra - i_ - 1), int(inicio) + 1);
            if (!ref) falla(QStringLiteral("el campo debe escribirse {tabla.columna}"));
            f_.campos_.push_back(*ref);
            o.campo = int(f_.campos_.size()) - 1;
            i_ = cierra + 1;
            return o;
        }
        // A doubled apostrophe stands for one, so 'O''Brien' gives O'Brien; an unterminated text
        // is reported at its opening apostrophe.
        if (c == u'\'') {
            QString valor;
            ++i_;
            for (;;) {
                if (i_ >= t_.size()) falla(QStringLiteral("falta el apóstrofo que cierra el texto"), int(inicio));
                if (t_[i_] == u'\'') {
                    if (i_ + 1 < t_.size() && t_[i_ + 1] == u'\'') {
                        valor += u'\'';
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                valor += t_[i_++];
            }
            o.valor = valor;
            // An empty text '' leaves valor a null QString, so utf8 stays null and its comparisons
            // go through comparaValores rather than the byte comparison.
            if (!valor.isNull()) o.utf8 = valor.toUtf8();
            return o;
        }
        // A number is an optional minus followed by digits and dots, read in the C locale; "57" is
        // kept as qlonglong, "5.7" as double, and an integer too large for qlonglong falls back to
        // the double; "-" alone or "1.2.3" fails.
        if (c.isDigit() || c == u'-' || c == u'.') {
            qsizetype j = i_;
            if (t_[j] == u'-') ++j;
            while (j < t_.size() && (t_[j].isDigit() || t_[j] == u'.')) ++j;
            bool ok = false;
            const QString num = t_.mid(i_, j - i_);
            const double d = QLocale::c().toDouble(num, &ok);
            if (!ok) falla(QStringLiteral("número mal escrito"));
            if (num.contains(u'.')) o.valor = d;
            else o.valor = num.toLongLong(&ok);
            if (!ok) o.valor = d;
            i_ = j;
            return o;
        }
        falla(QStringLiteral("se esperaba un campo {tabla.columna}, un texto entre apóstrofos o un número"));
    }

    QString t_;
    qsizetype i_ = 0;
    int profundidad_ = 0;
    FormulaSeleccion f_;
};

FormulaSeleccion FormulaSeleccion::analiza(const QString& texto) {
    return AnalizadorSeleccion(texto).analiza();
}

// A No node keeps Nulo as Nulo and swaps the other two values. Y and O stop at the first child
// that decides, so later comparisons are not evaluated; AND over (Verdadero, Nulo, Falso) gives
// Falso, and over (Verdadero, Nulo) gives Nulo.
template <typename Compara>
FormulaSeleccion::Logico FormulaSeleccion::evalua(int n, const Compara& compara) const {
    const Nodo& nodo = nodos_[size_t(n)];
    switch (nodo.tipo) {
    case Nodo::Tipo::No: {
        const Logico v = evalua(nodo.hijos.front(), compara);
        return v == Logico::Nulo ? v : (v == Logico::Verdadero ? Logico::Falso : Logico::Verdadero);
    }
    case Nodo::Tipo::Y:
    case Nodo::Tipo::O: {
        // AND: false decides, OR: true decides; otherwise unknown when any was unknown.
        const Logico decide = nodo.tipo == Nodo::Tipo::Y ? Logico::Falso : Logico::Verdadero;
        bool nulo = false;
        for (int h : nodo.hijos) {
            const Logico v = evalua(h, compara);
            if (v == decide) return v;
            nulo = nulo || v == Logico::Nulo;
        }
        if (nulo) return Logico::Nulo;
        return decide == Logico::Falso ? Logico::Verdadero : Logico::Falso;
    }
    case Nodo::Tipo::Comparacion:
        break;
    }
    // An unknown comparison gives Nulo whatever the operator, so even "<>" against Null is never
    // true.
    const std::optional<int> c = compara(nodo);
    if (!c) return Logico::Nulo;
    bool r = false;
    switch (nodo.op) {
    case Op::Igual: r = *c == 0; break;
    case Op::Distinto: r = *c != 0; break;
    case Op::Menor: r = *c < 0; break;
    case Op::MenorIgual: r = *c <= 0; break;
    case Op::Mayor: r = *c > 0; break;
    case Op::MayorIgual: r = *c >= 0; break;
    }
    return r ? Logico::Verdadero : Logico::Falso;
}

// `columnas` maps each field index to a position in `fila`; a constant operand yields a reference
// to its own valor.
bool FormulaSeleccion::selecciona(const std::vector<QVariant>& fila, const std::vector<int>& columnas) const {
    if (nodos_.empty()) return true;
    auto valor = [&](const Operando& o) -> const QVariant& {
        return o.campo < 0 ? o.valor : fila[size_t(columnas[size_t(o.campo)])];
    };
    return evalua(raiz_, [&](const Nodo& nodo) { return comparaValores(valor(nodo.a), valor(nodo.b)); }) ==
           Logico::Verdadero;
}

// Only when both operands are texts are they compared as UTF-8 bytes in place; a text constant
// points into the formula's own utf8, which outlives the comparison. Any other pair is turned into
// values first.
bool FormulaSeleccion::selecciona(const datos::Filas& filas, size_t fila, const std::vector<int>& columnas) const {
    if (nodos_.empty()) return true;
    using Celda = datos::Filas::Celda;
    // A text operand as UTF-8 bytes, when it is one: a text of the row or a
    // text constant.
    auto texto = [&](const Operando& o, Celda& c) {
        if (o.campo < 0) {
            if (o.utf8.isNull()) return false;
            c.bytes = o.utf8.constData();
            c.largo = o.utf8.size();
            return true;
        }
        c = filas.celda(fila, columnas[size_t(o.campo)]);
        return c.tipo == datos::Filas::Tipo::Texto;
    };
    auto valor = [&](const Operando& o) {
        return o.campo < 0 ? o.valor : filas.valor(fila, columnas[size_t(o.campo)]);
    };
    return evalua(raiz_, [&](const Nodo& nodo) -> std::optional<int> {
               Celda a, b;
               if (texto(nodo.a, a) && texto(nodo.b, b)) return comparaTextosUtf8(a.bytes, a.largo, b.bytes, b.largo);
               return comparaValores(valor(nodo.a), valor(nodo.b));
           }) == Logico::Verdadero;
}

// Only the root's direct operands count, or the root itself when it is not an AND, because
// comparisons under OR or NOT need not hold for every selected row. For "{t.c} = 'x' AND {t.n} >
// 5" this gives one entry: {t.c} with "x".
std::vector<FormulaSeleccion::IgualdadTexto> FormulaSeleccion::igualdadesTexto() const {
    std::vector<IgualdadTexto> r;
    if (raiz_ < 0) return r;
    const Nodo& raiz = nodos_[size_t(raiz_)];
    const std::vector<int> operandos = raiz.tipo == Nodo::Tipo::Y ? raiz.hijos : std::vector<int>{raiz_};
    for (int n : operandos) {
        const Nodo& c = nodos_[size_t(n)];
        if (c.tipo != Nodo::Tipo::Comparacion || c.op != Op::Igual) continue;
        const bool campoA = c.a.campo >= 0, campoB = c.b.campo >= 0;
        // A field compared with a field, or a constant with a constant, is skipped; only
        // apostrophe texts are QString constants, since bare numbers are parsed as qlonglong or
        // double.
        if (campoA == campoB) continue;
        const Operando& campo = campoA ? c.a : c.b;
        const Operando& constante = campoA ? c.b : c.a;
        if (constante.valor.typeId() != QMetaType::QString) continue;
        const QString texto = constante.valor.toString();
        if (numeros::leeNumero(texto) || fechas::leeFecha(texto)) continue;
        r.push_back({campos_[size_t(campo.campo)], texto});
    }
    return r;
}

// "-{t.c}" gives t.c descending and "{t.c}" gives it ascending; "+" alone leaves an empty rest,
// which has no braces and raises the error. The position is left at 0.
std::optional<CampoOrden> leeCampoOrden(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    CampoOrden c;
    qsizetype i = 0;
    if (t[0] == u'+' || t[0] == u'-') {
        c.descendente = t[0] == u'-';
        ++i;
    }
    const QString resto = t.mid(i).trimmed();
    std::optional<RefCampo> ref;
    if (resto.startsWith(u'{') && resto.endsWith(u'}')) ref = leeRefCampo(resto.mid(1, resto.size() - 2));
    if (!ref)
        lanzaErrorReporte(NumeroErrorReporte::FormulaInvalida,
                          QStringLiteral("Campo de orden mal escrito: \"%1\" (se espera +{tabla.columna} o -{tabla.columna}).")
                              .arg(texto));
    c.campo = *ref;
    return c;
}

} // namespace reportes
