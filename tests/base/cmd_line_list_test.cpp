/*
 * Checks TCmdLineList, which takes arguments of the form prefix key=value and offers lookups by
 * key. Keys lose their slash or dashes and their case. Values are trimmed and de-quoted once.
 * Typed TryGetValue overloads turn the stored text into a string, bool, unsigned number or
 * TDateTime, and each reports whether the key was present.
 */
#include "base/cmd_line_list.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(CmdLineList, ArgumentsSplitIntoNormalizedKeyAndValue) {
    struct Case {
        QString Argument;
        QString Key;
        QString Value;
    };
    // A quoted value loses its outer quotes and each doubled quote inside becomes single. A value
    // that only opens a quote is kept as written. Blanks outside the quotes are dropped, while
    // blanks inside them stay.
    const std::vector<Case> cases{
        {QStringLiteral("/Paths=C:\\Data"), QStringLiteral("paths"), QStringLiteral("C:\\Data")},
        {QStringLiteral("-paths=C:\\Data"), QStringLiteral("paths"), QStringLiteral("C:\\Data")},
        {QStringLiteral("--PATHS=C:\\Data"), QStringLiteral("paths"), QStringLiteral("C:\\Data")},
        {QStringLiteral("/search=\"sagt \"\"hallo\"\"\""), QStringLiteral("search"), QStringLiteral("sagt \"hallo\"")},
        {QStringLiteral("/search=\"\"x\"\""), QStringLiteral("search"), QStringLiteral("\"x\"")}, // de-quoted once
        {QStringLiteral("/search=\"a=b\""), QStringLiteral("search"), QStringLiteral("a=b")},
        {QStringLiteral("/search=\"offen"), QStringLiteral("search"), QStringLiteral("\"offen")},
        {QStringLiteral("/search=\""), QStringLiteral("search"), QStringLiteral("\"")},
        {QStringLiteral("=x"), QString(), QStringLiteral("x")},
        {QStringLiteral(" \t/Mask = *.txt \r\n"), QStringLiteral("mask"), QStringLiteral("*.txt")},
        {QStringLiteral("/replace= \" a \" "), QStringLiteral("replace"), QStringLiteral(" a ")},
        {QStringLiteral("/subdirs"), QStringLiteral("subdirs"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Argument.toStdString());
        const TCmdLineList list({c.Argument});
        // Each argument yields exactly one key. An argument with nothing before the = still
        // counts, under the empty key.
        ASSERT_EQ(list.Keys(), QStringList{c.Key});
        // The old text shows that a successful lookup overwrites the variable, even with an empty
        // value, as for the bare /subdirs.
        QString value = QStringLiteral("alt");
        EXPECT_TRUE(list.TryGetValue(c.Key, value));
        EXPECT_EQ(value, c.Value);
    }
}

TEST(CmdLineList, LookupIgnoresPrefixAndCaseOfTheKey) {
    const TCmdLineList list({QStringLiteral("/Paths=/srv")});
    // A lookup normalises the key it is asked for in the same way, so any prefix and any case
    // still find the entry. A mere prefix of the key, such as path for paths, does not.
    for (const char* key : {"paths", "PATHS", "/Paths", "--paths"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(list.ContainsKey(QString::fromLatin1(key)));
    }
    EXPECT_FALSE(list.ContainsKey(QStringLiteral("path")));
}

TEST(CmdLineList, KeyGivenTwiceKeepsLastValue) {
    // Later arguments win: the second one uses another prefix and case yet sets the same key.
    const TCmdLineList list({QStringLiteral("/mask=*.txt"), QStringLiteral("-MASK=*.log")});
    QString value;
    EXPECT_TRUE(list.TryGetValue(QStringLiteral("mask"), value));
    EXPECT_EQ(value, QStringLiteral("*.log"));
}

TEST(CmdLineList, TextLookup) {
    const TCmdLineList list({QStringLiteral("/Mask=*.TXT")});
    QString value = QStringLiteral("alt");
    // A failed text lookup clears the variable instead of leaving the old value in it.
    EXPECT_FALSE(list.TryGetValue(QStringLiteral("fehlt"), value));
    EXPECT_TRUE(value.isEmpty());

    EXPECT_TRUE(list.TryGetValue(QStringLiteral("mask"), value));
    EXPECT_EQ(value, QStringLiteral("*.TXT"));
    // With the third argument true, the value comes back in lower case.
    EXPECT_TRUE(list.TryGetValue(QStringLiteral("mask"), value, true));
    EXPECT_EQ(value, QStringLiteral("*.txt"));
}

TEST(CmdLineList, BoolLookup) {
    struct Case {
        const char* Argument; // nullptr: the key is absent
        bool Initial;
        bool ExpectedFound;
        bool ExpectedValue;
    };
    // In these cases Ja, 1, true and Wahr read as true, and nein and 0 as false. A bare key is
    // found but reads as false. An absent key returns false and leaves the initial value in place.
    const std::vector<Case> cases{
        {"/subdirs=Ja", false, true, true},   {"/subdirs=nein", true, true, false},
        {"/subdirs=1", false, true, true},    {"/subdirs=0", true, true, false},
        {"/subdirs=true", false, true, true}, {"/subdirs=Wahr", false, true, true},
        {"/subdirs", true, true, false},      {nullptr, true, false, true},
        {nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Argument ? c.Argument : "(absent)");
        const TCmdLineList list(c.Argument ? QStringList{QString::fromLatin1(c.Argument)} : QStringList{});
        bool value = c.Initial;
        EXPECT_EQ(list.TryGetValue(QStringLiteral("subdirs"), value), c.ExpectedFound);
        EXPECT_EQ(value, c.ExpectedValue);
    }
}

TEST(CmdLineList, NumberLookup) {
    struct Case {
        const char* Argument; // nullptr: the key is absent
        bool ExpectedFound;
        quint64 ExpectedValue;
    };
    // A present key is always reported found, but a word, an empty value or a negative number
    // yields 0. The largest quint64 still parses. An absent key keeps the 77 set before the call.
    const std::vector<Case> cases{
        {"/minsize=42", true, 42},
        {"/minsize=abc", true, 0},
        {"/minsize=", true, 0},
        {"/minsize=-5", true, 0},
        {"/minsize=18446744073709551615", true, 18446744073709551615ull},
        {nullptr, false, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Argument ? c.Argument : "(absent)");
        const TCmdLineList list(c.Argument ? QStringList{QString::fromLatin1(c.Argument)} : QStringList{});
        quint64 value = 77;
        EXPECT_EQ(list.TryGetValue(QStringLiteral("minsize"), value), c.ExpectedFound);
        EXPECT_EQ(value, c.ExpectedValue);
    }
}

TEST(CmdLineList, DateLookupAcceptsIsoAndGermanShortDate) {
    // TDateTime counts days as a double, so a time of noon adds 0.5 to the midnight value.
    const TDateTime christmas = EncodeDateTime(QDate(2023, 12, 24));
    struct Case {
        const char* Argument; // nullptr: the key is absent
        bool ExpectedFound;
        TDateTime ExpectedValue;
    };
    // The ISO form and the day.month.year form give the same day. Unparseable text, an empty value
    // and 0 all give 0, which means no date. An absent key keeps 99.5.
    const std::vector<Case> cases{
        {"/datestartinclude=2023-12-24", true, christmas},
        {"/datestartinclude=24.12.2023", true, christmas},
        {"/datestartinclude=2023-12-24T12:00:00", true, christmas + 0.5},
        {"/datestartinclude=0", true, 0},
        {"/datestartinclude=", true, 0},
        {"/datestartinclude=kein Datum", true, 0},
        {nullptr, false, 99.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Argument ? c.Argument : "(absent)");
        const TCmdLineList list(c.Argument ? QStringList{QString::fromLatin1(c.Argument)} : QStringList{});
        TDateTime value = 99.5;
        // The key is asked for in mixed case, and the lookup folds it just as it folds the
        // argument.
        EXPECT_EQ(list.TryGetValue(QStringLiteral("DateStartInclude"), value), c.ExpectedFound);
        EXPECT_DOUBLE_EQ(value, c.ExpectedValue);
    }
}

} // namespace
} // namespace Ostwerk
