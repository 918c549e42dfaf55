#pragma once
// Column descriptions of the virtual string tree: owners keep RColumn tables, the tree keeps
// TqimVirtualTreeColumn objects in position order.
#include "export/export_value_type.h"

#include <QString>
#include <memory>
#include <vector>

namespace Ostwerk {

enum class TColumnOption {
    coResizable = 1,
    coFixed = 2,
    coAllowFocus = 4,
    coEditable = 8,
    coAutoSpring = 16,
    coShowDropMark = 32,
    coUseCaptionAlignment = 64,
};

struct TColumnOptions {
    unsigned Bits = 0;
    bool Has(TColumnOption o) const { return (Bits & unsigned(o)) != 0; }
    TColumnOptions& Include(TColumnOption o) {
        Bits |= unsigned(o);
        return *this;
    }
    TColumnOptions& Exclude(TColumnOption o) {
        Bits &= ~unsigned(o);
        return *this;
    }
};

enum class TColumnAlignment { taLeftJustify, taRightJustify, taCenter };

struct RColumn {
    QString Caption;
    QString Hint;
    int Width = 0;
    int MinWidth = 0;
    QString Fieldname;
    TExportValueType ValueType = TExportValueType::vtString;
    TColumnOptions IncludeOptions;
    TColumnOptions ExcludeOptions;
    TColumnAlignment Alignment = TColumnAlignment::taLeftJustify;
    TColumnAlignment CaptionAlignment = TColumnAlignment::taLeftJustify;

    static RColumn Create(const QString& aCaption, const QString& aHint, int aWidth, int aMinWidth,
                          const QString& aFieldname, TColumnOptions aIncludeOptions = {},
                          TColumnOptions aExcludeOptions = {},
                          TColumnAlignment aAlignment = TColumnAlignment::taLeftJustify,
                          TColumnAlignment aCaptionAlignment = TColumnAlignment::taLeftJustify);
};

class TqimVirtualTreeColumn {
public:
    int Index = 0; // position; columns are not draggable, so index and position agree
    QString Caption;
    QString Hint;
    int Width = 0;
    int MinWidth = 0;
    QString Fieldname;
    TColumnOptions Options;
    TColumnAlignment Alignment = TColumnAlignment::taLeftJustify;
    TColumnAlignment CaptionAlignment = TColumnAlignment::taLeftJustify;
    bool Visible = true; // kept in line with the header by the tree
};

class TqimVirtualTreeColumns {
public:
    int Count() const { return int(FColumns.size()); }
    TqimVirtualTreeColumn* operator[](int index) const { return FColumns.at(size_t(index)).get(); }
    TqimVirtualTreeColumn* Add();
    void Clear() { FColumns.clear(); }
    // All columns, or only the visible ones, in position order.
    std::vector<TqimVirtualTreeColumn*> GetColumns(bool aOnlyVisible) const;
    // The splitter right of a column may be dragged only when a resizable column follows it.
    bool CanDragSplitter(int index) const;

private:
    std::vector<std::unique_ptr<TqimVirtualTreeColumn>> FColumns;
};

} // namespace Ostwerk
