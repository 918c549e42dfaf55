// The list saved as an HTML or RTF table, read back from its table and its text.
#include "engine/text_codec.h"
#include "export/export_table.h"
#include "export_fixture.h"
#include "export_readers.h"
#include "platform/lossless_utf8.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

QByteArray Render(bool aHtml, const std::vector<std::pair<int, QStringList>>& aRows,
                  TEncodingType aEncoding = TEncodingType::etUTF8NoBOM) {
    QByteArray bytes;
    bool committed = false;
    const TTextEncoding* encoding = GetEncoding(aEncoding);
    TExportTextStream stream(std::make_unique<Ostwerk::Test::TMemoryTarget>(bytes, committed), *encoding);
    std::unique_ptr<TTableWriter> writer;
    if (aHtml)
        writer = std::make_unique<THtmlTableWriter>(stream, QStringLiteral("Fyndra V.3"));
    else
        writer = std::make_unique<TRtfTableWriter>(stream);
    writer->Begin({{QStringLiteral("Datei"), 200, false}, {QStringLiteral("Größe"), 80, true}});
    for (const auto& [depth, cells] : aRows)
        writer->Row(depth, cells);
    writer->End();
    EXPECT_TRUE(committed);
    return bytes;
}

const QString Odd = QStringLiteral("a<b>&\"c\" {x}\\y Grüße 😀 ") + DecodeUtf8Lossless(QByteArray("\xFF"));
const QString OddShown = QStringLiteral("a<b>&\"c\" {x}\\y Grüße 😀 \uFFFD");

TEST(HtmlExport, TheTableHoldsTheCaptionTheHeaderAndTheCellsEncoded) {
    for (TEncodingType encoding :
         {TEncodingType::etUTF8NoBOM, TEncodingType::etASCII, TEncodingType::etUnicode}) {
        const QString html = DecodeFile(
            Render(true, {{0, {QStringLiteral("/daten"), QString()}}, {1, {Odd, QStringLiteral("1.024")}}},
                   encoding));
        EXPECT_TRUE(html.contains(QStringLiteral("<caption>Fyndra V.3</caption>")));
        const std::vector<QStringList> rows = Ostwerk::Test::ReadHtmlTable(html);
        ASSERT_EQ(rows.size(), 3u) << html.toStdString();
        EXPECT_EQ(rows[0], (QStringList{"Datei", "Größe"}));
        EXPECT_EQ(rows[2], (QStringList{OddShown, "1.024"}));
        EXPECT_FALSE(html.contains(QStringLiteral("a<b>")));
        EXPECT_TRUE(html.contains(QStringLiteral("padding-left"))); // the nested row is indented
    }
}

TEST(RtfExport, EveryCharacterOutsideAsciiIsAUnicodeEscape) {
    for (TEncodingType encoding : {TEncodingType::etANSI, TEncodingType::etUnicodeBE}) {
        const QString rtf = DecodeFile(Render(
            false, {{0, {QStringLiteral("/daten"), QString()}}, {2, {Odd, QStringLiteral("7")}}}, encoding));
        EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi")));
        for (QChar c : rtf)
            EXPECT_LT(c.unicode(), 0x80);
        EXPECT_EQ(Ostwerk::Test::RtfToText(rtf),
                  QStringLiteral("Datei\tGröße\t\n/daten\t\t\n") + OddShown + QStringLiteral("\t7\t\n"));
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\li480"))); // two levels deep
    }
}

} // namespace
} // namespace Ostwerk
