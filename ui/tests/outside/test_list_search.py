"""Searching a list by typing Korean through a real input method, past the first search: a
second and a third search after pauses each find their own entry, the arrow keys and ">"
start from the entry the user chose, and a syllable typed into a list ends there, never
reaching the field that takes the focus next; with ibus and with fcitx5."""

import time
import unittest

import outside

RECORD, POOL, SELECTION = "민원내역", "작업 대상", "작업 선택"
ENTRIES = ["가동 1", "sk 라틴", "나동 2", "다동 3"]
ITEM = "FL 32w 형광등"  # the item field's text at start
# Longer than the half second that groups keys into one search.
PAUSE = 1.0


class ListSearch:
    """The cases, run once with each input method (the classes at the end)."""

    def setUp(self):
        if self.input_method == "ibus":
            # ibus-hangul keeps Latin mode from an earlier program after Esc; start in Hangul.
            self.desktop.run(["ibus", "engine", "hangul"])
        super().setUp()

    def file_entries(self):
        """Files each entry as free text through accessibility (setting up, not tested)."""
        free_text = self.app.control("free-text box")
        file_button = self.app.control("free-text file button")
        record = self.app.control("complaint record")
        for count, entry in enumerate(ENTRIES, 1):
            self.app.Atspi.EditableText.set_text_contents(free_text, entry)
            self.app.expect(lambda: self.app.value(free_text), entry, "free-text box")
            self.app.do_action(file_button, "Press")
            self.app.expect(lambda: len(self.app.items(record)), count, f"entries in {RECORD}")
        for name in (RECORD, POOL):
            listed = self.app.find("list", name)
            self.app.expect(lambda: self.app.items(listed), ENTRIES, f"list {name}")

    def pause(self):
        # The pause is part of what the user does, not a wait for the program.
        typed = time.monotonic()
        outside.wait_until(lambda: time.monotonic() - typed > PAUSE, "a pause in typing")

    def focus_list(self, name):
        """Clicks the empty part of the list below its entries."""
        listed = self.app.find("list", name)
        self.app.click(listed)
        outside.wait_until(lambda: self.app.is_focused(listed), f"{name} to have the focus")
        self.assertEqual(self.app.selected(listed), [], f"{name} after a click below its entries")
        return listed

    def search(self, listed, keys, syllable, expected, what):
        self.desktop.keys(*keys)
        self.app.expect(lambda: self.app.selected(listed), [expected], what)

    def entry(self, listed, name):
        return next(e for e in self.app.children(listed) if e.get_name() == name)

    def expect_lists(self, record, pool, what):
        for name, expected in ((RECORD, record), (POOL, pool)):
            listed = self.app.find("list", name)
            self.app.expect(lambda: self.app.items(listed), expected, f"{what}: list {name}")

    # Cases --------------------------------------------------------------------------------

    def test_second_and_third_search(self):
        self.file_entries()
        record = self.focus_list(RECORD)
        self.search(record, ("s", "k"), "나", "나동 2", "s k (나)")
        self.pause()
        self.search(record, ("e", "k"), "다", "다동 3", "after a pause, e k (다)")
        self.pause()
        self.search(record, ("r", "k"), "가", "가동 1", "after another pause, r k (가)")
        self.pause()
        self.search(record, ("s", "k"), "나", "나동 2", "after a third pause, s k (나)")
        self.expect_lists(ENTRIES, ENTRIES, "after four searches")

    def test_arrows_and_move_after_a_search(self):
        self.file_entries()
        pool = self.focus_list(POOL)
        self.search(pool, ("s", "k"), "나", "나동 2", "s k (나)")
        # No pause: the click and Down come while the search could still go on.
        self.app.click(self.entry(pool, "가동 1"))
        self.app.expect(lambda: self.app.selected(pool), ["가동 1"], "a click on 가동 1")
        self.desktop.keys("Down")
        self.app.expect(lambda: self.app.selected(pool), ["sk 라틴"], "Down from 가동 1")
        self.desktop.keys("Up")
        self.app.expect(lambda: self.app.selected(pool), ["가동 1"], "Up from sk 라틴")
        self.desktop.keys("Down")
        self.app.expect(lambda: self.app.selected(pool), ["sk 라틴"], "Down again")
        self.app.click(self.app.control("move button"))
        selection = self.app.control("work selection")
        self.app.expect(lambda: (self.app.items(pool), self.app.items(selection)),
                        (["가동 1", "나동 2", "다동 3"], ["sk 라틴"]), "after >")
        self.assertEqual(self.app.items(self.app.control("complaint record")), ENTRIES)

    def test_the_free_text_box_after_a_search(self):
        self.file_entries()
        record = self.focus_list(RECORD)
        self.search(record, ("s", "k"), "나", "나동 2", "s k (나)")
        free = self.app.control("free-text box")
        self.app.click(free)
        self.app.expect(lambda: self.app.value(free), "", "free-text box after a click")
        self.desktop.keys("r", "k", "e", "h", "d")
        self.app.expect(self.desktop.composing, "동", f"{self.input_method}: composing 동")
        self.app.expect(lambda: self.app.value(free), "가", "free-text box while 동 is composed")
        self.app.click(self.app.control("free-text file button"))
        self.expect_lists(ENTRIES + ["가동"], ENTRIES + ["가동"], "after filing 가동")
        self.assertEqual(self.app.value(free), "가동", "free-text box after filing")
        self.assertEqual(self.app.selected(record), ["나동 2"], "the record's selection")

    def test_the_room_field_after_a_search(self):
        self.file_entries()
        pool = self.focus_list(POOL)
        self.search(pool, ("e", "k"), "다", "다동 3", "e k (다)")
        room = self.app.child(self.app.control("room field"), "text")
        self.app.click(room)
        self.desktop.keys("End", "0", "5")
        self.app.expect(lambda: self.app.value(room), "05", "room field after End, 0 and 5")
        self.app.click(self.app.control("file button"))
        line = outside.complaint_line("가동", "", "05", ITEM, "ComboBox3")
        self.expect_lists(ENTRIES + [line], ENTRIES + [line], "after filing")
        self.assertEqual(self.app.value(room), "05", "room field after filing")
        self.assertEqual(self.app.value(self.app.child(self.app.control("building field"),
                                                       "text")), "가동", "building field")
        self.assertEqual(self.app.selected(pool), ["다동 3"], "the pool's selection")


class IbusListSearchTest(ListSearch, outside.TestCase):
    input_method = "ibus"


class Fcitx5ListSearchTest(ListSearch, outside.TestCase):
    input_method = "fcitx5"


if __name__ == "__main__":
    unittest.main(verbosity=2)
