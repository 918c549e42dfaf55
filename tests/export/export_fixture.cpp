/*
 * Runs one export into memory for the tests. RunExport fills a shared RExportSource with a default
 * search and every column, and lets the run's Source callback change it. It then wires RowMethod
 * to write each file through TFileRowWriter, and TargetMethod to a TMemoryTarget that fills the
 * returned output. SampleFile makes the fixed record whose values the tests expect back.
 */
#include "export_fixture.h"

#include <gtest/gtest.h>

namespace Ostwerk::Test {

TExportColumns AllColumns(bool aIsSearchInclude) {
    std::vector<RColumnState> states;
    for (int i = 0; i < ExportFieldCount; ++i)
        states.push_back({i, true});
    return ExportedColumns(states, true, TViewType::vtList, aIsSearchInclude);
}

RExportOutput RunExport(TExportType aExportType, const std::vector<RFile>& aFiles, const RExportRun& aRun) {
    RExportOutput output;
    auto source = std::make_shared<RExportSource>();
    source->GrepOptions.SearchOptions.Paths = QStringLiteral("/daten");
    source->GrepOptions.SearchOptions.SearchInclude = QStringLiteral("Treffer");
    source->Columns = AllColumns();
    // The callback runs after the defaults, so it can replace the column list before
    // AssignHeaderFillers is given the source.
    if (aRun.Source) aRun.Source(*source);
    std::unique_ptr<TExportParams> params = CreateExportParams(aExportType);
    params->WithHeader = aRun.WithHeader;
    params->WithUseFieldnames = aRun.WithUseFieldnames;
    params->WithColumns = true;
    AssignHeaderFillers(*params, IsDocumentKind(aExportType), source);
    // Both lambdas capture locals by reference, so they hold only while RunExport runs, which is
    // through DoExport.
    params->RowMethod = [&](TExportParams& p) {
        TFileRowWriter rows(p, *source);
        for (const RFile& file : aFiles)
            rows.Write(file);
    };
    params->TargetMethod = [&](TExportParams&) {
        return std::make_unique<TMemoryTarget>(output.Bytes, output.Committed);
    };
    params->PrepareAsync();
    params->EncodingType = aRun.EncodingType;
    params->Filename = QStringLiteral("Fyndra.out");
    // Compression reaches the params only through SelectFileMethod, which is set before
    // PrepareFile; PrepareFile must succeed before DoExport.
    params->SelectFileMethod = [&](TExportParams& p) { p.Compression = aRun.Compression; };
    EXPECT_TRUE(params->PrepareFile());
    params->DoExport();
    return output;
}

RFile SampleFile(const QString& aFilename, const QString& aPath) {
    RFile file;
    file.Path = aPath;
    file.Filename = aFilename;
    file.AlternateName = aFilename.toUpper();
    file.Extension = QStringLiteral(".txt");
    file.Size = 120;
    file.Attr = 0x02 | 0x04; // hidden and system
    file.CreateTime = EncodeDateTime(QDate(2024, 3, 1), QTime(8, 15, 30, 250));
    file.WriteTime = EncodeDateTime(QDate(2024, 3, 2), QTime(9, 0));
    // A zero access time is what the tests expect back as empty XML text and as JSON null.
    file.AccessTime = 0;
    file.FoundRows = QStringLiteral("3,17,18");
    file.Found = 4;
    file.Encoding = &TTextEncoding::Utf8();
    file.TypeName = QStringLiteral("Textdatei");
    return file;
}

} // namespace Ostwerk::Test
