#pragma once

// Drives the real main window as a user does: mouse clicks on controls and list entries,
// picking drop-down items with the mouse, typing. Also watches for modal boxes.

#include "Unit1.h"

#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

namespace driver {

// A shown, active main window, created fresh for each test.
std::unique_ptr<TForm1> showForm();

void click(QWidget* control);
// Opens the drop-down with a click on its arrow and clicks the item at index.
void pickItem(QComboBox* box, int index);
// Types text key by key; characters beyond ASCII arrive as key events carrying that text.
void typeText(QWidget* target, const QString& text);
// Clicks into the edit part, selects all and types text in its place.
void typeInto(QComboBox* box, const QString& text);
// Turns the mouse wheel over the middle of target, notches up (positive) or down (negative),
// as the event reaches the widget under the pointer. Qt gives the focus on a turned wheel
// only for events from the window system, so this cannot show focus changes.
void turnWheel(QWidget* target, int notches);
void clickEntry(QListWidget* list, int row);
void clickBelowEntries(QListWidget* list);

QStringList entries(const QListWidget* list);
// The complaint line of five texts, composed by the work list's own rule.
QString complaintLine(const QString& building, const QString& floor, const QString& room,
                      const QString& item, const QString& count);
QStringList items(const QComboBox* box);

// What a modal window showed while an action ran; the watcher closes each one it sees
// (a message box with its default button, any other dialog through `handle`).
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> handle = {});
    ~ModalWatcher();
    QList<SeenBox> boxes;
    int dialogs = 0;

private:
    struct Poller;
    std::unique_ptr<Poller> poller_;
};

} // namespace driver
