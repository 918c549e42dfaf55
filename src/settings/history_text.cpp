/*
 * Turns a list of texts into one line and back: HistoryText quotes only the entries that need it
 * and joins them with ";", and HistoryEntries undoes that by walking the text with a quoted flag.
 * For a list holding no empty entry, HistoryEntries(HistoryText(list)) gives the list back.
 */
#include "settings/history_text.h"

namespace Ostwerk {

namespace {
const QChar Separator = QLatin1Char(';');
const QChar Quote = QLatin1Char('"');
} // namespace

QString HistoryText(const QStringList& aEntries) {
    QStringList items;
    for (QString entry : aEntries) {
        if (entry.contains(Separator) || entry.contains(Quote))
            entry = Quote + entry.replace(Quote, QStringLiteral("\"\"")) + Quote;
        items << entry;
    }
    return items.join(Separator);
}

QStringList HistoryEntries(const QString& aText) {
    QStringList entries;
    QString entry;
    bool quoted = false;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText[i];
        if (quoted) {
            if (c != Quote)
                entry += c;
            else if (i + 1 < aText.size() && aText[i + 1] == Quote)
                entry += aText[++i];
            else
                quoted = false;
        } else if (c == Quote && entry.isEmpty()) {
            quoted = true;
        } else if (c == Separator) {
            // Consecutive separators and a quoted empty field "" both yield no entry.
            if (!entry.isEmpty()) entries << entry;
            entry.clear();
        } else {
            entry += c;
        }
    }
    if (!entry.isEmpty()) entries << entry;
    return entries;
}

} // namespace Ostwerk
