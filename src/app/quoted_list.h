#pragma once
// Lists of texts in one text: items separated by one character, an item that holds the separator
// or a double quote enclosed in double quotes with inner ones doubled. Recently-used text lists
// use ";" and drop empty items; the found lines of a file use "," and keep them, so that line
// numbers and line texts stay in step.
#include <QString>
#include <QStringList>

namespace Ostwerk {

// The text in double quotes, inner double quotes doubled.
QString QuotedText(const QString& aText);

QString JoinQuoted(const QStringList& aItems, QChar aSeparator);
// Quoting opens only at the start of an item; after the closing quote the item runs on to the next
// separator.
QStringList SplitQuoted(const QString& aText, QChar aSeparator, bool aKeepEmpty);

// The recently-used text lists: ";" between entries, empty entries dropped.
inline QString HistoryText(const QStringList& aEntries) {
    return JoinQuoted(aEntries, QLatin1Char(';'));
}
inline QStringList HistoryEntries(const QString& aText) {
    return SplitQuoted(aText, QLatin1Char(';'), false);
}

} // namespace Ostwerk
