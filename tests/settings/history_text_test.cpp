/*
 * Checks that HistoryText joins entries with semicolons, quoting those that hold a separator or
 * quote and doubling inner quotes, and that HistoryEntries splits the text back while dropping
 * empty pieces.
 */
#include "settings/history_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(HistoryText, EntriesWithSeparatorsOrQuotesComeBackWhole) {
    const QStringList entries{QStringLiteral("a;b"), QStringLiteral("plain"), QStringLiteral("say \"hi\""),
                              QStringLiteral("\"quoted\";"), QStringLiteral("x y")};
    const QString text = HistoryText(entries);
    EXPECT_EQ(text, QStringLiteral("\"a;b\";plain;\"say \"\"hi\"\"\";\"\"\"quoted\"\";\";x y"));
    EXPECT_EQ(HistoryEntries(text), entries);
    EXPECT_EQ(HistoryEntries(QStringLiteral(";eins;;zwei;")),
              (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
}

} // namespace
} // namespace Ostwerk
