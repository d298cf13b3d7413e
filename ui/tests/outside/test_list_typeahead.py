"""Type-ahead in a focused list through a real input method (2-set Hangul keys): the
selection follows a syllable while it is still being composed, a pause starts a new search,
and the engine stays on or off as the user left it, between the fields and the list; with
ibus and with fcitx5."""

import time
import unittest

import outside

RECORD = "민원내역"
ENTRIES = ["가동 1", "sk 라틴", "나동 2", "다동 3"]
# Keys typed less than half a second apart form one search; the in-process type-ahead test
# (platform/tests/type_ahead_test.cpp) pins that half second. Here a pause only has to be
# longer, also for a program that takes the last key a little after it was sent.
KEY_INTERVAL = 0.5
PAUSE = 2 * KEY_INTERVAL
# The key that turns the Hangul engine on and off.
TOGGLE = {"ibus": "shift+space", "fcitx5": "ctrl+space"}


class ListTypeAhead:
    def file_entries(self):
        """Files each entry as free text, the text put in the box and the button pressed
        through accessibility (this is setting up, not what is tested)."""
        free_text = self.app.control("free-text box")
        file_button = self.app.control("free-text file button")
        record = self.app.control("complaint record")
        for entry in ENTRIES:
            self.app.Atspi.EditableText.set_text_contents(free_text, entry)
            self.app.expect(lambda: self.app.value(free_text), entry, "free-text box")
            self.app.do_action(file_button, "Press")
            self.app.expect(lambda: len(self.app.items(record)), ENTRIES.index(entry) + 1,
                            f"entries in {RECORD}")
        self.app.expect(lambda: self.app.items(record), ENTRIES, f"list {RECORD}")
        return record

    def pause(self):
        # The pause is part of what the user does, not a wait for the program.
        typed = time.monotonic()
        outside.wait_until(lambda: time.monotonic() - typed > PAUSE, "a pause in typing")

    def test_selection_follows_the_syllable_being_composed(self):
        record = self.file_entries()
        # The middle of the list lies below its four entries: the list takes the focus and
        # nothing is selected.
        self.app.click(record)
        outside.wait_until(lambda: self.app.is_focused(record), f"{RECORD} to have the focus")
        self.assertEqual(self.app.selected(record), [])

        self.desktop.keys("s", "k")
        self.app.expect(self.desktop.composing, "나", f"{self.input_method}: composing")
        self.app.expect(lambda: self.app.selected(record), ["나동 2"], "after s k (나)")

        self.desktop.keys("e", "h", "d")
        self.app.expect(self.desktop.composing, "동", f"{self.input_method}: composing")
        self.app.expect(lambda: self.app.selected(record), ["나동 2"], "after s k e h d (나동)")

        self.pause()
        self.desktop.keys("e", "k")
        self.app.expect(self.desktop.composing, "다", f"{self.input_method}: composing")
        self.app.expect(lambda: self.app.selected(record), ["다동 3"], "after a pause, e k (다)")
        self.assertEqual(self.app.items(record), ENTRIES)

    def test_the_engine_state_is_the_users(self):
        record = self.file_entries()
        free_text = self.app.control("free-text box")
        # Turned off in a field, the engine stays off in the list: s k arrive as letters.
        self.app.click(free_text)
        self.desktop.keys(TOGGLE[self.input_method])
        self.app.click(record)
        outside.wait_until(lambda: self.app.is_focused(record), f"{RECORD} to have the focus")
        self.desktop.keys("s", "k")
        self.app.expect(lambda: self.app.selected(record), ["sk 라틴"], "s k with the engine off")
        self.assertEqual(self.desktop.composing(), "")
        # Turned on in the list, it stays on back in the field.
        self.desktop.keys(TOGGLE[self.input_method])
        self.pause()
        self.desktop.keys("e", "k")
        self.app.expect(self.desktop.composing, "다", f"{self.input_method}: composing")
        self.app.expect(lambda: self.app.selected(record), ["다동 3"], "e k with the engine on")
        self.app.click(free_text)
        self.app.expect(lambda: self.app.value(free_text), "", "free-text box after a click")
        self.desktop.keys("r", "k")
        self.app.expect(self.desktop.composing, "가", f"{self.input_method}: composing in the box")


class IbusListTypeAheadTest(ListTypeAhead, outside.TestCase):
    input_method = "ibus"


class Fcitx5ListTypeAheadTest(ListTypeAhead, outside.TestCase):
    input_method = "fcitx5"


if __name__ == "__main__":
    unittest.main(verbosity=2)
