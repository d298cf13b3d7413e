#include "list_row_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextBoundaryFinder>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

namespace {

// No row shows more characters than this: the longest head ever measured or laid out. Only
// text of mostly zero-width characters reaches it; any other text is wider than a screen
// long before.
constexpr qsizetype MostShown = 2048;
// The first head measured against the row's width: a row of one of the window's lists
// shows about thirty Korean or sixty Latin characters.
constexpr qsizetype FirstHead = 64;

// The text up to `length` code units, cut back to the start of a character (a surrogate
// pair, a letter with its marks, a composed syllable) so that no broken character shows
// before the ellipsis.
QString head(const QString& text, qsizetype length) {
    if (length >= text.size())
        return text;
    // Only the neighbourhood of the cut decides where a character starts.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme,
                                   QStringView(text).left(length + 1));
    characters.setPosition(length);
    if (!characters.isAtBoundary())
        length = std::max<qsizetype>(characters.toPreviousBoundary(), 0);
    return text.left(length);
}

// The text with each line break (Unicode's mandatory breaks: CR LF together, CR, LF, VT, FF,
// NEL, the line and paragraph separators) drawn as one mark.
QString withBreaksMarked(QString text) {
    constexpr QChar mark(0x21B2); // ↲, which NanumGothic draws
    text.replace(QLatin1String("\r\n"), QString(mark));
    for (const char16_t lineBreak : {u'\n', u'\r', u'\v', u'\f', u'\u0085', u'\u2028', u'\u2029'})
        text.replace(QChar(lineBreak), mark);
    return text;
}

} // namespace

QString ListRowDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    // Every row is one line, also for an entry with line breaks (pasted into the free-text
    // box): Qt would lay such an entry out as several lines, and with uniform item sizes, which
    // Qt measures on the last row, every row took that height (Qt 6.4.2).
    // One code unit more than is ever shown, so that the cut below can find where the
    // last character shown ends.
    return QStyledItemDelegate::displayText(withBreaksMarked(value.toString().left(MostShown + 1)),
                                            locale);
}

void ListRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool cut = index.data(Qt::DisplayRole).toString().size() > MostShown;
    // The row, or while sizing, the whole view: no row is wider.
    const int width = std::max(option->rect.width(), option->widget ? option->widget->width() : 0);
    for (qsizetype length = FirstHead; length < option->text.size(); length *= 2) {
        QString shown = head(option->text, length);
        if (option->fontMetrics.horizontalAdvance(shown) > width) {
            option->text = shown + QChar(0x2026);
            return;
        }
    }
    if (cut)
        option->text = head(option->text, MostShown) + QChar(0x2026);
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    return {0, QStyledItemDelegate::sizeHint(option, index).height()};
}

QString ListRowDelegate::tooltipFor(const QString& text) {
    const QString shown =
        text.size() > TooltipLength ? head(text, TooltipLength) + QChar(0x2026) : text;
    // As rich text, so that Qt wraps it into lines instead of one line wider than the screen.
    return "<p style='white-space:pre-wrap'>" + shown.toHtmlEscaped() + "</p>";
}

bool ListRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (shown.text == text) {
        QToolTip::hideText(); // the whole entry shows already
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), tooltipFor(text), view->viewport(),
                       view->visualRect(index));
    return true;
}
