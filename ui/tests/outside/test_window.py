"""The window as a user and a screen reader reach it: real clicks and keys, read back through
the accessibility bus."""

import unittest

import kwin
import outside

RECORD, POOL, SELECTION = (outside.name_of(role)
                           for role in ("complaint record", "work pool", "work selection"))

# KWin 5.27.5 gives the window the keyboard back after a pop-up closed by a click only at the
# next key: the field clicked right after a pick reads unfocused (kwin.py).
PICK_THEN_CLICK = kwin.not_on_5(kwin.PICK_THEN_CLICK)


def choice_lists():
    """Each choice field's accessible name and choices, as the window must hold them."""
    return [(outside.name_of(role), items) for role, items in outside.CHOICES.items()]


class WindowTest(outside.TestCase):
    def field(self, name):
        return self.app.find("combo box", name)

    def entries(self, list_name):
        return self.app.items(self.app.find("list", list_name))

    def expect_entries(self, list_name, expected):
        listed = self.app.find("list", list_name)
        self.app.expect(lambda: self.app.items(listed), expected, f"list {list_name}")

    def button(self, name, description=None):
        return self.app.find("push button", name, description)

    def open_list(self, name):
        """Opens a choice field's drop-down with Alt+Down, as a keyboard user does."""
        field = self.field(name)
        text = self.app.child(field, "text")

        def focused():
            return self.app.is_focused(field) or self.app.is_focused(text)

        self.app.click(text)
        try:
            outside.wait_until(focused, f"choice field {name} focused")
        except outside.Timeout:
            control = self.app.focused()
            raise AssertionError(
                f"choice field {name}: not focused after a click; the window "
                f"{self.app.states(self.app.window)}, the focused control "
                f"{control and (control.get_role_name(), control.get_name())}") from None
        before = self.shown(self.app.extents(self.app.window)) if outside.DISPLAY == "wayland" \
            else None
        self.desktop.keys("alt+Down")
        choices = self.app.child(field, "list")
        children = [(c.get_role_name(), c.get_name()) for c in self.app.children(field)]
        self.assertIsNotNone(choices, f"choice field {name}: expected a list of its choices "
                                      f"among its children, read {children}")
        self.app.expect(lambda: self.app.is_showing(choices), True,
                        f"choice field {name}: its list shown after Alt+Down")
        self.app.expect(lambda: self.expansion(field), ["expandable", "expanded"],
                        f"choice field {name}: states with its list open")
        if before is not None:
            # The list as sway shows it, which closed() waits to see go. Shown, it differs from
            # the window under it in all but 1 % of its pixels.
            rect = self.app.extents(choices)
            under = self.part(before, rect)

            def on_screen():
                now = self.shown(rect)[1]
                return now if self.alike(now, under) < 0.5 else None

            self.list_on_screen = rect, outside.wait_until(
                on_screen, f"choice field {name}: sway to show its list")
        return field, choices

    def closed(self, name):
        """Waits until sway (or GNOME Shell) no longer shows the list the program closed, as a
        person sees it go before clicking again: sway, told of the closing late, kept showing
        it, and a click there was lost (the program's closing sent 0.6 s late, its AT-SPI
        answers on time: a click on 층 after a pick in 건물 focused nothing). A highlight moved
        in the list shown changes two of its seven rows, under a third of its pixels."""
        if outside.DISPLAY == "wayland":
            rect, shown = self.list_on_screen
            outside.wait_until(lambda: self.alike(self.shown(rect)[1], shown) < 0.5,
                               f"choice field {name}: sway to show its list no more")
        if outside.DISPLAY == "gnome":
            # The same on GNOME: a click 25 ms after the pick, with the list still shown, did
            # not reach the file button (mutter 43.8 beside busy processes).
            outside.wait_until(lambda: not self.desktop.display.pop_ups(self.app.process.pid),
                               f"choice field {name}: the shell to show its list no more")

    def shown(self, rect):
        """What the compositor shows in a rectangle of the screen: the rectangle, its pixels."""
        return rect, self.desktop.screen(*rect)

    @staticmethod
    def part(shown, rect):
        """The pixels of a rectangle within what shown() read."""
        (left, top, width, height), pixels = shown
        size = len(pixels) // (width * height)
        x, y, w, h = rect
        return b"".join(pixels[((row - top) * width + x - left) * size:
                               ((row - top) * width + x - left + w) * size]
                        for row in range(y, y + h))

    @staticmethod
    def alike(pixels, other):
        """The share of the pixels that are the same in both (4 bytes a pixel, as wayvnc
        sends them)."""
        same = sum(pixels[i:i + 4] == other[i:i + 4] for i in range(0, len(pixels), 4))
        return same / max(1, len(pixels) // 4)

    def expansion(self, field):
        return [s for s in self.app.states(field) if s.startswith("expand")]

    def pick(self, name, item):
        """Opens the field's list and clicks the item, as a pointer user picks a choice."""
        field, choices = self.open_list(name)
        target = next((c for c in self.app.children(choices) if c.get_name() == item), None)
        self.assertIsNotNone(target, f"choice field {name}: expected item {item!r} in its list, "
                                     f"read {self.app.items(choices)}")
        self.app.click(target)
        self.app.expect(lambda: self.app.is_showing(choices), False,
                        f"choice field {name}: its list closed after a pick")
        self.app.expect(lambda: self.app.value(field), item, f"choice field {name}")
        self.closed(name)

    def test_the_window_is_a_frame_titled_form1(self):
        windows = [(w.get_role_name(), w.get_name()) for w in self.app.children(self.app.root)]
        self.assertEqual(windows, [("frame", "Form1")], "the program's windows")
        empty = [(c.get_role_name(), c.get_name()) for c in self.app.children(self.app.window)
                 if self.app.size(c) == (0, 0)]
        self.assertEqual(empty, [], "window Form1: nodes with no size")

    @PICK_THEN_CLICK
    def test_each_choice_field_reads_its_choices_and_the_current_one(self):
        for name, items in choice_lists():
            with self.subTest(field=name):
                field, choices = self.open_list(name)
                self.assertEqual(self.app.items(choices), items, f"choice field {name}: items")
                self.desktop.keys("Escape")
                self.app.expect(lambda: self.app.is_showing(choices), False,
                                f"choice field {name}: list closed by Escape")
                self.closed(name)
                self.assertEqual(self.expansion(field), ["expandable"],
                                 f"choice field {name}: states with its list closed")
                chosen = items[2]
                self.pick(name, chosen)
                self.assertEqual(field.get_name(), name, f"choice field {name}: name")
                self.open_list(name)
                self.app.expect(lambda: self.app.selected(choices), [chosen],
                                f"choice field {name}: selected in its list")
                self.desktop.keys("Escape")
                self.app.expect(lambda: self.app.is_showing(choices), False,
                                f"choice field {name}: list closed by Escape")
                self.closed(name)

    def test_a_choice_field_opens_its_list_by_its_action(self):
        field = self.field("건물")
        self.assertEqual(self.app.actions(field), ["ShowMenu", "Press"],
                         "choice field 건물: actions")
        choices = self.app.child(field, "list")
        self.app.do_action(field, "ShowMenu")
        self.app.expect(lambda: self.app.is_showing(choices), True,
                        "choice field 건물: list shown by its showMenu action")
        self.app.do_action(field, "ShowMenu")
        self.app.expect(lambda: self.app.is_showing(choices), False,
                        "choice field 건물: list closed by its showMenu action again")

    def test_opening_a_choice_field_tells_which_choice_is_current(self):
        field = self.field("건물")
        self.app.click(self.app.child(field, "text"))
        self.app.expect(lambda: self.app.is_focused(field), True, "choice field 건물 focused")
        focus = self.app.watch("focus:")
        self.addCleanup(self.app.stop_watching, focus)

        def focused_choices():
            # Each focused list item with its list's place in the field and the field's name.
            found = []
            for _, source in focus:
                choices = source.get_parent()
                if source.get_role_name() == "list item" and choices is not None:
                    owner = choices.get_parent()
                    found.append((source.get_name(), choices.get_index_in_parent(),
                                  owner.get_role_name(), owner.get_name()))
            return found

        self.desktop.keys("alt+Down")
        self.app.expect(focused_choices, [("가동", 0, "combo box", "건물")],
                        "focus events of choice field 건물 after Alt+Down")
        self.desktop.keys("Down")
        self.app.expect(lambda: focused_choices()[-1:], [("나동", 0, "combo box", "건물")],
                        "focus events of choice field 건물 after Down")
        self.desktop.keys("Return")
        self.app.expect(lambda: self.app.value(field), "나동", "choice field 건물")

    @PICK_THEN_CLICK
    def test_picked_choices_are_filed_as_one_line(self):
        for name, item in [("건물", "다동"), ("층", "3"), ("호실", "05"), ("민원사항", "환풍기"),
                           ("갯수", "2")]:
            self.pick(name, item)
        self.app.click(self.app.control("file button"))
        line = outside.complaint_line("다동", "3", "05", "환풍기", "2")
        self.expect_entries(RECORD, [line])
        self.expect_entries(POOL, [line])
        self.expect_entries(SELECTION, [])

    def test_free_text_is_filed_as_typed(self):
        free_text = self.app.control("free-text box")
        self.app.click(free_text)
        self.app.expect(lambda: self.app.value(free_text), "", "free-text box after a click")
        self.desktop.type("  3F hall, lamp #2 ")
        self.app.expect(lambda: self.app.value(free_text), "  3F hall, lamp #2 ", "free-text box")
        self.app.click(self.app.control("free-text file button"))
        self.expect_entries(RECORD, ["  3F hall, lamp #2 "])
        self.expect_entries(POOL, ["  3F hall, lamp #2 "])

    @PICK_THEN_CLICK
    def test_an_entry_moves_to_the_selection_and_back(self):
        for count in ("1", "2", "3"):
            self.pick("갯수", count)
            self.app.click(self.app.control("file button"))
        lines = [outside.complaint_line("가동", "", "", "FL 32w 형광등", count)
                 for count in ("1", "2", "3")]
        self.expect_entries(POOL, lines)

        pool = self.app.control("work pool")
        self.app.click(self.app.children(pool)[1])
        self.app.expect(lambda: self.app.selected(pool), [lines[1]], f"list {POOL}: selected")
        self.app.click(self.app.control("move button"))
        self.expect_entries(POOL, [lines[0], lines[2]])
        self.expect_entries(SELECTION, [lines[1]])

        selection = self.app.control("work selection")
        self.app.click(self.app.children(selection)[0])
        self.app.expect(lambda: self.app.selected(selection), [lines[1]],
                        f"list {SELECTION}: selected")
        self.app.click(self.app.control("back button"))
        self.expect_entries(POOL, [lines[0], lines[2], lines[1]])
        self.expect_entries(SELECTION, [])
        self.expect_entries(RECORD, lines)

    def test_reset_empties_the_lists_and_fields_and_keeps_the_choices(self):
        self.pick("건물", "나동")
        self.app.click(self.app.control("file button"))
        line = outside.complaint_line("나동", "", "", "FL 32w 형광등", "ComboBox3")
        self.expect_entries(RECORD, [line])
        pool = self.app.control("work pool")
        self.app.click(self.app.children(pool)[0])
        self.app.click(self.app.control("move button"))
        self.expect_entries(SELECTION, [line])

        self.app.click(self.app.control("reset button"))
        for list_name in (RECORD, POOL, SELECTION):
            self.expect_entries(list_name, [])
        self.app.expect(lambda: self.app.value(self.app.control("free-text box")), "",
                        "free-text box after reset")
        for name, items in choice_lists():
            field = self.field(name)
            self.app.expect(lambda: self.app.value(field), "", f"choice field {name} after reset")
            self.assertEqual(self.app.items(self.app.child(field, "list")), items,
                             f"choice field {name}: items after reset")


if __name__ == "__main__":
    unittest.main(verbosity=2)
