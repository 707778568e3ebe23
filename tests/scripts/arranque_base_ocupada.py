"""The start-up while another program is writing the demo database, on a
real display: the other program holds a transaction with an inserted row
(BEGIN IMMEDIATE), in the write-ahead log and in the rollback journal, and
the installation's time-out (TIMEOUT of the statistics database) is short.
The connection opens at once and the access log's insert then waits the
time-out. Checked, as the X server shows it (pantalla_x.py):
  - the notice "Conectando con la base de datos..." is up with the busy
    cursor over it from the start (within TIEMPO / 2 seconds) and stays
    up through the whole wait;
  - the failure's box comes within the time-out and a few seconds of the
    notice (the failure's own log row does not wait the time-out again);
  - once the box is answered, the report window opens.

Run inside an X display (xvfb-run) by prueba_en_pantalla.sh:
    arranque_base_ocupada.py LX_TRANSP CREAR_BASE
Exit 0 passed, 1 failed, 77 skipped (no X library to read the screen)."""

import os
import sqlite3
import subprocess
import sys
import tempfile
import time

import pantalla_x as px

TIEMPO = 5          # seconds, the installation's time-out
MARGEN = 3.0        # seconds past the time-out for the failure's box, from the notice
HUECO = 1.0         # longest moment without the notice during the wait
CAJA = "Aviso al Operador!"
VENTANA = "Reporte de Choferes"


def sqlserver(a, b):
    """The program's collation for the plain keys written here."""
    a, b = a.rstrip().upper(), b.rstrip().upper()
    return (a > b) - (a < b)


def arranca(programa, crear_base, carpeta, diario):
    base = os.path.join(carpeta, "demo.db")
    subprocess.run([crear_base, "--demo", base], check=True, stdout=subprocess.DEVNULL)
    estadisticas = sqlite3.connect(os.path.join(carpeta, "KV_ESTADISTICAS.db"), isolation_level=None)
    estadisticas.create_collation("SQLSERVER", sqlserver)
    estadisticas.execute("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('TIMEOUT', ?, 'BaseDeDatos')",
                         (str(TIEMPO),))
    estadisticas.close()
    otro = sqlite3.connect(base, isolation_level=None)
    modo = otro.execute(f"PRAGMA journal_mode={diario}").fetchone()[0]
    if modo.upper() != diario:
        raise RuntimeError(f"la base quedó en {modo}, no en {diario}")
    otro.execute("CREATE TABLE t_otro (x)")
    otro.execute("BEGIN IMMEDIATE")
    otro.execute("INSERT INTO t_otro VALUES (1)")
    return otro, px.arranca(programa, carpeta, base)


def mira(proceso):
    """Seconds from the start at which the notice with the busy cursor was
    seen, the moment of the failure's box (None: it never came) and what
    was on screen before it."""
    inicio = time.monotonic()
    avisos, vistos, caja = [], [], None
    while time.monotonic() - inicio < 2 * TIEMPO + 20 and proceso.poll() is None:
        t = time.monotonic() - inicio
        titulos = px.ventanas()
        if CAJA in titulos:
            caja = t
            break
        if VENTANA in titulos:
            vistos.append(VENTANA)
        if px.espera_en_el_centro():
            avisos.append(t)
        time.sleep(0.05)
    return avisos, caja, vistos


def caso(programa, crear_base, diario):
    fallas = []
    with tempfile.TemporaryDirectory() as carpeta:
        otro, proceso = arranca(programa, crear_base, carpeta, diario)
        try:
            avisos, caja, vistos = mira(proceso)
            listo = None
            if caja is not None:
                time.sleep(0.3)
                px.pulsa_enter()
                limite = time.monotonic() + 15
                while time.monotonic() < limite and proceso.poll() is None:
                    titulos = px.ventanas()
                    if VENTANA in titulos and CAJA not in titulos:
                        listo = True
                        break
                    time.sleep(0.05)
        finally:
            px.termina(proceso)
            otro.execute("ROLLBACK")
            otro.close()
    cifras = (f"aviso a los {avisos[0]:.2f} s" if avisos else "sin aviso") + \
        (f", cuadro del fallo a los {caja:.2f} s" if caja is not None else ", sin cuadro del fallo")
    print(f"{diario}, tiempo de espera {TIEMPO} s: {cifras}")
    if not avisos or avisos[0] > TIEMPO / 2:
        fallas.append(f"{diario}: el aviso con el cursor de espera no estuvo en pantalla al empezar la espera "
                      f"({cifras}; antes del cuadro: {', '.join(dict.fromkeys(vistos)) or 'nada'})")
    elif caja is not None:
        huecos = [b - a for a, b in zip(avisos, avisos[1:] + [caja])]
        if max(huecos) > HUECO:
            fallas.append(f"{diario}: el aviso faltó {max(huecos):.2f} s durante la espera")
    if caja is None:
        fallas.append(f"{diario}: el cuadro del fallo no llegó ({cifras})")
    elif caja - (avisos[0] if avisos else 0) > TIEMPO + MARGEN:
        desde = "del aviso" if avisos else "del arranque"
        fallas.append(f"{diario}: el cuadro del fallo llegó {caja - (avisos[0] if avisos else 0):.2f} s después "
                      f"{desde}, más que el tiempo de espera ({TIEMPO} s) y {MARGEN} s")
    elif not listo:
        fallas.append(f"{diario}: respondido el cuadro, la ventana del reporte no se abrió")
    return fallas


programa, crear_base = sys.argv[1], sys.argv[2]
fallas = []
for diario in ("WAL", "DELETE"):
    fallas += caso(programa, crear_base, diario)
for f in fallas:
    print("FALLA:", f)
print(f"arranque con la base ocupada: {2 - len({f.split(':')[0] for f in fallas})} passed, "
      f"{len({f.split(':')[0] for f in fallas})} failed")
sys.exit(1 if fallas else 0)
