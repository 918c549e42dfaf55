/*
 * Tests the free functions that turn values into the texts stored in settings files and back. They
 * cover quoting, scrambling, booleans, numbers with a fallback default text, and ISO date and time
 * texts. The last test runs in the LocalZone fixture, whose Use switches the time zone for each
 * case, because date-time texts carry the local offset.
 */
#include "support/local_zone.h"
#include "settings/ini_values.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <ctime>
#include <gtest/gtest.h>
#include <vector>

namespace Ostwerk {
namespace {

TEST(IniValues, QuotedFormDoublesInnerQuotesAndDequotingReversesIt) {
    struct Case {
        QString Plain;
        QString Quoted;
    };
    // Quoting adds one outer pair and doubles each inner quote, so a single quote becomes four
    // quotes: the outer pair around a doubled inner one.
    const std::vector<Case> cases{
        {QStringLiteral("it's"), QStringLiteral("'it''s'")},
        {QString(), QStringLiteral("''")},
        {QStringLiteral("'"), QStringLiteral("''''")},
        {QStringLiteral("'abc'"), QStringLiteral("'''abc'''")},
        {QStringLiteral(" a b "), QStringLiteral("' a b '")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Plain.toStdString());
        EXPECT_EQ(QuotedStr(c.Plain), c.Quoted);
        EXPECT_EQ(DequotedStr(c.Quoted), c.Plain);
    }
}

TEST(IniValues, DequotingTouchesOnlyTextsEnclosedInSingleQuotes) {
    struct Case {
        QString Stored;
        QString Read;
    };
    // A text that does not both start and end with a single quote comes back unchanged.
    const std::vector<Case> cases{
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("'abc"), QStringLiteral("'abc")},
        {QStringLiteral("abc'"), QStringLiteral("abc'")},
        {QStringLiteral("'"), QStringLiteral("'")},             // too short to be enclosed
        {QStringLiteral("'a'b'"), QStringLiteral("ab")},        // a lone quote inside is dropped
        {QStringLiteral("'a'''b'"), QStringLiteral("a'b")},     // a pair, then a lone one
        {QStringLiteral("\"abc\""), QStringLiteral("\"abc\"")}, // double quotes are no quoting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored.toStdString());
        EXPECT_EQ(DequotedStr(c.Stored), c.Read);
    }
}

TEST(IniValues, ScrambledValueIsTwiceAsLongWithFillersAndDecodesBack) {
    const std::vector<QString> values{QString(), QStringLiteral("a"), QStringLiteral("geheim"),
                                      QStringLiteral("Grüße €"), QStringLiteral("'x'\r\n")};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        // EncodeIniValue doubles the length. After InvertChars, each even position holds a filler
        // character from 33 to 125, and each odd position holds a character of the value, last
        // character first.
        const QString encoded = EncodeIniValue(value);
        // ASSERT ends the case on a wrong length, so the loop below never reads past either text.
        ASSERT_EQ(encoded.size(), 2 * value.size());
        const QString plain = InvertChars(encoded);
        for (qsizetype i = 0; i < plain.size(); i += 2) {
            EXPECT_GE(plain[i].unicode(), 33);
            EXPECT_LE(plain[i].unicode(), 125);
            // For "geheim", i = 2 gives value[6 - 1 - 1], which is the 'i'.
            EXPECT_EQ(plain[i + 1], value[value.size() - 1 - i / 2]); // reverse order
        }
        EXPECT_EQ(DecodeIniValue(encoded), value);
    }
}

TEST(IniValues, BooleanTextsAreTrimmedNumbersOrTrueAndFalse) {
    struct Case {
        QString Text;
        bool Expected;
    };
    // The text is trimmed of blanks, tabs and CR. A number counts as true unless it is zero, so -1
    // and 0.5 are true. True and False match in any case, and empty or blank text is false.
    const std::vector<Case> cases{
        {QString(), false},
        {QStringLiteral("1"), true},
        {QStringLiteral("0"), false},
        {QStringLiteral("-1"), true},
        {QStringLiteral("0.5"), true},
        {QStringLiteral(" True "), true},
        {QStringLiteral("\ttrue\r"), true},
        {QStringLiteral("FALSE"), false},
        {QStringLiteral("   "), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(IniTextToBoolean(c.Text), c.Expected);
    }
    EXPECT_EQ(BooleanToIniText(true), QStringLiteral("True"));
    EXPECT_EQ(BooleanToIniText(false), QStringLiteral("False"));
}

TEST(IniValues, TextThatIsNoBooleanRaisesConversionError) {
    for (const QString& text : {QStringLiteral("yes"), QStringLiteral(" Wahr "), QStringLiteral("1x")}) {
        SCOPED_TRACE(text.toStdString());
        try {
            IniTextToBoolean(text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            // The message quotes the trimmed text, so " Wahr " appears as 'Wahr'.
            EXPECT_EQ(e.Message(),
                      QStringLiteral("'%1' ist kein gültiger boolescher Wert").arg(text.trimmed()));
        }
    }
}

TEST(IniValues, NumbersFallBackToTheDefaultTextThenToZero) {
    struct Case {
        const char* Text;
        const char* Default;
        qint64 Int32;
        quint64 UInt32;
        qint64 Int64;
        quint64 Byte;
    };
    // Each reader trims and converts the text. If that fails or leaves the type's range, it
    // converts the default text, and if that fails too it gives 0. E.g. "300" with limit 255 and
    // default "12" gives 12, while default "400" gives 0. " -12 " is no unsigned value, so the
    // unsigned readers give 7.
    const std::vector<Case> cases{
        {"42", "7", 42, 42, 42, 42},
        {" -12 ", "7", -12, 7, -12, 7},
        {"", "7", 7, 7, 7, 7},
        {"abc", "7", 7, 7, 7, 7},
        {"abc", "x", 0, 0, 0, 0},
        {"300", "12", 300, 300, 300, 12},
        {"300", "400", 300, 300, 300, 0},
        {"3000000000", "5", 5, 3000000000u, 3000000000, 5},
        {"9223372036854775808", "5", 5, 5, 5, 5},
        {"255", "0", 255, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " / " + c.Default);
        const QString text = QString::fromLatin1(c.Text), def = QString::fromLatin1(c.Default);
        EXPECT_EQ(IniTextToInt32(text, def), c.Int32);
        EXPECT_EQ(IniTextToUInt32(text, def), c.UInt32);
        EXPECT_EQ(IniTextToInt64(text, def), c.Int64);
        EXPECT_EQ(IniTextToUIntMax(text, def, 255), c.Byte);
    }
    EXPECT_EQ(IniTextToUInt64(QStringLiteral("18446744073709551615"), {}), 18446744073709551615u);
    // The unsigned reader refuses a minus sign and then takes the default "9".
    EXPECT_EQ(IniTextToUInt64(QStringLiteral("-1"), QStringLiteral("9")), 9u);
}

TEST(IniValues, DatesAndTimesAreIsoTextsInUtc) {
    const TDateTime may1 = EncodeDateTime(QDate(2024, 5, 1));
    struct Case {
        QString Text;
        TDateTime Date;
        TDateTime Time;
    };
    // Dates come back as the UTC date part and times as the day fraction. Unreadable text and "0"
    // give 0. 23:00 at -01:00 is 00:00 UTC on May 2, so the date is may1 + 1. 18:00 is 0.75 of a
    // day.
    const std::vector<Case> cases{
        {QString(), 0, 0},
        {QStringLiteral("0"), 0, 0},
        {QStringLiteral("1. Mai 2024"), 0, 0},
        {QStringLiteral("2024-05-01T00:00:00.000Z"), may1, 0},
        {QStringLiteral("2024-05-01T06:00:00.000"), may1, 0.25},        // without offset: UTC as written
        {QStringLiteral("2024-05-01T23:00:00.000-01:00"), may1 + 1, 0}, // converted to UTC
        {QStringLiteral("1899-12-30T18:00:00.000Z"), 0, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_DOUBLE_EQ(IniTextToDate(c.Text), c.Date);
        // EXPECT_NEAR is used because a day fraction built from milliseconds need not be exact in
        // a double.
        EXPECT_NEAR(IniTextToTime(c.Text), c.Time, 1e-9);
    }
    // Writing keeps only the date, stored at midnight UTC, and a zero date part gives empty text.
    // TimeToIniText does the same for a zero time part, and its texts use the day 1899-12-30.
    EXPECT_EQ(DateToIniText(0), QString());
    EXPECT_EQ(DateToIniText(0.75), QString()); // date part zero
    EXPECT_EQ(DateToIniText(may1 + 0.5), QStringLiteral("2024-05-01T00:00:00.000Z"));
    EXPECT_EQ(TimeToIniText(may1), QString()); // time part zero
    EXPECT_EQ(TimeToIniText(may1 + 0.75), QStringLiteral("1899-12-30T18:00:00.000Z"));
}

using IniLocalZone = Ostwerk::Test::LocalZone;

TEST_F(IniLocalZone, DateTimeIsStoredWithTheLocalOffsetAndReadAsLocalTime) {
    struct Case {
        const char* Zone;
        QDateTime Local;
        QString Text;
    };
    // Zones are POSIX TZ strings. Each value is written as local time with the offset in force on
    // that day: +01:00 in January and +02:00 in July for the same zone, and Z for a zero offset.
    const std::vector<Case> cases{
        {"CET-1CEST,M3.5.0,M10.5.0/3", QDateTime(QDate(2024, 1, 15), QTime(10, 0, 0, 250)),
         QStringLiteral("2024-01-15T10:00:00.250+01:00")},
        {"CET-1CEST,M3.5.0,M10.5.0/3", QDateTime(QDate(2024, 7, 1), QTime(23, 59)),
         QStringLiteral("2024-07-01T23:59:00.000+02:00")},
        {"EST5EDT,M3.2.0,M11.1.0", QDateTime(QDate(2024, 1, 15), QTime(8, 0)),
         QStringLiteral("2024-01-15T08:00:00.000-05:00")},
        {"IST-5:30", QDateTime(QDate(2024, 1, 15), QTime(8, 0)),
         QStringLiteral("2024-01-15T08:00:00.000+05:30")},
        {"UTC0", QDateTime(QDate(2024, 1, 15), QTime(8, 0)), QStringLiteral("2024-01-15T08:00:00.000Z")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Zone);
        Use(c.Zone);
        const TDateTime value = EncodeDateTime(c.Local.date(), c.Local.time());
        EXPECT_EQ(DateTimeToIniText(value), c.Text);
        // Reading the text back must give the local value within half a millisecond.
        EXPECT_NEAR(IniTextToDateTime(c.Text), value, 0.5 / MSecsPerDay);
    }
    Use("CET-1CEST,M3.5.0,M10.5.0/3");
    const TDateTime tenOClock = EncodeDateTime(QDate(2024, 1, 15), QTime(10, 0));
    // 09:00Z is 10:00 in this zone. Text without an offset counts as local time here, unlike
    // IniTextToDate, which takes such text as UTC.
    EXPECT_NEAR(IniTextToDateTime(QStringLiteral("2024-01-15T09:00:00.000Z")), tenOClock, 0.5 / MSecsPerDay);
    EXPECT_NEAR(IniTextToDateTime(QStringLiteral("2024-01-15T10:00:00")), tenOClock, 0.5 / MSecsPerDay);
    // Zero maps to empty text, and "0" or unreadable text reads as 0.
    EXPECT_EQ(DateTimeToIniText(0), QString());
    EXPECT_EQ(IniTextToDateTime(QStringLiteral("0")), 0);
    EXPECT_EQ(IniTextToDateTime(QStringLiteral("gestern")), 0);
}

} // namespace
} // namespace Ostwerk
