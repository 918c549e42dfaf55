// How an export reaches its file: the old file stays until the new one is complete, a failure
// leaves it as it was; and a seeded random round trip through every format.
#include "base/errors.h"
#include "engine/text_codec.h"
#include "export_fixture.h"
#include "export_readers.h"
#include "platform/lossless_utf8.h"
#include "support/temp_tree.h"

#include "support/qt_printers.h"
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Ostwerk::Test::SampleFile;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A file target whose writes fail after the first block, as a full disk would.
class TFailingTarget : public TFileExportTarget {
public:
    using TFileExportTarget::TFileExportTarget;
    void Write(const char* data, qsizetype size) override {
        if (++FWrites > 1) throw EInOutError(QStringLiteral("Auf dem Datenträger ist kein Platz mehr"));
        TFileExportTarget::Write(data, size);
    }

private:
    int FWrites = 0;
};

void Export(const QString& aFilename, int aFiles, bool aFail) {
    auto params = CreateExportParams(TExportType::etXML);
    auto source = std::make_shared<RExportSource>();
    source->Columns = Ostwerk::Test::AllColumns();
    AssignHeaderFillers(*params, true, source);
    params->WithHeader = true;
    params->RowMethod = [&](TExportParams& p) {
        TFileRowWriter rows(p, *source);
        for (int i = 0; i < aFiles; ++i)
            rows.Write(SampleFile(QStringLiteral("f%1.txt").arg(i)));
    };
    if (aFail)
        params->TargetMethod = [](TExportParams& p) { return std::make_unique<TFailingTarget>(p.Filename); };
    params->Filename = aFilename;
    params->PrepareAsync();
    ASSERT_TRUE(params->PrepareFile());
    params->DoExport();
}

TEST(ExportWrite, AnExistingFileIsReplacedOnlyByACompleteExport) {
    Ostwerk::Test::TTempTree folder;
    const QString target = folder.AddFile(QStringLiteral("Fyndra.xml"), QByteArray(200000, 'x'));
    EXPECT_THROW(Export(target, 2000, true), EInOutError);
    EXPECT_EQ(ReadAll(target), QByteArray(200000, 'x'));
    EXPECT_EQ(QDir(folder.Root()).entryList(QDir::Files | QDir::Hidden), QStringList{"Fyndra.xml"});

    Export(target, 2, false);
    Ostwerk::Test::RXml root;
    QString error;
    EXPECT_TRUE(Ostwerk::Test::ReadXml(ReadAll(target), root, error)) << error.toStdString();
    EXPECT_FALSE(ReadAll(target).contains("xxx"));
    EXPECT_EQ(QDir(folder.Root()).entryList(QDir::Files | QDir::Hidden), QStringList{"Fyndra.xml"});
}

// Random names mixing separators, quotes, markup, line breaks, non-ASCII and invalid bytes (lone
// continuation bytes, which no neighbour can turn into a valid sequence, as in a real listing).
QString RandomName(QRandomGenerator& random) {
    static const QStringList pieces{"a",  "Z", ";", ",", "\t", "\"",      "'",   "<",  ">", "&", "\n",
                                    "\r", " ", "ä", "€", "😀",  "_x0041_", "]]>", "\\", "{", "}"};
    QString name;
    const int length = 1 + int(random.bounded(12));
    for (int i = 0; i < length; ++i) {
        if (random.bounded(10) == 0)
            name += DecodeUtf8Lossless(QByteArray(1, char(0x80 + random.bounded(0x40))));
        else
            name += pieces[qsizetype(random.bounded(pieces.size()))];
    }
    return name;
}

TEST(ExportWrite, RandomNamesRoundTripThroughEveryFormat) {
    QRandomGenerator random(20261213);
    std::vector<RFile> files;
    // A leading quote stays unquoted when the separator is missing, which no CSV reader takes as
    // plain text; the names start with a letter.
    for (int i = 0; i < 3000; ++i)
        files.push_back(
            SampleFile(QStringLiteral("n") + RandomName(random), QStringLiteral("/p/") + RandomName(random)));
    Ostwerk::Test::RExportRun run;
    run.WithHeader = false;
    run.Source = [](RExportSource& source) {
        source.Columns = ExportedColumns({{rsFile, true}, {rsPath, true}}, true, TViewType::vtList, true);
    };
    for (TEncodingType encoding : {TEncodingType::etUTF8NoBOM, TEncodingType::etUnicode}) {
        run.EncodingType = encoding;
        for (const auto& [kind, separator] : {std::pair{TExportType::etCSVsemicolon, QLatin1Char(';')},
                                              std::pair{TExportType::etCSVtab, QLatin1Char('\t')}}) {
            std::vector<QStringList> records;
            ASSERT_TRUE(Ostwerk::Test::ReadCsv(DecodeFile(Ostwerk::Test::RunExport(kind, files, run).Bytes),
                                               separator, records));
            ASSERT_EQ(records.size(), files.size());
            for (size_t i = 0; i < files.size(); ++i)
                ASSERT_EQ(records[i], (QStringList{files[i].Filename, files[i].Path})) << i;
        }
        Ostwerk::Test::RXml xml;
        QString error;
        ASSERT_TRUE(Ostwerk::Test::ReadXml(Ostwerk::Test::RunExport(TExportType::etXML, files, run).Bytes,
                                           xml, error))
            << error.toStdString();
        Ostwerk::Test::RJson json;
        ASSERT_TRUE(Ostwerk::Test::ReadJson(
            DecodeFile(Ostwerk::Test::RunExport(TExportType::etJSON, files, run).Bytes).toUtf8(), json));
        const std::vector<const Ostwerk::Test::RJson*> rows = json["Files"].All(QStringLiteral("File"));
        ASSERT_EQ(xml.Children.size(), files.size());
        ASSERT_EQ(rows.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            // Both hold U+FFFD for what they cannot carry; XML also for control characters.
            ASSERT_EQ(xml.Children[i].Child(QStringLiteral("Datei"))->Text,
                      DocumentText(files[i].Filename, true))
                << i;
            ASSERT_EQ((*rows[i])["Datei"].Text, DocumentText(files[i].Filename)) << i;
        }
    }
}

} // namespace
} // namespace Ostwerk
