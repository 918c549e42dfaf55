#pragma once
// Display texts and hints of the result columns, computed from one file record.
#include "engine/compact_files.h"
#include "engine/found_rows_code.h"
#include "engine/search_types.h"

#include <QString>
#include <QStringList>

namespace Ostwerk {

// Columns 0 to 14; other columns give an empty text.
QString CellText(const RFile& aFile, int aColumn);
QString CellHint(const RFile& aFile, int aColumn);

// The hint of the line column: at most 20 lines, each with its number and text.
QString FoundRowsHint(const RFile& aFile);
inline constexpr int MaxHintRows = MaxShownRows;
inline constexpr int MaxHintRowLength = MaxShownRowLength;

} // namespace Ostwerk
