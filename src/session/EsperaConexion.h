#pragma once
// What the operator sees while the session opens on its database. A
// database file that another program holds keeps the program waiting up to
// the time-out, with no window of this program on screen (the connection
// dialog has closed): on the open itself, or, once connected, on the
// settings or the access log's insert. For the life of the object a small
// window "Conectando con la base de datos..." is up under the busy cursor;
// while one of the operator's dialogs is shown meanwhile (the connection
// dialog, the connection-error question, a failure's box) both are lifted,
// and they come back after it. Nothing is shown without a graphical
// application.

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
