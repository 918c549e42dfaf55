/*
 * Converts dropped paths into the comma-joined text of the path and mask fields. For the path and
 * path-mask fields a file stands for its folder through FolderOf, while the file-mask field keeps
 * only the names of existing files. JoinItems quotes any item that would otherwise be split at a
 * separator.
 */
#include "ui/main/dropped_paths.h"

#include "app/quoted_list.h"

#include <QDir>
#include <QFileInfo>

namespace Ostwerk {

namespace {

// A name holding a list separator or a quote is quoted, so that the search takes it as one item.
QString JoinItems(const QStringList& aItems) {
    QStringList items;
    for (const QString& item : aItems) {
        const bool special = item.contains(QLatin1Char(',')) || item.contains(QLatin1Char(';')) ||
                             item.contains(QLatin1Char('"'));
        items.append(special ? QuotedText(item) : item);
    }
    return items.join(QLatin1Char(','));
}

QString FolderOf(const QString& aPath) {
    const QFileInfo info(aPath);
    // Anything that is not an existing file, including a missing path, is taken as a folder as
    // given; cleanPath drops a trailing slash and dot segments, e.g. "/a/b/" gives "/a/b".
    return QDir::cleanPath(info.isFile() ? info.absolutePath() : aPath);
}

} // namespace

QString DroppedPathsText(const QStringList& aFiles) {
    QStringList folders;
    for (const QString& file : aFiles)
        folders.append(FolderOf(file));
    // Sorting case-insensitively puts case variants next to each other, so comparing with the last
    // kept entry is enough to drop duplicates: "/A" and "/a" keep only the first in sort order.
    folders.sort(Qt::CaseInsensitive);
    QStringList unique;
    for (const QString& folder : folders)
        if (unique.isEmpty() || unique.back().compare(folder, Qt::CaseInsensitive) != 0)
            unique.append(folder);
    return JoinItems(unique);
}

QString DroppedPathMasksText(const QStringList& aFiles) {
    QStringList names;
    for (const QString& file : aFiles)
        if (const QString name = QFileInfo(FolderOf(file)).fileName(); !name.isEmpty()) names.append(name);
    return JoinItems(names);
}

QString DroppedFileMasksText(const QStringList& aFiles) {
    QStringList names;
    for (const QString& file : aFiles)
        if (const QFileInfo info(file); info.isFile()) names.append(info.fileName());
    return JoinItems(names);
}

} // namespace Ostwerk
