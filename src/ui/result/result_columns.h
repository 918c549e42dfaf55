#pragma once
// The columns of the result list: the 15 file columns in the order of TFileSortFields, then the
// counter column.
#include "engine/search_types.h"
#include "ui/components/tree_columns.h"

#include <array>

namespace Ostwerk {

inline constexpr int ResultFileColumnCount = 15;
inline constexpr int CounterColumn = 15;
inline constexpr int ResultColumnCount = 16;

struct RResultColumn {
    RColumn Column;
    bool VisibleAtFirst = true;
};

const std::array<RResultColumn, ResultColumnCount>& ResultColumns();

// Occurrences, lines, encoding and MIME type mean something only in a search with include text.
bool IsSearchTextColumn(int column);

} // namespace Ostwerk
