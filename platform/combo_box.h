#pragma once

#include <QComboBox>
#include <QPointer>
#include <deque>
#include <optional>

// An editable drop-down box with a fixed item list. Typing completes the text with the
// first item that begins with what was typed (ignoring case) and selects the completed
// rest, so further typing replaces it. Typed text is never added to the list, and Enter
// does nothing here. The wheel steps through the items only while the box has the focus.
class TComboBox : public QComboBox {
    Q_OBJECT
    // The text the edit part shows; setting it chooses the item that reads exactly so, if any.
    Q_PROPERTY(QString Text READ currentText WRITE setText)

public:
    explicit TComboBox(QWidget* parent = nullptr);

    // Chooses the item that reads exactly so, if any, and shows the text in any case.
    void setText(const QString& text);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void completeTyped();
    void dropDownClosed();
    void closeOtherPopups();
    void popupTookFocusWindow(QWindow* now);
    // Whether the form is to stay the focus window while the drop-down is open (see showPopup).
    bool formKeepsFocus_ = false;
    // What the field showed as its drop-down opened, while the drop-down is open.
    struct Shown {
        QString text;
        int anchor = 0; // where the selection began: the cursor when nothing is selected
        int cursor = 0;
    };
    std::optional<Shown> beforeDropDown_;
    // A key Qt offered the open drop-down as a shortcut, whose press has not reached it yet.
    struct OfferedKey {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool operator==(const OfferedKey&) const = default;
    };
    // Keys offered to the open drop-down whose presses have not come yet, oldest first.
    std::deque<OfferedKey> offeredToDropDown_;
    bool pressCame(const OfferedKey& key);
};
