#pragma once
// Fixture of the session tests: a demo database and its statistics
// database in the test's program folder, fresh database objects and
// session values, and a scripted connection dialog.

#include "common/Entorno.h"
#include "db/DB_Dll.h"
#include "db/DialogoAcceso.h"
#include "db/ado/Esquema.h"
#include "session/Configuracion.h"
#include "session/VariablesSesion.h"

#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

// Connection dialog that counts its calls and answers "cancelled".
class DialogoAccesoCancelado : public DialogoAcceso {
public:
    int veces = 0;
    bool Muestra(DatosAcceso&) override {
        ++veces;
        return false;
    }
};

class BaseSesion : public PruebaConEntorno {
protected:
    void SetUp() override {
        reiniciaBasesDatos();
        ReiniciaVariablesSesion();
        estableceFuenteCfg({});
        estableceDialogoAcceso(&dialogoAcceso);
        archivoBase = entorno.archivo(QStringLiteral("demo.db"));
        ado::creaBaseDatos(archivoBase, true);
        archivoEstadisticas = entorno.archivo(QString::fromLatin1(ado::kArchivoEstadisticas));
        ado::creaBaseEstadisticas(archivoEstadisticas);
    }
    void TearDown() override {
        reiniciaBasesDatos();
        ReiniciaVariablesSesion();
        estableceDialogoAcceso(nullptr);
    }

    // The command line of the demo database.
    QString lineaDemo(const QString& resto = {}) const {
        return QStringLiteral("@server=SQLITE; @dbname=") + archivoBase + QStringLiteral("; @usuario=demo; ") + resto;
    }

    // Connects the main database object to the demo database.
    void conectaPrincipal() {
        DB_Dll& b = gBaseDatos();
        b.gServidor = QStringLiteral("SQLITE");
        b.gDBName = archivoBase;
        b.gUsuario = QStringLiteral("demo");
        b.OpenServerADODB(false, 3, {}, true, false);
        ASSERT_TRUE(b.gOpenFlag);
    }
    // Connects the statistics object to its file.
    void conectaEstadisticas() {
        DB_Dll& b = gBaseEstadisticas();
        b.gServidor = QStringLiteral("SQLITE");
        b.gDBName = archivoEstadisticas;
        b.OpenServerADODB(false, 3, {}, true, false);
        ASSERT_TRUE(b.gOpenFlag);
    }

    // Runs a statement on a database object (the test's own SQL).
    static void ejecuta(DB_Dll& base, const QString& sql) { base.gCnn().ExecuteLote(sql); }
    // The first field of the first row (Null when there is no row).
    static QVariant valor(DB_Dll& base, const QString& sql) {
        ado::Recordset rs;
        rs.Open(sql, base.gCnn());
        return rs.EOF_() ? QVariant() : rs.Fields(0).Value();
    }
    // A database of the test opened apart from the program's objects.
    static QVariant valorEn(const QString& archivo, const QString& sql) {
        ado::Connection c;
        c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =") + archivo + QStringLiteral(";"));
        ado::Recordset rs;
        rs.Open(sql, c);
        return rs.EOF_() ? QVariant() : rs.Fields(0).Value();
    }

    DialogoAccesoCancelado dialogoAcceso;
    QString archivoBase;
    QString archivoEstadisticas;
};
