"""What an X display (Xvfb) shows, read back through Xlib: the cursor the
server shows now (XFixes), the window under the pointer, the program's
windows on screen, and a key pressed as the operator would (XTest). The
cursor themes are kept away from this process and from the programs it
starts (XCURSOR_PATH), so the shapes are the core font's and the same on
any machine. Shared by the checks that start the program on a display of
their own (prueba_en_pantalla.sh).

A missing X library ends the check as skipped (exit 77)."""

import ctypes
import ctypes.util
import os
import subprocess
import sys

XC_LEFT_PTR = 68
XC_WATCH = 150
CW_CURSOR = 1 << 14
CW_OVERRIDE_REDIRECT = 1 << 9
IS_VIEWABLE = 2
XK_RETURN = 0xFF0D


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


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


def carga(nombre, paquete):
    ruta = ctypes.util.find_library(nombre)
    if not ruta:
        print(f"SALTADA: falta la biblioteca lib{nombre} para leer la pantalla (paquete {paquete})")
        sys.exit(77)
    return ctypes.CDLL(ruta)


# The core cursor font's shapes, here and in the program: no cursor theme.
SIN_TEMAS = "/nonexistent/cursor-themes"
os.environ["XCURSOR_PATH"] = SIN_TEMAS
os.environ.pop("XCURSOR_THEME", None)
x11 = carga("X11", "libx11-6")
xfixes = carga("Xfixes", "libxfixes3")
xtst = carga("Xtst", "libxtst6")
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
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.POINTER(ctypes.c_ulong)] * 2 + \
    [ctypes.POINTER(ctypes.c_int)] * 4 + [ctypes.POINTER(ctypes.c_uint)]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

pantalla = x11.XOpenDisplay(None)
if not pantalla:
    print("FALLA: no hay pantalla X (DISPLAY)")
    sys.exit(1)
# A window the program closes between two requests that name it is no
# failure of the check (Xlib's own handler would end this process).
_ManejaErrorX = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignora_error_x = _ManejaErrorX(lambda _pantalla, _evento: 0)
x11.XSetErrorHandler.argtypes = [_ManejaErrorX]
x11.XSetErrorHandler(_ignora_error_x)
raiz = x11.XDefaultRootWindow(pantalla)
_numero = x11.XDefaultScreen(pantalla)
centro = (x11.XDisplayWidth(pantalla, _numero) // 2, x11.XDisplayHeight(pantalla, _numero) // 2)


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


def ventanas():
    """The titles of the top-level windows on screen ("" for a window without one)."""
    x11.XSync(pantalla, 0)
    r, p = ctypes.c_ulong(), ctypes.c_ulong()
    hijas = ctypes.POINTER(ctypes.c_ulong)()
    n = ctypes.c_uint()
    if not x11.XQueryTree(pantalla, raiz, ctypes.byref(r), ctypes.byref(p), ctypes.byref(hijas), ctypes.byref(n)):
        return []
    titulos = []
    for k in range(n.value):
        atributos = XWindowAttributes()
        if not x11.XGetWindowAttributes(pantalla, hijas[k], ctypes.byref(atributos)):
            continue
        if atributos.map_state != IS_VIEWABLE:
            continue
        nombre = ctypes.c_char_p()
        x11.XFetchName(pantalla, hijas[k], ctypes.byref(nombre))
        titulos.append((nombre.value or b"").decode("utf-8", "replace"))
    if hijas:
        x11.XFree(hijas)
    return titulos


def pulsa_enter():
    """Enter, pressed and let go, to the window that has the keyboard."""
    codigo = x11.XKeysymToKeycode(pantalla, XK_RETURN)
    xtst.XTestFakeKeyEvent(pantalla, codigo, 1, 0)
    xtst.XTestFakeKeyEvent(pantalla, codigo, 0, 0)
    x11.XFlush(pantalla)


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


espera = forma_de_fuente(XC_WATCH)
flecha = forma_de_fuente(XC_LEFT_PTR)
if espera is None or espera == flecha:
    print("FALLA: el servidor X no da las formas del cursor")
    sys.exit(1)


def describe(forma):
    if forma is None:
        return "ninguno"
    if forma == espera:
        return "espera (watch)"
    if forma == flecha:
        return "flecha (left_ptr)"
    return f"otro {forma[0]}x{forma[1]}, punto {forma[2]},{forma[3]}"


def espera_en_el_centro():
    """True when a window of the program is under the screen's centre with
    the busy cursor over it (the connection's notice is centred)."""
    lleva_puntero(*centro)
    return bool(ventana_bajo_puntero()) and cursor() == espera


def arranca(programa, carpeta, base):
    """The program started on the database file `base` as the demo's user,
    its folders in `carpeta`, with the pointer at the screen's centre."""
    entorno = dict(os.environ, HOME=carpeta, LX_CARPETA_PROGRAMA=carpeta, TMP=carpeta, TEMP=carpeta,
                   QT_QPA_PLATFORM="xcb")
    lleva_puntero(*centro)
    return subprocess.Popen(
        [programa, f"@Server=SQLITE; @DbName={base}; @Usuario=demo; @Password=; @UsuarioLogeado=demo;"],
        env=entorno, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def termina(proceso):
    if proceso.poll() is None:
        proceso.terminate()
    try:
        proceso.wait(10)
    except Exception:
        proceso.kill()
        proceso.wait()
