/* The bare side of bench_recordset: a C program linked with SQLite alone
 * (no Qt, no C++ run-time), so its process time is the floor a program
 * walking the same rows could reach.
 *
 *   bench_recordset_c <file> <rows> <query>
 *
 * Opens the file, steps the query reading every field of every row by its
 * stored type (integers, reals, the bytes of the texts and blobs),
 * finalizes and closes. It writes the CPU time of that work (its thread's)
 * and its wall time, two doubles, to its standard output; the exit status
 * is 0 when it walked `rows` rows. */

#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double segundos(clockid_t reloj) {
    struct timespec t;
    clock_gettime(reloj, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const long esperadas = atol(argv[2]);
    const double c0 = segundos(CLOCK_THREAD_CPUTIME_ID), p0 = segundos(CLOCK_MONOTONIC);
    sqlite3* db = NULL;
    sqlite3_stmt* st = NULL;
    long filas = 0, suma = 0;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, NULL) == SQLITE_OK &&
        sqlite3_prepare_v2(db, argv[3], -1, &st, NULL) == SQLITE_OK) {
        const int columnas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++filas;
            for (int c = 0; c < columnas; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: suma += (long)sqlite3_column_int64(st, c); break;
                case SQLITE_FLOAT: suma += (long)sqlite3_column_double(st, c); break;
                case SQLITE_TEXT: suma += sqlite3_column_text(st, c) ? sqlite3_column_bytes(st, c) : 0; break;
                case SQLITE_BLOB: suma += sqlite3_column_blob(st, c) ? sqlite3_column_bytes(st, c) : 0; break;
                default: break;
                }
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    const double envio[2] = {segundos(CLOCK_THREAD_CPUTIME_ID) - c0, segundos(CLOCK_MONOTONIC) - p0};
    if (write(STDOUT_FILENO, envio, sizeof envio) != (ssize_t)sizeof envio) return 3;
    return filas == esperadas && suma >= 0 ? 0 : 1;
}
