-- Statistics database (KV_ESTADISTICAS): its settings table, with the same
-- layout as the main database's.
CREATE TABLE TA_CONFIGURACION (
    CLAVE           VARCHAR(50)   COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    VALOR           VARCHAR(4000) COLLATE SQLSERVER,
    VALORAUX        VARCHAR(255)  COLLATE SQLSERVER,
    Grupo           VARCHAR(50)   COLLATE SQLSERVER,
    PoliticaNegocio BIT           NOT NULL DEFAULT 0
);
