"""A list's one selected entry stays under Ctrl+click and Ctrl+Space, so ">" still moves it;
the print dialog opens on the default printer and offers no page range, selection or
current page, with collate ticked; the printer confirmed is offered again and a cancelled
choice is not; nothing is printed, and the window stays as it was.

The program sees a private CUPS scheduler with two cups-pdf queues, Office (the default) and
Lab, whatever printers the machine has."""

import unittest

import outside
import private_cups

RECORD, POOL, SELECTION = "민원내역", "작업 대상", "작업 선택"


class SelectionAndPrintTest(outside.TestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.cups = private_cups.PrivateCups(["Office", "Lab"], default="Office").start()
        cls.addClassCleanup(cls.cups.stop)
        saved = dict(cls.desktop.env)
        cls.addClassCleanup(lambda: setattr(cls.desktop, "env", saved))
        cls.desktop.env.update(cls.cups.client_env())

    def file_free_text(self, *texts):
        free_text = self.app.control("free-text box")
        button = self.app.control("free-text file button")
        for text in texts:
            self.app.click(free_text)
            self.app.expect(lambda: self.app.value(free_text), "", "free-text box after a click")
            self.desktop.type(text)
            self.app.expect(lambda: self.app.value(free_text), text, "free-text box")
            self.app.click(button)
        pool = self.app.control("work pool")
        self.app.expect(lambda: self.app.items(pool), list(texts), "work pool after filing")
        return pool

    def entry(self, list_control, name):
        return next(e for e in self.app.children(list_control) if e.get_name() == name)

    def test_the_user_cannot_empty_a_lists_selection(self):
        pool = self.file_free_text("a", "b")
        selection = self.app.control("work selection")

        # Ctrl+click on the selected pool entry: ">" still moves it. The entry is selected
        # from the one below, so that the Ctrl+click is no double click.
        self.app.click(self.entry(pool, "b"))
        self.desktop.keys("Up")
        self.app.expect(lambda: self.app.selected(pool), ["a"], "work pool after a click and Up")
        self.app.click(self.entry(pool, "a"), holding=("ctrl",), sync=False)
        self.app.click(self.app.control("move button"))
        self.app.expect(lambda: (self.app.items(pool), self.app.items(selection)),
                        (["b"], ["a"]), "work pool and selection after Ctrl+click, then >")

        # Ctrl+Space on the selected entry of the selection: "<" still moves it back.
        self.app.click(self.entry(selection, "a"))
        self.app.expect(lambda: self.app.selected(selection), ["a"], "selection after a click")
        self.desktop.keys("ctrl+space")
        self.app.click(self.app.control("back button"))
        self.app.expect(lambda: (self.app.items(pool), self.app.items(selection)),
                        (["b", "a"], []), "work pool and selection after Ctrl+Space, then <")

    def open_print_dialog(self):
        """Opens it with a click; returns it once the desktop holds it active, as a person sees it
        come up before clicking in it: its controls read shown earlier, and a click on
        Options >> right then did nothing (KWin 5.27, 1 run in 6 beside busy processes)."""
        form = self.desktop.active_window()
        self.app.click(self.app.control("print button"))
        dialog = outside.wait_until(
            lambda: next((w for w in self.app.children(self.app.root)
                          if self.app.has_role(w, "dialog") and self.app.is_showing(w)), None),
            "the print dialog")
        outside.wait_until(
            lambda: self.desktop.active_window() not in (None, form)
            and self.desktop.active_window() in self.desktop.windows(pid=self.app.process.pid),
            "the desktop to hold the print dialog active")
        return dialog

    def printer_field(self, dialog):
        return self.app.find("combo box", within=self.app.find("panel", "Printer",
                                                                within=dialog))

    def close(self, dialog, how):
        if how == "Print":
            self.app.click(self.app.find("push button", "Print", within=dialog))
        else:
            self.desktop.keys("Escape")
        outside.wait_until(lambda: not self.app.is_showing(dialog), "the dialog to close")

    def choose_printer(self, dialog, name):
        """Opens the printer list with a click and walks it with the arrow keys to name."""
        field = self.printer_field(dialog)
        self.app.click(field)
        names = ["Lab", "Office"]  # the list's order; the file target follows
        key = "Down" if names.index(name) > names.index(field.get_name()) else "Up"
        self.desktop.keys(key, "Return")
        self.app.expect(lambda: field.get_name(), name, "print dialog: printer chosen")

    def expect_nothing_printed(self):
        self.assertEqual(self.cups.jobs(), [], "jobs the print scheduler has seen")
        self.assertEqual(self.cups.pdf_written(), [], "files cups-pdf wrote")

    def test_the_print_dialog_offers_no_page_range(self):
        # The desktop runs in the C locale, so Qt's dialog speaks English.
        pool = self.file_free_text("a")
        dialog = self.open_print_dialog()
        self.app.click(self.app.find("push button", "Options >>", within=dialog))
        collate = self.app.find("check box", "Collate", within=dialog)
        outside.wait_until(lambda: self.app.is_showing(collate), "the dialog's options")

        def offered(role):
            return sorted(c.get_name() for c in self.app.find_all(role, within=dialog)
                          if self.app.is_showing(c) and "sensitive" in self.app.states(c))

        self.assertEqual(offered("radio button"), [], "print dialog: choices of what to print")
        self.assertEqual(offered("spin button"), ["Copies:"], "print dialog: numbers to set")
        self.assertIn("checked", self.app.states(collate), "print dialog: Collate")
        self.assertEqual(self.printer_field(dialog).get_name(), "Office",
                         "print dialog: the default printer")

        self.close(dialog, "Escape")
        self.assertEqual(self.app.items(pool), ["a"], "work pool after the print dialog")
        self.assertEqual(self.app.items(self.app.control("complaint record")), ["a"],
                         "complaint record after the print dialog")

    @outside.only_on_x11("Qt's Wayland plugin (6.4.2, 6.8.2) hands Enter in the open printer "
                         "list to the dialog's default button too, which prints")
    def test_the_confirmed_printer_is_offered_again_and_nothing_is_printed(self):
        pool = self.file_free_text("a")
        dialog = self.open_print_dialog()
        self.assertEqual(self.printer_field(dialog).get_name(), "Office", "printer at first")
        self.choose_printer(dialog, "Lab")
        self.close(dialog, "Print")
        self.expect_nothing_printed()

        dialog = self.open_print_dialog()
        self.assertEqual(self.printer_field(dialog).get_name(), "Lab",
                         "printer after Lab was confirmed")
        self.choose_printer(dialog, "Office")
        self.close(dialog, "Escape")

        dialog = self.open_print_dialog()
        self.assertEqual(self.printer_field(dialog).get_name(), "Lab",
                         "printer after Office was chosen and cancelled")
        self.close(dialog, "Print")
        self.expect_nothing_printed()
        self.assertEqual(self.app.items(pool), ["a"], "work pool after the print dialog")


if __name__ == "__main__":
    unittest.main(verbosity=2)
