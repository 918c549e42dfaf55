/*
 * Checks the TDateTime conversions. EncodeDateTime yields a day count as a double, with the time
 * of day as its fraction, counted from the date that encodes as 0 in the first case.
 * DateTimeFromQDateTime and QDateTimeFromDateTime convert both ways, with 0 standing for no date.
 */
#include "base/date_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace Ostwerk {
namespace {

TEST(DateTime, EncodeCountsDaysSinceEndOfDecember1899) {
    struct Case {
        QDate Date;
        QTime Time;
        TDateTime Expected;
    };
    // An invalid date yields 0 whatever the time. Six in the evening is 0.75 of a day, which gives
    // the .75 in the leap-day case.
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
    // The values run from very early to very late and down to single milliseconds; each must
    // survive the trip through a double exactly.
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

} // namespace
} // namespace Ostwerk
