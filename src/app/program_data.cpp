/*
 * Picks a data path, e.g. "/usr/bin" and "help" give "/usr/share/fyndra/help" when only that
 * exists; cleanPath resolves the "..".
 */
#include "app/program_data.h"

#include <QDir>
#include <QFileInfo>

namespace Ostwerk {

QString ProgramDataPath(const QString& name, const QString& programFolder) {
    const QString beside = QDir(programFolder).filePath(name);
    if (QFileInfo::exists(beside)) return beside;
    const QString shared = QDir::cleanPath(programFolder + QStringLiteral("/../share/fyndra/") + name);
    return QFileInfo::exists(shared) ? shared : beside;
}

} // namespace Ostwerk
