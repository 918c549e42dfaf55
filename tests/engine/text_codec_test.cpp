/*
 * Tests how encoding types map to shared TTextEncoding descriptors and display names, and how the
 * codec functions write, read and measure text. It also checks that TTextEncoder, which encodes a
 * file in pieces, produces the same bytes as EncodeFile. AllEncodings lists the six descriptors
 * that most tests loop over. UnicodeTexts gives texts that must survive every non-ASCII encoding
 * unchanged. Name labels each failing case, because two descriptors share a display name. Several
 * tests use the same convention: a byte that is invalid in the expected encoding is read as one
 * UTF-16 unit 0xDC00 plus the byte, and it is written back as that byte.
 */
#include "engine/text_codec.h"
#include "engine/text_encoding.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

// Copies UTF-16 code units unchanged, so test texts can hold lone surrogates and, given an
// explicit length, embedded NUL.
QString Utf16(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Function-local static, built once. The file-encoding table below asserts it has the same size,
// so a new encoding fails that test until it gets an expected byte row.
const std::vector<const TTextEncoding*>& AllEncodings() {
    static const std::vector<const TTextEncoding*> encodings{
        &TTextEncoding::Ascii(),     &TTextEncoding::SystemAnsi(), &TTextEncoding::Utf8(),
        &TTextEncoding::Utf8NoBom(), &TTextEncoding::Utf16LE(),    &TTextEncoding::Utf16BE(),
    };
    return encodings;
}

// The preamble in hex is added because Utf8 and Utf8NoBom have the same display name; an empty
// preamble shows as nothing after " / ".
std::string Name(const TTextEncoding& encoding) {
    return (encoding.DisplayName + QStringLiteral(" / ") + QString::fromLatin1(encoding.Preamble.toHex()))
        .toStdString();
}

TEST(EncodingType, EachTypeHasItsDisplayNameAndEncoding) {
    struct Case {
        TEncodingType Type;
        const char* Name;
        const TTextEncoding* Encoding;
    };
    const std::vector<Case> cases{
        {TEncodingType::etNone, "Default", nullptr},
        {TEncodingType::etASCII, "US-ASCII", &TTextEncoding::Ascii()},
        {TEncodingType::etANSI, "ANSI", &TTextEncoding::SystemAnsi()},
        {TEncodingType::etUTF8, "UTF-8 (mit BOM)", &TTextEncoding::Utf8()},
        {TEncodingType::etUTF8NoBOM, "UTF-8 (ohne BOM)", &TTextEncoding::Utf8NoBom()},
        {TEncodingType::etUnicode, "UNICODE (Little Endian)", &TTextEncoding::Utf16LE()},
        {TEncodingType::etUnicodeBE, "UNICODE (Big Endian)", &TTextEncoding::Utf16BE()},
    };
    // The table must cover every type, so a new enum value fails here first.
    ASSERT_EQ(int(cases.size()), EncodingTypeCount);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(int(c.Type), int(i)); // the ordinal is what dialogs and sets store
        EXPECT_EQ(EncodingTypeName(c.Type), QString::fromUtf8(c.Name));
        // etNone maps to no descriptor (nullptr); the other types each map to a shared descriptor,
        // compared by address.
        EXPECT_EQ(GetEncoding(c.Type), c.Encoding);
        // Starts at etNone, so a lookup that succeeds without writing would pass only for the
        // etNone row itself.
        TEncodingType parsed = TEncodingType::etNone;
        EXPECT_TRUE(EncodingTypeByName(QString::fromUtf8(c.Name), parsed));
        EXPECT_EQ(parsed, c.Type);
    }
}

TEST(EncodingType, UnknownDisplayNameIsRejectedAndLeavesTheType) {
    // The lookup is exact and case-sensitive: a lowercased name, a name without the BOM suffix and
    // the empty name all fail. The output argument keeps its earlier value etUnicode.
    for (const char* name : {"", "utf-8 (mit bom)", "UTF-8", "Unicode"}) {
        SCOPED_TRACE(name);
        TEncodingType type = TEncodingType::etUnicode;
        EXPECT_FALSE(EncodingTypeByName(QString::fromUtf8(name), type));
        EXPECT_EQ(type, TEncodingType::etUnicode);
    }
}

TEST(EncodingType, SetHoldsOneBitPerOrdinal) {
    TEncodingTypes types{TEncodingType::etASCII, TEncodingType::etUnicodeBE};
    // One bit per ordinal: etASCII is ordinal 1, so bit 1 (0x02), and etUnicodeBE is ordinal 6, so
    // bit 6 (0x40); together they give 0x42.
    EXPECT_EQ(types.Bits(), 0x42);
    EXPECT_TRUE(types.Contains(TEncodingType::etUnicodeBE));
    EXPECT_FALSE(types.Contains(TEncodingType::etNone));
    types.Exclude(TEncodingType::etASCII);
    types.Include(TEncodingType::etNone);
    // After the change: etUnicodeBE bit 6 (0x40) plus etNone bit 0 (0x01) gives 0x41.
    EXPECT_EQ(types, TEncodingTypes(0x41));
    EXPECT_TRUE(TEncodingTypes().IsEmpty());
}

TEST(EncodingType, EnsureEncodingFillsOnlyAMissingEncoding) {
    const TTextEncoding* none = nullptr;
    // A null encoding is replaced by SystemAnsi; a non-null choice is left as it is.
    EnsureEncoding(none);
    EXPECT_EQ(none, &TTextEncoding::SystemAnsi());
    const TTextEncoding* chosen = &TTextEncoding::Utf16BE();
    EnsureEncoding(chosen);
    EXPECT_EQ(chosen, &TTextEncoding::Utf16BE());
}

TEST(TextEncoding, Utf8WithoutBomDiffersFromUtf8OnlyInItsEmptyPreamble) {
    const TTextEncoding& plain = TTextEncoding::Utf8NoBom();
    EXPECT_NE(&plain, &TTextEncoding::Utf8());
    // Each call returns the same object, so descriptors can be compared by address, as the other
    // tests do.
    EXPECT_EQ(&plain, &TTextEncoding::Utf8NoBom()); // one shared descriptor
    EXPECT_TRUE(plain.Preamble.isEmpty());
    EXPECT_EQ(plain.Kind, TTextEncoding::Utf8().Kind);
    EXPECT_EQ(plain.DisplayName, TTextEncoding::Utf8().DisplayName);
    EXPECT_EQ(plain.MimeName, TTextEncoding::Utf8().MimeName);
    // EncodeFile writes the preamble, which is empty here, so only the character's UTF-8 bytes
    // appear.
    EXPECT_EQ(EncodeFile(u"Ä", plain), QByteArray("\xC3\x84"));
}

TEST(TextCodec, FilesStartWithTheirPreambleAndKeepTheByteOrder) {
    // A umlaut, the euro sign and an emoji (a surrogate pair).
    const QString text = Utf16(u"\u00C4\u20AC\U0001F600");
    struct Case {
        const TTextEncoding* Encoding;
        QByteArray Expected;
    };
    // US-ASCII writes one '?' for each of the three characters, the surrogate pair included.
    // SystemAnsi gives the same bytes as Utf8NoBom because the system code page is UTF-8 here. The
    // UTF-16 rows need explicit lengths because they contain NUL bytes: 2 preamble bytes plus 4
    // code units of 2 bytes each make 10.
    const std::vector<Case> cases{
        {&TTextEncoding::Ascii(), "???"},
        {&TTextEncoding::SystemAnsi(), "\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {&TTextEncoding::Utf8(), "\xEF\xBB\xBF\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {&TTextEncoding::Utf8NoBom(), "\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {&TTextEncoding::Utf16LE(), QByteArray("\xFF\xFE\xC4\x00\xAC\x20\x3D\xD8\x00\xDE", 10)},
        {&TTextEncoding::Utf16BE(), QByteArray("\xFE\xFF\x00\xC4\x20\xAC\xD8\x3D\xDE\x00", 10)},
    };
    ASSERT_EQ(cases.size(), AllEncodings().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(*c.Encoding));
        // Bytes are compared as spaced hex so a failure prints readable bytes.
        EXPECT_EQ(EncodeFile(text, *c.Encoding).toHex(' '), c.Expected.toHex(' '));
    }
}

TEST(TextCodec, AsciiWritesAndReadsAQuestionMarkForEveryOtherCharacter) {
    struct Case {
        const char* Label;
        QString Text;
        QByteArray Bytes;
    };
    // A surrogate pair counts as one character and becomes one '?'. A lone surrogate becomes '?'
    // on its own. A 0xDC00-plus-byte unit from an invalid byte in a read file is also written as
    // '?' and not as the original byte.
    const std::vector<Case> cases{
        {"plain", QStringLiteral("Hallo, Welt!\r\n"), "Hallo, Welt!\r\n"},
        {"umlauts", Utf16(u"Gr\u00FC\u00DFe"), "Gr??e"},
        {"surrogate pair is one character", Utf16(u"a\U0001F600b"), "a?b"},
        {"lone surrogates",
         Utf16(u"a\xD83D"
               u"b\xDE00"),
         "a?b?"},
        {"invalid byte of a read file", Utf16(u"x\xDCFF"), "x?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(EncodeText(c.Text, TTextEncoding::Ascii()), c.Bytes);
    }
    // On reading, each byte above 0x7F becomes one '?'.
    EXPECT_EQ(DecodeBytes(QByteArray("A\x80\xFFz"), TTextEncoding::Ascii()), QStringLiteral("A??z"));
}

// Texts that every encoding except US-ASCII carries unchanged.
const std::vector<std::pair<const char*, QString>>& UnicodeTexts() {
    static const std::vector<std::pair<const char*, QString>> texts{
        {"empty", QString()},
        {"ascii with line breaks", QStringLiteral("eins\r\nzwei\ndrei")},
        {"NUL inside", Utf16(std::u16string(u"a\0b", 3))},
        {"umlauts", Utf16(u"\u00C4rger \u00FCber Stra\u00DFen")},
        {"three-byte characters", Utf16(u"\u20AC \u4E2D\u6587")},
        {"surrogate pairs", Utf16(u"\U0001F600\U00010000\U0010FFFF")},
        {"byte order mark inside", Utf16(u"a\uFEFFb")},
    };
    return texts;
}

TEST(TextCodec, UnicodeEncodingsRoundTripEveryText) {
    for (const TTextEncoding* encoding : AllEncodings()) {
        // US-ASCII is left out because it replaces every non-ASCII character and cannot round-trip
        // these texts.
        if (encoding->Kind == TTextEncodingKind::Ascii) continue;
        for (const auto& [label, text] : UnicodeTexts()) {
            SCOPED_TRACE(Name(*encoding) + ": " + label);
            const QByteArray bytes = EncodeText(text, *encoding);
            EXPECT_EQ(DecodeBytes(bytes, *encoding), text);
            // EncodedLength takes only the kind, and Utf8 and Utf8NoBom share a kind. Its match
            // with both EncodeText sizes therefore also means EncodeText writes no preamble.
            EXPECT_EQ(EncodedLength(text, encoding->Kind), bytes.size());
            const TTextEncoding* detected = nullptr;
            EXPECT_EQ(DecodeFile(EncodeFile(text, *encoding), &detected), text);
            // Without a preamble a file reads as the system ANSI code page, which is UTF-8 here.
            const TTextEncoding* expected =
                encoding->Preamble.isEmpty() ? &TTextEncoding::SystemAnsi() : encoding;
            EXPECT_EQ(detected, expected);
        }
    }
}

TEST(TextCodec, AsciiRoundTripsSevenBitTextAndCountsOneBytePerCharacter) {
    // Seven-bit text, DEL (0x7F) included, survives US-ASCII unchanged.
    const QString ascii = QStringLiteral("Suche: *.txt; [a-z]?\t~\x7F");
    EXPECT_EQ(DecodeBytes(EncodeText(ascii, TTextEncoding::Ascii()), TTextEncoding::Ascii()), ascii);
    for (const auto& [label, text] : UnicodeTexts()) {
        SCOPED_TRACE(label);
        // For US-ASCII the length follows the '?' replacement, so a surrogate pair counts as one
        // byte, like "a?b" above.
        EXPECT_EQ(EncodedLength(text, TTextEncodingKind::Ascii),
                  EncodeText(text, TTextEncoding::Ascii()).size());
    }
}

TEST(TextCodec, SystemAnsiKeepsBytesThatAreNotUtf8) {
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"latin-1 name", QByteArray("M\xFCller.txt")},
        {"lone continuation byte", QByteArray("a\x80z")},
        {"overlong NUL", QByteArray("\xC0\x80", 2)},
        {"encoded surrogate", QByteArray("\xED\xA0\x80")},
        {"truncated at the end", QByteArray("ok\xE2\x82")},
        {"valid and invalid mixed", QByteArray("\xC3\xA4\xFF\xF0\x9F\x98\x80\xFE")},
    };
    // Bytes that are not valid UTF-8 decode to 0xDC00-plus-byte units and are written back as the
    // same bytes. Both SystemAnsi and Utf8NoBom keep file names and contents byte for byte, and
    // the length function counts such a unit as one byte.
    for (const TTextEncoding* encoding : {&TTextEncoding::SystemAnsi(), &TTextEncoding::Utf8NoBom()}) {
        for (const auto& [label, bytes] : cases) {
            SCOPED_TRACE(Name(*encoding) + ": " + label);
            const QString text = DecodeBytes(bytes, *encoding);
            EXPECT_EQ(EncodeText(text, *encoding).toHex(' '), bytes.toHex(' '));
            EXPECT_EQ(EncodedLength(text, encoding->Kind), bytes.size());
        }
    }
}

TEST(TextCodec, Utf16KeepsLoneSurrogatesAndDropsAnOddLastByte) {
    const QString lone = Utf16(u"\xDC00x\xD800");
    for (const TTextEncoding* encoding : {&TTextEncoding::Utf16LE(), &TTextEncoding::Utf16BE()}) {
        SCOPED_TRACE(Name(*encoding));
        EXPECT_EQ(DecodeBytes(EncodeText(lone, *encoding), *encoding), lone);
        // A lone surrogate survives UTF-16 both ways. A trailing odd byte ('c' after two complete
        // units) is dropped on reading.
        EXPECT_EQ(DecodeBytes(EncodeText(u"ab", *encoding) + 'c', *encoding), QStringLiteral("ab"));
    }
}

TEST(TextCodec, DecodeFileDetectsThePreambleAndSkipsIt) {
    struct Case {
        const char* Label;
        QByteArray Bytes;
        const TTextEncoding* Encoding;
        QString Text;
    };
    // Without a full preamble the file counts as SystemAnsi. The two bytes of an incomplete UTF-8
    // preamble are each invalid as UTF-8, so they decode to 0xDCEF and 0xDCBB. A file that holds
    // only a preamble decodes to empty text.
    const std::vector<Case> cases{
        {"no preamble", "abc", &TTextEncoding::SystemAnsi(), QStringLiteral("abc")},
        {"empty file", "", &TTextEncoding::SystemAnsi(), QString()},
        {"UTF-8 preamble only", "\xEF\xBB\xBF", &TTextEncoding::Utf8(), QString()},
        {"incomplete UTF-8 preamble", "\xEF\xBB", &TTextEncoding::SystemAnsi(), Utf16(u"\xDCEF\xDCBB")},
        {"UTF-16 LE",
         QByteArray("\xFF\xFE"
                    "a\0",
                    4),
         &TTextEncoding::Utf16LE(), QStringLiteral("a")},
        {"UTF-16 BE", QByteArray("\xFE\xFF\0a", 4), &TTextEncoding::Utf16BE(), QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const TTextEncoding* detected = nullptr;
        EXPECT_EQ(DecodeFile(c.Bytes, &detected), c.Text);
        EXPECT_EQ(detected, c.Encoding);
    }
}

TEST(TextEncoder, PiecesGiveTheSameBytesAsTheWholeTextWhereverTheTextIsSplit) {
    // Code units: 'a', a pair, 'ä', a pair, so 6 in all. Splits at 2 and at 5 fall between a high
    // and a low surrogate, so the encoder must hold the high half until the next piece. Splits 0
    // and 6 give an empty piece.
    const QString text = Utf16(u"a\U0001F600\u00E4\U0001F601");
    for (const TTextEncoding* encoding : AllEncodings()) {
        const QByteArray whole = EncodeFile(text, *encoding);
        for (qsizetype split = 0; split <= text.size(); ++split) {
            SCOPED_TRACE(Name(*encoding) + " split at " + std::to_string(split));
            TTextEncoder encoder(*encoding);
            QByteArray out;
            encoder.Append(out, QStringView(text).left(split));
            encoder.Append(out, QStringView(text).mid(split));
            // Finish completes the file; the preamble must appear once, before the first piece.
            encoder.Finish(out);
            EXPECT_EQ(out.toHex(' '), whole.toHex(' '));
        }
    }
}

TEST(TextEncoder, EmptyFileStillGetsItsPreambleOnce) {
    for (const TTextEncoding* encoding : AllEncodings()) {
        SCOPED_TRACE(Name(*encoding));
        TTextEncoder encoder(*encoding);
        QByteArray out;
        // An empty piece still writes the preamble, exactly once. For encodings with an empty
        // preamble the output stays empty.
        encoder.Append(out, QStringView());
        encoder.Finish(out);
        EXPECT_EQ(out, encoding->Preamble);
    }
}

TEST(TextEncoder, HighSurrogateLeftAtTheEndIsWrittenAlone) {
    const QString text = Utf16(u"a\xD83D");
    for (const TTextEncoding* encoding : AllEncodings()) {
        SCOPED_TRACE(Name(*encoding));
        TTextEncoder encoder(*encoding);
        QByteArray out;
        encoder.Append(out, text);
        // Finish writes a pending high surrogate on its own, with the same bytes EncodeFile gives.
        encoder.Finish(out);
        EXPECT_EQ(out.toHex(' '), EncodeFile(text, *encoding).toHex(' '));
        // The next file starts afresh, preamble included.
        QByteArray next;
        // After Finish the encoder is reset, so the next output starts again with the preamble.
        encoder.Append(next, u"b");
        encoder.Finish(next);
        EXPECT_EQ(next, EncodeFile(u"b", *encoding));
    }
}

} // namespace
} // namespace Ostwerk
