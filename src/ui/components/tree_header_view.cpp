#include "ui/components/tree_header_view.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace Ostwerk {

TqimHeaderView::TqimHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void TqimHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    QStyleOptionHeader option;
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    // Qt hands the styles "sort down" for ascending, which its own styles draw as an arrow pointing
    // down; file managers and the other desktops show ascending with the arrow pointing up.
    if (option.sortIndicator == QStyleOptionHeader::SortDown)
        option.sortIndicator = QStyleOptionHeader::SortUp;
    else if (option.sortIndicator == QStyleOptionHeader::SortUp)
        option.sortIndicator = QStyleOptionHeader::SortDown;
    const QPointF origin = painter->brushOrigin();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->setBrushOrigin(origin);
}

} // namespace Ostwerk
