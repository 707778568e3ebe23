-- Tables of codes that nest, shown by the tree lookup and checked when the
-- operator accepts a node: product families, positions and cost centres
-- (the accounts, MA_CUENTAS, are in 300_consultas.sql).
--
-- Objects that other parts of the suite also read are created only when
-- missing, so the files may come in any order.

-- Product families (codes of 10): a family's parent is the family whose
-- code is the greatest shorter code that sorts before its own.
CREATE TABLE IF NOT EXISTS TA_FAMILIAS (
    IdFamilia   VARCHAR(10) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Descripcion VARCHAR(60) COLLATE SQLSERVER NOT NULL
);
CREATE VIEW IF NOT EXISTS V_TA_FAMILIAS AS SELECT IdFamilia, Descripcion FROM TA_FAMILIAS;

-- Positions (codes of 20 that begin with their parent's code).
CREATE TABLE IF NOT EXISTS MA_POSICIONES (
    IDPOSICION  VARCHAR(20)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(100) COLLATE SQLSERVER NOT NULL
);

-- Cost centres (codes of 10 that begin with their parent's code).
CREATE TABLE IF NOT EXISTS TA_CCOSTO (
    CODIGO      VARCHAR(10) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(60) COLLATE SQLSERVER NOT NULL
);
