// The list saved as an HTML or RTF table, read back from its table and its text.
#include "engine/text_codec.h"
#include "export/export_table.h"
#include "export_fixture.h"
#include "export_readers.h"
#include "platform/lossless_utf8.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <random>

namespace Ostwerk {
namespace {

// Render writes the two-column header, then one row for each pair (nesting depth, cells) through
// the HTML or the RTF table writer into memory, and returns the bytes in the chosen encoding; the
// tests turn them back into text with DecodeFile.
QByteArray Render(bool aHtml, const std::vector<std::pair<int, QStringList>>& aRows,
                  TEncodingType aEncoding = TEncodingType::etUTF8NoBOM) {
    QByteArray bytes;
    bool committed = false;
    const TTextEncoding* encoding = GetEncoding(aEncoding);
    TExportTextStream stream(std::make_unique<Ostwerk::Test::TMemoryTarget>(bytes, committed), *encoding);
    // Both writers are driven through the TTableWriter base, so Begin, Row and End are the only
    // calls a table needs, in that order.
    std::unique_ptr<TTableWriter> writer;
    if (aHtml)
        writer = std::make_unique<THtmlTableWriter>(stream, QStringLiteral("Fyndra V.3"));
    else
        writer = std::make_unique<TRtfTableWriter>(stream);
    writer->Begin({{QStringLiteral("Datei"), 200, false}, {QStringLiteral("Größe"), 80, true}});
    for (const auto& [depth, cells] : aRows)
        writer->Row(depth, cells);
    writer->End();
    // No Finish is called here, so the target must already be committed once End has run.
    EXPECT_TRUE(committed);
    return bytes;
}

// Odd holds something for each escaper to handle: HTML markup, ampersand and quote, RTF braces and
// backslash, non-ASCII, a surrogate pair and one byte that DecodeUtf8Lossless takes from invalid
// UTF-8.
const QString Odd = QStringLiteral("a<b>&\"c\" {x}\\y Grüße 😀 ") + DecodeUtf8Lossless(QByteArray("\xFF"));
// OddShown is Odd as a reader gets it back, with that last character shown as U+FFFD.
const QString OddShown = QStringLiteral("a<b>&\"c\" {x}\\y Grüße 😀 \uFFFD");

// The cell escapers append runs of plain characters at once; the reference takes one character
// at a time.
QString ReferenceHtml(const QString& aText, bool aAsciiOnly) {
    QString result;
    // Working on code points means a surrogate pair becomes one reference in ASCII mode: 😀 gives
    // &#128512;, not two references for its halves.
    for (const char32_t code : DocumentText(aText, true).toUcs4()) {
        if (code == '&')
            result += QStringLiteral("&amp;");
        else if (code == '<')
            result += QStringLiteral("&lt;");
        else if (code == '>')
            result += QStringLiteral("&gt;");
        else if (code == '"')
            result += QStringLiteral("&quot;");
        else if (aAsciiOnly && code >= 0x80)
            result += QStringLiteral("&#%1;").arg(uint(code));
        else
            result += QString::fromUcs4(&code, 1);
    }
    return result;
}

QString ReferenceRtf(const QString& aText) {
    QString result;
    // RTF works on UTF-16 units, so each half of a pair gets its own escape.
    for (const QChar c : DocumentText(aText)) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}')
            result += QStringLiteral("\\") + c;
        else if (u == '\t')
            result += QStringLiteral("\\tab ");
        else if (u == '\n')
            result += QStringLiteral("\\line ");
        else if (u >= 0x80)
            result += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        else if (u >= 0x20)
            result += c;
    }
    return result;
}

TEST(TableExport, CellEscapingMatchesACharacterByCharacterReference) {
    // The units include both halves of a pair, lone surrogates, CR, DEL and 0xFFFE, so random
    // joins also create and split pairs.
    static const char16_t units[]{'a',    ' ',    '&',    '<',    '>',    '"',   '\\', '{',
                                  '}',    '\t',   '\n',   '\r',   0x01,   0x7F,  0xE4, 0x20AC,
                                  0xD83D, 0xDE00, 0xD800, 0xDC00, 0xFFFE, 0xFFFD};
    // The fixed seed repeats the same 3000 texts on every run, and the failing round is named in
    // the message.
    std::mt19937 random(4711);
    std::uniform_int_distribution<size_t> pick(0, std::size(units) - 1);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int n = std::uniform_int_distribution(0, 12)(random); n > 0; --n)
            text += QChar(units[pick(random)]);
        // Appending to what a row already holds must leave that alone.
        QString html = QStringLiteral("<td>");
        // Odd rounds use ASCII-only mode, so each mode gets 1500 texts.
        AppendHtmlEscaped(html, text, round % 2 == 1);
        ASSERT_EQ(html, QStringLiteral("<td>") + ReferenceHtml(text, round % 2 == 1)) << "round " << round;
        QString rtf = QStringLiteral("\\cell ");
        AppendRtfEscaped(rtf, text);
        ASSERT_EQ(rtf, QStringLiteral("\\cell ") + ReferenceRtf(text)) << "round " << round;
    }
}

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
        // rows[1] is not checked; rows[2] shows the escaping and the lossless byte, whatever the
        // file encoding.
        EXPECT_EQ(rows[2], (QStringList{OddShown, "1.024"}));
        EXPECT_FALSE(html.contains(QStringLiteral("a<b>")));
        // Only the second row has depth 1.
        EXPECT_TRUE(html.contains(QStringLiteral("padding-left"))); // the nested row is indented
    }
}

TEST(RtfExport, EveryCharacterOutsideAsciiIsAUnicodeEscape) {
    for (TEncodingType encoding : {TEncodingType::etANSI, TEncodingType::etUnicodeBE}) {
        const QString rtf = DecodeFile(Render(
            false, {{0, {QStringLiteral("/daten"), QString()}}, {2, {Odd, QStringLiteral("7")}}}, encoding));
        EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi")));
        // The check covers every file encoding, so RTF escaping must not depend on what the target
        // could carry.
        for (QChar c : rtf)
            EXPECT_LT(c.unicode(), 0x80);
        // Each cell ends with a tab and each row with a line break, so the empty size cell of
        // /daten gives two tabs in a row.
        EXPECT_EQ(Ostwerk::Test::RtfToText(rtf),
                  QStringLiteral("Datei\tGröße\t\n/daten\t\t\n") + OddShown + QStringLiteral("\t7\t\n"));
        EXPECT_TRUE(rtf.contains(QStringLiteral("\\li480"))); // two levels deep
    }
}

} // namespace
} // namespace Ostwerk
