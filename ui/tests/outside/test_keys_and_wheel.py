"""Enter and the mouse wheel from a real keyboard and mouse: Enter and keypad Enter press the
focused button as Space does and run nothing in a field or a list; the wheel changes a choice
field only while it has the focus and never takes the focus; the lists scroll under it."""

import unittest

import outside

RECORD, POOL, SELECTION = "민원내역", "작업 대상", "작업 선택"
COMPOSED = outside.complaint_line("가동", "", "", "FL 32w 형광등", "ComboBox3")
ENTER_KEYS = ("Return", "KP_Enter")
WHEEL_UP, WHEEL_DOWN = "4", "5"  # the X pointer buttons of one notch of the wheel


class KeysAndWheelTest(outside.TestCase):
    def button(self, name, description=None):
        return self.app.find("push button", name, description)

    def setUp(self):
        super().setUp()
        self.list_controls = {name: self.app.find("list", name)
                              for name in (RECORD, POOL, SELECTION)}

    def lists(self):
        return {name: self.app.items(control) for name, control in self.list_controls.items()}

    def expect_lists(self, record, pool, selection, what):
        self.app.expect(self.lists, {RECORD: record, POOL: pool, SELECTION: selection}, what)

    def free_text(self):
        return self.app.control("free-text box")

    def settle(self):
        """Types a letter into the free-text box (clicked empty first) and waits until it
        shows: the program has then handled every key and wheel turn sent before it."""
        free_text = self.free_text()
        self.app.click(free_text)
        self.app.expect(lambda: self.app.value(free_text), "", "free-text box after a click")
        self.desktop.keys("z")
        self.app.expect(lambda: self.app.value(free_text), "z", "free-text box")

    def pointer(self, control, button, times):
        """Rests the pointer over the control and presses a pointer button there: 1 clicks,
        4 and 5 turn the wheel a notch up and down. (Not "mousemove --sync", which waits in
        vain when the pointer is already there.)"""
        self.app.click(control, button, times=times, interval=0.1, sync=False)

    def test_enter_and_keypad_enter_press_each_focused_button(self):
        # The lower 확 인 files the free text, reached with Tab as a keyboard user does.
        free_text = self.free_text()
        self.app.click(free_text)
        self.desktop.type("hall")
        self.app.expect(lambda: self.app.value(free_text), "hall", "free-text box")
        self.app.tab_to(self.app.control("free-text file button"), "the lower 확 인")
        self.desktop.keys("Return")
        self.expect_lists(["hall"], ["hall"], [], "Enter on the lower 확 인")

        self.app.tab_to(self.app.control("file button"), "the upper 확 인")
        self.desktop.keys("KP_Enter")
        both = ["hall", COMPOSED]
        self.expect_lists(both, both, [], "keypad Enter on the upper 확 인")

        pool = self.list_controls[POOL]
        self.app.click(self.app.children(pool)[0])
        self.app.expect(lambda: self.app.selected(pool), ["hall"], f"list {POOL}: selected")
        self.app.tab_to(self.app.control("move button"), ">")
        self.desktop.keys("Return")
        self.expect_lists(both, [COMPOSED], ["hall"], "Enter on >")

        selection = self.list_controls[SELECTION]
        self.app.click(self.app.children(selection)[0])
        self.app.expect(lambda: self.app.selected(selection), ["hall"],
                        f"list {SELECTION}: selected")
        self.app.tab_to(self.app.control("back button"), "<")
        self.desktop.keys("KP_Enter")
        self.expect_lists(both, [COMPOSED, "hall"], [], "keypad Enter on <")

        print_button = self.button("인쇄")
        for key in ENTER_KEYS:
            with self.subTest(key=key):
                self.app.tab_to(print_button, "인쇄")
                self.desktop.keys(key)
                dialog = outside.wait_until(
                    lambda: next((w for w in self.app.children(self.app.root)
                                  if self.app.has_role(w, "dialog")), None),
                    f"the print dialog after {key} on 인쇄")
                # It is on the bus a moment before it has the keyboard, which Esc needs.
                outside.wait_until(lambda: "active" in self.app.states(dialog),
                                   f"the print dialog after {key} to become active")
                self.desktop.keys("Escape")
                outside.wait_until(lambda: dialog not in self.app.children(self.app.root),
                                   "the print dialog to close")
        self.expect_lists(both, [COMPOSED, "hall"], [], "after the print dialog")

        self.app.tab_to(self.app.control("reset button"), "민원 리셋")
        self.desktop.keys("Return")
        self.expect_lists([], [], [], "Enter on 민원 리셋")

    def test_enter_in_fields_and_lists_runs_nothing(self):
        self.app.click(self.app.control("file button"))
        pool = self.list_controls[POOL]
        self.app.click(outside.wait_until(lambda: self.app.children(pool), "the line filed")[0])
        self.app.expect(lambda: self.app.selected(pool), [COMPOSED], f"list {POOL}: selected")
        places = [self.free_text(), self.list_controls[RECORD], pool]
        places += [self.app.child(field, "text") for field in self.app.find_all("combo box")]
        for place in places:
            self.app.click(place)
            self.desktop.keys(*ENTER_KEYS)
        self.settle()
        self.expect_lists([COMPOSED], [COMPOSED], [], "after Enter in every field and list")
        opened = [(w.get_role_name(), w.get_name()) for w in self.app.children(self.app.root)
                  if self.app.has_role(w, "dialog") or self.app.has_role(w, "alert")]
        self.assertEqual(opened, [], "dialogs opened by Enter in a field or a list")

    def test_the_wheel_over_a_field_without_the_focus_changes_nothing(self):
        for name, notches, start in [("건물", 1, "가동"), ("민원사항", 2, "FL 32w 형광등")]:
            with self.subTest(field=name):
                field = self.app.find("combo box", name)
                free_text = self.free_text()
                self.app.click(free_text)
                self.app.expect(lambda: self.app.is_focused(free_text), True,
                                "free-text box focused")
                self.pointer(field, WHEEL_DOWN, notches)
                self.desktop.keys("z")
                self.app.expect(lambda: self.app.value(free_text), "z",
                                "the free-text box still taking the keys")
                self.assertEqual(self.app.value(field), start, f"choice field {name}")
                self.assertTrue(self.app.is_focused(free_text),
                                f"the focus left the free-text box for {name}")

    def test_the_wheel_steps_a_focused_field_as_the_arrow_keys_do(self):
        for name, notches, keys_give in [("건물", 1, "나동"),
                                         ("민원사항", 2, "-----------------------")]:
            with self.subTest(field=name):
                field = self.app.find("combo box", name)
                start = self.app.value(field)
                self.app.click(self.app.child(field, "text"))
                self.desktop.keys(*["Down"] * notches)
                self.app.expect(lambda: self.app.value(field), keys_give,
                                f"choice field {name} after Down")
                self.desktop.keys(*["Up"] * notches)
                self.app.expect(lambda: self.app.value(field), start,
                                f"choice field {name} after Up")
                self.pointer(field, WHEEL_DOWN, notches)
                self.app.expect(lambda: self.app.value(field), keys_give,
                                f"choice field {name} after the wheel down")
                self.pointer(field, WHEEL_UP, notches)
                self.app.expect(lambda: self.app.value(field), start,
                                f"choice field {name} after the wheel up")

    def test_the_lists_scroll_under_the_wheel(self):
        self.pointer(self.app.control("file button"), "1", 30)
        record = self.list_controls[RECORD]
        self.app.expect(lambda: len(self.app.items(record)), 30, f"entries in {RECORD}")
        first = self.app.children(record)[0]
        self.app.expect(lambda: self.app.is_showing(first), True, "the first entry shown")
        self.pointer(record, WHEEL_DOWN, 3)
        self.app.expect(lambda: self.app.is_showing(first), False,
                        "the first entry scrolled out of sight")
        self.pointer(record, WHEEL_UP, 3)
        self.app.expect(lambda: self.app.is_showing(first), True, "the first entry shown again")


if __name__ == "__main__":
    unittest.main(verbosity=2)
