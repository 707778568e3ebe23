#pragma once
// The lookup service: a caller hands it a table or view name, or a whole
// SELECT text; the class works out the statement (from the query catalog,
// from the table's own columns, or the caller's text), shows the list
// lookup window (or, on request, the tree window) modally and hands back
// what the operator chose. Three pickers show a caller's options or the
// lines of a text file in the list window.
//
// A lookup request, as callers make it:
//     gConsulta().Checks = true;              // optional: multiple choice
//     gConsulta().CampoDevuelto = "CODIGO";   // the column wanted
//     gConsulta().ConsultaSearch("MA_choferes");
//     gConsulta().ValorDevuelto               // "" when cancelled
//     gConsulta().Valores                     // check mode; null when cancelled
// After every lookup CampoDevuelto is "" and Checks false again, and the
// caller's CmpsDevueltos collection is emptied and set to null.

#include "lookup/Lib_FrmCons3.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// The tree lookup window, as the class drives it.
class VentanaArbolConsulta {
public:
    virtual ~VentanaArbolConsulta() = default;
    QString SQL;
    QString CampoDevuelto;
    bool CheckBoxes = false;
    QString ValorDevuelto;
    Coleccion Valores;
    // Shows the window modally; returns when the operator accepted or cancelled.
    virtual void MuestraModal() = 0;
};
using FabricaVentanaArbol = std::function<std::unique_ptr<VentanaArbolConsulta>()>;

class Lib_ClsCons3 {
public:
    // Creates the collections and reads the settings of the lookups
    // ("MostrarStockenConsultas", "Stk_Nivel1".."Stk_Nivel4", "UsaConsultaLike").
    Lib_ClsCons3();
    ~Lib_ClsCons3();
    Lib_ClsCons3(const Lib_ClsCons3&) = delete;
    Lib_ClsCons3& operator=(const Lib_ClsCons3&) = delete;

    // ---- Public members -----------------------------------------------------

    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;  // colours of the stock levels
    QString MuestraStock;         // "SI": article rows coloured by stock level
    Coleccion CmpsDevueltos;      // created empty; a caller may fill and pass it
    Coleccion Valores;            // returned values; null after a cancelled lookup
    Coleccion Cantidades;         // the window's quantities collection
    bool Checks = false;          // the next lookup is a multiple choice
    QString ValorDevuelto;        // value of CampoDevuelto of the chosen row; "" when cancelled
    QString gConnString;          // handed to the window
    QString gRutaMascaraConsultas;  // full path of the query catalog
    bool gUsarMascarasConsultas = false;  // look bare table names up in the catalog
    bool UsaCantidades = false;   // the window lets the operator count quantities
    QString CampoDevuelto;        // the column whose value is returned

    // ---- Operations ---------------------------------------------------------

    // Shows the lookup of `SQL` (a table or view name, or any text holding
    // "SELECT") and leaves the choice in ValorDevuelto / Valores. The
    // by-reference arguments may be null (the usual call passes none):
    //   CmpsDevueltos      columns whose values come back in Valores; emptied
    //                      and set to null by the call
    //   Clave              initial search text of the list
    //   CampoBusqueda      search column; overwritten with the one worked out
    //   Where              extra condition; rewritten by the call
    //   SentenciaOpcional  a whole statement used instead of the column discovery
    //   TreeView           show the tree window instead of the list
    //   ValoresDefault     rows to start checked (handed to the list window)
    void ConsultaSearch(const QString& SQL, Coleccion* CmpsDevueltos = nullptr, QString* Clave = nullptr,
                        QString* CampoBusqueda = nullptr, QString* Where = nullptr,
                        QString* SentenciaOpcional = nullptr, bool* TreeView = nullptr,
                        QString* ValoresDefault = nullptr);

    // ---- Option and file pickers (the list window with one column) -------
    // The request members and ValorDevuelto are left as they are.

    // A check list: each option's first character is its initial state ("1"
    // checked), the rest the text shown. When the first option is itself a
    // list (QVariantList or QStringList), its elements are the options.
    // Returns ""; the checked options' texts are left in Valores (null when
    // cancelled). CmpsDevueltos is not used.
    QString CheckOpciones(const QString& Titulo, Coleccion* CmpsDevueltos, const QVariantList& Opc);
    // A one-choice menu of the options, shown as given (a first option that
    // is a list gives the options as above). Returns the chosen option, ""
    // when cancelled.
    QString MenuOpciones(const QString& Titulo, const QVariantList& Opc);
    // A one-choice list of the lines of a text file. Returns the chosen line;
    // "" when cancelled, or when the file is missing (after a message).
    // Separador is not used.
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador = {});

    // What a lookup request comes to, without showing anything.
    struct Sentencia {
        QString texto;            // the statement handed to the window
        bool configurar = false;  // the catalog's definition cannot be used: no window
        TitulosColumnas titulos;  // the catalog's column captions
    };
    // Steps of ConsultaSearch that build the statement: rewrites `Where`
    // and `CampoBusqueda` as the call does.
    Sentencia ArmaSentencia(const QString& SQL, QString& CampoBusqueda, QString& Where,
                            const QString& SentenciaOpcional);

    // The like-search flag (setting "UsaConsultaLike" is "SI").
    bool UsaConsultaLike() const { return usaLike_; }

    // The list window while a lookup shows it (nullptr otherwise).
    Lib_FrmCons3* VentanaLista() const { return ventanaLista_; }

    // Where the tree window comes from; without one a tree lookup ends as a
    // cancelled one. The session's opening, through the lookup module's
    // link, installs Lib_FrmCons3Tree when no other window is installed.
    static void estableceVentanaArbol(FabricaVentanaArbol fabrica);

private:
    QString columnasDeTabla(const QString& SQL, QString& CampoBusqueda);
    // The statement of a bare name without a catalog definition: the
    // caller's optional statement, or the columns found in the table.
    Sentencia sentenciaDescubierta(const QString& SQL, QString& CampoBusqueda, const QString& Where,
                                   const QString& SentenciaOpcional, const QString& top);
    void terminaPedido(Coleccion* CmpsDevueltos);
    void muestraLista(const Sentencia& sentencia, const QString& campoBusqueda, const QString& clave,
                      Coleccion* CmpsDevueltos, const QString& valoresDefault);
    void muestraArbol(const QString& sentencia);
    enum class Selector { Marcas, Menu, Archivo };
    // Shows the rows in the list window's options mode and takes the choice:
    // the checked rows into Valores (Marcas), or the chosen row as result.
    QString muestraOpciones(const QString& titulo, Selector clase, const QStringList& filas);

    bool usaLike_ = false;
    Lib_FrmCons3* ventanaLista_ = nullptr;
};

// The shared lookup object, created on first use.
Lib_ClsCons3& gConsulta();
// Fills the session's links to the lookup service (enlaceConsultas): the
// session opening then points gConsulta at its connection and writes the
// default catalog when it is missing. Called once by main.
void InstalaEnlaceConsultas();
// Discards the shared object (tests start each case with a fresh one).
void reiniciaConsulta();
