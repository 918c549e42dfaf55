#pragma once
// Sort order of the result nodes. Each sort computes one key per node first, so that sorting
// hundreds of thousands of rows compares integers instead of collating texts. Keys rank a node
// among its siblings: nodes of different parents are never compared.
//
// Order: directories before files; two directories compare in column 0 only (flat view: as paths,
// tree view: their texts ignoring case), elsewhere they are equal; two files compare by the
// column's value, and when equal in a column other than 0 by their names ignoring case. Texts
// compare in the user's locale ignoring case, except encoding and MIME names (exactly); names and
// paths compare with ComparePaths.
#include "engine/compact_files.h"
#include "ui/components/tree_model.h"

#include <functional>
#include <vector>

namespace Ostwerk {

struct RResultSortInput {
    const TqimTreeModel& Model;                // node types and indexes (TResultNodeType)
    const TCompactFiles& Files;                // file nodes' records
    std::function<QString(int)> DirectoryText; // a directory node's path by its index
    bool DirectoriesAsPaths = false;           // flat view
};

// The comparison for one sort of the given column, valid until nodes are added or removed.
TqimTreeModel::TCompareFunc PrepareResultCompare(const RResultSortInput& aInput, int aColumn);

} // namespace Ostwerk
