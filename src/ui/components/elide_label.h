#pragma once
// A one-line label that cuts an overlong text with an ellipsis at the end instead of growing;
// text() keeps the whole text, and the tooltip is left to the owner.
#include <QLabel>

namespace Ostwerk {

class TqimElideLabel : public QLabel {
    Q_OBJECT
public:
    explicit TqimElideLabel(QWidget* parent = nullptr);
    explicit TqimElideLabel(const QString& text, QWidget* parent = nullptr);

    // The text as it is painted in the current width.
    QString ElidedText() const;
    QSize minimumSizeHint() const override;
    // Where the text is cut; at the end unless set otherwise (paths are cut in the middle).
    void SetElideMode(Qt::TextElideMode aMode) {
        FElideMode = aMode;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode FElideMode = Qt::ElideRight;
};

} // namespace Ostwerk
