#pragma once
// How two texts compare when case and accents do not count: the collation
// of the database's text columns ("SQLSERVER", the SQLite backend and its
// extension) and of the report engine's sorts, groups and selections. One
// definition, so that the report orders and groups rows as the database
// does. Qt Core only: the SQLite extension module builds it too.

#include <QChar>
#include <QString>
#include <array>

namespace colacion {

// A character folded for comparison: upper-case ASCII to lower case, any
// other character by Unicode case folding.
inline char32_t pliega(char32_t c) {
    if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Base letter of a folded letter of the Latin ranges (á -> a, ñ -> n); any
// other character is its own.
inline char32_t letraBase(char32_t c) {
    constexpr char32_t kDesde = 0x80, kHasta = 0x250;
    if (c < kDesde || c >= kHasta) return c;
    static const auto tabla = [] {
        std::array<char16_t, kHasta - kDesde> t{};
        for (char32_t i = kDesde; i < kHasta; ++i) {
            const QString d = QChar::decomposition(i);
            t[i - kDesde] = char16_t((!d.isEmpty() && QChar::decompositionTag(i) == QChar::Canonical)
                                         ? pliega(d.at(0).unicode())
                                         : i);
        }
        return t;
    }();
    return tabla[c - kDesde];
}

} // namespace colacion
