/*
 * Runs the content search end to end on real files in a temporary tree: each test writes bytes,
 * runs TContentSearch through Scan, then checks the outcome, the counts and row lists left in the
 * RFile, and the file's bytes afterwards. Include and Replacing build the options, and Utf16
 * builds marked UTF-16 content. The tests cover case folding, whole words, encodings and line
 * breaks, block-wise reading of large files, replacement and its limits, cancellation, unreadable
 * and read-only files, and one file reached twice through a symlink.
 */
#include "engine/content_search.h"
#include "engine/protocol_line.h"
#include "engine/text_codec.h"
#include "engine/upper_case.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Ostwerk;
using namespace Ostwerk::Test;

namespace {

// What one search leaves behind: the file record it filled, its outcome, and the value of the
// shared occurrence counter.
struct RScan {
    RFile File;
    RContentOutcome Outcome;
    // Copied from the atomic counter after the search, so tests can check that it agrees with
    // File.Found.
    qint64 Founds = 0;
};

// Options with only an inclusion text; the exclusion stays empty and nothing is replaced.
RSearchOptions Include(const QString& text, bool caseSensitive = false, bool wholeWord = false) {
    RSearchOptions o;
    o.SearchInclude = text;
    o.CaseSensitiveInclude = caseSensitive;
    o.WholeWordInclude = wholeWord;
    return o;
}

// Built on Include's defaults, so every replacement here is case-insensitive and not whole-word
// unless a test changes that.
RSearchOptions Replacing(const QString& text, const QString& replacement) {
    RSearchOptions o = Include(text);
    o.WithReplace = true;
    o.Replace = replacement;
    return o;
}

// Splits the path into directory and name as RFile holds them; with terminated true the stop flag
// is already set before the search begins, which is how cancellation is tested.
RScan Scan(const QString& path, const RSearchOptions& options, bool terminated = false,
           TExaminedFiles* examined = nullptr) {
    RScan scan;
    const QFileInfo info(path);
    scan.File.Path = info.path();
    scan.File.Filename = info.fileName();
    const std::atomic<bool> stop{terminated};
    // Starts at zero for each scan, so Founds counts this file alone; examined is passed through
    // so two scans can share one set.
    std::atomic<qint64> founds{0};
    scan.Outcome = TContentSearch(options).Search(scan.File, stop, founds, examined);
    scan.Founds = founds;
    return scan;
}

// Prepends the byte order mark, FF FE for little endian and FE FF for big endian, to the unmarked
// encoding; "le" little-endian gives FF FE 6C 00 65 00.
QByteArray Utf16(const QString& text, bool littleEndian) {
    return (littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2)) +
           EncodeText(text, littleEndian ? TTextEncodingKind::Utf16LE : TTextEncodingKind::Utf16BE);
}

// Found is expected both in the file record and in the counter; FoundRows lists one-based line
// numbers joined by commas.
struct RFindCase {
    const char* Name;
    QByteArray Content;
    RSearchOptions Options;
    TContentResult Result;
    int Found;
    QString FoundRows;
};

TEST(ContentSearch, FindsCountsAndLocatesOccurrences) {
    RSearchOptions exclusionOnly;
    exclusionOnly.SearchExclude = QStringLiteral("x");
    RSearchOptions both = Include(QStringLiteral("foo"));
    both.SearchExclude = QStringLiteral("bar");
    const std::vector<RFindCase> cases{
        {"case-insensitive by upper case", "Foo FOO foo\n", Include("foo"), TContentResult::Accepted, 3, "1"},
        {"case-sensitive", "Foo FOO foo\n", Include("foo", true), TContentResult::Accepted, 1, "1"},
        {"whole word, underscore separates", "foo foobar _foo\n", Include("foo", false, true),
         TContentResult::Accepted, 2, "1"},
        {"whole word twice", "foo foo", Include("foo", false, true), TContentResult::Accepted, 2, "1"},
        {"whole word after a blank", " foo", Include("foo", false, true), TContentResult::Accepted, 1, "1"},
        {"digits are word characters", "foo1 1foo foo_", Include("foo", false, true),
         TContentResult::Accepted, 1, "1"},
        {"umlauts are word characters", "Ärger ärgerlich", Include("ärger", false, true),
         TContentResult::Accepted, 1, "1"},
        {"occurrences never overlap", "aaaa", Include("aa"), TContentResult::Accepted, 2, "1"},
        {"lines 3 and 17", QByteArray("x\nx\nfoo\n").append(QByteArray("x\n").repeated(13)).append("foo\n"),
         Include("foo"), TContentResult::Accepted, 2, "3,17"},
        {"every kind of line break", "a\r\nb\rc\n\nfoo\r\n", Include("foo"), TContentResult::Accepted, 1,
         "5"},
        {"dotless i folds to I", "\xC4\xB1s", Include("IS"), TContentResult::Accepted, 1, "1"},
        {"long s folds to S", "\xC5\xBFo", Include("so"), TContentResult::Accepted, 1, "1"},
        {"dotless i folds to I in UTF-16", Utf16(QString::fromUtf8("x\nd\xC4\xB1s"), true), Include("DIS"),
         TContentResult::Accepted, 1, "2"},
        {"final sigma folds like sigma", "\xCF\x82", Include(QString::fromUtf8("\xCF\x83")),
         TContentResult::Accepted, 1, "1"},
        {"empty file with only an exclusion", "", exclusionOnly, TContentResult::Accepted, 0, ""},
        {"empty file with an inclusion", "", Include("foo"), TContentResult::MissingInclude, 0, ""},
        {"line with both texts rejects", "foo\nfoo bar\n", both, TContentResult::ContainsExclude, 1, "1"},
        {"exclusion on a later line rejects", "foo\n\nbar", both, TContentResult::ContainsExclude, 1, "1"},
        {"a search text with a line break never matches", "a\nb", Include("a\nb"),
         TContentResult::MissingInclude, 0, ""},
        {"UTF-8 with BOM", "\xEF\xBB\xBFZ\xC3\xBCrich", Include("zürich"), TContentResult::Accepted, 1, "1"},
        {"UTF-16 LE", Utf16("eins\r\nZwei zwei\n", true), Include("zwei"), TContentResult::Accepted, 2, "2"},
        {"UTF-16 BE", Utf16("eins\rzwei", false), Include("ZWEI", true), TContentResult::MissingInclude, 0,
         ""},
        {"invalid bytes stay searchable", "\x80\xFEx", Include("x"), TContentResult::Accepted, 1, "1"},
        {"an invalid byte searched for", "\xC3 \xC3\xB6", Include(QString(QChar(0xDCC3)), true),
         TContentResult::Accepted, 1, "1"},
        {"an invalid byte is no part of a valid character", "\xC3\xB6", Include(QString(QChar(0xDCC3)), true),
         TContentResult::MissingInclude, 0, ""},
    };
    TTempTree tree;
    int i = 0;
    for (const RFindCase& c : cases) {
        // A new file name per case, so no case reads another case's content.
        const QString path = tree.AddFile(QStringLiteral("f%1.txt").arg(i++), c.Content);
        const RScan scan = Scan(path, c.Options);
        EXPECT_EQ(scan.Outcome.Result, c.Result) << c.Name;
        EXPECT_EQ(scan.File.Found, c.Found) << c.Name;
        EXPECT_EQ(scan.Founds, c.Found) << c.Name;
        EXPECT_EQ(scan.File.FoundRows, c.FoundRows) << c.Name;
    }
}

// The search text zzz occurs in none of the files; only the encoding name the search records is
// checked, not the result.
TEST(ContentSearch, ReportsTheEncodingItRead) {
    TTempTree tree;
    const std::vector<std::pair<QByteArray, QString>> cases{
        {"plain", "<Sytsem-ANSI>"},
        {"\xEF\xBB\xBFwith bom", "Unicode (UTF-8)"},
        {Utf16("le", true), "Unicode"},
        {Utf16("be", false), "Unicode (Big-Endian)"},
    };
    for (const auto& [content, name] : cases) {
        const RScan scan =
            Scan(tree.AddFile(QStringLiteral("e.txt"), content), Include(QStringLiteral("zzz")));
        EXPECT_EQ(scan.File.EncodingName(), name);
    }
}

// Each found line is quoted with inner quotes doubled and the lines are joined by commas: say
// "foo" becomes "say ""foo""".
TEST(ContentSearch, LineTextsAreQuotedWithInnerQuotesDoubled) {
    TTempTree tree;
    const RScan scan = Scan(tree.AddFile(QStringLiteral("q.txt"), "say \"foo\"\nfoo, too\n"), Include("foo"));
    EXPECT_EQ(scan.File.FoundRowsTexts, QStringLiteral("\"say \"\"foo\"\"\",\"foo, too\""));
}

// Counts and row numbers cover all 1500 lines while the texts stop at 1000; splitting on commas
// works because the line foo holds no comma.
TEST(ContentSearch, KeepsTheTextsOfTheFirstThousandLinesOnly) {
    TTempTree tree;
    const RScan scan =
        Scan(tree.AddFile(QStringLiteral("many.txt"), QByteArray("foo\n").repeated(1500)), Include("foo"));
    EXPECT_EQ(scan.File.Found, 1500);
    EXPECT_EQ(scan.File.FoundRows.split(QLatin1Char(',')).size(), 1500);
    EXPECT_EQ(scan.File.FoundRowsTexts.split(QLatin1Char(',')).size(), 1000);
}

// A symlink to nothing cannot be opened, which yields Failed and a message the protocol line
// formats with the path and error kind.
TEST(ContentSearch, UnreadableFileIsAFailureWithAMessage) {
    TTempTree tree;
    const QString link =
        tree.AddSymlink(QStringLiteral("dangling.txt"), tree.Path(QStringLiteral("nowhere")));
    const RScan scan = Scan(link, Include("foo"));
    EXPECT_EQ(scan.Outcome.Result, TContentResult::Failed);
    EXPECT_EQ(
        ProtocolLine(TProtocolSubject::Content, link, scan.Outcome.ErrorMessage, scan.Outcome.ErrorKind),
        QStringLiteral("Inhalt: \"") + link +
            QStringLiteral("\" - Die Datei kann nicht geöffnet werden: Datei oder Verzeichnis nicht gefunden "
                           "(EFOpenError)"));
}

// The 65 << 20 bytes before the first break exceed the 64 MiB limit the message names; the file
// keeps its size although foo after the long line would otherwise have been replaced.
TEST(ContentSearch, ALineLongerThanSixtyFourMiBIsAnErrorNotAnEndlessBuffer) {
    TTempTree tree;
    QByteArray bytes(65 << 20, 'x');
    bytes += "\nfoo\n";
    const QString path = tree.AddFile(QStringLiteral("blob.bin"), bytes);
    const RScan scan = Scan(path, Replacing("foo", "bar"));
    EXPECT_EQ(scan.Outcome.Result, TContentResult::Failed);
    EXPECT_EQ(scan.Outcome.ErrorMessage,
              QStringLiteral("Eine Zeile ist länger als 64 MiB; die Datei wird nicht durchsucht"));
    EXPECT_EQ(QFileInfo(path).size(), bytes.size());
}

// The stop flag is set before the scan, so even a file with an occurrence is neither accepted nor
// rewritten.
TEST(ContentSearch, CancelledSearchLeavesTheFileUnacceptedAndUnchanged) {
    TTempTree tree;
    const QString path = tree.AddFile(QStringLiteral("c.txt"), "foo\n");
    const RScan scan = Scan(path, Replacing("foo", "bar"), true);
    EXPECT_EQ(scan.Outcome.Result, TContentResult::Canceled);
    EXPECT_EQ(ReadAll(path), QByteArray("foo\n"));
}

// Reads the whole file at once and splits it into lines: what streaming must equal.
RFile WholeFileReference(const QByteArray& bytes, const QString& text) {
    RFile ref;
    const QString decoded = DecodeBytes(bytes.constData(), bytes.size(), TTextEncodingKind::SystemAnsi);
    QStringList lines = decoded.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A final break leaves an empty last piece, e.g. "a\nb\n" splits into a, b and an empty
    // string, which is dropped so no extra line exists.
    if (!decoded.isEmpty() && (decoded.endsWith(QLatin1Char('\n')) || decoded.endsWith(QLatin1Char('\r'))))
        lines.removeLast();
    const TTextFinder finder(text, false, false);
    for (int i = 0; i < lines.size(); ++i) {
        int count = 0;
        for (qsizetype p = finder.Find(lines[i], 0); p >= 0; p = finder.Find(lines[i], p + text.size()))
            ++count;
        if (count == 0) continue;
        ref.Found += count;
        ref.FoundRows += (ref.FoundRows.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(i + 1);
    }
    return ref;
}

// Only Found and FoundRows are filled in the reference, so only those are compared with the
// streaming scan.
TEST(ContentSearch, LargeFileInBlocksEqualsReadingItWhole) {
    // Lines of random length and random breaks: occurrences, CR LF pairs and long lines fall on
    // every kind of block boundary.
    QRandomGenerator random(4711);
    QByteArray bytes;
    const char* breaks[] = {"\n", "\r\n", "\r"};
    while (bytes.size() < 13 * 1024 * 1024) {
        // About one line in 200 is up to 6 MiB long, so some lines span several read blocks; the
        // rest stay under 120 bytes.
        const int length = random.bounded(200) == 0 ? random.bounded(6 << 20) : random.bounded(120);
        QByteArray line(length, 'a');
        for (char& c : line)
            c = char('a' + random.bounded(26));
        // Needle in mixed case is found by the lower-case, case-insensitive search; the occasional
        // leading ä adds multi-byte characters.
        if (random.bounded(20) == 0) line.insert(random.bounded(length + 1), "Needle");
        if (random.bounded(50) == 0) line.insert(0, "\xC3\xA4");
        bytes += line;
        bytes += breaks[random.bounded(3)];
    }
    TTempTree tree;
    const QString path = tree.AddFile(QStringLiteral("large.txt"), bytes);
    const RFile ref = WholeFileReference(bytes, QStringLiteral("needle"));
    // Makes sure the random content holds enough occurrences for the comparison to mean something.
    ASSERT_GT(ref.Found, 20);
    const RScan scan = Scan(path, Include("needle"));
    EXPECT_EQ(scan.File.Found, ref.Found);
    EXPECT_EQ(scan.File.FoundRows, ref.FoundRows);

    const RScan replaced = Scan(path, Replacing("needle", "Pin"));
    EXPECT_EQ(replaced.Outcome.Result, TContentResult::Accepted);
    EXPECT_FALSE(replaced.Outcome.WriteFailed);
    QByteArray expected = bytes;
    // Only the inserted "Needle" pieces change; all other bytes, breaks and ä included, must stay
    // exactly as they were.
    expected.replace("Needle", "Pin");
    EXPECT_TRUE(ReadAll(path) == expected);
}

// After is the exact byte content expected once the replacement has been written.
struct RReplaceCase {
    const char* Name;
    QByteArray Before;
    RSearchOptions Options;
    QByteArray After;
    int Found;
};

TEST(ContentSearch, ReplacesOnlyTheOccurrences) {
    RSearchOptions caseInsensitive = Replacing("abc", "xyz");
    RSearchOptions wholeWord = Replacing("ab", "x");
    wholeWord.WholeWordInclude = true;
    const auto wholeWordDash = [](const QString& replacement) {
        RSearchOptions o = Replacing("-", replacement);
        o.WholeWordInclude = true;
        return o;
    };
    // Worked rows: "aaa" with a to aa gives six a's from 3 hits; in "--" the first dash is a whole
    // word and becomes a, after which the second dash follows a letter and no longer matches, so
    // the result is "a-"; a letter outside the BMP must act the same.
    const std::vector<RReplaceCase> cases{
        {"whatever case they had", "ABC abc\n", caseInsensitive, "xyz xyz\n", 2},
        {"inserted text is not searched again", "aaa", Replacing("a", "aa"), "aaaaaa", 3},
        {"empty replacement deletes", "x-y-z", Replacing("-", ""), "xyz", 2},
        {"whole word on the changed line", "ab ab_ab abab", wholeWord, "x x_x abab", 3},
        {"word boundary sees the inserted letter", "--", wholeWordDash("a"), "a-", 1},
        {"word boundary sees an inserted letter beyond 16 bits", "--", wholeWordDash("𐐀"),
         "\xF0\x90\x90\x80-", 1},
        {"umlaut replaced once", "x \xC3\xB6 y\n", Replacing("ö", "o"), "x o y\n", 1},
        {"non-ASCII text by a shorter one",
         "Gr\xC3\xB6\xC3\x9F"
         "e!\n",
         Replacing("Größe", "X"), "X!\n", 1},
        {"non-ASCII text deleted",
         "a Gr\xC3\xB6\xC3\x9F"
         "e\r\nb",
         Replacing("größe", ""), "a \r\nb", 1},
        {"line breaks stay as they were", "foo\r\nfoo\rfoo\nbar", Replacing("foo", "F"), "F\r\nF\rF\nbar", 3},
        {"no final line break stays so", "a\nfoo", Replacing("foo", "bar"), "a\nbar", 1},
        {"invalid bytes stay", "\xFF foo \xC3", Replacing("foo", "bär"), "\xFF b\xC3\xA4r \xC3", 1},
        {"UTF-8 with BOM stays so", "\xEF\xBB\xBF\xC3\xA4 foo", Replacing("foo", "x"),
         "\xEF\xBB\xBF\xC3\xA4 x", 1},
        {"UTF-16 LE stays so", Utf16("a foo\nb", true), Replacing("foo", "ü"), Utf16("a ü\nb", true), 1},
        {"UTF-16 BE stays so", Utf16("foo\r\n", false), Replacing("foo", "x"), Utf16("x\r\n", false), 1},
    };
    TTempTree tree;
    int i = 0;
    for (const RReplaceCase& c : cases) {
        const QString path = tree.AddFile(QStringLiteral("r%1.txt").arg(i++), c.Before);
        const RScan scan = Scan(path, c.Options);
        EXPECT_EQ(scan.Outcome.Result, TContentResult::Accepted) << c.Name;
        EXPECT_FALSE(scan.Outcome.WriteFailed) << c.Name;
        EXPECT_EQ(scan.File.Found, c.Found) << c.Name;
        // Compared as raw bytes and printed as hex on failure, since several expected contents are
        // not valid text.
        EXPECT_TRUE(ReadAll(path) == c.After) << c.Name << ": " << ReadAll(path).toHex().toStdString();
    }
}

// Both take time in proportion to their size; a quadratic step took minutes here.
TEST(ContentSearch, ReplacesOnAVeryLongLineInOnePass) {
    struct RCase {
        const char* Name;
        QString Replacement;
        qsizetype Length;
    };
    // n letters become 2n or zero letters on the one line; both cases must finish in time
    // proportional to n.
    const qsizetype n = 1600000;
    const std::vector<RCase> cases{{"growing", QStringLiteral("bb"), 2 * n}, {"deleting", QString(), 0}};
    TTempTree tree;
    for (const RCase& c : cases) {
        const QString path = tree.AddFile(QStringLiteral("%1.txt").arg(c.Name), QByteArray(n, 'a') + "\n");
        const RScan scan = Scan(path, Replacing("a", c.Replacement));
        EXPECT_EQ(scan.File.Found, n) << c.Name;
        EXPECT_TRUE(ReadAll(path) == QByteArray(c.Length, 'b') + "\n") << c.Name;
    }
}

TEST(ContentSearch, FindsAVeryLongSearchText) {
    QString text;
    while (text.size() < 100000)
        text += QStringLiteral("Größe über alles, Ärger ist ſchlecht. ");
    TTempTree tree;
    const QByteArray content = EncodeText(QStringLiteral("vor\n-") + UpperCase(text) + QStringLiteral("-\n"),
                                          TTextEncodingKind::Utf8);
    const RScan scan = Scan(tree.AddFile(QStringLiteral("long.txt"), content), Include(text));
    EXPECT_EQ(scan.Outcome.Result, TContentResult::Accepted);
    EXPECT_EQ(scan.File.FoundRows, QStringLiteral("2"));
}

// The stored texts are the lines as read, before foo became bar.
TEST(ContentSearch, FoundRowsTextsKeepTheLinesBeforeReplacement) {
    TTempTree tree;
    const RScan scan = Scan(tree.AddFile(QStringLiteral("r.txt"), "one foo\n"), Replacing("foo", "bar"));
    EXPECT_EQ(scan.File.FoundRowsTexts, QStringLiteral("\"one foo\""));
}

// One file is rejected for its exclusion, the other has no occurrence; neither may be written,
// which the unchanged content, the modification time to the millisecond and the directory listing
// show.
TEST(ContentSearch, FilesWithoutOccurrenceOrWithTheExclusionAreNeverWritten) {
    TTempTree tree;
    RSearchOptions o = Replacing("foo", "bar");
    o.SearchExclude = QStringLiteral("keep");
    const QString excluded = tree.AddFile(QStringLiteral("x.txt"), "foo\nkeep\n");
    const QString without = tree.AddFile(QStringLiteral("y.txt"), "nothing\n");
    const QString before = QFileInfo(without).lastModified().toString(Qt::ISODateWithMs);
    EXPECT_EQ(Scan(excluded, o).Outcome.Result, TContentResult::ContainsExclude);
    EXPECT_EQ(Scan(without, o).Outcome.Result, TContentResult::MissingInclude);
    EXPECT_EQ(ReadAll(excluded), QByteArray("foo\nkeep\n"));
    EXPECT_EQ(QFileInfo(without).lastModified().toString(Qt::ISODateWithMs), before);
    const QStringList left = QDir(tree.Root()).entryList(QDir::Files | QDir::Hidden);
    // Hidden files are listed too, so a leftover temporary file of any name would fail this.
    EXPECT_EQ(left, (QStringList{QStringLiteral("x.txt"), QStringLiteral("y.txt")})); // no temporary files
}

// Replacement is attempted on a file without write permission: the file still counts as accepted
// with its one occurrence, while WriteFailed and a message report the write and the content stays
// as it was.
TEST(ContentSearch, ReadOnlyFileIsAcceptedCountedAsWriteErrorAndUnchanged) {
    TTempTree tree;
    const QString path = tree.AddFile(QStringLiteral("ro.txt"), "foo\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const RScan scan = Scan(path, Replacing("foo", "bar"));
    EXPECT_EQ(scan.Outcome.Result, TContentResult::Accepted);
    EXPECT_TRUE(scan.Outcome.WriteFailed);
    EXPECT_FALSE(scan.Outcome.ErrorMessage.isEmpty());
    EXPECT_EQ(scan.File.Found, 1);
    EXPECT_EQ(ReadAll(path), QByteArray("foo\n"));
}

// Both paths lead to one file and share the examined set, so the second scan reports
// AlreadyExamined and the a is doubled once, giving aa rather than aaaa.
TEST(ContentSearch, AFileReachedTwiceIsRewrittenOnce) {
    TTempTree tree;
    const QString path = tree.AddFile(QStringLiteral("real/f.txt"), "a\n");
    const QString other = tree.AddSymlink(QStringLiteral("link.txt"), path);
    TExaminedFiles examined;
    EXPECT_EQ(Scan(path, Replacing("a", "aa"), false, &examined).Outcome.Result, TContentResult::Accepted);
    EXPECT_EQ(Scan(other, Replacing("a", "aa"), false, &examined).Outcome.Result,
              TContentResult::AlreadyExamined);
    EXPECT_EQ(ReadAll(path), QByteArray("aa\n"));
}

} // namespace
