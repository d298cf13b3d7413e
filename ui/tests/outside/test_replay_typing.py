"""Typing as it reaches a program on a real desktop, replayed from outside beside plain Qt's edit
field (plain_qt) on the same desktop, with ibus and with fcitx5:

- keys faster than the input method answers: a burst 1 ms apart (a key macro, a remote
  desktop), keys 40 ms apart while the Hangul engine's process is held up, and keys 30 ms
  apart while the program itself is held up: the text must be what the keys spell, as in
  plain Qt, and a list's search must find what they spell;
- keys typed into a program held up as another program's window takes the keyboard, and a
  syllable composed as the keyboard leaves and comes back while the program is held up;
- a Hanja candidate chosen from the keyboard, and (ibus) one clicked in Hanja mode, as the
  panel's candidate window does: the Hanja replaces the syllable;
- a choice field's drop-down opened through its accessibility action while another program
  is active: that program keeps the keyboard, as with plain Qt's.

The text expected is what the keys spell on the 2-set keyboard (hangul.py); the same keys
typed into plain Qt's field must spell it too, which shows the engine agrees."""

import os
import unittest

import gnome
import hangul
import outside
import test_hangul

BURST, CALM = 1, 30  # ms between keys

# Keys into an edit field: (name, keys, ms apart, tries, how the keys are held up), each try
# spelled exactly. Held up: None, "engine" (its process stopped for 0.2 s as the keys are
# sent), or "program" (the program's stopped for 0.6 s). Tries: the fault showed in 13 of 16
# tries (다동) and 6 of 8 (전기실) at 1 ms.
SEQUENCES = [
    ("gaga_burst", "r k r k", BURST, 2, None),
    ("consonant_deleted_burst", "r BackSpace", BURST, 2, None),
    ("syllable_deleted_burst", "r k BackSpace BackSpace", BURST, 2, None),
    ("dadong_burst", "e k e h d", BURST, 4, None),
    ("jeongisil_burst", "w j s r l t l f", BURST, 4, None),
    ("gaga_engine_held_up", "r k r k", 40, 1, "engine"),
    ("consonant_deleted_engine_held_up", "r BackSpace", 40, 1, "engine"),
    ("syllable_deleted_engine_held_up", "r k BackSpace BackSpace", 40, 1, "engine"),
    ("dadong_engine_held_up", "e k e h d", 40, 1, "engine"),
    ("final_deleted_program_held_up", "r k e BackSpace", 30, 1, "program"),
    ("syllable_deleted_program_held_up", "r k BackSpace BackSpace", 30, 1, "program"),
]
HOLD_UP = {"engine": 0.2, "program": 0.6}  # seconds
MARK = "1"  # typed before and after the keys: once the last shows, every key before was handled
END = "2"  # typed last where keys may have deleted a MARK

# Keys the user types to convert a syllable with the keyboard (F9 is the Hanja key of both
# engines; a number picks a candidate of the list), and the candidate they pick.
HANJA_KEYS = [("first", ("g", "k", "s"), "1", 0), ("second", ("g", "k", "s"), "2", 1)]


# The bursts are typed on X11 only, and so are the keys that reach a program held up: it
# takes them all at once as it goes on, as a burst.
ON_X11_ONLY = outside.only_on_x11(
    "on Wayland keys that reach the program at once (sent through wayvnc 1 ms apart, or to a "
    "program held up) reach the Hangul engine out of order for plain Qt too (sway 1.7, wayvnc "
    "0.5.0, ibus: 저닉실 for 전기실, ㄱㄷ for r k e BackSpace)")


class ReplayTyping:
    def setUp(self):
        if self.input_method == "ibus":
            self.desktop.run(["ibus", "engine", "hangul"])  # Hangul mode, whatever came before
        super().setUp()
        path = os.environ.get("PLAIN_QT") or os.path.join(
            os.path.dirname(self.program_path), "plain_qt")
        self.plain = self.desktop.program(path, name="plain_qt")
        self.addCleanup(self.plain.stop)
        self.desktop.place(self.window_of(self.plain), 0, 760, 300, 110)
        self.plain_box = self.plain.find("combo box")
        self.plain_field = self.plain.child(self.plain_box, "text")
        self.free = self.app.control("free-text box")

    # Typing -------------------------------------------------------------------------------

    def start_in(self, app, field):
        """Clicks the field, empties it and types MARK into it."""
        app.click(field)
        outside.wait_until(lambda: app.is_focused(field), f"{app.name}'s field focused")
        self.restart_in(app, field)

    def restart_in(self, app, field):
        """Empties the focused field and types MARK into it; plain Qt's field completes no
        item on it (its items are 가동, 나동, 본관)."""
        self.desktop.keys("ctrl+a", "BackSpace", MARK)
        app.expect(lambda: app.value(field), MARK, f"{app.name}'s field emptied, then {MARK}")

    def type_into(self, app, field, keys, pace, held):
        """Types MARK, the keys, then MARK again; returns what the field reads once the last
        MARK shows."""
        self.start_in(app, field)

        def send():
            self.desktop.keys_paced(*((key, pace) for key in keys))

        if held == "engine":
            self.desktop.held_up(self.desktop.engine_pids(), HOLD_UP[held], send)
        elif held == "program":
            self.desktop.held_up([app.process.pid], HOLD_UP[held], send)
        else:
            send()
        self.desktop.keys(MARK)
        return self.settled(app, field)

    def settled(self, app, field):
        """What the field reads between the two MARKs once both are in and nothing is
        composed. Where the last MARK lands beside the syllable it ends is ibus's own race (a
        key the engine passes on can overtake the commit before it, ibus issue 2601): plain
        Qt 6.8 with ibus 1.5.32 read 1전기1실 under load, so the MARKs are taken out."""
        last = [None]

        def ended():
            last[0] = app.value(field)
            return last[0].count(MARK) == 2 and not self.desktop.composing()

        try:
            outside.wait_until(ended, f"{app.name}'s field to hold both {MARK}s")
        except outside.Timeout:
            raise AssertionError(f"{self.input_method}: {app.name}'s field never held the two "
                                 f"{MARK}s typed around the keys; it reads {last[0]!r}") from None
        return last[0].replace(MARK, "")

    def check_sequence(self, keys, pace, tries, held):
        keys = keys.split()
        expected = hangul.spell(keys)
        how = f"{' '.join(keys)}, {pace} ms apart" + (f", {held} held up" if held else "")
        for attempt in range(tries):
            plain = self.type_into(self.plain, self.plain_field, keys, pace, held)
            ours = self.type_into(self.app, self.free, keys, pace, held)
            # Where the engine spells the keys otherwise for plain Qt too (seen once with ibus
            # and the program held up: ㅏ for r k BackSpace BackSpace), plain Qt decides.
            self.assertIn(ours, (expected, plain),
                          f"{self.input_method}, try {attempt + 1}: {how}: free-text box "
                          f"(plain Qt's field read {plain!r})")

    # Cases --------------------------------------------------------------------------------

    def test_the_engine_spells_as_the_model(self):
        """Every sequence the model (hangul.py) is measured by spells in plain Qt's field what
        the model spells: the expectations here follow the engine in use, on this release."""
        self.start_in(self.plain, self.plain_field)
        for keys, _ in test_hangul.SPELLED + test_hangul.PAIRS:
            self.restart_in(self.plain, self.plain_field)
            self.desktop.keys(*keys.split(), MARK)
            self.assertEqual(self.settled(self.plain, self.plain_field),
                             hangul.spell(keys.split()),
                             f"{self.input_method}: {keys} in plain Qt's field")

    @ON_X11_ONLY
    def test_a_burst_in_a_list_searches_for_what_it_spells(self):
        """닫힌 문 and 다동 1 filed; 다동 typed into the work pool 1, 3 and 5 ms apart must
        select 다동 1 each time."""
        lines = [("닫힌 문", "e k e g l s space a n s"), ("다동 1", "e k e h d space 1")]
        pool = self.app.control("work pool")
        for filed, (line, keys) in enumerate(lines, 1):
            self.app.click(self.free)
            self.desktop.keys("ctrl+a", "BackSpace", *keys.split())
            self.app.click(self.app.control("free-text file button"))
            self.app.expect(lambda: self.app.items(pool)[filed - 1:], [line], f"{line} filed")
        other = self.app.control("complaint record")
        for pace in (1, 3, 5):
            self.app.click(other)  # away and back: the next search starts afresh
            self.app.click(pool)
            outside.wait_until(lambda: self.app.is_focused(pool), "the work pool focused")
            self.desktop.keys_paced(*((key, pace) for key in "e k e h d".split()))
            self.app.expect(lambda: self.app.selected(pool), ["다동 1"],
                            f"{self.input_method}: work pool after 다동 typed {pace} ms apart")

    def leave_busy(self, app, field, other, other_field, before, held_keys, back_held=False):
        """Types the keys before into the field, then, the program held up, the held keys and
        a click in the other program's field; back by the window manager (while still held
        up when back_held), END is typed at the end. Returns what the field reads once END
        shows, without the MARKs and END."""
        self.start_in(app, field)
        typed = [MARK, *before.split()]
        mark = self.desktop.input_focus_mark()
        self.desktop.keys(*typed)
        if before:
            app.expect(self.desktop.composing, hangul.spell(before.split())[-1],
                       f"{app.name}: composing")
        self.desktop.wait_release_handed(mark, typed[-1], app.name)
        window = self.window_of(app)

        def send():
            if held_keys:
                self.desktop.keys_paced(*((key, CALM) for key in held_keys.split()))
            other.click(other_field)
            outside.wait_until(lambda: self.desktop.active_window() != window,
                               f"{other.name}'s window active")
            if back_held:
                self.desktop.activate(window)

        self.desktop.held_up([app.process.pid], HOLD_UP["program"], send)
        if not back_held:
            outside.wait_until(lambda: other.is_focused(other_field), f"{other.name}'s field")
            self.desktop.activate(window)
        try:
            outside.wait_until(lambda: app.is_focused(field), f"{app.name}'s field again")
        except outside.Timeout:
            control = app.focused()
            raise AssertionError(
                f"{app.name}'s field not focused again: its window {app.states(app.window)}, "
                f"the active window {self.desktop.active_window()} (its own {window}), the "
                f"focused control {control and (control.get_role_name(), control.get_name())}"
            ) from None
        self.desktop.keys("End", END)
        read = [None]

        def ended():
            read[0] = app.value(field)
            return read[0].endswith(END) and not self.desktop.composing()

        outside.wait_until(ended, f"{app.name}'s field to end with {END}")
        return read[0].replace(MARK, "").replace(END, "")

    @ON_X11_ONLY
    def test_keys_typed_into_a_busy_program_as_another_window_takes_the_keyboard(self):
        """The program held up while keys are typed into it, then another program's field
        clicked: once the window is back the field holds what the keys spelled, where the
        input method had them before it saw the other window take the keyboard."""
        cases = [
            # The input method answers the keys after the click: ibus re-splits 닫 into 다
            # with 다 composing (the program once kept the 닫 too: 닫다닫다동).
            ("", "e k e k e h d", hangul.spell("e k e k e h d".split())),
            # The input method ends 동 as the other window takes the keyboard, before the
            # program hands it the Backspaces, and hands them back: they delete 동, 가 and a
            # MARK, in plain Qt too (ibus 1.5.27 and fcitx5 5.0.21). Plain Qt decides.
            ("r k e h d", "BackSpace BackSpace BackSpace", None),
        ]
        for before, held_keys, expected in cases:
            plain = self.leave_busy(self.plain, self.plain_field, self.app, self.free, before,
                                    held_keys)
            ours = self.leave_busy(self.app, self.free, self.plain, self.plain_field, before,
                                   held_keys)
            self.assertEqual(ours, plain if expected is None else expected,
                             f"{self.input_method}: {before} then, held up, {held_keys} and a "
                             f"click in another window (plain Qt's field read {plain!r})")

    @unittest.skipIf(outside.DISPLAY == "gnome" and gnome.shell_version() < 48,
                     "GNOME 43: after the keyboard left and came back while plain Qt 6.4.2 was "
                     "held up, its field was not focused again, or the keys typed next did not "
                     "reach it (2 of about 15 runs beside other tests), so it is no measure")
    def test_a_syllable_survives_the_keyboard_leaving_and_coming_back_to_a_busy_program(self):
        """가 typed, 동 composed; the program held up while another program's window takes the
        keyboard and gives it back: the field holds 가동. The input method clears 동 as the
        keyboard leaves, and plain Qt takes the clear for a deletion (it reads 가 with ibus and
        fcitx5 on X11, ibus on sway)."""
        plain = self.leave_busy(self.plain, self.plain_field, self.app, self.free, "r k e h d",
                                "", back_held=True)
        ours = self.leave_busy(self.app, self.free, self.plain, self.plain_field, "r k e h d", "",
                               back_held=True)
        self.assertEqual(ours, "가동", f"{self.input_method}: the free-text box (plain Qt's "
                                      f"field read {plain!r})")

    def pick_hanja_with_keys(self, keys, number, index):
        candidate = hangul.hanja(hangul.spell(keys))[index]
        results = []
        for app, field in ((self.plain, self.plain_field), (self.app, self.free)):
            self.start_in(app, field)
            self.desktop.keys(*keys)
            app.expect(self.desktop.composing, hangul.spell(keys), f"{app.name}: composing")
            self.desktop.keys("F9", number, MARK)
            results.append(self.settled(app, field))
        self.assertEqual(results, [candidate] * 2,
                         f"{self.input_method}: {' '.join(keys)} F9 {number} (plain Qt's "
                         f"field, free-text box)")

    def test_a_hanja_candidate_clicked_in_hanja_mode_replaces_the_syllable(self):
        """ibus-hangul's Hanja mode shows the candidates of the syllable being composed as it
        is typed; a click on one (the panel's CandidateClicked) clears the syllable and
        commits the Hanja: 한 typed, 韓 clicked, the field reads 韓."""
        if self.input_method != "ibus":
            self.skipTest("fcitx5 is run without a panel to click, and its input contexts "
                          "take candidate choices only from the program that owns them")
        panel = self.desktop.ibus_panel()
        keys = ("g", "k", "s")
        results = []
        for app, field in ((self.plain, self.plain_field), (self.app, self.free)):
            self.start_in(app, field)
            panel.set_property("hanja_mode", True)
            try:
                self.desktop.keys(*keys)
                app.expect(self.desktop.composing, "한", f"{app.name}: composing")
                # The panel is sent the engine's table apart from the text composed: 下 夏,
                # those of 하, still showed as 한 was read (beside busy processes).
                app.expect(lambda: panel.candidates()[:2], hangul.hanja("한")[:2],
                           "the Hanja candidates of 한")
                panel.click(0)
                outside.wait_until(lambda: not self.desktop.composing(),
                                   "the syllable to end on the click")
            finally:
                panel.set_property("hanja_mode", False)
            self.desktop.keys(MARK)
            results.append(self.settled(app, field))
        self.assertEqual(results, ["韓"] * 2,
                         "ibus: 한 in Hanja mode, 韓 clicked (plain Qt's field, free-text box)")

    def window_of(self, app):
        return outside.wait_until(lambda: self.desktop.windows(pid=app.process.pid),
                                  f"{app.name}'s window")[0]

    @outside.only_on_x11("on Wayland (sway 1.7, Qt 6.4.2) a drop-down opened by its action in "
                         "a window that is not active takes the keyboard or not by the order of "
                         "openings, plain Qt's as the program's (with fcitx5 part of the keys "
                         "reached it once: ㅁ for 마)")
    def test_the_drop_down_opened_by_its_action_leaves_the_keyboard_to_the_active_program(
            self):
        """A drop-down opened through AT-SPI (ShowMenu) while another program's window is
        active leaves that window active, and keys typed then reach no field of the program
        whose drop-down it is. Plain Qt 6.4.2's, opened while the program is active, keeps the
        program's window active (X's active window) and takes the keys into its open list
        (they reach no field); then the building field's, while plain Qt's window is active."""
        # The program's open drop-down takes Korean typed into it in its edit part, as it
        # does when opened from the keyboard; no other field of the program may change.
        building = self.app.find("combo box", "건물")
        cases = [(self.app, self.free, self.plain, self.plain_box,
                  [self.plain_field, self.plain_box]),
                 (self.plain, self.plain_field, self.app, building, [self.free, building])]
        for active, field, opened, box, opened_fields in cases:
            self.start_in(active, field)
            window = self.window_of(active)
            outside.wait_until(lambda: self.desktop.active_window() == window,
                               f"{active.name}'s window active")
            before = [opened.value(f) for f in opened_fields]
            choices = opened.child(box, "list")
            opened.do_action(box, "ShowMenu")
            outside.wait_until(lambda: opened.is_showing(choices),
                               f"{opened.name}'s drop-down opened by ShowMenu")
            self.desktop.keys("a", "k")
            opened.do_action(box, "ShowMenu")
            outside.wait_until(lambda: not opened.is_showing(choices),
                               f"{opened.name}'s drop-down closed by ShowMenu again")
            self.desktop.keys(MARK)
            what = f"{self.input_method}: {opened.name}'s drop-down opened by ShowMenu"
            # The open list took the keys (plain Qt's searched it, the program's composed in
            # its edit part), and the list closed without a pick: nothing reached the field.
            self.assertEqual(self.settled(active, field), "",
                             f"{what}: {active.name}'s field")
            self.assertEqual([opened.value(f) for f in opened_fields], before,
                             f"{what}: {opened.name}'s fields")
            self.assertEqual(self.desktop.active_window(), window,
                             f"{what}: the active window ({active.name}'s: {window})")


def _add_cases():
    for name, keys, pace, tries, held in SEQUENCES:
        def test(self, args=(keys, pace, tries, held)):
            self.check_sequence(*args)

        if pace == BURST or held == "program":
            test = ON_X11_ONLY(test)

        test.__doc__ = (f"{keys}, {pace} ms apart" + (f", {held} held up" if held else "")
                        + f": spelled as in plain Qt ({tries} tries)")
        setattr(ReplayTyping, f"test_{name}", test)
    for name, keys, number, index in HANJA_KEYS:
        def test(self, args=(keys, number, index)):
            self.pick_hanja_with_keys(*args)

        test.__doc__ = f"{''.join(keys)}, F9, {number}: candidate {number} replaces it"
        setattr(ReplayTyping, f"test_hanja_{name}_candidate_by_number", test)


_add_cases()


class IbusReplayTypingTest(ReplayTyping, outside.TestCase):
    input_method = "ibus"


class Fcitx5ReplayTypingTest(ReplayTyping, outside.TestCase):
    input_method = "fcitx5"


if __name__ == "__main__":
    unittest.main(verbosity=2)
