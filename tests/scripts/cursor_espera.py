"""The busy cursor on a real display while the program waits for a locked
database: started on a demo database whose file another connection holds
locked (rollback journal), the program puts up "Conectando con la base de
datos..." and waits; the cursor the X server shows over that window, read
back through XFixes, must be the busy one (the X core cursor "watch": the
cursor themes are kept away from the program, so the shapes are the core
font's and the same for any machine). Once the lock is given up the open
goes on and the busy cursor goes away.

Run inside an X display (xvfb-run) by prueba_cursor_espera.sh:
    cursor_espera.py LX_TRANSP CREAR_BASE
Exit 0 passed, 1 failed, 77 skipped (no X library to read the cursor)."""

import ctypes
import ctypes.util
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

XC_LEFT_PTR = 68
XC_WATCH = 150
CW_CURSOR = 1 << 14
CW_OVERRIDE_REDIRECT = 1 << 9


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short), ("y", ctypes.c_short),
        ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
        ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
        ("cursor_serial", ctypes.c_ulong),
        ("pixels", ctypes.POINTER(ctypes.c_ulong)),
        ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p),
    ]


class XSetWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
        ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
        ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
        ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
        ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("cursor", ctypes.c_ulong),
    ]


def carga(nombre):
    ruta = ctypes.util.find_library(nombre)
    if not ruta:
        print(f"SALTADA: falta la biblioteca lib{nombre} para leer el cursor de la pantalla (paquetes libx11-6 y libxfixes3)")
        sys.exit(77)
    return ctypes.CDLL(ruta)


# The core cursor font's shapes, here and in the program: no cursor theme.
SIN_TEMAS = "/nonexistent/cursor-themes"
os.environ["XCURSOR_PATH"] = SIN_TEMAS
os.environ.pop("XCURSOR_THEME", None)
x11 = carga("X11")
xfixes = carga("Xfixes")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCreateFontCursor.restype = ctypes.c_ulong
x11.XCreateFontCursor.argtypes = [ctypes.c_void_p, ctypes.c_uint]
x11.XCreateWindow.restype = ctypes.c_ulong
x11.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p,
                              ctypes.c_ulong, ctypes.POINTER(XSetWindowAttributes)]
x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                             ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.POINTER(ctypes.c_ulong)] * 2 + \
    [ctypes.POINTER(ctypes.c_int)] * 4 + [ctypes.POINTER(ctypes.c_uint)]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]

pantalla = x11.XOpenDisplay(None)
if not pantalla:
    print("FALLA: no hay pantalla X (DISPLAY)")
    sys.exit(1)
raiz = x11.XDefaultRootWindow(pantalla)
numero = x11.XDefaultScreen(pantalla)
centro = (x11.XDisplayWidth(pantalla, numero) // 2, x11.XDisplayHeight(pantalla, numero) // 2)


def cursor():
    """The cursor the server shows now: size, hot spot and pixels."""
    x11.XSync(pantalla, 0)
    imagen = xfixes.XFixesGetCursorImage(pantalla)
    if not imagen:
        return None
    i = imagen.contents
    forma = (i.width, i.height, i.xhot, i.yhot, tuple(i.pixels[k] for k in range(i.width * i.height)))
    x11.XFree(imagen)
    return forma


def ventana_bajo_puntero():
    r, hija = ctypes.c_ulong(), ctypes.c_ulong()
    a, b, c, d = (ctypes.c_int() for _ in range(4))
    m = ctypes.c_uint()
    x11.XQueryPointer(pantalla, raiz, ctypes.byref(r), ctypes.byref(hija), ctypes.byref(a), ctypes.byref(b),
                      ctypes.byref(c), ctypes.byref(d), ctypes.byref(m))
    return hija.value


def lleva_puntero(x, y):
    x11.XWarpPointer(pantalla, 0, raiz, 0, 0, 0, 0, x, y)
    x11.XSync(pantalla, 0)


def forma_de_fuente(glifo):
    """The core cursor `glifo` as the server shows it, over a window of our own."""
    atributos = XSetWindowAttributes()
    atributos.override_redirect = 1
    atributos.cursor = x11.XCreateFontCursor(pantalla, glifo)
    v = x11.XCreateWindow(pantalla, raiz, 0, 0, 40, 40, 0, 0, 1, None, CW_CURSOR | CW_OVERRIDE_REDIRECT,
                          ctypes.byref(atributos))
    x11.XMapRaised(pantalla, v)
    lleva_puntero(20, 20)
    forma = cursor()
    x11.XDestroyWindow(pantalla, v)
    x11.XSync(pantalla, 0)
    return forma


def describe(forma):
    if forma is None:
        return "ninguno"
    if forma == espera:
        return "espera (watch)"
    if forma == flecha:
        return "flecha (left_ptr)"
    return f"otro {forma[0]}x{forma[1]}, punto {forma[2]},{forma[3]}"


espera = forma_de_fuente(XC_WATCH)
flecha = forma_de_fuente(XC_LEFT_PTR)
if espera is None or espera == flecha:
    print("FALLA: el servidor X no da las formas del cursor")
    sys.exit(1)

programa, crear_base = sys.argv[1], sys.argv[2]
with tempfile.TemporaryDirectory() as carpeta:
    base = os.path.join(carpeta, "demo.db")
    subprocess.run([crear_base, "--demo", base], check=True, stdout=subprocess.DEVNULL)
    # Another program holds the file: in the rollback journal an exclusive
    # transaction keeps every reader out.
    otro = sqlite3.connect(base, isolation_level=None)
    otro.execute("PRAGMA journal_mode=DELETE")
    otro.execute("BEGIN EXCLUSIVE")
    entorno = dict(os.environ, HOME=carpeta, LX_CARPETA_PROGRAMA=carpeta, TMP=carpeta, TEMP=carpeta,
                   QT_QPA_PLATFORM="xcb")
    lleva_puntero(*centro)
    proceso = subprocess.Popen(
        [programa, f"@Server=SQLITE; @DbName={base}; @Usuario=demo; @Password=; @UsuarioLogeado=demo;"],
        env=entorno, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    vistos = []
    try:
        # The wait's window comes up under the pointer (it is centred on
        # the screen); the lock lasts far less than the connection's wait.
        limite = time.monotonic() + 10
        visto_espera = False
        while time.monotonic() < limite and proceso.poll() is None:
            lleva_puntero(*centro)
            forma = cursor()
            if ventana_bajo_puntero():
                vistos.append(describe(forma))
                if forma == espera:
                    visto_espera = True
                    break
            time.sleep(0.05)
        otro.execute("ROLLBACK")
        otro.close()
        # After the open the busy cursor goes away.
        limite = time.monotonic() + 20
        quitado = False
        while time.monotonic() < limite and proceso.poll() is None:
            lleva_puntero(*centro)
            if ventana_bajo_puntero() and cursor() != espera:
                quitado = True
                break
            time.sleep(0.05)
    finally:
        if proceso.poll() is None:
            proceso.terminate()
        try:
            proceso.wait(10)
        except subprocess.TimeoutExpired:
            proceso.kill()
            proceso.wait()

vistos_sin_repetir = list(dict.fromkeys(vistos))
if not visto_espera:
    print("FALLA: mientras espera la base bloqueada, el cursor sobre su ventana no es el de espera; visto:",
          ", ".join(vistos_sin_repetir) or "ninguna ventana del programa bajo el puntero")
    sys.exit(1)
if not quitado:
    print("FALLA: el cursor de espera sigue en pantalla después de abrir la base")
    sys.exit(1)
print("cursor de espera en pantalla durante la espera y quitado después: 2 passed, 0 failed")
