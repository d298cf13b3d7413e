"""Korean typed through real input methods, ibus with ibus-hangul and fcitx5 with fcitx5-hangul
and its Qt 6 front end: a syllable still being composed when the focus leaves its field ends up
in the field exactly once, whatever takes the focus away, and is filed once; completing a
choice while its last syllable is composed works as before; Latin typing is unchanged."""

import unittest

import kwin
import outside
from form_checks import GADONG, ITEM, FormChecks


class Composing(FormChecks):
    """The cases, run once with each input method (the classes at the end)."""

    # Ways the focus leaves the free-text box while 동 is composed: (name, prepare, leave).
    # prepare runs before typing, leave right after it; the lower 확 인 is clicked last.
    WAYS = [
        ("button", "a click on a button", None, None),
        ("field", "a click on another field", None,
         lambda t: t.app.click(t.text_of("item field"))),
        ("list", "a click on a list", None, lambda t: t.app.click(t.app.control("work pool"))),
        ("tab", "Tab", None, lambda t: t.desktop.keys("Tab")),
        ("context_menu", "the field's context menu closed with Esc", None,
         lambda t: t.context_menu()),
        ("other_window", "another program's window clicked, then back",
         lambda t: t.open_other_window(), lambda t: t.click_other_window_and_back()),
        ("alt_tab", "Alt+Tab to another program and back", lambda t: t.open_other_window(),
         lambda t: t.alt_tab_and_back()),
        ("minimised", "the window minimised and restored", None,
         lambda t: t.minimise_and_restore()),
        ("print_dialog", "the print dialog opened from the keyboard", None,
         lambda t: t.print_dialog()),
    ]

    # Choice fields completing while the last syllable is composed: (name, role, keys, that
    # syllable, the field's text once filed, the filed line).
    COMPLETIONS = [
        ("building", "building field", ("s", "k", "e", "h", "d"), "동", "나동",
         outside.complaint_line("나동", "", "", ITEM, "ComboBox3")),
        ("item", "item field", ("g", "k", "f", "f", "h"), "로", "할로겐 램프",
         outside.complaint_line("가동", "", "", "할로겐 램프", "ComboBox3")),
    ]

    def setUp(self):
        if self.input_method == "ibus":
            # ibus-hangul turns to Latin letters on Esc (closing a drop-down, say) and keeps
            # that for the next program; each case starts in Hangul mode, as a user would.
            self.desktop.run(["ibus", "engine", "hangul"])
        super().setUp()

    # Reading ------------------------------------------------------------------------------

    def free_text(self):
        return self.app.control("free-text box")

    # Acting -------------------------------------------------------------------------------

    def program_window(self):
        # Found once while shown: a minimised window is not found.
        if not hasattr(self, "program_window_id"):
            self.program_window_id = outside.wait_until(
                lambda: self.desktop.windows(pid=self.app.process.pid, title="Form1"),
                "the program's window")[0]
        return self.program_window_id

    def expect_active(self, active, what):
        self.app.expect(lambda: "active" in self.app.states(self.app.window), active, what)

    def activate_program(self):
        window = self.program_window()
        self.desktop.activate(window)
        self.expect_active(True, "the program's window active again")
        outside.wait_until(lambda: window in self.program_windows(), "the program's window shown")

    def open_other_window(self):
        """Another program's window beside the program's; the program then has the focus."""
        self.other = self.desktop.open_other_window("other")
        self.addCleanup(self.desktop.end, "other")
        self.activate_program()

    def click_other_window_and_back(self):
        self.desktop.click_in_window(self.other, 20, 10)
        self.expect_active(False, "the program's window after a click on another window")
        self.activate_program()

    def alt_tab_and_back(self):
        self.desktop.keys("alt+Tab")
        self.expect_active(False, "the program's window after Alt+Tab")
        self.desktop.keys("alt+Tab")
        self.expect_active(True, "the program's window after Alt+Tab again")

    def minimise_and_restore(self):
        window = self.program_window()
        x, y = self.app.center(self.free_text())
        shown = self.desktop.window_at(x, y)  # the window manager's frame of the program's
        self.desktop.minimize(window)
        self.expect_active(False, "the program's window minimised")
        self.activate_program()
        # Until the window manager has finished restoring it, a click does not reach it.
        outside.wait_until(lambda: self.desktop.window_at(x, y) == shown,
                           "the restored window under the pointer")

    def popups(self, role):
        return [p for p in self.app.find_all(role, within=self.app.root) if self.app.is_showing(p)]

    def program_windows(self):
        return self.desktop.windows(pid=self.app.process.pid)

    def context_menu(self):
        # A popup menu says that it shows; the application's children do not include it.
        shown = self.app.watch("object:state-changed:showing")
        menu_role = self.app.role("popup menu")
        self.app.click(self.free_text(), 3)
        menu = outside.wait_until(
            lambda: next((source for _, source in shown if source.get_role() == menu_role
                          and self.app.is_showing(source)), None), "the field's context menu")
        self.app.stop_watching(shown)
        if kwin.POP_UPS_TAKE_THE_KEYBOARD_WITH_A_KEY:
            # The first Esc in a menu opened by a click is lost on KWin 5.27 with fcitx5's Qt
            # module, in plain Qt 6.4.2 too (kwin.py): a user there closes it by a click.
            self.app.click(self.app.find("status bar"))
            outside.wait_until(lambda: not self.app.is_showing(menu),
                               "the context menu closed by a click elsewhere")
            return
        self.desktop.keys("Escape")
        outside.wait_until(lambda: not self.app.is_showing(menu), "the context menu closed by Esc")

    def print_dialog(self):
        self.desktop.keys("Tab")  # the print button comes next in the tab order
        self.app.expect(lambda: self.app.is_focused(self.app.control("print button")), True,
                        "the print button focused by Tab")
        self.desktop.keys("space")
        outside.wait_until(lambda: self.popups("dialog"), "the print dialog")
        self.desktop.keys("Escape")
        outside.wait_until(lambda: not self.popups("dialog"), "the print dialog closed by Esc")
        self.expect_active(True, "the program's window after the print dialog")

    def retype(self, role, keys):
        """Empties a choice field and types keys into it."""
        text = self.text_of(role)
        self.app.click(text)
        self.desktop.keys("ctrl+a", "BackSpace")
        self.expect_value(text, "", f"{role} emptied")
        self.desktop.keys(*keys)
        return text

    # Cases --------------------------------------------------------------------------------

    def leave_while_composing(self, prepare, leave, way):
        if prepare:
            prepare(self)
        free = self.free_text()
        self.app.click(free)
        self.expect_value(free, "", "free-text box after a click")
        self.desktop.keys(*GADONG)
        self.app.expect(self.desktop.composing, "동", f"{self.input_method}: composing")
        self.expect_value(free, "가", "free-text box while 동 is composed")
        self.leave_and_file(free, leave, way)

    def test_a_choice_field_drop_down_opened_and_closed_while_composing(self):
        # 신관 is no item of the building field: nothing completes it.
        building = self.retype("building field", ("t", "l", "s", "r", "h", "k", "s"))
        self.app.expect(self.desktop.composing, "관", f"{self.input_method}: composing")
        self.expect_value(building, "신", "building field while 관 is composed")
        self.desktop.keys("alt+Down")
        choices = self.app.child(self.app.control("building field"), "list")
        self.app.expect(lambda: self.app.is_showing(choices), True, "drop-down shown by Alt+Down")
        self.desktop.keys("Escape")
        self.app.expect(lambda: self.app.is_showing(choices), False, "drop-down closed by Esc")
        self.app.click(self.app.control("file button"))
        self.expect_filed(outside.complaint_line("신관", "", "", ITEM, "ComboBox3"))
        self.settle()
        self.assertEqual(self.app.value(building), "신관", "building field")

    def complete_while_composing(self, role, keys, last, completed, line):
        text = self.retype(role, keys)
        self.app.expect(self.desktop.composing, last, f"{self.input_method}: composing")
        self.app.click(self.app.control("file button"))
        self.expect_filed(line)
        self.settle()
        self.assertEqual(self.app.value(text), completed, role)

    def test_latin_typing_is_unchanged(self):
        free = self.free_text()
        self.app.click(free)
        self.expect_value(free, "", "free-text box after a click")
        self.desktop.keys(self.latin)  # the input method's switch to Latin letters
        self.desktop.type("FL 2")
        self.expect_value(free, "FL 2", "free-text box with Latin letters")
        self.app.click(self.text_of("item field"))
        self.app.click(self.app.control("free-text file button"))
        self.expect_filed("FL 2")
        self.assertEqual(self.app.value(free), "FL 2", "free-text box")
        self.assertEqual(self.app.value(self.text_of("item field")), ITEM, "item field")


def _add_cases():
    """One test per way and per completion, each on a freshly started program."""
    for key, way, prepare, leave in Composing.WAYS:
        def test(self, prepare=prepare, leave=leave, way=way):
            self.leave_while_composing(prepare, leave, way)

        test.__doc__ = f"가동 typed with 동 composed, then {way}: 가동 once"
        setattr(Composing, f"test_composing_then_{key}", test)
    for key, role, keys, last, completed, line in Composing.COMPLETIONS:
        def test(self, args=(role, keys, last, completed, line)):
            self.complete_while_composing(*args)

        test.__doc__ = f"{''.join(keys)} typed into {role}: completes to {completed}"
        setattr(Composing, f"test_completion_in_the_{key}_field", test)


_add_cases()


class IbusComposingTest(Composing, outside.TestCase):
    input_method = "ibus"
    latin = "shift+space"


class Fcitx5ComposingTest(Composing, outside.TestCase):
    input_method = "fcitx5"
    latin = "ctrl+space"


if __name__ == "__main__":
    unittest.main(verbosity=2)
