"""A speech server for Orca that writes what Orca says, one utterance a line, to the file named by
the environment variable ORCA_SPEECH_LOG instead of speaking it. Orca loads it as its speech
server factory (the setting speechServerFactory "testlib.orca_text_speech", found through
PYTHONPATH), so a test reads exactly what a user would hear, on a machine with no sound card and
no speech daemon. Key echo is not written: the test cares for what Orca presents of the program.

Orca calls a speech server's methods by camelCase names up to Orca 4x (speakCharacter, sayAll,
getSpeechServer) and by snake_case names since (speak_character, say_all, get_speech_server):
the methods are written once, in snake_case, and answer to both names.
"""

import os
import re

from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _active = None

    @staticmethod
    def get_factory_name():
        return "Text log"

    @staticmethod
    def get_speech_servers():
        return [SpeechServer.get_speech_server()]

    @staticmethod
    def get_speech_server(info=None):
        if SpeechServer._active is None:
            SpeechServer._active = SpeechServer()
        return SpeechServer._active

    @staticmethod
    def shutdown_active_servers():
        SpeechServer._active = None

    def __init__(self):
        super().__init__()
        self._path = os.environ["ORCA_SPEECH_LOG"]

    def get_info(self):
        return [self.get_factory_name(), "text-log"]

    def get_voice_families(self):
        return []

    def _write(self, text):
        line = " ".join(str(text).split())
        if line:
            with open(self._path, "a", encoding="utf-8") as log:
                log.write(line + "\n")

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            self._write(text)

    def speak_character(self, character, acss=None):
        self._write(character)

    def speak_key_event(self, event, acss=None):
        pass

    def say_all(self, utterance_iterator, progress_callback):
        for context, _acss in utterance_iterator:
            self._write(context.utterance)

    def stop(self):
        pass

    def shutdown(self):
        SpeechServer._active = None

    def reset(self, text=None, acss=None):
        pass


def _camel_case(name):
    return re.sub(r"_([a-z])", lambda match: match.group(1).upper(), name)


# The older spelling of every method above (speak_character -> speakCharacter), the same function.
for _name, _method in list(vars(SpeechServer).items()):
    if "_" in _name.strip("_") and not _name.startswith("_"):
        setattr(SpeechServer, _camel_case(_name), _method)
