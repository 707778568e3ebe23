/* The SQLSERVER collation of the drivers table for the benchmark's floors,
 * in plain C (no Qt): case of ASCII letters and trailing blanks ignored,
 * other bytes compared by value. The benchmark's texts are ASCII, where
 * this orders and matches as the program's collation does. */
#ifndef COLACION_SQLSERVER_H
#define COLACION_SQLSERVER_H

#ifdef __cplusplus
extern "C" {
#endif

int colacion_sqlserver(void* datos, int largo_a, const void* a, int largo_b, const void* b);

#ifdef __cplusplus
}
#endif

#endif
