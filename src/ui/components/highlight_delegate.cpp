/*
 * Finds where the search and filter texts occur in a cell's display text and paints those spans in
 * the selection colours over the normal cell. The patterns come from the callback at each paint,
 * so a change of search shows up on the next repaint. With AutoSpan, the text of a cell runs over
 * the empty visible cells to its right. Each cell then paints its own clipped slice of that run.
 */
#include "ui/components/highlight_delegate.h"

#include "engine/find_text.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

namespace Ostwerk {

namespace {

void AddOccurrences(std::vector<RHighlightRange>& ranges, const QString& cellText, const QString& pattern) {
    if (pattern.isEmpty()) return;
    const TTextFinder finder(pattern, false, false);
    // Searching again from p + 1 finds overlapping hits: "aa" in "aaa" gives {0, 2} and {1, 2}.
    for (qsizetype p = finder.Find(cellText, 0); p >= 0; p = finder.Find(cellText, p + 1))
        ranges.push_back({p, pattern.size()});
}

} // namespace

std::vector<RHighlightRange> HighlightRanges(const QString& cellText, const QString& searchText,
                                             const QString& filterText) {
    // Search hits come first and filter hits after, neither merged nor sorted; overlapping marks
    // paint in that order.
    std::vector<RHighlightRange> ranges;
    AddOccurrences(ranges, cellText, searchText);
    AddOccurrences(ranges, cellText, filterText);
    return ranges;
}

RHitColors HitColors(const QPalette& palette, bool selectedRow) {
    // On a selected row the selection colour is all around; the hit turns the colours round there.
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor highlightedText = palette.color(QPalette::HighlightedText);
    // Unselected: highlight fill with highlighted-text letters. Selected: the two are swapped.
    return selectedRow ? RHitColors{highlightedText, highlight} : RHitColors{highlight, highlightedText};
}

THighlightDelegate::THighlightDelegate(TPatternsFunc patterns, QObject* parent)
    : QStyledItemDelegate(parent), FPatterns(std::move(patterns)) {}

QSize THighlightDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A row height of 0 keeps the base height.
    if (FRowHeight > 0) size.setHeight(FRowHeight);
    return size;
}

QModelIndex THighlightDelegate::SpanOrigin(const QStyleOptionViewItem& option, const QModelIndex& index,
                                           QRect& rect) const {
    // Not a tree view: the cell is its own origin with its own rectangle.
    rect = option.rect;
    const auto* view = qobject_cast<const QTreeView*>(option.widget);
    if (!view) return index;
    const QHeaderView* header = view->header();
    auto isEmpty = [&](int column) {
        return index.siblingAtColumn(column).data(Qt::DisplayRole).toString().isEmpty();
    };
    QModelIndex origin = index;
    if (isEmpty(index.column())) {
        // Walks left in visual order, not model order, skipping hidden sections, until it reaches
        // a cell with text.
        for (int v = header->visualIndex(index.column()) - 1; v >= 0; --v) {
            const int column = header->logicalIndex(v);
            if (header->isSectionHidden(column)) continue;
            if (!isEmpty(column)) {
                origin = index.siblingAtColumn(column);
                break;
            }
        }
        if (origin == index) return index; // nothing runs into this cell
        const QRect start = view->visualRect(origin);
        // The run starts at the origin cell's left edge, within this row's vertical bounds.
        rect = QRect(start.left(), option.rect.top(), start.width(), option.rect.height());
    }
    // Widens right over each following visible empty section and stops at the first one with text.
    // Example: "Name", "", "", "x" runs over the two empty cells.
    for (int v = header->visualIndex(origin.column()) + 1; v < header->count(); ++v) {
        const int column = header->logicalIndex(v);
        if (header->isSectionHidden(column)) continue;
        if (!isEmpty(column)) break;
        rect.setRight(rect.right() + header->sectionSize(column));
    }
    return origin;
}

void THighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (!FAutoSpan) {
        QStyledItemDelegate::paint(painter, option, index);
        PaintHighlights(painter, option, index);
        return;
    }
    // Each cell paints its own part of the running text, so a repaint of any one cell is whole.
    QStyleOptionViewItem spanned = option;
    // Paints the origin's content across the whole run; the clip keeps only this cell's part.
    const QModelIndex origin = SpanOrigin(option, index, spanned.rect);
    painter->save();
    painter->setClipRect(option.rect, Qt::IntersectClip);
    QStyledItemDelegate::paint(painter, spanned, origin);
    PaintHighlights(painter, spanned, origin);
    painter->restore();
}

void THighlightDelegate::PaintHighlights(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    QString searchText;
    QString filterText;
    if (FPatterns) FPatterns(searchText, filterText);
    // No patterns: the cell keeps the base painting alone.
    if (searchText.isEmpty() && filterText.isEmpty()) return;
    const QString text = index.data(Qt::DisplayRole).toString();
    const std::vector<RHighlightRange> ranges = HighlightRanges(text, searchText, filterText);
    if (ranges.empty()) return;

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The text rectangle from the option initialised for this index, so icons and indentation are
    // already taken off.
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // The style indents the text by this margin inside its rectangle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    textRect.adjust(margin, 0, -margin, 0);
    const QFontMetrics& fm = opt.fontMetrics;
    int left = textRect.left();
    // Right-aligned text starts its width back from the right edge; centred text starts half the
    // free room in.
    if (opt.displayAlignment & Qt::AlignRight)
        left = textRect.right() + 1 - fm.horizontalAdvance(text);
    else if (opt.displayAlignment & Qt::AlignHCenter)
        left = textRect.left() + (textRect.width() - fm.horizontalAdvance(text)) / 2;

    painter->save();
    painter->setClipRect(textRect);
    painter->setFont(opt.font);
    // A selected row swaps the colours so that the mark still differs from its surroundings.
    const RHitColors colors = HitColors(opt.palette, opt.state.testFlag(QStyle::State_Selected));
    for (const RHighlightRange& range : ranges) {
        const QString part = text.mid(range.Start, range.Length);
        const int x0 = left + fm.horizontalAdvance(text.left(range.Start));
        // The mark is inset 3 pixels from the row's top and bottom.
        const QRect mark(x0, option.rect.top() + 3, fm.horizontalAdvance(part), option.rect.height() - 6);
        painter->fillRect(mark, colors.Fill);
        painter->setPen(colors.Text);
        // One extra pixel in width keeps the last glyph from being clipped; the text clip still
        // cuts marks past the visible width.
        painter->drawText(QRect(x0, textRect.top(), mark.width() + 1, textRect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part);
    }
    painter->restore();
}

} // namespace Ostwerk
