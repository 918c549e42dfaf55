/*
 * A QLabel that paints its text cut to fit the contents width on one line. Its horizontal size
 * policy is Ignored and its minimum width is 0, so layouts may make it narrower than the text. The
 * frame and contents margins are taken off the room for the text.
 */
#include "ui/components/elide_label.h"

#include <QPainter>
#include <QStyle>

namespace Ostwerk {

TqimElideLabel::TqimElideLabel(QWidget* parent) : TqimElideLabel(QString(), parent) {}

TqimElideLabel::TqimElideLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString TqimElideLabel::ElidedText() const {
    // Recomputed at every paint, so a resize changes the cut with no stored state.
    return fontMetrics().elidedText(text(), FElideMode, contentsRect().width());
}

QSize TqimElideLabel::minimumSizeHint() const {
    // Any width will do: the text is cut to fit.
    return {0, QLabel::minimumSizeHint().height()};
}

void TqimElideLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    // The elided text replaces the base painting; TextSingleLine keeps line breaks from wrapping
    // it.
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(),
                          isEnabled(), ElidedText(), foregroundRole());
}

} // namespace Ostwerk
