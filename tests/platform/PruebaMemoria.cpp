// The heap thresholds of start-up: a block the size of the PDF compressor's
// state comes from the heap and, freed, stays there for the next page
// instead of going back to the system.
#include "platform/Memoria.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <cstdlib>
#include <cstring>

TEST(Memoria, UnBloqueLiberadoQuedaEnElMontonParaLaPaginaSiguiente) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer pone su propio asignador en lugar del de la biblioteca";
#endif
    ASSERT_TRUE(memoria::ajustaAsignador());
    constexpr size_t kBloque = 1024 * 1024;   // over the library's default mapping threshold
    const size_t mapeadosAntes = mallinfo2().hblkhd;
    char* bloque = static_cast<char*>(std::malloc(kBloque));
    ASSERT_NE(bloque, nullptr);
    std::memset(bloque, 1, kBloque);
    // From the heap, not mapped on its own.
    EXPECT_EQ(mallinfo2().hblkhd, mapeadosAntes);
    std::free(bloque);
    // Freed, it is kept: the heap still holds it as free memory.
    EXPECT_GE(mallinfo2().fordblks, kBloque);
}
