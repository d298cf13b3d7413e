"""Random sessions of what users do, through a real input method: Hangul keys into fields and
lists, Latin letters after a mode switch (the toggle key, or Esc where the engine turns to
Latin on it), clicks, Tab, the wheel over a focused choice field, pauses shorter and longer
than the half second that groups a list's search, the context menu (right-click in a field,
then Esc or Select All; in a list, which has none), a choice field's drop-down opened with
Alt+Down, F4, its arrow or its ShowMenu action (at times another field's opened over it by
its action and closed with Esc; a letter or a syllable typed in it, then Enter, Esc or a click
elsewhere, which leave the field as it was unless Enter picked an item; on KWin, where a
pop-up gets the keyboard only with a key, which it may lose: a click elsewhere for a menu's
Esc, no drop-down over another, and one opened without a key takes none and closes on a
click), typing in another program's window and coming back (a click or Alt+Tab), another
program's window clicked while the program is held up (at times given back before the
program goes on), and filing with either 확 인.
Typing is as people type: words of several syllables with Shift's double consonants and
vowels, compound vowels, pairs of finals that split again as a vowel follows, BackSpace inside
and after a syllable, keys 1 to 300 ms apart, at times while the Hangul engine's process is
held up (stopped for 0.1 to 0.5 s, then let go, as on a busy machine); Hanja chosen with the
Hanja key and a number or the arrows, or closed with Esc, and (ibus) clicked in Hanja mode as
the panel does. Assistive technology acts at random moments too, also while a syllable is
composed: Press on the 확 인 buttons, ShowMenu on a choice field (also while another program is
active, which must keep the keyboard), and SetFocus. What the keys spell comes from a model of
2-set Hangul typing (hangul.py); after every step the window is read through AT-SPI: no
syllable shows in a control it was not typed into, none twice, none lost, no menu stays open,
and what 확 인 files is what the fields showed. With ibus and with fcitx5.

A failure names the seed and the steps taken. The test command runs a few fixed seeds; a long
run (the seeds, or "random", the number of sessions and the steps of each):

    RANDOM_SESSION_SEEDS=random RANDOM_SESSION_RUNS=40 RANDOM_SESSION_STEPS=150 \\
    ELEC_WORKLIST=build/bin/elec-worklist /usr/bin/python3 ui/tests/outside/test_random_session.py

and one session again: RANDOM_SESSION_SEEDS=<seed> RANDOM_SESSION_STEPS=<steps>. The other
program's window is PLAIN_QT, else plain_qt beside the program.

Faults the sessions found are replayed on their own as well (test_replay_*), each in the few
steps that showed it.
"""

import os
import random
import time
import unittest

import gnome
import hangul
import kwin
import outside

RECORD, POOL = "민원내역", "작업 대상"
# Each control's own keys: a 2-set Hangul syllable, or these letters in Latin mode. None of them
# begins an item of the choice field it is typed into, so nothing completes.
KEYS = {
    "free": (("a", "k"), "마"),
    "건물": (("g", "h"), "호"),
    "호실": (("a", "n"), "무"),
    "민원사항": (("v", "j"), "퍼"),
    RECORD: (("w", "j"), "저"),
    POOL: (("c", "j"), "처"),
}
# What is typed into the other program's window: 가 and a space (or rk and a space), which no
# control here is given. The space ends the syllable there: left composed as the keyboard came
# back, ibus committed it into the program whenever the program's focus reached ibus before
# the other's loss of it (a loaded machine; plain Qt gets it the same way, ibus 1.5.27).
OTHER_KEYS = ("r", "k", "space")
CHOICE_FIELDS = ("건물", "호실", "민원사항")
LISTS = (RECORD, POOL)
FIELDS = ("free", *CHOICE_FIELDS, "층", "갯수")  # the last two are never typed into
START = {"free": "", "건물": "가동", "층": "", "호실": "", "민원사항": "FL 32w 형광등",
         "갯수": "ComboBox3"}
TOGGLE = {"ibus": "shift+space", "fcitx5": "ctrl+space"}
# Esc: ibus-hangul's default "off" key (its off-keys setting, 'Escape' in 1.5.4 on Debian 12
# and 1.5.5 on Debian 13) commits the syllable and turns to Latin; fcitx5-hangul (5.0.10,
# 5.1.6) commits it and stays in Hangul. Measured in a field and in an open drop-down.
ESC_TURNS_LATIN = {"ibus": True, "fcitx5": False}
# On Wayland the Esc that closes a context menu passes the input method too (X11's menu grabs
# the keyboard): ibus-hangul turns to Latin on it. Plain Qt 6.4.2 as well, ibus 1.5.27, sway 1.7.
ESC_IN_A_MENU_REACHES_THE_INPUT_METHOD = outside.DISPLAY == "wayland"
# KWin gives a context menu the keyboard only with a key, which fcitx5's Qt module loses: the
# first Esc leaves the menu open, there a click elsewhere (the status bar) closes it, the field
# keeping the keyboard. KWin 5.27.5, the program's and plain Qt 6.4.2's menus (3 of 3 each).
ESC_CLOSES_A_CONTEXT_MENU = not kwin.POP_UPS_TAKE_THE_KEYBOARD_WITH_A_KEY
# On KWin a drop-down opened by its action over one opened with Alt+Down or F4 did not show in
# these sessions (that one closed, the window left without the keyboard: kwin.py's
# DROP_DOWN_OVER_A_CLOSING_ONE); over one opened by the arrow or ShowMenu it shows, and Esc,
# its first key, leaves it open. KWin 5.27.5, Qt 6.4.2 (3 of 3 and 4 of 4; plain Qt has one
# choice field).
A_DROP_DOWN_OPENS_OVER_ANOTHER = not kwin.POP_UPS_TAKE_THE_KEYBOARD_WITH_A_KEY
# On KWin a drop-down opened by its arrow or by ShowMenu gets the keyboard only with a key, and
# fcitx5's Qt module may lose that one: v j composed ㅓ, and Esc left it open when a button had
# the keyboard or another drop-down had just opened and closed by ShowMenu (it closed one
# opened just after a click in its field). There it is closed by a click elsewhere, no key
# typed first. KWin 5.27.5, the program (6 of 6, 9 of 9, 3 of 3), plain Qt 6.4.2 ("", ㅓ).
FIRST_KEY_LOST_IN_A_DROP_DOWN_OPENED_WITHOUT_A_KEY = (
    kwin.POP_UPS_TAKE_THE_KEYBOARD_WITH_A_KEY)
# KWin hands the window the keyboard back from a closed pop-up only with the next key: after a
# click closed a drop-down opened with Alt+Down or F4 or typed into, the window read inactive
# and the field unfocused until End, which reached the field (its caret went to the end). So
# End goes first there, and the field focused with its caret at the end shows the keyboard is
# back. KWin 5.27.5, Qt 6.4.2, fcitx5 5.0.21 (9 of 9).
KEYBOARD_BACK_FROM_A_POP_UP_WITH_THE_NEXT_KEY = kwin.POP_UPS_TAKE_THE_KEYBOARD_WITH_A_KEY
# Latin letters typed into an open drop-down search its list. In the item field f and h begin
# items and x none, and no two of them together begin one, so the search a letter starts and a
# search it would continue (keys less than Qt's keyboard interval apart) leave the highlight on
# one of two items known beforehand; in the other fields no Latin letter begins an item.
DROP_DOWN_LETTERS = ("f", "h", "x")
SELECT_ALL = "Select All"  # Qt's edit menu, untranslated: the desktop's locale is C.UTF-8
# A second press of the same button within Qt's double-click interval (400 ms) is a double
# click, on which Qt opens no context menu (plain Qt 6.4.2 as well) and a left one selects a
# word: a user's clicks on one spot are further apart, in the other program's window too (its
# field clicked 140 ms after the last click there, with one in the program between, selected
# "가 ", and the 가 and space typed next left the field as it was: KWin 5.27, 4 of 4).
DOUBLE_CLICK_INTERVAL = 0.5  # seconds

# Words are typed key by key: an initial (Shift doubles ㄱ ㄷ ㅂ ㅅ ㅈ), a vowel (Shift gives
# ㅒ ㅖ; two keys a compound vowel), at times a final or a pair of finals; a syllable after a
# final may begin with its vowel, which takes the final (닭 + ㅣ: 달기).
INITIAL_KEYS = [*"rsefaqtdwczxvg", *"REQTW"]
VOWEL_KEYS = [*(k for k in "koijpuhynbml"), "O", "P", "hk", "ho", "hl", "nj", "np", "nl", "ml"]
FINAL_KEYS = [*"rsfaqdtgR", "T", "fr", "fa", "fq", "rt", "qt", "sg", "sw"]
# Keys apart (ms): bursts as a key macro or a remote desktop sends them, fast and slow typing,
# and every key drawn on its own. All under a list's half second, so a word is one search.
PACES = {"burst": (1, 5), "fast": (10, 60), "calm": (80, 150), "slow": (150, 300),
         "any": (1, 300)}
HOLD_UP = (0.1, 0.5)  # seconds the engine is stopped for, in the steps that stop it
BUSY_LEAVE = (0.2, 0.6)  # seconds the program is stopped for while another window is clicked
# Keys typed into the program while it is held up, before another window is clicked, reach the
# engine as the program goes on, after the leave: they spell as typed (ibus 1.5.27 re-splits
# 닫 into 다 then). Only on X11: on Wayland keys a held-up program takes at once reach the engine
# out of order, for plain Qt too (sway 1.7). With a syllable composed before them, or with
# BackSpace among them, what is left is the input method's to decide, as in plain Qt: the
# replays compare those with plain Qt's field instead.
KEYS_PENDING_AS_THE_KEYBOARD_LEAVES = outside.DISPLAY == "x11"
# Syllables converted to Hanja: each has candidates in the engines' dictionary.
HANJA_KEYS = [("g", "k", "s"), ("a", "k"), ("d", "k", "s"), ("e", "o"), ("g", "h", "k"),
              ("t", "j", "d"), ("t", "n"), ("w", "j", "s")]
HANJA_KEY = "F9"
# Esc on the candidate list: ibus-hangul 1.5.4 closes it and goes on composing the syllable
# (한, Esc, ㅏ: 하나); fcitx5-hangul 5.0.10 commits it (한ㅏ). Both stay in Hangul.
HANJA_ESC_KEEPS_COMPOSING = {"ibus": True, "fcitx5": False}  # ibus-hangul's and fcitx5-hangul's Hanja key, beside Hangul_Hanja
# A choice field's items, for the words typed into it: none may begin one, or it completes.
ITEMS = {"건물": outside.CHOICES["building field"], "호실": outside.CHOICES["room field"],
         "민원사항": outside.CHOICES["item field"]}

WHEEL_UP, WHEEL_DOWN = "4", "5"
LEFT, RIGHT = "1", "3"  # pointer buttons

SEEDS = os.environ.get("RANDOM_SESSION_SEEDS", "23,47,13")
RUNS = int(os.environ.get("RANDOM_SESSION_RUNS", "1"))
STEPS = int(os.environ.get("RANDOM_SESSION_STEPS", "25"))


class Session:
    """What the window must show, kept beside the program as the steps run."""

    def __init__(self):
        self.text = dict(START)
        self.composing = {name: "" for name in START}  # the syllable perhaps still composed
        self.filed = []
        self.focus = None
        self.hangul = True
        self.composer = hangul.Composer()  # the engine's syllable, as keys build it
        self.owner = None  # the control it is composed in

    def full(self, name):
        return self.text[name] + self.composing[name]

    def end_composing(self):
        for name in self.composing:
            self.text[name] += self.composing[name]
            self.composing[name] = ""
        self.composer = hangul.Composer()

    def typed(self, name, keys):
        """Keys typed into a field: what they commit and compose there."""
        if not self.hangul:
            self.end_composing()
            for key in keys:
                self.text[name] = (self.text[name][:-1] if key == "BackSpace"
                                   else self.text[name] + hangul.TYPED.get(key, key))
            return
        if self.owner != name or self.composer.preedit != self.composing[name]:
            self.end_composing()  # a syllable ended by anything but a key starts none
            self.owner = name
        for key in keys:
            self.text[name] = hangul.apply(self.text[name], self.composer.key(key))
            self.composing[name] = self.composer.preedit

    def shown_while_typing(self, name, keys):
        """Every text the field shows as the keys are typed (a trial on a copy)."""
        trial = Session()
        trial.text, trial.composing, trial.hangul = dict(self.text), dict(self.composing), \
            self.hangul
        trial.composer.states = list(self.composer.states)
        trial.owner = self.owner
        shown = []
        for key in keys:
            trial.typed(name, [key])
            shown.append(trial.full(name))
        return shown


def search(items, row, letter):
    """The row Qt's list search for a letter moves to: the first one after row (from the top
    when row is None), round the end, that begins with it (ignoring case); None if none does."""
    first = 0 if row is None else row + 1
    for step in range(len(items)):
        candidate = (first + step) % len(items)
        if items[candidate].lower().startswith(letter):
            return candidate
    return None


class RandomSession:
    def setUp(self):
        if self.input_method == "ibus":
            # ibus-hangul keeps its mode from an earlier program; start in Hangul.
            self.desktop.run(["ibus", "engine", "hangul"])
        super().setUp()
        self.controls = {}
        self.other = None
        self.pressed = {}  # when each button was last clicked at each point
        # Popup menus say that they show; the application's children do not include them.
        self.shown = self.app.watch("object:state-changed:showing")
        self.menus = []  # popup menus seen showing, until they no longer do

    # Controls -----------------------------------------------------------------------------

    def control(self, name):
        """The control the user types into (a choice field's edit part), found once."""
        if name not in self.controls:
            if name == "free":
                found = self.app.control("free-text box")
            elif name in LISTS:
                found = self.app.find("list", name)
            else:
                found = self.app.child(self.app.find("combo box", name), "text")
            self.controls[name] = found
        return self.controls[name]

    def drop_down(self, name):
        key = ("drop-down", name)
        if key not in self.controls:
            self.controls[key] = self.app.child(self.app.find("combo box", name), "list")
        return self.controls[key]

    def field_items(self, name):
        return self.app.items(self.drop_down(name))

    def focused_name(self):
        names = ["free", *CHOICE_FIELDS, *LISTS, "층", "갯수"]
        for name in names:
            if self.app.is_focused(self.control(name)):
                return name
        return "other"

    def highlighted(self, choices):
        """The row the open drop-down highlights, or None."""
        rows = [i for i, item in enumerate(self.app.children(choices))
                if self.app._has_state(item, "selected")]
        return rows[0] if len(rows) == 1 else None

    def open_menus(self):
        """The popup menus that said they show and still do. Each event's source is asked its
        role once: every read is a round trip to the program."""
        menu_role = self.app.role("popup menu")
        for _, source in self.shown:
            try:
                if source.get_role() == menu_role and source not in self.menus:
                    self.menus.append(source)
            except Exception:  # a menu closed since is gone from the bus
                pass
        self.shown.clear()
        self.menus = [menu for menu in self.menus if self.app.is_showing(menu)]
        return self.menus

    def press(self, control, button, *keys, app=None):
        """A real click of the pointer button in the middle of the control (the program's, or
        app's), then the keys, in one run of xdotool on X11: starting it is most of what a step
        costs under the sanitizers. The X server takes the motion before the click, so it needs
        no --sync."""
        x, y = (app or self.app).center(control)
        last = self.pressed.get((button, x, y))
        if last is not None:
            outside.wait_until(lambda: time.monotonic() - last > DOUBLE_CLICK_INTERVAL,
                               "a double-click interval after the last click there")
        self.pressed[(button, x, y)] = time.monotonic()
        self.desktop.click_at(x, y, button, then=keys, sync=False)

    # Steps --------------------------------------------------------------------------------

    def word(self, rng):
        """The keys of a word of two to four syllables, at times with BackSpace in it."""
        keys, final = [], False
        for _ in range(rng.randint(2, 4)):
            if not (final and rng.random() < 0.3):  # else its vowel takes the last final
                keys.append(rng.choice(INITIAL_KEYS))
            keys += rng.choice(VOWEL_KEYS)
            final = rng.random() < 0.4
            if final:
                keys += rng.choice(FINAL_KEYS)
        for _ in range(rng.choice([0, 0, 1, 2])):
            keys.insert(rng.randint(1, len(keys)), "BackSpace")
        return keys

    def fits(self, s, name, keys, start):
        """Whether the keys, typed into the control, keep clear of what the field held before
        (BackSpace never reaches it) and of its items (no text shown begins one)."""
        if name not in FIELDS:
            return "BackSpace" not in keys  # a list's search has no BackSpace
        for shown in s.shown_while_typing(name, keys):
            if not shown.startswith(start):
                return False
            if name in ITEMS and shown and any(
                    item.lower().startswith(shown.lower()) for item in ITEMS[name]):
                return False
        return True

    def send(self, rng, keys, paced=None):
        """Sends the keys at a pace drawn for them, in one run of xdotool, at times with the
        engine's process held up meanwhile; returns how, for the steps' record."""
        tempo = paced or rng.choice(list(PACES))
        low, high = PACES[tempo]
        pace = [(key, rng.randint(low, high)) for key in keys]
        how = f"{' '.join(keys)} ({tempo} {low}-{high} ms"
        if rng.random() < 0.25:
            hold = round(rng.uniform(*HOLD_UP), 2)
            self.desktop.held_up(self.desktop.engine_pids(), hold,
                                 lambda: self.desktop.keys_paced(*pace))
            return how + f", the engine held up {hold} s)"
        self.desktop.keys_paced(*pace)
        return how + ")"

    def step_type(self, s, rng):
        moved = ""
        if s.focus not in KEYS:  # a user clicks where they mean to type
            moved = self.step_click(s, rng) + ", then "
        name = s.focus
        keys = next((k for k in (self.word(rng) for _ in range(20))
                     if self.fits(s, name, k, s.full(name) if name in FIELDS else "")),
                    list(KEYS[name][0]))
        if not s.hangul:
            keys = [k for k in keys if k != "BackSpace"]
        how = self.send(rng, keys)
        if name not in LISTS:
            s.typed(name, keys)
        return f"{moved}type {how} into {name}" + (
            f": {s.full(name)!r}" if name not in LISTS else "")

    def step_hanja(self, s, rng):
        """A syllable typed and converted with the Hanja key: a number or the arrows and
        Enter pick a candidate, or Esc keeps the syllable."""
        if s.focus not in FIELDS or s.focus not in KEYS or not s.hangul:
            return "hanja: no field with Hangul"
        name = s.focus
        keys = self.hanja_keys(s, name, rng)
        if keys is None:
            return f"hanja: no syllable converts alone after {s.full(name)!r}"
        word = hangul.spell(keys)
        candidates = hangul.hanja(word)
        end = rng.choice(["number", "number", "arrows", "Esc"])
        if end == "arrows" and self.input_method != "ibus":
            end = "number"  # fcitx5-hangul's list runs across: its arrows move otherwise
        pick = rng.randrange(3)
        chosen = {"number": [str(pick + 1)], "arrows": ["Down"] * pick + ["Return"],
                  "Esc": ["Escape"]}[end]
        self.desktop.keys_paced(*((k, 30) for k in ["End", *keys, HANJA_KEY, *chosen]))
        s.end_composing()
        if end == "Esc":
            s.typed(name, keys)
            if not HANJA_ESC_KEEPS_COMPOSING[self.input_method]:
                s.end_composing()
        else:
            s.text[name] += candidates[pick]
        return f"type {' '.join(keys)}, {HANJA_KEY}, {' '.join(chosen)} in {name}: " \
               f"{s.full(name)!r}"

    def hanja_keys(self, s, name, rng):
        """Keys of a syllable the engines convert on its own after the field's text (no
        longer word ends with it), and that completes no item; None if none does."""
        before = s.full(name)
        for keys in rng.sample(HANJA_KEYS, len(HANJA_KEYS)):
            text = before + hangul.spell(keys)
            if any(hangul.hanja(text[-n:]) for n in range(2, len(text) + 1)):
                continue
            if self.fits(s, name, ["End", *keys], before):
                return list(keys)
        return None

    def step_hanja_click(self, s, rng):
        """ibus: in Hanja mode a syllable's candidates show as it is typed; one is clicked
        as in the panel's window: it replaces the syllable."""
        if self.input_method != "ibus":
            return self.step_hanja(s, rng)  # fcitx5 is run without a panel to click
        if s.focus not in FIELDS or s.focus not in KEYS or not s.hangul:
            return "hanja click: no field with Hangul"
        name = s.focus
        keys = self.hanja_keys(s, name, rng)
        if keys is None:
            return f"hanja click: no syllable converts alone after {s.full(name)!r}"
        word = hangul.spell(keys)
        candidates = hangul.hanja(word)
        panel = self.desktop.ibus_panel()
        self.desktop.keys("End")
        s.end_composing()
        panel.set_property("hanja_mode", True)
        try:
            self.desktop.keys(*keys)
            outside.wait_until(lambda: panel.candidates()[:3] == candidates[:3],
                               f"the candidates of {word}")
            pick = rng.randrange(3)
            panel.click(pick)
            outside.wait_until(lambda: not self.desktop.composing(),
                               f"{word} to end on the click")
        finally:
            panel.set_property("hanja_mode", False)
        s.text[name] += candidates[pick]
        return f"Hanja mode, type {' '.join(keys)}, click candidate {pick + 1} in {name}: " \
               f"{s.full(name)!r}"

    # Assistive technology ------------------------------------------------------------------

    def step_press(self, s, rng):
        """A 확 인 button pressed through AT-SPI (its Press action), at any moment: the
        syllable composed ends where it is, then the button files."""
        composed = rng.random() < 0.5
        button = self.app.control("file button" if composed else "free-text file button")
        self.app.do_action(button, "Press")
        s.end_composing()
        line = (outside.complaint_line(s.text["건물"], s.text["층"], s.text["호실"],
                                       s.text["민원사항"], s.text["갯수"])
                if composed else s.text["free"])
        s.filed.append(line)
        return f"Press (AT-SPI) {'the fields' if composed else 'the free text'}: {line!r}"

    def step_show_menu(self, s, rng):
        """A choice field's drop-down opened through AT-SPI (ShowMenu) and closed the same way
        or with Esc (on KWin a click elsewhere); the syllable composed ends where it is."""
        name = rng.choice(CHOICE_FIELDS)
        box = self.app.find("combo box", name)
        choices = self.drop_down(name)
        self.app.do_action(box, "ShowMenu")
        outside.wait_until(lambda: self.app.is_showing(choices),
                           f"{name}'s drop-down opened by ShowMenu")
        s.end_composing()
        end = rng.choice(["ShowMenu", "ShowMenu", "Esc"])
        if end == "Esc" and FIRST_KEY_LOST_IN_A_DROP_DOWN_OPENED_WITHOUT_A_KEY:
            end = "a click on the status bar"
            self.app.click(self.app.find("status bar"))
        elif end == "Esc":
            self.desktop.keys("Escape")
            if ESC_TURNS_LATIN[self.input_method]:
                s.hangul = False
        else:
            self.app.do_action(box, "ShowMenu")
        outside.wait_until(lambda: not self.app.is_showing(choices),
                           f"{name}'s drop-down closed by {end}")
        self.arrive(s, self.focused_name(), clicked=False)
        return f"ShowMenu (AT-SPI) on {name}, closed by {end}; focus in {s.focus}"

    def step_set_focus(self, s, rng):
        """The keyboard focus moved through AT-SPI (SetFocus, grab_focus) to a field. Qt 6.4.2
        gives a list's accessible interface no way to take the focus."""
        name = rng.choice(["free", *CHOICE_FIELDS])
        control = self.control(name)
        self.app.Atspi.Component.grab_focus(control)
        outside.wait_until(lambda: self.app.is_focused(control), f"{name} focused by SetFocus")
        s.end_composing()
        self.arrive(s, name, clicked=False)
        return f"SetFocus (AT-SPI) on {name}"

    def arrive(self, s, name, clicked, ended=False):
        """The focus reached a control: the free-text box empties on a click; a field's text
        is then ended with End (unless already sent: ended), so that typing adds to it."""
        s.focus = name
        if name == "free" and clicked:
            s.text["free"] = ""
        if name in FIELDS and not ended:
            self.desktop.keys("End")

    def step_click(self, s, rng):
        # The lists twice as often: a syllable typed there must stay there.
        return self.click_named(s, rng.choice(["free", *CHOICE_FIELDS, *LISTS, *LISTS]))

    def click_named(self, s, name):
        # End goes with the click: the keys reach the control that the click gave the focus.
        self.press(self.control(name), LEFT, *(["End"] if name in FIELDS else []))
        s.end_composing()
        outside.wait_until(lambda: self.app.is_focused(self.control(name)), f"{name} focused")
        self.arrive(s, name, clicked=True, ended=True)
        return f"click {name}"

    def step_tab(self, s, rng):
        before = s.focus
        self.desktop.keys("Tab")
        s.end_composing()
        outside.wait_until(lambda: self.focused_name() != before or before == "other",
                           "the focus to move on with Tab")
        self.arrive(s, self.focused_name(), clicked=False)
        return f"Tab to {s.focus}"

    def step_pause(self, s, rng):
        length = rng.choice([0.2, 0.8])
        start = time.monotonic()
        outside.wait_until(lambda: time.monotonic() - start > length, "a pause")
        return f"pause {length}s"

    def step_mode(self, s, rng):
        # The switch holds Space, which would press a focused button: a user switches in a
        # control that takes text.
        moved = "" if s.focus in KEYS else self.step_click(s, rng) + ", then "
        self.desktop.keys(TOGGLE[self.input_method])
        s.hangul = not s.hangul
        s.composer = hangul.Composer()  # what follows starts a syllable of its own
        # The engine may commit a syllable still composed as it turns; checked as either.
        return moved + "switch to " + ("Hangul" if s.hangul else "Latin")

    def step_escape(self, s, rng):
        # Esc in a control that takes text, as the mode switch: a focused button ignores it.
        moved = "" if s.focus in KEYS else self.step_click(s, rng) + ", then "
        self.desktop.keys("Escape")
        s.end_composing()  # both engines commit the syllable on Esc
        if ESC_TURNS_LATIN[self.input_method]:
            s.hangul = False
        return moved + "Esc" + (" (Latin)" if ESC_TURNS_LATIN[self.input_method] else "")

    def step_wheel(self, s, rng):
        # The building field: its items are all different, so where the wheel goes is known.
        if s.focus != "건물":
            return "wheel: the building field is not focused"
        name = s.focus
        items = self.field_items(name)
        before = s.full(name)
        button = rng.choice([WHEEL_UP, WHEEL_DOWN])
        self.app.click(self.control(name), button)
        if before in items:
            step = -1 if button == WHEEL_UP else 1
            expected = items[min(max(items.index(before) + step, 0), len(items) - 1)]
            self.app.expect(lambda: self.app.value(self.control(name)), expected,
                            f"{name} after the wheel")
            shown = expected
        else:
            # Typed text the wheel leaves for one of the items, whichever it steps to.
            shown = outside.wait_until(
                lambda: [v for v in [self.app.value(self.control(name))] if v in items],
                f"{name} to show an item after the wheel")[0]
        s.end_composing()
        s.text[name] = shown
        return f"wheel {'up' if button == WHEEL_UP else 'down'} over {name}: {shown}"

    def step_menu(self, s, rng):
        """A right-click: the field's context menu opens, a syllable composed there ended in
        it first; Esc closes the menu, or Select All is chosen. A list opens none."""
        name = rng.choice(["free", *CHOICE_FIELDS, *LISTS])
        if s.composing.get(s.focus) and rng.random() < 0.5:
            name = s.focus  # half the time on the syllable being composed
        control = self.control(name)
        self.press(control, RIGHT)
        s.end_composing()
        outside.wait_until(lambda: self.app.is_focused(control), f"{name} focused")
        s.focus = name
        if name in LISTS:
            return f"right-click {name}"
        menu = outside.wait_until(lambda: (self.open_menus() or [None])[0],
                                  f"the context menu of {name}")
        entries = self.app.children(menu)
        names = [entry.get_name().split("\t")[0] for entry in entries]
        if SELECT_ALL not in names:
            raise AssertionError(f"the context menu of {name} holds {names}")
        select_all = entries[names.index(SELECT_ALL)]
        # Qt offers Select All only on text; a syllable ended in the field before the menu.
        offered = self.app._has_state(select_all, "enabled")
        if offered != bool(s.text[name]):
            raise AssertionError(f"{name}'s menu {'offers' if offered else 'does not offer'} "
                                 f"{SELECT_ALL} on {s.text[name]!r}")
        if not offered or rng.random() < 0.5:
            if ESC_CLOSES_A_CONTEXT_MENU:
                self.desktop.keys("Escape")
                done = "Esc"
                if ESC_IN_A_MENU_REACHES_THE_INPUT_METHOD and ESC_TURNS_LATIN[self.input_method]:
                    s.hangul = False
                    done += " (Latin)"
            else:
                self.app.click(self.app.find("status bar"))
                done = "a click on the status bar"
        else:
            self.app.click(select_all)
            done = SELECT_ALL
        outside.wait_until(lambda: not self.app.is_showing(menu), f"{name}'s menu to close")
        if done == SELECT_ALL:
            text = self.app.value(control)
            self.app.expect(lambda: self.selection(control), (0, len(text)),
                            f"{name}'s selection after {SELECT_ALL} ({text!r})")
        if KEYBOARD_BACK_FROM_A_POP_UP_WITH_THE_NEXT_KEY:
            self.end_back_from_a_pop_up(name, f"after {name}'s menu closed")
            self.arrive(s, name, clicked=False, ended=True)
        else:
            self.arrive(s, name, clicked=False)
        return f"right-click {name}, {done}"

    def selection(self, control):
        Text = self.app.Atspi.Text
        if Text.get_n_selections(control) != 1:
            return None
        selected = Text.get_selection(control, 0)
        return selected.start_offset, selected.end_offset

    def step_drop_down(self, s, rng):
        moved = ""
        if s.focus not in CHOICE_FIELDS:
            moved = self.click_named(s, rng.choice(CHOICE_FIELDS)) + ", then "
        name = s.focus
        box, choices = self.app.find("combo box", name), self.drop_down(name)
        opening = rng.choice(["Alt+Down", "F4", "the arrow", "ShowMenu"])
        if opening == "the arrow":
            x, y, width, height = self.app.extents(box)
            self.desktop.click_at(x + width - 4, y + height // 2)
        elif opening == "ShowMenu":
            # A screen reader's or voice control's way, on the field the keyboard is in.
            self.app.do_action(box, "ShowMenu")
        else:
            self.desktop.keys({"Alt+Down": "alt+Down", "F4": "F4"}[opening])
        # The key, click or action ends the syllable where it is; the drop-down takes the focus.
        s.end_composing()
        outside.wait_until(lambda: self.app.is_showing(choices), f"{name}'s drop-down to open")
        before = s.text[name]
        items = self.field_items(name)
        # The chosen item is highlighted; none when the field never had one chosen (the room
        # field at start), when Qt's search starts at the first item.
        row = self.highlighted(choices)
        done = [f"{moved}{opening} on {name} ({'none' if row is None else repr(items[row])})"]
        rows = {row}
        if A_DROP_DOWN_OPENS_OVER_ANOTHER and rng.random() < 0.3:
            # A screen reader opens another field's drop-down over this one; Esc closes it. On
            # X11 Qt 6.4.2 closes both, and this one gives way without a pick; Qt 6.8.2 keeps it
            # open. On Wayland this one gives way as the other opens (popups nest there only in
            # the topmost).
            second = rng.choice([field for field in CHOICE_FIELDS if field != name])
            over = self.drop_down(second)
            self.app.do_action(self.app.find("combo box", second), "ShowMenu")
            outside.wait_until(lambda: self.app.is_showing(over),
                               f"{second}'s drop-down to open over {name}'s")
            given_way = outside.DISPLAY != "x11"
            if given_way:
                outside.wait_until(lambda: not self.app.is_showing(choices),
                                   f"{name}'s drop-down to close as {second}'s opens")
            self.desktop.keys("Escape")
            if ESC_TURNS_LATIN[self.input_method]:
                s.hangul = False
            outside.wait_until(lambda: not self.app.is_showing(over),
                               f"{second}'s drop-down to close on Esc")
            done.append(f"ShowMenu on {second}, Esc")
            if given_way or outside.qt_version() < (6, 8):
                outside.wait_until(lambda: not self.app.is_showing(choices),
                                   f"{name}'s drop-down to close with {second}'s")
                return self.drop_down_closed(s, name, before, done)
        lost = (FIRST_KEY_LOST_IN_A_DROP_DOWN_OPENED_WITHOUT_A_KEY
                and opening in ("the arrow", "ShowMenu"))
        if not lost and rng.random() < 0.6:
            if s.hangul:
                keys = KEYS[name][0]
                self.desktop.keys(*keys)
                # Typed over the field's text, selected as the list opens; the word begins no
                # item, so the highlight stays.
                s.text[name] = ""
                s.typed(name, keys)
                done.append("type " + "".join(keys))
            else:
                letter = rng.choice(DROP_DOWN_LETTERS)
                self.desktop.keys(letter)
                found = search(items, row, letter)
                if found is not None:
                    rows.add(found)
                done.append(f"type {letter}")
        end = "click" if lost else rng.choice(["Enter", "Esc", "click"])
        if end == "Enter":
            self.desktop.keys("Return")
        elif end == "Esc":
            self.desktop.keys("Escape")
        else:
            self.app.click(self.app.find("status bar"))
        outside.wait_until(lambda: not self.app.is_showing(choices),
                           f"{name}'s drop-down to close on {end}")
        if end == "Enter":
            # The syllable ends as Enter passes the input method; the item replaces it.
            # With no item highlighted, Enter leaves the field empty (the room field, Qt
            # 6.4.2: its text 무 gave way to "").
            picked = {"" if r is None else items[r] for r in rows}
            shown = self.one_of(lambda: self.app.value(self.control(name)), picked,
                                f"{name} after Enter picked")
            s.composing[name] = ""
            s.text[name] = shown
            done.append(end)
        else:
            if end == "Esc" and ESC_TURNS_LATIN[self.input_method]:
                s.hangul = False
            done.append(end)
            return self.drop_down_closed(s, name, before, done)
        return self.back_in_the_field(s, name, done)

    def drop_down_closed(self, s, name, before, done):
        """Closed without a pick, the field shows what it showed before the list opened: what
        was typed only searched the list, as in plain Qt's."""
        s.composing[name] = ""
        s.composer = hangul.Composer()
        s.text[name] = before
        return self.back_in_the_field(s, name, done)

    def back_in_the_field(self, s, name, done):
        # A click elsewhere only closes the drop-down: the field keeps the focus.
        if KEYBOARD_BACK_FROM_A_POP_UP_WITH_THE_NEXT_KEY:
            self.end_back_from_a_pop_up(name, "after its drop-down closed")
        else:
            outside.wait_until(lambda: self.app.is_focused(self.control(name)),
                               f"{name} focused after its drop-down closed")
            self.desktop.keys("End")  # ends a syllable still composed, as any key but a letter
        s.end_composing()
        return ", ".join(done) + f": {s.text[name]!r}"

    def end_back_from_a_pop_up(self, name, when):
        """End in the field a pop-up closed over, where it is also the key that hands the window
        the keyboard back: once the field reads focused with its caret at the end of its text,
        nothing selected, End reached it."""
        self.desktop.keys("End")
        control, Text = self.control(name), self.app.Atspi.Text
        outside.wait_until(lambda: self.app.is_focused(control) and self.selection(control) is None
                           and Text.get_caret_offset(control) == Text.get_character_count(control),
                           f"{name} focused, End at the end of its text, {when}")

    def one_of(self, read, allowed, what):
        """Polls read() until it returns one of allowed, which is returned."""
        last = [None]

        def reads_one():
            last[0] = read()
            return last[0] in allowed

        try:
            outside.wait_until(reads_one, what)
        except outside.Timeout:
            raise AssertionError(f"{what}: expected one of {sorted(allowed)!r}, "
                                 f"read {last[0]!r}") from None
        return last[0]

    def other_window(self):
        """Another program's window, started on first use below the program's, where neither
        covers the other."""
        if self.other is None:
            path = os.environ.get("PLAIN_QT") or os.path.join(
                os.path.dirname(self.program_path), "plain_qt")
            self.other = self.desktop.program(path, name="plain_qt")
            self.addCleanup(self.other.stop)
            window = outside.wait_until(lambda: self.desktop.windows(pid=self.other.process.pid),
                                        "the other program's window")[0]
            self.other_window_id = window
            self.desktop.place(window, 0, 760, 300, 110)
            x, y, width, height = self.app.extents(self.app.window)

            def apart():
                their_x, their_y, _, _ = self.other.extents(self.other.window)
                return their_y >= y + height or their_x >= x + width
            outside.wait_until(apart, "the other window below the program's")
            # plain_qt's one choice field (named for its text on Debian 12's Qt).
            self.other_field = self.other.child(self.other.find("combo box"), "text")
        return self.other

    def type_in_the_other_window(self):
        """Types OTHER_KEYS into the other program's field, which has the keyboard, and waits
        until they are in."""
        before = self.other.value(self.other_field)
        self.desktop.keys(*OTHER_KEYS)
        outside.wait_until(lambda: self.other.value(self.other_field) != before
                           and not self.desktop.composing(),
                           "the keys to reach the other window")

    def active_window(self):
        """The window the window manager (or compositor) made active: it has the keyboard."""
        return self.desktop.active_window()

    def step_other_window(self, s, rng):
        """The focus goes to another program's window, keys are typed there, and it comes back
        with a click in a control or Alt+Tab."""
        other = self.other_window()  # started on first use, when it takes the focus
        self.press(self.other_field, LEFT, app=other)
        s.end_composing()
        outside.wait_until(lambda: not self.app._has_state(self.app.window, "active")
                           and other.is_focused(self.other_field),
                           "the other window's field to take the focus")
        self.type_in_the_other_window()
        shown = ""
        if rng.random() < 0.4:
            # A screen reader's user opens one of the program's drop-downs then: the other
            # program keeps the keyboard (plain Qt 6.4.2's does so too). Keys typed just after it
            # closes may reach no window while the other regains the keyboard, in plain Qt too.
            name = rng.choice(CHOICE_FIELDS)
            box = self.app.find("combo box", name)
            for opened in (True, False):
                self.app.do_action(box, "ShowMenu")
                outside.wait_until(lambda: self.app.is_showing(self.drop_down(name)) == opened,
                                   f"{name}'s drop-down {'opened' if opened else 'closed'} "
                                   f"by ShowMenu")
            shown = f", ShowMenu (AT-SPI) on {name} twice"
            self.app.expect(lambda: (self.active_window(), other.is_focused(self.other_field)),
                            (self.other_window_id, True),
                            f"the active window (the other's: {self.other_window_id}) and "
                            f"the other's field focused, after ShowMenu on {name}")
        if rng.random() < 0.5:
            return (f"type {''.join(OTHER_KEYS)} in another window{shown}, "
                    f"{self.step_click(s, rng)}")
        self.desktop.keys("alt+Tab")
        self.back_in_the_window(s, "after Alt+Tab")
        return (f"type {''.join(OTHER_KEYS)} in another window{shown}, Alt+Tab back to "
                f"{s.focus}")

    def back_in_the_window(self, s, when):
        """Waits for the program's window to be active and the control the session's keyboard
        was in to have the focus again."""
        outside.wait_until(lambda: self.app._has_state(self.app.window, "active"),
                           f"the program's window active {when}")
        if s.focus not in (None, "other"):
            outside.wait_until(lambda: self.app.is_focused(self.control(s.focus)),
                               f"{s.focus} focused {when}")

    def step_busy_leave(self, s, rng):
        """The program held up (a busy machine) while another program's window takes the
        keyboard, and at times gives it back before the program goes on: the syllable being
        composed stays in its control, and the keyboard comes back where it was. At times a
        word is typed into the held-up program before the other window is clicked: it is in
        the field as typed once the window is back (End then ends its last syllable)."""
        other = self.other_window()
        window = self.desktop.windows(pid=self.app.process.pid)[0]
        back = rng.random() < 0.5
        seconds = round(rng.uniform(*BUSY_LEAVE), 2)
        name, pending = s.focus, []
        if (KEYS_PENDING_AS_THE_KEYBOARD_LEAVES and s.hangul and name in FIELDS
                and name in KEYS and rng.random() < 0.5):
            pending = next((k for k in (self.word(rng) for _ in range(20))
                            if "BackSpace" not in k and self.fits(s, name, k, s.full(name))),
                           [])
        if pending and self.active_window() != window:
            # The other program's window, just started, took the keyboard: back first (the
            # syllable composed stays, ended, as the keyboard left).
            s.end_composing()
            self.desktop.activate(window)
            self.back_in_the_window(s, "after the other program started")
        if pending:
            # End ends a syllable still composed, and the input method has answered it,
            # before the program is held up.
            self.desktop.keys("End")
            s.end_composing()
            self.app.expect(lambda: (self.app.value(self.control(name)),
                                     self.desktop.composing()), (s.full(name), ""),
                            f"{name} after End")

        def leave():  # nothing may ask the held-up program over AT-SPI here
            if pending:
                self.desktop.keys_paced(*((key, 30) for key in pending))
            self.press(self.other_field, LEFT, app=other)
            outside.wait_until(lambda: self.active_window() != window,
                               "the other window active")
            if back:
                self.desktop.activate(window)

        self.desktop.held_up([self.app.process.pid], seconds, leave)
        s.end_composing()
        if not back:
            outside.wait_until(lambda: other.is_focused(self.other_field),
                               "the other window's field to take the focus")
            self.desktop.activate(window)
        self.back_in_the_window(s, "again")
        typed = ""
        if pending:
            self.desktop.keys("End")
            s.typed(name, pending)
            s.end_composing()
            typed = f"{' '.join(pending)} typed into {name} and "
        return (f"{typed}another window clicked while the program is held up {seconds} s"
                + (", and back before it goes on" if back else ", then back")
                + (f", End: {s.full(name)!r}" if pending else ""))

    def step_file(self, s, rng):
        composed = rng.random() < 0.5
        button = self.app.control("file button" if composed else "free-text file button")
        self.app.click(button)
        s.end_composing()
        s.focus = "other"
        line = (outside.complaint_line(s.text["건물"], s.text["층"], s.text["호실"],
                                       s.text["민원사항"], s.text["갯수"])
                if composed else s.text["free"])
        s.filed.append(line)
        return f"file {'the fields' if composed else 'the free text'}: {line!r}"

    STEPS = [(step_type, 6), (step_click, 3), (step_tab, 2), (step_pause, 2), (step_mode, 1),
             (step_escape, 1), (step_wheel, 1), (step_menu, 2), (step_drop_down, 2),
             (step_other_window, 1), (step_busy_leave, 1), (step_file, 2), (step_hanja, 1),
             (step_hanja_click, 1), (step_press, 1), (step_show_menu, 1), (step_set_focus, 1)]

    # Checks -------------------------------------------------------------------------------

    def shows(self, s):
        """What differs between the window and the session, or None."""
        for name in FIELDS:
            # The edit parts, read as text: no round trip to ask each one's role first.
            value = self.app.Atspi.Text.get_text(self.control(name), 0, -1)
            allowed = {s.full(name), s.text[name]}
            if value not in allowed:
                return f"{name} reads {value!r}, expected {' or '.join(map(repr, allowed))}"
        for name in LISTS:
            items = self.app.items(self.control(name))
            if items != s.filed:
                return f"list {name} holds {items!r}, expected {s.filed!r}"
        if self.open_menus():
            return "a context menu is still open"
        return None

    def check(self, s, seed, steps):
        last = [None]

        def agrees():
            last[0] = self.shows(s)
            return last[0] is None

        try:
            outside.wait_until(agrees, "the window to show what was done")
        except outside.Timeout:
            self.fail(f"{self.input_method}, seed {seed}: {last[0]}\nsteps:\n  "
                      + "\n  ".join(steps))

    def run_session(self, seed):
        rng = random.Random(seed)
        s = Session()
        steps = []
        steps.append(self.click_named(s, "free"))
        for _ in range(STEPS):
            step = rng.choices([f for f, _ in self.STEPS], [w for _, w in self.STEPS])[0]
            try:
                steps.append(step(self, s, rng))
            except AssertionError as failure:  # a wait within the step: name the session
                self.fail(f"{self.input_method}, seed {seed}: {failure}\nsteps:\n  "
                          + "\n  ".join(steps + [step.__name__]))
            self.check(s, seed, steps)
        # The end: filing ends every syllable; what shows must be everything typed.
        steps.append(self.step_file(s, rng))
        self.check(s, seed, steps)
        if os.environ.get("RANDOM_SESSION_VERBOSE"):
            print(f"\n{self.input_method}, seed {seed}:\n  " + "\n  ".join(steps))
        for name in FIELDS:
            self.assertEqual(self.app.value(self.control(name)), s.text[name],
                             f"{self.input_method}, seed {seed}: {name} at the end\n  "
                             + "\n  ".join(steps))
    # Faults the sessions found, replayed on their own -----------------------------------------

    def file_and_expect(self, button, line, before=()):
        """Files with the button; everything typed before has arrived once the line shows
        (after the lines filed before)."""
        def grown(name):
            items = self.app.items(self.control(name))
            return len(items) > len(before) and items

        self.app.click(self.app.control(button))
        for name in LISTS:
            filed = outside.wait_until(lambda: grown(name), f"a new line in {name}")
            self.assertEqual(filed, [*before, line], f"{self.input_method}: list {name}")

    def test_replay_syllable_kept_when_another_window_takes_the_keyboard(self):
        """가 typed, 동 still composed in the free-text box; a click in another program's
        window, 가 typed there, Alt+Tab back: the box must hold 가동."""
        s = Session()
        self.other_window()
        self.click_named(s, "free")
        self.desktop.keys("r", "k", "e", "h", "d")
        self.app.expect(self.desktop.composing, "동", f"{self.input_method}: composing")
        self.other.click(self.other_field)
        outside.wait_until(lambda: self.other.is_focused(self.other_field), "the other field")
        self.type_in_the_other_window()
        self.desktop.keys("alt+Tab")
        outside.wait_until(lambda: self.app.is_focused(self.control("free")), "back in free")
        self.file_and_expect("free-text file button", "가동")

    def test_replay_syllable_kept_when_another_window_takes_the_keyboard_from_a_busy_program(
            self):
        """As above, with the program held up (a busy machine) while the other window takes
        the keyboard: it then sees the input method's clear before the X server's focus out,
        and must still hold 가동."""
        s = Session()
        self.other_window()
        self.click_named(s, "free")
        mark = self.desktop.input_focus_mark()
        self.desktop.keys("r", "k", "e", "h", "d")
        self.app.expect(self.desktop.composing, "동", f"{self.input_method}: composing")
        self.desktop.wait_release_handed(mark, "d", "the program")

        def leave():
            self.other.click(self.other_field)
            outside.wait_until(lambda: self.other.is_focused(self.other_field),
                               "the other field")
            self.type_in_the_other_window()

        self.desktop.held_up([self.app.process.pid], 0.6, leave)
        self.desktop.keys("alt+Tab")
        outside.wait_until(lambda: self.app.is_focused(self.control("free")), "back in free")
        self.file_and_expect("free-text file button", "가동")

    def typed_as_clicked(self, name, keys):
        """The program held up (a busy machine) while the control is clicked and the keys are
        typed at once; then the control has the focus. A click in the middle of a choice field
        lands past its text."""
        x, y = self.app.center(self.control(name))

        def click_and_type():
            self.desktop.click_at(x, y)
            self.desktop.keys(*keys.split())

        self.desktop.held_up([self.app.process.pid], 0.6, click_and_type)
        outside.wait_until(lambda: self.app.is_focused(self.control(name)), f"in {name}")

    def test_replay_typed_into_a_busy_program_as_its_window_is_clicked(self):
        """The keyboard in another program's window; the free-text box clicked and 가나 typed
        into the busy program at once, then the same with the building field and 본관: the
        box must hold 가나 (plain Qt 6.4.2 took rksk, on X11, sway and GNOME), the field
        가동본관."""
        self.other_window()
        filed = []
        for name, keys, button, line in [
                ("free", "r k s k", "free-text file button", "가나"),
                ("건물", "q h s r h k s", "file button", outside.complaint_line(
                    "가동본관", "", "", "FL 32w 형광등", "ComboBox3"))]:
            self.other.click(self.other_field)
            outside.wait_until(lambda: self.other.is_focused(self.other_field),
                               "the other field")
            self.typed_as_clicked(name, keys)
            self.file_and_expect(button, line, tuple(filed))
            filed.append(line)

    def test_replay_typed_into_a_busy_program_as_another_field_is_clicked(self):
        """The free-text box focused; the building field clicked and 본관 typed into the busy
        program at once: the field must hold 가동본관 (plain Qt 6.4.2 took 가동본, 가동보본 and 가동ㅂ본:
        the input method heard of the new field after the keys, on X11 and sway)."""
        s = Session()
        self.click_named(s, "free")
        self.typed_as_clicked("건물", "q h s r h k s")
        self.file_and_expect("file button", outside.complaint_line(
            "가동본관", "", "", "FL 32w 형광등", "ComboBox3"))

    def test_replay_syllable_stays_put_when_its_field_is_clicked(self):
        """퍼 typed four times into the item field, the last still composed; a click in the
        middle of the field, inside its text: 퍼 must stay at the end."""
        s = Session()
        self.click_named(s, "민원사항")
        clicked = time.monotonic()
        self.desktop.keys(*KEYS["민원사항"][0] * 4)
        # Every key answered: the first three 퍼 committed, the fourth composed (the engine
        # shows 퍼 after the second key already).
        field, typed = self.control("민원사항"), "FL 32w 형광등퍼퍼퍼"
        self.app.expect(lambda: (self.app.value(field) in (typed, typed + "퍼"),
                                 self.desktop.composing()), (True, "퍼"),
                        f"{self.input_method}: three 퍼 in and the fourth composing")
        # One click, not the second of a double click, which would select a word.
        outside.wait_until(lambda: time.monotonic() - clicked > DOUBLE_CLICK_INTERVAL,
                           "a double-click interval after the first click")
        self.app.click(self.control("민원사항"))
        self.desktop.keys("End")
        self.file_and_expect("file button", outside.complaint_line(
            "가동", "", "", "FL 32w 형광등퍼퍼퍼퍼", "ComboBox3"))

    @gnome.not_from(48, gnome.DROP_DOWN_BY_ACTION_AFTER_KEYS)
    def test_replay_syllable_kept_when_its_own_drop_down_opens_by_its_action(self):
        """ㄲ composed in the item field, then ShowMenu on that field opens and closes its
        drop-down: the field must keep ㄲ after its text (it was committed over the text
        selected as the list opened, then dropped as it closed), and its context menu must
        still offer Select All (the text was left selected)."""
        s = Session()
        self.click_named(s, "민원사항")
        self.desktop.keys("End", "R")
        self.app.expect(self.desktop.composing, "ㄲ", f"{self.input_method}: composing")
        box, choices = self.app.find("combo box", "민원사항"), self.drop_down("민원사항")
        for opened in (True, False):
            self.app.do_action(box, "ShowMenu")
            outside.wait_until(lambda: self.app.is_showing(choices) == opened,
                               f"the drop-down {'opened' if opened else 'closed'} by ShowMenu")
        self.app.expect(lambda: self.app.value(self.control("민원사항")), "FL 32w 형광등ㄲ",
                        "the item field after ShowMenu twice")
        self.assertIsNone(self.selection(self.control("민원사항")),
                          "the item field's selection after its drop-down closed")
        self.file_and_expect("file button", outside.complaint_line(
            "가동", "", "", "FL 32w 형광등ㄲ", "ComboBox3"))

    def test_replay_syllable_once_when_a_click_closes_the_drop_down(self):
        """퍼 composed in the item field's open drop-down, then a click on the status bar
        closes it: the field must show its item again, with no 퍼 left after it (it showed
        퍼 twice once, then once)."""
        s = Session()
        clicked = self.desktop.input_focus_mark()
        self.click_named(s, "민원사항")
        # The pop-up is handed the keyboard before the keys (KWin 5.27 gives it with the first
        # key after it showed, and fcitx5 ended ㅍ as the focus moved: ㅓ, once in the test
        # command run beside other tests), counted from the click's focus once it is told.
        self.desktop.input_method_caught_up(clicked, "the program")
        mark = self.desktop.pop_up_mark()
        self.desktop.keys("alt+Down")
        choices = self.drop_down("민원사항")
        outside.wait_until(lambda: self.app.is_showing(choices), "the drop-down open")
        self.desktop.pop_up_takes_the_keyboard(mark)
        self.desktop.keys("v", "j")
        self.app.expect(self.desktop.composing, "퍼", f"{self.input_method}: composing")
        self.app.click(self.app.find("status bar"))
        outside.wait_until(lambda: not self.app.is_showing(choices), "the drop-down closed")
        self.desktop.keys("End")
        self.file_and_expect("file button",
                             outside.complaint_line("가동", "", "", "FL 32w 형광등", "ComboBox3"))


def _seeds():
    if SEEDS == "random":
        return [random.randrange(1 << 30) for _ in range(RUNS)]
    return [int(seed) for seed in SEEDS.split(",")]


def _add_cases():
    for seed in _seeds():
        def test(self, seed=seed):
            self.run_session(seed)

        test.__doc__ = f"a random session, seed {seed}, {STEPS} steps"
        # Its drop-downs open by their action after keys.
        test = gnome.not_from(48, gnome.DROP_DOWN_BY_ACTION_AFTER_KEYS)(test)
        setattr(RandomSession, f"test_seed_{seed}", test)


_add_cases()


class IbusRandomSessionTest(RandomSession, outside.TestCase):
    input_method = "ibus"


class Fcitx5RandomSessionTest(RandomSession, outside.TestCase):
    input_method = "fcitx5"


if __name__ == "__main__":
    unittest.main(verbosity=2)
