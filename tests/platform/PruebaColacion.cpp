// The one folding of texts for comparison, shared by the database's
// collation and the report engine.

#include "platform/Colacion.h"

#include <gtest/gtest.h>

namespace {

TEST(PruebaColacion, PliegaMayusculasYLlevaLasLetrasLatinasASuBase) {
    const struct {
        char32_t c;
        char32_t plegada;
        char32_t base;
    } casos[] = {
        {U'A', U'a', U'a'}, {U'z', U'z', U'z'}, {U'1', U'1', U'1'}, {U' ', U' ', U' '},
        {U'Á', U'á', U'a'}, {U'á', U'á', U'a'}, {U'Ñ', U'ñ', U'n'}, {U'ü', U'ü', U'u'},
        {U'Ç', U'ç', U'c'}, {U'ß', U'ß', U'ß'},                   // no canonical decomposition
        {U'Ω', U'ω', U'ω'},                                         // outside the Latin ranges: its own base
        {U'\U00010400', U'\U00010428', U'\U00010428'},              // beyond the 16-bit plane
    };
    for (const auto& c : casos) {
        EXPECT_EQ(colacion::pliega(c.c), c.plegada) << unsigned(c.c);
        EXPECT_EQ(colacion::letraBase(colacion::pliega(c.c)), c.base) << unsigned(c.c);
    }
}

} // namespace
