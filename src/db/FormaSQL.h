#pragma once
// The shape of a statement: its text with the values written into it
// (quoted texts and numbers) lifted out. The program writes the same
// statements again and again with other values (a row of print lines, a
// lookup by code); by its shape such a statement is recognised as one
// already seen, so that it is adapted and prepared once and run with its
// values bound.
//
// A value is lifted only where a bound value means exactly what the value
// written there means; elsewhere it stays part of the shape:
//  - only in a single SELECT, INSERT, UPDATE, DELETE or WITH statement;
//  - never in a SELECT's list of columns (a column's name is the text of
//    its expression), in ORDER BY and GROUP BY (a number there names a
//    column), in TOP, in the first argument of CONVERT, DATEADD and
//    DATEDIFF, nor in the parentheses after a type name (VARCHAR(10));
//  - a number only when it reads exactly as the database reads it: a whole
//    number of up to 18 digits, or a decimal of up to 18 significant digits
//    and a power of ten within 22 that is not zero (not "0x..", not ".5");
//  - a quoted text only when it is closed.
// A statement with parameters of its own ("?", ":x", "@x", "$x") has no
// shape.
// A text holding U+0000 to U+0003 or U+E000/U+E001 has no shape (the marks
// below, and the backend's place holders, could not be told from it).

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sql {

// One value lifted out of a statement.
struct Literal {
    enum class Clase : std::uint8_t { Texto, Entero, Real };
    Clase clase = Clase::Texto;
    int inicio = 0;   // the token in the statement's text (N and quotes included)
    int largo = 0;
    qint64 entero = 0;
    double real = 0;  // the value the database reads from the number as written
};

struct Forma {
    // False: the statement has no shape to keep (see above); nothing else is set.
    bool guardable = false;
    // The text with every lifted value replaced by its mark: two statements
    // with the same key differ only in their lifted values.
    QString clave;
    std::vector<Literal> literales;
};

constexpr char16_t kMarcaTexto = u'\x01';
constexpr char16_t kMarcaNumero = u'\x02';

// The shape of `sql`. The last text read is remembered, so that the layers
// a statement passes through read it once; the shapes read lately are
// tried first by comparing the text with their keys.
std::shared_ptr<const Forma> forma(const QString& sql);

// The statement again from a key of its shape (the key itself, or one
// rewritten outside its marks): each mark replaced by the value written in
// `sql` in its place. A null text when the marks are not the shape's.
QString conValores(const QString& clave, const Forma& f, const QString& sql);

// The value of a lifted text (N, quotes and doubled apostrophes removed)
// appended to `destino` as UTF-8, the bytes the statement's text would give.
void agregaTextoUtf8(QStringView literal, std::string& destino);

}  // namespace sql
