-- Confidential tables and the restricted synonyms through which users who
-- are not administrators reach them (the database class names "SS_" + the
-- table for such users). The suite's databases decide what each synonym
-- lets through; here each one shows the rows of its table.
--
-- The tables are created only when missing, so the files of the parts of
-- the suite that also read them may define them first; this file comes last.

-- Accounting entries: one row per account line of an entry.
CREATE TABLE IF NOT EXISTS MV_ASIENTOS (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    TC               VARCHAR(4)    COLLATE SQLSERVER NOT NULL,
    SUCURSAL         VARCHAR(4)    COLLATE SQLSERVER NOT NULL,
    NUMERO           VARCHAR(8)    COLLATE SQLSERVER NOT NULL,
    LETRA            VARCHAR(1)    COLLATE SQLSERVER NOT NULL,
    "NUMERO ASIENTO" INT,
    MES_OPERATIVO    INT,
    PERIODO          VARCHAR(4)    COLLATE SQLSERVER,
    FECHA            DATETIME,
    FECHASUBDIARIO   DATETIME,
    CUENTA           VARCHAR(20)   COLLATE SQLSERVER,
    IMPORTE          MONEY,
    CABIMPORTE       MONEY,
    "DEBE-HABER"     VARCHAR(1)    COLLATE SQLSERVER,
    Detalle          VARCHAR(250)  COLLATE SQLSERVER,
    -- Cheque and debit lines: own cheque, cheque or bank voucher number,
    -- observation (the drawer's CUIT on cheques), bank and due date.
    ChPropio               BIT          NOT NULL DEFAULT 0,
    NROCOMPROBANTEBANCARIO VARCHAR(30)  COLLATE SQLSERVER,
    tj_observaciones       VARCHAR(250) COLLATE SQLSERVER,
    IdBanco                VARCHAR(4)   COLLATE SQLSERVER,
    Vencimiento            DATETIME,
    -- Card lines: voucher, member number and instalments.
    TJ_NroCupon            VARCHAR(30)  COLLATE SQLSERVER,
    TJ_NroSocio            VARCHAR(30)  COLLATE SQLSERVER,
    TJ_cuotas              SMALLINT
);

-- Product families (codes of 10) and their view.
CREATE TABLE IF NOT EXISTS TA_FAMILIAS (
    IdFamilia   VARCHAR(10) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion VARCHAR(60) COLLATE SQLSERVER NOT NULL
);
CREATE VIEW IF NOT EXISTS V_TA_FAMILIAS AS SELECT IdFamilia, Descripcion FROM TA_FAMILIAS;

-- Cash boxes (codes of 4) and their view.
CREATE TABLE IF NOT EXISTS TA_CAJAS (
    IdCaja      VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion VARCHAR(60) COLLATE SQLSERVER NOT NULL
);
CREATE VIEW IF NOT EXISTS V_TA_CAJAS AS SELECT IdCaja, Descripcion FROM TA_CAJAS;

-- Account diaries, overall and by cost centre.
CREATE TABLE IF NOT EXISTS AC_CUENTASDIARIO (
    Cuenta  VARCHAR(20) COLLATE SQLSERVER NOT NULL,
    Fecha   DATETIME    NOT NULL,
    Debe    MONEY,
    Haber   MONEY
);
CREATE TABLE IF NOT EXISTS AC_CUENTASDIARIO_CCOSTO (
    Cuenta      VARCHAR(20) COLLATE SQLSERVER NOT NULL,
    CentroCosto VARCHAR(10) COLLATE SQLSERVER NOT NULL,
    Fecha       DATETIME    NOT NULL,
    Debe        MONEY,
    Haber       MONEY
);

-- The restricted synonyms.
CREATE VIEW IF NOT EXISTS SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS;
CREATE VIEW IF NOT EXISTS SS_V_TA_DEPOSITO AS SELECT * FROM V_TA_DEPOSITO;
CREATE VIEW IF NOT EXISTS SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS;
CREATE VIEW IF NOT EXISTS SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS;
CREATE VIEW IF NOT EXISTS SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS;
CREATE VIEW IF NOT EXISTS SS_AC_CUENTASDIARIO AS SELECT * FROM AC_CUENTASDIARIO;
CREATE VIEW IF NOT EXISTS SS_AC_CUENTAS_DIARIO_CCOSTO AS SELECT * FROM AC_CUENTASDIARIO_CCOSTO;
