#include "app/quoted_list.h"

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
    QStringList items;
    const qsizetype n = aText.size();
    qsizetype i = 0;
    while (i < n) {
        QString item;
        if (aText[i] == Quote) {
            for (++i; i < n; ++i) {
                if (aText[i] != Quote) {
                    item += aText[i];
                } else if (i + 1 < n && aText[i + 1] == Quote) {
                    item += Quote;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        const qsizetype separator = aText.indexOf(aSeparator, i);
        const qsizetype end = separator < 0 ? n : separator;
        item += QStringView(aText).mid(i, end - i);
        if (aKeepEmpty || !item.isEmpty()) items << item;
        if (separator < 0) break;
        i = separator + 1;
        if (i == n && aKeepEmpty) items << QString(); // a trailing separator ends an empty item
    }
    return items;
}

} // namespace Ostwerk
