/*
 * Builds the text values of export lists: each Add turns its value into text once, so the writers
 * only copy strings. Date and time values become ISO 8601 text with milliseconds and the local
 * offset. A fast path writes the digits directly when the day's offset is a single value, using a
 * per-thread cache of days. Qt's own formatting handles every other case.
 */
#include "export/export_value_list.h"

#include <QHash>
#include <QLocale>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Ostwerk {

namespace {

QString IsoTextByQt(const QDate& date, const QTime& time) {
    const QDateTime local(date, time);
    // The same instant is converted to a fixed offset equal to its own, so the text carries the
    // offset in effect at that time.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// The local offset to UTC that holds all day long; false on a day the offset changes. Asking the
// time zone rules costs microseconds per time, which large exports feel; the days repeat.
bool WholeDayOffset(const QDate& date, int& offset) {
    thread_local QHash<qint64, int> days;
    thread_local std::string zone; // the rules change with the TZ variable
    // A change of TZ empties the cache, because its entries hold offsets of the previous zone.
    const char* tz = std::getenv("TZ");
    if (!tz) tz = "";
    if (zone != tz) {
        days.clear();
        zone = tz;
    }
    // INT_MIN marks a day whose offset is not a single value; no real offset can take that value.
    constexpr int Changes = INT_MIN;
    const qint64 day = date.toJulianDay();
    auto found = days.constFind(day);
    if (found == days.cend()) {
        // The cache is kept small by emptying it once it holds more than 4096 days.
        if (days.size() > 4096) days.clear();
        const int first = QDateTime(date, QTime(0, 0)).offsetFromUtc();
        const int last = QDateTime(date, QTime(23, 59, 59, 999)).offsetFromUtc();
        // An offset that is not a whole number of minutes also counts as changing, because IsoText
        // writes only hours and minutes; such days go through Qt.
        found = days.insert(day, first == last && first % 60 == 0 ? first : Changes);
    }
    offset = *found;
    return offset != Changes;
}

// Writes exactly the given number of digits, right to left, with leading zeros. Higher digits are
// dropped, so 2024 with 2 digits gives "24"; the callers keep values within range.
void AppendDigits(char16_t*& out, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    out += digits;
}

// "2024-03-01T08:15:30.250+01:00", or "Z" for no offset, as Qt's ISO format writes it.
QString IsoText(const QDate& date, const QTime& time, int offsetSeconds) {
    char16_t buffer[32];
    char16_t* out = buffer;
    AppendDigits(out, date.year(), 4);
    *out++ = u'-';
    AppendDigits(out, date.month(), 2);
    *out++ = u'-';
    AppendDigits(out, date.day(), 2);
    *out++ = u'T';
    AppendDigits(out, time.hour(), 2);
    *out++ = u':';
    AppendDigits(out, time.minute(), 2);
    *out++ = u':';
    AppendDigits(out, time.second(), 2);
    *out++ = u'.';
    AppendDigits(out, time.msec(), 3);
    if (offsetSeconds == 0) {
        *out++ = u'Z';
    } else {
        *out++ = offsetSeconds < 0 ? u'-' : u'+';
        // The offset is written as hours and minutes: -12600 seconds is 210 minutes, which gives
        // "-03:30".
        const int minutes = std::abs(offsetSeconds) / 60;
        AppendDigits(out, minutes / 60, 2);
        *out++ = u':';
        AppendDigits(out, minutes % 60, 2);
    }
    // At most 29 units are written, which fits the 32-unit buffer.
    return QString(reinterpret_cast<const QChar*>(buffer), out - buffer);
}

} // namespace

QString IsoDateTimeText(TDateTime aValue, bool aInputIsUTC) {
    // NaN and infinite values give empty text, as does any value between -1 and 1, whose day part
    // truncates to 0.
    if (!std::isfinite(aValue) || std::trunc(aValue) == 0) return {};
    QDate date;
    QTime time;
    if (!DecodeDateTime(aValue, date, time)) return {};
    // IsoText writes the year in four digits, so years outside 1 to 9999 go through Qt instead.
    if (date.year() < 1 || date.year() > 9999) {
        if (aInputIsUTC) return QDateTime(date, time, Qt::UTC).toString(Qt::ISODateWithMs);
        return IsoTextByQt(date, time);
    }
    if (aInputIsUTC) return IsoText(date, time, 0);
    int offset = 0;
    // Days whose offset changes are left to Qt, which works out the offset at that exact time.
    return WholeDayOffset(date, offset) ? IsoText(date, time, offset) : IsoTextByQt(date, time);
}

void TExportValueList::Add(const QString& NodeName, const QString& NodeValue, TExportValueType NodeType) {
    FValues.push_back({NodeName, NodeValue, NodeType});
}

void TExportValueList::Add(const QString& NodeName, TDateTime NodeValue, bool aInputIsUTC,
                           TExportValueType NodeType) {
    FValues.push_back({NodeName, IsoDateTimeText(NodeValue, aInputIsUTC), NodeType});
}

void TExportValueList::Add(const QString& NodeName, qint64 NodeValue, bool aNull) {
    // A null integer gives an empty string rather than "0".
    FValues.push_back({NodeName, aNull ? QString() : QString::number(NodeValue), TExportValueType::vtInt64});
}

void TExportValueList::Add(const QString& NodeName, quint64 NodeValue, bool aNull) {
    FValues.push_back({NodeName, aNull ? QString() : QString::number(NodeValue), TExportValueType::vtUInt64});
}

void TExportValueList::Add(const QString& NodeName, double NodeValue, bool aNull) {
    // Fixed notation with 15 significant digits and no decimals, in the locale's format.
    QString text;
    if (!aNull) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // The value is rounded to a whole number first, so 2.5 gives "3" and 1234567.4 gives
        // "1234567", without group separators.
        text = locale.toString(std::round(NodeValue), 'f', 0);
    }
    FValues.push_back({NodeName, text, TExportValueType::vtExtended});
}

void TExportValueList::Add(const QString& NodeName, bool NodeValue, bool aNull) {
    // Booleans become "True" or "False"; as with the other Adds that take aNull, a null value
    // gives an empty string.
    FValues.push_back({NodeName,
                       aNull       ? QString()
                       : NodeValue ? QStringLiteral("True")
                                   : QStringLiteral("False"),
                       TExportValueType::vtBoolean});
}

} // namespace Ostwerk
