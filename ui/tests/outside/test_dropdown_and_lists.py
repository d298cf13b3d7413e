"""A choice field's open drop-down takes its keys as plain Qt's does, however it was opened: with
Alt+Down from the field, or by a screen reader's action (AT-SPI ShowMenu) while the keyboard is in
another control or in another program; with ibus, fcitx5 and no input method. The lists keep
every row one line high, and the keys that move a list's caret select where it rests, also after
a move. Each beside the same plain Qt control in plain_qt, on the same desktop."""

import os
import sys
import unittest

import gnome
import kwin
import outside


# Plain Qt's drop-down box (plain_qt) begins with the same two items as the building field.
FIRST, SECOND = "가동", "나동"

# The desktops whose display server gives an open drop-down's window the keyboard as it opens;
# sway 1.7 keeps it in the form's window, KWin 5.27 gives it with the first key (KWin 6 as it
# opens).
POPUP_TAKES_THE_KEYBOARD = ("x11", "gnome") + (("kwin",) if kwin.MAJOR >= 6 else ())
# Plain Qt is no measure of Enter right after 나 in a drop-down on GNOME 48 beside busy
# processes; the program is held to what it does otherwise.
ENTER_BEFORE_ITS_COMMIT_ON_GNOME_48 = (
    "ibus 1.5.32 on GNOME 48 at times answers Enter before it commits the syllable Enter ends: "
    "plain Qt 6.8.2's drop-down then picks the item it highlighted before 나 (가동 kept, 1 of "
    "some 20 runs beside busy processes; the program's drop-down ends 나 first)")


class Beside:
    """The program with plain_qt beside it, below it where neither covers the other."""

    def setUp(self):
        if self.input_method == "ibus":
            # ibus-hangul keeps Latin mode (Esc) from an earlier program; start in Hangul.
            self.desktop.run(["ibus", "engine", "hangul"])
        super().setUp()
        path = os.environ.get("PLAIN_QT") or os.path.join(
            os.path.dirname(self.program_path), "plain_qt")
        self.plain = self.desktop.program(path, name="plain_qt")
        self.addCleanup(self.plain.stop)
        self.desktop.place(self.x_window(self.plain), 0, 712, 300, 180)
        _, y, _, height = self.app.extents(self.app.window)
        outside.wait_until(lambda: self.plain.extents(self.plain.window)[1] >= y + height,
                           "plain_qt's window below the program's")

    def x_window(self, app):
        return outside.wait_until(lambda: self.desktop.windows(pid=app.process.pid),
                                  f"{app.name}'s window")[0]

    def active_x_window(self):
        """The window the window manager (or compositor) holds active."""
        return self.desktop.active_window()

    def programs(self):
        """(name, program, its drop-down box, its line edit) for the program and plain Qt."""
        return [("the program", self.app, self.app.control("building field"),
                 self.app.control("free-text box")),
                ("plain Qt", self.plain, self.plain.find("combo box"),
                 self.plain.find("text", "별도 입력"))]


class DropDownKeys(Beside):
    """The cases, run with each input method and without (the classes at the end)."""

    # The key pressed in the open drop-down, its second item highlighted, and whether plain
    # Qt 6.4.2 closes it then (Alt+Up moves the highlight up and leaves it open).
    KEYS = [("alt+Down", True), ("F4", True), ("Return", True), ("KP_Enter", True),
            ("Escape", True), ("alt+Up", False)]

    def rounds(self, app, field, key, closes):
        """Twice: Alt+Down from the field, Home and Down to the second item, the key (and Esc
        if it stays open). What the drop-down and the field then show."""
        text, choices = app.child(field, "text"), app.child(field, "list")
        seen = []
        for _ in range(2):
            mark = self.desktop.pop_up_mark()
            self.desktop.keys("alt+Down")
            app.expect(lambda: app.is_showing(choices), True, "drop-down shown by Alt+Down")
            self.desktop.pop_up_takes_the_keyboard(mark)
            self.desktop.keys("Home", "Down")
            app.expect(lambda: app.selected(choices), [SECOND], "the drop-down's highlight")
            self.desktop.keys(key)
            if closes:
                app.expect(lambda: app.is_showing(choices), False, f"drop-down closed by {key}")
                seen.append(("closed", app.value(text)))
            else:
                app.expect(lambda: app.selected(choices), [FIRST], f"highlight after {key}")
                seen.append(("open", app.is_showing(choices), app.value(text)))
                self.desktop.keys("Escape")
                app.expect(lambda: app.is_showing(choices), False, "drop-down closed by Esc")
        return seen

    # What plain Qt's drop-down shows after each key's rounds on X11, the keys taken in the
    # order above (the field keeps what the key before left: Esc leaves 나동 picked by Enter).
    # Qt 6.8.2 picks the highlighted item on Alt+Down and F4 as well; Qt 6.4.2 does not. On
    # Wayland plain Qt 6.4.2's stays open on Alt+Down (a fault of its Wayland plugin, sway 1.7),
    # so there the program is held to this; on X11 it is compared with plain Qt itself.
    PICKS_ON_CLOSE = outside.qt_version() >= (6, 8)
    PLAIN_QT_ON_X11 = {
        "alt+Down": [("closed", SECOND if PICKS_ON_CLOSE else FIRST)] * 2,
        "F4": [("closed", SECOND if PICKS_ON_CLOSE else FIRST)] * 2,
        "Return": [("closed", SECOND)] * 2,
        "KP_Enter": [("closed", SECOND)] * 2,
        "Escape": [("closed", SECOND)] * 2,
        "alt+Up": [("open", True, SECOND)] * 2,
    }

    # KWin: the field clicked after Esc closed the list read unfocused (1 run in 6 beside busy
    # processes): Esc's release had come before the list closed, and no key came after.
    @kwin.not_on_5(kwin.BACK_FROM_A_POP_UP)
    def test_keys_of_the_open_drop_down_as_in_plain_qt(self):
        for key, closes in self.KEYS:
            with self.subTest(key=key):
                seen = {}
                for name, app, field, _ in self.programs():
                    if name == "plain Qt" and outside.DISPLAY != "x11":
                        seen[name] = self.PLAIN_QT_ON_X11[key]
                        continue
                    app.click(app.child(field, "text"))
                    outside.wait_until(lambda: app.is_focused(app.child(field, "text")),
                                       f"{name}'s drop-down box to take the focus")
                    seen[name] = self.rounds(app, field, key, closes)
                self.assertEqual(seen["the program"], seen["plain Qt"],
                                 f"{key} in the open drop-down: the program, then plain Qt")

    @outside.only_on_x11("on Wayland (sway 1.7, Qt 6.4.2) a drop-down opened by its action in "
                         "a window that is not active takes the keyboard when opened first and "
                         "not when opened second, plain Qt's as the program's; once with fcitx5 "
                         "Esc then left it open and the next key reached neither program")
    def test_action_while_another_program_is_active(self):
        # Opened by its action while another program is active, a drop-down leaves the other
        # program active: after Esc the keys go on to the other program's line edit.
        for name, app, field, _ in self.programs():
            with self.subTest(opened_in=name):
                other = self.plain if app is self.app else self.app
                other_edit = other.find("text", "별도 입력")
                other.click(other_edit)
                outside.wait_until(lambda: other.is_focused(other_edit)
                                   and self.active_x_window() == self.x_window(other),
                                   "the other program active, its line edit focused")
                choices = app.child(field, "list")
                app.do_action(field, "ShowMenu")
                app.expect(lambda: app.is_showing(choices), True, f"{name}: drop-down shown")
                self.desktop.keys("Escape")
                app.expect(lambda: app.is_showing(choices), False, f"{name}: closed by Esc")
                before = other.value(other_edit)
                self.desktop.keys("7")
                other.expect(lambda: other.value(other_edit), before + "7",
                             f"the other program's line edit after 7 ({name}'s drop-down)")
                self.assertEqual(self.active_x_window(), self.x_window(other),
                                 f"the active window after {name}'s drop-down")


class KoreanOverTheFieldsText:
    """Hangul typed into a drop-down opened over the text the field shows (가동, as the window
    starts) moves the highlight to the item it begins, which Enter picks; Esc leaves the field
    as it was before the list opened; however the list opened: Alt+Down, F4, a click on the
    arrow. Plain Qt's drop-down on X11 is the measure, read beside the program's there; on
    Wayland plain Qt's stays open on Alt+Down (Qt 6.4.2), so the program is held to what plain
    Qt does on X11."""

    OPENINGS = ["alt+Down", "F4", "arrow"]
    # The key that closes the list after 나, and what the field then shows.
    CLOSINGS = [("Return", SECOND), ("Escape", FIRST)]

    def open_by(self, app, field, how):
        if how == "arrow":
            x, y, width, height = app.extents(field)
            self.desktop.click_at(x + width - 4, y + height // 2)
        else:
            self.desktop.keys(how)

    def korean_round(self, name, app, field, how, close):
        """Opens the list over 가동, types 나 and closes it with the key; the field's text, or
        None where plain Qt's input method never reached its open list."""
        text, choices = app.child(field, "text"), app.child(field, "list")
        if self.input_method == "ibus":
            # Esc turned ibus-hangul to Latin in the round before.
            self.desktop.run(["ibus", "engine", "hangul"])
        app.Atspi.EditableText.set_text_contents(text, FIRST)
        app.click(text)
        app.expect(lambda: app.is_focused(text), True, f"{name}: the field focused")
        app.expect(lambda: app.value(text), FIRST, f"{name}: the field before")
        waits = app is not self.app and self.input_method == "fcitx5"
        if waits:
            # Plain Qt's open drop-down is a window with an input context of its own, which
            # fcitx5 makes about 100 ms after it first has the focus, and keys typed before
            # pass it by (the program's composes at once): a user's pause is waited for here.
            # The window's context is the one focused before any drop-down opened (plain_qt
            # starts with each test); later rounds wait for it to have the focus back, as the
            # list closed in the round before may still hold it in fcitx5's account.
            if self.plain_window_context is None:
                self.plain_window_context = outside.wait_until(
                    lambda: self.fcitx5_focus("plain_qt"), "fcitx5 to focus plain Qt's window")
            outside.wait_until(lambda: self.fcitx5_focus("plain_qt") == self.plain_window_context,
                               "fcitx5 to focus plain Qt's window again")
        mark = self.desktop.pop_up_mark()
        self.open_by(app, field, how)
        app.expect(lambda: app.is_showing(choices), True, f"{name}: drop-down shown by {how}")
        self.desktop.pop_up_takes_the_keyboard(mark)
        if waits:
            try:
                outside.wait_until(
                    lambda: self.fcitx5_focus("plain_qt") not in (None, self.plain_window_context),
                    "fcitx5 to focus plain Qt's open drop-down")
            except outside.Timeout:
                # fcitx5's Qt module focuses a new window's context only if that window still
                # has the focus when fcitx5 answers its creation; under load it may not
                # (fcitx5-qt 5.0.16, seen on Debian 12 and 13 beside busy processes). Plain Qt
                # then takes Latin letters, which measures nothing: the round is left out.
                contexts = self.desktop.input_method.input_contexts(self.desktop)
                print(f"\n{name}, opened by {how}: fcitx5 never focused the open drop-down "
                      f"(the window's context {self.plain_window_context}), so plain Qt's "
                      f"round is not measured; fcitx5's contexts:\n{contexts}", file=sys.stderr)
                self.desktop.keys("Escape")
                app.expect(lambda: app.is_showing(choices), False, f"{name}: closed by Esc")
                return None
        self.desktop.keys("s", "k")
        app.expect(self.desktop.composing, "나", f"{name}, {self.input_method}: composing")
        self.desktop.keys(close)
        app.expect(lambda: app.is_showing(choices), False, f"{name}: closed by {close}")
        return app.value(text)

    def fcitx5_focus(self, program):
        """The input context fcitx5 holds focused for the program, or None."""
        for line in self.desktop.input_method.input_contexts(self.desktop).splitlines():
            if f"program:{program} " in line and "focus:1" in line:
                return line.split()[1]
        return None

    # KWin 5.27: the field clicked after Enter or Esc closed the list read unfocused (1 run in 5
    # beside busy processes), as in the keys' test above.
    @kwin.not_on_5(kwin.BACK_FROM_A_POP_UP)
    def test_korean_over_the_fields_text(self):
        self.plain_window_context = None
        programs = [p for p in self.programs()
                    if p[0] == "the program" or outside.DISPLAY == "x11"]
        for how in self.OPENINGS:
            for close, expected in self.CLOSINGS:
                for name, app, field, _ in programs:
                    seen = self.korean_round(name, app, field, how, close)
                    if seen is not None:
                        self.assertEqual(seen, expected, f"{name}: opened by {how}, 나, {close}")


class ActionWhileTypingElsewhere:
    """Hangul typed into a drop-down opened by its action while the keyboard is in a line edit
    of the same window chooses the item it begins, as in plain Qt on X11, and nothing reaches
    the line edit."""

    @kwin.not_on_5(kwin.FIRST_KEY_IN_A_POP_UP)
    def test_action_while_the_keyboard_is_in_another_control(self):
        for name, app, field, edit in self.programs():
            with self.subTest(program=name):
                if name == "plain Qt" and outside.DISPLAY == "wayland":
                    self.skipTest("on Wayland (sway 1.7, Qt 6.4.2) plain Qt's drop-down opened "
                                  "this way gets neither the input method's text nor Enter")
                if name == "plain Qt" and outside.DISPLAY == "gnome" and \
                        gnome.shell_version() >= 48:
                    self.skipTest(ENTER_BEFORE_ITS_COMMIT_ON_GNOME_48)
                text, choices = app.child(field, "text"), app.child(field, "list")
                # The text is set once the click is handled: the program empties its free-text
                # box as the button is released, and the box reads focused from the press on
                # (on Wayland "Edit1" set in between was emptied; plain Qt empties nothing).
                # The click gives the line edit the keyboard unless it has it (a control of a
                # window that is not the active one reads unfocused).
                moved = not app.is_focused(edit)
                mark = self.desktop.input_focus_mark()
                app.click(edit)
                if app is self.app:
                    app.expect(lambda: (app.value(edit), app.is_focused(edit)), ("", True),
                               f"{name}'s line edit after a click (its text, focused)")
                else:
                    app.expect(lambda: app.is_focused(edit), True, f"{name}'s line edit focused")
                app.Atspi.EditableText.set_text_contents(edit, "Edit1")
                app.expect(lambda: app.value(edit), "Edit1", f"{name}: the line edit")
                # The program's twice: the second opening starts from the keyboard given back
                # by the first. Plain Qt 6.4.2's second opening kept 나동 for 가 and Enter
                # (X11, ibus), so it is no measure there.
                rounds = [("s k", "나", SECOND), ("r k", "가", FIRST)]
                if name == "plain Qt":
                    rounds = rounds[:1]
                for keys, syllable, item in rounds:
                    # Counted from the focus the click (or the last round's Enter) gave the
                    # line edit, once the input method has been told of it.
                    self.desktop.input_method_caught_up(mark, name, moved)
                    focused_before = self.desktop.input_focus_count()
                    app.do_action(field, "ShowMenu")
                    app.expect(lambda: app.is_showing(choices), True, f"{name}: drop-down shown")
                    # The input method is told of each focus change the opening brings (fcitx5
                    # makes its input context for a new window about 100 ms late), as a user's
                    # pause gives it time: the program's box taking the keyboard on Wayland,
                    # where the form stays the focus window, and the drop-down's own window
                    # where the display gives it the keyboard. GNOME 43 gives it once mutter
                    # enters the popup's surface: a key typed before that composed in the box,
                    # and Qt 6.4.2 ended the syllable there as the popup took the keyboard
                    # (ㄴ, then ㅏ in the list; plain Qt composes in the line edit then).
                    changes = (app is self.app and outside.DISPLAY != "x11") + (
                        outside.DISPLAY in POPUP_TAKES_THE_KEYBOARD)
                    outside.wait_until(
                        lambda: self.desktop.input_focus_count() >= focused_before + changes,
                        "the input method to take the open drop-down")
                    self.desktop.keys(*keys.split())
                    app.expect(self.desktop.composing, syllable,
                               f"{self.input_method}: composing")
                    mark, moved = self.desktop.input_focus_mark(), True
                    self.desktop.keys("Return")
                    app.expect(lambda: app.is_showing(choices), False, f"{name}: closed by Enter")
                    app.expect(lambda: app.value(text), item,
                               f"{name}: the field after {syllable} Enter")
                    outside.wait_until(lambda: app.is_focused(edit),
                                       f"{name}'s line edit focused again")
                self.desktop.keys("Return")
                app.expect(lambda: app.value(edit), "Edit1", f"{name}: the line edit")
                self.assertEqual(app.value(text), rounds[-1][2], f"{name}: the field at the end")


class DropDownsInARow:
    """Drop-downs opened one after another by their action while the keyboard is in the
    free-text box give it back there once closed, however many opened, on every session (but
    KWin's with fcitx5, which loses the first Esc there)."""

    def close_with_esc(self, top, below):
        """Esc closes the top drop-down; on X11 with Qt 6.4.2 the one below closes with it, with
        Qt 6.8.2 it stays open for a second Esc, and what is typed into it (나, or 8 with no
        input method) only searches it. On Wayland the one below closed as the top one opened:
        there a popup nests only in the topmost (with both open, Qt 6.4.2 ended with SIGSEGV
        on GNOME 43 as Esc closed the top one)."""
        for opened in (top, below):
            choices = self.app.child(self.app.control(opened), "list")
            if self.app.is_showing(choices):
                if opened == below:
                    self.desktop.keys(*(("s", "k") if self.input_method else ("8",)))
                self.desktop.keys("Escape")
            self.app.expect(lambda: self.app.is_showing(choices), False, f"{opened}: closed")

    def test_two_drop_downs_opened_by_their_action_give_the_keyboard_back(self):
        if kwin.POP_UPS_TAKE_THE_KEYBOARD_WITH_A_KEY and self.input_method:
            # Esc, the first key in the drop-down opened by its action, is lost there (6 of 6).
            self.skipTest(kwin.FIRST_KEY_IN_A_POP_UP)
        edit = self.app.control("free-text box")
        self.app.click(edit)  # which empties it
        self.app.expect(lambda: (self.app.is_focused(edit), self.app.value(edit)), (True, ""),
                        "the free-text box focused and emptied by the click")
        for opened in ("building field", "item field"):
            choices = self.app.child(self.app.control(opened), "list")
            self.app.do_action(self.app.control(opened), "ShowMenu")
            self.app.expect(lambda: self.app.is_showing(choices), True, f"{opened}: shown")
        if outside.DISPLAY != "x11":
            below = self.app.child(self.app.control("building field"), "list")
            self.app.expect(lambda: self.app.is_showing(below), False,
                            "the building field's drop-down, as the item field's opened")
        self.close_with_esc("item field", "building field")
        # On KWin 5.27 the field the keys go back to may read unfocused, before the next key and
        # after it, while that key reaches it: the program's 10 of 150 runs beside busy
        # processes; plain Qt 6.4.2's line edit 1 of 150, a drop-down opened by its action over
        # it and closed by Esc. There the 7 shows where the keyboard went back.
        if not kwin.POP_UPS_TAKE_THE_KEYBOARD_WITH_A_KEY:
            self.app.expect(lambda: self.app.is_focused(edit), True, "the free-text box focused")
        self.desktop.keys("7")
        self.app.expect(lambda: self.app.value(edit), "7", "the free-text box after 7")
        for field, text in (("building field", "가동"), ("item field", "FL 32w 형광등")):
            self.assertEqual(self.app.value(self.app.control(field)), text, field)

    @kwin.not_on_5(kwin.DROP_DOWN_OVER_A_CLOSING_ONE)
    @gnome.not_from(48, gnome.DROP_DOWN_BY_ACTION_AFTER_KEYS)
    def test_a_drop_down_opened_by_its_action_over_an_open_one_gives_the_keyboard_back(self):
        """The room field's list open from the keyboard, the building field's opened over it
        by its action, Esc until both are closed: the keys go to the room field again."""
        edit = self.app.child(self.app.control("room field"), "text")
        self.app.click(edit)
        self.app.expect(lambda: self.app.is_focused(edit), True, "the room field focused")
        self.desktop.keys("alt+Down")
        for opened in ("room field", "building field"):
            choices = self.app.child(self.app.control(opened), "list")
            if opened == "building field":
                self.app.do_action(self.app.control(opened), "ShowMenu")
            self.app.expect(lambda: self.app.is_showing(choices), True, f"{opened}: shown")
        self.close_with_esc("building field", "room field")
        self.desktop.keys("7")
        self.app.expect(lambda: self.app.value(edit), "7", "the room field after 7")
        self.assertEqual(self.app.value(self.app.control("building field")), "가동",
                         "the building field")


class NoInputMethodDropDownTest(DropDownsInARow, DropDownKeys, outside.TestCase):
    input_method = None


class IbusDropDownTest(DropDownsInARow, KoreanOverTheFieldsText, ActionWhileTypingElsewhere, DropDownKeys, outside.TestCase):
    input_method = "ibus"


class Fcitx5DropDownTest(DropDownsInARow, KoreanOverTheFieldsText, ActionWhileTypingElsewhere, DropDownKeys, outside.TestCase):
    input_method = "fcitx5"


class ListsTest(Beside, outside.TestCase):
    def heights(self, app, list_control):
        return [self.app.Atspi.Component.get_extents(item, self.app.Atspi.CoordType.SCREEN).height
                for item in app.children(list_control)]

    def file_free_text(self, typed):
        free_text = self.app.control("free-text box")
        self.app.click(free_text)
        self.desktop.keys("ctrl+a", "BackSpace")
        self.desktop.type(typed)
        self.app.expect(lambda: self.app.value(free_text), typed, "free-text box")
        self.app.click(self.app.control("free-text file button"))

    def test_an_entry_with_line_breaks_leaves_every_row_one_line(self):
        record, pool = self.app.control("complaint record"), self.app.control("work pool")
        self.file_free_text("hall")
        self.app.expect(lambda: self.app.items(pool), ["hall"], "work pool")
        one_line = self.heights(self.app, pool)[0]
        # Pasted into the free-text box, copied from plain Qt's line edit.
        text = "첫 줄\n둘째 줄\n셋째 줄"
        plain_edit = self.plain.find("text", "별도 입력")
        self.plain.Atspi.EditableText.set_text_contents(plain_edit, text)
        self.plain.click(plain_edit)
        self.desktop.keys("ctrl+a", "ctrl+c")
        free_text = self.app.control("free-text box")
        self.app.click(free_text)
        self.desktop.keys("ctrl+a", "ctrl+v")
        self.app.expect(lambda: self.app.value(free_text), text, "free-text box after a paste")
        self.app.click(self.app.control("free-text file button"))
        for name, listed in (("complaint record", record), ("work pool", pool)):
            self.app.expect(lambda: self.app.items(listed), ["hall", text], name)
            self.app.expect(lambda: self.heights(self.app, listed), [one_line, one_line],
                            f"{name}: the rows' heights")
        # Plain Qt lays the entry out in lines, its row three lines high (its list's rows are
        # not of one size).
        plain_list = self.plain.find("list", "민원내역")
        self.plain.click(self.plain.find("push button", "확 인"))
        self.plain.expect(lambda: self.plain.items(plain_list)[-1:], [text], "plain Qt's list")
        plain_rows = self.heights(self.plain, plain_list)
        self.assertGreater(plain_rows[-1], 2 * plain_rows[0], "plain Qt's row of three lines")

    def caret_keys_select_after_a_move(self, key):
        """> and then the key in the work pool, < and then the key in the work selection: the
        entry moved is the one beside which the caret cannot move on that key (the first for
        Home and PageUp, the last for End), and the key selects where the caret rests, so that
        the next > or < moves that entry."""
        entries = ["alpha", "bravo", "charlie", "delta"]
        for entry in entries:
            self.file_free_text(entry)
        pool, chosen = self.app.control("work pool"), self.app.control("work selection")
        self.app.expect(lambda: self.app.items(pool), entries, "work pool")
        lists = {"work pool": list(entries), "work selection": []}
        row = -1 if key == "End" else 0
        for source, target, button in (("work pool", "work selection", "move button"),
                                       ("work selection", "work pool", "back button")):
            source_control = self.app.control(source)

            def move(entry, after):
                self.app.click(self.app.control(button))
                lists[source].remove(entry)
                lists[target].append(entry)
                self.app.expect(lambda: (self.app.items(pool), self.app.items(chosen)),
                                (lists["work pool"], lists["work selection"]),
                                f"the lists after {after} and {button}")

            moved = lists[source][row]
            self.app.click(self.app.children(source_control)[row])
            self.app.expect(lambda: self.app.selected(source_control), [moved],
                            f"{source} after a click")
            move(moved, "a click")
            self.assertEqual(self.app.selected(source_control), [], f"{source} after the move")
            self.app.tab_to(source_control, source)
            self.desktop.keys(key)
            expected = lists[source][row]
            self.app.expect(lambda: self.app.selected(source_control), [expected],
                            f"{source} after {key}")
            move(expected, key)

    def test_plain_qt_selects_only_where_the_caret_moves(self):
        # Beside: in plain Qt's list, its caret on an entry left unselected by Ctrl+Space, a
        # key that leaves the caret there selects nothing; one that moves it selects.
        plain_list = self.plain.find("list", "민원내역")
        self.plain.click(self.plain.children(plain_list)[1])
        self.plain.expect(lambda: self.plain.selected(plain_list), ["나동 2"], "a click")
        for first, caret, key, selected in (("End", "Home", "Home", []),
                                            ("End", "Home", "Prior", []),
                                            ("Home", "End", "End", []),
                                            ("End", "Home", "Down", ["나동 2"])):
            with self.subTest(key=key, caret=caret):
                self.desktop.keys(first, caret)
                self.plain.expect(lambda: self.plain.selected(plain_list),
                                  ["가동 1" if caret == "Home" else "다동 3"], f"after {caret}")
                self.desktop.keys("ctrl+space")
                self.plain.expect(lambda: self.plain.selected(plain_list), [], "Ctrl+Space")
                self.desktop.keys(key)
                self.plain.expect(lambda: self.plain.selected(plain_list), selected,
                                  f"plain Qt's list after {key}")


def _add_caret_cases():
    for key in ("Home", "End", "Prior"):
        def test(self, key=key):
            self.caret_keys_select_after_a_move(key)

        test.__doc__ = f"{key} selects where the caret rests after > and <"
        setattr(ListsTest, f"test_caret_keys_select_after_a_move_{key.lower()}", test)


_add_caret_cases()


if __name__ == "__main__":
    unittest.main(verbosity=2)
