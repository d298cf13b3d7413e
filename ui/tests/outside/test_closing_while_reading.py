"""The window closed while Qt's Wayland thread that reads the compositor's messages for the
main thread is slow to wake: the program still ends by itself with exit code 0.

A library of the tests' own (reading_thread_delay.c), preloaded into the program, holds Qt's
Wayland reading threads up for 30 ms after each wake-up, as a busy machine holds a thread up
at times. Qt (6.4.2 and 6.8.2) then stopped that thread at the end with the main thread's
last read announced and unread, and the frame thread waited forever for it: the window had
closed and the program ran on (every closing so held up, on sway, KWin and GNOME; without the
library 2 of 160 runs of the closing tests beside busy processes, Qt 6.4.2), until the
program read once more with Qt's threads before Qt's shutdown. X11 has no such threads: the
cases are skipped there."""

import os
import unittest

import outside
import test_closing

READING_THREAD_DELAY = os.path.join(os.path.dirname(os.environ.get("ELEC_WORKLIST", "")),
                                    "reading_thread_delay.so")


@unittest.skipIf(outside.DISPLAY == "x11", "X11 has no Wayland reading threads")
@unittest.skipUnless(os.path.exists(READING_THREAD_DELAY),
                     f"{READING_THREAD_DELAY} is not built (no C compiler was found)")
class ClosingWhileReadingTest(test_closing.ClosingTest):
    """The closing cases, with Qt's reading threads slow to wake."""

    program_env = {"LD_PRELOAD": READING_THREAD_DELAY}


if __name__ == "__main__":
    unittest.main(verbosity=2)
