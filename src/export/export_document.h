#pragma once
// What the result exports hold: the header lists, the exported columns and one row per file,
// filled by the same code for the window and the command line.
#include "engine/search_types.h"
#include "export/export_params.h"
#include "settings/search_history.h"
#include "settings/settings_defs.h"

#include <array>
#include <memory>
#include <vector>

namespace Ostwerk {

// The 15 file columns of a result: caption, field name, value type, shown in a new window.
struct RResultField {
    QString Caption;
    QString Fieldname;
    TExportValueType ValueType;
    bool VisibleAtFirst;
};
inline constexpr int ExportFieldCount = 15;
const std::array<RResultField, ExportFieldCount>& ResultFields();

struct RExportColumn {
    int Index = 0;
    QString Caption;
    QString Fieldname;
    TExportValueType ValueType = TExportValueType::vtString;
};
using TExportColumns = std::vector<RExportColumn>;

// A column of the list as the window shows it, in the list's column order.
struct RColumnState {
    int Index = 0;
    bool Visible = true;
};
// The columns an export writes: file columns only; visible ones when aWithColumns (the path
// always in the flat and tree views, which show it as directory nodes); the search-text columns
// only with an include text.
TExportColumns ExportedColumns(const std::vector<RColumnState>& aColumns, bool aWithColumns,
                               TViewType aViewType, bool aIsSearchInclude);

// The list's filter and selection as the header reports them.
struct RExportTreeState {
    bool IsFiltered = false;
    QString FilterText;
    qint64 FilterCount = 0;
    qint64 SelectedCount = 0;
    bool CheckSelection = false; // the selection option's setting
};

// Everything the fillers read; it does not change during an export.
struct RExportSource {
    RGrepOptions GrepOptions;
    RResults Results; // counters only
    TExportColumns Columns;
    RExportTreeState Tree;
};

void FillApiList(TExportValueList& aValueList, const RGrepOptions& aGrepOptions);
void FillParamsList(TExportValueList& aValueList, const TExportParams& aExportParams,
                    const RSearchOptions& aOptions, const RExportTreeState& aTree);
void FillResultsList(TExportValueList& aValueList, const TExportParams& aExportParams,
                     const RResults& aResults, bool aIsSearchInclude, const RExportTreeState& aTree);
// The file list (no separator) has the single column "Datei".
void FillColumnsList(TExportValueList& aValueList, const TExportParams& aExportParams,
                     const TExportColumns& aColumns);
void FillRowList(TExportValueList& aValueList, const RFile& aFile, const TExportParams& aExportParams,
                 const TExportColumns& aColumns, bool aIsSearchInclude);
// The value a file exports in a column; without include text the search-text columns are empty.
QString ExportCellText(const RFile& aFile, int aColumn, bool aIsSearchInclude);

// Assigns the header fillers: the columns for every kind, the api, params and results lists for
// documents (XML, JSON). The rows are the caller's: it walks its files with a TFileRowWriter.
void AssignHeaderFillers(TExportParams& aExportParams, bool aIsDocument,
                         std::shared_ptr<const RExportSource> aSource);

// Writes one row per file; the first row opens "Files".
class TFileRowWriter {
public:
    TFileRowWriter(TExportParams& aExportParams, const RExportSource& aSource);
    void Write(const RFile& aFile);

private:
    TExportParams& FParams;
    const RExportSource& FSource;
    TExportValueList FList; // reused for every row
    bool FFirst = true;
};

} // namespace Ostwerk
