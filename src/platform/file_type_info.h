#pragma once
// Type names and icons of file types, as the desktop knows them.
#include <QString>
#include <QStringList>

namespace Ostwerk {

// Asks the desktop's type database for the type of a file with this extension (dot included),
// without touching the disk. The image index points into the process-wide icon-name list.
bool QueryFileTypeInfo(const QString& extension, int& imageIndex, QString& typeName);

// The process-wide list of icon names; index 0 is the generic file icon. The UI turns it into
// theme icons. Indexes stay valid for the whole run.
QStringList IconNames();
// Index of an icon name in that list, added when new.
int IconIndex(const QString& iconName);

} // namespace Ostwerk
