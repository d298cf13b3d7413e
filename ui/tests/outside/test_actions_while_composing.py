"""A button pressed through accessibility (a screen reader's or voice control's Press, which
moves no focus) while a syllable is still being composed in a field acts on what the field
shows: filing files the whole text, once, and a reset leaves nothing that comes back; through
real input methods, ibus with ibus-hangul and fcitx5 with fcitx5-hangul."""

import unittest

import outside

ITEM = "FL 32w 형광등"  # the item field's text at start

# Each case: (name, the field typed into, its 2-set keys, the syllable still composed then,
# the text shown before it, the button pressed, what the record lists afterwards, the field's
# text afterwards).
CASES = [
    ("filing_from_the_building_field", "building field", ("e", "k", "e", "h", "d"), "동", "다",
     "file button", [outside.complaint_line("다동", "", "", ITEM, "ComboBox3")], "다동"),
    ("filing_from_the_item_field", "item field", ("w", "j", "s", "r", "n"), "구", "전",
     "file button", [outside.complaint_line("가동", "", "", "전구", "ComboBox3")], "전구"),
    ("filing_free_text", "free-text box", ("r", "k", "e", "h", "d"), "동", "가",
     "free-text file button", ["가동"], "가동"),
    ("reset_from_the_building_field", "building field", ("e", "k", "e", "h", "d"), "동", "다",
     "reset button", [], ""),
    ("reset_from_free_text", "free-text box", ("r", "k", "e", "h", "d"), "동", "가",
     "reset button", [], ""),
]


class ActionsWhileComposing:
    """The cases, run once with each input method (the classes at the end)."""

    def setUp(self):
        if self.input_method == "ibus":
            # ibus-hangul keeps Latin mode from an earlier program after Esc; start in Hangul.
            self.desktop.run(["ibus", "engine", "hangul"])
        super().setUp()

    def text_part(self, role):
        """What takes the typing: a choice field's edit part, or the free-text box."""
        control = self.app.control(role)
        return self.app.child(control, "text") if self.app.has_role(control, "combo box") \
            else control

    def press_while_composing(self, role, keys, syllable, shown, button, record, left):
        field = self.text_part(role)
        self.app.click(field)
        self.desktop.keys("ctrl+a", "BackSpace")
        self.app.expect(lambda: self.app.value(field), "", f"{role} emptied")
        self.desktop.keys(*keys)
        self.app.expect(self.desktop.composing, syllable, f"{self.input_method}: composing")
        self.app.expect(lambda: self.app.value(field), shown,
                        f"{role} while {syllable} is composed")
        self.app.do_action(self.app.control(button), "Press")
        self.app.expect(lambda: self.app.value(field), left, f"{role} after {button}")
        for role_listed in ("complaint record", "work pool"):
            listed = self.app.control(role_listed)
            self.app.expect(lambda: self.app.items(listed), record, role_listed)
        # The Press moved no focus: a digit typed now passes the input method after anything it
        # still had to send (a repeat of the syllable), which would show before the digit.
        self.desktop.keys("7")
        self.app.expect(lambda: self.app.value(field), left + "7",
                        f"{role} after {button}, then 7")
        self.assertEqual(self.app.items(self.app.control("complaint record")), record,
                         "complaint record at the end")


def _add_cases():
    for name, role, keys, syllable, shown, button, record, left in CASES:
        def test(self, args=(role, keys, syllable, shown, button, record, left)):
            self.press_while_composing(*args)

        test.__doc__ = f"{shown}{syllable} with {syllable} composed in {role}, {button} " \
                       f"pressed through accessibility"
        setattr(ActionsWhileComposing, f"test_{name}", test)


_add_cases()


class IbusActionsWhileComposingTest(ActionsWhileComposing, outside.TestCase):
    input_method = "ibus"


class Fcitx5ActionsWhileComposingTest(ActionsWhileComposing, outside.TestCase):
    input_method = "fcitx5"


if __name__ == "__main__":
    unittest.main(verbosity=2)
