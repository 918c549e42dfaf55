#pragma once
// Number and size texts, delimited-text functions and text search shared by the whole program.
// Numbers use the formats of QLocale(); line breaks are CR LF.
#include <QString>
#include <QtGlobal>
#include <array>

namespace Ostwerk {

// Size units, indexed 0 to 8 (powers of 1024).
inline constexpr int SizeUnitCount = 9;
extern const std::array<const char*, SizeUnitCount> SizeUnitShortNames;
extern const std::array<const char*, SizeUnitCount> SizeUnitLongNames;

// The value with the locale's thousands and decimal separators and exactly that many decimals.
QString FormatNumber(quint8 decimals, double value);
// The size in the largest unit it reaches, e.g. 1536 with 2 decimals gives "1,50 KB".
QString FormatSize(quint8 decimals, quint64 size);
// The size as the file manager shows it: whole KiloBytes, rounded up, at least 1.
QString FormatSizeShell(bool significant, bool shortUnits, quint64 size);

QString IfThenText(bool flag, const QString& textIfTrue, const QString& textIfFalse);

// Items of a text separated by a delimiter, found left to right without overlap.
// An empty text or an empty delimiter has no items.
qsizetype ItemCount(const QString& text, const QString& delimiter);
// 1-based start position of item n (1-based); 0 when there is no item n.
qsizetype ItemPos(const QString& text, const QString& delimiter, qsizetype n);
// Item n without delimiters; empty when there is no item n.
QString ItemAt(const QString& text, const QString& delimiter, qsizetype n);
// 0-based index of the first item equal to item (empty items count); -1 when none.
qsizetype IndexOfItem(const QString& list, const QString& delimiter, const QString& item, bool ignoreCase);

enum class TLocaleOptions { loInvariantLocale, loUserLocale };
// Compares item by item, ignoring letter case; every character of delimiters separates items.
// With all shared items equal, the text with fewer items sorts first. Result: -1, 0 or 1.
int CompareItems(const QString& a, const QString& b, const QString& delimiters, TLocaleOptions localeOptions);

// Bits of the options of FindText.
enum TFindTextOption : unsigned { foForward = 1, foMatchCase = 2, foWholeWord = 4 };
// 0-based position of find in text, or -1, by the matching rules of the content search.
// Forward: the first match at or after startPos; backward: the last match starting at or before it.
qsizetype FindText(const QString& find, const QString& text, unsigned options, qsizetype startPos);

// Every line that is not blank becomes prefix + trimmed line + suffix; blank lines stay.
QString PrefixLines(const QString& text, const QString& prefix, const QString& suffix);
// Pads each line with blanks before its first separator so that all separators share one column.
QString AlignLines(const QString& text, const QString& separator);

} // namespace Ostwerk
