"""Reads a running program's widgets through AT-SPI, the way a screen reader sees them.

Contract:
- `application(bus_address, pid, timeout)` connects this process to the accessibility bus at
  `bus_address` and returns the `Element` of the application whose process id is `pid`, once
  it has registered; raises `A11yError` when it does not register within `timeout` seconds.
  libatspi keeps one bus connection per process: a later call with another address raises.
- `connect(bus_address)` makes that connection alone, before any program runs: an `EventLog`
  opened then is known to every program that starts afterwards.
- Roles are compared by their identity, the `Role` enumeration (Atspi.Role: Role.TEXT,
  Role.PUSH_BUTTON, ...), never by the display name libatspi gives them: that name changes
  between releases (2.46 says "push button", 2.56 "button").
- `Element.find(roles, name, timeout=0)` searches the subtree for the first element whose role
  is one of `roles` (a Role or a tuple of them) and whose accessible name is exactly `name`; with
  a timeout it searches again until the element shows up. Returns None when there is none.
- `Element.find_all(roles)` lists every element of the subtree with one of those roles.
- `Element.text()` is the whole text of the text interface; `enabled`, `sensitive`, `focused`,
  `checked`, `pressed`, `showing` are read from the current state set; `role` (a Role) and
  `name` as reported, `role_name` the role's display name for messages; `extents()` is (x, y,
  width, height) on the screen.
- The interfaces are called through their own functions (Atspi.Text.get_text(accessible,
  start, end), Atspi.Component.get_extents(...), Atspi.Value...), the form every libatspi
  release has; the shortcuts on the accessible object differ between releases.
- `Element.parent()` is the containing element (None above the desktop); `Element.window()`
  the top-level window that holds the element (a child of the application).
- `EventLog(event_types)`, a context manager, records the events of those types
  ("object:text-changed", ...) from every application as `Event`s (type, source Role and name,
  detail1, detail2, data as text). `mark()` dispatches what has arrived and returns the count
  recorded so far; `wait_for(predicate, timeout, since=0)` dispatches arriving events until one
  recorded from index `since` on satisfies `predicate` and returns it, or None after `timeout`.
  A program asks the registry which events are listened to when it starts and again on every
  later registration, which reaches it asynchronously: a log opened before the program starts
  is the one that cannot be missed.

Nothing is cached on our side and libatspi's cache is switched off for the application, so
every read asks the program afresh: a state read right after a key press is never stale.
"""

import collections
import os
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

Role = Atspi.Role

_connected_bus = None


class A11yError(RuntimeError):
    """The accessibility bus or the program did not answer as expected."""


def roles_of(roles):
    """`roles` (a Role or an iterable of them) as a tuple; a role given by its name is refused."""
    roles = (roles,) if isinstance(roles, Role) else tuple(roles)
    for role in roles:
        if not isinstance(role, Role):
            raise TypeError(f"a role is an a11y.Role, not {role!r}")
    return roles


def _connect(bus_address):
    global _connected_bus
    if _connected_bus is None:
        # libatspi reads the bus address from the environment once, at initialisation.
        os.environ["AT_SPI_BUS_ADDRESS"] = bus_address
        Atspi.init()
        Atspi.set_timeout(5000, 20000)
        _connected_bus = bus_address
    elif _connected_bus != bus_address:
        raise A11yError("this process is already attached to another accessibility bus")


def connect(bus_address):
    _connect(bus_address)


def application(bus_address, pid, timeout):
    _connect(bus_address)
    deadline = time.monotonic() + timeout
    while True:
        try:
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(index)
                if app is not None and app.get_process_id() == pid:
                    app.set_cache_mask(Atspi.Cache.NONE)
                    return Element(app)
        except GLib.Error:
            pass  # the registry may still be starting
        if time.monotonic() >= deadline:
            raise A11yError(f"process {pid} did not register with AT-SPI within {timeout:g} s")
        time.sleep(0.1)


class Element:
    def __init__(self, accessible):
        self._acc = accessible

    def _call(self, method, *args):
        try:
            return getattr(self._acc, method)(*args)
        except GLib.Error as error:
            raise A11yError(f"AT-SPI call {method} failed: {error.message}") from None

    @property
    def name(self):
        return self._call("get_name")

    @property
    def role(self):
        return self._call("get_role")

    @property
    def role_name(self):
        return self._call("get_role_name")

    def parent(self):
        parent = self._call("get_parent")
        return Element(parent) if parent is not None else None

    def window(self):
        element = self
        while True:
            parent = element.parent()
            if parent is None or parent.role == Role.APPLICATION:
                return element
            element = parent

    def children(self):
        return [Element(self._call("get_child_at_index", index))
                for index in range(self._call("get_child_count"))]

    def find(self, roles, name, timeout=0):
        roles = roles_of(roles)
        deadline = time.monotonic() + timeout
        while True:
            self._call("clear_cache")
            found = self._search(roles, name)
            if found or time.monotonic() >= deadline:
                return found
            time.sleep(0.1)

    def find_all(self, roles):
        roles = roles_of(roles)
        self._call("clear_cache")
        found = []
        pending = [self]
        while pending:
            element = pending.pop(0)
            if element.role in roles:
                found.append(element)
            pending.extend(element.children())
        return found

    def _search(self, roles, name):
        pending = [self]
        while pending:
            element = pending.pop(0)
            if element.role in roles and element.name == name:
                return element
            pending.extend(element.children())
        return None

    def text(self):
        iface = self._call("get_text_iface")
        if iface is None:
            raise A11yError(f"{self.role_name} {self.name!r} has no text interface")
        try:
            return Atspi.Text.get_text(self._acc, 0, Atspi.Text.get_character_count(self._acc))
        except GLib.Error as error:
            raise A11yError(f"reading the text of {self.name!r} failed: {error.message}") \
                from None

    def extents(self):
        iface = self._call("get_component_iface")
        if iface is None:
            raise A11yError(f"{self.role_name} {self.name!r} has no component interface")
        try:
            rect = Atspi.Component.get_extents(self._acc, Atspi.CoordType.SCREEN)
        except GLib.Error as error:
            raise A11yError(f"reading the extents of {self.name!r} failed: {error.message}") \
                from None
        return rect.x, rect.y, rect.width, rect.height

    def _has(self, state):
        self._call("clear_cache")
        return self._call("get_state_set").contains(state)

    @property
    def enabled(self):
        return self._has(Atspi.StateType.ENABLED)

    @property
    def sensitive(self):
        return self._has(Atspi.StateType.SENSITIVE)

    @property
    def focused(self):
        return self._has(Atspi.StateType.FOCUSED)

    @property
    def checked(self):
        return self._has(Atspi.StateType.CHECKED)

    @property
    def pressed(self):
        return self._has(Atspi.StateType.PRESSED)

    @property
    def showing(self):
        return self._has(Atspi.StateType.SHOWING)

    def __repr__(self):
        return f"<{self.role_name} {self.name!r}>"


Event = collections.namedtuple("Event", "type role name detail1 detail2 data")


class EventLog:
    def __init__(self, event_types):
        self._types = list(event_types)
        self._listener = None
        self.events = []

    def __enter__(self):
        self._listener = Atspi.EventListener.new(self._record)
        for event_type in self._types:
            try:
                self._listener.register(event_type)
            except GLib.Error as error:
                raise A11yError(f"cannot listen to {event_type}: {error.message}") from None
        return self

    def __exit__(self, *exc):
        for event_type in self._types:
            try:
                self._listener.deregister(event_type)
            except GLib.Error:
                pass  # the bus may be gone already; the process ends with it
        self._listener = None
        return False

    def _record(self, event):
        # The source is asked at once: later it may show another text or be gone.
        try:
            role, name = event.source.get_role(), event.source.get_name()
        except (GLib.Error, AttributeError):  # no source, or one already gone
            role, name = None, None
        data = event.any_data
        self.events.append(Event(event.type, role, name, event.detail1, event.detail2,
                                 data if isinstance(data, str) else repr(data)))

    @staticmethod
    def _dispatch():
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def mark(self):
        self._dispatch()
        return len(self.events)

    def wait_for(self, predicate, timeout, since=0):
        deadline = time.monotonic() + timeout
        seen = since
        while True:
            self._dispatch()
            for event in self.events[seen:]:
                if predicate(event):
                    return event
            seen = len(self.events)
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.02)
