#pragma once
// Which texts the main window accepts as start directories and as name masks.
#include <QString>

namespace Ostwerk {

// Pieces split at ";" and ","; at least one piece, no control character and none of " < > | * ?.
bool IsValidPathList(const QString& text);
// Pieces split at ";" and ","; no control character and none of " / : < > \ |. Empty is valid.
bool IsValidMaskList(const QString& text);

// The messages of the checks, shown at the failing field.
extern const QString EmptyPathText;
extern const QString InvalidPathText;
extern const QString EmptyIncludeMaskText;
extern const QString InvalidPathMaskText;
extern const QString InvalidFileMaskText;

} // namespace Ostwerk
