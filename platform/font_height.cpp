/*
 * Stores a height as the font's pixel size without its sign and reads it back negative: set 11,
 * get -11.
 */
#include "font_height.h"

#include <QWidget>
#include <cstdlib>

void setFontHeight(QWidget* control, int height) {
    QFont font = control->font();
    font.setPixelSize(std::abs(height));
    control->setFont(font);
}

int fontHeight(const QWidget* control) {
    return -control->font().pixelSize();
}
