#pragma once
// Record selection and sorting as the callers write them.
//
// A selection formula compares fields written {table.column} (any case,
// blanks allowed inside the names) with texts in apostrophes (an apostrophe
// inside written twice), bare numbers or other fields, with = <> < <= > >=,
// and joins comparisons with AND, OR, NOT (any case) and parentheses:
//
//     {ma_choferes.codigo} >= '0001' and ({t.c} = 'x' OR NOT {t.n} > 57)
//
// It is parsed into a tree and evaluated in memory over the rows read; it
// never becomes SQL text. Comparisons follow the database (comparaValores):
// texts without regard to case or trailing blanks; a comparison with Null is
// unknown, and NOT, AND and OR keep the database's three-valued logic, so a
// row is selected only when the whole formula is true.

#include "platform/Filas.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace reportes {

// A field {table.column} as written, with where it was written.
struct RefCampo {
    QString tabla;
    QString columna;
    int posicion = 0;   // where it was written: the 1-based character position in a
                        // formula, the line in a definition file; 0 when not known
    QString texto() const { return QLatin1Char('{') + tabla + QLatin1Char('.') + columna + QLatin1Char('}'); }
};

// The inside of "{table.column}" split at its first dot; nullopt when a
// part is missing. Names are trimmed.
std::optional<RefCampo> leeRefCampo(const QString& interior, int posicion = 0);

class FormulaSeleccion {
public:
    FormulaSeleccion() = default;

    // Parses a selection formula; an empty or blank text selects every row.
    // A malformed text raises ErrorSistema whose description gives the
    // 1-based position of the fault.
    static FormulaSeleccion analiza(const QString& texto);

    bool vacia() const { return nodos_.empty(); }
    // Every field the formula names, in order of appearance (repeats kept).
    const std::vector<RefCampo>& campos() const { return campos_; }

    // The comparisons "{table.column} = 'text'" among the operands of the
    // formula's top-level AND chain (or the formula itself), whose text
    // reads neither as a number nor as a date: every row the formula selects
    // meets each of them with the database's own text equality, so a data
    // source may apply them before the rows are read. The formula is still
    // evaluated over the rows read.
    struct IgualdadTexto {
        RefCampo campo;
        QString valor;
    };
    std::vector<IgualdadTexto> igualdadesTexto() const;

    // True when the row is selected. `columnas[i]` is the index in `fila`
    // of the value of campos()[i].
    bool selecciona(const std::vector<QVariant>& fila, const std::vector<int>& columnas) const;
    // The same over row `fila` of compact rows, `columnas` as above: a text
    // of the row compared with a text is compared in place, any other value
    // is made as it is read. The same result as over the row's values.
    bool selecciona(const datos::Filas& filas, size_t fila, const std::vector<int>& columnas) const;

private:
    enum class Logico { Falso, Verdadero, Nulo };
    enum class Op { Igual, Distinto, Menor, MenorIgual, Mayor, MayorIgual };
    struct Operando {
        int campo = -1;      // index into campos_, or -1 for a constant
        QVariant valor;      // the constant
        QByteArray utf8;     // a text constant (not null) as UTF-8; null otherwise
    };
    struct Nodo {
        enum class Tipo { O, Y, No, Comparacion } tipo = Tipo::Comparacion;
        std::vector<int> hijos;   // O, Y: the operands of the chain; No: the one it negates
        Op op = Op::Igual;
        Operando a, b;
    };
    friend class AnalizadorSeleccion;

    // `compara(nodo)` gives the comparison of a node's operands.
    template <typename Compara>
    Logico evalua(int nodo, const Compara& compara) const;

    std::vector<Nodo> nodos_;
    int raiz_ = -1;
    std::vector<RefCampo> campos_;
};

// One sort field: "+{t.c}" ascending, "-{t.c}" descending ("{t.c}" alone
// is ascending). An empty or blank text means no sort field (nullopt); a
// malformed one raises ErrorSistema.
struct CampoOrden {
    RefCampo campo;
    bool descendente = false;
};
std::optional<CampoOrden> leeCampoOrden(const QString& texto);

} // namespace reportes
