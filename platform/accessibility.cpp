#include "accessibility.h"

#include "combo_box.h"

#include <QAccessibleWidget>

namespace {

class ChoiceFieldAccessible : public QAccessibleWidget {
public:
    explicit ChoiceFieldAccessible(TComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        const auto* box = static_cast<const TComboBox*>(widget());
        if (kind == QAccessible::Value)
            return box->currentText();
        if (kind == QAccessible::Name && !box->accessibleName().isEmpty()) {
            return box->accessibleName();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }

    void doAction(const QString& action) override {
        if (action == showMenuAction()) {
            static_cast<TComboBox*>(widget())->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

} // namespace

QAccessibleInterface* choiceFieldAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TComboBox") && object && object->isWidgetType()) {
        return new ChoiceFieldAccessible(static_cast<TComboBox*>(object));
    }
    return nullptr;
}
