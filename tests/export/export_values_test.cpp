// Value lists and the parameter object's rules that every format relies on.
#include "export/export_csv.h"
#include "export/export_value_list.h"
#include "support/local_zone.h"

#include "support/qt_printers.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(ExportValues, AddOverloadsTurnValuesIntoTypedTexts) {
    TExportValueList list;
    const TDateTime noon = EncodeDateTime(QDate(2024, 3, 1), QTime(12, 0, 0, 5));
    list.Add(QStringLiteral("s"), QStringLiteral("x;y"), TExportValueType::vtText);
    // TDateTime(0.75) lies on day 0, which gives an empty value with the type kept as vtDateTime.
    list.Add(QStringLiteral("zero"), TDateTime(0.75), false, TExportValueType::vtDateTime); // day 0
    // With true the text ends in Z and keeps the clock time as given, milliseconds included.
    list.Add(QStringLiteral("utc"), noon, true, TExportValueType::vtDateTime);
    list.Add(QStringLiteral("neg"), qint64(-5));
    // A true third argument gives an empty value, but the type stays vtInt64.
    list.Add(QStringLiteral("null"), qint64(7), true);
    // The largest quint64 is written out in full and typed vtUInt64, since it does not fit into
    // qint64.
    list.Add(QStringLiteral("big"), quint64(18446744073709551615ull));
    list.Add(QStringLiteral("t"), true);
    list.Add(QStringLiteral("f"), false);
    list.Add(QStringLiteral("nb"), true, true);
    const std::vector<std::pair<QString, TExportValueType>> expected{
        {QStringLiteral("x;y"), TExportValueType::vtText},
        {QString(), TExportValueType::vtDateTime},
        {QStringLiteral("2024-03-01T12:00:00.005Z"), TExportValueType::vtDateTime},
        {QStringLiteral("-5"), TExportValueType::vtInt64},
        {QString(), TExportValueType::vtInt64},
        {QStringLiteral("18446744073709551615"), TExportValueType::vtUInt64},
        {QStringLiteral("True"), TExportValueType::vtBoolean},
        {QStringLiteral("False"), TExportValueType::vtBoolean},
        {QString(), TExportValueType::vtBoolean},
    };
    ASSERT_EQ(list.Count(), int(expected.size()));
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list[i].Value, expected[size_t(i)].first) << list[i].Name.toStdString();
        EXPECT_EQ(list[i].ValueType, expected[size_t(i)].second) << list[i].Name.toStdString();
    }
}

// Use(name) in this fixture sets the local time zone for the test that calls it.
class ExportTimes : public Ostwerk::Test::LocalZone {};

// The slow, plain way: Qt asks the zone rules for every time.
QString ReferenceIsoText(TDateTime value) {
    QDate date;
    QTime time;
    // Day 0, or a value DecodeDateTime rejects, gives an empty text, which matches the empty value
    // for TDateTime(0.75).
    if (std::trunc(value) == 0 || !DecodeDateTime(value, date, time)) return {};
    const QDateTime local(date, time);
    // Converting to the time's own offset keeps the clock time and appends the offset, e.g. +01:00
    // for a Berlin winter time.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

TEST_F(ExportTimes, TimesAgreeWithTheZoneRulesAlsoAroundChanges) {
    QRandomGenerator random(1213);
    for (const char* zone :
         {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata", "UTC"}) {
        Use(zone);
        for (int i = 0; i < 4000; ++i) {
            // Days from 1850 to 2100, half of them near a spring or autumn change.
            double day = 18264 + random.bounded(91311);
            if (i % 2 == 0) {
                // Even rounds take the 15th to the 31st of March (every fourth round) or of
                // October, in 1950 to 2069.
                const int year = 1950 + int(random.bounded(120));
                day = EncodeDateTime(QDate(year, i % 4 == 0 ? 3 : 10, 15 + int(random.bounded(17))));
            }
            // The fraction is a random millisecond of the day, e.g. 43200000 ms gives 0.5, which
            // is noon.
            const TDateTime value = std::trunc(day) + random.bounded(MSecsPerDay) / double(MSecsPerDay);
            const QString text = IsoDateTimeText(value, false);
            // Only a disagreement leads to the looser check below.
            if (text == ReferenceIsoText(value)) continue;
            // A time in the hour that repeats when the clocks go back has two right answers, and
            // which one the C library picks depends on its earlier calls; each names that time.
            QDate date;
            QTime time;
            ASSERT_TRUE(DecodeDateTime(value, date, time));
            // Going back through the written offset to local time leaves both readings of a
            // repeated hour on the same local date and time.
            const QDateTime back = QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime();
            ASSERT_EQ(back.date(), date) << zone << " " << text.toStdString();
            ASSERT_EQ(back.time(), time) << zone << " " << text.toStdString();
        }
    }
}

TEST_F(ExportTimes, LocalTimesCarryTheirOffsetToUtc) {
    Use("Europe/Berlin");
    TExportValueList list;
    list.Add(QStringLiteral("winter"), EncodeDateTime(QDate(2024, 1, 15), QTime(10, 30)), false,
             TExportValueType::vtDateTime);
    list.Add(QStringLiteral("summer"), EncodeDateTime(QDate(2024, 7, 15), QTime(10, 30)), false,
             TExportValueType::vtDateTime);
    // The same clock time gets +01:00 in January and +02:00 in July, taken from the zone rules for
    // that date.
    EXPECT_EQ(list[0].Value, QStringLiteral("2024-01-15T10:30:00.000+01:00"));
    EXPECT_EQ(list[1].Value, QStringLiteral("2024-07-15T10:30:00.000+02:00"));
}

TEST(ExportValues, TheDoubleQuoteAsSeparatorMakesTheApostropheTheQuote) {
    TExportParamsCSV params;
    // By default the quote is the double quote.
    EXPECT_EQ(params.FieldQuote(), QLatin1Char('"'));
    params.SetFieldSeparator(QLatin1Char('"'));
    EXPECT_EQ(params.FieldQuote(), QLatin1Char('\''));
    // The field holds the separator, so it is enclosed in apostrophes; its own apostrophe is
    // doubled and the double quote is kept as it is.
    EXPECT_EQ(params.FieldText(QStringLiteral("a\"b'c")), QStringLiteral("'a\"b''c'"));
    params.SetFieldSeparator(QLatin1Char(','));
    // Any other separator brings the double quote back.
    EXPECT_EQ(params.FieldQuote(), QLatin1Char('"'));
}

} // namespace
} // namespace Ostwerk
