/*
 * Builds column descriptions. RColumn::Create fills a table entry from its arguments. The column
 * list owns its columns through unique pointers and numbers each one by its position when it is
 * added.
 */
#include "ui/components/tree_columns.h"

namespace Ostwerk {

RColumn RColumn::Create(const QString& aCaption, const QString& aHint, int aWidth, int aMinWidth,
                        const QString& aFieldname, TColumnOptions aIncludeOptions,
                        TColumnOptions aExcludeOptions, TColumnAlignment aAlignment,
                        TColumnAlignment aCaptionAlignment) {
    RColumn c;
    c.Caption = aCaption;
    c.Hint = aHint;
    c.Width = aWidth;
    c.MinWidth = aMinWidth;
    c.Fieldname = aFieldname;
    c.IncludeOptions = aIncludeOptions;
    c.ExcludeOptions = aExcludeOptions;
    c.Alignment = aAlignment;
    c.CaptionAlignment = aCaptionAlignment;
    return c;
}

TqimVirtualTreeColumn* TqimVirtualTreeColumns::Add() {
    auto column = std::make_unique<TqimVirtualTreeColumn>();
    // The index is taken before the push, so the first column gets 0 and the n-th gets n-1.
    column->Index = Count();
    FColumns.push_back(std::move(column));
    return FColumns.back().get();
}

std::vector<TqimVirtualTreeColumn*> TqimVirtualTreeColumns::GetColumns(bool aOnlyVisible) const {
    std::vector<TqimVirtualTreeColumn*> result;
    result.reserve(FColumns.size());
    for (const auto& column : FColumns)
        if (!aOnlyVisible || column->Visible) result.push_back(column.get());
    return result;
}

// Looks only at the column after index. With 3 columns, index 2 gives next 3, which is not below
// Count(), so the result is false.
bool TqimVirtualTreeColumns::CanDragSplitter(int index) const {
    const int next = index + 1;
    return next < Count() && FColumns[size_t(next)]->Options.Has(TColumnOption::coResizable);
}

} // namespace Ostwerk
