#pragma once
// Fixture of the document print-line tests: the fixture documents of
// datos/comprobantes.sql, the arguments of one build (by default as
// document e-mailing calls it for invoice FC 0001-00000123 A), and the rows
// of AUX_MV_CPTE read back in ID order.

#include "printing/BaseImpresion.h"
#include "db/DB_Dll.h"
#include "db/ado/Ado.h"
#include "printing/documents/GeneraAuxiliarComprobantes.h"

#include <optional>
#include <QStringList>

// The arguments of one build; by default the call of document e-mailing
// for invoice FC 0001-00000123 A.
struct Llamada {
    QString tc = QStringLiteral("FC");
    QString sucursalDesde = QStringLiteral("0001"), numeroDesde = QStringLiteral("00000123"),
            letraDesde = QStringLiteral("A"), complementoDesde = QStringLiteral("0");
    qint16 lineasTitulo = 3;
    QString sucursalHasta, numeroHasta, letraHasta, complementoHasta;
    QString listaIds, listaComprobantes, idTarea;
    bool agregar = false;

    Llamada& documento(const QString& tipo, const QString& id) {
        tc = tipo;
        sucursalDesde = id.mid(0, 4);
        numeroDesde = id.mid(4, 8);
        letraDesde = id.mid(12, 1);
        return *this;
    }
};

class PruebaAuxiliarComprobantes : public BaseImpresion {
protected:
    QString guionDatos() const override { return QStringLiteral("/tests/printing/documents/datos/comprobantes.sql"); }

    static QStringList todo() {
        return filas(QStringLiteral("ID USUARIO TC IDCOMPROBANTE IDCOMPLEMENTO TIPO SECCION Encabezado PieDePagina "
                                    "IMPORTEENLETRAS"));
    }
    static QStringList delPuesto(const QString& columnas = QStringLiteral(
                                     "TIPO SECCION Encabezado PieDePagina IMPORTEENLETRAS")) {
        return filas(columnas, QStringLiteral("puesto1|operador"));
    }

    static bool genera(Llamada& l) {
        return GeneraAuxiliarComprobantes(l.tc, l.sucursalDesde, l.numeroDesde, l.letraDesde, l.complementoDesde,
                                          l.lineasTitulo, l.sucursalHasta, l.numeroHasta, l.letraHasta,
                                          l.complementoHasta, l.listaIds, l.listaComprobantes, l.idTarea, l.agregar);
    }
};

