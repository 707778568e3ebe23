// What the operator reads when the database file or the ODBC driver
// manager fails: real failures of SQLite and unixODBC, each in Spanish and
// naming the file or the driver; the connection-error question of the
// embedded database speaks of the file, not of servers and instances.
#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/DB_Dll.h"
#include "db/ado/Backend.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ado;

namespace {

class MensajesBase : public PruebaConEntorno {
protected:
    MensajesBase() { archivo = QFileInfo(creaBasePrueba(entorno)).absoluteFilePath(); }
    ~MensajesBase() override { reiniciaBasesDatos(); }
    QString archivo;
};

// The description of the failure `accion` raises on a connection to `base`.
QString fallaEn(const QString& base, const std::function<void(Connection&)>& accion) {
    Connection cnn;
    try {
        cnn.Open(base);
        accion(cnn);
    } catch (const ErrorAdo& e) {
        EXPECT_EQ(e.Description, cnn.errors().Count() ? cnn.errors().Item(0).Description : e.Description);
        return e.Description;
    }
    ADD_FAILURE() << "no falló";
    return {};
}

TEST_F(MensajesBase, LasFallasDelArchivoSeDicenEnCastellanoConSuNombre) {
    const QString falta = entorno.archivo(QStringLiteral("falta.db"));
    const QString basura = entorno.archivo(QStringLiteral("basura.db"));
    entorno.escribe(QStringLiteral("basura.db"), QByteArray(4096, 'x'));
    // Another program writing to the file: a transaction of its own.
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &otro), SQLITE_OK);
    const auto ocupa = [&](bool si) {
        sqlite3_exec(otro, si ? "BEGIN IMMEDIATE" : "ROLLBACK", nullptr, nullptr, nullptr);
    };
    const QString cambio = QStringLiteral("UPDATE ma_choferes SET apellido = 'X'");
    struct Caso {
        const char* nombre;
        QString base;
        std::function<void(Connection&)> accion;
        QString texto;
    };
    const Caso casos[] = {
        {"archivo inexistente", cadenaSQLite(falta), {}, "No existe el archivo " + falta + "."},
        {"no es una base", cadenaSQLite(basura), {}, "El archivo " + basura + " no es una base de datos."},
        {"sólo lectura", cadenaSQLite(archivo),
         [&](Connection& c) {
             c.Execute(QStringLiteral("PRAGMA query_only = ON"));
             c.Execute(cambio);
         },
         "La base de datos " + archivo + " es de sólo lectura: verifique los permisos del archivo y de su carpeta."},
        {"en uso por otro programa", cadenaSQLite(archivo),
         [&](Connection& c) {
             ocupa(true);
             c.CommandTimeout = 1;   // the wait for the other program
             c.Execute(cambio);
         },
         "La base de datos " + archivo + " está en uso por otro programa: vuelva a intentarlo en unos momentos."},
        {"disco lleno", cadenaSQLite(archivo),
         [&](Connection& c) {
             ocupa(false);
             c.Execute(QStringLiteral("CREATE TABLE T_RELLENO (texto TEXT)"));
             const long paginas = valorDe(c, QStringLiteral("PRAGMA page_count")).toLongLong();
             c.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas));
             c.Execute(QStringLiteral("INSERT INTO T_RELLENO VALUES ('%1')").arg(QString(100000, u'x')));
         },
         "No hay espacio en el disco para guardar " + archivo + "."},
    };
    for (const Caso& c : casos) {
        const QString texto = fallaEn(c.base, c.accion ? c.accion : [](Connection&) {});
        EXPECT_EQ(texto.toStdString(), c.texto.toStdString()) << c.nombre;
    }
    sqlite3_close(otro);
    EXPECT_FALSE(QFile::exists(falta));
}

TEST_F(MensajesBase, ElAdministradorODBCSinElControladorLoNombra) {
    driverSQLiteODBC();   // private ODBC files
    const QString texto = fallaEn(
        QStringLiteral("Provider=MSDASQL;Driver=Driver Que No Existe;Server=SRV1;Database=y;UID=u;PWD=p;"), {});
    EXPECT_EQ(texto.toStdString(), "No está instalado el controlador ODBC Driver Que No Existe: instale su "
                                    "paquete o corrija el nombre del controlador en la configuración.");
}

// The embedded database is a file: the question names it and says nothing
// of servers or instances.
TEST_F(MensajesBase, LaPreguntaDeConexionDeLaBaseEmbebidaHablaDelArchivo) {
    DB_Dll& db = gBaseDatos();
    db.gServidor = QStringLiteral("SQLITE");
    db.gDBName = QStringLiteral("falta.db");
    db.gUsuario = QStringLiteral("demo");
    entorno.dialogos.respuestas = {Respuesta::No};
    db.OpenServerADODB(false, 3, {}, true, true);
    EXPECT_FALSE(db.gOpenFlag);
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    const QString texto = entorno.dialogos.ultimoMensaje()->texto;
    const QString falta = entorno.archivo(QStringLiteral("falta.db"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Descripcion: No existe el archivo ") + falta + u'.')) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("1. Verifique el archivo de la base de datos: ") + falta))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral(" - Desea Intentarlo Nuevamente??? ")));
    for (const char* ajeno : {"OMRAVEL", "instancia", "servidor", "inicio de sesion"})
        EXPECT_FALSE(texto.contains(QLatin1String(ajeno), Qt::CaseInsensitive)) << ajeno;
}

} // namespace
