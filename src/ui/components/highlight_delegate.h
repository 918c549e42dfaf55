#pragma once
// Marks the occurrences of the search text and of the filter text in the cells of a tree.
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

class THighlightDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The patterns in effect now: empty when the search has no hit or the filter is off.
    using TPatternsFunc = std::function<void(QString& searchText, QString& filterText)>;

    THighlightDelegate(TPatternsFunc patterns, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TPatternsFunc FPatterns;
};

} // namespace Ostwerk
