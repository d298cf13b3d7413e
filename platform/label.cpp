/*
 * Enlarges the label to fit its text when its font changes and when it is shown.
 */
#include "label.h"

#include "font_height.h"

#include <QEvent>
#include <QRegularExpression>

int TLabel::fontHeight() const {
    return ::fontHeight(this);
}
void TLabel::setFontHeight(int height) {
    ::setFontHeight(this, height);
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        growToText();
}

void TLabel::showEvent(QShowEvent* event) {
    // Catches text set since the last font change.
    growToText();
    QLabel::showEvent(event);
}

void TLabel::growToText() {
    // Trailing spaces draw nothing, so they may stay outside the label.
    static const QRegularExpression trailingSpaces(QStringLiteral("\\s+$"));
    const QString ink = text().remove(trailingSpaces);
    const QFontMetrics metrics = fontMetrics();
    // Neither side shrinks: with 55 px of text, a width of 40 becomes 55 and one of 80 stays.
    resize(std::max(width(), metrics.horizontalAdvance(ink)), std::max(height(), metrics.height()));
}
