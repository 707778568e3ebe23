// Company data of a business unit, account lookups and the literal file
// test, on a real SQLite file.
#include "common/Entorno.h"
#include "db/BaseAdo.h"
#include "db/BusquedasEmpresa.h"
#include "db/DB_Dll.h"
#include "db/dobles/DialogoAccesoGuion.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class Empresa : public PruebaConEntorno {
protected:
    Empresa() {
        reiniciaBasesDatos();
        archivo = creaBasePrueba(entorno, false);
        DB_Dll& db = gBaseDatos();
        db.gServidor = QStringLiteral("SQLITE");
        db.gDBName = archivo;
        db.gUsuario = QStringLiteral("operador");
        db.OpenServerADODB(false, 3, {}, true, true);
        ejecuta(QStringLiteral(
            "INSERT INTO TA_UNIDADNEGOCIO (CODIGO, Descripcion, razon_social, Cuit) VALUES "
            "('   1', 'Casa central', 'Transportes del Sur S.A.', '30711223344'), "
            "('   2', 'Sin CUIT', 'Razon sin CUIT', ''), ('   3', 'CUIT nulo', 'Razon nula', NULL), "
            "('AB  ', 'Letras', 'Razon AB', '20111111112')"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION) VALUES "
                               "('1.1.01', '110', 'Caja'), ('5.1.03', '513', 'Combustibles'), "
                               "('110', '999', 'Codigo que es opcional de otra'), ('O''1', NULL, 'Apostrofe')"));
        fuenteConfiguracion().Cfg = [](const QString& clave) {
            if (clave.compare(QStringLiteral("NOMBRE"), Qt::CaseInsensitive) == 0) return QStringLiteral("Empresa Cfg");
            if (clave.compare(QStringLiteral("CUIT"), Qt::CaseInsensitive) == 0) return QStringLiteral("30000000000");
            return QStringLiteral(" ");
        };
    }
    ~Empresa() override {
        fuenteConfiguracion().Cfg = nullptr;
        reiniciaBasesDatos();
    }
    void ejecuta(QString sql) { gBaseDatos().gCnn().ExecuteLote(sql); }

    QString archivo;
    dobles::DialogoAccesoGuion acceso;
};

TEST_F(Empresa, DatosDeLaUnidadDeNegocio) {
    struct Caso {
        QString unidad, nombre, cuit;
        QString nombreSale, cuitSale;
    };
    const Caso casos[] = {
        // A short code is looked up in its stored form.
        {"1", "", "", "Transportes del Sur S.A.", "30711223344"},
        {"AB", "", "", "Razon AB", "20111111112"},
        // Found without CUIT: neither value, both from the settings.
        {"2", "", "", "Empresa Cfg", "30000000000"},
        {"3", "Previo", "Previo", "Empresa Cfg", "30000000000"},
        // No unit, or none found: only what the caller left empty is filled.
        {"", "Propio", "", "Propio", "30000000000"},
        {"", "", "20222222223", "Empresa Cfg", "20222222223"},
        {"9", "X", "Y", "X", "Y"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.unidad.toStdString() + "/" + c.nombre.toStdString());
        QString nombre = c.nombre, cuit = c.cuit;
        DatosEmpresaUnidadNegocio(c.unidad, nombre, cuit);
        EXPECT_EQ(nombre, c.nombreSale);
        EXPECT_EQ(cuit, c.cuitSale);
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Empresa, CuentaPorCodigoOCodigoOpcional) {
    struct Caso {
        QString codigo;
        bool porOpcional;
        bool hallada;
        QString codigoSale;
        bool porOpcionalSale;
        QString descripcion;   // of the row the recordset is left on
    };
    const Caso casos[] = {
        {"1.1.01", false, true, "1.1.01", false, "Caja"},
        // Only the optional code matches: the flag and the code change.
        {"513", false, true, "5.1.03", true, "Combustibles"},
        // Searched by the optional code, found by the code: nothing changes.
        {"1.1.01", true, true, "1.1.01", true, "Caja"},
        {"110", true, true, "1.1.01", true, "Caja"},
        // By the code first: the code wins over another account's optional one.
        {"110", false, true, "110", false, "Codigo que es opcional de otra"},
        {"O'1", false, true, "O'1", false, "Apostrofe"},
        {"9.9", false, false, "9.9", false, ""},
        {"9.9", true, false, "9.9", true, ""},
    };
    for (bool admin : {true, false}) {
        gBaseDatos().gEsAdmin = admin;   // others go through the restricted synonym
        for (const auto& c : casos) {
            SCOPED_TRACE(c.codigo.toStdString() + (c.porOpcional ? " opcional" : " codigo") + (admin ? " admin" : ""));
            QString codigo = c.codigo;
            bool porOpcional = c.porOpcional;
            ado::Recordset rs;
            EXPECT_EQ(BuscaCuenta(codigo, &rs, true, porOpcional), c.hallada);
            EXPECT_EQ(codigo, c.codigoSale);
            EXPECT_EQ(porOpcional, c.porOpcionalSale);
            ASSERT_EQ(rs.State(), ado::Estado::Open);
            EXPECT_EQ(rs.EOF_() ? QString() : rs[QStringLiteral("DESCRIPCION")].toString(), c.descripcion);
            // Without a recordset of the caller's the answer is the same.
            codigo = c.codigo;
            porOpcional = c.porOpcional;
            EXPECT_EQ(BuscaCuenta(codigo, nullptr, true, porOpcional), c.hallada);
        }
    }
    EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 0);
}

TEST_F(Empresa, CuentaActualizableParaElLlamador) {
    gBaseDatos().gEsAdmin = true;
    QString codigo = QStringLiteral("513");
    bool porOpcional = false;
    ado::Recordset rs;
    ASSERT_TRUE(BuscaCuenta(codigo, &rs, false, porOpcional));
    rs.Fields(QStringLiteral("DESCRIPCION")).setValue(QStringLiteral("Combustibles y lubricantes"));
    rs.Update();
    rs.Close();
    EXPECT_EQ(gBaseDatos().DatosTabla(QStringLiteral("MA_CUENTAS"), QStringLiteral("5.1.03"), QStringLiteral("DESCRIPCION"))
                  .toString(),
              QStringLiteral("Combustibles y lubricantes"));
}

// A search that cannot be opened is no account missing: the failure, shown
// once by the database class, reaches the caller marked as shown.
TEST_F(Empresa, CuentaQueNoSePuedeLeer) {
    ejecuta(QStringLiteral("ALTER TABLE MA_CUENTAS RENAME TO MA_CUENTAS_X; DROP VIEW SS_MA_CUENTAS"));
    for (const bool porOpcional : {false, true}) {
        entorno.dialogos.mostrados.clear();
        entorno.dialogos.respuestas = {Respuesta::Abort};
        QString codigo = QStringLiteral("513");
        bool opcional = porOpcional;
        bool avisada = false;
        try {
            ADD_FAILURE() << "found: " << BuscaCuenta(codigo, nullptr, true, opcional);
        } catch (...) {
            avisada = FallaYaAvisada();
        }
        EXPECT_TRUE(avisada) << porOpcional;
        EXPECT_EQ(entorno.dialogos.cantidadMensajes(), 1) << porOpcional;
    }
}

TEST_F(Empresa, ArchivoLiteral) {
    entorno.escribe(QStringLiteral("a.txt"), "x");
    const QString ruta = entorno.archivo(QStringLiteral("a.txt"));
    EXPECT_TRUE(ExisteArchivoLiteral(ruta));
    EXPECT_TRUE(ExisteArchivoLiteral(QString(ruta).replace(QLatin1Char('/'), QLatin1Char('\\'))));
    // Double quotes are part of the path.
    EXPECT_FALSE(ExisteArchivoLiteral(QLatin1Char('"') + ruta + QLatin1Char('"')));
    EXPECT_FALSE(ExisteArchivoLiteral(entorno.archivo(QStringLiteral("no-esta.txt"))));
    EXPECT_FALSE(ExisteArchivoLiteral(entorno.carpeta()));
    EXPECT_FALSE(ExisteArchivoLiteral(QString()));
}

} // namespace
