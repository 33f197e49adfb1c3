"""A small ctypes layer over Xlib for what the command-line X tools cannot do.

Contract:
- `Connection(display, xauthority)` opens a client connection to the X server `display` (":N")
  with the cookie file `xauthority`; use it as a context manager or call `close()`.
- `Connection.send_delete_window(window)` asks the client that owns `window` to close it, the
  way a window manager's close button does: a WM_PROTOCOLS client message carrying
  WM_DELETE_WINDOW. It returns False when the server reports an error (the window is gone).
- `Connection.window_pid(window)` reads _NET_WM_PID, or None when the window has none.
- `Connection.property(window, name)` reads any property: a list of ints for a 32-bit one (window
  ids, atoms, cardinals), bytes for an 8-bit one, None when the window has none (or is gone).
  `atom_names(window, name)` gives an atom list as names; `client_list()` the window manager's
  _NET_CLIENT_LIST; `transient_for(window)` WM_TRANSIENT_FOR or None; `net_name(window)` the
  UTF-8 _NET_WM_NAME.
- `Connection.destroy_window(window)` destroys a window of another client, as
  `xdotool windowclose` does (XDestroyWindow); False when the server reports an error.
- `Connection.input_free()` is True when no other client holds the keyboard or the pointer
  grabbed (a window manager does while it moves a window): it takes both grabs and lets go.
- `Connection.set_auto_repeat(enabled)` switches the server's key auto-repeat on or off for every
  client; False when the server refuses. A key held down through XTEST repeats like a real one,
  which a test that holds a key while it looks at the program does not want.
- `StartupWatcher(connection)` must be created BEFORE the program it watches starts: it listens
  for top-level windows being mapped and for drawing anywhere on the screen (DAMAGE extension on
  the root window, which reports drawing into every window below it). `wait(pid, deadline)`
  blocks on the X connection (no polling) until a window of process `pid` is mapped and then
  drawn into, and returns the monotonic nanosecond times of both events and the window;
  `wait_destroyed(window, deadline)` waits for that window to be destroyed.

Xlib's default error handler ends the process on any protocol error; an own handler records the
error instead, so a window that vanished between lookup and use is a returned failure.
Only the standard library is used (ctypes against libX11.so.6 and libXdamage.so.1).
"""

import contextlib
import ctypes
import os
import select
import time

_xlib = ctypes.CDLL("libX11.so.6")
_xdamage = ctypes.CDLL("libXdamage.so.1")

Window = ctypes.c_ulong
Atom = ctypes.c_ulong

# Event types and masks from X.h.
DESTROY_NOTIFY = 17
MAP_NOTIFY = 19
CLIENT_MESSAGE = 33
NO_EVENT_MASK = 0
STRUCTURE_NOTIFY_MASK = 1 << 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
XA_CARDINAL = 6
ANY_PROPERTY_TYPE = 0
DAMAGE_REPORT_RAW_RECTANGLES = 0


class _AnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window)]


class _MapEvent(ctypes.Structure):
    # DestroyNotify shares this layout up to `window`.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", Window), ("window", Window),
                ("override_redirect", ctypes.c_int)]


class _ClientMessageData(ctypes.Union):
    _fields_ = [("b", ctypes.c_char * 20), ("s", ctypes.c_short * 10), ("l", ctypes.c_long * 5)]


class _ClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", _ClientMessageData)]


class _Rectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort)]


class _DamageNotifyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("level", ctypes.c_int), ("more", ctypes.c_int),
                ("timestamp", ctypes.c_ulong), ("area", _Rectangle), ("geometry", _Rectangle)]


class _ErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p),
                ("resourceid", ctypes.c_ulong), ("serial", ctypes.c_ulong),
                ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


class _Event(ctypes.Union):
    # XEvent is padded to 24 longs; every event structure above fits inside.
    _fields_ = [("type", ctypes.c_int), ("any", _AnyEvent), ("map", _MapEvent),
                ("client", _ClientMessageEvent), ("damage", _DamageNotifyEvent),
                ("pad", ctypes.c_long * 24)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_ErrorEvent))

_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XDefaultRootWindow.restype = Window
_xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
_xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_xlib.XInternAtom.restype = Atom
_xlib.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(_Event)]
_xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_xlib.XFlush.argtypes = [ctypes.c_void_p]
_xlib.XPending.argtypes = [ctypes.c_void_p]
_xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
_xlib.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
_xlib.XFree.argtypes = [ctypes.c_void_p]
_xlib.XAutoRepeatOn.argtypes = [ctypes.c_void_p]
_xlib.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
_xlib.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom,
    ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
_xlib.XGetAtomName.argtypes = [ctypes.c_void_p, Atom]
_xlib.XGetAtomName.restype = ctypes.c_void_p
_xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, Window]
_xlib.XGrabKeyboard.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                                ctypes.c_int, ctypes.c_ulong]
_xlib.XGrabPointer.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_int, ctypes.c_int, Window, ctypes.c_ulong,
                               ctypes.c_ulong]
_xlib.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_xlib.XSetErrorHandler.restype = ctypes.c_void_p
_xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_int)]
_xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
_xdamage.XDamageCreate.restype = ctypes.c_ulong
_xdamage.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]

_errors = []


@_ERROR_HANDLER
def _record_error(_display, event):
    _errors.append((event.contents.error_code, event.contents.request_code))
    return 0


_xlib.XSetErrorHandler(_record_error)


class XError(RuntimeError):
    """The X server could not be reached, or lacks an extension this layer needs."""


@contextlib.contextmanager
def _environment(name, value):
    # Xlib takes the cookie file from the environment only; put the caller's back afterwards.
    old = os.environ.get(name)
    os.environ[name] = value
    try:
        yield
    finally:
        if old is None:
            del os.environ[name]
        else:
            os.environ[name] = old


class Connection:
    def __init__(self, display, xauthority):
        with _environment("XAUTHORITY", xauthority):
            self._dpy = _xlib.XOpenDisplay(display.encode())
        if not self._dpy:
            raise XError(f"cannot open X display {display}")
        self.root = _xlib.XDefaultRootWindow(self._dpy)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self._dpy:
            _xlib.XCloseDisplay(self._dpy)
            self._dpy = None

    @property
    def handle(self):
        return self._dpy

    def atom(self, name):
        return _xlib.XInternAtom(self._dpy, name.encode(), False)

    def sync(self):
        """Round trip to the server; returns the errors that arrived since the last sync."""
        _xlib.XSync(self._dpy, False)
        errors = list(_errors)
        _errors.clear()
        return errors

    def send_delete_window(self, window):
        self.sync()
        event = _Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = self.atom("WM_PROTOCOLS")
        event.client.format = 32
        event.client.data.l[0] = self.atom("WM_DELETE_WINDOW")
        event.client.data.l[1] = 0  # CurrentTime
        # An empty event mask delivers the message to the client that created the window.
        _xlib.XSendEvent(self._dpy, window, False, NO_EVENT_MASK, ctypes.byref(event))
        return not self.sync()

    def send_fake_destroy_notify(self, window):
        """Sends the clients that watch the window's structure a DestroyNotify about it, as any
        client may (XSendEvent); the window stays."""
        self.sync()
        event = _Event()
        event.map.type = DESTROY_NOTIFY
        event.map.event = window
        event.map.window = window
        _xlib.XSendEvent(self._dpy, window, False, STRUCTURE_NOTIFY_MASK, ctypes.byref(event))
        return not self.sync()

    def set_auto_repeat(self, enabled):
        (_xlib.XAutoRepeatOn if enabled else _xlib.XAutoRepeatOff)(self._dpy)
        return not self.sync()

    def _get_property(self, window, name, length, wanted_type):
        """(status, actual type, format, count, data) of XGetWindowProperty; the caller frees
        `data` with XFree."""
        actual_type = Atom()
        actual_format = ctypes.c_int()
        count = ctypes.c_ulong()
        after = ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = _xlib.XGetWindowProperty(
            self._dpy, window, self.atom(name), 0, length, False, wanted_type,
            ctypes.byref(actual_type), ctypes.byref(actual_format), ctypes.byref(count),
            ctypes.byref(after), ctypes.byref(data))
        return status, actual_type, actual_format, count, data

    def window_pid(self, window):
        # No round trip here: the start-up benchmark reads the pid between the events it times.
        status, _actual_type, actual_format, count, data = \
            self._get_property(window, "_NET_WM_PID", 1, XA_CARDINAL)
        try:
            if status != 0 or actual_format.value != 32 or count.value < 1:
                return None
            # Xlib hands 32-bit properties back as an array of C longs.
            return ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0]
        finally:
            if data:
                _xlib.XFree(data)

    def property(self, window, name):
        status, actual_type, actual_format, count, data = \
            self._get_property(window, name, 1 << 24, ANY_PROPERTY_TYPE)
        try:
            if self.sync() or status != 0 or actual_type.value == 0:
                return None
            if actual_format.value == 32:
                # Xlib hands 32-bit properties back as an array of C longs.
                values = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))
                return [values[i] & 0xFFFFFFFF for i in range(count.value)]
            if actual_format.value == 8:
                return ctypes.string_at(data, count.value)
            return None
        finally:
            if data:
                _xlib.XFree(data)

    def atom_name(self, atom):
        name = _xlib.XGetAtomName(self._dpy, atom)
        if not name:
            self.sync()
            return None
        try:
            return ctypes.string_at(name).decode()
        finally:
            _xlib.XFree(name)

    def atom_names(self, window, name):
        values = self.property(window, name)
        return None if values is None else [self.atom_name(value) for value in values]

    def client_list(self):
        return self.property(self.root, "_NET_CLIENT_LIST") or []

    def transient_for(self, window):
        values = self.property(window, "WM_TRANSIENT_FOR")
        return values[0] if values else None

    def net_name(self, window):
        value = self.property(window, "_NET_WM_NAME")
        return value.decode(errors="replace") if isinstance(value, bytes) else None

    def input_free(self):
        grab_success, grab_mode_async, current_time = 0, 1, 0
        keyboard = _xlib.XGrabKeyboard(self._dpy, self.root, False, grab_mode_async,
                                       grab_mode_async, current_time)
        pointer = _xlib.XGrabPointer(self._dpy, self.root, False, 0, grab_mode_async,
                                     grab_mode_async, 0, 0, current_time)
        _xlib.XUngrabKeyboard(self._dpy, current_time)
        _xlib.XUngrabPointer(self._dpy, current_time)
        self.sync()
        return keyboard == grab_success and pointer == grab_success

    def destroy_window(self, window):
        self.sync()
        _xlib.XDestroyWindow(self._dpy, window)
        return not self.sync()

    def next_event(self, deadline):
        """The next event, waiting on the connection until `deadline` (time.monotonic())."""
        while not _xlib.XPending(self._dpy):
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            select.select([_xlib.XConnectionNumber(self._dpy)], [], [], remaining)
        event = _Event()
        _xlib.XNextEvent(self._dpy, ctypes.byref(event))
        return event


class StartupWatcher:
    def __init__(self, connection):
        self._conn = connection
        event_base = ctypes.c_int()
        error_base = ctypes.c_int()
        if not _xdamage.XDamageQueryExtension(connection.handle, ctypes.byref(event_base),
                                              ctypes.byref(error_base)):
            raise XError("the X server has no DAMAGE extension")
        self._damage_notify = event_base.value  # XDamageNotify is event 0 of the extension
        _xlib.XSelectInput(connection.handle, connection.root, SUBSTRUCTURE_NOTIFY_MASK)
        self._damage = _xdamage.XDamageCreate(connection.handle, connection.root,
                                              DAMAGE_REPORT_RAW_RECTANGLES)
        if connection.sync():
            raise XError("cannot watch the root window for drawing")

    def close(self):
        if self._damage:
            _xdamage.XDamageDestroy(self._conn.handle, self._damage)
            _xlib.XSelectInput(self._conn.handle, self._conn.root, 0)
            self._conn.sync()
            self._damage = 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def wait(self, pid, deadline):
        """(mapped_ns, drawn_ns, window) for the first window of `pid` mapped on the root.

        None on timeout. Windows of other processes and drawing that does not touch the mapped
        window are ignored. The pid is read when the window is mapped: Qt sets it on creation.
        """
        mapped_ns = None
        window = None
        while True:
            event = self._conn.next_event(deadline)
            now = time.monotonic_ns()
            if event is None:
                return None
            if mapped_ns is None and event.type == MAP_NOTIFY and \
                    event.map.event == self._conn.root and \
                    self._conn.window_pid(event.map.window) == pid:
                mapped_ns = now
                window = event.map.window
            elif mapped_ns is not None and event.type == self._damage_notify and \
                    self._touches(window, event.damage.area):
                return mapped_ns, now, window

    def wait_destroyed(self, window, deadline):
        """Waits until `window` is destroyed; False on timeout."""
        while True:
            event = self._conn.next_event(deadline)
            if event is None:
                return False
            if event.type == DESTROY_NOTIFY and event.map.window == window:
                return True

    def _touches(self, window, area):
        geometry = window_geometry(self._conn, window)
        if geometry is None:
            return False
        x, y, width, height = geometry
        return area.x < x + width and x < area.x + area.width and \
            area.y < y + height and y < area.y + area.height


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("rest", ctypes.c_byte * 256)]


_xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(_WindowAttributes)]


def window_geometry(connection, window):
    """(x, y, width, height) of a top-level window relative to the root, None when it is gone."""
    attributes = _WindowAttributes()
    if not _xlib.XGetWindowAttributes(connection.handle, window, ctypes.byref(attributes)):
        connection.sync()
        return None
    return attributes.x, attributes.y, attributes.width, attributes.height
