#pragma once
// Result nodes and the directories they hang under in the flat and tree views.
#include <QString>

namespace Ostwerk {

// The type a result node carries in its tree model: a file node's index is its position in the
// window's file list, a directory node's index its entry in the view's directory list.
enum TResultNodeType { ntFile = 0, ntDirectory = 1 };

// The directory above a directory in the tree view; empty for a top node. "/" is the top node of
// every absolute path.
QString ParentDirectory(const QString& aDirectory);
// Caption of a directory node in the tree view: its last component; "/" for the root.
QString DirectoryCaption(const QString& aDirectory);

} // namespace Ostwerk
