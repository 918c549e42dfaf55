#include "engine/text_codec.h"
#include "engine/text_encoding.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace Ostwerk {
namespace {

// Files without a byte order mark are read and written in the code page, not as UTF-8.
TEST(Win32TextCodec, SystemAnsiEncodingUsesTheCodePage) {
    if (::GetACP() != 1252) GTEST_SKIP() << "ANSI code page is " << ::GetACP() << ", not 1252";
    EXPECT_EQ(TTextEncoding::SystemAnsi().MimeName, QStringLiteral("windows-1252"));
    EXPECT_FALSE(TTextEncoding::SystemAnsi().DisplayName.isEmpty());
    EXPECT_EQ(EncodeText(u"Größe", TTextEncodingKind::SystemAnsi), QByteArray("Gr\xF6\xDF\x65"));
    EXPECT_EQ(EncodedLength(u"Größe", TTextEncodingKind::SystemAnsi), 5);
    const TTextEncoding* detected = nullptr;
    EXPECT_EQ(DecodeFile(QByteArray("Gr\xF6\xDF\x65"), &detected), QStringLiteral("Größe"));
    EXPECT_EQ(detected, &TTextEncoding::SystemAnsi());
}

} // namespace
} // namespace Ostwerk
