/*
 * Maps image indexes to desktop theme icons, extending its cache from the process-wide icon-name
 * list only when an index beyond the cache is asked for or the count is needed.
 */
#include "ui/app/system_image_list.h"

#include "platform/file_type_info.h"

#include <QApplication>
#include <QStyle>

namespace Ostwerk {

namespace {

QIcon ThemeIcon(const QString& name) {
    // Names starting with "folder" or "inode-" fall back to the style's folder icon, all others to
    // its file icon.
    const bool isFolder =
        name.startsWith(QLatin1String("folder")) || name.startsWith(QLatin1String("inode-"));
    const QIcon fallback =
        QApplication::style()->standardIcon(isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    return QIcon::fromTheme(name, fallback);
}

} // namespace

void TSystemImageList::Update() {
    // The name list only grows, and its indexes never change.
    const QStringList names = IconNames();
    // Only names beyond the cached count are turned into icons; cached ones are kept.
    for (qsizetype i = FIcons.size(); i < names.size(); ++i)
        FIcons << ThemeIcon(names[i]);
}

QIcon TSystemImageList::Icon(int imageIndex) {
    if (imageIndex < 0) return {};
    // An index still beyond the list after the update gives a null icon.
    if (imageIndex >= FIcons.size()) Update();
    return imageIndex < FIcons.size() ? FIcons[imageIndex] : QIcon();
}

int TSystemImageList::Count() {
    Update();
    return int(FIcons.size());
}

void TSystemImageList::Clear() {
    FIcons.clear();
}

TSystemImageList& GetSystemImageList() {
    static TSystemImageList list;
    // The post routine is registered once, and Qt runs it while the application object is being
    // destroyed.
    [[maybe_unused]] static const bool clearedAtEnd = [] {
        // Icons must go while the application that made them still exists.
        qAddPostRoutine([] { GetSystemImageList().Clear(); });
        return true;
    }();
    return list;
}

} // namespace Ostwerk
