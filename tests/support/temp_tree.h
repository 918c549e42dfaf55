#pragma once
// Builds small file trees in a temporary folder for tests and reads files back.
#include "support/qt_printers.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace Ostwerk::Test {

class TTempTree {
public:
    TTempTree();
    const QString& Root() const { return FRoot; }
    // Absolute path of a relative one.
    QString Path(const QString& relative) const;
    // Creates the file with its parent folders.
    QString AddFile(const QString& relative, const QByteArray& content = {});
    QString AddDir(const QString& relative);
    QString AddSymlink(const QString& relative, const QString& target);

private:
    QTemporaryDir FDir;
    QString FRoot;
};

// The file's bytes; "<unreadable>" when it cannot be read, so that a comparison fails visibly.
QByteArray ReadAll(const QString& path);

} // namespace Ostwerk::Test
