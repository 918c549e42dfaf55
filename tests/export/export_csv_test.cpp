// The file list and the three CSV kinds, read back with an RFC 4180 reader.
#include "engine/text_codec.h"
#include "export/export_csv.h"
#include "export_fixture.h"
#include "export_readers.h"
#include "platform/lossless_utf8.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Ostwerk::Test::ReadCsv;
using Ostwerk::Test::RunExport;
using Ostwerk::Test::SampleFile;

// One quoting case: the export kind, a raw cell value and the exact field text FieldText must
// return for it.
struct RFieldCase {
    TExportType Kind;
    QString Value;
    QString Field;
};

// Per the cases, a field is quoted when it holds the kind's separator, a CR or an LF. A quote
// alone does not cause quoting, but inside a quoted field every quote is doubled, so a;"b" becomes
// "a;""b""". The tab kind leaves commas bare, and etTXT never quotes.
TEST(CsvExport, FieldsAreQuotedOnlyForTheSeparatorOrALineBreak) {
    const auto q = [](const char* text) { return QString::fromUtf8(text); };
    const std::vector<RFieldCase> cases{
        {TExportType::etCSVsemicolon, q("a;b.txt"), q("\"a;b.txt\"")},
        {TExportType::etCSVsemicolon, q("say \"hi\""), q("say \"hi\"")},
        {TExportType::etCSVsemicolon, q("a;\"b\""), q("\"a;\"\"b\"\"\"")},
        {TExportType::etCSVsemicolon, q("zwei\nZeilen"), q("\"zwei\nZeilen\"")},
        {TExportType::etCSVsemicolon, q("cr\rname"), q("\"cr\rname\"")},
        {TExportType::etCSVcolon, q("Hidden, System"), q("\"Hidden, System\"")},
        {TExportType::etCSVcolon, q("3,17"), q("\"3,17\"")},
        {TExportType::etCSVtab, q("Hidden, System"), q("Hidden, System")},
        {TExportType::etCSVtab, q("a\tb"), q("\"a\tb\"")},
        {TExportType::etTXT, q("a;b,\"c\"\t"), q("a;b,\"c\"\t")},
    };
    for (const RFieldCase& c : cases) {
        const auto params = CreateExportParams(c.Kind);
        // The cast assumes CreateExportParams returns a TExportParamsCSV for every kind in the
        // table, etTXT included.
        EXPECT_EQ(static_cast<TExportParamsCSV&>(*params).FieldText(c.Value), c.Field)
            << c.Value.toStdString();
    }
}

// Each name holds a separator, a quote or a line break, so the strict reader gives the values back
// only if quoting and quote doubling are right for all three separators.
TEST(CsvExport, RowsReadBackAsTheFilesValuesWithAndWithoutHeader) {
    const std::vector<RFile> files{SampleFile(QStringLiteral("a;b.txt")),
                                   SampleFile(QStringLiteral("x,\"y\".txt")),
                                   SampleFile(QStringLiteral("zwei\nZeilen<&>.txt"))};
    const TExportColumns columns = Ostwerk::Test::AllColumns();
    for (const auto& [kind, separator] : {std::pair{TExportType::etCSVsemicolon, QLatin1Char(';')},
                                          std::pair{TExportType::etCSVcolon, QLatin1Char(',')},
                                          std::pair{TExportType::etCSVtab, QLatin1Char('\t')}}) {
        for (bool header : {true, false}) {
            Ostwerk::Test::RExportRun run;
            run.WithHeader = header;
            // The run's default encoding is etUTF8NoBOM.
            const QString text = DecodeFile(RunExport(kind, files, run).Bytes);
            std::vector<QStringList> records;
            // ReadCsv fails on an unclosed quote or on a line break outside quotes, which the name
            // with a newline would cause if it were left unquoted.
            ASSERT_TRUE(ReadCsv(text, separator, records)) << text.toStdString();
            // The header line adds one record ahead of the files.
            ASSERT_EQ(records.size(), files.size() + (header ? 1 : 0)) << text.toStdString();
            if (header) {
                EXPECT_EQ(records[0][0], QStringLiteral("Datei"));
            }
            for (size_t f = 0; f < files.size(); ++f) {
                const QStringList& record = records[f + (header ? 1 : 0)];
                ASSERT_EQ(record.size(), qsizetype(columns.size()));
                // Every cell must equal the file's unquoted cell text for that column.
                for (size_t c = 0; c < columns.size(); ++c)
                    EXPECT_EQ(record[qsizetype(c)], ExportCellText(files[f], columns[c].Index, true));
            }
        }
    }
}

// With three columns, the header line uses captions by default and field names with
// WithUseFieldnames. Records end in CRLF, and only the name is quoted, since only it holds ';'.
TEST(CsvExport, HeaderLineUsesCaptionsOrFieldNames) {
    Ostwerk::Test::RExportRun run;
    // Narrows the default all-column list to name, size and path.
    run.Source = [](RExportSource& source) {
        source.Columns =
            ExportedColumns({{rsFile, true}, {rsSize, true}, {rsPath, true}}, true, TViewType::vtList, false);
    };
    const std::vector<RFile> files{SampleFile(QStringLiteral("a;b.txt"), QStringLiteral("/tmp"))};
    EXPECT_EQ(DecodeFile(RunExport(TExportType::etCSVsemicolon, files, run).Bytes),
              QStringLiteral("Datei;Größe;Pfad\r\n\"a;b.txt\";120;/tmp\r\n"));
    run.WithUseFieldnames = true;
    EXPECT_TRUE(DecodeFile(RunExport(TExportType::etCSVsemicolon, files, run).Bytes)
                    .startsWith(QStringLiteral("Filename;Size;Path\r\n")));
}

// With etUnicode the bytes open with FF FE. Without files, the header case holds just one CRLF,
// the one ending the column line, and without a header nothing follows the byte order mark.
TEST(CsvExport, WithoutFilesOnlyTheColumnLineOrTheByteOrderMark) {
    Ostwerk::Test::RExportRun run;
    run.EncodingType = TEncodingType::etUnicode;
    const QByteArray withHeader = RunExport(TExportType::etCSVtab, {}, run).Bytes;
    EXPECT_TRUE(withHeader.startsWith("\xFF\xFE"));
    EXPECT_EQ(DecodeFile(withHeader).count(QStringLiteral("\r\n")), 1);
    run.WithHeader = false;
    EXPECT_EQ(RunExport(TExportType::etCSVtab, {}, run).Bytes, QByteArray("\xFF\xFE"));
}

// The etTXT kind writes path and name joined, one file per line, keeping ';', ',' and quotes as
// they are. With a header and field names, its single column line reads Filename.
TEST(FileListExport, OneFullNamePerLineNeverQuoted) {
    const std::vector<RFile> files{SampleFile(QStringLiteral("a;b.txt"), QStringLiteral("/x")),
                                   SampleFile(QStringLiteral("c,d.txt"), QStringLiteral("/x")),
                                   SampleFile(QStringLiteral("\"e\".txt"), QStringLiteral("/y"))};
    Ostwerk::Test::RExportRun run;
    run.WithHeader = false;
    run.EncodingType = TEncodingType::etUnicode;
    const QByteArray bytes = RunExport(TExportType::etTXT, files, run).Bytes;
    EXPECT_EQ(DecodeFile(bytes), QStringLiteral("/x/a;b.txt\r\n/x/c,d.txt\r\n/y/\"e\".txt\r\n"));
    run.WithHeader = true;
    run.WithUseFieldnames = true;
    EXPECT_TRUE(DecodeFile(RunExport(TExportType::etTXT, files, run).Bytes)
                    .startsWith(QStringLiteral("Filename\r\n")));
}

// The lossless decoding keeps the bytes E9 and FF, which are not valid UTF-8 here, so both ANSI
// and UTF-8 without a mark must write them back unchanged.
TEST(FileListExport, NamesThatAreNoValidUtf8KeepTheirBytesInTheSystemCodePage) {
    const QString name = DecodeUtf8Lossless(QByteArray("caf\xE9-\xFF.txt"));
    Ostwerk::Test::RExportRun run;
    run.WithHeader = false;
    for (TEncodingType encoding : {TEncodingType::etANSI, TEncodingType::etUTF8NoBOM}) {
        run.EncodingType = encoding;
        EXPECT_EQ(RunExport(TExportType::etTXT, {SampleFile(name, QStringLiteral("/d"))}, run).Bytes,
                  QByteArray("/d/caf\xE9-\xFF.txt\r\n"));
        // The first 14 bytes are the name field, the separator and the start of the upper-case
        // alternate name.
        EXPECT_EQ(RunExport(TExportType::etCSVsemicolon, {SampleFile(name, QStringLiteral("/d"))}, run)
                      .Bytes.left(14),
                  QByteArray("caf\xE9-\xFF.txt;CAF"));
    }
}

struct REncodingCase {
    TEncodingType Type;
    QByteArray Bytes; // of the line "Größe€" and its line break
};

TEST(FileListExport, EachEncodingWritesItsByteOrderMarkAndBytes) {
    // In the ASCII case, every character outside ASCII becomes '?'. The ANSI case expects the same
    // bytes as UTF-8 without a mark. The UTF-8 literals are split after \x9F because 'e' is a hex
    // digit and would join the escape. The UTF-16 cases pass their length, 24, which is 2 bytes of
    // mark plus 11 two-byte code units, since the embedded zero bytes would otherwise end the
    // literal.
    const std::vector<REncodingCase> cases{
        {TEncodingType::etASCII, QByteArray("/d/Gr??e?\r\n")},
        {TEncodingType::etANSI, QByteArray("/d/Gr\xC3\xB6\xC3\x9F"
                                           "e\xE2\x82\xAC\r\n")},
        {TEncodingType::etUTF8, QByteArray("\xEF\xBB\xBF/d/Gr\xC3\xB6\xC3\x9F"
                                           "e\xE2\x82\xAC\r\n")},
        {TEncodingType::etUTF8NoBOM, QByteArray("/d/Gr\xC3\xB6\xC3\x9F"
                                                "e\xE2\x82\xAC\r\n")},
        {TEncodingType::etUnicode, QByteArray("\xFF\xFE/\0d\0/\0G\0r\0\xF6\0\xDF\0e\0\xAC\x20\r\0\n\0", 24)},
        {TEncodingType::etUnicodeBE,
         QByteArray("\xFE\xFF\0/\0d\0/\0G\0r\0\xF6\0\xDF\0e\x20\xAC\0\r\0\n", 24)},
    };
    Ostwerk::Test::RExportRun run;
    run.WithHeader = false;
    for (const REncodingCase& c : cases) {
        run.EncodingType = c.Type;
        // Comparing the hex with spaces shows a mismatch byte by byte.
        EXPECT_EQ(
            RunExport(TExportType::etTXT, {SampleFile(QStringLiteral("Größe€"), QStringLiteral("/d"))}, run)
                .Bytes.toHex(' '),
            c.Bytes.toHex(' '))
            << EncodingTypeName(c.Type).toStdString();
    }
}

} // namespace
} // namespace Ostwerk
