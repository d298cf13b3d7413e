"""Random sessions of what users do, through a real input method: Hangul keys into fields and
lists, Latin letters after a mode switch, clicks, Tab, the wheel over a focused choice field,
pauses shorter and longer than the half second that groups a list's search, and filing with
either 확 인. Each control has syllables of its own; after every step the window is read
through AT-SPI: no syllable shows in a control it was not typed into, none twice, none lost,
and what 확 인 files is what the fields showed. With ibus and with fcitx5.

A failure names the seed and the steps taken. The test command runs a few fixed seeds; a long
run (the seeds, or "random", the number of sessions and the steps of each):

    RANDOM_SESSION_SEEDS=random RANDOM_SESSION_RUNS=40 RANDOM_SESSION_STEPS=150 \\
    ELEC_WORKLIST=build/bin/elec-worklist /usr/bin/python3 ui/tests/outside/test_random_session.py

and one session again: RANDOM_SESSION_SEEDS=<seed> RANDOM_SESSION_STEPS=<steps>.
"""

import os
import random
import time
import unittest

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
CHOICE_FIELDS = ("건물", "호실", "민원사항")
LISTS = (RECORD, POOL)
FIELDS = ("free", *CHOICE_FIELDS, "층", "갯수")  # the last two are never typed into
START = {"free": "", "건물": "가동", "층": "", "호실": "", "민원사항": "FL 32w 형광등",
         "갯수": "ComboBox3"}
TOGGLE = {"ibus": "shift+space", "fcitx5": "ctrl+space"}
WHEEL_UP, WHEEL_DOWN = "4", "5"

SEEDS = os.environ.get("RANDOM_SESSION_SEEDS", "23,47")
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

    def full(self, name):
        return self.text[name] + self.composing[name]

    def end_composing(self):
        for name in self.composing:
            self.text[name] += self.composing[name]
            self.composing[name] = ""


class RandomSession:
    def setUp(self):
        if self.input_method == "ibus":
            self.desktop.run(["ibus", "engine", "hangul"])
        super().setUp()

    # Controls -----------------------------------------------------------------------------

    def control(self, name):
        if name == "free":
            return self.app.control("free-text box")
        if name in LISTS:
            return self.app.find("list", name)
        return self.app.child(self.app.find("combo box", name), "text")

    def field_items(self, name):
        return self.app.items(self.app.child(self.app.find("combo box", name), "list"))

    def focused_name(self):
        names = ["free", *CHOICE_FIELDS, *LISTS, "층", "갯수"]
        for name in names:
            if self.app.is_focused(self.control(name)):
                return name
        return "other"

    # Steps --------------------------------------------------------------------------------

    def step_type(self, s, rng):
        moved = ""
        if s.focus not in KEYS:  # a user clicks where they mean to type
            moved = self.step_click(s, rng) + ", then "
        keys, syllable = KEYS[s.focus]
        self.desktop.keys(*keys)
        if s.focus in LISTS:
            return f"{moved}type {''.join(keys)} into {s.focus}"
        if s.hangul:
            s.text[s.focus] += s.composing[s.focus]
            s.composing[s.focus] = syllable
        else:
            s.end_composing()
            s.text[s.focus] += "".join(keys)
        return f"{moved}type {''.join(keys)} into {s.focus}"

    def arrive(self, s, name, clicked):
        """The focus reached a control: the free-text box empties on a click; a field's text
        is then ended with End, so that typing adds to it."""
        s.focus = name
        if name == "free" and clicked:
            s.text["free"] = ""
        if name in ("free", *CHOICE_FIELDS, "층", "갯수"):
            self.desktop.keys("End")

    def step_click(self, s, rng):
        # The lists twice as often: a syllable typed there must stay there.
        name = rng.choice(["free", *CHOICE_FIELDS, *LISTS, *LISTS])
        self.app.click(self.control(name))
        s.end_composing()
        outside.wait_until(lambda: self.app.is_focused(self.control(name)), f"{name} focused")
        self.arrive(s, name, clicked=True)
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
        # The engine may commit a syllable still composed as it turns; checked as either.
        return moved + "switch to " + ("Hangul" if s.hangul else "Latin")

    def step_wheel(self, s, rng):
        # The building field: its items are all different, so where the wheel goes is known.
        if s.focus != "건물":
            return "wheel: the building field is not focused"
        name = s.focus
        items = self.field_items(name)
        before = s.full(name)
        button = rng.choice([WHEEL_UP, WHEEL_DOWN])
        x, y = self.app.center(self.control(name))
        self.desktop.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", button])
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
             (step_wheel, 1), (step_file, 2)]

    # Checks -------------------------------------------------------------------------------

    def shows(self, s):
        """What differs between the window and the session, or None."""
        for name in FIELDS:
            value = self.app.value(self.control(name))
            allowed = {s.full(name), s.text[name]}
            if value not in allowed:
                return f"{name} reads {value!r}, expected {' or '.join(map(repr, allowed))}"
        for name in LISTS:
            items = self.app.items(self.control(name))
            if items != s.filed:
                return f"list {name} holds {items!r}, expected {s.filed!r}"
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
        steps.append(self.step_click_named(s, "free"))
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

    def step_click_named(self, s, name):
        self.app.click(self.control(name))
        outside.wait_until(lambda: self.app.is_focused(self.control(name)), f"{name} focused")
        self.arrive(s, name, clicked=True)
        return f"click {name}"


def _seeds():
    if SEEDS == "random":
        return [random.randrange(1 << 30) for _ in range(RUNS)]
    return [int(seed) for seed in SEEDS.split(",")]


def _add_cases():
    for seed in _seeds():
        def test(self, seed=seed):
            self.run_session(seed)

        test.__doc__ = f"a random session, seed {seed}, {STEPS} steps"
        setattr(RandomSession, f"test_seed_{seed}", test)


_add_cases()


class IbusRandomSessionTest(RandomSession, outside.TestCase):
    input_method = "ibus"


class Fcitx5RandomSessionTest(RandomSession, outside.TestCase):
    input_method = "fcitx5"


if __name__ == "__main__":
    unittest.main(verbosity=2)
