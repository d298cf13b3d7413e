#include "combo_box.h"

#include "composition.h"
#include "input_fixes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <limits>
#include <qpa/qwindowsysteminterface.h>
#include <utility>

namespace {

// Passes on each key the open drop-down's list is offered as a shortcut, the step at which plain
// Qt's drop-down closes on Alt+Down, F4 and Enter, and each key pressed in it.
class KeyWatch : public QObject {
public:
    KeyWatch(QObject* watched, std::function<void(const QKeyEvent&)> seen)
        : QObject(watched), seen_(std::move(seen)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
            seen_(*static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    std::function<void(const QKeyEvent&)> seen_;
};

// The keyboard lent to a drop-down opened by its action on Wayland (see showPopup): the control
// that had it, and the box that took it. One drop-down is open at a time there (see
// closeOtherPopups): opened over an open one, the second takes it from where the first gave it
// back, not from the first box, where the next key replaced its item (sway 1.7, Qt 6.4.2).
class KeyboardLoan {
public:
    static void lend(QWidget* holder, QComboBox* box) {
        lender_ = holder;
        box_ = box;
    }

    // Gives the keyboard back as the box's drop-down closes, unless something else took it
    // meanwhile (the focus is then neither in the box nor in its list). The form's own focus
    // widget counts too: while a drop-down is open on Wayland the form stays the focus window,
    // and the keys and the input method's text go to that widget, not to the open list Qt
    // reports as focused (Qt 6.8.2, sway 1.10).
    static void dropDownClosed(QComboBox* box) {
        if (!box_ || box != box_)
            return;
        const auto lent = [box](const QWidget* now) {
            return !now || now == box || box->isAncestorOf(now) || box->view() == now;
        };
        if (lender_ &&
            (lent(QApplication::focusWidget()) || lent(lender_->window()->focusWidget())))
            lender_->setFocus(Qt::PopupFocusReason);
        lender_ = nullptr;
        box_ = nullptr;
    }

private:
    static inline QPointer<QWidget> lender_;
    static inline QPointer<QComboBox> box_;
};

} // namespace

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer keeps the typed spelling; completing here gives the item's own.
    setCompleter(nullptr);
    // No length limit on the edit part: Qt's default would cut long pasted text.
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    // Qt's WheelFocus would let a wheel turned over the box take the focus and change the
    // choice; the user scrolling past a field must not change the job they file.
    setFocusPolicy(Qt::StrongFocus);
    // The open drop-down's list has the keyboard focus, and Qt's list answers that it takes
    // no input method text, so the input method stays off there: Hangul typed into it did
    // nothing (fcitx5 5.0.21) or showed only once the list closed (ibus 1.5.27, Qt 6.4.2).
    // The list hands the input method on to the edit part, as if the drop-down were closed.
    view()->installEventFilter(this);
    Composition::showsFor(view(), this);
    new KeyWatch(view(), [this](const QKeyEvent& key) {
        const OfferedKey offered{key.key(), key.modifiers()};
        if (key.type() != QEvent::ShortcutOverride) {
            pressCame(offered);
            return;
        }
        offeredToDropDown_.push_back(offered);
        if (offeredToDropDown_.size() > 16)
            offeredToDropDown_.pop_front();
    });
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                &TComboBox::popupTookFocusWindow);
}

void TComboBox::showPopup() {
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!onX11)
        closeOtherPopups();
    // Only a drop-down opened from the box the user is typing in, in the active window, gives
    // the focus window back to the form (below); opened otherwise, as a screen reader's or
    // voice control's action opens it, it stays as plain Qt's. There the form as focus window
    // sent the input method's text to the form's focus widget (나 into the free-text box) and
    // had the window manager take the keyboard from another program (openbox, Qt 6.4.2).
    const bool typedInto = hasFocus() && isActiveWindow();
    // On Wayland the open list is a popup of the form, which stays the focus window: opened
    // while another control of the active window has the keyboard, the box takes it for as long
    // as the drop-down is open (then gives it back), or the input method's text and the keys it
    // hands back went on to that control, under the open drop-down (sway 1.7, Qt 6.4.2, ibus
    // 1.5.27 and fcitx5 5.0.21; plain Qt's drop-down the same).
    QWidget* holder = window()->focusWidget();
    if (!onX11 && !typedInto && isActiveWindow() && holder && holder != this &&
        inputFixOn(InputFix::DropDown)) {
        KeyboardLoan::lend(holder, this);
        setFocus(Qt::PopupFocusReason);
    }
    // A syllable still composed in the field ends there first, as a key that opens the list
    // ends it (an accessibility action or the arrow opened it while composing: ㄲ was
    // committed after the list opened, over the field's selected text).
    Composition::report(this, Happened::DropDownOpened);
    // What the field shows before its list opens: what is typed into the open list only
    // searches it, as in plain Qt, and stays in the field only when its item is picked.
    QLineEdit* edit = lineEdit();
    const int cursor = edit->cursorPosition();
    int anchor = cursor;
    if (edit->hasSelectedText())
        anchor = cursor == edit->selectionStart() ? edit->selectionEnd() : edit->selectionStart();
    beforeDropDown_ = {currentText(), anchor, cursor};
    QComboBox::showPopup();
    // A syllable typed into the open drop-down composes in the edit part (see the
    // constructor), over the field's text, selected here, so that it replaces that text and
    // completes to its item, which the open list then highlights and Enter picks, as plain
    // Qt's list picks the item it searched for (나 over 가동 chose 나동; without, 나 went after
    // 가동 and Enter kept 가동; ibus 1.5.27, fcitx5 5.0.21, Qt 6.4.2).
    edit->selectAll();
    // The open drop-down is a window of its own, and Qt makes it the focus window. fcitx5's
    // Qt front end keeps an input context per window and makes one for a window only when it
    // first has the focus, over D-Bus after a 100 ms timer; keys typed before it is there pass
    // the input method by. So the first time a drop-down opened, Hangul typed at once reached
    // the list as plain letters (fcitx5 5.0.21, fcitx5-frontend-qt6 5.0.16, Qt 6.4.2; fcitx5
    // 5.1.12, fcitx5-frontend-qt6 5.1.9, Qt 6.8.2).
    // Giving the focus window back to the form keeps the form's input context, ready since the
    // form showed; Qt still hands the keys to the open list, which passes input method text
    // on to the edit part. Measured on X11 with openbox, which hands the focus back when asked;
    // where a window manager does not, the first opening stays as before.
    if (!typedInto || !inputFixOn(InputFix::DropDown))
        return;
    // On Wayland the open list is a popup of the form. Where the compositor keeps the keyboard
    // in the form, the form stays the focus window and Korean typed at once composes there
    // (sway 1.7 and 1.10, fcitx5 5.0.21 and 5.1.12); where it gives the popup the keyboard, Qt
    // makes the popup the focus window, and the form takes it back then (see the constructor).
    formKeepsFocus_ = true;
    if (onX11) {
        if (QWindow* form = window()->windowHandle())
            form->requestActivate();
    }
}

// The popup of a drop-down opened from the box became the focus window: the form takes it back,
// as on X11 (see showPopup). KWin 5.27 gives the popup the keyboard with the release of the keys
// that opened it, and Hangul typed at once the first time went to the list as plain letters
// (fcitx5 5.0.21, fcitx5-frontend-qt6 5.0.16, Qt 6.4.2). The keys still go to the popup's
// surface, and Qt to the open list.
void TComboBox::popupTookFocusWindow(QWindow* now) {
    QWindow* form = window()->windowHandle();
    if (!formKeepsFocus_ || !view()->isVisible() || !form || now == form ||
        now != view()->window()->windowHandle())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QWindowSystemInterface::handleFocusWindowChanged(form, Qt::PopupFocusReason);
#else
    QWindowSystemInterface::handleWindowActivated(form, Qt::PopupFocusReason); // its 6.4 name
#endif
}

bool TComboBox::eventFilter(QObject* watched, QEvent* event) {
    // Handed on directly, not sent again, so that the application sees each input method
    // event once, at the list, and records it as the box's (see the constructor).
    // Work-around "drop-down".
    const bool handsOn = watched == view() && inputFixOn(InputFix::DropDown);
    if (handsOn && event->type() == QEvent::InputMethod) {
        inputMethodEvent(static_cast<QInputMethodEvent*>(event));
        return true;
    }
    if (handsOn && event->type() == QEvent::InputMethodQuery) {
        QCoreApplication::sendEvent(this, event);
        return true;
    }
    // Enter picks the open list's highlight, as the list hears of it (Qt's drop-down picks on
    // the key's shortcut override): a syllable still composed there ends first and moves it, as
    // its commit would have, which the input method may send after handing Enter back (ibus
    // 1.5.32 and Qt 6.8.2 on GNOME 48 beside busy processes: 나 then Enter kept 가동, 3 of some
    // 40 runs, plain Qt's the same).
    const bool keyCame =
        event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (handsOn && keyCame && view()->isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            Composition::report(this, Happened::PickPressed);
    }
    if (watched == view() && event->type() == QEvent::Hide) {
        dropDownClosed();
        KeyboardLoan::dropDownClosed(this);
    }
    return QComboBox::eventFilter(watched, event);
}

// The press of a key offered to the open drop-down has come: that offer and any older one are
// done. Whether it was offered.
bool TComboBox::pressCame(const OfferedKey& key) {
    auto& keys = offeredToDropDown_;
    const auto offered = std::find(keys.begin(), keys.end(), key);
    if (offered == keys.end())
        return false;
    keys.erase(keys.begin(), offered + 1);
    return true;
}

// On Wayland a drop-down opened while another popup is open (a screen reader's action opens it
// over another field's drop-down) closes that one first, as a click elsewhere would: xdg-shell
// nests a popup only in the topmost one. Qt 6.4.2 reparented the second, and the Esc that
// closed it had Qt activate the one below through a focus window already gone: the program
// ended with SIGSEGV (QWaylandXdgSurface::requestActivate, GNOME 43, 1 run in 8 beside others).
void TComboBox::closeOtherPopups() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (popup == view()->window())
            return;
        if (auto* other = qobject_cast<QComboBox*>(popup->parentWidget()))
            other->hidePopup();
        else
            popup->close();
        if (QApplication::activePopupWidget() == popup)
            return; // it would not close: as Qt does, this one opens over it
    }
}

// Closed without a pick (Esc, a click elsewhere, Alt+Down, F4), the field shows again what it
// showed before the list opened, as in plain Qt. Typing in the open list moved only its
// highlight (see completeTyped), so a pick, which Qt makes from the highlight after the list
// hides (Qt 6.4.2) or before (Qt 6.8.2), still chooses its item.
void TComboBox::dropDownClosed() {
    const std::optional<Shown> before = std::exchange(beforeDropDown_, std::nullopt);
    formKeepsFocus_ = false;
    if (!before)
        return;
    // A syllable still composed ends here, where the input method would otherwise commit it
    // later over the restored text (a click elsewhere closes the list first).
    Composition::report(this, Happened::DropDownClosed);
    if (currentText() != before->text)
        setEditText(before->text);
    // The selection made as the list opened goes too: a field left all selected offered no
    // Select All in its context menu.
    lineEdit()->setSelection(before->anchor, before->cursor - before->anchor);
}

void TComboBox::setText(const QString& value) {
    setCurrentIndex(findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
    setEditText(value);
    // Show the start of a long text, as a field without focus does.
    if (QLineEdit* edit = lineEdit())
        edit->home(false);
}

void TComboBox::keyPressEvent(QKeyEvent* event) {
    // The keys typed into the open drop-down end there, the one that closed it too, as in plain
    // Qt, where they go to the closed drop-down's window. With the form the focus window (see
    // showPopup) Qt hands them to the box, which opened the drop-down again on Alt+Down and F4
    // (Qt 6.4.2; with ibus, fcitx5 or no input method). A screen reader holds each press back
    // until it has heard of it, after the next keys' offers, and a modifier's own press comes
    // in between: with Orca 43 running, Alt+Down typed at once after Down and Up reached the
    // closed box as Alt, then Alt+Down, and opened it again. fcitx5 stamps no time on keys, so
    // each press is matched with the oldest offer of that key.
    const int key = event->key();
    const bool modifier = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                          key == Qt::Key_Meta || key == Qt::Key_AltGr;
    if (!view()->isVisible() && !modifier) {
        if (pressCame({key, event->modifiers()})) {
            event->accept();
            return;
        }
        offeredToDropDown_.clear();
    }
    // With the form the focus window (see showPopup), a key an input method hands back to the
    // focus object comes here rather than to the open list, as ibus's Qt support does with the
    // Space that ends a syllable (Qt 6.4.2, ibus 1.5.27): it belongs to the list, where Qt
    // puts the keys typed while the drop-down is open.
    if (view()->isVisible()) {
        QCoreApplication::sendEvent(view(), event);
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint())
        completeTyped();
}

void TComboBox::wheelEvent(QWheelEvent* event) {
    // With the focus, Qt's own wheel handling steps through the items as the arrow keys do.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    // The wheel reaches the field without passing the input method, which would commit a
    // syllable still composed onto the item the wheel shows (ibus 1.5.27 and Qt 6.4.2: 다
    // then the wheel read 나동다). The syllable ends first, as a key would end it, and the
    // wheel steps on from what it completed (work-around "wheel").
    Composition::report(this, Happened::Wheel);
    QComboBox::wheelEvent(event);
    // At the first or last item Qt's wheel changes nothing and leaves typed text showing;
    // the wheel leaves an item in any case.
    const int chosen = currentIndex();
    if (chosen >= 0 && currentText() != itemText(chosen))
        setEditText(itemText(chosen));
}

void TComboBox::inputMethodEvent(QInputMethodEvent* event) {
    QComboBox::inputMethodEvent(event);
    if (!event->commitString().isEmpty())
        completeTyped();
}

void TComboBox::focusOutEvent(QFocusEvent* event) {
    Composition::report(this, Happened::FocusLost, event);
    QComboBox::focusOutEvent(event);
}

void TComboBox::completeTyped() {
    QLineEdit* edit = lineEdit();
    const QString typed = edit->text();
    if (typed.isEmpty() || edit->hasSelectedText() || edit->cursorPosition() != typed.size()) {
        return;
    }
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (item.startsWith(typed, Qt::CaseInsensitive)) {
            // Completing chooses the item, so that the arrow keys, the wheel and the
            // drop-down move on from it rather than from the item chosen before. In the open
            // drop-down it is highlighted, the one Enter picks; the choice waits for the pick.
            if (view()->isVisible())
                view()->setCurrentIndex(model()->index(i, modelColumn(), rootModelIndex()));
            else
                setCurrentIndex(i);
            edit->setText(item);
            edit->setSelection(item.size(), typed.size() - item.size());
            return;
        }
    }
}
