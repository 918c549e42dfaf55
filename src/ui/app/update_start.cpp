/*
 * Wires the update component into program start: ConfigureRemoteUpdate fills it from the built-in
 * program information, and RunUpdateStart either ends the start early with an exit code or cleans
 * up and leaves the hand-off to the application's aboutToQuit signal.
 */
#include "ui/app/update_start.h"

#include "app/app_title.h"
#include "base/cmd_line_list.h"
#include "base/program_info.h"
#include "platform/file_utils.h"
#include "ui/app/remote_update.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace Ostwerk {

namespace {

constexpr int UpdateHelpContext = 215;

QString ServerFile(const QString& folder, const char* name) {
    // An empty server gives an empty address; otherwise folder and name are joined by exactly one
    // slash, so "x" and "x/" with "y" both give "x/y".
    if (folder.isEmpty()) return {};
    return (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) +
           QString::fromLatin1(name);
}

} // namespace

void ConfigureRemoteUpdate(TRemoteUpdate& update) {
    const QString server = QString::fromUtf8(ProgramInfo::UpdateUrl);
    update.SetHelpContext(UpdateHelpContext);
    update.SetAppTitle(AppTitle());
    update.SetAppVersion(ProgramFileVersion());
    update.SetUrlVersion(ServerFile(server, UpdateManifestName));
    update.SetUrlDownload(ServerFile(server, UpdateArchiveName));
    update.SetExeName(QStringLiteral("fyndra"));
    update.SetUrlService(server);
    // The key is stored in the program information as text and decoded here.
    update.SetPublicKey(DecodeUpdatePublicKey(QString::fromUtf8(ProgramInfo::UpdatePublicKey)));
}

std::optional<int> RunUpdateStart(const TCmdLineList& cmdLine) {
    if (cmdLine.ContainsKey(QStringLiteral("version"))) {
        // The installation asks a program file which version it is.
        std::printf("%s\n", ProgramFileVersion().toUtf8().constData());
        return 0;
    }
    TRemoteUpdate& update = RemoteUpdate();
    ConfigureRemoteUpdate(update);
    // True means the command line named an update and it was installed; the program then ends with
    // 0.
    if (update.ExecuteUpdate(cmdLine)) return 0;
    RemoveLeftoverUpdateFolders(QDir::tempPath());
    RemoveUpdateBackup(update.ProgramPath());
    // The hand-off may ask the user something: it runs while the application still stands.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &update,
                     [&update] { update.CopyAndOverwrite(); });
    return std::nullopt;
}

} // namespace Ostwerk
