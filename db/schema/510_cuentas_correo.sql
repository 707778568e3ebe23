-- E-mail work files and recipients of an account.
--
-- Classifications: each may carry a colour, a Windows colour number
-- (0xBBGGRR) kept as decimal text; the style sheet sent with HTML pages
-- has one row class per coloured classification.
CREATE TABLE IF NOT EXISTS ta_clasificaciones (
    Codigo      VARCHAR(4)   COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion VARCHAR(50)  COLLATE SQLSERVER,
    Color       VARCHAR(20)  COLLATE SQLSERVER
);

-- Additional data of accounts (codes of 6 in their stored form, as
-- MA_CLIENTES): Mail is the address documents go to when no contact of
-- the account is flagged for them; it may hold several joined with ";".
CREATE TABLE IF NOT EXISTS MA_CUENTASADIC (
    Codigo VARCHAR(6)   COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Mail   VARCHAR(255) COLLATE SQLSERVER
);
