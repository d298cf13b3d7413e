"""A drop-down or the window that closes while Qt takes the compositor's answer to its last
frame: the program goes on, picks what was picked, and ends with exit code 0 when closed.

A library of the tests' own (frame_thread_delay.c), preloaded into the program, holds Qt's
Wayland frame thread up for 50 ms each time it is done with a frame's answer, as a busy machine
holds a thread up at times; a drop-down closed by Enter right after its highlight moved meets
it there. Qt 6.4.2 aborted there (once in some thousands of picks without the library, on sway
beside busy processes; within a few closings with it), until the program waited for the answer
first.
X11 has no such answers: the cases are skipped there."""

import os
import unittest

import gnome
import outside
import test_closing

FRAME_THREAD_DELAY = os.path.join(os.path.dirname(os.environ.get("ELEC_WORKLIST", "")),
                                  "frame_thread_delay.so")


def needs_the_frame_thread_held_up(cls):
    if outside.DISPLAY == "x11":
        return unittest.skip("X11 answers no frames")(cls)
    if not os.path.exists(FRAME_THREAD_DELAY):
        return unittest.skip(f"{FRAME_THREAD_DELAY} is not built (the Wayland client "
                             "library or a C compiler was not found)")(cls)
    cls.program_env = {"LD_PRELOAD": FRAME_THREAD_DELAY}
    return cls


# Qt 6.8 (GNOME 48's Debian) has no such abort and the program no wait: what is left there is
# mutter's rule for a drop-down's grab, which the held-up thread meets.
HELD_UP_GRAB_ON_GNOME_48 = (
    "mutter 48.7 ends at once (popup_done) a drop-down that Qt 6.8.2 grabs with a key's serial "
    "after the key's release: with the frame thread held up, Alt+Down's Down reached the "
    "program 37 ms after its Alt, past its release, and the list closed as it opened (once, "
    "in a fresh-clone run of the test command on 2 cores); the serial is Qt's own")


@needs_the_frame_thread_held_up
@gnome.not_from(48, HELD_UP_GRAB_ON_GNOME_48)
class DropDownClosingWhileDrawnTest(outside.TestCase):
    def test_picks_by_enter_right_after_the_highlight_moved(self):
        field = self.app.control("building field")
        text = self.app.child(field, "text")
        choices = self.app.child(field, "list")
        buildings = outside.CHOICES["building field"]
        self.app.click(text)
        self.app.expect(lambda: self.app.is_focused(text) or self.app.is_focused(field), True,
                        "building field focused after a click")
        # Down through every building and back up: each pick closes the list just after the
        # highlight moved and was drawn again.
        steps = [("Down", i + 1) for i in range(len(buildings) - 1)]
        steps += [("Up", i) for i in reversed(range(len(buildings) - 1))]
        current = 0
        for key, picked in steps:
            mark = self.desktop.pop_up_mark()
            self.desktop.keys("alt+Down")
            self.app.expect(lambda: self.app.is_showing(choices), True,
                            f"drop-down shown by Alt+Down over {buildings[current]}")
            self.desktop.pop_up_takes_the_keyboard(mark)
            self.app.expect(lambda: self.app.selected(choices), [buildings[current]],
                            "the drop-down's highlighted item as it opened")
            self.desktop.keys(key)
            self.app.expect(lambda: self.app.selected(choices), [buildings[picked]],
                            f"the highlight after {key}")
            self.desktop.keys("Return")
            self.app.expect(lambda: self.app.is_showing(choices), False,
                            f"drop-down closed by Enter on {buildings[picked]}")
            self.app.expect(lambda: self.app.value(field), buildings[picked],
                            f"building field after Enter on {buildings[picked]}")
            current = picked


@needs_the_frame_thread_held_up
class ClosingWhileDrawnTest(test_closing.ClosingTest):
    """The closing cases, with the window's last frames answered while it closes."""


if __name__ == "__main__":
    unittest.main(verbosity=2)
