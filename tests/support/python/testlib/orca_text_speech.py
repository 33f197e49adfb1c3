"""A speech server for Orca that writes what Orca says, one utterance a line, to the file named by
the environment variable ORCA_SPEECH_LOG instead of speaking it. Orca loads it as its speech
server factory (the setting speechServerFactory "testlib.orca_text_speech", found through PYTHONPATH),
so a test reads exactly what a user would hear, on a machine with no sound card and no speech
daemon. Key echo is not written: the test cares for what Orca presents of the program.
"""

import os

from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _active = None

    @staticmethod
    def getFactoryName():
        return "Text log"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._active is None:
            SpeechServer._active = SpeechServer()
        return SpeechServer._active

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._active = None

    def __init__(self):
        super().__init__()
        self._path = os.environ["ORCA_SPEECH_LOG"]

    def getInfo(self):
        return [self.getFactoryName(), "text-log"]

    def getVoiceFamilies(self):
        return []

    def _write(self, text):
        line = " ".join(str(text).split())
        if line:
            with open(self._path, "a", encoding="utf-8") as log:
                log.write(line + "\n")

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            self._write(text)

    def speakCharacter(self, character, acss=None):
        self._write(character)

    def speakKeyEvent(self, event, acss=None):
        pass

    def sayAll(self, utteranceIterator, progressCallback):
        for context, _acss in utteranceIterator:
            self._write(context.utterance)

    def stop(self):
        pass

    def shutdown(self):
        SpeechServer._active = None

    def reset(self, text=None, acss=None):
        pass
