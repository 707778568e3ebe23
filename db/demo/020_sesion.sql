-- Demo data of the session: settings loaded at start-up, the menu entries
-- of the drivers report and of the main program, and the users' tasks.

INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio) VALUES
    ('CANTIDADDECIMALES',   '2',        '', 'GENERAL', 0),
    ('SS_CONFIDENCIALIDAD', 'NO',       '', 'GENERAL', 0),
    ('CFONDO',              '12648447', '', 'COLORES', 0),
    ('CLETRA',              '0',        '', 'COLORES', 0),
    ('MADERERA',            'NO',       '', 'GENERAL', 0),
    ('UTILIZARFECHADIA',    'NO',       '', 'GENERAL', 0);

INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES
    ('0001', 'ZQ500MK.EXE',   'Menu Principal'),
    ('0405', 'LX_TRANSP.EXE', 'Reporte de Choferes');

INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES
    ('demo',     '0001'),
    ('demo',     '0405'),
    ('operador', '0405');
