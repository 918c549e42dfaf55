/*
 * Maps file extensions and folders to a type name and an icon index, using Qt's MIME database.
 * Icon names are kept in one process-wide list behind a mutex, so each name appears once and an
 * index, once handed out, keeps naming the same icon.
 */
#include "platform/file_type_info.h"

#include <QHash>
#include <QMimeDatabase>
#include <QMutex>

namespace Ostwerk {

namespace {

// Starts with the generic text icon at index 0; Names and Index stay in step, with each name at
// the position its Index entry gives.
struct TIconRegistry {
    QMutex Lock;
    QStringList Names{QStringLiteral("text-x-generic")};
    QHash<QString, int> Index{{QStringLiteral("text-x-generic"), 0}};
};

// Function-local statics are built once, on first use, and C++ makes that initialization
// thread-safe.
TIconRegistry& Icons() {
    static TIconRegistry registry;
    return registry;
}

const QMimeDatabase& Database() {
    static const QMimeDatabase database;
    return database;
}

} // namespace

int IconIndex(const QString& iconName) {
    TIconRegistry& icons = Icons();
    // The lookup and the insert happen under one lock, so two threads adding the same new name get
    // the same index.
    QMutexLocker guard(&icons.Lock);
    auto it = icons.Index.constFind(iconName);
    if (it != icons.Index.constEnd()) return it.value();
    icons.Names << iconName;
    icons.Index.insert(iconName, int(icons.Names.size() - 1));
    return int(icons.Names.size() - 1);
}

QStringList IconNames() {
    TIconRegistry& icons = Icons();
    QMutexLocker guard(&icons.Lock);
    // Returns a copy taken under the lock.
    return icons.Names;
}

bool QueryFileTypeInfo(const QString& extension, int& imageIndex, QString& typeName) {
    const QMimeDatabase& database = Database();
    // The base name "x" turns the extension into a file name that is matched by name only: ".pdf"
    // is looked up as "x.pdf".
    const QMimeType type = database.mimeTypeForFile(QStringLiteral("x") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) {
        // An extension the desktop does not know: named after the extension, as file managers do.
        const QString bare = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
        // ".abc" gives "ABC-Datei"; since both branches return true, the call always reports
        // success.
        typeName = bare.toUpper() + QStringLiteral("-Datei");
        imageIndex = IconIndex(QStringLiteral("application-octet-stream"));
        return true;
    }
    typeName = type.comment();
    const QString icon = type.iconName();
    // Types without an icon of their own fall back to the generic icon of their family.
    imageIndex = IconIndex(icon.isEmpty() ? type.genericIconName() : icon);
    return true;
}

// The desktop does not tell folders apart by their names.
bool QueryFolderTypeInfo(const QString& /*path*/, int& imageIndex, QString& typeName) {
    // The path is ignored, so every folder gets the same name and icon.
    const QMimeType type = Database().mimeTypeForName(QStringLiteral("inode/directory"));
    if (!type.isValid()) return false;
    typeName = type.comment(); // in the language of the default locale
    imageIndex = IconIndex(QStringLiteral("folder"));
    return true;
}

} // namespace Ostwerk
