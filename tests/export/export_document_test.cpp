// The XML and JSON documents, read back with QXmlStreamReader and RapidJSON's SAX reader.
#include "engine/text_codec.h"
#include "export/export_xml.h"
#include "export_fixture.h"
#include "export_readers.h"
#include "platform/lossless_utf8.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Ostwerk::Test::RJson;
using Ostwerk::Test::RunExport;
using Ostwerk::Test::RXml;
using Ostwerk::Test::SampleFile;

// Uses EXPECT, not ASSERT, so a parse failure is reported with the error and the first 2000 bytes
// while the test goes on with whatever root was read.
RXml ParseXml(const QByteArray& bytes) {
    RXml root;
    QString error;
    EXPECT_TRUE(Ostwerk::Test::ReadXml(bytes, root, error)) << error.toStdString() << "\n"
                                                            << bytes.left(2000).toStdString();
    return root;
}

// Works like ParseXml, but ReadJson gives no error text, so only the bytes are shown.
RJson ParseJson(const QByteArray& bytes) {
    RJson root;
    EXPECT_TRUE(Ostwerk::Test::ReadJson(bytes, root)) << bytes.left(2000).toStdString();
    return root;
}

// A search with 5 directories excluded, with dates and sizes unbounded, with two attributes to include.
void CountingSource(RExportSource& source) {
    source.GrepOptions.SearchOptions.AttributesInclude = {TFileAttribute::Hidden, TFileAttribute::System};
    source.Results.CountDirectoriesFound = 20;
    // Exported as -5 and added into CountDirectoriesAllowed, which the test below expects to be 20
    // + (-5) + 2 + 1 = 18.
    source.Results.CountDirectoriesExclude = 5;
    source.Results.CountDirectoriesInclude = 2;
    source.Results.CountDirectoriesError = 1;
    source.Results.CountFilesFound = 9;
    // Appears in the JSON results as Ready.
    source.Results.isReady = true;
}

// Expects the root qimApi with nine children in this order, a negative excluded count, and the
// four directory counts adding up to CountDirectoriesAllowed. It also expects empty texts for
// unbounded dates and sizes, and one element per file whose children are named after the column
// captions.
TEST(XmlExport, DocumentHoldsHeaderListsAndOneFileElementPerFile) {
    Ostwerk::Test::RExportRun run;
    run.Source = CountingSource;
    const RXml root = ParseXml(
        RunExport(TExportType::etXML,
                  {SampleFile(QStringLiteral("a.txt")), SampleFile(QStringLiteral("b&<c>.txt"))}, run)
            .Bytes);
    EXPECT_EQ(root.Name, QStringLiteral("qimApi"));
    EXPECT_EQ(root.ChildNames(),
              (QStringList{"ApiVersion", "Application", "ApplicationVersion", "CreateTimestamp",
                           "ExecuteTimestamp", "Params", "Results", "Columns", "Files"}));
    const RXml& results = *root.Child(QStringLiteral("Results"));
    EXPECT_EQ(results.Child(QStringLiteral("CountDirectoriesExclude"))->Text, QStringLiteral("-5"));
    qint64 sum = 0;
    for (const char* name : {"CountDirectoriesFound", "CountDirectoriesExclude", "CountDirectoriesInclude",
                             "CountDirectoriesError"})
        sum += results.Child(QLatin1String(name))->Text.toLongLong();
    EXPECT_EQ(sum, results.Child(QStringLiteral("CountDirectoriesAllowed"))->Text.toLongLong());
    const RXml& params = *root.Child(QStringLiteral("Params"));
    EXPECT_EQ(params.Child(QStringLiteral("SearchDateStartInclude"))->Text, QString());
    EXPECT_EQ(params.Child(QStringLiteral("SearchMinSizeInclude"))->Text, QString());
    const RXml& files = *root.Child(QStringLiteral("Files"));
    ASSERT_EQ(files.Children.size(), 2u);
    const RXml& second = files.Children[1];
    // Captions that are no XML names come back from their escapes.
    EXPECT_EQ(second.Child(QStringLiteral("Alt. Name"))->Text, QStringLiteral("B&<C>.TXT"));
    EXPECT_EQ(second.Child(QStringLiteral("Datei"))->Text, QStringLiteral("b&<c>.txt"));
    // FoundRows "3,17,18" from SampleFile comes out as one text, and AccessTime 0 comes out empty.
    EXPECT_EQ(second.Child(QStringLiteral("Zeilen"))->Text, QStringLiteral("3,17,18"));
    EXPECT_EQ(second.Child(QStringLiteral("Zugriffsdatum"))->Text, QString());
}

// Element names escape each character XML cannot take as _xHHHH_ with its hex code. The space
// gives _x0020_, and a leading digit 1 gives _x0031_. An underscore that would start a literal
// _x0041_ becomes _x005F_, so decoding returns the caption unchanged.
TEST(XmlExport, NamesAndTextsXmlCannotHoldStayWellFormed) {
    EXPECT_EQ(XmlElementName(QStringLiteral("Alt. Name")), QStringLiteral("Alt._x0020_Name"));
    EXPECT_EQ(XmlElementName(QStringLiteral("1st_x0041_")), QStringLiteral("_x0031_st_x005F_x0041_"));
    EXPECT_EQ(XmlElementNameDecoded(XmlElementName(QStringLiteral("1st_x0041_"))),
              QStringLiteral("1st_x0041_"));
    // Holds a control character, a lone surrogate and a byte kept by lossless decoding, none of
    // which XML text can hold. The check below expects each of them as U+FFFD, in UTF-8, ASCII and
    // UTF-16 big endian alike.
    const QString odd = QStringLiteral("ctl\x01-") + QChar(0xD800) + DecodeUtf8Lossless(QByteArray("-\xFF"));
    for (TEncodingType encoding :
         {TEncodingType::etUTF8, TEncodingType::etASCII, TEncodingType::etUnicodeBE}) {
        Ostwerk::Test::RExportRun run;
        run.EncodingType = encoding;
        run.Source = [](RExportSource& source) {
            source.Columns = ExportedColumns({{rsFile, true}, {rsFileAlt, true}, {rsSize, true}}, true,
                                             TViewType::vtList, true);
        };
        const RXml root =
            ParseXml(RunExport(TExportType::etXML, {SampleFile(odd + QStringLiteral("Größe"))}, run).Bytes);
        const RXml& file = root.Child(QStringLiteral("Files"))->Children.at(0);
        // Element names are read back decoded, so they are the captions again.
        EXPECT_EQ(file.ChildNames(), (QStringList{"Datei", "Alt. Name", "Größe"}));
        EXPECT_EQ(file.Children[0].Text, QStringLiteral("ctl\uFFFD-\uFFFD-\uFFFDGröße"));
    }
}

TEST(XmlExport, WithoutHeaderTheRootIsFilesAlsoWithoutAnyFile) {
    Ostwerk::Test::RExportRun run;
    run.WithHeader = false;
    EXPECT_EQ(ParseXml(RunExport(TExportType::etXML, {SampleFile(QStringLiteral("a"))}, run).Bytes).Name,
              QStringLiteral("Files"));
    const RXml empty = ParseXml(RunExport(TExportType::etXML, {}, run).Bytes);
    EXPECT_EQ(empty.Name, QStringLiteral("Files"));
    EXPECT_TRUE(empty.Children.empty());
}

// Indented output uses CRLF and two spaces per level, with no blank lines. Compact output keeps
// only the CRLF after the declaration and the final one.
TEST(XmlExport, CompactOutputHasNoIndentation) {
    const std::vector<RFile> files{SampleFile(QStringLiteral("a")), SampleFile(QStringLiteral("b"))};
    Ostwerk::Test::RExportRun run;
    const QByteArray indented = RunExport(TExportType::etXML, files, run).Bytes;
    EXPECT_TRUE(indented.contains("\r\n  <"));
    EXPECT_FALSE(indented.contains("\n\r\n")); // no empty line
    EXPECT_TRUE(indented.contains("?>\r\n<qimApi>"));
    run.Compression = true;
    const QByteArray compact = RunExport(TExportType::etXML, files, run).Bytes;
    EXPECT_EQ(compact.count("\r\n"), 2) << compact.toStdString(); // after the declaration and at the end
    EXPECT_EQ(ParseXml(compact).Child(QStringLiteral("Files"))->Children.size(), 2u);
}

// Files is one object that repeats the member File, so the reader keeps members in order with
// duplicates, and All collects them. Values keep JSON types: sizes and counts as numbers, flags as
// booleans, unset dates and bounds as null, found rows as a string array, and an empty attribute
// list as an empty array.
TEST(JsonExport, DocumentRepeatsFileMembersAndTypesItsValues) {
    Ostwerk::Test::RExportRun run;
    run.Source = CountingSource;
    const RJson root = ParseJson(
        RunExport(TExportType::etJSON,
                  {SampleFile(QStringLiteral("a.txt")), SampleFile(QStringLiteral("b\"\\.txt"))}, run)
            .Bytes);
    EXPECT_EQ(root.Names(), QStringList{"qimApi"});
    const RJson& api = root["qimApi"];
    EXPECT_EQ(api.Names(), (QStringList{"ApiVersion", "Application", "ApplicationVersion", "CreateTimestamp",
                                        "ExecuteTimestamp", "Params", "Results", "Columns", "Files"}));
    EXPECT_EQ(api["ExecuteTimestamp"].Kind, RJson::Null);
    const RJson& params = api["Params"];
    EXPECT_EQ(params["SearchAttributesInclude"].Strings(), (QStringList{"Hidden", "System"}));
    EXPECT_EQ(params["SearchAttributesExclude"].Kind, RJson::Array);
    EXPECT_TRUE(params["SearchAttributesExclude"].Items.empty());
    EXPECT_EQ(params["SearchDateEndInclude"].Kind, RJson::Null);
    EXPECT_EQ(params["SearchMaxSizeExclude"].Kind, RJson::Null);
    EXPECT_EQ(params["SearchWithSubDirs"].Kind, RJson::Bool);
    EXPECT_EQ(api["Results"]["CountDirectoriesExclude"].IntValue, -5);
    EXPECT_EQ(api["Results"]["Ready"].BoolValue, true);
    const std::vector<const RJson*> files = api["Files"].All(QStringLiteral("File"));
    ASSERT_EQ(files.size(), 2u);
    const RJson& second = *files[1];
    EXPECT_EQ(second["Datei"].Text, QStringLiteral("b\"\\.txt"));
    EXPECT_EQ(second["Größe"].Kind, RJson::Int);
    EXPECT_EQ(second["Größe"].IntValue, 120);
    EXPECT_EQ(second["Zeilen"].Strings(), (QStringList{"3", "17", "18"}));
    EXPECT_EQ(second["Zugriffsdatum"].Kind, RJson::Null);
    // CreateTime is set and so gives a string, while AccessTime 0 gives null.
    EXPECT_EQ(second["Erstelldatum"].Kind, RJson::String);
}

// By default, Columns maps each caption to its field name, as the encoding test checks with Größe
// to Size. With field names the pairs swap, and file members are named by field, so the alternate
// name sits under AltFilename.
TEST(JsonExport, FieldNamesSwapTheColumnEntriesAndNameTheValues) {
    Ostwerk::Test::RExportRun run;
    run.WithUseFieldnames = true;
    const RJson root =
        ParseJson(RunExport(TExportType::etJSON, {SampleFile(QStringLiteral("a.txt"))}, run).Bytes);
    EXPECT_EQ(root["qimApi"]["Columns"]["Filename"].Text, QStringLiteral("Datei"));
    EXPECT_EQ(root["qimApi"]["Files"]["File"]["AltFilename"].Text, QStringLiteral("A.TXT"));
}

TEST(JsonExport, WithoutHeaderOnlyFilesAndCompactOnOneLine) {
    Ostwerk::Test::RExportRun run;
    run.WithHeader = false;
    run.Compression = true;
    const QByteArray bytes = RunExport(TExportType::etJSON, {SampleFile(QStringLiteral("a"))}, run).Bytes;
    // Compact output holds exactly one line feed.
    EXPECT_EQ(bytes.count('\n'), 1);
    EXPECT_EQ(ParseJson(bytes).Names(), QStringList{"Files"});
    // Without a header and without files, the document is an object with no members.
    EXPECT_TRUE(ParseJson(RunExport(TExportType::etJSON, {}, run).Bytes).Members.empty());
    run.Compression = false;
    const QByteArray indented = RunExport(TExportType::etJSON, {SampleFile(QStringLiteral("a"))}, run).Bytes;
    EXPECT_GT(indented.count('\n'), 5);
    EXPECT_TRUE(indented.contains("[\"3\", \"17\", \"18\"]")); // arrays stay on one line
}

// The name mixes characters beyond Latin-1, one beyond the BMP and an invalid byte. Every encoding
// must read back to the same text, with the invalid byte as U+FFFD, so even the ASCII output has
// to carry these characters in a form the JSON reader turns back into them.
TEST(JsonExport, EveryEncodingParsesToTheSameNames) {
    const QString name = QStringLiteral("Größe€😀-") + DecodeUtf8Lossless(QByteArray("\xFF"));
    for (TEncodingType encoding :
         {TEncodingType::etASCII, TEncodingType::etANSI, TEncodingType::etUTF8, TEncodingType::etUTF8NoBOM,
          TEncodingType::etUnicode, TEncodingType::etUnicodeBE}) {
        Ostwerk::Test::RExportRun run;
        run.EncodingType = encoding;
        const QByteArray bytes = RunExport(TExportType::etJSON, {SampleFile(name)}, run).Bytes;
        // DecodeFile turns UTF-16 and code page output into text first, since ReadJson takes
        // UTF-8.
        const QByteArray utf8 = DecodeFile(bytes).toUtf8();
        const RJson root = ParseJson(utf8);
        EXPECT_EQ(root["qimApi"]["Files"]["File"]["Datei"].Text, QStringLiteral("Größe€😀-\uFFFD"))
            << EncodingTypeName(encoding).toStdString();
        EXPECT_EQ(root["qimApi"]["Columns"]["Größe"].Text, QStringLiteral("Size"));
    }
}

} // namespace
} // namespace Ostwerk
