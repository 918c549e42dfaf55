#pragma once
// Finding a text in one line: case-insensitive by the upper-case form of each UTF-16 unit,
// whole word with Unicode letters and decimal digits as word characters (the underscore
// separates words).
#include <QString>
#include <QStringView>

#include <atomic>

namespace Ostwerk {

class TTextFinder {
public:
    TTextFinder() = default;
    TTextFinder(const QString& text, bool caseSensitive, bool wholeWord);

    const QString& Text() const { return FText; }
    bool IsEmpty() const { return FText.isEmpty(); }
    // 0-based position of the first match at or after from; -1 when there is none.
    qsizetype Find(QStringView line, qsizetype from) const;
    // Replaces the matches from left to right into out, each search resuming right after the
    // inserted text, with word boundaries tested on the line as changed so far; one pass over
    // the line. Returns the number of replacements; stop ends the replacing early.
    int ReplaceAll(QStringView line, QStringView replacement, QString& out,
                   const std::atomic<bool>& stop) const;

private:
    qsizetype FindRaw(QStringView line, qsizetype from) const;

    QString FText;
    QString FUpper; // FText in upper case, for case-insensitive comparison
    bool FCaseSensitive = false;
    bool FWholeWord = false;
};

qsizetype FindText(const QString& text, QStringView line, qsizetype from, bool caseSensitive, bool wholeWord);

// Whether the character that ends right before position (or starts at it) is a word character.
bool IsWordCharBefore(QStringView line, qsizetype position);
bool IsWordCharAt(QStringView line, qsizetype position);

} // namespace Ostwerk
