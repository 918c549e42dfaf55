#pragma once
// Type names and icons of file types, as the desktop knows them.
#include <QString>
#include <QStringList>

namespace Ostwerk {

// Asks the desktop's type database for the type of a file with this extension (dot included),
// without touching the disk. The image index points into the process-wide icon-name list.
bool QueryFileTypeInfo(const QString& extension, int& imageIndex, QString& typeName);

// Asks the desktop's type database for the type of a folder, without touching the disk: every
// folder is a plain folder ("inode/directory", icon "folder"). False when the database lacks it.
bool QueryFolderTypeInfo(const QString& path, int& imageIndex, QString& typeName);

// The process-wide list of icon names; index 0 is the generic file icon. The UI turns it into
// theme icons. Indexes stay valid for the whole run.
QStringList IconNames();
// Index of an icon name in that list, added when new.
int IconIndex(const QString& iconName);

} // namespace Ostwerk
