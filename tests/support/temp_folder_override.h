#pragma once
// Points the temporary folder of the process at a test's own folder while it lives, so that
// leftovers can be seen.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Ostwerk::Test {

class TTempFolderOverride {
public:
    explicit TTempFolderOverride(const QString& folder)
        : FHad(qEnvironmentVariableIsSet("TMPDIR")), FOld(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", folder.toLocal8Bit());
    }
    ~TTempFolderOverride() {
        if (FHad)
            qputenv("TMPDIR", FOld);
        else
            qunsetenv("TMPDIR");
    }
    TTempFolderOverride(const TTempFolderOverride&) = delete;
    TTempFolderOverride& operator=(const TTempFolderOverride&) = delete;

private:
    bool FHad;
    QByteArray FOld;
};

} // namespace Ostwerk::Test
