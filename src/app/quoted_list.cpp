/*
 * Builds and splits quoted lists; splitting is left to SplitQuotedList of the search engine, and
 * joining quotes only the items that need it.
 */
#include "app/quoted_list.h"

#include "engine/search_types.h"

namespace Ostwerk {

namespace {
const QChar Quote = QLatin1Char('"');
} // namespace

QString QuotedText(const QString& aText) {
    QString inner = aText;
    return Quote + inner.replace(Quote, QStringLiteral("\"\"")) + Quote;
}

QString JoinQuoted(const QStringList& aItems, QChar aSeparator) {
    QStringList items;
    for (const QString& item : aItems)
        items << (item.contains(aSeparator) || item.contains(Quote) ? QuotedText(item) : item);
    return items.join(aSeparator);
}

QStringList SplitQuoted(const QString& aText, QChar aSeparator, bool aKeepEmpty) {
    return SplitQuotedList(aText, QStringView(&aSeparator, 1), aKeepEmpty);
}

} // namespace Ostwerk
