#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The accessible interfaces of this layer's own classes, installed once by the application:
// - A choice field (TComboBox) is read as Qt reads any editable drop-down box (its list of
//   choices with the current one selected, its edit part, its drop-down actions), except that
//   Qt names such a box on Linux by the text it shows, leaving its label to a relation. The
//   choice fields have no label that says what they are, so their accessible name is given
//   instead, and the text they show as their value.
// - A form (TForm) is a window of its own: a frame titled with its caption, like a main window,
//   without the components that never show on it (the print dialog).
QAccessibleInterface* platformAccessible(const QString& className, QObject* object);
