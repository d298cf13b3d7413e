"""What the outside tests did and what the desktop did in answer, each on the monotonic clock
the program's log is stamped with (its QT_MESSAGE_PATTERN's %{time boot}), printed when a test
fails: which window had the focus when, next to the keys and clicks that went before."""

import collections
import threading
import time


class Journal:
    def __init__(self, size=400):
        self._entries = collections.deque(maxlen=size)
        self._lock = threading.Lock()

    def note(self, text, at=None):
        """Adds an entry, at the time given (time.monotonic()) or now; from any thread."""
        with self._lock:
            self._entries.append((time.monotonic() if at is None else at, text))

    def mark(self):
        return time.monotonic()

    def since(self, mark, more=()):
        """The entries from mark on, with more (time, text) pairs, in time order, as lines."""
        with self._lock:
            entries = [e for e in self._entries if e[0] >= mark]
        entries += [e for e in more if e[0] >= mark]
        return "\n".join(f"{at:10.3f} {text}" for at, text in sorted(entries, key=lambda e: e[0]))
