#pragma once
// The desktop's file manager as the interface texts name it: Windows' Explorer, or on Linux
// whichever file manager the desktop has.
#include <QString>

namespace Ostwerk {

#ifdef Q_OS_WIN
inline const QString FileManagerName = QStringLiteral("Windows-Explorer");
inline const QString FileManagerShortName = QStringLiteral("Explorer");
#else
inline const QString FileManagerName = QStringLiteral("Dateimanager");
inline const QString FileManagerShortName = QStringLiteral("Dateimanager");
#endif

} // namespace Ostwerk
