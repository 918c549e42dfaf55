/*
 * Checks UnixTimeToLocalDateTime, which turns Unix seconds plus nanoseconds into a date-time
 * counted in days, in the zone set through the LocalZone fixture's Use.
 * ExpectConvertsLikeQtLocalTime builds a Qt local-time reference for each case and compares the
 * two within half a millisecond. The other tests fix exact values near day zero, 30 December 1899.
 */
#include "base/date_time.h"
#include "platform/file_system.h"
#include "support/local_zone.h"

#include <gtest/gtest.h>

#include <vector>

namespace Ostwerk {
namespace {

using Ostwerk::Test::LocalZone;

// Seconds from a UTC wall time, so the cases do not depend on the zone under test.
qint64 UtcSeconds(int year, int month, int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC).toSecsSinceEpoch();
}

struct RUnixTimeCase {
    const char* Label;
    qint64 Seconds;
    qint32 Nanoseconds;
};

void ExpectConvertsLikeQtLocalTime(const std::vector<RUnixTimeCase>& cases) {
    for (const RUnixTimeCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const QDateTime reference =
            QDateTime::fromMSecsSinceEpoch(c.Seconds * 1000 + c.Nanoseconds / 1000000, Qt::LocalTime);
        // The tolerance is half a millisecond expressed in days, the unit of the date-time value.
        EXPECT_NEAR(UnixTimeToLocalDateTime(c.Seconds, c.Nanoseconds), DateTimeFromQDateTime(reference),
                    0.5 / double(MSecsPerDay))
            << "local " << reference.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST_F(LocalZone, UnixTimeConvertsLikeQtLocalTimeAroundBerlinClockChanges) {
    Use("Europe/Berlin");
    const qint64 spring = UtcSeconds(2024, 3, 31, 1, 0); // clocks jump from 02:00 to 03:00
    const qint64 autumn = UtcSeconds(2024, 10, 27, 1, 0); // clocks fall back from 03:00 to 02:00
    ExpectConvertsLikeQtLocalTime({
        {"epoch", 0, 0},
        {"one second before the epoch", -1, 0},
        {"winter", UtcSeconds(2023, 12, 24, 11, 0), 0},
        {"summer with fraction", UtcSeconds(2023, 7, 1, 10, 30), 500000000},
        {"last second before spring change", spring - 1, 0},
        {"spring change", spring, 0},
        {"last second before autumn change", autumn - 1, 999000000},
        {"autumn change", autumn, 0},
        {"an hour after autumn change", autumn + 3600, 0},
    });
}

TEST_F(LocalZone, UnixTimeBeforeEndOf1899CountsTheFractionAwayFromZero) {
    Use("UTC");
    // 06:00 on 29 December 1899 lies 1.25 days before day zero. The expected -1.25, rather than
    // -0.75, shows that the fraction counts away from zero.
    EXPECT_DOUBLE_EQ(UnixTimeToLocalDateTime(UtcSeconds(1899, 12, 29, 6, 0), 0), -1.25);
    EXPECT_DOUBLE_EQ(UnixTimeToLocalDateTime(UtcSeconds(1899, 12, 30, 6, 0), 0), 0.25);
}

TEST_F(LocalZone, UnixTimeFollowsAnOffsetChangeInsideAQuarterHour) {
    // Liberia left its offset of -0:44:30 at 00:44:30 UTC on 7 January 1972.
    Use("Africa/Monrovia");
    // The two instants lie 40 seconds apart, one on each side of the change at 00:44:30 UTC.
    ExpectConvertsLikeQtLocalTime({
        {"old offset", UtcSeconds(1972, 1, 7, 0, 44, 0), 0},
        {"new offset, same quarter hour", UtcSeconds(1972, 1, 7, 0, 44, 40), 0},
    });
}

} // namespace
} // namespace Ostwerk
