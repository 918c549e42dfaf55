/*
 * Table-driven tests for the text helpers: number and size formatting with German separators,
 * delimiter-based item lists, text search, per-line wrapping and alignment. A check of
 * IsDebuggerAttached runs in forked child processes. Each row gives inputs and the exact expected
 * string or position, and SCOPED_TRACE labels a failing row. Positions differ between helpers:
 * ItemPos counts from 1 and answers 0 for none, while FindText counts from 0 and answers -1 for
 * none.
 */
#include "app/default_texts.h"
#include "platform/debugger.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <limits>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Ostwerk {
namespace {

// Decodes from UTF-8, so rows with umlauts and ß compare as the intended characters.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}

TEST(DefaultTexts, FormatNumberUsesGermanSeparatorsAndExactDecimals) {
    struct Case {
        quint8 Decimals;
        double Value;
        const char* Expected;
    };
    // "." groups thousands and "," separates decimals, and the fraction is padded to the given
    // number of digits. For example, 999.5 rounds up into a new thousands group and becomes
    // "1.000". A value that rounds to zero loses its minus sign.
    const std::vector<Case> cases{
        {3, 1234.5, "1.234,500"},
        {0, 1234567, "1.234.567"},
        {2, -1234.567, "-1.234,57"},
        {0, 999.5, "1.000"},
        {1, 0, "0,0"},
        {2, -0.001, "0,00"}, // no "-0,00"
        {0, 12.4, "12"},
        {4, 0.5, "0,5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(FormatNumber(c.Decimals, c.Value), Q(c.Expected));
    }
}

TEST(DefaultTexts, FormatSizeScalesToTheLargestUnitReached) {
    constexpr quint64 KB = 1024;
    struct Case {
        quint8 Decimals;
        quint64 Size;
        const char* Expected;
    };
    // Units step by 1024. A size is shown in the largest unit it reaches: 1024*1024-1 has not
    // reached MB, so it stays in KB and rounds to "1.024 KB". The largest quint64 is just under
    // 2^64, which is 16 EB.
    const std::vector<Case> cases{
        {0, 0, "0 B"},
        {0, 1023, "1.023 B"},
        {2, 1, "1,00 B"},
        {0, KB, "1 KB"},
        {2, KB + KB / 2, "1,50 KB"},
        {0, KB * KB - 1, "1.024 KB"}, // still KB, rounded
        {0, KB * KB, "1 MB"},
        {1, 5 * KB * KB * KB / 2, "2,5 GB"},
        {0, quint64(1) << 40, "1 TB"},
        {0, quint64(1) << 50, "1 PB"},
        {0, quint64(1) << 60, "1 EB"},
        {2, std::numeric_limits<quint64>::max(), "16,00 EB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Size);
        EXPECT_EQ(FormatSize(c.Decimals, c.Size), Q(c.Expected));
    }
}

TEST(DefaultTexts, FormatSizeShellGivesWholeKiloBytesRoundedUp) {
    struct Case {
        bool Significant;
        bool ShortUnits;
        quint64 Size;
        const char* Expected;
    };
    // Sizes are divided by 1024 and rounded up, and even 0 shows as 1 KB. For the largest quint64,
    // (2^64-1)/1024 rounded up is 2^54, which is 18.014.398.509.481.984. In these rows the
    // Significant flag changes nothing.
    const std::vector<Case> cases{
        {false, true, 0, "1 KB"},
        {false, true, 1, "1 KB"},
        {false, true, 1024, "1 KB"},
        {false, true, 1025, "2 KB"},
        {true, true, 1025, "2 KB"},
        {false, true, 1024 * 1024, "1.024 KB"},
        {false, false, 2048, "2 KiloByte"},
        {false, true, std::numeric_limits<quint64>::max(), "18.014.398.509.481.984 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Size);
        EXPECT_EQ(FormatSizeShell(c.Significant, c.ShortUnits, c.Size), Q(c.Expected));
    }
}

TEST(DefaultTexts, SizeUnitNames) {
    QStringList shortNames, longNames;
    // The joined strings match only if SizeUnitCount is nine, one name per power of 1024 from B to
    // YB.
    for (int unit = 0; unit < SizeUnitCount; ++unit) {
        shortNames << Q(SizeUnitShortNames[unit]);
        longNames << Q(SizeUnitLongNames[unit]);
    }
    EXPECT_EQ(shortNames.join(u' '), Q("B KB MB GB TB PB EB ZB YB"));
    EXPECT_EQ(longNames.join(u' '),
              Q("Byte KiloByte MegaByte GigaByte TeraByte PetaByte ExaByte ZettaByte YottaByte"));
}

TEST(DefaultTexts, IfThenTextChoosesByFlag) {
    EXPECT_EQ(IfThenText(true, Q("ja"), Q("nein")), Q("ja"));
    EXPECT_EQ(IfThenText(false, Q("ja"), Q("nein")), Q("nein"));
}

TEST(DefaultTexts, ItemCountFindsDelimitersWithoutOverlap) {
    struct Case {
        const char* Text;
        const char* Delimiter;
        qsizetype Expected;
    };
    // An empty text and an empty delimiter both give 0 items. Matches do not overlap: "aaaa" split
    // at "aa" holds three empty items. A trailing delimiter adds an empty last item, as in "a;;b;"
    // giving 4.
    const std::vector<Case> cases{
        {"a;b;c", ";", 3},    {"abc", ";", 1}, {"a;;b;", ";", 4}, {";", ";", 2},   {"aaaa", "aa", 3},
        {"a<>b<>c", "<>", 3}, {"", ";", 0},    {"abc", "", 0},    {"aAa", "A", 2}, // case matters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " / " + c.Delimiter);
        EXPECT_EQ(ItemCount(Q(c.Text), Q(c.Delimiter)), c.Expected);
    }
}

TEST(DefaultTexts, ItemPosAndItemAtOfItemN) {
    struct Case {
        const char* Text;
        const char* Delimiter;
        qsizetype N;
        qsizetype Pos;
        const char* Item;
    };
    // ItemPos is the 1-based start of item N, and 0 when N is out of range or the text or
    // delimiter is empty. An empty item still has a position: the second item of "a;;c" starts at
    // 3, where the next delimiter stands. Likewise the third item of "aaaaa" split at "aa" starts
    // at 5.
    const std::vector<Case> cases{
        {"a;b;c", ";", 1, 1, "a"},
        {"a;b;c", ";", 2, 3, "b"},
        {"a;b;c", ";", 3, 5, "c"},
        {"a;b;c", ";", 4, 0, ""},
        {"a;b;c", ";", 0, 0, ""},
        {"a;b;c", ";", -1, 0, ""},
        {"a;;c", ";", 2, 3, ""},
        {"a;", ";", 2, 3, ""},
        {"ab<>cd<>ef", "<>", 2, 5, "cd"},
        {"ab<>cd<>ef", "<>", 3, 9, "ef"},
        {"aaaaa", "aa", 3, 5, "a"},
        {"", ";", 1, 0, ""},
        {"abc", "", 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " / " + c.Delimiter + " / " + std::to_string(c.N));
        EXPECT_EQ(ItemPos(Q(c.Text), Q(c.Delimiter), c.N), c.Pos);
        EXPECT_EQ(ItemAt(Q(c.Text), Q(c.Delimiter), c.N), Q(c.Item));
    }
}

TEST(DefaultTexts, IndexOfItemFindsTheFirstEqualItem) {
    struct Case {
        const char* List;
        const char* Item;
        bool IgnoreCase;
        qsizetype Expected;
    };
    // The result is the 0-based index of a whole item, or -1. The searched item is never split, so
    // "a;b" is not found, and an empty list holds no empty item. Ignoring case also matches
    // non-ASCII letters such as Ä and ä.
    const std::vector<Case> cases{
        {"a;b;c", "b", false, 1},
        {"a;B;c", "b", false, -1},
        {"a;B;c", "b", true, 1},
        {"b;b", "b", false, 0},
        {"a;;c", "", false, 1},
        {"a;b", "a;b", false, -1},
        {"Straße;ÄPFEL", "äpfel", true, 1},
        {"", "", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.List) + " / " + c.Item);
        EXPECT_EQ(IndexOfItem(Q(c.List), Q(";"), Q(c.Item), c.IgnoreCase), c.Expected);
    }
}

TEST(DefaultTexts, CompareItemsOrdersItemByItem) {
    using enum TLocaleOptions;
    struct Case {
        const char* A;
        const char* B;
        const char* Delimiters;
        TLocaleOptions Options;
        int Expected;
    };
    // Both options compare without regard to case, as the rows with Ä and ä show; they differ only
    // in how letters are ordered.
    const std::vector<Case> cases{
        {"a;b", "A;B", ";", loUserLocale, 0},
        {"a;b", "a;c", ";", loUserLocale, -1},
        {"a;c", "a;b", ";", loUserLocale, 1},
        {"a", "a;b", ";", loUserLocale, -1}, // fewer items first
        {"a;b", "a", ";", loUserLocale, 1},
        {"b", "a;z", ";", loUserLocale, 1}, // the first unequal pair decides before the count
        {"", "", ";", loUserLocale, 0},
        {"", "a", ";", loUserLocale, -1},
        {"a,b;c", "a;b,c", ",;", loUserLocale, 0}, // each character is a delimiter
        {"Äb", "äB", ";", loUserLocale, 0},
        {"ä", "b", ";", loUserLocale, -1},     // German order: ä with a
        {"ä", "b", ";", loInvariantLocale, 1}, // invariant order: by character code
        {"x;Ä", "X;ä", ";", loInvariantLocale, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " <> " + c.B);
        EXPECT_EQ(CompareItems(Q(c.A), Q(c.B), Q(c.Delimiters), c.Options), c.Expected);
    }
}

TEST(DefaultTexts, FindTextSearchesForwardOrBackward) {
    struct Case {
        const char* Find;
        const char* Text;
        unsigned Options;
        qsizetype StartPos;
        qsizetype Expected;
    };
    // A forward search returns the first 0-based match at or after StartPos, and a negative start
    // counts as 0. Without foForward the search runs backward from StartPos. A start past the end
    // begins at the last possible match: for "aa" in "aaaa" from 3, that is 2. Matching ignores
    // case unless foMatchCase is set.
    const std::vector<Case> cases{
        {"FOO", "a foo", foForward, 0, 2},
        {"FOO", "a foo", foForward | foMatchCase, 0, -1},
        {"foo", "foo foobar _foo", foForward | foWholeWord, 1, 12}, // underscore separates words
        {"foo", "foo", foForward, 1, -1},
        {"foo", "foo", foForward, 4, -1},
        {"foo", "foo", foForward, -3, 0},
        {"", "foo", foForward, 0, -1},
        {"foo", "foo foo foo", 0, 10, 8},
        {"foo", "foo foo foo", 0, 8, 8}, // a match at the start position counts
        {"foo", "foo foo foo", 0, 7, 4},
        {"foo", "foo foo foo", 0, -1, -1},
        {"foo", "foo foobar", foWholeWord, 100, 0},
        {"aa", "aaaa", 0, 3, 2},
        {"FOO", "foo Foo", foMatchCase, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Find) + " in " + c.Text + " from " + std::to_string(c.StartPos));
        EXPECT_EQ(FindText(Q(c.Find), Q(c.Text), c.Options, c.StartPos), c.Expected);
    }
}

TEST(DefaultTexts, PrefixLinesWrapsEveryNonBlankLine) {
    struct Case {
        const char* Text;
        const char* Expected;
    };
    // Each non-blank line is trimmed and wrapped. A line of only blanks and tabs stays as it was,
    // and every line break comes out as CR LF.
    const std::vector<Case> cases{
        {"a\r\n  b  \r\n\r\nc", "<a>\r\n<b>\r\n\r\n<c>"},
        {"a\nb\rc", "<a>\r\n<b>\r\n<c>"}, // lone LF and lone CR end lines too
        {"a\r\n", "<a>"},                 // a final line break starts no further line
        {"a\r\n \t \r\nb", "<a>\r\n \t \r\n<b>"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(PrefixLines(Q(c.Text), Q("<"), Q(">")), Q(c.Expected));
    }
}

TEST(DefaultTexts, AlignLinesPutsFirstSeparatorsInOneColumn) {
    struct Case {
        const char* Text;
        const char* Separator;
        const char* Expected;
    };
    // The first separator of each line is padded with spaces to the column of the longest prefix
    // before a first separator. Lines without the separator stay as they are and do not widen that
    // column. Line breaks come out as CR LF.
    const std::vector<Case> cases{
        {"a=1\r\nlong=2\r\nxy=3", "=", "a   =1\r\nlong=2\r\nxy  =3"},
        {"key: v\r\nnone\r\nk: w", ":", "key: v\r\nnone\r\nk  : w"},
        {"a=b=c\r\nabc=d", "=", "a  =b=c\r\nabc=d"},
        {"a -> b\nabc -> d", " -> ", "a   -> b\r\nabc -> d"},
        {"ohne\r\nTrenner", "=", "ohne\r\nTrenner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(AlignLines(Q(c.Text), Q(c.Separator)), Q(c.Expected));
    }
}

// Exit code of a child process that asks IsDebuggerAttached: 1 yes, 0 no, 2 tracing refused.
int DebuggerAttachedInChild(bool traced) {
    // PTRACE_TRACEME makes the parent the child's tracer, so IsDebuggerAttached must report true
    // there. _exit leaves without running the test framework's exit handlers or flushing output
    // inherited from the parent.
    const pid_t pid = fork();
    if (pid == 0) {
        if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
        _exit(IsDebuggerAttached() ? 1 : 0);
    }
    int status = 0;
    // -1 covers a failed fork, a failed wait and a child ended by a signal, none of which equals
    // an expected 0, 1 or 2.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(Debugger, AttachedOnlyWhileTraced) {
    EXPECT_EQ(DebuggerAttachedInChild(false), 0);
    const int traced = DebuggerAttachedInChild(true);
    // Exit code 2 means PTRACE_TRACEME was refused, so the traced case cannot be checked on this
    // system.
    if (traced == 2) GTEST_SKIP() << "this system does not allow tracing";
    EXPECT_EQ(traced, 1);
}

} // namespace
} // namespace Ostwerk
