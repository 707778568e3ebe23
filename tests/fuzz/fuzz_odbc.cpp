// Connection parameters to the ODBC text: whatever a server, database,
// user or password holds, the text carries the attributes the backend
// writes and no other, each once, and the password comes back whole.
#include "fuzz/Fuzz.h"
#include "db/ado/Backend.h"
#include "db/ado/BackendODBC.h"

#include <QMap>
#include <QStringList>

namespace {
// The ODBC reading of a connection text: attribute=value; a value in braces
// runs to the "}" that is not doubled.
QMap<QString, QStringList> atributos(const QString& c) {
    QMap<QString, QStringList> r;
    qsizetype i = 0;
    while (i < c.size()) {
        const qsizetype igual = c.indexOf(u'=', i);
        if (igual < 0) break;
        const QString clave = c.mid(i, igual - i).trimmed().toUpper();
        qsizetype j = igual + 1;
        QString valor;
        if (j < c.size() && c[j] == u'{') {
            ++j;
            while (j < c.size()) {
                if (c[j] == u'}') {
                    if (j + 1 < c.size() && c[j + 1] == u'}') { valor += u'}'; j += 2; continue; }
                    ++j;
                    break;
                }
                valor += c[j++];
            }
            const qsizetype fin = c.indexOf(u';', j);
            j = fin < 0 ? c.size() : fin + 1;
        } else {
            const qsizetype fin = c.indexOf(u';', j);
            valor = c.mid(j, (fin < 0 ? c.size() : fin) - j);
            j = fin < 0 ? c.size() : fin + 1;
        }
        r[clave] << valor;
        i = j;
    }
    return r;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n > 5000) return 0;
    fuzz::iniciaQt();
    const QStringList partes = fuzz::texto(datos, n).split(QChar(0));
    const auto parte = [&](int i) { return i < partes.size() ? partes[i] : QString(); };
    static const char* proveedores[] = {"SQLOLEDB", "OraOLEDB.Oracle.1", "Microsoft.Jet.OLEDB.4.0"};
    ado::ParametrosConexion p;
    p.proveedor = QString::fromLatin1(proveedores[n > 0 ? datos[0] % 3 : 0]);
    p.servidor = parte(1);
    p.baseDatos = parte(2);
    p.usuario = parte(3);
    p.password = parte(4);
    QString texto;
    try {
        texto = ado::BackendODBC::cadenaODBC(p);
    } catch (const ado::ErrorBackend&) {
        return 0;
    }
    // The attributes written for plain values of every field: no value may
    // add another or repeat one.
    ado::ParametrosConexion plano = p;
    plano.servidor = QStringLiteral("srv");
    plano.baseDatos = QStringLiteral("base");
    plano.usuario = QStringLiteral("usu");
    plano.password = QStringLiteral("clave");
    const auto conocidos = atributos(ado::BackendODBC::cadenaODBC(plano));
    const auto a = atributos(texto);
    for (auto it = a.begin(); it != a.end(); ++it) {
        EXIGE(it.value().size() == 1);
        EXIGE(conocidos.contains(it.key()));
    }
    if (!p.password.isEmpty() && a.contains(QStringLiteral("PWD"))) EXIGE(a.value(QStringLiteral("PWD")).front() == p.password);
    return 0;
}
