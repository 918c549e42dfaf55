#include "base/date_time.h"
#include "platform/file_system.h"
#include "support/local_zone.h"

#include <gtest/gtest.h>

#include <ctime>

namespace Ostwerk {
namespace {

TEST(DateTime, EncodeCountsDaysSinceEndOfDecember1899) {
    struct Case {
        QDate Date;
        QTime Time;
        TDateTime Expected;
    };
    const std::vector<Case> cases{
        {QDate(1899, 12, 30), QTime(0, 0), 0},
        {QDate(1970, 1, 1), QTime(0, 0), 25569},
        {QDate(2023, 12, 24), QTime(12, 0), 45284.5},
        {QDate(2000, 2, 29), QTime(18, 0), 36585.75},
        {QDate(1899, 12, 29), QTime(6, 0), -1.25}, // before the epoch the fraction counts away from zero
        {QDate(), QTime(12, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Date.toString(Qt::ISODate).toStdString());
        EXPECT_DOUBLE_EQ(EncodeDateTime(c.Date, c.Time), c.Expected);
    }
}

TEST(DateTime, QDateTimeSurvivesRoundTripToMilliseconds) {
    const std::vector<QDateTime> values{
        QDateTime(QDate(2023, 12, 24), QTime(12, 0)),
        QDateTime(QDate(2024, 7, 1), QTime(23, 59, 59, 999)),
        QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0, 1)),
        QDateTime(QDate(1899, 12, 29), QTime(6, 0)),
        QDateTime(QDate(1601, 1, 1), QTime(0, 0)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
    };
    for (const QDateTime& value : values) {
        SCOPED_TRACE(value.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_EQ(QDateTimeFromDateTime(DateTimeFromQDateTime(value)), value);
    }
}

TEST(DateTime, ZeroAndInvalidStandForNoDate) {
    EXPECT_FALSE(QDateTimeFromDateTime(0).isValid());
    EXPECT_EQ(DateTimeFromQDateTime(QDateTime()), 0);
}

using Ostwerk::Test::LocalZone;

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
    EXPECT_DOUBLE_EQ(UnixTimeToLocalDateTime(UtcSeconds(1899, 12, 29, 6, 0), 0), -1.25);
    EXPECT_DOUBLE_EQ(UnixTimeToLocalDateTime(UtcSeconds(1899, 12, 30, 6, 0), 0), 0.25);
}

TEST_F(LocalZone, UnixTimeFollowsAnOffsetChangeInsideAQuarterHour) {
    // Liberia left its offset of -0:44:30 at 00:44:30 UTC on 7 January 1972.
    Use("Africa/Monrovia");
    ExpectConvertsLikeQtLocalTime({
        {"old offset", UtcSeconds(1972, 1, 7, 0, 44, 0), 0},
        {"new offset, same quarter hour", UtcSeconds(1972, 1, 7, 0, 44, 40), 0},
    });
}

} // namespace
} // namespace Ostwerk
