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

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Ostwerk
