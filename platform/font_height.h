#pragma once

class QWidget;

// A control's own font size as a character height in pixels; -11 and 11 both mean 11 px.
void setFontHeight(QWidget* control, int height);
int fontHeight(const QWidget* control);
