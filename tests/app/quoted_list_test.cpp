/*
 * Checks the quoted-list helpers. HistoryText joins entries with semicolons and HistoryEntries
 * splits them back, while SplitQuoted splits found lines on a given separator and honours double
 * quotes.
 */
#include "app/quoted_list.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(QuotedList, HistoryEntriesWithSeparatorsOrQuotesComeBackWhole) {
    const QStringList entries{QStringLiteral("a;b"), QStringLiteral("plain"), QStringLiteral("say \"hi\""),
                              QStringLiteral("\"quoted\";"), QStringLiteral("x y")};
    const QString text = HistoryText(entries);
    // Only entries holding a separator or a quote get wrapped in quotes, and a quote inside an
    // entry is doubled, so each entry reads back whole.
    EXPECT_EQ(text, QStringLiteral("\"a;b\";plain;\"say \"\"hi\"\"\";\"\"\"quoted\"\";\";x y"));
    EXPECT_EQ(HistoryEntries(text), entries);
    // When history text is read, empty pieces before, between or after separators are dropped.
    EXPECT_EQ(HistoryEntries(QStringLiteral(";eins;;zwei;")),
              (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
}

TEST(QuotedList, FoundLinesKeepCommasQuotesAndEmptyItems) {
    struct RCase {
        QString Text;
        QStringList Items;
    };
    const RCase cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,b", {"a", "b"}},
        {"\"x, y\",z", {"x, y", "z"}},
        {"\"sagt \"\"hi\"\"\"", {"sagt \"hi\""}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"\"offen", {"offen"}},
    };
    // With the third argument true, empty items at either end survive, and an unclosed quote
    // yields the text after it.
    for (const RCase& c : cases)
        EXPECT_EQ(SplitQuoted(c.Text, QLatin1Char(','), true), c.Items) << c.Text.toStdString();
}

} // namespace
} // namespace Ostwerk
