#include "ui/app/program_start.h"

#include "app/app_locale.h"
#include "base/program_info.h"
#include "ui/app/application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace Ostwerk {

namespace {

void LoadQtTranslation(QApplication& app) {
    auto* translator = new QTranslator(&app);
    // The interface is German whatever the system's language: the standard dialogs must match.
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

} // namespace

void InitProgram(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Fyndra"));
    QApplication::setApplicationVersion(QString::fromUtf8(ProgramInfo::Version));
    QApplication::setDesktopFileName(QStringLiteral("fyndra"));
    InitLocale();
    LoadQtTranslation(app);
}

bool RemoveLeftoverUpdateFile(const QString& tempFolder, const QString& programFileName) {
    const QFileInfo file(QDir(tempFolder).filePath(programFileName));
    if (!file.isFile() || file.isSymLink()) return false;
#ifndef Q_OS_WIN
    // A shared temporary folder may hold another user's file of that name; Windows gives each user
    // a folder of his own.
    if (file.ownerId() != ::getuid()) return false;
#endif
    return QFile::remove(file.absoluteFilePath());
}

} // namespace Ostwerk
