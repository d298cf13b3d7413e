"""Closing the window the way a user does, with the window manager's Alt+F4, ends the
program by itself with exit code 0: with the window just opened, and with entries in the
lists and the keyboard focus in one of them."""

import unittest

import outside



class ClosingTest(outside.TestCase):
    def shown_windows(self):
        return self.desktop.windows(pid=self.app.process.pid, title="Form1")

    def close_with_the_window_manager(self):
        window = outside.wait_until(self.shown_windows, "the program's window shown")[0]
        # Alt+F4 closes the window the window manager holds active, which it may make so a
        # little after the program's window reads as active through AT-SPI.
        outside.wait_until(lambda: self.desktop.active_window() == window,
                           "the window manager to hold the program's window active")
        self.desktop.keys("alt+F4")
        outside.wait_until(lambda: self.app.process.poll() is not None or not self.shown_windows(),
                           "the window to close after Alt+F4")
        # A window that closed with the program still running fails here.
        self.assertEqual(self.app.exit_code(), 0, "exit code after Alt+F4")

    def test_closing_the_fresh_window_ends_the_program_with_0(self):
        self.close_with_the_window_manager()

    def test_closing_with_entries_filed_ends_the_program_with_0(self):
        free_text = self.app.control("free-text box")
        self.app.click(free_text)
        self.desktop.type("lamp")
        self.app.expect(lambda: self.app.value(free_text), "lamp", "free-text box")
        self.app.click(self.app.control("free-text file button"))
        pool = self.app.control("work pool")
        self.app.expect(lambda: self.app.items(pool), ["lamp"], "list 작업 대상")
        self.app.click(self.app.children(pool)[0])
        self.app.expect(lambda: self.app.selected(pool), ["lamp"], "list 작업 대상: selected")
        self.close_with_the_window_manager()


if __name__ == "__main__":
    unittest.main(verbosity=2)
