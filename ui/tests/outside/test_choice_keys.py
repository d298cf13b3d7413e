"""A choice field moves on from the item that typing completed: Down, Up, the wheel and the
drop-down opened with Alt+Down all start from it, for Latin letters and for a Korean syllable
the input method commits as the key arrives; with ibus and with fcitx5."""

import unittest

import outside

SEPARATOR = "-----------------------"
WHEEL_UP, WHEEL_DOWN = "4", "5"  # the X pointer buttons of one notch of the wheel
# The key that turns the Hangul engine on and off.
TOGGLE = {"ibus": "shift+space", "fcitx5": "ctrl+space"}


class ChoiceKeys:
    """The cases, run once with each input method (the classes at the end)."""

    # What the user does after completing: (name, what it does, the field's text after it).
    MOVES = [
        ("down", lambda t: t.desktop.keys("Down"), "FPL 36w"),
        ("up", lambda t: t.desktop.keys("Up"), SEPARATOR),
        ("wheel_down", lambda t: t.wheel(WHEEL_DOWN), "FPL 36w"),
        ("wheel_up", lambda t: t.wheel(WHEEL_UP), SEPARATOR),
        ("drop_down", lambda t: t.drop_down_and_down(), "FPL 36w"),
    ]

    def setUp(self):
        if self.input_method == "ibus":
            # ibus-hangul keeps Latin mode from an earlier program; start in Hangul.
            self.desktop.run(["ibus", "engine", "hangul"])
        super().setUp()

    def text(self):
        return self.app.child(self.app.control("item field"), "text")

    def expect_value(self, expected, what):
        text = self.text()
        self.app.expect(lambda: self.app.value(text), expected, what)

    def empty(self, text, what):
        self.app.click(text)
        self.desktop.keys("ctrl+a", "BackSpace")
        self.app.expect(lambda: self.app.value(text), "", f"{what} emptied")

    def empty_item_field(self):
        self.empty(self.text(), "item field")

    def file_line(self, building, room=""):
        """Files the line of the building and room chosen, the other fields as the window
        starts; both lists then show it, alone."""
        self.app.click(self.app.control("file button"))
        line = outside.complaint_line(building, "", room, "FL 32w 형광등", "ComboBox3")
        for name in ("민원내역", "작업 대상"):
            listed = self.app.find("list", name)
            self.app.expect(lambda: self.app.items(listed), [line], f"list {name}")

    def wheel(self, button):
        self.app.click(self.text(), button)

    def drop_down_and_down(self):
        choices = self.app.child(self.app.control("item field"), "list")
        mark = self.desktop.pop_up_mark()
        self.desktop.keys("alt+Down")
        self.app.expect(lambda: self.app.is_showing(choices), True, "drop-down shown by Alt+Down")
        self.desktop.pop_up_takes_the_keyboard(mark)
        self.app.expect(lambda: self.app.selected(choices), ["FPL 55w"],
                        "the drop-down's highlighted item")
        self.desktop.keys("Down", "Return")
        self.app.expect(lambda: self.app.is_showing(choices), False, "drop-down closed by Enter")

    def complete_latin_then(self, move, expected):
        self.empty_item_field()
        self.desktop.keys(TOGGLE[self.input_method])  # Latin letters
        self.desktop.keys("f", "p", "l")
        self.expect_value("FPL 55w", "f p l completed")
        move(self)
        self.expect_value(expected, "the item field after completing FPL 55w")

    def test_korean_completion_then_down(self):
        # 할 is still composed when Down arrives: the engine commits it, the field completes
        # it, and Down moves on from 할로겐 램프.
        self.empty_item_field()
        self.desktop.keys("g", "k", "f")
        self.app.expect(self.desktop.composing, "할", f"{self.input_method}: composing")
        self.desktop.keys("Down")
        self.expect_value("나트륨 램프", "Down after 할 completed to 할로겐 램프")
        self.desktop.keys("Up", "Up")
        self.expect_value("HID 램프", "Up twice")

    def test_the_wheel_while_composing(self):
        # 다 still composed: the wheel ends it (다동 completed and chosen) and steps on.
        building = self.app.child(self.app.control("building field"), "text")
        self.empty(building, "building field")
        self.desktop.keys("e", "k")
        self.app.expect(self.desktop.composing, "다", f"{self.input_method}: composing")
        self.app.click(building, WHEEL_DOWN)
        self.app.expect(lambda: self.app.value(building), "라동", "building field after the wheel")
        self.file_line("라동")
        # The count field's text is typed last: once it shows, a late commit has come.
        count = self.app.child(self.app.control("count field"), "text")
        self.app.click(count)
        self.desktop.keys("End", "7")
        self.app.expect(lambda: self.app.value(count), "ComboBox37", "count field after End, 7")
        self.assertEqual(self.app.value(building), "라동", "building field at the end")

    def test_latin_letters_in_the_open_drop_down(self):
        # Latin letters do what they do in a plain Qt drop-down: the list's own search moves
        # the highlight, the edit part keeps its text until Enter picks the item.
        choices = self.app.child(self.app.control("item field"), "list")
        self.empty_item_field()
        self.desktop.keys(TOGGLE[self.input_method])  # Latin letters
        mark = self.desktop.pop_up_mark()
        self.desktop.keys("alt+Down")
        self.app.expect(lambda: self.app.is_showing(choices), True, "drop-down shown by Alt+Down")
        self.desktop.pop_up_takes_the_keyboard(mark)
        self.desktop.keys("h")
        self.app.expect(lambda: self.app.selected(choices), ["HID 램프"], "the drop-down's item")
        self.expect_value("", "the item field while the drop-down is open")
        self.desktop.keys("Return")
        self.app.expect(lambda: self.app.is_showing(choices), False, "drop-down closed by Enter")
        self.expect_value("HID 램프", "the item field after Enter")

    def compose_in_the_open_drop_down(self, role, keys, syllable, completed):
        """With the drop-down open, the syllable composes in the edit part as with it closed;
        committed by Space, it completes to its item, which the open list then shows and Enter
        picks. Returns the field's edit part."""
        field = self.app.control(role)
        text = self.app.child(field, "text")
        choices = self.app.child(field, "list")
        self.empty(text, role)
        mark = self.desktop.pop_up_mark()
        self.desktop.keys("alt+Down")
        self.app.expect(lambda: self.app.is_showing(choices), True, "drop-down shown by Alt+Down")
        self.desktop.pop_up_takes_the_keyboard(mark)
        self.desktop.keys(*keys)
        self.app.expect(self.desktop.composing, syllable, f"{self.input_method}: composing")
        self.desktop.keys("space")  # ends the syllable, as with the drop-down closed
        self.app.expect(lambda: self.app.value(text), completed, f"{role} after {syllable} Space")
        self.app.expect(lambda: self.app.selected(choices), [completed], "the drop-down's item")
        self.desktop.keys("Return")
        self.app.expect(lambda: self.app.is_showing(choices), False, "drop-down closed by Enter")
        self.app.expect(lambda: self.app.value(text), completed, f"{role} after Enter")
        return text

    def test_korean_in_the_open_drop_down(self):
        # Typed at once after the drop-down first opens: each drop-down is a window of its own.
        building = self.compose_in_the_open_drop_down("building field", ["e", "k"], "다", "다동")
        self.file_line("다동")
        self.assertEqual(self.app.value(building), "다동", "building field at the end")

    def test_korean_in_open_drop_downs_again_and_in_the_next_field(self):
        self.compose_in_the_open_drop_down("building field", ["e", "k"], "다", "다동")
        building = self.compose_in_the_open_drop_down("building field", ["s", "k"], "나", "나동")
        room = self.compose_in_the_open_drop_down("room field", ["s", "k", "a"], "남",
                                                  "남자 화장실")
        self.file_line("나동", "남자 화장실")
        self.assertEqual(self.app.value(building), "나동", "building field at the end")
        self.assertEqual(self.app.value(room), "남자 화장실", "room field at the end")


def _add_cases():
    for key, move, expected in ChoiceKeys.MOVES:
        def test(self, move=move, expected=expected):
            self.complete_latin_then(move, expected)

        test.__doc__ = f"f p l completes to FPL 55w, then {key}: {expected}"
        setattr(ChoiceKeys, f"test_completion_then_{key}", test)


_add_cases()


class IbusChoiceKeysTest(ChoiceKeys, outside.TestCase):
    input_method = "ibus"


class Fcitx5ChoiceKeysTest(ChoiceKeys, outside.TestCase):
    input_method = "fcitx5"


if __name__ == "__main__":
    unittest.main(verbosity=2)
