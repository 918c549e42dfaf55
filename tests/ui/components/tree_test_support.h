#pragma once
// A tree over a fixed table of rows: each row gives its parent row (-1 for the top level) and
// its cell texts.
#include "ui/components/virtual_string_tree.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace Ostwerk::TestTree {

struct RRow {
    int Parent;
    QStringList Cells;
};

// Rows must list parents before their children; node handles then equal row numbers.
inline void Fill(TqimVirtualStringTree& tree, std::shared_ptr<std::vector<RRow>> rows, int columns) {
    for (int c = 0; c < columns; ++c)
        tree.AddOtherColumn(QStringLiteral("Spalte %1").arg(c), QString(), 80, 20, QStringLiteral("f%1").arg(c));
    tree.Model()->OnGetText = [rows, &tree](TNode node, int column) {
        return (*rows)[size_t(tree.Model()->NodeIndex(node))].Cells.value(column);
    };
    tree.Model()->BeginBuild();
    for (size_t i = 0; i < rows->size(); ++i) tree.Model()->AddNode((*rows)[i].Parent, int(i));
    tree.Model()->EndBuild();
}

inline std::shared_ptr<std::vector<RRow>> FlatRows(int count, const std::vector<int>& hits) {
    auto rows = std::make_shared<std::vector<RRow>>();
    for (int i = 0; i < count; ++i) rows->push_back({-1, {QStringLiteral("zeile %1").arg(i), QString()}});
    for (int hit : hits) (*rows)[size_t(hit)].Cells[1] = QStringLiteral("ein Treffer");
    return rows;
}

} // namespace Ostwerk::TestTree
