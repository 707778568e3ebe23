-- Session start-up: menu entries, the tasks granted to each user and the
-- access log.

-- Menu entries of the suite: Proceso names the program an entry starts.
CREATE TABLE TA_MENU (
    Clave   VARCHAR(20)  COLLATE SQLSERVER NOT NULL PRIMARY KEY,
    Proceso VARCHAR(255) COLLATE SQLSERVER,
    Nombre  VARCHAR(100) COLLATE SQLSERVER
);

-- Tasks (menu entries, TA_MENU.Clave) granted to each user.
CREATE TABLE TA_TAREAS (
    USUARIO VARCHAR(50) COLLATE SQLSERVER NOT NULL,
    TAREA   VARCHAR(20) COLLATE SQLSERVER NOT NULL,
    PRIMARY KEY (USUARIO, TAREA)
);

-- Access log: one row per program start. Ingreso is the text
-- "dd/mm/yy hh:mm" of the workstation's clock.
CREATE TABLE Control_Acceso (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    Maquina       VARCHAR(50)  COLLATE SQLSERVER,
    Usuario       VARCHAR(50)  COLLATE SQLSERVER,
    Formulario    VARCHAR(50)  COLLATE SQLSERVER,
    Tarea         VARCHAR(100) COLLATE SQLSERVER,
    Ingreso       VARCHAR(20)  COLLATE SQLSERVER,
    NombreUsuario VARCHAR(50)  COLLATE SQLSERVER
);
