/*
 * Unit tests for the search value types and helpers: SplitList on path lists, RSearchOptions
 * equality and its content-search check, and RFile built from an RDirEntry. They also cover
 * attribute mapping, letters and names, encoding texts and type lookup, and the derived counts of
 * RResults. Tests whose cases differ only in data are table driven, with SCOPED_TRACE naming the
 * failing row.
 */
#include "engine/search_types.h"
#include "platform/file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using ::testing::ElementsAreArray;

using A = TFileAttribute;

// Splitting is at ; and , and empty pieces vanish while blanks stay, so " a ; b," gives " a " and
// " b". A quote at the start of an item protects separators until its closing quote, and a doubled
// quote inside stands for one quote. An item that is only "" is dropped, an unclosed quote runs to
// the end, and a quote inside an item is an ordinary character.
TEST(SplitList, SplitsAtSemicolonAndCommaDropsEmptyPiecesKeepsBlanks) {
    struct Case {
        QString Text;
        QStringList Expected;
    };
    const std::vector<Case> cases{
        {QStringLiteral("C:\\A;C:\\B,C:\\C"),
         {QStringLiteral("C:\\A"), QStringLiteral("C:\\B"), QStringLiteral("C:\\C")}},
        {QStringLiteral(";;/a;"), {QStringLiteral("/a")}},
        {QStringLiteral(" a ; b,"), {QStringLiteral(" a "), QStringLiteral(" b")}},
        {QStringLiteral(" "), {QStringLiteral(" ")}},
        {QString(), {}},
        {QStringLiteral(",;"), {}},
        // A quoted item keeps its separators; a doubled quote inside stands for one.
        {QStringLiteral("\"/data/Projekte,alt\";/b"),
         {QStringLiteral("/data/Projekte,alt"), QStringLiteral("/b")}},
        {QStringLiteral("/a,\"x;y\",\"\""), {QStringLiteral("/a"), QStringLiteral("x;y")}},
        {QStringLiteral("\"say \"\"hi\"\"\""), {QStringLiteral("say \"hi\"")}},
        {QStringLiteral("\"/open,end"), {QStringLiteral("/open,end")}},
        {QStringLiteral("/a\"b,c"),
         {QStringLiteral("/a\"b"), QStringLiteral("c")}}, // quotes open only at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(SplitList(c.Text), c.Expected);
    }
}

// Equality compares Paths with case, so two spellings that differ only in case make the options
// unequal.
TEST(SearchOptions, PathsDifferingOnlyInCaseMakeOptionsUnequal) {
    RSearchOptions a, b;
    a.Paths = QStringLiteral("/home/Daten");
    b.Paths = QStringLiteral("/home/daten");
    EXPECT_NE(a, b);
    b.Paths = a.Paths;
    EXPECT_EQ(a, b);
}

// Either text being non-empty is enough, and a single blank counts as set.
TEST(SearchOptions, ContentSearchWhenEitherSearchTextIsSet) {
    struct Case {
        const char* Include;
        const char* Exclude;
        bool Expected;
    };
    const std::vector<Case> cases{
        {"", "", false}, {"foo", "", true}, {"", "bar", true}, {"foo", "bar", true}, {" ", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("include='") + c.Include + "' exclude='" + c.Exclude + "'");
        RSearchOptions options;
        options.SearchInclude = QString::fromLatin1(c.Include);
        options.SearchExclude = QString::fromLatin1(c.Exclude);
        EXPECT_EQ(options.IsContentSearch(), c.Expected);
    }
}

// The extension is the text after the last dot, in upper case. archive.tar.gz gives GZ, while a
// name without a dot or ending in a dot gives an empty extension.
TEST(FileRecord, CreateTakesExtensionAfterLastDotInUpperCase) {
    struct Case {
        const char* Name;
        const char* Extension;
    };
    const std::vector<Case> cases{
        {"README", ""},
        {"archive.tar.gz", "GZ"},
        {"Bild.JPeg", "JPEG"},
        {"trailing.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RDirEntry entry;
        entry.Name = QString::fromLatin1(c.Name);
        EXPECT_EQ(RFile::Create(QStringLiteral("/tmp"), entry).Extension, QString::fromLatin1(c.Extension));
    }
}

// Besides the copied fields, AlternateName is the whole name in upper case. The three times are
// copied unchanged.
TEST(FileRecord, CreateCopiesNameSizeAttributesAndTimes) {
    RDirEntry entry;
    entry.Name = QStringLiteral("archive.tar.gz");
    entry.Size = 1234;
    entry.Attr = FileFlag::Archive | FileFlag::ReadOnly;
    entry.CreateTime = 45000.25;
    entry.WriteTime = 45001.5;
    entry.AccessTime = 45002.75;

    const RFile file = RFile::Create(QStringLiteral("/srv/daten"), entry);
    EXPECT_EQ(file.Path, QStringLiteral("/srv/daten"));
    EXPECT_EQ(file.Filename, QStringLiteral("archive.tar.gz"));
    EXPECT_EQ(file.AlternateName, QStringLiteral("ARCHIVE.TAR.GZ"));
    EXPECT_EQ(file.Size, 1234);
    EXPECT_EQ(file.Attr, entry.Attr);
    EXPECT_EQ(file.CreateTime, 45000.25);
    EXPECT_EQ(file.WriteTime, 45001.5);
    EXPECT_EQ(file.AccessTime, 45002.75);
    EXPECT_EQ(file.ImageIndex, -1); // type information is read later, on demand
}

// A slash is added only when Path lacks a trailing one, so / and etc give /etc, not //etc.
TEST(FileRecord, PathFileNameJoinsWithExactlyOneSlash) {
    struct Case {
        const char* Path;
        const char* Name;
        const char* Expected;
    };
    const std::vector<Case> cases{
        {"/home/anna", "a.txt", "/home/anna/a.txt"},
        {"/home/anna/", "a.txt", "/home/anna/a.txt"},
        {"/", "etc", "/etc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        RFile file;
        file.Path = QString::fromLatin1(c.Path);
        file.Filename = QString::fromLatin1(c.Name);
        EXPECT_EQ(file.PathFileName(), QString::fromLatin1(c.Expected));
    }
}

// Each raw flag word yields an attribute set and a bit word. For example, 0x21 gives ReadOnly and
// Archive as bits 0 and 4, which is 0x0011, and 0x80 gives Normal as 0x0040. SymLink lands in bit
// 14, 0x4000, matching the letter positions checked below.
TEST(FileAttributes, RawFlagsMapToAttributeBits) {
    struct Case {
        quint32 Flags;
        TFileAttributes Expected;
        quint16 Bits;
    };
    const std::vector<Case> cases{
        {0x21, {A::ReadOnly, A::Archive}, 0x0011},
        {0x400, {}, 0x0000},           // the reparse flag alone sets no bit
        {0x40, {A::SymLink}, 0x4000},  // the device flag marks a link
        {0x440, {A::SymLink}, 0x4000}, // a link as the listing reports it
        {0x80, {A::Normal}, 0x0040},
        {0x12, {A::Hidden, A::Directory}, 0x000A},
        {0x7F00,
         {A::Temporary, A::SparseFile, A::Compressed, A::Offline, A::NotContentIndexed, A::Encrypted},
         0x3D80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.Flags);
        RFile file;
        file.Attr = c.Flags;
        EXPECT_EQ(file.Attributes(), c.Expected);
        EXPECT_EQ(file.Attributes().Bits(), c.Bits);
    }
}

// The string has 15 positions, bit 0 (R) to bit 14 (L), with - for an unset bit and single blanks
// between. 0x7FFF sets all 15. AttrStringShort uses the same letters, and AttrStringLong joins the
// set names with a comma and a blank.
TEST(FileAttributes, LettersShowEveryBitPositionSeparatedBySingleBlanks) {
    struct Case {
        TFileAttributes Attributes;
        const char* Expected;
    };
    const std::vector<Case> cases{
        {{}, "- - - - - - - - - - - - - - -"},
        {{A::ReadOnly, A::Archive}, "R - - - A - - - - - - - - - -"},
        {{A::SymLink}, "- - - - - - - - - - - - - - L"},
        {TFileAttributes(0x7FFF), "R H S D A G N T K P C O I E L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(AttributeLetters(c.Attributes), QString::fromLatin1(c.Expected));
    }
    RFile file;
    file.Attr = FileFlag::ReadOnly | FileFlag::Archive;
    EXPECT_EQ(file.AttrStringShort(), QStringLiteral("R - - - A - - - - - - - - - -"));
    EXPECT_EQ(file.AttrStringLong(), QStringLiteral("ReadOnly, Archive"));
}

// Names match regardless of case, and empty parts and unknown words such as Unsinn are skipped.
// Parts are not trimmed, so " System" after a ; split is unknown, while splitting at ", " consumes
// the blank.
TEST(FileAttributes, ParseNamesIgnoresCaseEmptyPartsAndUnknownNames) {
    struct Case {
        const char* Text;
        const char* Separator;
        TFileAttributes Expected;
    };
    const std::vector<Case> cases{
        {"hidden;;SYSTEM", ";", {A::Hidden, A::System}},
        {"Hidden;Unsinn;archive", ";", {A::Hidden, A::Archive}},
        {"Hidden; System", ";", {A::Hidden}}, // parts are not trimmed
        {"", ";", {}},
        {"ReadOnly, SymLink", ", ", {A::ReadOnly, A::SymLink}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseAttributeNames(QString::fromLatin1(c.Text), QString::fromLatin1(c.Separator)),
                  c.Expected);
    }
}

// Names come out in bit order whatever order the set was written in, and parsing that text gives
// the same set back. An empty set yields an empty string.
TEST(FileAttributes, NamesJoinInBitOrderAndParseBack) {
    const TFileAttributes set{A::SymLink, A::ReadOnly, A::Archive};
    const QString names = AttributeNames(set, QStringLiteral(";"));
    EXPECT_EQ(names, QStringLiteral("ReadOnly;Archive;SymLink"));
    EXPECT_EQ(ParseAttributeNames(names, QStringLiteral(";")), set);
    EXPECT_EQ(AttributeNames({}, QStringLiteral(";")), QString());
}

// With no encoding, the names are empty and both hints show the unknown placeholder. The system
// encoding shows placeholders as names and puts the actual encoding in the hints. UTF-8 shows its
// own names everywhere.
TEST(FileRecord, EncodingTextsDependOnTheEncoding) {
    struct Case {
        const char* Label;
        const TTextEncoding* Encoding;
        const char* Name;
        const char* Hint;
        const char* Mime;
        const char* MimeHint;
    };
    const std::vector<Case> cases{
        {"none", nullptr, "", "<unbekannt>", "", "<unbekannt>"},
        {"system", &TTextEncoding::SystemAnsi(), "<Sytsem-ANSI>", "Sytsem-ANSI: \"Unicode (UTF-8)\"",
         "<Sytsem-MIME>", "Sytsem-MIME: \"utf-8\""},
        {"utf-8", &TTextEncoding::Utf8(), "Unicode (UTF-8)", "Unicode (UTF-8)", "utf-8", "utf-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        RFile file;
        file.Encoding = c.Encoding;
        EXPECT_EQ(file.EncodingName(), QString::fromUtf8(c.Name));
        EXPECT_EQ(file.EncodingHint(), QString::fromUtf8(c.Hint));
        EXPECT_EQ(file.MIMEName(), QString::fromUtf8(c.Mime));
        EXPECT_EQ(file.MIMEHint(), QString::fromUtf8(c.MimeHint));
    }
}

// With only content counts set, FilesAllowed is 10 and ContentAllowed is 10 - 3 - 1 = 6. One mask
// exclusion, one size rejection and one file error give FilesAllowed 10 - 3 = 7, and one content
// error then gives ContentAllowed 7 - 3 - 1 - 1 = 2. Directories: 5 - 1 - 1 - 1 = 2.
TEST(Results, DerivedCountsSubtractEveryRejection) {
    RResults r;
    r.CountFilesFound = 10;
    r.CountFilesContentInclude = 3;
    r.CountFilesContentExclude = 1;
    EXPECT_EQ(r.CountFilesAllowed(), 10);
    EXPECT_EQ(r.CountFilesContentAllowed(), 6);

    r.CountFilesMaskExclude = 1;
    r.CountFilesSizeInclude = 1;
    r.CountFilesError = 1;
    r.CountFilesContentError = 1;
    EXPECT_EQ(r.CountFilesAllowed(), 7);
    EXPECT_EQ(r.CountFilesContentAllowed(), 2);

    r.CountDirectoriesFound = 5;
    r.CountDirectoriesExclude = 1;
    r.CountDirectoriesInclude = 1;
    r.CountDirectoriesError = 1;
    EXPECT_EQ(r.CountDirectoriesAllowed(), 2);
}

// Record for a bare name in /tmp, with every other entry field left at its default.
RFile FileNamed(const char* name) {
    RDirEntry entry;
    entry.Name = QString::fromLatin1(name);
    return RFile::Create(QStringLiteral("/tmp"), entry);
}

// With no extension the lookup gives image index 0 and the plain type name Datei.
TEST(FileRecord, FileWithoutExtensionIsAPlainFile) {
    RFile file = FileNamed("README");
    file.ReadFileInfo();
    EXPECT_EQ(file.ImageIndex, 0);
    EXPECT_EQ(file.TypeName, QStringLiteral("Datei"));
}

// The lookup ignores extension case: txt and TXT yield the same type name and image index.
TEST(FileRecord, KnownExtensionGetsATypeNameThatStaysTheSame) {
    RFile first = FileNamed("notiz.txt");
    first.ReadFileInfo();
    EXPECT_FALSE(first.TypeName.isEmpty());
    EXPECT_GE(first.ImageIndex, 0);

    RFile second = FileNamed("anderes.TXT");
    second.ReadFileInfo();
    EXPECT_EQ(second.TypeName, first.TypeName);
    EXPECT_EQ(second.ImageIndex, first.ImageIndex);
}

} // namespace
} // namespace Ostwerk
