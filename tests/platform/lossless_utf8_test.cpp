/*
 * Tests a byte-to-string decoding that keeps every byte. Valid UTF-8 decodes as Qt decodes it.
 * Each byte that belongs to no valid sequence maps to a low surrogate of its own, so encoding the
 * string gives back exactly the input bytes, invalid ones included.
 */
#include "platform/lossless_utf8.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

// Takes an explicit size so embedded NUL bytes are kept; built from a char pointer alone,
// QByteArray would stop at the first NUL.
QByteArray Bytes(const char* data, qsizetype size) { return QByteArray(data, size); }

struct RByteCase {
    const char* Label;
    QByteArray Data;
    bool ValidUtf8;
};

// Shared by the round-trip and the Qt-equivalence tests; ValidUtf8 marks the cases where Qt's own
// decoding loses nothing and must therefore agree.
const std::vector<RByteCase>& ByteCases() {
    static const std::vector<RByteCase> cases{
        {"empty", QByteArray(), true},
        {"ascii", QByteArray("Hallo Welt /tmp/a.txt"), true},
        {"ascii with NUL", Bytes("a\0b", 3), true},
        {"two-byte", QByteArray("Gr\xC3\xBC\xC3\x9F"), true},                 // Grüß
        {"three-byte", QByteArray("\xE2\x82\xAC 5"), true},                  // € 5
        {"four-byte", QByteArray("\xF0\x9F\x98\x80!"), true},                // emoji, a surrogate pair
        {"highest code point", QByteArray("\xF4\x8F\xBF\xBF"), true},
        {"lone continuation byte", QByteArray("a\x80" "b"), false},
        {"overlong two-byte NUL", Bytes("\xC0\x80", 2), false},
        {"overlong three-byte", QByteArray("\xE0\x80\xAF"), false},
        {"overlong four-byte", QByteArray("\xF0\x80\x80\xAF"), false},
        {"encoded surrogate", QByteArray("\xED\xA0\x80"), false},
        {"beyond U+10FFFF", QByteArray("\xF4\x90\x80\x80"), false},
        {"truncated sequence at the end", QByteArray("ok\xE2\x82"), false},
        {"truncated four-byte then ascii", QByteArray("\xF0\x9F\x98x"), false},
        {"bytes FE FF", QByteArray("\xFE\xFF"), false},
        {"latin-1 name", QByteArray("M\xFCller.txt"), false},
        {"mixed", QByteArray("\xC3\xA4\x80\xF0\x9F\x98\x80\xFF\xE2\x82\xAC\xED\xBF\xBFz"), false},
    };
    return cases;
}

TEST(LosslessUtf8, EveryByteStringSurvivesDecodeAndEncode) {
    for (const RByteCase& c : ByteCases()) {
        SCOPED_TRACE(c.Label);
        // Compares hex dumps so that a failure shows exactly which bytes differ.
        EXPECT_EQ(EncodeUtf8Lossless(DecodeUtf8Lossless(c.Data)).toHex(' '), c.Data.toHex(' '));
    }
}

TEST(LosslessUtf8, ValidUtf8DecodesLikeQt) {
    for (const RByteCase& c : ByteCases()) {
        if (!c.ValidUtf8) continue;
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(DecodeUtf8Lossless(c.Data), QString::fromUtf8(c.Data));
        EXPECT_EQ(EncodeUtf8Lossless(QString::fromUtf8(c.Data)), c.Data);
    }
}

TEST(LosslessUtf8, InvalidBytesBecomeLowSurrogatesOfTheirOwn) {
    struct Case {
        const char* Label;
        QByteArray Data;
        std::u16string Expected;
    };
    // Each invalid byte becomes U+DC00 plus its value, so C0 80 becomes DCC0 DC80. A valid
    // sequence right after an invalid byte still decodes normally: C3 A4 gives U+00E4.
    const std::vector<Case> cases{
        {"lone continuation byte", QByteArray("a\x80"), u"a\xDC80"},
        {"overlong two-byte NUL", Bytes("\xC0\x80", 2), u"\xDCC0\xDC80"},
        {"encoded surrogate", QByteArray("\xED\xA0\x80"), u"\xDCED\xDCA0\xDC80"},
        {"truncated sequence", QByteArray("\xE2\x82"), u"\xDCE2\xDC82"},
        {"bytes FE FF", QByteArray("\xFE\xFF"), u"\xDCFE\xDCFF"},
        {"valid sequence after invalid byte", QByteArray("\xFF\xC3\xA4"), u"\xDCFF\x00E4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(DecodeUtf8Lossless(c.Data), QString::fromStdU16String(c.Expected));
    }
}

} // namespace
} // namespace Ostwerk
