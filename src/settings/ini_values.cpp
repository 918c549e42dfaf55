/*
 * Converts setting values between typed values and the texts stored in the file. A number is
 * parsed from the text, then from the default text when the text is empty or out of range, and is
 * 0 when both fail. Dates use ISO 8601 with milliseconds, with TDateTime day 0 at 1899-12-30.
 * Scrambling pads the reversed text with random fillers and complements every code unit, and
 * decoding takes every second character back in reverse.
 */
#include "settings/ini_values.h"

#include "base/trim_control.h"

#include <QRandomGenerator>
#include <QTimeZone>
#include <cmath>
#include <limits>
#include <optional>

namespace Ostwerk {

namespace {

constexpr QChar Quote = QLatin1Char('\'');
const QDate ZeroDate(1899, 12, 30);

std::optional<qint64> ParseSigned(const QString& text) {
    const QString t = TrimControl(text);
    bool ok = false;
    const qint64 value = t.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<quint64> ParseUnsigned(const QString& text) {
    const QString t = TrimControl(text);
    // Qt would wrap a negative number around.
    if (t.startsWith(QLatin1Char('-'))) return std::nullopt;
    bool ok = false;
    const quint64 value = t.toULongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

// Compares in the parsed type: for qint32 a parsed 3000000000 exceeds the maximum and gives
// nullopt, with no wrap-around.
template <typename T, typename Parsed> std::optional<T> InRange(std::optional<Parsed> value) {
    if (!value || *value < Parsed(std::numeric_limits<T>::min()) ||
        *value > Parsed(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(*value);
}

// ("abc", "5") gives 5, ("", "7") gives 7, and ("abc", "x") gives 0.
template <typename T> T ReadNumber(const QString& text, const QString& defaultText) {
    const auto parse = [](const QString& s) {
        if constexpr (std::numeric_limits<T>::is_signed)
            return InRange<T>(ParseSigned(s));
        else
            return InRange<T>(ParseUnsigned(s));
    };
    if (!text.isEmpty())
        if (const auto value = parse(text)) return *value;
    return parse(defaultText).value_or(T(0));
}

// The parsed ISO 8601 text; a text without an offset keeps its wall clock in the zone given.
QDateTime ParseIso(const QString& text, bool withoutOffsetIsUtc) {
    // Empty text and "0" give an invalid value, which each caller turns into 0.
    if (text.isEmpty() || text == QLatin1String("0")) return {};
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid()) return {};
    // Qt reads a text without an offset as local time. For dates and times it is relabelled as UTC
    // with the same wall clock, so 10:00 stays 10:00 after toUTC.
    if (value.timeSpec() == Qt::LocalTime && withoutOffsetIsUtc) value.setTimeZone(QTimeZone::utc());
    return value;
}

QString TimeText(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

} // namespace

QString QuotedStr(const QString& s) {
    QString result = s;
    result.replace(Quote, QStringLiteral("''"));
    return Quote + result + Quote;
}

QString DequotedStr(const QString& s) {
    // A text not enclosed in quotes is returned as it is, and so is a lone "'" of size 1.
    if (s.size() < 2 || s.front() != Quote || s.back() != Quote) return s;
    QString result;
    result.reserve(s.size() - 2);
    const qsizetype end = s.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        if (s[i] != Quote) {
            result += s[i];
        } else if (i + 1 < end && s[i + 1] == Quote) {
            result += Quote;
            ++i;
        }
    }
    return result;
}

QString InvertChars(const QString& s) {
    QString result = s;
    for (QChar& c : result)
        c = QChar(char16_t(~c.unicode()));
    return result;
}

QString EncodeIniValue(const QString& s) {
    QString out;
    out.reserve(s.size() * 2);
    // Walks backwards, and out is even in length before each filler, so every character gets one.
    // "ab" becomes filler, b, filler, a, which is then inverted.
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (out.size() % 2 == 0) out += QChar(char16_t(QRandomGenerator::global()->bounded(33, 126)));
        out += s[i];
    }
    return InvertChars(out);
}

QString DecodeIniValue(const QString& t) {
    const QString plain = InvertChars(t);
    QString result;
    result.reserve(plain.size() / 2);
    // The 1-based even positions, last to first.
    for (qsizetype pos = plain.size() - plain.size() % 2; pos >= 2; pos -= 2)
        result += plain[pos - 1];
    return result;
}

bool IniTextToBoolean(const QString& text) {
    const QString t = TrimControl(text);
    // Numbers count too: "0.0" is false and "2" is true, while infinity or NaN throws.
    if (t.isEmpty() || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (ok && std::isfinite(number)) return number != 0;
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger boolescher Wert").arg(t));
}

QString BooleanToIniText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

qint32 IniTextToInt32(const QString& text, const QString& defaultText) {
    return ReadNumber<qint32>(text, defaultText);
}
quint32 IniTextToUInt32(const QString& text, const QString& defaultText) {
    return ReadNumber<quint32>(text, defaultText);
}
qint64 IniTextToInt64(const QString& text, const QString& defaultText) {
    return ReadNumber<qint64>(text, defaultText);
}
quint64 IniTextToUInt64(const QString& text, const QString& defaultText) {
    return ReadNumber<quint64>(text, defaultText);
}

quint32 IniTextToUIntMax(const QString& text, const QString& defaultText, quint32 maximum) {
    // With text "50", default "10" and maximum 20, the 50 is too large, so the result is the
    // default 10.
    const quint32 value = IniTextToUInt32(text, defaultText);
    if (value <= maximum) return value;
    const quint32 fallback = IniTextToUInt32(defaultText, QString());
    return fallback <= maximum ? fallback : 0;
}

TDateTime IniTextToDate(const QString& text) {
    const QDateTime value = ParseIso(text, true);
    return value.isValid() ? EncodeDateTime(value.toUTC().date()) : 0;
}

TDateTime IniTextToTime(const QString& text) {
    const QDateTime value = ParseIso(text, true);
    return value.isValid() ? double(value.toUTC().time().msecsSinceStartOfDay()) / MSecsPerDay : 0;
}

TDateTime IniTextToDateTime(const QString& text) {
    const QDateTime value = ParseIso(text, false);
    return value.isValid() ? DateTimeFromQDateTime(value) : 0;
}

QString DateToIniText(TDateTime value) {
    if (!std::isfinite(value) || std::trunc(value) == 0) return {};
    const QDate date = ZeroDate.addDays(qint64(std::trunc(value)));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000Z");
}

QString TimeToIniText(TDateTime value) {
    if (!std::isfinite(value)) return {};
    // 1.5 gives a fraction of 0.5, which is 43200000 ms and so "12:00:00.000". fabs makes -1.25
    // give 06:00. A fraction that rounds to a full day wraps to 0 and gives "".
    const qint64 msecs =
        qint64(std::llround(std::fabs(value - std::trunc(value)) * MSecsPerDay)) % MSecsPerDay;
    if (msecs == 0) return {};
    return ZeroDate.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
           TimeText(QTime::fromMSecsSinceStartOfDay(int(msecs))) + QLatin1Char('Z');
}

QString DateTimeToIniText(TDateTime value) {
    const QDateTime local = QDateTimeFromDateTime(value);
    if (!local.isValid()) return {};
    QString text =
        local.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + TimeText(local.time());
    const int offset = local.offsetFromUtc();
    if (offset == 0) return text + QLatin1Char('Z');
    // An offset of 5400 s is 90 minutes, giving "+01:30"; -18000 s gives "-05:00".
    const int minutes = std::abs(offset) / 60;
    return text + QLatin1Char(offset > 0 ? '+' : '-') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace Ostwerk
