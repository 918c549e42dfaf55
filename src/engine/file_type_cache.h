#pragma once
// Type information of file extensions, asked of the desktop once per extension and run.
#include "engine/search_types.h"
#include "engine/thread_containers.h"

namespace Ostwerk {

// Taken around every query of the desktop's type database; always after a cache lock.
TFixedCriticalSection& ShellLock();

// The type information of a file extension (dot included); an empty extension is a plain "Datei".
bool GetFileTypeInfo(const QString& extension, RFileInfo& info);

} // namespace Ostwerk
