"""The busy cursor on a real display while the program waits for a locked
database: started on a demo database whose file another connection holds
locked (rollback journal), the program puts up "Conectando con la base de
datos..." and waits; the cursor the X server shows over that window, read
back through XFixes (pantalla_x.py), must be the busy one (the X core
cursor "watch"). Once the lock is given up the open goes on and the busy
cursor goes away.

Run inside an X display (xvfb-run) by prueba_en_pantalla.sh:
    cursor_espera.py LX_TRANSP CREAR_BASE
Exit 0 passed, 1 failed, 77 skipped (no X library to read the cursor)."""

import os
import sqlite3
import subprocess
import sys
import tempfile
import time

import pantalla_x as px

programa, crear_base = sys.argv[1], sys.argv[2]
with tempfile.TemporaryDirectory() as carpeta:
    base = os.path.join(carpeta, "demo.db")
    subprocess.run([crear_base, "--demo", base], check=True, stdout=subprocess.DEVNULL)
    # Another program holds the file: in the rollback journal an exclusive
    # transaction keeps every reader out.
    otro = sqlite3.connect(base, isolation_level=None)
    otro.execute("PRAGMA journal_mode=DELETE")
    otro.execute("BEGIN EXCLUSIVE")
    proceso = px.arranca(programa, carpeta, base)
    vistos = []
    try:
        # The wait's window comes up under the pointer (it is centred on
        # the screen); the lock lasts far less than the connection's wait.
        limite = time.monotonic() + 10
        visto_espera = False
        while time.monotonic() < limite and proceso.poll() is None:
            px.lleva_puntero(*px.centro)
            forma = px.cursor()
            if px.ventana_bajo_puntero():
                vistos.append(px.describe(forma))
                if forma == px.espera:
                    visto_espera = True
                    break
            time.sleep(0.05)
        otro.execute("ROLLBACK")
        otro.close()
        # After the open the busy cursor goes away.
        limite = time.monotonic() + 20
        quitado = False
        while time.monotonic() < limite and proceso.poll() is None:
            px.lleva_puntero(*px.centro)
            if px.ventana_bajo_puntero() and px.cursor() != px.espera:
                quitado = True
                break
            time.sleep(0.05)
    finally:
        px.termina(proceso)

vistos_sin_repetir = list(dict.fromkeys(vistos))
if not visto_espera:
    print("FALLA: mientras espera la base bloqueada, el cursor sobre su ventana no es el de espera; visto:",
          ", ".join(vistos_sin_repetir) or "ninguna ventana del programa bajo el puntero")
    sys.exit(1)
if not quitado:
    print("FALLA: el cursor de espera sigue en pantalla después de abrir la base")
    sys.exit(1)
print("cursor de espera en pantalla durante la espera y quitado después: 2 passed, 0 failed")
