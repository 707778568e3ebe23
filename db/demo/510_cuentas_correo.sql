-- Demo data of the e-mail work files and the recipients of an account:
-- classifications with colours (one without), an account whose contacts
-- are flagged (1, see MA_CONTACTOS: one for payments and
-- collections, one for work orders only) with an additional address as well,
-- and an account with an additional address only (4, no contacts).

INSERT INTO ta_clasificaciones (Codigo, Descripcion, Color) VALUES
    ('   1', 'Pendiente',  '255'),
    ('   2', 'Entregado',  '65280'),
    ('   3', 'Facturado',  '16711680'),
    ('   4', 'Sin color',  NULL);

INSERT INTO MA_CUENTASADIC (Codigo, Mail) VALUES
    ('     1', 'administracion@agropampeanos.com.ar'),
    ('     4', 'logistica@fsudoeste.com.ar;pagos@fsudoeste.com.ar');

