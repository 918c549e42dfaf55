#pragma once
// Marks the occurrences of the search text and of the filter text in the cells of a tree.
#include <QColor>
#include <QPalette>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

namespace Ostwerk {

struct RHighlightRange {
    qsizetype Start = 0;
    qsizetype Length = 0;
    bool operator==(const RHighlightRange&) const = default;
};

// Every occurrence of the search text (overlapping ones too), then every occurrence of the
// filter text, ignoring letter case; an empty pattern marks nothing.
std::vector<RHighlightRange> HighlightRanges(const QString& cellText, const QString& searchText,
                                             const QString& filterText);

// The marking of a hit: the selection's colours, turned round on a selected row so that the hit
// stands out there too.
struct RHitColors {
    QColor Fill;
    QColor Text;
};
RHitColors HitColors(const QPalette& palette, bool selectedRow);

class THighlightDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The patterns in effect now: empty when the search has no hit or the filter is off.
    using TPatternsFunc = std::function<void(QString& searchText, QString& filterText)>;

    THighlightDelegate(TPatternsFunc patterns, QObject* parent);

    int RowHeight() const { return FRowHeight; }
    void SetRowHeight(int height) { FRowHeight = height; }
    // A cell's text runs on over the empty cells to its right, which then paint nothing.
    bool AutoSpan() const { return FAutoSpan; }
    void SetAutoSpan(bool on) { FAutoSpan = on; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The cell whose text shows in this one (itself, or a cell with text to its left over empty
    // cells between) and the rectangle that text runs over.
    QModelIndex SpanOrigin(const QStyleOptionViewItem& option, const QModelIndex& index, QRect& rect) const;
    void PaintHighlights(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;

    TPatternsFunc FPatterns;
    int FRowHeight = 0;
    bool FAutoSpan = false;
};

} // namespace Ostwerk
