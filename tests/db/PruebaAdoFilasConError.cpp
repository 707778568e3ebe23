// A query that fails while its rows are read: the failure keeps the
// statement's own text and is never taken for the end of the rows.
#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/DB_Dll.h"
#include "db/ado/ErroresSQL.h"
#include "db/ado/Esquema.h"

#include <gtest/gtest.h>

using namespace ado;

namespace {

const QString kConversion = QStringLiteral("Error de conversión al convertir el valor al tipo de datos int.");

class FilasConError : public PruebaConEntorno {
protected:
    FilasConError() {
        reiniciaBasesDatos();
        archivo = entorno.archivo(QStringLiteral("filas.db"));
        creaBaseDatos(archivo, false);
        cnn.Open(cadenaSQLite(archivo));
        cnn.ExecuteLote(QStringLiteral("CREATE TABLE TFK (id INTEGER PRIMARY KEY, n INT);"
                                       "INSERT INTO TFK VALUES (1, 5), (2, 6);"));
    }
    ~FilasConError() override { reiniciaBasesDatos(); }

    // The main database object on the same file.
    DB_Dll& baseDatos() {
        DB_Dll& db = gBaseDatos();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = archivo;
        db.gUsuario = QStringLiteral("demo");
        db.OpenServerADODB(false, 3, {}, false, true);
        EXPECT_TRUE(db.gOpenFlag);
        return db;
    }

    QString archivo;
    Connection cnn;
};

// A failure on the first row: the statement's own error, the first time
// its shape is seen and once it is kept; the lookup's box shows that text.
TEST_F(FilasConError, UnaFallaEnLaPrimeraFilaConservaSuTexto) {
    const QString sql = QStringLiteral("SELECT id, n FROM TFK WHERE n = CONVERT(INT, 'z5')");
    for (const int cursor : {Cursor::ForwardOnly, Cursor::Static, Cursor::ForwardOnly}) {
        SCOPED_TRACE(cursor);
        Recordset rs;
        try {
            rs.Open(sql, cnn, cursor);
            ADD_FAILURE() << "opened";
        } catch (const ErrorAdo& e) {
            EXPECT_EQ(e.Description.toStdString(), kConversion.toStdString());
            EXPECT_EQ(e.Number, Err::ErrorProveedor);
        }
        ASSERT_EQ(cnn.errors().Count(), 1);
        EXPECT_EQ(cnn.errors().Item(0).NativeError, Nativo::ConversionEntero);
        EXPECT_EQ(cnn.errors().Item(0).Description.toStdString(), kConversion.toStdString());
    }

    DB_Dll& db = baseDatos();
    EXPECT_FALSE(db.ExisteEnTabla(QStringLiteral("TFK"), QStringLiteral("1"), QStringLiteral("id"), nullptr, 8,
                                  QStringLiteral(" WHERE n = CONVERT(INT, 'z5')")));
    ASSERT_EQ(entorno.dialogos.cantidadMensajes(), 1);
    EXPECT_EQ(entorno.dialogos.ultimoMensaje()->texto.toStdString(), kConversion.toStdString());
}

} // namespace
