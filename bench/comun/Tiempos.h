#pragma once
// Wall time and CPU time of a piece of work. The CPU time is the calling
// thread's: what the work itself cost, however busy the machine is, so a
// verdict is taken on it; the wall time also holds the waits (a disk flush,
// other programs).
#include <chrono>
#include <ctime>
#include <sys/resource.h>

struct Tiempo {
    double pared = 0;   // seconds
    double cpu = 0;     // seconds
};

inline double cpuDelHilo() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

template <typename F>
Tiempo mideTiempo(F&& trabajo) {
    const auto p0 = std::chrono::steady_clock::now();
    const double c0 = cpuDelHilo();
    trabajo();
    Tiempo t;
    t.cpu = cpuDelHilo() - c0;
    t.pared = std::chrono::duration<double>(std::chrono::steady_clock::now() - p0).count();
    return t;
}

// The CPU time (user and system) a finished child process used, from its
// resource usage.
inline double cpuDeUso(const rusage& uso) {
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
           double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}
