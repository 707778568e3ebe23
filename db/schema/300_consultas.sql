-- Tables and views read by the lookup windows: articles with stock and
-- prices, clients, suppliers, contacts, sellers, technicians, maintenance
-- jobs, accounts, tasks, business units and deposits, and the stock-shortage
-- report written from an article lookup.
--
-- Objects that other parts of the suite also read are created only when
-- missing, so the files may come in any order.

-- Articles. Codes of 25 in their stored form; prices of the eight price
-- lists (their names are the settings NOM_PCLASE1 .. NOM_PCLASE8).
CREATE TABLE IF NOT EXISTS MA_ARTICULOS (
    IDARTICULO  VARCHAR(25)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(100) COLLATE SQLSERVER NOT NULL,
    SUSPENDIDO  BIT          NOT NULL DEFAULT 0,
    PUNTOPEDIDO NUMERIC(18,4),
    PRECIO1     MONEY,
    PRECIO2     MONEY,
    PRECIO3     MONEY,
    PRECIO4     MONEY,
    PRECIO5     MONEY,
    PRECIO6     MONEY,
    PRECIO7     MONEY,
    PRECIO8     MONEY,
    -- Weighable article; letters routing it to kitchen ("C") or bar ("B");
    -- the supplier's code of the article.
    Pesable            BIT          NOT NULL DEFAULT 0,
    talledefault       VARCHAR(10)  COLLATE SQLSERVER,
    CodigoArtProveedor VARCHAR(25)  COLLATE SQLSERVER
);
CREATE INDEX IF NOT EXISTS IX_MA_ARTICULOS_DESCRIPCION ON MA_ARTICULOS (DESCRIPCION);
-- A lookup by code that compares the code without its blanks ("LTRIM(RTRIM(
-- idarticulo)) = 'A1'", the supplier's code of each item line of a printed
-- document) finds the article here instead of reading every article.
CREATE INDEX IF NOT EXISTS IX_MA_ARTICULOS_CODIGO_RECORTADO ON MA_ARTICULOS (LTRIM(RTRIM(IDARTICULO)) COLLATE SQLSERVER);

-- Present stock of each article (an article without a row has no stock
-- figure: the lookups read it as Null).
CREATE TABLE IF NOT EXISTS STK_MA_ARTICULOS (
    IDARTICULO VARCHAR(25) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Stock      NUMERIC(18,4)
);

CREATE VIEW IF NOT EXISTS V_MA_ARTICULOS AS
    SELECT a.IDARTICULO, a.DESCRIPCION, s.Stock, a.PUNTOPEDIDO,
           a.PRECIO1, a.PRECIO2, a.PRECIO3, a.PRECIO4, a.PRECIO5, a.PRECIO6, a.PRECIO7, a.PRECIO8,
           a.SUSPENDIDO, a.Pesable, a.talledefault, a.CodigoArtProveedor
    FROM MA_ARTICULOS a LEFT JOIN STK_MA_ARTICULOS s ON s.IDARTICULO = a.IDARTICULO;

-- The articles view the lookups read (the same rows; the columns the
-- lookups show).
CREATE VIEW IF NOT EXISTS VT_MA_ARTICULOS AS
    SELECT a.IDARTICULO, a.DESCRIPCION, s.Stock, a.PUNTOPEDIDO,
           a.PRECIO1, a.PRECIO2, a.PRECIO3, a.PRECIO4, a.PRECIO5, a.PRECIO6, a.PRECIO7, a.PRECIO8,
           a.SUSPENDIDO
    FROM MA_ARTICULOS a LEFT JOIN STK_MA_ARTICULOS s ON s.IDARTICULO = a.IDARTICULO;

-- Clients and suppliers (codes of 6 in their stored form).
CREATE TABLE IF NOT EXISTS MA_CLIENTES (
    CODIGO       VARCHAR(6)   COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    RAZON_SOCIAL VARCHAR(100) COLLATE SQLSERVER NOT NULL,
    CONTACTO     VARCHAR(50)  COLLATE SQLSERVER,
    DOMICILIO    VARCHAR(100) COLLATE SQLSERVER,
    LOCALIDAD    VARCHAR(50)  COLLATE SQLSERVER,
    TELEFONO     VARCHAR(30)  COLLATE SQLSERVER,
    FAX          VARCHAR(30)  COLLATE SQLSERVER,
    EMAIL        VARCHAR(100) COLLATE SQLSERVER,
    CUIT         VARCHAR(13)  COLLATE SQLSERVER,
    Dada_De_Baja BIT          NOT NULL DEFAULT 0
);
CREATE VIEW IF NOT EXISTS VT_CLIENTES AS
    SELECT CODIGO, RAZON_SOCIAL, CONTACTO, DOMICILIO, LOCALIDAD, TELEFONO, FAX, EMAIL, CUIT, Dada_De_Baja
    FROM MA_CLIENTES;

CREATE TABLE IF NOT EXISTS MA_PROVEEDORES (
    CODIGO       VARCHAR(6)   COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    RAZON_SOCIAL VARCHAR(100) COLLATE SQLSERVER NOT NULL,
    CONTACTO     VARCHAR(50)  COLLATE SQLSERVER,
    TELEFONO     VARCHAR(30)  COLLATE SQLSERVER,
    EMAIL        VARCHAR(100) COLLATE SQLSERVER,
    CUIT         VARCHAR(13)  COLLATE SQLSERVER,
    Dada_De_Baja BIT          NOT NULL DEFAULT 0
);
CREATE VIEW IF NOT EXISTS VT_PROVEEDORES AS
    SELECT CODIGO, RAZON_SOCIAL, CONTACTO, TELEFONO, EMAIL, CUIT, Dada_De_Baja
    FROM MA_PROVEEDORES;

-- Contacts of clients and suppliers (CuentaRel: the account's code).
CREATE TABLE IF NOT EXISTS MA_CONTACTOS (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    CuentaRel         VARCHAR(6)   COLLATE SQLSERVER,
    Nombre_y_Apellido VARCHAR(100) COLLATE SQLSERVER,
    Domicilio         VARCHAR(100) COLLATE SQLSERVER,
    Localidad         VARCHAR(50)  COLLATE SQLSERVER,
    Telefono          VARCHAR(30)  COLLATE SQLSERVER,
    email             VARCHAR(100) COLLATE SQLSERVER,
    mailPGCB          BIT NOT NULL DEFAULT 0,
    MAILOT            BIT NOT NULL DEFAULT 0,
    MAILOC            BIT NOT NULL DEFAULT 0
);

-- Sellers and technicians (codes of 4).
CREATE TABLE IF NOT EXISTS TA_VENDEDORES (
    IDVENDEDOR VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    NOMBRE     VARCHAR(50) COLLATE SQLSERVER NOT NULL
);
CREATE VIEW IF NOT EXISTS V_TA_VENDEDORES AS SELECT IDVENDEDOR, NOMBRE FROM TA_VENDEDORES;

CREATE TABLE IF NOT EXISTS TA_TECNICOS (
    IDTECNICO VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    NOMBRE    VARCHAR(50) COLLATE SQLSERVER NOT NULL
);
CREATE VIEW IF NOT EXISTS V_TA_TECNICOS AS SELECT IDTECNICO, NOMBRE FROM TA_TECNICOS;

-- Maintenance jobs (codes of 4).
CREATE TABLE IF NOT EXISTS MA_MANTENIMIENTOS (
    CODIGO      VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(60) COLLATE SQLSERVER NOT NULL
);
CREATE VIEW IF NOT EXISTS V_MA_MANTENIMIENTOS AS SELECT CODIGO, DESCRIPCION FROM MA_MANTENIMIENTOS;

-- Accounts of the chart of accounts.
CREATE TABLE IF NOT EXISTS MA_CUENTAS (
    CODIGO         VARCHAR(20)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    CodigoOpcional VARCHAR(20)  COLLATE SQLSERVER,
    DESCRIPCION    VARCHAR(100) COLLATE SQLSERVER,
    MedioDePago    VARCHAR(4)   COLLATE SQLSERVER,
    TipoVista      VARCHAR(4)   COLLATE SQLSERVER
);

-- Work tasks (codes of 4) and their hourly value.
CREATE TABLE IF NOT EXISTS MA_TAREAS (
    IdTarea     VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion VARCHAR(60) COLLATE SQLSERVER NOT NULL,
    ValorHora   MONEY
);
CREATE VIEW IF NOT EXISTS V_TA_Tareas AS SELECT IdTarea, Descripcion, ValorHora FROM MA_TAREAS;

-- Business units (codes of 4).
CREATE TABLE IF NOT EXISTS TA_UNIDADNEGOCIO (
    CODIGO       VARCHAR(4)   COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion  VARCHAR(60)  COLLATE SQLSERVER NOT NULL,
    razon_social VARCHAR(100) COLLATE SQLSERVER,
    Cuit         VARCHAR(13)  COLLATE SQLSERVER,
    PDV          VARCHAR(4)   COLLATE SQLSERVER,
    usaefc       BIT NOT NULL DEFAULT 0,
    ruta_reporte VARCHAR(250) COLLATE SQLSERVER
);
CREATE VIEW IF NOT EXISTS V_TA_UnidadNegocio AS
    SELECT CODIGO, Descripcion, razon_social, Cuit, PDV, usaefc, ruta_reporte FROM TA_UNIDADNEGOCIO;

-- Deposits (codes of 4) and the business unit each belongs to.
CREATE TABLE IF NOT EXISTS TA_DEPOSITO (
    IdDeposito    VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion   VARCHAR(60) COLLATE SQLSERVER NOT NULL,
    UnidadNegocio VARCHAR(4)  COLLATE SQLSERVER
);
CREATE VIEW IF NOT EXISTS V_TA_DEPOSITO AS SELECT IdDeposito, Descripcion, UnidadNegocio FROM TA_DEPOSITO;

-- Stock shortages reported by the operators from an article lookup. The
-- program writes through the view; the trigger stores the row, with the date
-- given as text (ISO or day/month/year) turned into a date.
CREATE TABLE IF NOT EXISTS MV_FALTANTES (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    FechaHora   DATETIME     NOT NULL,
    IdArticulo  VARCHAR(25)  COLLATE SQLSERVER NOT NULL,
    Descripcion VARCHAR(100) COLLATE SQLSERVER,
    Usuario     VARCHAR(50)  COLLATE SQLSERVER
);
CREATE VIEW IF NOT EXISTS V_MV_FALTANTES AS
    SELECT ID, FechaHora, IdArticulo, Descripcion, Usuario FROM MV_FALTANTES;
CREATE TRIGGER IF NOT EXISTS TR_V_MV_FALTANTES_INSERT INSTEAD OF INSERT ON V_MV_FALTANTES
BEGIN
    INSERT INTO MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario)
    VALUES (convert('DATETIME', NEW.FechaHora), NEW.IdArticulo, NEW.Descripcion, NEW.Usuario);
END;
