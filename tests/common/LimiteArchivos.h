#pragma once
// A full disk seen from inside the process: while one of these lives, no
// file this process writes may grow past `bytes`; a write past it fails
// (its signal ignored) instead of ending the process.

#include <csignal>
#include <sys/resource.h>

class LimiteArchivos {
public:
    explicit LimiteArchivos(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit corto = antes_;
        corto.rlim_cur = bytes;
        activo_ = setrlimit(RLIMIT_FSIZE, &corto) == 0;
    }
    ~LimiteArchivos() {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }
    LimiteArchivos(const LimiteArchivos&) = delete;
    LimiteArchivos& operator=(const LimiteArchivos&) = delete;

    // Whether the limit holds.
    bool activo() const { return activo_; }

private:
    struct rlimit antes_ {};
    void (*senal_)(int) = SIG_DFL;
    bool activo_ = false;
};
