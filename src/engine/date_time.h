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
// Days since 30 December 1899 for a wall-clock date and time (no time zone involved).
TDateTime EncodeDateTime(const QDate& date, const QTime& time = QTime(0, 0));

} // namespace Ostwerk
