#pragma once
// The header of the virtual string tree: its sort mark points the way desktops show it.
#include <QHeaderView>

namespace Ostwerk {

class TqimHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit TqimHeaderView(QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace Ostwerk
