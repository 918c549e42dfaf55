// Files without byte order mark: valid UTF-8 is read and written as UTF-8, anything else in the
// legacy code page, byte for byte; without detection the system ANSI code page as before.
#include "engine/content_search.h"
#include "engine/legacy_code_page.h"
#include "engine/text_codec.h"
#include "engine/utf8_check.h"
#include "support/temp_tree.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Ostwerk;
using namespace Ostwerk::Test;

namespace {

// This is the expected CheckUtf8 result for one byte string. Valid is the length of the prefix
// accepted as UTF-8, and Invalid tells whether a bad sequence was found. A sequence cut off by the
// end of the input leaves Invalid false while Valid stops before it, so "ab\xC3" gives 2.
struct RUtf8Case {
    const char* Name;
    QByteArray Bytes;
    qsizetype Valid;
    bool Invalid;
};

// Valid counts the bytes before the first sequence that is invalid or unfinished. In
// "x\xED\xA0\x80" the surrogate starts at offset 1, so Valid is 1 and Invalid is true. The row
// "cut off but already invalid" shows that an incomplete sequence whose second byte already breaks
// the rules is reported as invalid, not as cut off.
TEST(Utf8Check, FindsTheFirstInvalidOrCutOffSequence) {
    const std::vector<RUtf8Case> cases{
        {"empty", "", 0, false},
        {"ASCII longer than a word", "abcdefghijklmnopq", 17, false},
        {"two, three and four bytes", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", 9, false},
        {"umlaut after eight ASCII bytes", "abcdefgh\xC3\xB6", 10, false},
        {"Windows-1252 umlaut",
         "Gr\xF6\xDF"
         "e",
         2, true},
        {"lone continuation byte", "a\x80", 1, true},
        {"overlong two bytes", "\xC0\xAF", 0, true},
        {"overlong two bytes C1", "\xC1\xBF", 0, true},
        {"overlong three bytes", "\xE0\x80\xAF", 0, true},
        {"overlong four bytes", "\xF0\x80\x80\xAF", 0, true},
        {"surrogate D800", "x\xED\xA0\x80", 1, true},
        {"surrogate DFFF", "\xED\xBF\xBF", 0, true},
        {"last before surrogates", "\xED\x9F\xBF", 3, false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", 4, false},
        {"F5 never starts a sequence", "\xF5\x80\x80\x80", 0, true},
        {"ASCII where a continuation belongs",
         "\xE2\x82"
         "a",
         0, true},
        {"cut off after one of two", "ab\xC3", 2, false},
        {"cut off after two of three", "ab\xE2\x82", 2, false},
        {"cut off after three of four", "\xF0\x9F\x98", 0, false},
        {"cut off but already invalid", "\xE0\x80", 0, true},
        {"line break inside a sequence", "\xC3\n", 0, true},
    };
    for (const RUtf8Case& c : cases) {
        // The bytes are passed as a pointer and a length, so the "empty" row checks a size of 0.
        const RUtf8Check check = CheckUtf8(c.Bytes.constData(), c.Bytes.size());
        // The case name streamed into each expectation identifies the failing row, since all rows
        // share one test.
        EXPECT_EQ(check.Valid, c.Valid) << c.Name;
        EXPECT_EQ(check.Invalid, c.Invalid) << c.Name;
    }
}

// Builds one string of all 256 byte values. For each of the three legacy code pages, decoding must
// yield one UTF-16 unit per byte and encoding must give back the identical bytes. Bytes without an
// assigned character, such as 0x81 in Windows-1252, must therefore survive a read followed by a
// write.
TEST(LegacyCodePage, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    for (const TTextEncoding* e :
         {&TTextEncoding::Windows1252(), &TTextEncoding::Latin1(), &TTextEncoding::Latin9()}) {
        const QString text = DecodeBytes(all, *e);
        ASSERT_EQ(text.size(), 256) << e->DisplayName.toStdString();
        EXPECT_EQ(EncodeText(text, *e), all) << e->DisplayName.toStdString();
        // EncodedLength gets only the encoding kind and must still agree with the real encoded
        // size of 256.
        EXPECT_EQ(EncodedLength(text, e->Kind), 256) << e->DisplayName.toStdString();
    }
}

// A byte of a code page and the UTF-16 unit it must decode to and be encoded from.
struct RCharCase {
    const TTextEncoding* Encoding;
    uchar Byte;
    char16_t Char;
};

// Checks single bytes in both directions where the code pages differ. 0x80 is the euro sign in
// Windows-1252 but U+0080 in Latin-1, and 0xA4 is the currency sign in Latin-1 but the euro sign
// in Latin-9. The unassigned Windows-1252 bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the control
// characters of the same value.
TEST(LegacyCodePage, MapsTheBytesThatDifferFromLatin1) {
    const std::vector<RCharCase> cases{
        {&TTextEncoding::Windows1252(), 0x80, u'€'},   {&TTextEncoding::Windows1252(), 0x9F, u'Ÿ'},
        {&TTextEncoding::Windows1252(), 0x8A, u'Š'},   {&TTextEncoding::Windows1252(), 0x81, 0x0081},
        {&TTextEncoding::Windows1252(), 0x8D, 0x008D}, {&TTextEncoding::Windows1252(), 0x8F, 0x008F},
        {&TTextEncoding::Windows1252(), 0x90, 0x0090}, {&TTextEncoding::Windows1252(), 0x9D, 0x009D},
        {&TTextEncoding::Windows1252(), 0xDF, u'ß'},   {&TTextEncoding::Latin1(), 0x80, 0x0080},
        {&TTextEncoding::Latin1(), 0xA4, u'¤'},        {&TTextEncoding::Latin9(), 0xA4, u'€'},
        {&TTextEncoding::Latin9(), 0xBE, u'Ÿ'},
    };
    for (const RCharCase& c : cases) {
        const QByteArray byte(1, char(c.Byte));
        EXPECT_EQ(DecodeBytes(byte, *c.Encoding), QString(QChar(c.Char)))
            << c.Encoding->DisplayName.toStdString();
        EXPECT_EQ(EncodeText(QString(QChar(c.Char)), *c.Encoding), byte)
            << c.Encoding->DisplayName.toStdString();
    }
}

// Each character that is missing from the code page becomes one "?". The emoji takes two UTF-16
// units yet gives a single byte, so "aŁ😀b" encodes to four bytes and EncodedLength reports 4 as
// well.
TEST(LegacyCodePage, CharactersTheCodePageLacksBecomeQuestionMarks) {
    EXPECT_EQ(EncodeText(QStringLiteral("aŁ😀b"), TTextEncoding::Windows1252()), QByteArray("a??b"));
    EXPECT_EQ(EncodeText(QStringLiteral("€"), TTextEncoding::Latin1()), QByteArray("?"));
    EXPECT_EQ(EncodedLength(QStringLiteral("aŁ😀b"), TTextEncodingKind::Windows1252), 4);
}

// The lookup ignores letter case. A name outside the supported legacy pages yields nullptr rather
// than a fallback.
TEST(LegacyCodePage, NamesAreFoundRegardlessOfCase) {
    EXPECT_EQ(LegacyCodePageByName(QStringLiteral("windows-1252")), &TTextEncoding::Windows1252());
    EXPECT_EQ(LegacyCodePageByName(QStringLiteral("ISO-8859-15")), &TTextEncoding::Latin9());
    EXPECT_EQ(LegacyCodePageByName(QStringLiteral("cp850")), nullptr);
}

// Holds what one search of a single file reports: the file record filled in by the search, its
// outcome, the final value of the found counter, and the file's bytes read back afterwards, which
// show what a replace wrote.
struct RScan {
    RFile File;
    RContentOutcome Outcome;
    qint64 Founds = 0;
    QByteArray Written;
};

// Detection of UTF-8 is on unless false is passed, which gives the search without detection.
RSearchOptions Options(const QString& include, bool detect = true) {
    RSearchOptions o;
    o.SearchInclude = include;
    o.Detection.DetectUTF8 = detect;
    return o;
}

RSearchOptions Replacing(const QString& include, const QString& replacement, bool detect = true) {
    RSearchOptions o = Options(include, detect);
    o.WithReplace = true;
    o.Replace = replacement;
    return o;
}

// Writes the content as f.txt, searches it with a new TContentSearch and reads the file back. The
// stop flag stays false, so the search runs to the end. The counter starts at zero, so its final
// value is the count from this file alone.
RScan Scan(TTempTree& tree, const QByteArray& content, const RSearchOptions& options) {
    const QString path = tree.AddFile(QStringLiteral("f.txt"), content);
    RScan scan;
    const QFileInfo info(path);
    scan.File.Path = info.path();
    scan.File.Filename = info.fileName();
    const std::atomic<bool> stop{false};
    std::atomic<qint64> founds{0};
    scan.Outcome = TContentSearch(options).Search(scan.File, stop, founds, nullptr);
    scan.Founds = founds;
    // Reading back after the search captures any replacement the search wrote.
    scan.Written = ReadAll(path);
    return scan;
}

// Found is the expected match count, EncodingName and EncodingHint are the texts the file record
// must show, and Written holds the expected bytes on disk.
struct RDetectCase {
    const char* Name;
    QByteArray Content;
    RSearchOptions Options;
    int Found;
    const char* EncodingName;
    const char* EncodingHint;
    QByteArray Written; // empty: unchanged
};

// Each row writes one small file and checks the matches, both counters, the encoding texts and the
// bytes on disk. Without a BOM, valid UTF-8, including pure ASCII, shows as UTF-8 without BOM.
// Other bytes fall back to the legacy page, which is Windows-1252 unless the options choose
// another. With detection off, the system page reads as UTF-8, and Windows-1252 umlauts are not
// found. A BOM overrides detection.
TEST(EncodingDetection, ReadsAndWritesInTheDetectedEncoding) {
    RSearchOptions latin9 = Replacing(QStringLiteral("€"), QStringLiteral("EUR"));
    // Latin-9 replaces the default legacy page here, so byte 0xA4 reads as the euro sign and is
    // replaced by EUR.
    latin9.Detection.LegacyCodePage = &TTextEncoding::Latin9();
    // The word is "gr" in "gr\xF6". The decoded last letter belongs to the word, so the whole-word
    // search finds nothing.
    RSearchOptions wordInLegacy = Options(QStringLiteral("gr"));
    wordInLegacy.WholeWordInclude = true;
    // The replacement rows show that untouched bytes, including CR LF and the unassigned bytes
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D, are written back as they were read. The replacement is
    // encoded in the detected encoding: ß becomes 0xDF for the legacy page and C3 9F for UTF-8. A
    // cut-off sequence at the end makes the file legacy, so ü is written as 0xFC and the trailing
    // E2 82 stays.
    const std::vector<RDetectCase> cases{
        {"UTF-8 without BOM",
         "Gr\xC3\xB6\xC3\x9F"
         "e\n",
         Options(QStringLiteral("GRÖßE")),
         1,
         "UTF-8 (ohne BOM)",
         "UTF-8 (ohne BOM)",
         {}},
        {"Windows-1252 umlauts",
         "Gr\xF6\xDF"
         "e\n",
         Options(QStringLiteral("größe")),
         1,
         "<Sytsem-ANSI>",
         "Sytsem-ANSI: \"Windows-1252\"",
         {}},
        {"Windows-1252, case-sensitive",
         "Gr\xF6\xDF"
         "e gr\xF6\xDF"
         "e",
         [] {
             // The file holds the word twice, once with a capital letter. Case-sensitive matching
             // must count only the lowercase one, so Found is 1 rather than 2.
             RSearchOptions o = Options(QStringLiteral("größe"));
             o.CaseSensitiveInclude = true;
             return o;
         }(),
         1,
         "<Sytsem-ANSI>",
         "Sytsem-ANSI: \"Windows-1252\"",
         {}},
        {"a letter of the code page ends a whole word",
         "gr\xF6",
         wordInLegacy,
         0,
         "<Sytsem-ANSI>",
         "Sytsem-ANSI: \"Windows-1252\"",
         {}},
        {"pure ASCII is UTF-8",
         "abc",
         Options(QStringLiteral("b")),
         1,
         "UTF-8 (ohne BOM)",
         "UTF-8 (ohne BOM)",
         {}},
        {"without detection UTF-8 is the system code page",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         Options(QStringLiteral("größe"), false),
         1,
         "<Sytsem-ANSI>",
         "Sytsem-ANSI: \"Unicode (UTF-8)\"",
         {}},
        {"without detection Windows-1252 is not found",
         "Gr\xF6\xDF"
         "e",
         Options(QStringLiteral("größe"), false),
         0,
         "<Sytsem-ANSI>",
         "Sytsem-ANSI: \"Unicode (UTF-8)\"",
         {}},
        {"a BOM still decides",
         "\xEF\xBB\xBFGr\xF6\xDF"
         "e",
         Options(QStringLiteral("gr")),
         1,
         "Unicode (UTF-8)",
         "Unicode (UTF-8)",
         {}},
        {"ß into Windows-1252", "Strasse\r\nMa\x81 \x8D\x8F\x90\x9D\n",
         Replacing(QStringLiteral("ss"), QStringLiteral("ß")), 1, "<Sytsem-ANSI>",
         "Sytsem-ANSI: \"Windows-1252\"",
         "Stra\xDF"
         "e\r\nMa\x81 \x8D\x8F\x90\x9D\n"},
        {"ß into UTF-8 without BOM", "Strasse \xE2\x82\xAC\n",
         Replacing(QStringLiteral("ss"), QStringLiteral("ß")), 1, "UTF-8 (ohne BOM)", "UTF-8 (ohne BOM)",
         "Stra\xC3\x9F"
         "e \xE2\x82\xAC\n"},
        {"a character Windows-1252 lacks", "a\xE4", Replacing(QStringLiteral("a"), QStringLiteral("Ł")), 1,
         "<Sytsem-ANSI>", "Sytsem-ANSI: \"Windows-1252\"", "?\xE4"},
        {"ISO-8859-15 euro sign", "1 \xA4\n", latin9, 1, "<Sytsem-ANSI>", "Sytsem-ANSI: \"ISO-8859-15\"",
         "1 EUR\n"},
        {"truncated sequence at the end", "ab\xE2\x82", Replacing(QStringLiteral("b"), QStringLiteral("ü")),
         1, "<Sytsem-ANSI>", "Sytsem-ANSI: \"Windows-1252\"", "a\xFC\xE2\x82"},
    };
    // All rows add f.txt to the same tree.
    TTempTree tree;
    for (const RDetectCase& c : cases) {
        const RScan scan = Scan(tree, c.Content, c.Options);
        EXPECT_EQ(scan.File.Found, c.Found) << c.Name;
        // File.Found is this file's count and Founds is the shared counter. With one file per
        // search, both must equal the row's count.
        EXPECT_EQ(scan.Founds, c.Found) << c.Name;
        EXPECT_EQ(scan.File.EncodingName(), QString::fromUtf8(c.EncodingName)) << c.Name;
        EXPECT_EQ(scan.File.EncodingHint(), QString::fromUtf8(c.EncodingHint)) << c.Name;
        // An empty Written in a row means the file must stay byte for byte as it was.
        EXPECT_EQ(scan.Written, c.Written.isEmpty() ? c.Content : c.Written) << c.Name;
        // The error message is printed alongside, to explain a failed write.
        EXPECT_FALSE(scan.Outcome.WriteFailed) << c.Name << ": " << scan.Outcome.ErrorMessage.toStdString();
    }
}

// Files larger than one read block: the check decides only after lines were examined.
struct RLateCase {
    const char* Name;
    QByteArray Tail; // after about 5 MiB of lines with occurrences
    // Tells whether the tail makes the whole file fall back to the legacy page.
    bool Legacy;
};

// The head is larger than one read block, so its first lines are searched before the tail is read.
// When the tail holds invalid or cut-off bytes, the whole file must be searched again as legacy,
// and matches from the first pass must not stay in either count.
TEST(EncodingDetection, AnInvalidByteLateInALargeFileExaminesItAgain) {
    const QByteArray line("Gr\xC3\xB6\xC3\x9F"
                          "e und Ma\xC3\x9F\n");
    // The line has 17 bytes, so 5242880 / 17 gives 308404 whole lines, or 5242868 bytes. The head
    // ends on a line break, and head.count(line) equals the number of lines.
    const QByteArray head = line.repeated((5 << 20) / line.size());
    const std::vector<RLateCase> cases{
        {"valid to the end",
         "Ende Gr\xC3\xB6\xC3\x9F"
         "e\n",
         false},
        {"Windows-1252 at the end",
         "Ende Gr\xF6\xDF"
         "e\n",
         true},
        {"cut-off sequence at the very end", "Ende Gr\xC3", true},
    };
    TTempTree tree;
    for (const RLateCase& c : cases) {
        const QByteArray content = head + c.Tail;
        const RScan search = Scan(tree, content, Options(QStringLiteral("größe")));
        // Read as Windows-1252, "Größe" in UTF-8 bytes is "GrÃ¶ÃŸe": only the tail can hold it.
        const int expected = c.Legacy ? (c.Tail.contains('\xF6') ? 1 : 0) : int(head.count(line)) + 1;
        EXPECT_EQ(search.File.Found, expected) << c.Name;
        EXPECT_EQ(search.Founds, expected) << c.Name;
        EXPECT_EQ(search.File.EncodingName(),
                  c.Legacy ? QStringLiteral("<Sytsem-ANSI>") : QStringLiteral("UTF-8 (ohne BOM)"))
            << c.Name;

        // "und" occurs once in each head line and never in a tail, so Founds equals the head line
        // count in every case. The ß must be encoded in the decided encoding throughout the file,
        // including in the head lines handled before the check decided.
        const RScan replace = Scan(tree, content, Replacing(QStringLiteral("und"), QStringLiteral("&ß")));
        QByteArray written = content;
        written.replace("und", c.Legacy ? QByteArray("&\xDF") : QByteArray("&\xC3\x9F"));
        // EXPECT_TRUE is used so that a failure does not print both multi-megabyte arrays.
        EXPECT_TRUE(replace.Written == written) << c.Name;
        EXPECT_EQ(replace.Founds, int(head.count(line))) << c.Name;
    }
}

TEST(EncodingDetection, AnExclusionInALargeFileWaitsForTheCheck) {
    // Read as UTF-8 the first line holds the exclusion text; read as Windows-1252 it does not.
    RSearchOptions o = Options(QStringLiteral("Ende"));
    o.SearchExclude = QStringLiteral("ö");
    o.CaseSensitiveExclude = true;
    // 5 << 18 lines of four bytes make 5 MiB, which pushes the tail beyond the first read block.
    // The result must therefore wait until the encoding is known.
    const QByteArray filler = QByteArray("abc\n").repeated(5 << 18);
    TTempTree tree;
    // The byte 0xE4 in the tail makes the file legacy, so the exclusion is not present and "Ende"
    // counts once.
    const RScan legacy = Scan(tree, "\xC3\xB6\n" + filler + "Ende \xE4\n", o);
    EXPECT_EQ(legacy.Outcome.Result, TContentResult::Accepted);
    EXPECT_EQ(legacy.File.Found, 1);
    const RScan utf8 = Scan(tree, "\xC3\xB6\n" + filler + "Ende\n", o);
    EXPECT_EQ(utf8.Outcome.Result, TContentResult::ContainsExclude);
}

// 4194303 bytes of x put the C3 at offset 4194303, the last byte of the first block, and its
// continuation byte in the next block. Only "größe" matches, since the split umlaut before it is
// not part of the search text.
TEST(EncodingDetection, ASequenceSplitByTheReadBlockStaysUtf8) {
    // The read block is 4 MiB: an umlaut across its end must not count as invalid.
    QByteArray content = QByteArray("x").repeated((4 << 20) - 1) + "\xC3\xB6 gr\xC3\xB6\xC3\x9F"
                                                                   "e\n";
    TTempTree tree;
    const RScan scan = Scan(tree, content, Replacing(QStringLiteral("größe"), QStringLiteral("Maß")));
    EXPECT_EQ(scan.File.EncodingName(), QStringLiteral("UTF-8 (ohne BOM)"));
    EXPECT_EQ(scan.File.Found, 1);
    // The expected file is the input with only the matched word replaced by the UTF-8 bytes of
    // Maß.
    content.replace("gr\xC3\xB6\xC3\x9F"
                    "e",
                    "Ma\xC3\x9F");
    EXPECT_TRUE(scan.Written == content);
}

} // namespace
