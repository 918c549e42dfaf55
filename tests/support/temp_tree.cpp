/*
 * Builds files, folders and links below a QTemporaryDir and reads files back, throwing
 * std::runtime_error on any failed step so that a test's setup stops at the first one that broke.
 */
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace Ostwerk::Test {

// FRoot is copied from FDir, which is declared before it and so is already constructed here; a
// temporary folder that could not be made throws at once.
TTempTree::TTempTree() : FRoot(FDir.path()) {
    if (!FDir.isValid()) throw std::runtime_error("temporary folder not available");
}

QString TTempTree::Path(const QString& relative) const {
    return relative.isEmpty() ? FRoot : FRoot + QLatin1Char('/') + relative;
}

QString TTempTree::AddDir(const QString& relative) {
    const QString path = Path(relative);
    if (!QDir().mkpath(path)) throw std::runtime_error("cannot create folder");
    return path;
}

QString TTempTree::AddFile(const QString& relative, const QByteArray& content) {
    const QString path = Path(relative);
    // The mkpath result is not checked here; a parent folder that is missing shows up as the open
    // failure below.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write file");
    return path;
}

QString TTempTree::AddSymlink(const QString& relative, const QString& target) {
    const QString path = Path(relative);
    QDir().mkpath(QFileInfo(path).path());
    if (!QFile::link(target, path)) throw std::runtime_error("cannot create link");
    return path;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace Ostwerk::Test
