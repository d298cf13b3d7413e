"""Reading the program's fields and filing what they hold: what the tests that type Korean into
the window check after the focus has left a field."""

ITEM = "FL 32w 형광등"  # the item field's text at start
GADONG = ("r", "k", "e", "h", "d")  # 2-set keys for 가동; 동 is still being composed


class FormChecks:
    """For an outside.TestCase: self.app is the program, self.desktop its desktop."""

    def text_of(self, role):
        """A choice field's edit part, by the field's role."""
        return self.app.child(self.app.control(role), "text")

    def expect_value(self, control, expected, what):
        self.app.expect(lambda: self.app.value(control), expected, what)

    def expect_filed(self, line):
        for role in ("complaint record", "work pool"):
            listed = self.app.control(role)
            self.app.expect(lambda: self.app.items(listed), [line], role)

    def settle(self):
        """Types one digit into the count field through the input method: once it shows, the
        input method has handled everything sent before it, so a late second commit would
        have arrived (here, or where the focus was)."""
        count = self.text_of("count field")
        self.app.click(count)
        self.desktop.keys("End", "7")
        self.expect_value(count, "ComboBox37", "count field after End and 7")

    def leave_and_file(self, free, leave, way):
        """With 가동 typed into the free-text box and 동 composed: leave(self) takes the focus
        away (None: the file button's click does), the box is filed, and 가동 must be filed
        once and show once in the box, the item field unchanged."""
        if leave:
            leave(self)
        self.app.click(self.app.control("free-text file button"))
        self.expect_filed("가동")
        self.settle()
        self.assertEqual(self.app.value(free), "가동", f"free-text box after {way}")
        self.assertEqual(self.app.value(self.text_of("item field")), ITEM,
                         f"item field after {way}")
        self.expect_filed("가동")
