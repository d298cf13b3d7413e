"""What a screen reader says of the window as a keyboard user moves through it: Orca, started on
the desktop beside the program, with every utterance it speaks read from its debug output, and
beside plain Qt's controls of the same kinds (the plain_qt program) where the two should agree.

Orca speaks nothing aloud here: its speech server (speech-dispatcher) is kept from starting, and
Orca records each utterance all the same, as "SPEECH OUTPUT: 'text'" in its debug output."""

import os
import re
import unittest

import outside

# Orca's own launcher (/usr/bin/orca), with its debug output written line by line (its
# --debug-file is buffered: read only as Orca ends) and without its two steps that reach past
# this desktop: naming the process "orca", and refusing to start beside another "orca" process
# of the same user (pgrep -u UID -x orca), which on a shared machine is another session's (with
# --replace it kills it).
LAUNCHER = """
import runpy, sys
from orca import debug
debug.debugLevel = debug.LEVEL_INFO
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv.pop(1), "w", buffering=1)
main = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")["main"]
main.__globals__.update(setProcessName=lambda name: True, otherOrcas=lambda: [])
sys.argv[0] = "orca"
sys.exit(main())
"""
# Braille, sounds and key echo off: what is left to read is what Orca says of the controls.
ORCA_OFF = "braille,sound,key-echo"
# An utterance: the text between quotes, then the voice it is spoken in ({...} or [{...}]).
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'\s?[\[{]")

# The words below are Orca 43's (Debian 12), read from its output by hand first.
MEASURED_ORCA = "43."
ROLE_WORDS = {"combo box": "editable combo box", "push button": "push button", "text": "text"}

# The order Tab takes through the window from the control focused at start, back to it.
TAB_ORDER = ["free-text box", "print button", "building field", "free-text file button",
             "item field", "file button", "complaint record", "count field", "floor field",
             "room field", "reset button", "work selection", "work pool", "move button",
             "back button", "free-text box"]


def orca_version():
    try:
        from orca.orca_platform import version
    except ImportError:
        return None
    return version


def sentence(text):
    """An utterance as Orca 43 ends it: with a full stop after a letter or a digit."""
    return text + "." if text and text[-1].isalnum() else text


def list_words(app, control, name=None):
    """What Orca says as a list takes the focus: its name, then its role or its length."""
    count = len(app.items(control))
    length = "list." if count == 0 else f"List with {count} item{'s' if count > 1 else ''}."
    return [sentence(name or control.get_name()), length]


@outside.only_on_x11("Orca 43 was run on X11 only (at start it rewrites the X keyboard map "
                     "with xkbcomp); not measured on the Wayland sessions")
@unittest.skipUnless((orca_version() or "").startswith(MEASURED_ORCA),
                     f"the words checked are Orca {MEASURED_ORCA}x's (Debian 12); read "
                     f"{orca_version() or 'no orca'}")
class ScreenReaderTest(outside.TestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        desktop = cls.desktop
        # Orca asks speech-dispatcher to start; its configuration, private to the desktop,
        # refuses, so nothing is spoken aloud whatever sound the machine has.
        config = os.path.join(desktop.config_home, "speech-dispatcher")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w") as speechd:
            speechd.write("DisableAutoSpawn\n")
        cls.orca_output = os.path.join(desktop.home, "orca-debug.out")
        cls.utterances, cls.read_up_to = [], 0
        cls.orca_read = os.open(cls.orca_output, os.O_RDONLY | os.O_CREAT, 0o600)
        desktop.spawn("orca", ["/usr/bin/python3", "-c", LAUNCHER, cls.orca_output,
                               "--disable", ORCA_OFF,
                               "--user-prefs", os.path.join(desktop.home, "orca")])
        outside.wait_until(lambda: "Screen reader on." in cls.said(),
                           "Orca to start and say so", outside.START_WAIT)

    @classmethod
    def tearDownClass(cls):
        cls.desktop.end("orca")
        os.close(cls.orca_read)
        super().tearDownClass()

    @classmethod
    def said(cls):
        """Every utterance Orca has spoken so far, in order."""
        if cls.desktop.processes["orca"].poll() is not None:
            raise AssertionError("Orca ended:\n" + cls.desktop.log("orca"))
        # Read by offset, whole lines only: Orca may be writing the last one.
        while True:
            new = os.pread(cls.orca_read, 1 << 20, cls.read_up_to)
            ended = new.rfind(b"\n") + 1
            if not ended:
                return cls.utterances
            cls.read_up_to += ended
            lines = new[:ended].decode(errors="replace").splitlines()
            cls.utterances += [m.group(1) for m in map(UTTERANCE.search, lines) if m]

    def setUp(self):
        start = len(self.said())
        super().setUp()
        # The window's first words; before them, perhaps, Orca's of the windows of the test
        # before as they closed.
        self.expect_said(start, ["Form1 frame.", "별도 입력 text.",
                                 # Orca 43 reads a Qt 6.4 line edit's text one character
                                 # short, plain Qt's too: Edit1 as Edit.
                                 "Edit."], "as the program's window comes up", last=True)
        self.previous = "free-text box"
        self.text_selected = False  # the field focused at start has its caret at the end

    def expect_said(self, start, words, what, last=False):
        """Waits until Orca has said exactly the words since the utterance numbered start (or,
        last, said them last); fails naming what Orca said instead. The words checked next
        start after them."""
        heard = [start]

        def read():
            said = self.said()
            heard[0] = len(said)
            return said[start:][-len(words):] if last else said[start:]

        self.app.expect(read, words, f"Orca {what}")
        self.heard = heard[0]

    def after(self, keys, words, what, typed=None):
        """Presses the keys (or types the text typed); Orca must then say exactly these
        utterances, in order, and nothing else since the words last checked."""
        if typed:
            self.desktop.type(typed)
        else:
            self.desktop.keys(*keys)
        self.expect_said(self.heard, words, f"after {typed or '+'.join(keys)} {what}")

    # What Orca 43 says as each control takes the focus by Tab ---------------------------------

    def tab_words(self, role):
        """What Orca says as Tab moves the focus from self.previous to the control."""
        app = self.app
        kind, name, description = outside.CONTROLS[role]
        control = app.control(role)
        words = []
        if self.text_selected:
            # Tab selected the whole text of the field it now leaves, and leaving ends that.
            words.append("Text unselected.")
        group = control.get_parent()
        if app.has_role(group, "panel") and group != app.control(self.previous).get_parent():
            words.append(sentence(f"{group.get_name()} panel"))  # entering a group
        if kind == "list":
            return words + list_words(app, control, name)
        value = app.value(control) if kind in ("combo box", "text") else ""
        if value:
            words += [value, "selected"]  # Tab selects the field's text: Orca says that first
        words.append(sentence(f"{name} {ROLE_WORDS[kind]}"))
        if kind == "combo box" and value:
            words.append(sentence(value))
        elif kind == "text" and value:
            words.append(f"{value[:-1]} selected.")  # one character short, as at start
        elif kind == "push button":
            words.append(sentence(description))
        return words

    def tab_to(self, role):
        """Tabs along TAB_ORDER until the control has the focus, checking what Orca says of
        each control on the way."""
        position = TAB_ORDER.index(self.previous)
        while True:
            position += 1
            reached = TAB_ORDER[position % (len(TAB_ORDER) - 1)]
            words = self.tab_words(reached)
            self.after(["Tab"], words, f"into the {reached}")
            self.app.expect(lambda: self.app.is_focused(self.app.control(reached))
                            or any(self.app.is_focused(c)
                                   for c in self.app.children(self.app.control(reached))),
                            True, f"the {reached} focused")
            self.text_selected = outside.CONTROLS[reached][0] in ("combo box", "text") \
                and bool(self.app.value(self.app.control(reached)))
            self.previous = reached
            if reached == role:
                return

    def test_tab_reads_every_control_once_by_name_role_and_value(self):
        # Round the window from the field focused at start back to it, and on to the next.
        for role in TAB_ORDER[1:] + ["print button"]:
            self.tab_to(role)

    def plain_qt(self):
        """Plain Qt's window beside the program's, once Orca has read it: it starts with the
        focus in its drop-down box, which it returns."""
        path = os.environ.get("PLAIN_QT")
        if not path:
            self.fail("PLAIN_QT names no plain Qt program")
        plain = self.desktop.program(path, name="plain_qt")
        self.addCleanup(plain.stop)
        box = plain.find("combo box")
        # Qt 6.4 names a drop-down box by its text (가동), not by its accessible name.
        self.expect_said(self.heard, ["Form1 frame.",
                                      sentence(f"{box.get_name()} editable combo box"),
                                      sentence(plain.value(box))],
                         "as plain Qt's window comes up")
        return plain, box

    def drop_down(self, app, box, name, close):
        """Opens the drop-down with Alt+Down, moves down and up its list and closes it with the
        key given: Orca must tell the list's length, each choice reached, and the field again
        with the choice it had."""
        choices = app.items(app.child(box, "list"))
        value = app.value(box)
        self.assertEqual(value, choices[0], f"{name}: the first choice shown")
        self.after(["alt+Down"], [f"List with {len(choices)} items."], f"in {name}")
        self.after(["Down"], [sentence(choices[1])], f"in {name}'s open list")
        self.after(["Up"], [sentence(choices[0])], f"in {name}'s open list")
        self.after([close], [sentence(f"{name} editable combo box"), sentence(value)],
                   f"in {name}'s open list")
        app.expect(lambda: app.is_showing(app.child(box, "list")), False,
                   f"{name}: its list closed")

    def test_a_drop_down_reads_as_plain_qts(self):
        self.tab_to("building field")
        building = self.app.control("building field")
        for close in ("alt+Down", "Escape"):
            self.drop_down(self.app, building, outside.name_of("building field"), close)
        plain, box = self.plain_qt()
        # Closed by Alt+Down after Down and Up, plain Qt 6.4's tells the choice left (나동)
        # as taking the focus, not the field: Orca says "나동." and nothing of the field.
        self.drop_down(plain, box, box.get_name(), "Escape")

    def test_alt_down_typed_quickly_closes_a_drop_down_as_plain_qts(self):
        # A user who knows the list types on without waiting for Orca. Measured with Orca
        # running, Down, Up and Alt+Down typed at once as the list opened: plain Qt 6.4's list
        # closed every time (48 of 48); the program's stayed open with nothing said, or closed
        # and opened again (48 of 48; without Orca it closed, 60 of 60).
        self.tab_to("building field")
        field = self.app.control("building field")
        choices = self.app.child(field, "list")
        self.after(["alt+Down"], [f"List with {len(self.app.items(choices))} items."],
                   "in the building field")
        start = self.heard
        self.desktop.keys("Down", "Up", "alt+Down")
        closing = [sentence(f"{outside.name_of('building field')} editable combo box"),
                   sentence(self.app.value(field))]
        try:
            self.expect_said(start, closing, "after Down, Up and Alt+Down typed at once, last",
                             last=True)
        except AssertionError as failure:
            shown = "open" if self.app.is_showing(choices) else "closed"
            raise AssertionError(f"{failure}; the building field's list is {shown}") from None
        self.assertFalse(self.app.is_showing(choices), "building field: its list closed")
        plain, box = self.plain_qt()
        plain_choices = plain.child(box, "list")
        self.after(["alt+Down"], [f"List with {len(plain.items(plain_choices))} items."],
                   "in plain Qt's drop-down box")
        self.desktop.keys("Down", "Up", "alt+Down")
        # Plain Qt's words then are those of a choice (see above): only its list is read.
        plain.expect(lambda: plain.is_showing(plain_choices), False,
                     "plain Qt's drop-down box: its list closed")

    def test_lists_read_their_length_and_entries_as_plain_qts(self):
        app = self.app
        record = app.control("complaint record")
        # A line typed in the free-text box, filed by its button; then the line the choices
        # make, by the file button.
        self.after(["ctrl+a"], ["entire document selected"], "in the free-text box")
        self.after([], ["Selection deleted."], "over the selected text", typed="abc")
        app.expect(lambda: app.value(app.control("free-text box")), "abc", "free-text box")
        self.tab_to("free-text file button")
        # Filing says nothing: the words checked next would show any.
        self.after(["space"], [], "on the free-text file button")
        app.expect(lambda: app.items(record), ["abc"], "complaint record")
        self.tab_to("file button")
        self.after(["space"], [], "on the file button")
        app.expect(lambda: len(app.items(record)), 2, "complaint record's length")
        self.tab_to("complaint record")
        self.entries(app, record, "complaint record")
        self.tab_to("work pool")  # past the work selection, empty
        self.entries(app, app.control("work pool"), "work pool")
        plain, _ = self.plain_qt()
        self.after(["Tab"], list_words(plain, plain.find("list", "작업 대상")),
                   "into plain Qt's empty list")
        self.after(["Tab"], list_words(plain, plain.find("list", "민원내역")),
                   "into plain Qt's list of three")
        self.entries(plain, plain.find("list", "민원내역"), "plain Qt's list")

    def entries(self, app, listed, what):
        """Down and Up in a list the focus just entered: Qt's caret starts on the first entry,
        unselected, and Orca reads the entry each key reaches."""
        items = app.items(listed)
        self.after(["Down"], [sentence(items[1])], f"in the {what}")
        app.expect(lambda: app.selected(listed), [items[1]], f"{what}: selected")
        self.after(["Up"], [sentence(items[0])], f"in the {what}")
        app.expect(lambda: app.selected(listed), [items[0]], f"{what}: selected")


if __name__ == "__main__":
    unittest.main(verbosity=2)
