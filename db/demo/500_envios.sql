-- Demo data of the sending window: the company's name for the default
-- message (kept when already there), contacts without an account (the
-- WhatsApp lookup of a report lists them) and one more client contact.

INSERT OR IGNORE INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio) VALUES
    ('NOMBRE', 'Transportes del Sur S.A.', '', 'DATOS', 0);

INSERT INTO MA_CONTACTOS (CuentaRel, Nombre_y_Apellido, Domicilio, Localidad, Telefono, email, mailPGCB, MAILOT, MAILOC) VALUES
    ('', 'Base Bahía Blanca (guardia)', 'Av. San Martín 1450', 'Bahía Blanca', '+54 9 291 455-1240', 'guardia@transportesdelsur.com.ar', 0, 0, 0),
    ('', 'Taller propio',               'Ruta 3 km 690',       'Bahía Blanca', '291 455-1250',       '', 0, 0, 0),
    ('     5', 'Héctor Ríos',           'Sarmiento 88',        'Sierra de la Ventana', '291 491-5501', 'hrios@saucegrande.com.ar', 1, 0, 0);

-- Host of the WhatsApp Web service that the send link opens.
INSERT OR IGNORE INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio) VALUES
    ('HOSTWHATSAPPWEB', 'web.whatsapp.com', '', 'WHATSAPP', 0);

-- E-mail templates: invoices go at once, without the sending window;
-- collections are shown for confirmation first; cash closings too.
INSERT INTO MA_EMAIL (codigoactivador, baja, SinConfirmacion, De, Para, Asunto, Mensaje) VALUES
    ('FC', 0, 1, 'ventas@transportesdelsur.com.ar', NULL, 'Factura de Transportes del Sur ',
     'Estimado cliente: le enviamos adjunta su factura. Saludos cordiales.'),
    ('CB CBCT CBFP', 0, 0, 'cobranzas@transportesdelsur.com.ar', NULL, 'Recibo de Transportes del Sur ',
     'Estimado cliente: le enviamos adjunto el recibo de su pago.'),
    ('@CJA', 0, 0, 'administracion@transportesdelsur.com.ar', 'administracion@transportesdelsur.com.ar',
     'Cierre de caja ', NULL);
