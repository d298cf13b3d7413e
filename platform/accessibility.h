#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Qt names a drop-down box on Linux by the text it shows, leaving its label to a relation.
// The choice fields have no label that says what they are, so a screen reader is given their
// accessible name instead, and the text they show as their value.
QAccessibleInterface* choiceFieldAccessible(const QString& className, QObject* object);
