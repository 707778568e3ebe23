-- Commercial documents and what printing them reads: document types,
-- documents (sales, purchases and stock views), their items, tasks, diary
-- entries and observations, electronic documents, receipts' applications
-- and open balances, currencies, VAT conditions, banks, tax accounts,
-- report definitions per form, printer configuration per document type,
-- and the per-workstation print-line table the document reports print.
--
-- Documents live in base tables (MV_CPTE, MV_CPTEINSUMOS ...); the program
-- reads them through the views (V_MV_CPTE, V_MV_CPTEINSUMOS ...). Type
-- codes are stored in their four-character key form ('FC  '); a document
-- number (IDCOMPROBANTE) is point of sale 4, number 8 and letter 1.
--
-- The accounting entries (MV_ASIENTOS) and the accounts (MA_CUENTAS) are
-- defined once, in 900_sinonimos.sql and 300_consultas.sql.

-- Document types and the system each belongs to ('Compras', 'Ventas',
-- 'CONTABLE', 'STOCK' ...).
CREATE TABLE IF NOT EXISTS TA_CPTE (
    Codigo      VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion VARCHAR(60) COLLATE SQLSERVER,
    SISTEMA     VARCHAR(20) COLLATE SQLSERVER
);
CREATE VIEW IF NOT EXISTS V_TA_CPTE AS SELECT Codigo, Descripcion, SISTEMA FROM TA_CPTE;

-- Documents of every system: one row per document (type, number,
-- complement). ComprobanteOrigen and TcOrigen name the document it was
-- issued from; transporte holds the table number of restaurant orders.
CREATE TABLE IF NOT EXISTS MV_CPTE (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                VARCHAR(4)   COLLATE SQLSERVER NOT NULL,
    IDCOMPROBANTE     VARCHAR(13)  COLLATE SQLSERVER NOT NULL,
    IDCOMPLEMENTO     INT          NOT NULL DEFAULT 0,
    FECHA             DATETIME,
    CUENTA            VARCHAR(20)  COLLATE SQLSERVER,
    Nombre            VARCHAR(100) COLLATE SQLSERVER,
    UNEGOCIO          VARCHAR(4)   COLLATE SQLSERVER,
    Moneda            SMALLINT,
    Importe           MONEY,
    CondicionIva      VARCHAR(4)   COLLATE SQLSERVER,
    ComprobanteOrigen VARCHAR(13)  COLLATE SQLSERVER,
    TcOrigen          VARCHAR(4)   COLLATE SQLSERVER,
    transporte        VARCHAR(20)  COLLATE SQLSERVER,
    IdVendedor        VARCHAR(4)   COLLATE SQLSERVER
);
CREATE INDEX IF NOT EXISTS IX_MV_CPTE_DOCUMENTO ON MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO);

-- Sales-side documents (every type not of the purchase system).
CREATE VIEW IF NOT EXISTS V_MV_CPTE AS
    SELECT c.* FROM MV_CPTE c
    WHERE NOT EXISTS (SELECT 1 FROM TA_CPTE t WHERE t.Codigo = c.TC AND t.SISTEMA = 'Compras');

-- Purchase documents.
CREATE VIEW IF NOT EXISTS C_MV_CPTE AS
    SELECT c.* FROM MV_CPTE c
    WHERE EXISTS (SELECT 1 FROM TA_CPTE t WHERE t.Codigo = c.TC AND t.SISTEMA = 'Compras');

-- Stock movements (types of the stock system).
CREATE VIEW IF NOT EXISTS V_MV_STOCK AS
    SELECT c.* FROM MV_CPTE c
    WHERE EXISTS (SELECT 1 FROM TA_CPTE t WHERE t.Codigo = c.TC AND t.SISTEMA = 'STOCK');

-- Documents issued electronically, with their authorisation code.
CREATE TABLE IF NOT EXISTS MV_CPTE_ELECTRONICOS (
    TC            VARCHAR(4)  COLLATE SQLSERVER NOT NULL,
    IDCOMPROBANTE VARCHAR(13) COLLATE SQLSERVER NOT NULL,
    CAE           VARCHAR(20) COLLATE SQLSERVER,
    VtoCAE        DATETIME,
    PRIMARY KEY (TC, IDCOMPROBANTE)
);
CREATE VIEW IF NOT EXISTS V_MV_CPTE_ELECTRONICOS AS
    SELECT TC, IDCOMPROBANTE, CAE, VtoCAE FROM MV_CPTE_ELECTRONICOS;

-- Item lines of documents. Nro_Lote and Nro_Serie hold "|"-separated
-- lists; Cantidadpreparada is the quantity already prepared (kitchen),
-- CANTIDADAFACTURAR the quantity still to invoice; Ud_Pr and Importe_Ud
-- the lumber-yard unit and its price.
CREATE TABLE IF NOT EXISTS MV_CPTEINSUMOS (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                VARCHAR(4)    COLLATE SQLSERVER NOT NULL,
    IDCOMPROBANTE     VARCHAR(13)   COLLATE SQLSERVER NOT NULL,
    IDCOMPLEMENTO     INT           NOT NULL DEFAULT 0,
    IdArticulo        VARCHAR(25)   COLLATE SQLSERVER,
    Descripcion       VARCHAR(250)  COLLATE SQLSERVER,
    IdUnidad          VARCHAR(10)   COLLATE SQLSERVER,
    Cantidad          NUMERIC(18,4),
    Cantidadpreparada NUMERIC(18,4),
    CANTIDADAFACTURAR NUMERIC(18,4),
    CANTIDAD_ORIGEN   NUMERIC(18,4),
    Importe           MONEY,
    Importe_S_IVA     MONEY,
    AlicIVA           NUMERIC(9,4),
    Total             MONEY,
    Nro_Lote          VARCHAR(2000) COLLATE SQLSERVER,
    Nro_Serie         VARCHAR(2000) COLLATE SQLSERVER,
    PorcDto           NUMERIC(9,4),
    Impuestos         MONEY,
    ControladoPor     NUMERIC(18,4),
    CantidadUd        NUMERIC(18,4),
    IdUnidadBase      VARCHAR(10)   COLLATE SQLSERVER,
    Equiv_UDBase      NUMERIC(18,4),
    Ud_Pr             VARCHAR(10)   COLLATE SQLSERVER,
    Importe_Ud        MONEY
);
CREATE INDEX IF NOT EXISTS IX_MV_CPTEINSUMOS_DOCUMENTO ON MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO);
CREATE VIEW IF NOT EXISTS V_MV_CPTEINSUMOS AS SELECT * FROM MV_CPTEINSUMOS;

-- Order items not prepared in full yet.
CREATE VIEW IF NOT EXISTS VT_V_MV_Insumos_NPPendiente AS
    SELECT TC, IDCOMPROBANTE, IDARTICULO,
           Cantidad - coalesce(Cantidadpreparada, 0) AS Pendiente
    FROM MV_CPTEINSUMOS
    WHERE TC = 'NP' AND coalesce(Cantidad, 0) - coalesce(Cantidadpreparada, 0) > 0;

-- Observations of documents: Tipo_Obs 'EN' header, 'PP' footer, 'OC'
-- other concepts (with amounts, due date and trip number).
CREATE TABLE IF NOT EXISTS MV_CPTE_OBSERV (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TC            VARCHAR(4)    COLLATE SQLSERVER NOT NULL,
    IDCOMPROBANTE VARCHAR(13)   COLLATE SQLSERVER NOT NULL,
    IDCOMPLEMENTO INT           NOT NULL DEFAULT 0,
    Tipo_Obs      VARCHAR(2)    COLLATE SQLSERVER NOT NULL,
    Observacion   VARCHAR(4000) COLLATE SQLSERVER,
    Importe       MONEY,
    Importe_S_IVA MONEY,
    fechavj       DATETIME,
    NroViaje      VARCHAR(20)   COLLATE SQLSERVER
);
CREATE VIEW IF NOT EXISTS V_MV_CPTE_Observ AS SELECT * FROM MV_CPTE_OBSERV;

-- Task lines of documents (hours in minutes) and the diary entries of a
-- task.
CREATE TABLE IF NOT EXISTS MV_CPTETAREAS (
    ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                   VARCHAR(4)    COLLATE SQLSERVER NOT NULL,
    IDCOMPROBANTE        VARCHAR(13)   COLLATE SQLSERVER NOT NULL,
    IDCOMPLEMENTO        INT           NOT NULL DEFAULT 0,
    IDTAREA              VARCHAR(4)    COLLATE SQLSERVER,
    Descripcion          VARCHAR(250)  COLLATE SQLSERVER,
    descripcionadicional VARCHAR(4000) COLLATE SQLSERVER,
    Horas                NUMERIC(18,4),
    ValorHora            MONEY,
    Total                MONEY,
    valorHora_S_Iva      MONEY
);
CREATE VIEW IF NOT EXISTS V_MV_CPTETAREAS AS SELECT * FROM MV_CPTETAREAS;

CREATE TABLE IF NOT EXISTS MV_DIARIOS (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TC            VARCHAR(4)    COLLATE SQLSERVER NOT NULL,
    IDCOMPROBANTE VARCHAR(13)   COLLATE SQLSERVER NOT NULL,
    IDCOMPLEMENTO INT           NOT NULL DEFAULT 0,
    IDTAREA       VARCHAR(4)    COLLATE SQLSERVER,
    Fecha         DATETIME,
    Descripcion   VARCHAR(250)  COLLATE SQLSERVER,
    Observaciones VARCHAR(4000) COLLATE SQLSERVER,
    Minutos       NUMERIC(18,4)
);
CREATE VIEW IF NOT EXISTS V_MV_DIARIOS AS SELECT * FROM MV_DIARIOS;

-- Applications of receipts and payments to documents: the applying
-- document (TC, Sucursal, Numero, letra, IDCOMPROBANTE), the document whose
-- print shows it (TC_PRINT, IDCOMPROBANTE_PRINT) and the settled document
-- (..._ORIGEN), with the amount applied and the party's account.
CREATE TABLE IF NOT EXISTS MV_APLICACION (
    ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                   VARCHAR(4)  COLLATE SQLSERVER NOT NULL,
    Sucursal             VARCHAR(4)  COLLATE SQLSERVER NOT NULL,
    Numero               VARCHAR(8)  COLLATE SQLSERVER NOT NULL,
    letra                VARCHAR(1)  COLLATE SQLSERVER NOT NULL,
    IDCOMPROBANTE        VARCHAR(13) COLLATE SQLSERVER,
    TC_PRINT             VARCHAR(4)  COLLATE SQLSERVER,
    IDCOMPROBANTE_PRINT  VARCHAR(13) COLLATE SQLSERVER,
    CUENTA               VARCHAR(20) COLLATE SQLSERVER,
    TCO_ORIGEN           VARCHAR(4)  COLLATE SQLSERVER,
    IDCOMPROBANTE_ORIGEN VARCHAR(13) COLLATE SQLSERVER,
    SUCURSAL_ORIGEN      VARCHAR(4)  COLLATE SQLSERVER,
    NUMERO_ORIGEN        VARCHAR(8)  COLLATE SQLSERVER,
    LETRA_ORIGEN         VARCHAR(1)  COLLATE SQLSERVER,
    IMPORTE              MONEY,
    FECHA                DATETIME
);

-- Open balance of each document: its amount less what receipts and
-- payments applied to it.
CREATE VIEW IF NOT EXISTS VE_SALDOAPLICACION AS
    SELECT c.TC AS TCO_ORIGEN,
           substr(c.IDCOMPROBANTE, 1, 4) COLLATE SQLSERVER AS SUCURSAL_ORIGEN,
           substr(c.IDCOMPROBANTE, 5, 8) COLLATE SQLSERVER AS NUMERO_ORIGEN,
           substr(c.IDCOMPROBANTE, 13, 1) COLLATE SQLSERVER AS LETRA_ORIGEN,
           c.CUENTA,
           coalesce(c.Importe, 0) - coalesce((SELECT sum(a.IMPORTE) FROM MV_APLICACION a
                                               WHERE a.TCO_ORIGEN = c.TC
                                                 AND a.IDCOMPROBANTE_ORIGEN = c.IDCOMPROBANTE), 0) AS SALDO
    FROM MV_CPTE c;

-- Currencies (code 1 is the local one) and VAT conditions.
CREATE TABLE IF NOT EXISTS ta_monedas (
    Codigo      VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion VARCHAR(50) COLLATE SQLSERVER NOT NULL,
    Simbolo     VARCHAR(5)  COLLATE SQLSERVER
);

CREATE TABLE IF NOT EXISTS TA_CONDIVA (
    Codigo      VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(60) COLLATE SQLSERVER NOT NULL
);

-- Banks.
CREATE TABLE IF NOT EXISTS TA_BANCOS (
    IDBANCO     VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(60) COLLATE SQLSERVER NOT NULL
);
CREATE VIEW IF NOT EXISTS V_TA_BANCOS AS SELECT IDBANCO, DESCRIPCION FROM TA_BANCOS;

-- Accounts for taxes, retentions and discounts (one row).
CREATE TABLE IF NOT EXISTS TA_CUENTASIVA (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    IVA_VENTAS   VARCHAR(20) COLLATE SQLSERVER,
    IVA_COMPRAS  VARCHAR(20) COLLATE SQLSERVER,
    CB_DESCUENTO VARCHAR(20) COLLATE SQLSERVER,
    PG_DESCUENTO VARCHAR(20) COLLATE SQLSERVER
);

-- Report definition files of each form: a plain form name (FC-A,
-- RP_CIERRECAJA) or a workstation row "computer|user|form"; one file per
-- copy (full path, bare name, or empty).
CREATE TABLE IF NOT EXISTS TA_REPORTES (
    NOMBRE   VARCHAR(250) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Archivo  VARCHAR(250) COLLATE SQLSERVER,
    Archivo2 VARCHAR(250) COLLATE SQLSERVER,
    Archivo3 VARCHAR(250) COLLATE SQLSERVER,
    Archivo4 VARCHAR(250) COLLATE SQLSERVER
);

-- How each document type and letter prints: printer ("name|port"),
-- copies, lines and default destination word; USUARIO is the workstation
-- ("computer|user") or Null for every workstation.
CREATE TABLE IF NOT EXISTS TA_CONFIG_IMP_CPTE (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    TC             VARCHAR(4)    COLLATE SQLSERVER NOT NULL,
    LETRA          VARCHAR(1)    COLLATE SQLSERVER NOT NULL,
    USUARIO        VARCHAR(250)  COLLATE SQLSERVER,
    Impresora      VARCHAR(250)  COLLATE SQLSERVER,
    CantCopias     NUMERIC(18,4),
    CantLineas     NUMERIC(18,4),
    DestinoDefault VARCHAR(100)  COLLATE SQLSERVER
);

-- Print lines: the rows a document's report prints, prepared per
-- workstation (USUARIO) just before the report runs. ID gives the order
-- of writing.
CREATE TABLE IF NOT EXISTS AUX_MV_CPTE (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    USUARIO         VARCHAR(250)  COLLATE SQLSERVER,
    TC              VARCHAR(4)    COLLATE SQLSERVER,
    IDCOMPROBANTE   VARCHAR(13)   COLLATE SQLSERVER,
    IDCOMPLEMENTO   INT           DEFAULT 0,
    TIPO            VARCHAR(4)    COLLATE SQLSERVER,
    SECCION         TEXT          COLLATE SQLSERVER,
    Encabezado      TEXT          COLLATE SQLSERVER,
    PieDePagina     TEXT          COLLATE SQLSERVER,
    IMPORTEENLETRAS VARCHAR(1000) COLLATE SQLSERVER,
    COLUMNA1        TEXT          COLLATE SQLSERVER,
    COLUMNA2        TEXT          COLLATE SQLSERVER,
    COLUMNA3        TEXT          COLLATE SQLSERVER,
    COLUMNA4        TEXT          COLLATE SQLSERVER,
    COLUMNA5        TEXT          COLLATE SQLSERVER,
    COLUMNA6        TEXT          COLLATE SQLSERVER,
    COLUMNA7        TEXT          COLLATE SQLSERVER,
    COLUMNA8        TEXT          COLLATE SQLSERVER,
    COLUMNA9        TEXT          COLLATE SQLSERVER,
    COLUMNA10       TEXT          COLLATE SQLSERVER,
    COLUMNA11       TEXT          COLLATE SQLSERVER,
    COLUMNA12       TEXT          COLLATE SQLSERVER,
    COLUMNA13       TEXT          COLLATE SQLSERVER,
    COLUMNA14       TEXT          COLLATE SQLSERVER,
    COLUMNA15       TEXT          COLLATE SQLSERVER,
    COLUMNA16       TEXT          COLLATE SQLSERVER,
    COLUMNA17       TEXT          COLLATE SQLSERVER,
    CANTIDAD_ORIGEN NUMERIC(18,4)
);
CREATE INDEX IF NOT EXISTS IX_AUX_MV_CPTE_USUARIO ON AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO);

-- Debit and credit of each accounting-entry line, for the entry reports.
CREATE VIEW IF NOT EXISTS V_MV_ASIENTOS_DEBEHABER AS
    SELECT ID,
           CASE WHEN upper("DEBE-HABER") = 'D' THEN IMPORTE ELSE 0 END AS DEBE,
           CASE WHEN upper("DEBE-HABER") = 'D' THEN 0 ELSE IMPORTE END AS HABER
    FROM MV_ASIENTOS;

-- The split of an entry line among cost centres (salaries and other
-- expenses shared out): ID_ASIENTO is the MV_ASIENTOS line.
CREATE TABLE IF NOT EXISTS MV_ASIENTOS_CCOSTO (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ID_ASIENTO  INT         NOT NULL,
    CentroCosto VARCHAR(10) COLLATE SQLSERVER NOT NULL,
    Importe     MONEY
);
CREATE INDEX IF NOT EXISTS IX_MV_ASIENTOS_CCOSTO_ASIENTO ON MV_ASIENTOS_CCOSTO (ID_ASIENTO);

-- Retentions and discount a receipt or payment carries (read by the
-- receipt print lines when the receipt's entry gives none; SUSS always).
ALTER TABLE MV_CPTE ADD COLUMN RetGan_Importe  MONEY;
ALTER TABLE MV_CPTE ADD COLUMN RetIVA_importe  MONEY;
ALTER TABLE MV_CPTE ADD COLUMN RETIBR_Importe  MONEY;
ALTER TABLE MV_CPTE ADD COLUMN ImpDescuento1   MONEY;
ALTER TABLE MV_CPTE ADD COLUMN retsuss_importe MONEY;

-- Cash closings: one row per closing of a cash box (IDCIERRE, the number
-- e-mailed as "@CJA"), its values by payment means and the documents it
-- took in. The report RP_CIERRECAJA reads the views, with the sub-reports
-- rp_cierrecajasr (values) and rp_cierrecajasrc (documents).
CREATE TABLE IF NOT EXISTS MV_CIERRECAJA (
    IDCIERRE      INTEGER PRIMARY KEY,
    FECHA         DATETIME NOT NULL,
    CAJA          VARCHAR(4)  COLLATE SQLSERVER NOT NULL,
    USUARIO       VARCHAR(50) COLLATE SQLSERVER,
    SALDOINICIAL  DECIMAL(18, 2) NOT NULL DEFAULT 0,
    INGRESOS      DECIMAL(18, 2) NOT NULL DEFAULT 0,
    EGRESOS       DECIMAL(18, 2) NOT NULL DEFAULT 0,
    SALDOFINAL    DECIMAL(18, 2) NOT NULL DEFAULT 0
);
CREATE VIEW IF NOT EXISTS V_MV_CIERRECAJA AS
    SELECT IDCIERRE, FECHA, CAJA, USUARIO, SALDOINICIAL, INGRESOS, EGRESOS, SALDOFINAL FROM MV_CIERRECAJA;
CREATE TABLE IF NOT EXISTS MV_CIERRECAJA_VALORES (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    IDCIERRE    INTEGER NOT NULL,
    MEDIO       VARCHAR(2)  COLLATE SQLSERVER NOT NULL,
    DESCRIPCION VARCHAR(50) COLLATE SQLSERVER,
    IMPORTE     DECIMAL(18, 2) NOT NULL DEFAULT 0
);
CREATE VIEW IF NOT EXISTS V_MV_CIERRECAJA_VALORES AS
    SELECT ID, IDCIERRE, MEDIO, DESCRIPCION, IMPORTE FROM MV_CIERRECAJA_VALORES;
CREATE TABLE IF NOT EXISTS MV_CIERRECAJA_CPTES (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    IDCIERRE      INTEGER NOT NULL,
    TC            VARCHAR(4)   COLLATE SQLSERVER NOT NULL,
    IDCOMPROBANTE VARCHAR(13)  COLLATE SQLSERVER NOT NULL,
    CUENTA        VARCHAR(6)   COLLATE SQLSERVER,
    NOMBRE        VARCHAR(100) COLLATE SQLSERVER,
    IMPORTE       DECIMAL(18, 2) NOT NULL DEFAULT 0
);
CREATE VIEW IF NOT EXISTS V_MV_CIERRECAJA_CPTES AS
    SELECT ID, IDCIERRE, TC, IDCOMPROBANTE, CUENTA, NOMBRE, IMPORTE FROM MV_CIERRECAJA_CPTES;
