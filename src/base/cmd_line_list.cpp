/*
 * Splits each argument at its first '=' into a key, normalized by dropping leading slashes and
 * dashes and lowercasing, and a value stored both as given and without enclosing double quotes.
 * Every lookup normalizes the asked key the same way, so spelling and case of the prefix never
 * matter. The typed getters read the dequoted value and turn unreadable text into 0, while
 * ParseSizeValue and ParseDateValue refuse such text with nullopt. CmdLine builds a single list
 * from the process arguments on its first call.
 */
#include "base/cmd_line_list.h"

#include "base/trim_control.h"
#include <QCoreApplication>
#include <QLocale>

namespace Ostwerk {

namespace {

// Tries the locale's short format with its year widened to four digits first, then the unchanged
// short format, so a typed four-digit year matches the first attempt and a two-digit one only the
// second.
QDate ParseLocaleShortDate(const QString& text) {
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Short formats often carry a two-digit year; a typed four-digit year must work too.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    QDate date = locale.toDate(text, format);
    if (!date.isValid()) date = locale.toDate(text, QLocale::ShortFormat);
    return date;
}

} // namespace

// mid(1) drops the program name at index 0.
TCmdLineList::TCmdLineList() : TCmdLineList(QCoreApplication::arguments().mid(1)) {}

TCmdLineList::TCmdLineList(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        // Only the first '=' splits, so "/out=a=b" gives key out and value a=b; an argument
        // without '=' is all key with an empty value.
        const qsizetype eq = argument.indexOf(QLatin1Char('='));
        QString key = TrimControl(eq < 0 ? argument : argument.left(eq));
        QString value = eq < 0 ? QString() : TrimControl(argument.mid(eq + 1));
        key = NormalizeKey(key);
        QString raw = value;
        // The size check keeps a lone quote from counting as both ends; inside, doubled quotes
        // become one, so "a""b" enclosed in quotes yields a"b.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        FList.insert(key, {std::move(raw), std::move(value)}); // a key given twice keeps its last value
    }
}

// Strips any run of leading slashes and dashes, so --Out, /OUT and -out all become out; a key made
// only of such characters becomes empty.
QString TCmdLineList::NormalizeKey(const QString& key) {
    qsizetype start = 0;
    while (start < key.size() && (key[start] == QLatin1Char('/') || key[start] == QLatin1Char('-')))
        ++start;
    return key.mid(start).toLower();
}

const QString* TCmdLineList::Find(const QString& key) const {
    auto it = FList.constFind(NormalizeKey(key));
    return it == FList.constEnd() ? nullptr : &it.value().Dequoted;
}

bool TCmdLineList::ContainsKey(const QString& key) const {
    return Find(key) != nullptr;
}

bool TCmdLineList::TryGetValue(const QString& key, QString& value, bool valueToLower) const {
    const QString* found = Find(key);
    value = found ? (valueToLower ? found->toLower() : *found) : QString();
    return found;
}

bool TCmdLineList::TryGetRawValue(const QString& key, QString& value) const {
    auto it = FList.constFind(NormalizeKey(key));
    value = it == FList.constEnd() ? QString() : it.value().Raw;
    return it != FList.constEnd();
}

bool TCmdLineList::TryGetValue(const QString& key, bool& value) const {
    const QString* found = Find(key);
    if (!found) return false;
    const QString lower = found->toLower();
    // A bare key such as /flag has an empty value and reads as false here, although the key is
    // found and true is returned.
    value = !lower.isEmpty() && QStringLiteral("1jtwy").contains(lower[0]);
    return true;
}

bool TCmdLineList::TryGetValue(const QString& key, quint64& value) const {
    const QString* found = Find(key);
    if (!found) return false;
    // Text that ParseSizeValue refuses, such as 12k, still returns true with value 0.
    value = ParseSizeValue(*found).value_or(0);
    return true;
}

bool TCmdLineList::TryGetValue(const QString& key, TDateTime& value) const {
    const QString* found = Find(key);
    if (!found) return false;
    value = ParseDateValue(*found).value_or(0);
    return true;
}

std::optional<quint64> ParseSizeValue(const QString& text) {
    if (text.isEmpty()) return 0;
    // toULongLong alone would take blanks, a sign and a "0x" prefix.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    // The digit check leaves only overflow to fail, so ok is false just past 64 bits, as for
    // 18446744073709551616.
    const quint64 value = text.toULongLong(&ok, 10);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

std::optional<TDateTime> ParseDateValue(const QString& text) {
    // 0 is also the value that DecodeDateTime and QDateTimeFromDateTime treat as no date.
    if (text.isEmpty() || text == QLatin1String("0")) return 0;
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (iso.isValid()) return DateTimeFromQDateTime(iso);
    const QDate date = ParseLocaleShortDate(text);
    if (date.isValid()) return EncodeDateTime(date);
    return std::nullopt;
}

const TCmdLineList& CmdLine() {
    // Built once on the first call, from QCoreApplication::arguments at that moment.
    static const TCmdLineList list;
    return list;
}

} // namespace Ostwerk
