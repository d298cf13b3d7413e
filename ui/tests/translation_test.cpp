// On a Korean desktop, the texts that come from Qt read in Korean like the rest of the window.
// Run with LANG=ko_KR.UTF-8 (see CMakeLists.txt).

#include "form_driver.h"
#include "test_main.h"
#include "window_roles.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

using namespace driver;

class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    void messageBoxButton() {
        QMessageBox box(QMessageBox::Critical, "t", "m", QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QString("확인"));
    }
    void fieldContextMenu() {
        const auto form = showForm();
        std::unique_ptr<QMenu> menu(
            control<TEdit>(*form, "free-text box")->createStandardContextMenu());
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts << action->text().section('\t', 0, 0); // without the shortcut
        }
        QVERIFY2(texts.contains("붙여넣기(&P)"), qPrintable(texts.join(" | ")));
    }
};

WINDOW_TEST_MAIN(TranslationTest)
#include "translation_test.moc"
