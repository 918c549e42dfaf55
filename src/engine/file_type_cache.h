#pragma once
// Type information of file extensions and folders, asked of the desktop once per key and run.
#include "engine/search_types.h"
#include "engine/thread_containers.h"

namespace Ostwerk {

// Taken around every query of the desktop's type database; always after a cache lock.
TFixedCriticalSection& ShellLock();

// The type information of a file extension (dot included); an empty extension is a plain "Datei".
bool GetFileTypeInfo(const QString& extension, RFileInfo& info);

// The type information of a folder, cached by the path as passed. A failing query gives false with
// image index 0 and is not cached, so it is asked again next time.
bool GetFolderTypeInfo(const QString& path, RFileInfo& info);

} // namespace Ostwerk
