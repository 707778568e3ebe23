#pragma once
// What the operator sees while the session's connection opens. A database
// file locked by another program keeps the open waiting up to the
// connection's time-out, with no window of this program on screen (the
// connection dialog has closed). For the life of the object a small window
// "Conectando con la base de datos..." is up under the busy cursor; while
// one of the operator's dialogs is shown meanwhile (the connection dialog,
// the connection-error question) both are lifted, and they come back
// after it. Nothing is shown without a graphical application.

#include <memory>

class QWidget;

class EsperaConexion {
public:
    EsperaConexion();
    ~EsperaConexion();
    EsperaConexion(const EsperaConexion&) = delete;
    EsperaConexion& operator=(const EsperaConexion&) = delete;

    // The window of the wait (nullptr without a graphical application).
    QWidget* aviso() const;

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};
