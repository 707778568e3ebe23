/*
 * Orders two byte strings for sqlite3, ignoring trailing spaces and ASCII letter case, comparing
 * the other bytes by value; on a common prefix the shorter string sorts first.
 */
#include "colacion_sqlserver.h"

static unsigned pliega_ascii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32u : c; }

int colacion_sqlserver(void* datos, int largo_a, const void* a, int largo_b, const void* b) {
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    int i = 0;
    (void)datos;
    while (largo_a > 0 && x[largo_a - 1] == ' ') --largo_a;
    while (largo_b > 0 && y[largo_b - 1] == ' ') --largo_b;
    for (; i < largo_a && i < largo_b; ++i) {
        const unsigned p = pliega_ascii(x[i]), q = pliega_ascii(y[i]);
        if (p != q) return p < q ? -1 : 1;
    }
    /* "ab" against "AB  " trims to two bytes each, every pair matches, so the result is 0. */
    return largo_a == largo_b ? 0 : (largo_a < largo_b ? -1 : 1);
}
