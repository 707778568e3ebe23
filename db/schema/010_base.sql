-- Base tables of the suite's database, in SQLite's own SQL.
--
-- Every text column is declared COLLATE SQLSERVER: texts compare without
-- regard to case or trailing blanks, as on the suite's SQL Server databases.
-- Widths such as VARCHAR(4) are enforced by the backend (a longer text is
-- refused with error 8152). Dates are stored as 'YYYY-MM-DD HH:MM:SS' texts.
-- Codes are stored in their stored key form: digits right-aligned in the
-- width with leading blanks ('   7'), other codes left-aligned and padded
-- with blanks ('AB  ').

-- Settings: one row per key (keys are written in upper case).
CREATE TABLE TA_CONFIGURACION (
    CLAVE           VARCHAR(50)   COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    VALOR           VARCHAR(4000) COLLATE SQLSERVER,
    VALORAUX        VARCHAR(255)  COLLATE SQLSERVER,
    Grupo           VARCHAR(50)   COLLATE SQLSERVER,
    PoliticaNegocio BIT           NOT NULL DEFAULT 0
);

-- Users of the suite; Administrador = 1 for an administrator.
CREATE TABLE TA_USUARIOS (
    nombre           VARCHAR(50)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Administrador    SMALLINT     NOT NULL DEFAULT 0,
    eMail_Server     VARCHAR(50)  COLLATE SQLSERVER,
    email_usuario    VARCHAR(100) COLLATE SQLSERVER,
    email_Password   VARCHAR(100) COLLATE SQLSERVER,
    Email_Nombre     VARCHAR(100) COLLATE SQLSERVER,
    email_ServerOtro VARCHAR(100) COLLATE SQLSERVER,
    email_De         VARCHAR(100) COLLATE SQLSERVER,
    UnidadNegocio    VARCHAR(4)   COLLATE SQLSERVER
);

-- Failed database scripts (one row per rolled-back script).
CREATE TABLE AUX_ERR (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    Proceso     VARCHAR(50)  COLLATE SQLSERVER,
    fecha       DATETIME,
    Error       INT,
    Descripcion VARCHAR(250) COLLATE SQLSERVER,
    SQL         TEXT         COLLATE SQLSERVER,
    pc          VARCHAR(50)  COLLATE SQLSERVER,
    Usuario     VARCHAR(50)  COLLATE SQLSERVER
);

-- Vehicles: code of 4 in its stored form, and the plate.
CREATE TABLE MA_VEHICULOS (
    codigo      VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    patente     VARCHAR(10) COLLATE SQLSERVER NOT NULL,
    descripcion VARCHAR(50) COLLATE SQLSERVER,
    marca       VARCHAR(30) COLLATE SQLSERVER,
    modelo      VARCHAR(30) COLLATE SQLSERVER
);

-- Drivers: code of 4 in its stored form; Vehiculo holds the plate of the
-- driver's vehicle (MA_VEHICULOS.patente).
CREATE TABLE ma_choferes (
    codigo       VARCHAR(4)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    apellido     VARCHAR(50) COLLATE SQLSERVER,
    nombre       VARCHAR(50) COLLATE SQLSERVER,
    Vehiculo     VARCHAR(10) COLLATE SQLSERVER,
    documento    VARCHAR(20) COLLATE SQLSERVER,
    telefono     VARCHAR(30) COLLATE SQLSERVER,
    FechaIngreso DATETIME,
    Activo       BIT NOT NULL DEFAULT 1
);
-- The drivers window checks a typed code or plate by comparing it without
-- its blanks ("lTRIM(rTRIM(CODIGO)) = '12'"): these find the row without
-- reading every driver or vehicle.
CREATE INDEX IF NOT EXISTS IX_MA_CHOFERES_CODIGO_RECORTADO ON ma_choferes (LTRIM(RTRIM(codigo)) COLLATE SQLSERVER);
CREATE INDEX IF NOT EXISTS IX_MA_VEHICULOS_PATENTE_RECORTADA ON MA_VEHICULOS (LTRIM(RTRIM(patente)) COLLATE SQLSERVER);
