#pragma once

// What the window must hold, written out once for every test: each control by the role it
// plays for the user ("floor field", "work pool"), with the name and description a screen
// reader announces and, for a choice field, its choices. Tests name controls by role through
// control() rather than by their names in the layout.

#include "Unit1.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace driver {

struct WindowRole {
    QString role;        // what the control is to the user: "building field", "work pool"
    QString objectName;  // its name in the layout
    QString name;        // the name a screen reader announces
    QString description; // what a screen reader says it does; empty for none
};

// Every named control: the five choice fields, the free-text box, the three lists, the
// six buttons.
const QList<WindowRole>& windowRoles();
const WindowRole& windowRole(const QString& role);

// The control that plays the role in form.
QWidget* control(const TForm1& form, const QString& role);
template <class Control> Control* control(const TForm1& form, const QString& role) {
    return qobject_cast<Control*>(control(form, role));
}

// The choices a choice field offers, in order, by the field's role.
QStringList choices(const QString& role);

} // namespace driver
