#pragma once

#include <QStyledItemDelegate>

// Draws a list row from the part of its entry that can show in it. Qt lays out a row's
// whole text on every paint and for its size; an entry of a million characters then costs
// about a second a repaint, though a row shows a few dozen. The row is handed only a head
// of its entry a little wider than the row, so Qt elides it with its own ellipsis exactly
// as it would the whole text. A row is one line: a line break in the entry shows as ↲ in
// it. The entry itself is untouched: the model, type-ahead, moves
// and accessibility read it whole.
class ListRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Rows are as wide as the view (Qt widens each row to it), so a text wider than the
    // view is elided at its edge instead of widening every row and adding a sideways
    // scroll range measured from the first entry.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    // A row cut short shows its entry, up to TooltipLength characters, while the pointer
    // rests on it.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Long enough to read a complaint line several times over; a megabyte entry would take
    // seconds to lay out in the tooltip and fill the screen.
    static constexpr qsizetype TooltipLength = 500;
    // The tooltip for an entry that reads text.
    static QString tooltipFor(const QString& text);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
