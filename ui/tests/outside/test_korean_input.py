"""Korean typed through a real input method (2-set Hangul keys), the last syllable still being
composed when a button is clicked: the filed line holds exactly what was composed."""

import unittest

import outside
from form_checks import ITEM, FormChecks


class KoreanInput(FormChecks):
    def type_hangul(self, control, keys, committed, composing, what):
        """Types 2-set keys and waits until the field holds the committed syllables and the
        input method shows the last one still being composed."""
        self.desktop.keys(*keys)
        self.app.expect(self.desktop.composing, composing,
                        f"{self.input_method}: syllable being composed in {what}")
        self.app.expect(lambda: self.app.value(control), committed, what)

    def test_free_text_box(self):
        free_text = self.app.control("free-text box")
        self.app.click(free_text)  # a click empties the box
        self.app.expect(lambda: self.app.value(free_text), "", "free-text box after a click")
        self.type_hangul(free_text, ["r", "k", "e", "h", "d"], "가", "동", "free-text box")
        self.app.click(self.app.control("free-text file button"))
        self.expect_filed("가동")

    def test_choice_field(self):
        building = self.app.control("building field")
        self.app.click(self.app.child(building, "text"))
        self.desktop.keys("ctrl+a")
        self.type_hangul(building, ["q", "h", "s", "r", "h", "k", "s"], "본", "관",
                         "choice field 건물")
        self.app.click(self.app.control("file button"))
        self.expect_filed(outside.complaint_line("본관", "", "", ITEM, "ComboBox3"))


class IbusKoreanInputTest(KoreanInput, outside.TestCase):
    input_method = "ibus"


class Fcitx5KoreanInputTest(KoreanInput, outside.TestCase):
    input_method = "fcitx5"


if __name__ == "__main__":
    unittest.main(verbosity=2)
