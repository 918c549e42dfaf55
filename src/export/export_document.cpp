/*
 * Turns search results into the value lists an export writes: a fixed table of 15 file fields, the
 * columns chosen from the window's layout, header lists of api data, search options and counters,
 * and one list per file. AssignHeaderFillers stores the header fillers as callbacks on the export
 * params, each holding a shared RExportSource. TFileRowWriter fills and writes the file rows the
 * caller feeds it. A params object without a field separator is the plain file list, which reduces
 * both the columns and each row to the full file name.
 */
#include "export/export_document.h"

#include "engine/search_counters.h"
#include "platform/file_utils.h"

#include <cmath>

namespace Ostwerk {

namespace {

const QString FileListCaption = QStringLiteral("Datei");
const QString FileListFieldname = QStringLiteral("Filename");

// A null field separator is what marks the plain file list here.
bool IsFileList(const TExportParams& aExportParams) {
    return aExportParams.FieldSeparator().isNull();
}

// These columns hold values from the content search, and they stay out or empty when no include
// text is set.
bool IsSearchTextField(int aColumn) {
    return aColumn == rsFound || aColumn == rsFoundRows || aColumn == rsEncodingName ||
           aColumn == rsEncodingMIME;
}

// Called only for the three time columns; any column other than the create and write times gives
// the access time.
TDateTime FileTime(const RFile& aFile, int aColumn) {
    return aColumn == rsCreateTime  ? aFile.CreateTime
           : aColumn == rsWriteTime ? aFile.WriteTime
                                    : aFile.AccessTime;
}

} // namespace

// ExportedColumns looks up entries by column index, so the order here must match the rs column
// numbers. The table is built once, on first call.
const std::array<RResultField, ExportFieldCount>& ResultFields() {
    using V = TExportValueType;
    static const std::array<RResultField, ExportFieldCount> fields{{
        {QStringLiteral("Datei"), QStringLiteral("Filename"), V::vtString, true},
        {QStringLiteral("Alt. Name"), QStringLiteral("AltFilename"), V::vtString, false},
        {QStringLiteral("Anz."), QStringLiteral("SearchTextFound"), V::vtInt64, true},
        {QStringLiteral("Zeilen"), QStringLiteral("SearchTextLines"), V::vtArray, true},
        {QStringLiteral("Größe"), QStringLiteral("Size"), V::vtInt64, true},
        {QStringLiteral("Erstelldatum"), QStringLiteral("CreateTime"), V::vtDateTime, false},
        {QStringLiteral("Änderungsdatum"), QStringLiteral("WriteTime"), V::vtDateTime, true},
        {QStringLiteral("Zugriffsdatum"), QStringLiteral("AccessTime"), V::vtDateTime, false},
        {QStringLiteral("Attribute"), QStringLiteral("Attributes"), V::vtArray, true},
        {QStringLiteral("Erweiterung"), QStringLiteral("Extension"), V::vtString, true},
        {QStringLiteral("Typ"), QStringLiteral("FileType"), V::vtString, true},
        {QStringLiteral("Kodierung"), QStringLiteral("Encoding"), V::vtString, true},
        {QStringLiteral("MIME-Typ"), QStringLiteral("MIMEType"), V::vtString, true},
        {QStringLiteral("Verknüpfung"), QStringLiteral("SymLinks"), V::vtString, true},
        {QStringLiteral("Pfad"), QStringLiteral("Path"), V::vtString, true},
    }};
    return fields;
}

TExportColumns ExportedColumns(const std::vector<RColumnState>& aColumns, bool aWithColumns,
                               TViewType aViewType, bool aIsSearchInclude) {
    TExportColumns result;
    for (const RColumnState& column : aColumns) {
        // Indices outside the 15 fields are skipped, so unknown columns never reach ResultFields.
        if (column.Index < 0 || column.Index >= ExportFieldCount) continue;
        // A column is taken when it is visible, when aWithColumns is off, or when it is the path
        // outside the list view. For example, a hidden path column in the tree view is still
        // exported.
        const bool shown =
            column.Visible || !aWithColumns || (aViewType != TViewType::vtList && column.Index == rsPath);
        // Without include text, the search-text columns are dropped even when shown.
        if (!shown || (!aIsSearchInclude && IsSearchTextField(column.Index))) continue;
        const RResultField& field = ResultFields()[size_t(column.Index)];
        result.push_back({column.Index, field.Caption, field.Fieldname, field.ValueType});
    }
    return result;
}

void FillApiList(TExportValueList& aValueList, const RGrepOptions& aGrepOptions) {
    using V = TExportValueType;
    aValueList.Tag = QStringLiteral("qimApi");
    aValueList.Add(QStringLiteral("ApiVersion"), QStringLiteral("3.0"));
    aValueList.Add(QStringLiteral("Application"), QStringLiteral("Fyndra V.3"));
    aValueList.Add(QStringLiteral("ApplicationVersion"), ProgramFileVersion());
    // CreateTimestamp is the moment of export, while ExecuteTimestamp is the time kept in the grep
    // options.
    aValueList.Add(QStringLiteral("CreateTimestamp"), DateTimeFromQDateTime(QDateTime::currentDateTime()),
                   false, V::vtDateTime);
    aValueList.Add(QStringLiteral("ExecuteTimestamp"), aGrepOptions.Timestamp, false, V::vtDateTime);
}

void FillParamsList(TExportValueList& aValueList, const TExportParams& aExportParams,
                    const RSearchOptions& aOptions, const RExportTreeState& aTree) {
    using V = TExportValueType;
    TExportValueList& l = aValueList;
    l.Tag = QStringLiteral("Params");
    l.Add(QStringLiteral("SearchPaths"), aOptions.Paths);
    l.Add(QStringLiteral("SearchWithSubDirs"), aOptions.WithSubDirs);
    l.Add(QStringLiteral("SearchPathExcludeMask"), aOptions.PathExcludeMask);
    l.Add(QStringLiteral("SearchPathIncludeMask"), aOptions.PathIncludeMask);
    l.Add(QStringLiteral("SearchFileExcludeMask"), aOptions.FileExcludeMask);
    l.Add(QStringLiteral("SearchFileIncludeMask"), aOptions.FileIncludeMask);
    const QString comma = QStringLiteral(",");
    l.Add(QStringLiteral("SearchAttributesExclude"), AttributeNames(aOptions.AttributesExclude, comma),
          V::vtArray);
    l.Add(QStringLiteral("SearchAttributesInclude"), AttributeNames(aOptions.AttributesInclude, comma),
          V::vtArray);
    // Date limits are written without their fraction, so 45000.75 becomes 45000.
    const auto day = [](TDateTime value) { return std::trunc(value); };
    l.Add(QStringLiteral("SearchDateStartExclude"), day(aOptions.DateStartExclude), true, V::vtDate);
    l.Add(QStringLiteral("SearchDateEndExclude"), day(aOptions.DateEndExclude), true, V::vtDate);
    l.Add(QStringLiteral("SearchDateStartInclude"), day(aOptions.DateStartInclude), true, V::vtDate);
    l.Add(QStringLiteral("SearchDateEndInclude"), day(aOptions.DateEndInclude), true, V::vtDate);
    // Sizes go out unsigned, with the third argument set exactly when the limit is 0.
    const auto size = [&](const QString& name, qint64 value) { l.Add(name, quint64(value), value == 0); };
    size(QStringLiteral("SearchMinSizeExclude"), aOptions.MinSizeExclude);
    size(QStringLiteral("SearchMaxSizeExclude"), aOptions.MaxSizeExclude);
    size(QStringLiteral("SearchMinSizeInclude"), aOptions.MinSizeInclude);
    size(QStringLiteral("SearchMaxSizeInclude"), aOptions.MaxSizeInclude);
    l.Add(QStringLiteral("SearchTextExclude"), aOptions.SearchExclude);
    // Case and whole-word flags are written only when an exclude text exists. The include side
    // below follows the same rule and also carries the replace options.
    if (aOptions.IsSearchExclude()) {
        l.Add(QStringLiteral("SearchTextCaseSensitiveExclude"), aOptions.CaseSensitiveExclude);
        l.Add(QStringLiteral("SearchTextWholeWordExclude"), aOptions.WholeWordExclude);
    }
    l.Add(QStringLiteral("SearchTextInclude"), aOptions.SearchInclude);
    if (aOptions.IsSearchInclude()) {
        l.Add(QStringLiteral("SearchTextCaseSensitiveInclude"), aOptions.CaseSensitiveInclude);
        l.Add(QStringLiteral("SearchTextWholeWordInclude"), aOptions.WholeWordInclude);
        l.Add(QStringLiteral("SearchWithReplace"), aOptions.WithReplace);
        if (aOptions.WithReplace) l.Add(QStringLiteral("SearchReplace"), aOptions.Replace);
    }
    l.Add(QStringLiteral("WithFilter"), aExportParams.WithFilter);
    // Filter details appear only when filtering is part of the export, and the filter text only
    // when a filter is active.
    if (aExportParams.WithFilter) {
        l.Add(QStringLiteral("IsFiltered"), aTree.IsFiltered);
        if (aTree.IsFiltered) l.Add(QStringLiteral("FilterText"), aTree.FilterText);
    }
    l.Add(QStringLiteral("WithSelection"), aExportParams.WithSelection);
    l.Add(QStringLiteral("WithColumns"), aExportParams.WithColumns);
    l.Add(QStringLiteral("WithFieldnames"), aExportParams.WithUseFieldnames);
}

void FillResultsList(TExportValueList& aValueList, const TExportParams& aExportParams,
                     const RResults& aResults, bool aIsSearchInclude, const RExportTreeState& aTree) {
    TExportValueList& l = aValueList;
    l.Tag = QStringLiteral("Results");
    // Exclusions, inclusions and errors negated: the found count plus them gives the allowed count.
    const auto count = [&](const char* name, qint64 value) { l.Add(QString::fromLatin1(name), value); };
    // For each stage, the counters whose role is not Occurrences come first, then the stage's
    // allowed count, then its occurrence counters. The content stage is left out without include
    // text.
    for (const RAllowedCount& allowed : AllowedCounts) {
        if (allowed.Stage == TCounterStage::Content && !aIsSearchInclude) continue;
        const auto ofStage = [&](bool occurrences) {
            // Counter values are read through a member pointer into RResults, so one table drives
            // every stage.
            for (const RSearchCounter& counter : SearchCountersForExport)
                if (counter.Stage == allowed.Stage &&
                    (counter.Role == TCounterRole::Occurrences) == occurrences)
                    count(counter.ExportName,
                          counter.IsSubtracted() ? -(aResults.*counter.Field) : aResults.*counter.Field);
        };
        ofStage(false);
        count(allowed.ExportName, AllowedCount(aResults, allowed.Stage));
        ofStage(true);
    }
    const RResults& r = aResults;
    count("Milliseconds", qint64(r.CountMilliseconds));
    l.Add(QStringLiteral("Canceled"), r.isCanceled);
    l.Add(QStringLiteral("Ready"), r.isReady);
    // The filtered count needs both the filter option and an active filter, while the selected
    // count follows the selection setting alone.
    if (aExportParams.WithFilter && aTree.IsFiltered) count("FilteredCount", aTree.FilterCount);
    if (aTree.CheckSelection) count("SelectedCount", aTree.SelectedCount);
}

void FillColumnsList(TExportValueList& aValueList, const TExportParams& aExportParams,
                     const TExportColumns& aColumns) {
    aValueList.Tag = QStringLiteral("Columns");
    // With field names the pair swaps: the field name becomes the value's name and the caption
    // becomes its value. For example, ("Filename", "Datei") is written instead of ("Datei",
    // "Filename").
    const bool swap = aExportParams.WithUseFieldnames;
    // The file list has one column, whatever aColumns holds.
    if (IsFileList(aExportParams)) {
        aValueList.Add(swap ? FileListFieldname : FileListCaption,
                       swap ? FileListCaption : FileListFieldname);
        return;
    }
    for (const RExportColumn& column : aColumns)
        aValueList.Add(swap ? column.Fieldname : column.Caption, swap ? column.Caption : column.Fieldname);
}

QString ExportCellText(const RFile& aFile, int aColumn, bool aIsSearchInclude) {
    // Search-text columns yield empty text when no include text was searched, so a row still has a
    // value for each column.
    if (!aIsSearchInclude && IsSearchTextField(aColumn)) return {};
    switch (aColumn) {
    case rsFile:
        return aFile.Filename;
    case rsFileAlt:
        return aFile.AlternateName;
    case rsFound:
        return QString::number(aFile.Found);
    case rsFoundRows:
        return aFile.FoundRows;
    case rsSize:
        return QString::number(aFile.Size);
    case rsCreateTime:
    case rsWriteTime:
    case rsAccessTime:
        // All three times share one ISO format, and FileTime picks the field.
        return IsoDateTimeText(FileTime(aFile, aColumn), false);
    case rsAttr:
        return aFile.AttrStringLong();
    case rsExtension:
        return aFile.Extension;
    case rsFiletype:
        return aFile.TypeName;
    case rsEncodingName:
        return aFile.EncodingHint();
    case rsEncodingMIME:
        return aFile.MIMEHint();
    case rsSymLink:
        return aFile.SymLink;
    case rsPath:
        return aFile.Path;
    // Unknown columns give empty text.
    default:
        return {};
    }
}

void FillRowList(TExportValueList& aValueList, const RFile& aFile, const TExportParams& aExportParams,
                 const TExportColumns& aColumns, bool aIsSearchInclude) {
    aValueList.Tag = QStringLiteral("File");
    const bool swap = aExportParams.WithUseFieldnames;
    // A file-list row holds only the full path with the file name.
    if (IsFileList(aExportParams)) {
        aValueList.Add(swap ? FileListFieldname : FileListCaption, aFile.PathFileName());
        return;
    }
    for (const RExportColumn& column : aColumns)
        aValueList.Add(swap ? column.Fieldname : column.Caption,
                       ExportCellText(aFile, column.Index, aIsSearchInclude), column.ValueType);
}

// Each lambda copies aSource, so the source stays alive as long as the params hold the callbacks,
// even after the caller drops its pointer.
void AssignHeaderFillers(TExportParams& aExportParams, bool aIsDocument,
                         std::shared_ptr<const RExportSource> aSource) {
    aExportParams.ColumnsMethod = [aSource](TExportValueList& list, TExportParams& params) {
        FillColumnsList(list, params, aSource->Columns);
    };
    // Non-document exports get only the columns filler.
    if (!aIsDocument) return;
    aExportParams.ApiMethod = [aSource](TExportValueList& list, TExportParams&) {
        FillApiList(list, aSource->GrepOptions);
    };
    aExportParams.ParamsMethod = [aSource](TExportValueList& list, TExportParams& params) {
        FillParamsList(list, params, aSource->GrepOptions.SearchOptions, aSource->Tree);
    };
    aExportParams.ResultsMethod = [aSource](TExportValueList& list, TExportParams& params) {
        FillResultsList(list, params, aSource->Results, aSource->GrepOptions.SearchOptions.IsSearchInclude(),
                        aSource->Tree);
    };
}

// Only references are kept, so the params and the source must outlive the writer.
TFileRowWriter::TFileRowWriter(TExportParams& aExportParams, const RExportSource& aSource)
    : FParams(aExportParams), FSource(aSource) {}

void TFileRowWriter::Write(const RFile& aFile) {
    // The list is cleared and reused, so each row starts empty.
    FList.Clear();
    FillRowList(FList, aFile, FParams, FSource.Columns, FSource.GrepOptions.SearchOptions.IsSearchInclude());
    // Only the first row passes the tag "Files"; later rows pass an empty tag.
    FParams.WriteRow(FList, FFirst ? QStringLiteral("Files") : QString());
    FFirst = false;
}

} // namespace Ostwerk
