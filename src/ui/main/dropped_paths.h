#pragma once
// What the path and mask fields of the main window take from files and folders dropped on them.
// Each gives the field's new text; an empty text leaves the field as it is.
#include <QString>
#include <QStringList>

namespace Ostwerk {

// The folders: a file gives its folder. Sorted, letter case ignored, each once, joined by ",".
QString DroppedPathsText(const QStringList& aFiles);
// The names of the folders (a file gives its folder's name; a root has none), joined by ",".
QString DroppedPathMasksText(const QStringList& aFiles);
// The names of the files; folders are left out. Joined by ",".
QString DroppedFileMasksText(const QStringList& aFiles);

} // namespace Ostwerk
