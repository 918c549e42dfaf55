/*
 * Checks that the elide label keeps its full text while drawing a version cut at the end to fit
 * its width, that the full text is drawn again once the label is wide enough, and that it reports
 * a zero minimum width.
 */
#include "ui/components/elide_label.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(ElideLabel, CutsAnOverlongTextAtTheEndAndKeepsTheWholeText) {
    const QString text =
        QStringLiteral("/home/benutzer/Dokumente/Projekte/ein sehr langer Ordnername/noch einer");
    TqimElideLabel label(text);
    // A third of the text's pixel width forces a cut.
    label.resize(label.fontMetrics().horizontalAdvance(text) / 3, 20);
    EXPECT_EQ(label.text(), text);
    EXPECT_TRUE(label.ElidedText().endsWith(QChar(0x2026))) << label.ElidedText().toStdString();
    EXPECT_TRUE(text.startsWith(label.ElidedText().chopped(1)));
    EXPECT_EQ(label.minimumSizeHint().width(), 0); // the layout may make it as narrow as it needs

    label.resize(label.fontMetrics().horizontalAdvance(text) + 10, 20);
    EXPECT_EQ(label.ElidedText(), text);
}

} // namespace
} // namespace Ostwerk
