/*
 * Formats numbers and byte sizes with the user's locale and works on delimited and multi-line
 * texts. The item functions share ItemStarts, so counting, positioning and extracting agree on how
 * a delimiter splits a text; CompareItems instead splits at any of several characters. Line
 * functions split with SplitLines and always rejoin with CR LF. FindText builds its backward
 * search from repeated calls of the content search's Find.
 */
#include "app/default_texts.h"

#include "engine/find_text.h"
#include "engine/upper_case.h"

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace Ostwerk {

const std::array<const char*, SizeUnitCount> SizeUnitShortNames{"B",  "KB", "MB", "GB", "TB",
                                                                "PB", "EB", "ZB", "YB"};
const std::array<const char*, SizeUnitCount> SizeUnitLongNames{
    "Byte", "KiloByte", "MegaByte", "GigaByte", "TeraByte", "PetaByte", "ExaByte", "ZettaByte", "YottaByte"};

namespace {

// The user's locale, always with thousands separators.
QLocale NumberLocale() {
    QLocale locale;
    // Clears OmitGroupSeparator in case the default locale sets it, so grouping always appears.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
    return locale;
}

bool HasOnlyZeroDigits(const QString& text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.digitValue() != 0; });
}

// 0-based start of every item, found left to right without overlap.
QList<qsizetype> ItemStarts(const QString& text, const QString& delimiter) {
    QList<qsizetype> starts;
    if (text.isEmpty() || delimiter.isEmpty()) return starts;
    // Each delimiter found starts a new item right after it, e.g. "a;;b" with ";" gives starts 0,
    // 2 and 3; a trailing delimiter adds an empty last item.
    starts << 0;
    for (qsizetype p = text.indexOf(delimiter); p >= 0; p = text.indexOf(delimiter, p + delimiter.size()))
        starts << p + delimiter.size();
    return starts;
}

QStringList SplitAtAnyOf(const QString& text, const QString& delimiters) {
    QStringList items;
    if (text.isEmpty()) return items;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!delimiters.contains(text[i])) continue;
        items << text.mid(start, i - start);
        start = i + 1;
    }
    // The text after the last delimiter is always an item, so "a,b," gives "a", "b" and an empty
    // item.
    items << text.mid(start);
    return items;
}

// Lines end at CR LF, a lone CR or a lone LF; a line break at the very end starts no further line.
QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines << text.mid(start, i - start);
        // CR LF counts as one break: skipping the LF keeps it from ending an extra empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines << text.mid(start);
    return lines;
}

const QString LineBreak = QStringLiteral("\r\n");

} // namespace

QString FormatNumber(quint8 decimals, double value) {
    const QLocale locale = NumberLocale();
    // A value such as -0.004 with 2 decimals may format with a minus sign; when only zero digits
    // remain, the plain zero text replaces it.
    QString result = locale.toString(value, 'f', decimals);
    // A negative value that rounds to zero is no negative number.
    if (value < 0 && HasOnlyZeroDigits(result)) result = locale.toString(0.0, 'f', decimals);
    return result;
}

QString FormatSize(quint8 decimals, quint64 size) {
    int unit = 0;
    // Stops at index 6: a quint64 stays below 2^70, so "EB" is the largest unit it reaches; e.g.
    // 3145728 passes 2^20 but not 2^30, giving unit 2, value 3, "MB".
    while (unit < 6 && size >= (quint64(1) << (10 * (unit + 1))))
        ++unit;
    double value = double(size);
    for (int step = 0; step < unit; ++step)
        value /= 1024;
    return FormatNumber(decimals, value) + QLatin1Char(' ') + QLatin1String(SizeUnitShortNames[unit]);
}

// Only the significant digits of the scaled sizes of old systems depend on significant.
QString FormatSizeShell([[maybe_unused]] bool significant, bool shortUnits, quint64 size) {
    // Divides by 1024 and adds one for any remainder, e.g. 1025 gives 2; sizes below 1024, 0
    // included, give 1.
    const quint64 kiloBytes = size < 1024 ? 1 : size / 1024 + (size % 1024 != 0 ? 1 : 0);
    const char* unit = shortUnits ? SizeUnitShortNames[1] : SizeUnitLongNames[1];
    return NumberLocale().toString(qulonglong(kiloBytes)) + QLatin1Char(' ') + QLatin1String(unit);
}

QString IfThenText(bool flag, const QString& textIfTrue, const QString& textIfFalse) {
    return flag ? textIfTrue : textIfFalse;
}

qsizetype ItemCount(const QString& text, const QString& delimiter) {
    return ItemStarts(text, delimiter).size();
}

qsizetype ItemPos(const QString& text, const QString& delimiter, qsizetype n) {
    const QList<qsizetype> starts = ItemStarts(text, delimiter);
    return n >= 1 && n <= starts.size() ? starts[n - 1] + 1 : 0;
}

QString ItemAt(const QString& text, const QString& delimiter, qsizetype n) {
    const QList<qsizetype> starts = ItemStarts(text, delimiter);
    if (n < 1 || n > starts.size()) return QString();
    // An item ends where the delimiter before the next item begins, the last one at the text's
    // end; e.g. item 2 of "a;;b" spans 2 to 2 and is empty.
    const qsizetype end = n < starts.size() ? starts[n] - delimiter.size() : text.size();
    return text.mid(starts[n - 1], end - starts[n - 1]);
}

qsizetype IndexOfItem(const QString& list, const QString& delimiter, const QString& item, bool ignoreCase) {
    if (list.isEmpty() || delimiter.isEmpty()) return -1;
    // split with a non-empty delimiter cuts left to right without overlap, as ItemStarts does, so
    // a found index i matches ItemAt with n = i + 1.
    const QStringList items = list.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (!ignoreCase) return items.indexOf(item);
    const QString wanted = UpperCase(item);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (UpperCase(items[i]) == wanted) return i;
    return -1;
}

int CompareItems(const QString& a, const QString& b, const QString& delimiters,
                 TLocaleOptions localeOptions) {
    QCollator collator(localeOptions == TLocaleOptions::loUserLocale ? QLocale() : QLocale::c());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QStringList itemsA = SplitAtAnyOf(a, delimiters);
    const QStringList itemsB = SplitAtAnyOf(b, delimiters);
    const qsizetype shared = std::min(itemsA.size(), itemsB.size());
    for (qsizetype i = 0; i < shared; ++i) {
        const int order = collator.compare(itemsA[i], itemsB[i]);
        if (order != 0) return order < 0 ? -1 : 1;
    }
    // E.g. "a.b" against "a.b.c" with "." share two equal items and the shorter sorts first,
    // giving -1; an empty text has no items and sorts before any other.
    if (itemsA.size() == itemsB.size()) return 0;
    return itemsA.size() < itemsB.size() ? -1 : 1;
}

qsizetype FindText(const QString& find, const QString& text, unsigned options, qsizetype startPos) {
    const TTextFinder finder(find, (options & foMatchCase) != 0, (options & foWholeWord) != 0);
    if (options & foForward) return finder.Find(text, std::max<qsizetype>(startPos, 0));
    qsizetype last = -1;
    // Steps one character past each match, so overlapping matches count too; a negative startPos
    // finds nothing and gives -1.
    for (qsizetype p = finder.Find(text, 0); p >= 0 && p <= startPos; p = finder.Find(text, p + 1))
        last = p;
    return last;
}

QString PrefixLines(const QString& text, const QString& prefix, const QString& suffix) {
    QStringList lines = SplitLines(text);
    for (QString& line : lines) {
        const QString trimmed = line.trimmed();
        // Blank lines keep their own blanks; the joined result ends without a line break even when
        // the input had one.
        if (!trimmed.isEmpty()) line = prefix + trimmed + suffix;
    }
    return lines.join(LineBreak);
}

QString AlignLines(const QString& text, const QString& separator) {
    QStringList lines = SplitLines(text);
    const auto separatorAt = [&separator](const QString& line) {
        return separator.isEmpty() ? qsizetype(-1) : line.indexOf(separator);
    };
    qsizetype column = -1;
    for (const QString& line : lines)
        column = std::max(column, separatorAt(line));
    for (QString& line : lines) {
        const qsizetype p = separatorAt(line);
        // E.g. lines "a=1" and "bbb=2" with "=" give column 3, so "a" gets two blanks; lines
        // without the separator, or all lines when it is empty, stay unpadded.
        if (p >= 0) line.insert(p, QString(column - p, QLatin1Char(' ')));
    }
    return lines.join(LineBreak);
}

} // namespace Ostwerk
