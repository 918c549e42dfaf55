/*
 * Works out the settings file name from the running program's file, either beside the program or
 * under the user's configuration folder. A non-empty "ini" command-line value takes precedence
 * over both and is made absolute. Both public functions share the command-line check and the rule
 * that an empty extension means "ini".
 */
#include "settings/ini_file_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Ostwerk {

namespace {

// Sets fileName and returns true only when the key is present with a non-empty value; otherwise
// fileName stays as the caller left it.
bool FileFromCommandLine(const TCmdLineList& cmdLine, QString& fileName) {
    QString value;
    if (!cmdLine.TryGetValue(QStringLiteral("ini"), value) || value.isEmpty()) return false;
    // Absolute, so that the name still holds after the working folder changed.
    fileName = QFileInfo(value).absoluteFilePath();
    return true;
}

QString ExtOrIni(const QString& aExt) {
    return aExt.isEmpty() ? QStringLiteral("ini") : aExt;
}

QString ProgramBaseName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

QString IniNameAppPath(const QString& aExt, const TCmdLineList& aCmdLine) {
    QString fileName;
    if (FileFromCommandLine(aCmdLine, fileName)) return fileName;
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.dir().filePath(program.completeBaseName() + QLatin1Char('.') + ExtOrIni(aExt));
}

QString IniNameProgramData(const QString& aSubPath, const QString& aExt, const TCmdLineList& aCmdLine) {
    QString fileName;
    if (FileFromCommandLine(aCmdLine, fileName)) return fileName;
    const QString baseName = ProgramBaseName();
    // QDir::filePath returns an absolute subPath unchanged, so it replaces the configuration
    // folder rather than being placed below it.
    const QString subPath = aSubPath.isEmpty() ? baseName : aSubPath;
    const QDir folder(
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(subPath));
    return folder.filePath(baseName + QLatin1Char('.') + ExtOrIni(aExt));
}

} // namespace Ostwerk
