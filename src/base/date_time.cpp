/*
 * Converts between QDateTime and a double counting days from Epoch, the whole part giving the day
 * and the fraction's magnitude the time of day on either side of Epoch, with QDateTime values
 * taken in local time.
 */
#include "base/date_time.h"

#include <cmath>

namespace Ostwerk {

namespace {
const QDate Epoch(1899, 12, 30);
}

TDateTime EncodeDateTime(const QDate& date, const QTime& time) {
    if (!date.isValid()) return 0;
    const double days = double(Epoch.daysTo(date));
    const double fraction = double(time.isValid() ? time.msecsSinceStartOfDay() : 0) / MSecsPerDay;
    // Before the epoch the fraction counts away from zero, as the day number does.
    return days < 0 ? days - fraction : days + fraction;
}

TDateTime DateTimeFromQDateTime(const QDateTime& value) {
    if (!value.isValid()) return 0;
    const QDateTime local = value.toLocalTime();
    return EncodeDateTime(local.date(), local.time());
}

bool DecodeDateTime(TDateTime value, QDate& date, QTime& time) {
    if (value == 0 || !std::isfinite(value) || std::fabs(value) > 3.0e6) return false;
    const double whole = std::trunc(value);
    // Takes the magnitude of the fraction: -1.25 gives days -1 and 21600000 ms, the day before
    // Epoch at 06:00, which is what EncodeDateTime builds for that moment.
    qint64 msecs = qint64(std::llround(std::fabs(value - whole) * MSecsPerDay));
    qint64 days = qint64(whole);
    if (msecs >= MSecsPerDay) { // rounding reached the next day
        msecs -= MSecsPerDay;
        days += value < 0 ? -1 : 1;
    }
    date = Epoch.addDays(days);
    time = QTime::fromMSecsSinceStartOfDay(int(msecs));
    return date.isValid();
}

QDateTime QDateTimeFromDateTime(TDateTime value) {
    if (value == 0 || !std::isfinite(value)) return {};
    const double whole = std::trunc(value);
    const qint64 msecs = qint64(std::llround(std::fabs(value - whole) * MSecsPerDay));
    const QDate date = Epoch.addDays(qint64(whole));
    // A fraction that rounds up to a full day carries over into the next day through addMSecs,
    // without a separate check.
    return QDateTime(date, QTime(0, 0)).addMSecs(msecs);
}

} // namespace Ostwerk
