/*
 * Checks DecodeAnsi and AppendAnsi against the Windows ANSI code page. The fixture skips every
 * test unless that code page is 1252, so the expected bytes below are 1252's.
 */
#include "platform/ansi_codec.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace Ostwerk {
namespace {

// The test prefix runs with the Western European code page, as German Windows does.
class TCodePage1252 : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body as well.
        if (::GetACP() != 1252) GTEST_SKIP() << "ANSI code page is " << ::GetACP() << ", not 1252";
    }
};

TEST_F(TCodePage1252, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    // All 256 byte values in order; each must decode to exactly one character and encode back to
    // the same byte.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeAnsi(all.constData(), all.size());
    EXPECT_EQ(text.size(), 256);
    QByteArray back;
    AppendAnsi(back, text);
    EXPECT_EQ(back, all);
}

TEST_F(TCodePage1252, CharactersMapToTheirBytesAndMissingOnesToQuestionMarks) {
    struct Case {
        const char16_t* Text;
        QByteArray Bytes;
    };
    const std::vector<Case> cases{
        {u"Ä", "\xC4"},
        {u"ß", "\xDF"},
        {u"€", "\x80"},
        {u"„Grüße“", "\x84Gr\xFC\xDF\x65\x93"},
        // No best fit: a look-alike would change the text without a trace.
        {u"ā", "?"},
        {u"Ω", "?"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString());
        QByteArray bytes;
        AppendAnsi(bytes, text);
        EXPECT_EQ(bytes, c.Bytes);
        // A question mark replaces what has no byte, so only exact mappings are decoded back and
        // compared.
        if (!c.Bytes.contains('?')) {
            EXPECT_EQ(DecodeAnsi(c.Bytes.constData(), c.Bytes.size()), text);
        }
    }
}

TEST_F(TCodePage1252, NamesTheCodePage) {
    EXPECT_FALSE(AnsiIsUtf8());
    EXPECT_EQ(AnsiMimeName(), QStringLiteral("windows-1252"));
    // Only the number is checked, since the rest of the display name is not fixed.
    EXPECT_TRUE(AnsiDisplayName().contains(QStringLiteral("1252"))) << AnsiDisplayName().toStdString();
}

} // namespace
} // namespace Ostwerk
