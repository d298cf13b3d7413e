#include "application.h"

#include "accessibility.h"
#include "composition.h"
#include "exit_wait_wayland.h"
#include "frame_wait_wayland.h"
#include "keyboard_arrival.h"

#include <QAccessible>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QTranslator>
#include <QWindow>

TApplication* Application = nullptr;

// Where Qt's focus window goes, for a window that reads inactive when it should not:
// QT_LOGGING_RULES turns on "elec.focus.debug" (the outside tests do, and print it on failure).
Q_LOGGING_CATEGORY(focusLog, "elec.focus", QtWarningMsg)

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
    // The window's layout names "MS Sans Serif"; draw it with a face that has Hangul.
    QFont::insertSubstitutions("MS Sans Serif", {"NanumGothic", "Noto Sans CJK KR"});
    // Keys typed into a list box less than half a second apart form one search text.
    setKeyboardInputInterval(500);
    QAccessible::installFactory(platformAccessible);
    // A window closing as the compositor answers its last frame ends nothing (Qt 6.4, Wayland).
    waitForLastFramesOnWayland(this);
    connect(this, &QGuiApplication::focusWindowChanged, this,
            [](QWindow* window) { qCDebug(focusLog) << "focus window" << window; });
    // The syllable an input method composes, wherever it is typed.
    new Composition(this);
    passArrivingKeysToTheInputMethod();
    // Qt's own texts (print dialog, message box buttons, context menus) in the user's language.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale(), "qtbase", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(qtTexts);
    }
}

TApplication::~TApplication() {
    forms_.clear();
    waitForWaylandReadersBeforeExit();
    Application = nullptr;
}

void TApplication::Initialize() {
    // Nothing beyond what construction did: the platform is ready once the object exists.
}

void TApplication::Run() {
    if (!MainForm)
        return;
    MainForm->show();
    exec();
}

// One box at a time: a failure that comes while a failure's box is open is counted and shown in
// no box of its own. The box runs an event loop of its own, which delivers every event but the
// timer whose handler opened it, so a handler that fails on each of them fails again there:
// without this, a box opened on every such failure, each inside the last (Qt 6.4.2, through
// RunHandler and through notify alike).
void TApplication::ShowException(const Exception* failure) {
    if (showingFailure_) {
        ++unshownFailures_;
        return;
    }
    const QScopedValueRollback showing(showingFailure_, true);
    QMessageBox box(QMessageBox::Critical, Title(), messageForDisplay(failure->Message),
                    QMessageBox::Ok, MainForm && MainForm->isVisible() ? MainForm.data() : nullptr);
    box.exec();
}

QString TApplication::Title() const {
    return titleFromFileName(applicationFilePath());
}

void TApplication::HandleException() {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& failure) {
        ShowException(&failure);
    } catch (...) {
        const Exception unknown("");
        ShowException(&unknown);
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ++escapedFailures_;
        HandleException();
    }
    return false;
}

QString messageForDisplay(const QString& message) {
    if (!message.isEmpty() && message.back() > QChar('.'))
        return message + '.';
    return message;
}

QString titleFromFileName(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName().section('.', 0, 0);
    return name.left(1) + name.mid(1).toLower();
}
