#include "accessibility.h"

#include "combo_box.h"
#include "form.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVersionNumber>

namespace {

// When a drop-down list opens, Qt 6.4.2 tells assistive technology which choice is current
// (the current item takes the focus as the list opens); Qt 6.8.2 tells only that the list took
// the focus, so a screen reader says nothing of the current choice, for plain Qt's boxes as
// for these. Under Qt 6.8 this tells it, once the list has the focus; under Qt 6.4 Qt does.
class CurrentChoiceOnOpen : public QObject {
public:
    static constexpr auto name = "currentChoiceOnOpen";

    explicit CurrentChoiceOnOpen(QAbstractItemView* view) : QObject(view) {
        setObjectName(QLatin1String(name));
        view->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            // After Qt's own news of the list's focus, so that the choice is what is read last.
            QTimer::singleShot(
                0, this,
                [view = QPointer(static_cast<QAbstractItemView*>(watched))] { tellCurrent(view); });
        }
        return false;
    }

private:
    static void tellCurrent(QAbstractItemView* view) {
        if (!view || !view->hasFocus() || !QAccessible::isActive())
            return;
        const QModelIndex current = view->currentIndex();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        if (!current.isValid() || !list || !list->tableInterface())
            return;
        QAccessibleInterface* item =
            list->tableInterface()->cellAt(current.row(), current.column());
        const int index = item ? list->indexOfChild(item) : -1;
        if (index < 0)
            return;
        QAccessibleEvent focus(view, QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
};

// Only while assistive technology reads the box, which is when its interface exists, and only
// under a Qt that no longer tells it itself: the Qt the program runs with, which may be newer
// than the one it was built with.
void tellCurrentChoiceOnOpen(QAbstractItemView* view) {
    if (QLibraryInfo::version() < QVersionNumber(6, 8, 0))
        return;
    if (!view->findChild<QObject*>(QLatin1String(CurrentChoiceOnOpen::name),
                                   Qt::FindDirectChildrenOnly))
        new CurrentChoiceOnOpen(view);
}

// Qt's own interface for drop-down boxes is private to Qt and cannot be extended, and a
// factory's interface replaces it whole; so this one gives what Qt's gives: the list of
// choices first, then the edit part, whether the drop-down is open, and the actions that open
// and close it. Read beside plain Qt's from outside on Qt 6.4.2 and Qt 6.8.2 (role, states,
// actions, children): the same on both, but for "editable" below.
class ChoiceFieldAccessible : public QAccessibleWidget {
public:
    explicit ChoiceFieldAccessible(TComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
        tellCurrentChoiceOnOpen(box->view());
    }

    int childCount() const override { return box()->lineEdit() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1)
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (child->object() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QLineEdit* edit = box()->lineEdit();
        if (edit && QRect(edit->mapToGlobal(QPoint()), edit->size()).contains(x, y))
            return child(1);
        return nullptr;
    }

    // The box keeps the keyboard focus for its edit part, which is what is being typed into.
    QAccessibleInterface* focusChild() const override {
        return box()->lineEdit() ? child(1) : nullptr;
    }

    // Editable as Qt 6.8's own says (Qt 6.4's does not). Orca 48 on Debian 13 says "editable
    // combo box" only from this state; Orca 43 on Debian 12 reads it from the edit part, so
    // the state is no harm there.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return box()->currentText();
        if (kind == QAccessible::Name)
            return box()->accessibleName().isEmpty() ? box()->currentText()
                                                     : box()->accessibleName();
        if (kind == QAccessible::Accelerator)
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    QString localizedActionDescription(const QString& action) const override {
        if (action == showMenuAction() || action == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return {};
    }

    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TComboBox* box() const { return static_cast<TComboBox*>(widget()); }
};

// A form is announced as a window (a frame with its title, read from outside as a plain main
// window is, on Qt 6.4.2 and Qt 6.8.2) rather than as a plain panel. Its hidden children are
// components such as the print dialog, never shown on the form, which would otherwise be read
// as empty nodes.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface* child(int index) const override {
        const QWidgetList children = shownChildren();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(shownChildren().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // Later children lie on top of earlier ones.
        const QPoint inForm = widget()->mapFromGlobal(QPoint(x, y));
        const QWidgetList children = shownChildren();
        for (auto shown = children.rbegin(); shown != children.rend(); ++shown) {
            if ((*shown)->geometry().contains(inForm))
                return QAccessible::queryAccessibleInterface(*shown);
        }
        return nullptr;
    }

private:
    QWidgetList shownChildren() const {
        QWidgetList shown;
        for (QObject* child : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control && !control->isWindow() && !control->isHidden())
                shown.append(control);
        }
        return shown;
    }
};

} // namespace

QAccessibleInterface* platformAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TComboBox")) {
        if (auto* box = qobject_cast<TComboBox*>(object))
            return new ChoiceFieldAccessible(box);
    }
    if (className == QLatin1String("TForm")) {
        auto* form = qobject_cast<TForm*>(object);
        if (form && form->isWindow())
            return new FormAccessible(form);
    }
    return nullptr;
}
