#pragma once
// Dates are days since 30 December 1899 with the time of day as fraction, in local time.
#include <QDateTime>

namespace Ostwerk {

using TDateTime = double;

inline constexpr qint64 MSecsPerDay = 86400000;

// Local wall-clock time as TDateTime; an invalid QDateTime gives 0.
TDateTime DateTimeFromQDateTime(const QDateTime& value);
// The local QDateTime of a TDateTime; 0 gives an invalid QDateTime.
QDateTime QDateTimeFromDateTime(TDateTime value);
// The wall-clock date and time of a TDateTime, rounded to the millisecond, without time zone work;
// false for 0 and for values that are no date.
bool DecodeDateTime(TDateTime value, QDate& date, QTime& time);
// Days since 30 December 1899 for a wall-clock date and time (no time zone involved).
TDateTime EncodeDateTime(const QDate& date, const QTime& time = QTime(0, 0));

} // namespace Ostwerk
