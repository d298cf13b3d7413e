"""The parts of Qt the program replaces, read from outside beside plain Qt widgets of the same
kind on the same desktop (the plain_qt program): what assistive technology reads of them must
not lose anything plain Qt gives, on every Qt the program is built with."""

import os
import unittest

import outside

# The states that follow where the focus and the pointer happen to be, not what a control is.
MOMENTARY = {"focused", "active", "selected", "armed", "has-tooltip"}


class PlainQtParityTest(outside.TestCase):
    def setUp(self):
        super().setUp()
        path = os.environ.get("PLAIN_QT")
        if not path:
            self.fail("PLAIN_QT names no plain Qt program")
        self.plain = self.desktop.program(path, name="plain_qt")
        self.addCleanup(self.plain.stop)

    def reading(self, app, control):
        """What a screen reader reads of a control beside its name: its role, the states it
        has for what it is, its actions, and its children's roles and states, in order."""
        states = [s for s in app.states(control) if s not in MOMENTARY]
        children = [(c.get_role(), [s for s in app.states(c) if s not in MOMENTARY])
                    for c in app.children(control)]
        return {"role": control.get_role(), "states": states, "actions": app.actions(control),
                "children": children}

    def test_a_choice_field_reads_as_an_editable_drop_down_box(self):
        ours = self.reading(self.app, self.app.find("combo box", "건물"))
        plain = self.reading(self.plain, self.plain.find("combo box"))
        # Orca 48 says "editable" for a drop-down box only when the box itself is editable;
        # plain Qt 6.8 says so, Qt 6.4 does not (Orca 43 reads it from the edit part). The
        # choice fields say so on both: the one state they may have beyond plain Qt's.
        self.assertIn("editable", ours["states"], "choice field 건물: states")
        if "editable" not in plain["states"]:
            ours["states"].remove("editable")
        self.assertEqual(ours, plain, "choice field 건물 (first) beside a plain editable "
                                      "drop-down box (second)")

    def test_the_window_reads_as_a_plain_main_window(self):
        ours = self.reading(self.app, self.app.window)
        plain = self.reading(self.plain, self.plain.window)
        for reading in (ours, plain):
            reading.pop("children")  # the windows hold different controls
        self.assertEqual(ours, plain, "window Form1 beside a plain main window")

    def test_a_list_reads_as_a_plain_list(self):
        ours = self.reading(self.app, self.app.find("list", "작업 대상"))
        plain = self.reading(self.plain, self.plain.find("list", "작업 대상"))
        self.assertEqual(ours, plain, "list 작업 대상 (empty) beside a plain list")


if __name__ == "__main__":
    unittest.main(verbosity=2)
