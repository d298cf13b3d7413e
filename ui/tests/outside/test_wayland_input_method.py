"""Korean typed the Wayland way, with no input method module in the program: Qt's Wayland
platform talks to the compositor (text-input-v3; on KWin also text-input-v2), which relays to
fcitx5's Wayland front end (input-method-v2; KWin: input-method-v1, fcitx5 started by KWin). A
syllable still being composed when the focus leaves its field ends up in the field exactly once,
and a choice field completes on it, as through fcitx5's Qt module.

Plain Qt composes this way from Qt 6.8 on (Debian 13: Qt 6.8.2, sway 1.10.1, fcitx5 5.1.12);
Qt 6.4's Wayland plugin has no text-input-v3, so with it nothing composes (letters arrive
raw), for plain Qt as for the program, and the tests are skipped. KWin 5.27.5 offers Qt 6.4's
text-input-v2, and there they run."""

import glob
import unittest

import outside
from form_checks import GADONG, ITEM, FormChecks


def qt_has_text_input_v3():
    libraries = glob.glob("/usr/lib/*/libQt6WaylandClient.so.6")
    return any(b"zwp_text_input_v3" in open(path, "rb").read() for path in libraries)


@unittest.skipIf(outside.DISPLAY not in ("wayland", "kwin"),
                 "the Wayland route to an input method")
@unittest.skipIf(outside.DISPLAY == "wayland" and not qt_has_text_input_v3(),
                 "Qt's Wayland plugin here has no text-input-v3 (Qt 6.4)")
class WaylandInputMethodTest(FormChecks, outside.TestCase):
    input_method = "fcitx5-wayland"

    def compose_gadong(self):
        """가동 typed into the free-text box: 가 shows, 동 is still being composed."""
        free = self.app.control("free-text box")
        self.app.click(free)
        self.expect_value(free, "", "free-text box after a click")
        self.desktop.keys(*GADONG)
        self.expect_value(free, "가", "free-text box while 동 is composed")
        return free

    # Ways the focus leaves the free-text box while 동 is composed: (name, what, leave).
    WAYS = [
        ("button", "a click on the button", None),
        ("field", "a click on another field", lambda t: t.app.click(t.text_of("item field"))),
        ("list", "a click on a list", lambda t: t.app.click(t.app.control("work pool"))),
        ("tab", "Tab", lambda t: t.desktop.keys("Tab")),
    ]

    def leave_while_composing(self, leave, way):
        self.leave_and_file(self.compose_gadong(), leave, way)

    def test_a_choice_field_completes_on_the_syllable_being_composed(self):
        building = self.text_of("building field")
        self.app.click(building)
        self.desktop.keys("ctrl+a", "BackSpace")
        self.expect_value(building, "", "building field emptied")
        self.desktop.keys("s", "k", "e", "h", "d")  # 나동, 동 still composed
        self.app.click(self.app.control("file button"))
        self.expect_filed(outside.complaint_line("나동", "", "", ITEM, "ComboBox3"))
        self.settle()
        self.assertEqual(self.app.value(building), "나동", "building field")


def _add_cases():
    for key, way, leave in WaylandInputMethodTest.WAYS:
        def test(self, leave=leave, way=way):
            self.leave_while_composing(leave, way)

        test.__doc__ = f"가동 typed with 동 composed, then {way}: 가동 once"
        setattr(WaylandInputMethodTest, f"test_composing_then_{key}", test)


_add_cases()


if __name__ == "__main__":
    unittest.main(verbosity=2)
