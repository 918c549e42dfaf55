#pragma once
// Which texts the main window accepts as start directories and as name masks.
#include <QString>

namespace Ostwerk {

// Pieces split at ";" and ","; at least one piece, no control character and none of " < > | * ?.
bool IsValidPathList(const QString& text);
// Pieces split at ";" and ","; no control character and none of " / : < > \ |. Empty is valid.
bool IsValidMaskList(const QString& text);

// The message of the search's own mask compiler for the first piece it refuses; empty when the
// search will accept the list.
QString PathMaskError(const QString& text);
QString FileMaskError(const QString& text);
// The first start folder of the list ("~" being the home folder) that is not an existing folder;
// empty when all are. A folder that exists but cannot be read is searched and reported there.
QString MissingStartFolder(const QString& paths);
QString MissingFolderText(const QString& folder);
// Both sizes set and the minimum above the maximum: no file could match.
bool IsSizeRangeEmpty(quint64 minSize, quint64 maxSize);

// The messages of the checks, shown at the failing field.
extern const QString EmptyPathText;
extern const QString InvalidPathText;
extern const QString EmptyIncludeMaskText;
extern const QString InvalidPathMaskText;
extern const QString InvalidFileMaskText;
extern const QString MinAboveMaxText;

} // namespace Ostwerk
