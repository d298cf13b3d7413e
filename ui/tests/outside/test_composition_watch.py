"""How the outside tests read what the input method shows as being composed (outside.py,
Desktop.composing()) from the bus watch's messages, as dbus-monitor wrote them for ibus 1.5.27:
the text sent to the program the input method last heard from, by FocusIn or by a key. Each
case is a sequence seen in a failing run of a test that read it otherwise."""

import unittest

import outside

PROGRAM, PLAIN = ":1.8", ":1.9"  # the bus names of the program and of plain Qt
CONTEXT = ("path=/org/freedesktop/IBus/InputContext_2; "
           "interface=org.freedesktop.IBus.InputContext; member=")


def call(sender, member, *arguments):
    return (f"method call time=1.0 sender={sender} -> destination=org.freedesktop.IBus "
            f"serial=1 {CONTEXT}{member}\n" + "".join(f"   uint32 {a}\n" for a in arguments))


def focus_in(sender):
    return call(sender, "FocusIn")


def key(sender):
    return call(sender, "ProcessKeyEvent", 115, 31, 0)


def preedit(destination, text):
    visible = "true" if text else "false"
    return (f"signal time=1.0 sender=org.freedesktop.IBus -> destination={destination} "
            f"serial=1 {CONTEXT}UpdatePreeditText\n"
            f'   variant       struct {{\n         string "IBusText"\n         array [\n'
            f'         ]\n         string "{text}"\n         variant             struct {{\n'
            f'               string "IBusAttrList"\n               array [\n               ]\n'
            f'               array [\n               ]\n            }}\n      }}\n'
            f"   uint32 {len(text)}\n   boolean {visible}\n")


CASES = [
    # The drop-down's Korean round (X11, beside busy processes): ibus cleared the program
    # after plain Qt, which had taken the focus and the keys, showed 나.
    ("a clear sent to the program that had the focus",
     [focus_in(PROGRAM), preedit(PROGRAM, "가"), focus_in(PLAIN), key(PLAIN),
      preedit(PLAIN, "나"), preedit(PROGRAM, "")], "나"),
    # The random session on 2 cores: plain Qt's FocusIn came last, and the program, which
    # had the keyboard back before Qt noticed it gone, sent its keys without one.
    ("keys from a program that sent no FocusIn",
     [focus_in(PROGRAM), focus_in(PLAIN), key(PROGRAM), preedit(PROGRAM, "동")], "동"),
    ("nothing in the program that took the focus",
     [focus_in(PROGRAM), preedit(PROGRAM, "가"), focus_in(PLAIN)], ""),
]


class ComposingTest(unittest.TestCase):
    def test_the_text_shown_where_the_keys_go(self):
        for what, messages, shown in CASES:
            desktop = outside.Desktop.__new__(outside.Desktop)  # no session: only its reading
            desktop._composition_start = 0
            desktop.log = lambda name, tail=None, text="".join(messages): text
            self.assertEqual(desktop.composing(), shown, what)


if __name__ == "__main__":
    unittest.main(verbosity=2)
