"""Runs Debian's Orca screen reader on a harness.Desktop and reads what it says.

Contract:
- `ScreenReader(desktop)` writes Orca's preferences into the desktop's temporary directory:
  speech on, its speech server the text log of orca_text_speech.py, English messages and role
  names, no braille, no sounds, no first-start wizard.
- `start()` starts Orca (through orca_launcher.py) with the desktop's X server, session bus and
  AT-SPI bus, and its debug output in a file of the desktop's directory; waits until Orca says
  "Screen reader on." and raises harness.HarnessError with the tail of its output when it does
  not within STARTUP_TIMEOUT (Orca not installed, no AT-SPI, a crash).
- `lines()` is everything Orca has said so far, one utterance a line; `mark()` their count.
- `wait_for(predicate, timeout, since=0)` waits until an utterance from index `since` on
  satisfies `predicate` and returns it, or None after `timeout`.
- `debug_mark()` is the length of Orca's debug output so far; `heard_event(event_type, name,
  data, since)` tells whether the debug output after `since` records that Orca received an
  AT-SPI event of that type from an object with that name, carrying `data` (the inserted text):
  what reached the screen reader, whether or not it chose to speak it. `event_facts(line)` reads
  those facts out of one line of the debug output, in Orca 43's and Orca 48's format.
- `debug_tail(lines)` is the end of Orca's debug output, for failure notes.
"""

import json
import os
import re
import sys
import time

from testlib import harness, orca_launcher
from testlib.waits import wait_until

STARTUP_TIMEOUT = 60.0
ORCA = "/usr/bin/orca"
HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = os.path.dirname(HERE)  # the folder PYTHONPATH names, where Orca finds testlib

_SETTINGS = {
    "enableSpeech": True,
    "speechServerFactory": "testlib.orca_text_speech",
    "speechServerInfo": None,
    "enableBraille": False,
    "enableBrailleMonitor": False,
    "enableSound": False,
    "enableEchoByCharacter": False,
    "enableKeyEcho": False,
    "enableTutorialMessages": False,
    "firstStart": False,
    "onlySpeakDisplayedText": False,
    "verbalizePunctuationStyle": 3,
}

# The same settings where Orca keeps them in GSettings (Orca 51 of Debian unstable), which reads
# no preferences file: (schema, key, value) as Orca's settings registry names them, given to
# orca_launcher.py as run-time values, which come before every stored setting. Orca 43 and 48
# have no such registry and read the preferences file above.
_GSETTINGS = [
    ("speech", "enable", True),
    ("speech", "speech-server-factory", "testlib.orca_text_speech"),
    ("speech", "speak-tutorial-messages", False),
    ("speech", "only-speak-displayed-text", False),
    ("speech", "punctuation-level", "none"),
    ("braille", "enabled", False),
    ("sound", "enabled", False),
    ("typing-echo", "key-echo", False),
    ("typing-echo", "character-echo", False),
]


# Orca logs every event it receives on one line: the type, the source's role and name, the
# application, detail1, detail2 and the data. Orca 43 writes
#   EVENT MANAGER: object:text-changed:insert for [text | Endkapital] in [...] (0, 4, 1000)
# and Orca 48
#   EVENT MANAGER: object:text-changed:insert for [text: 'Endkapital'] in Sparbuch (...) (0, 4,
#   1000)
# and Orca 51 the same with the object's id after its name ([text: 'Endkapital' (0x7f3a...)]).
# The facts are read out of each.
_EVENT_LINE = re.compile(
    r"EVENT MANAGER: (?P<type>[a-z-]+:\S+) for "
    r"\[(?P<role>[^]|:]+)(?: \| (?P<name43>[^]]*)|: '(?P<name48>[^]]*)'(?: \(0x[0-9a-f]+\))?)\]"
    r" in .* "
    r"\((?P<detail1>-?\d+), (?P<detail2>-?\d+), (?P<data>.*)\)$")



def event_facts(line):
    """(event type, source name, data) of a line of Orca's debug output that records an event it
    received, or None for any other line."""
    event = _EVENT_LINE.search(line.rstrip())
    if event is None:
        return None
    source = event["name43"] if event["name43"] is not None else event["name48"]
    return event["type"], source, event["data"]


def _orca_python():
    # Orca's own interpreter (its #! line): the one that sees pyatspi and Orca's modules.
    with open(ORCA, "rb") as f:
        first = f.readline().decode(errors="replace").strip()
    return first[2:].split()[0] if first.startswith("#!") else sys.executable


class ScreenReader:
    def __init__(self, desktop):
        self._desktop = desktop
        self._process = None
        base = desktop.env()["XDG_RUNTIME_DIR"]  # the desktop's private directory
        self._prefs = os.path.join(base, "orca-prefs")
        self.speech_path = os.path.join(base, "orca-speech.log")
        self.debug_path = os.path.join(base, "orca-debug.log")
        os.makedirs(self._prefs, exist_ok=True)
        profile = dict(_SETTINGS, profile=["Default", "default"])
        with open(os.path.join(self._prefs, "user-settings.conf"), "w") as f:
            json.dump({"general": dict(_SETTINGS), "profiles": {"default": profile},
                       "pronunciations": {}, "keybindings": {}}, f)
        open(self.speech_path, "w").close()

    def start(self):
        if not os.path.exists(ORCA):
            raise harness.HarnessError(f"{ORCA} is not installed (Debian package orca)")
        env = self._desktop.env({
            "PYTHONPATH": LIBRARY,
            "ORCA_SPEECH_LOG": self.speech_path,
            orca_launcher.SETTINGS_VARIABLE: json.dumps(_GSETTINGS),
            "AT_SPI_BUS_ADDRESS": self._desktop.a11y_bus_address,
            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LANGUAGE": "en",
            "NO_AT_BRIDGE": "1",  # Orca's own GTK must not show up as an application
            "PYTHONDONTWRITEBYTECODE": "1",
        })
        self._process = self._desktop._spawn(
            [_orca_python(), os.path.join(HERE, "orca_launcher.py"), "-u", self._prefs,
             "--debug-file", self.debug_path],
            "orca.log", env=env)
        if not self.wait_for(lambda line: line == "Screen reader on.", STARTUP_TIMEOUT):
            raise harness.HarnessError(
                f"Orca did not start (exit code {self._process.poll()}):\n"
                f"{harness._tail(self._process.log_path)}\n{self.debug_tail()}")

    def lines(self):
        with open(self.speech_path, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()

    def mark(self):
        return len(self.lines())

    def wait_for(self, predicate, timeout, since=0):
        def found():
            if self._process is not None and self._process.poll() is not None:
                raise harness.HarnessError(
                    f"Orca ended with exit code {self._process.returncode}:\n"
                    f"{harness._tail(self._process.log_path)}\n{self.debug_tail()}")
            for line in self.lines()[since:]:
                if predicate(line):
                    return line
            return None

        return wait_until(found, timeout, interval=0.1)

    def _debug_text(self):
        try:
            with open(self.debug_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def debug_mark(self):
        """The length of Orca's debug output so far, for heard_event's `since`."""
        return len(self._debug_text())

    def heard_event(self, event_type, name, data, since=0):
        wanted = (event_type, name, data)
        return any(event_facts(line) == wanted
                   for line in self._debug_text()[since:].splitlines())

    def debug_tail(self, lines=25):
        return "\n".join(self._debug_text().splitlines()[-lines:])


def wait_quiet(reader, seconds=1.0, timeout=10.0):
    """Waits until Orca has said nothing new for `seconds`; returns the count of utterances."""
    deadline = time.monotonic() + timeout
    count = reader.mark()
    quiet_since = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = reader.mark()
        if now != count:
            count, quiet_since = now, time.monotonic()
        elif time.monotonic() - quiet_since >= seconds:
            break
    return count
