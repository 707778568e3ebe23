#pragma once
// Fixture of the receipt print-line tests: the document printing fixture
// with the receipts and accounts of datos/recibos.sql, the session key
// PUESTO1|OPERADOR and two decimals.

#include "printing/BaseImpresion.h"
#include "db/ado/Ado.h"
#include "printing/receipts/GeneraAuxiliarRecibo.h"
#include "session/VariablesSesion.h"

#include <optional>

// The arguments of one build; by default collection receipt CB
// 0001-00000010X as document e-mailing passes it.
struct Llamada {
    QString tc = QStringLiteral("CB");
    QString sucursal = QStringLiteral("0001"), numero = QStringLiteral("00000010"), letra = QStringLiteral("X");
    QString cuenta;
    QStringList formulas{QString()};
    qint32 copias = 1, items = -1;

    Llamada& documento(const QString& tipo, const QString& id) {
        tc = tipo;
        sucursal = id.mid(0, 4);
        numero = id.mid(4, 8);
        letra = id.mid(12, 1);
        return *this;
    }
};

class BaseRecibos : public BaseImpresion {
protected:
    QString guionDatos() const override { return QStringLiteral("/tests/printing/receipts/datos/recibos.sql"); }
    void SetUp() override {
        BaseImpresion::SetUp();
        gPuesto = QStringLiteral("PUESTO1|OPERADOR");
        gCantidadDecimales = QStringLiteral("2");
    }

    // One build as document e-mailing runs it.
    static bool genera(Llamada& l) {
        return GeneraAuxiliarRecibo_PagoCobranza(l.tc, l.sucursal, l.numero, l.letra, l.cuenta, l.formulas, l.copias,
                                                 l.items);
    }

    static QStringList todo() {
        return filas(QStringLiteral("ID USUARIO TC IDCOMPROBANTE IDCOMPLEMENTO TIPO COLUMNA2 COLUMNA4"));
    }
    // The workstation's rows: applied document, entry line, fixed columns.
    static QStringList delPuesto(const QString& puesto = QStringLiteral("PUESTO1|OPERADOR")) {
        return filas(QStringLiteral("COLUMNA2 COLUMNA4 USUARIO TC IDCOMPROBANTE IDCOMPLEMENTO TIPO"), puesto);
    }
    static QStringList otrasFilas() {
        QStringList r;
        for (const QString& f : filas(QStringLiteral("USUARIO TC IDCOMPROBANTE TIPO COLUMNA2")))
            if (!f.startsWith(QLatin1String("PUESTO1|OPERADOR|"))) r << f;
        return r;
    }
};
