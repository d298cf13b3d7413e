// The open drop-down of a choice field takes its keys as plain Qt's does, whichever window the
// keys reach: the drop-down's own (plain Qt on X11, and a drop-down opened without the
// keyboard) or the form's (a drop-down opened from the box being typed into, on X11).

#include "platform/application.h"
#include "platform/combo_box.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

class ComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    void theOpenDropDownsKeys_data();
    void theOpenDropDownsKeys();
};

namespace {

const QStringList Items{"가동", "나동", "다동"};

// A window holding one drop-down box (ours or Qt's) and a line edit below it.
struct Form {
    explicit Form(QComboBox* box) : box(box) {
        auto* layout = new QVBoxLayout(&window);
        box->setEditable(true);
        box->addItems(Items);
        layout->addWidget(box);
        layout->addWidget(new QLineEdit);
        window.show();
    }
    QWidget window;
    QComboBox* box;
};

// Where the keys typed while the drop-down is open arrive.
enum class KeysReach { FocusWindow, FormWindow };

void press(Form& form, KeysReach reach, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWindow* target = reach == KeysReach::FormWindow ? form.window.windowHandle()
                                                     : QGuiApplication::focusWindow();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

} // namespace

void ComboBoxTest::theOpenDropDownsKeys_data() {
    QTest::addColumn<bool>("ours");
    QTest::addColumn<KeysReach>("reach");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<QString>("text"); // after Down and the key
    // What plain Qt 6.4.2 does on X11, where the open drop-down is the focus window; Alt+Up
    // moves the highlight and leaves it open.
    const QList<std::tuple<const char*, Qt::Key, Qt::KeyboardModifiers, bool, QString>> keys = {
        {"alt+down", Qt::Key_Down, Qt::AltModifier, false, "나동"},
        {"f4", Qt::Key_F4, {}, false, "나동"},
        {"enter", Qt::Key_Return, {}, false, "나동"},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, false, "나동"},
        {"escape", Qt::Key_Escape, {}, false, "가동"},
        {"alt+up", Qt::Key_Up, Qt::AltModifier, true, "가동"},
    };
    for (const auto& [name, key, modifiers, stillOpen, text] : keys) {
        QTest::addRow("plain Qt, %s", name)
            << false << KeysReach::FocusWindow << int(key) << modifiers << stillOpen << text;
        QTest::addRow("ours, %s to the drop-down", name)
            << true << KeysReach::FocusWindow << int(key) << modifiers << stillOpen << text;
        QTest::addRow("ours, %s to the form", name)
            << true << KeysReach::FormWindow << int(key) << modifiers << stillOpen << text;
    }
}

void ComboBoxTest::theOpenDropDownsKeys() {
    QFETCH(bool, ours);
    QFETCH(KeysReach, reach);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, stillOpen);
    QFETCH(QString, text);
    Form form(ours ? new TComboBox : new QComboBox);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.box->setFocus();
    QTRY_VERIFY(form.box->hasFocus());
    // Opened with Alt+Down from the box, each time anew: the key that closes it must not open
    // it again.
    for (int time = 0; time < 3; ++time) {
        QTest::keyClick(form.box, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(form.box->view()->isVisible());
        press(form, reach, Qt::Key_Down);
        QTRY_COMPARE(form.box->view()->currentIndex().row(), 1);
        press(form, reach, Qt::Key(key), modifiers);
        if (stillOpen) {
            QTRY_COMPARE(form.box->view()->currentIndex().row(), 0);
            QVERIFY(form.box->view()->isVisible());
            press(form, reach, Qt::Key_Escape);
        }
        QTRY_VERIFY(!form.box->view()->isVisible());
        // Every key sent has been handled: one that opened the drop-down again would show it.
        QCoreApplication::processEvents();
        QVERIFY2(!form.box->view()->isVisible(), "opened again");
        QCOMPARE(form.box->currentText(), text);
        form.box->setCurrentIndex(0);
    }
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    ComboBoxTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "combo_box_test.moc"
