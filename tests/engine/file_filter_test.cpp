/*
 * Tests the file mask list and the file filter, which decides from a file record whether the file
 * is skipped and for which reason. TFileMaskList parses masks separated by semicolons or commas;
 * each piece matches the base name and the extension separately and ignores letter case.
 * TFileFilter is built from search options and throws mask and argument errors from its
 * constructor. Its Test method returns the kind of the first criterion that rejects the file, or
 * None. Tables of option setters drive the filter tests, and MakeFile builds records whose default
 * values the criteria are set against.
 */
#include "engine/file_filter.h"

#include "base/errors.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace Ostwerk {

// Kind names in failure messages instead of bare numbers.
inline void PrintTo(TFileRejection kind, std::ostream* os) {
    // Google Test finds this PrintTo through the enum's namespace. The names are indexed by the
    // enum's numeric value, so their order must follow the order in which the TFileRejection
    // values are declared.
    static const char* const names[] = {
        "None",        "MaskExclude", "MaskInclude", "AttributesExclude", "AttributesInclude",
        "DateExclude", "DateInclude", "SizeExclude", "SizeInclude"};
    *os << names[int(kind)];
}

namespace {

using A = TFileAttribute;
using R = TFileRejection;

// Builds a TDateTime in one fixed year at the given time of day. Hour and minute default to
// midnight, which the date tests use as the boundary of a day.
TDateTime At(int month, int day, int hour = 0, int minute = 0) {
    return EncodeDateTime(QDate(2024, month, day), QTime(hour, minute));
}

// The defaults are Normal attributes, a write time of At(3, 15, 12) and 100 bytes. The rejecting
// criteria below are set exactly around these values, for example an include start one minute
// after that write time.
RFile MakeFile(const QString& name, quint32 attr = FileFlag::Normal, TDateTime written = At(3, 15, 12),
               qint64 size = 100) {
    RFile file;
    file.Filename = name;
    file.Attr = attr;
    file.WriteTime = written;
    file.Size = size;
    return file;
}

// The extension is what follows the last dot, so "a.b.txt" matches "*.txt" and "report.*" rejects
// a name with two dots. "*" matches only names without an extension, and "a." counts as having an
// empty one. "?" needs exactly one character, so "*.t?t" rejects "a.tt".
TEST(FileMaskList, MatchesBaseAndExtensionSeparately) {
    struct Case {
        const char* Mask;
        const char* Name;
        bool Matches;
    };
    const Case cases[] = {
        {"*.*", "a", true},
        {"*.*", "a.b.c", true},
        {"*.*", ".bashrc", true},
        {"*", "README", true},
        {"*", "a.txt", false},
        {"*", "a.", true},
        {"*.txt", "a.txt", true},
        {"*.txt", "a.b.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"*.txt", "A.TXT", true},
        {"report.*", "report", true},
        {"report.*", "report.doc", true},
        {"report.*", "report.2024.doc", false},
        // "*.*" only counts as a whole piece or a whole base mask.
        {"x*.*", "abc.txt", false},
        {"*.*x", "a.b", false},
        {"*.*x", "a.b.cx", true},
        {"*.*.txt", "a.txt", true},
        {"*.*.txt", "a.doc", false},
        // A hidden file's name is all extension.
        {".*", ".bashrc", true},
        {"*.bashrc", ".bashrc", true},
        {"*", ".bashrc", false},
        {"?*.bashrc", ".bashrc", false},
        {"*.bak;*.tmp", "x.BAK", true},
        {"*.bak;*.tmp", "y.tmp", true},
        {"*.bak;*.tmp", "z.txt", false},
        {"a,b.txt", "a", true},
        {"a,b.txt", "b.txt", true},
        {"a,b.txt", "a.txt", false},
        {"[a-c]*.log", "B1.log", true},
        {"[a-c]*.log", "d.log", false},
        {"*.t?t", "a.tt", false},
        {";,", "a.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Mask) + " vs " + c.Name);
        const TFileMaskList list(QString::fromLatin1(c.Mask));
        // Every mask gives a non-empty list, even ";," which contains only separators and then
        // matches nothing.
        EXPECT_FALSE(list.IsEmpty());
        EXPECT_EQ(list.Matches(QString::fromLatin1(c.Name)), c.Matches);
    }
    // Only a default-constructed list or a null string gives an empty list.
    EXPECT_TRUE(TFileMaskList().IsEmpty());
    EXPECT_TRUE(TFileMaskList(QString()).IsEmpty());
}

// A slash or a NUL in any piece throws EArgumentError even when another piece is "*.*". An
// unclosed bracket throws EMaskError, and so does an empty pair "[]".
TEST(FileMaskList, BadPiecesThrowEvenBesideAnAnyNamePiece) {
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral(".txt");
    for (const QString& text :
         {QStringLiteral("a/b"), QStringLiteral("ok;*.txt/"), QStringLiteral("*.*;x/y"), withNul}) {
        SCOPED_TRACE(text.toStdString());
        try {
            TFileMaskList list(text);
            // This line is reached only if the constructor returned, which counts as a failure. An
            // exception of another type escapes the catch and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const EArgumentError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Ungültige Zeichen im Dateinamen"));
        }
    }
    for (const char* text : {"[abc", "*.[abc", "*.*;[abc", "ok,a[]"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TFileMaskList(QString::fromLatin1(text)), EMaskError);
    }
}

// Mask errors surface when the filter is built, not later in Test.
TEST(FileFilter, ConstructorRaisesMaskErrors) {
    RSearchOptions exclude;
    exclude.FileExcludeMask = QStringLiteral("[abc");
    EXPECT_THROW(TFileFilter{exclude}, EMaskError);
    RSearchOptions include;
    include.FileIncludeMask = QStringLiteral("sub/a.txt");
    EXPECT_THROW(TFileFilter{include}, EArgumentError);
}

using TSetup = std::function<void(RSearchOptions&)>;

// One criterion per test, in test order, each rejecting the file of MakeFile("a.txt") on its own.
struct RRejectingCriterion {
    const char* Name;
    // Sets one option on a default RSearchOptions. Each setter touches different fields, so
    // several of them can be applied to the same options.
    TSetup Setup;
    R Expected;
};

// Each value sits just at or past the default file. The 100-byte file fails MinSizeInclude 101 and
// MaxSizeInclude 99, but also MinSizeExclude 100 and MaxSizeExclude 100, so exclusion size bounds
// include their own value. "*.doc;*" rejects "a.txt" because "*" matches no name with an
// extension.
const std::vector<RRejectingCriterion>& RejectingCriteria() {
    static const std::vector<RRejectingCriterion> criteria{
        {"exclude mask", [](RSearchOptions& o) { o.FileExcludeMask = QStringLiteral("*.TXT"); },
         R::MaskExclude},
        {"include mask", [](RSearchOptions& o) { o.FileIncludeMask = QStringLiteral("*.doc;*"); },
         R::MaskInclude},
        {"exclude attributes", [](RSearchOptions& o) { o.AttributesExclude = {A::Normal}; },
         R::AttributesExclude},
        {"include attributes", [](RSearchOptions& o) { o.AttributesInclude = {A::Archive}; },
         R::AttributesInclude},
        {"exclude start date", [](RSearchOptions& o) { o.DateStartExclude = At(3, 15, 12); }, R::DateExclude},
        {"exclude end date", [](RSearchOptions& o) { o.DateEndExclude = At(3, 15, 12); }, R::DateExclude},
        {"include start date", [](RSearchOptions& o) { o.DateStartInclude = At(3, 15, 12, 1); },
         R::DateInclude},
        {"include end date", [](RSearchOptions& o) { o.DateEndInclude = At(3, 15, 11, 59); }, R::DateInclude},
        {"exclude minimum size", [](RSearchOptions& o) { o.MinSizeExclude = 100; }, R::SizeExclude},
        {"exclude maximum size", [](RSearchOptions& o) { o.MaxSizeExclude = 100; }, R::SizeExclude},
        {"include minimum size", [](RSearchOptions& o) { o.MinSizeInclude = 101; }, R::SizeInclude},
        {"include maximum size", [](RSearchOptions& o) { o.MaxSizeInclude = 99; }, R::SizeInclude},
    };
    return criteria;
}

// Each criterion on its own yields exactly its own rejection kind for the default file.
TEST(FileFilter, EachTestRejectsWithItsOwnKind) {
    for (const RRejectingCriterion& c : RejectingCriteria()) {
        SCOPED_TRACE(c.Name);
        RSearchOptions options;
        c.Setup(options);
        EXPECT_EQ(TFileFilter(options).Test(MakeFile(QStringLiteral("a.txt"))), c.Expected);
    }
}

TEST(FileFilter, FirstFailingTestDecides) {
    // With the criteria of tests k to 12 all set, test k reports; with none set the file passes.
    const auto& criteria = RejectingCriteria();
    // k runs one past the last index, so the final round sets nothing and expects None. For k = 11
    // only the last criterion, the include maximum size, is set.
    for (size_t k = 0; k <= criteria.size(); ++k) {
        RSearchOptions options;
        for (size_t i = k; i < criteria.size(); ++i)
            criteria[i].Setup(options);
        const R expected = k < criteria.size() ? criteria[k].Expected : R::None;
        SCOPED_TRACE(k < criteria.size() ? criteria[k].Name : "no criteria");
        EXPECT_EQ(TFileFilter(options).Test(MakeFile(QStringLiteral("a.txt"))), expected);
    }
}

struct RFilterCase {
    const char* Name;
    TSetup Setup;
    RFile File;
    R Expected;
};

// Each setup is applied to fresh default options, so the cases share no settings.
void CheckCases(const std::vector<RFilterCase>& cases) {
    for (const RFilterCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RSearchOptions options;
        c.Setup(options);
        EXPECT_EQ(TFileFilter(options).Test(c.File), c.Expected);
    }
}

TEST(FileFilter, MaskTests) {
    const TSetup includeAny = [](RSearchOptions& o) { o.FileIncludeMask = QStringLiteral("*.*"); };
    const TSetup includeStar = [](RSearchOptions& o) { o.FileIncludeMask = QStringLiteral("*"); };
    // The exclusion is matched against the extension after the last dot, so "x.bak.txt" passes
    // while "x.BAK" is rejected regardless of letter case.
    const TSetup excludeBackups = [](RSearchOptions& o) {
        o.FileExcludeMask = QStringLiteral("*.bak;*.tmp");
    };
    CheckCases({
        {"*.* includes a name with extension", includeAny, MakeFile(QStringLiteral("a.b.c")), R::None},
        {"*.* includes a name without extension", includeAny, MakeFile(QStringLiteral("Makefile")), R::None},
        {"* includes a name without extension", includeStar, MakeFile(QStringLiteral("Makefile")), R::None},
        {"* rejects a name with extension", includeStar, MakeFile(QStringLiteral("a.txt")), R::MaskInclude},
        {"exclusion ignores letter case", excludeBackups, MakeFile(QStringLiteral("x.BAK")), R::MaskExclude},
        {"exclusion passes other names", excludeBackups, MakeFile(QStringLiteral("x.bak.txt")), R::None},
        {"separators only include nothing",
         [](RSearchOptions& o) { o.FileIncludeMask = QStringLiteral(";"); },
         MakeFile(QStringLiteral("a.txt")), R::MaskInclude},
    });
}

// Every attribute of a set is needed. Include {ReadOnly, Hidden} rejects a file that is only
// read-only. Exclude {ReadOnly, Hidden} keeps a file that is only hidden, and it rejects a file
// with both, whatever extra flags such as Archive it has.
TEST(FileFilter, AttributeTestsNeedEveryAttributeOfTheSet) {
    const TSetup includeBoth = [](RSearchOptions& o) { o.AttributesInclude = {A::ReadOnly, A::Hidden}; };
    const TSetup excludeBoth = [](RSearchOptions& o) { o.AttributesExclude = {A::ReadOnly, A::Hidden}; };
    const QString name = QStringLiteral("a.txt");
    CheckCases({
        {"include, read-only only", includeBoth, MakeFile(name, FileFlag::ReadOnly), R::AttributesInclude},
        {"include, both", includeBoth, MakeFile(name, FileFlag::ReadOnly | FileFlag::Hidden), R::None},
        {"exclude, hidden only", excludeBoth, MakeFile(name, FileFlag::Hidden), R::None},
        {"exclude, both", excludeBoth,
         MakeFile(name, FileFlag::ReadOnly | FileFlag::Hidden | FileFlag::Archive), R::AttributesExclude},
    });
}

// Device and ReparsePoint are never matched from the flags. Even with their own flag bits or all
// 32 bits set, including either one rejects each file with AttributesInclude, and excluding it
// rejects none.
TEST(FileFilter, AttributesNoFlagSetsRejectAllWhenIncludedAndNoneWhenExcluded) {
    const quint32 flagSets[] = {FileFlag::Normal, FileFlag::ReadOnly | FileFlag::Hidden,
                                FileFlag::ReparsePoint | FileFlag::Device, 0xFFFFFFFFu};
    for (const TFileAttribute unreachable : {A::Device, A::ReparsePoint}) {
        RSearchOptions include, exclude;
        include.AttributesInclude = {unreachable};
        exclude.AttributesExclude = {unreachable};
        for (const quint32 attr : flagSets) {
            SCOPED_TRACE(::testing::Message() << "attribute " << int(unreachable) << ", flags " << attr);
            const RFile file = MakeFile(QStringLiteral("a.txt"), attr);
            EXPECT_EQ(TFileFilter(include).Test(file), R::AttributesInclude);
            EXPECT_EQ(TFileFilter(exclude).Test(file), R::None);
        }
    }
}

// Only WriteTime is compared. An inclusion end of At(3, 31) is midnight at the start of that day,
// so a file written at 10:15 that day is already outside, while both bounds themselves are inside.
// An exclusion start alone excludes that instant and everything after it. With both exclusion
// bounds set, a file before, between or after them is excluded alike.
TEST(FileFilter, DateTestsUseOnlyTheLastWriteTime) {
    const TSetup march = [](RSearchOptions& o) {
        o.DateStartInclude = At(3, 1);
        o.DateEndInclude = At(3, 31);
    };
    const TSetup fromMarch = [](RSearchOptions& o) { o.DateStartExclude = At(3, 1); };
    const TSetup bothExcluded = [](RSearchOptions& o) {
        o.DateStartExclude = At(3, 1);
        o.DateEndExclude = At(3, 31);
    };
    const QString name = QStringLiteral("a.txt");
    // The creation and access times lie outside March, but the write time At(3, 10) lies inside
    // and is the one that decides.
    RFile otherTimesOutside = MakeFile(name, FileFlag::Normal, At(3, 10));
    otherTimesOutside.CreateTime = At(1, 1);
    otherTimesOutside.AccessTime = At(12, 1);
    CheckCases({
        {"inclusion end is the start of its day", march, MakeFile(name, FileFlag::Normal, At(3, 31, 10, 15)),
         R::DateInclude},
        {"inclusion end itself", march, MakeFile(name, FileFlag::Normal, At(3, 31)), R::None},
        {"inclusion start itself", march, MakeFile(name, FileFlag::Normal, At(3, 1)), R::None},
        {"before inclusion start", march, MakeFile(name, FileFlag::Normal, At(2, 29, 23, 59)),
         R::DateInclude},
        {"creation and access times ignored", march, otherTimesOutside, R::None},
        {"before exclusion start", fromMarch, MakeFile(name, FileFlag::Normal, At(2, 29, 23, 59)), R::None},
        {"exclusion start itself", fromMarch, MakeFile(name, FileFlag::Normal, At(3, 1)), R::DateExclude},
        {"after exclusion start", fromMarch, MakeFile(name, FileFlag::Normal, At(12, 31)), R::DateExclude},
        {"both exclusions, before", bothExcluded, MakeFile(name, FileFlag::Normal, At(1, 1)), R::DateExclude},
        {"both exclusions, between", bothExcluded, MakeFile(name, FileFlag::Normal, At(3, 15)),
         R::DateExclude},
        {"both exclusions, after", bothExcluded, MakeFile(name, FileFlag::Normal, At(4, 1)), R::DateExclude},
        // Exclusion bounds count only when positive, inclusion bounds whenever set.
        {"negative exclusion start ignored", [](RSearchOptions& o) { o.DateStartExclude = -1; },
         MakeFile(name), R::None},
        {"negative inclusion end applies", [](RSearchOptions& o) { o.DateEndInclude = -1; }, MakeFile(name),
         R::DateInclude},
    });
}

// Sizes and bounds compare as unsigned 64-bit values, so -1 becomes the largest value. A file of
// size -1 therefore exceeds MaxSizeInclude 1024 and reaches even the huge MinSizeExclude, and a
// MinSizeInclude of -1 lies above the largest signed size.
TEST(FileFilter, SizeTestsCompareUnsigned) {
    // Equal minimum and maximum accept exactly one size: 1023 and 1025 are rejected, and 1024
    // passes.
    const TSetup exactly1024 = [](RSearchOptions& o) { o.MinSizeInclude = o.MaxSizeInclude = 1024; };
    const auto sized = [](qint64 size) {
        return MakeFile(QStringLiteral("a.txt"), FileFlag::Normal, At(3, 15), size);
    };
    // This is the largest signed size. As an unsigned value, -1 is still larger, which the
    // negative cases rely on.
    const qint64 huge = std::numeric_limits<qint64>::max();
    CheckCases({
        {"1023 bytes", exactly1024, sized(1023), R::SizeInclude},
        {"1024 bytes", exactly1024, sized(1024), R::None},
        {"1025 bytes", exactly1024, sized(1025), R::SizeInclude},
        {"empty file, maximum included", [](RSearchOptions& o) { o.MaxSizeInclude = 1; }, sized(0), R::None},
        {"empty file, maximum excluded", [](RSearchOptions& o) { o.MaxSizeExclude = 1; }, sized(0),
         R::SizeExclude},
        {"empty file, huge maximum excluded", [=](RSearchOptions& o) { o.MaxSizeExclude = huge; }, sized(0),
         R::SizeExclude},
        {"negative size above every maximum", [](RSearchOptions& o) { o.MaxSizeInclude = 1024; }, sized(-1),
         R::SizeInclude},
        {"negative size above a huge minimum", [=](RSearchOptions& o) { o.MinSizeExclude = huge; }, sized(-1),
         R::SizeExclude},
        {"negative minimum above every size", [](RSearchOptions& o) { o.MinSizeInclude = -1; }, sized(huge),
         R::SizeInclude},
    });
}

} // namespace
} // namespace Ostwerk
