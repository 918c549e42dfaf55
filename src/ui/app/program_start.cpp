#include "ui/app/program_start.h"

#include "app/app_locale.h"
#include "base/program_info.h"
#include "ui/app/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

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

} // namespace Ostwerk
