/*
 * Synthesises mouse, key and wheel events for the widgets of the real form and reads its lists
 * back as plain strings for comparison. Events are addressed straight to the given widget, so
 * callers first find a control, then act on it, then compare entries. A ModalWatcher has to exist
 * before the action that opens a modal box: that action blocks inside the box's own event loop,
 * and the watcher's timer, firing in that loop, is what closes the box and lets the action return.
 */
#include "form_driver.h"

#include "worklist/complaint_entry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QWheelEvent>

namespace driver {

QString complaintLine(const QString& building, const QString& floor, const QString& room,
                      const QString& item, const QString& count) {
    return QString::fromStdU16String(worklist::complaintLine(
        building.toStdU16String(), floor.toStdU16String(), room.toStdU16String(),
        item.toStdU16String(), count.toStdU16String()));
}

std::unique_ptr<TForm1> showForm() {
    auto form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    // A window that stays inactive only logs a warning; the form is returned regardless, so later
    // focus checks are where a test would fail.
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("main window did not become active");
    return form;
}

void click(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

void pickItem(QComboBox* box, int index) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    // initFrom fills only the general widget state, such as the rectangle; editable has to be set
    // by hand, as the style may place the arrow differently for an editable box.
    option.editable = box->isEditable();
    const QRect arrow =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    QAbstractItemView* view = box->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex item = box->model()->index(index, box->modelColumn());
    // An item outside the visible part has a rectangle outside the viewport, where a click would
    // miss it.
    view->scrollTo(item);
    // The drop-down ignores a release that comes within a double-click time of its opening,
    // however long that takes on this machine: click the item again until it is taken.
    QTRY_VERIFY_WITH_TIMEOUT(
        (QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center()),
         !view->isVisible()),
        30'000);
}

void typeInto(QComboBox* box, const QString& text) {
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->rect().center());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // Deleting explicitly matters when text is empty: no key follows that would replace the
    // selection, and callers rely on ending with an empty, focused field.
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
}

void typeText(QWidget* target, const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(target, c.toLatin1());
            continue;
        }
        // A surrogate pair travels in one key event. For an ASCII letter followed by an emoji
        // (three units), the pass at i = 1 sends two units and moves i to 2, so the loop ends at
        // 3. A high surrogate in last place is sent alone.
        const int units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(i, units),
                            Qt::NoModifier);
        i += units - 1;
    }
}

void turnWheel(QWidget* target, int notches) {
    const QPointF at = target->rect().center();
    for (int i = 0; i < qAbs(notches); ++i) {
        // Each notch is its own event of 120 units, so -3 sends three events of -120, and 0 sends
        // none.
        QWheelEvent wheel(at, target->mapToGlobal(at), {}, {0, notches < 0 ? -120 : 120},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
}

void clickEntry(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void clickBelowEntries(QListWidget* list) {
    const QRect area = list->viewport()->rect();
    // Misses the entries only while they leave the bottom of the viewport free.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, {area.center().x(), area.bottom() - 2});
}

QStringList entries(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList items(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

struct ModalWatcher::Poller {
    QTimer timer;
};

ModalWatcher::ModalWatcher(std::function<void(QWidget*)> handle)
    : poller_(std::make_unique<Poller>()) {
    poller_->timer.setInterval(20);
    QObject::connect(&poller_->timer, &QTimer::timeout, [this, handle] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Recorded before done(), which ends the box's loop and may let its owner destroy it.
            boxes.append({box->windowTitle(), box->text(), box->icon()});
            box->done(QMessageBox::Ok);
        } else if (handle) {
            ++dialogs;
            // The handler is expected to close the dialog; one still open at the next tick is
            // counted and handled again.
            handle(modal);
        }
    });
    poller_->timer.start();
}

// Defined here because unique_ptr needs the complete Poller to delete it; destroying the timer
// also ends the connection that captures this.
ModalWatcher::~ModalWatcher() = default;

} // namespace driver
