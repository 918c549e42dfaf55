#include "ui/result/result_paths.h"

namespace Ostwerk {

namespace {

// Only "/" separates: a backslash is part of a Linux file name.
QStringView WithoutTrailingSlashes(QStringView path) {
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString ParentDirectory(const QString& aDirectory) {
    const QStringView path = WithoutTrailingSlashes(aDirectory);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (path.isEmpty() || slash < 0) return {}; // the root itself, or a name without folder
    if (slash == 0) return QStringLiteral("/");
    return path.left(slash).toString();
}

QString DirectoryCaption(const QString& aDirectory) {
    const QStringView path = WithoutTrailingSlashes(aDirectory);
    if (path.isEmpty()) return aDirectory.isEmpty() ? QString() : QStringLiteral("/");
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toString();
}

} // namespace Ostwerk
