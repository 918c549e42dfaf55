#pragma once
// Keeps the program up to date: checks the signed version file on the update server, offers a
// newer version, downloads its archive in the background, hands over to the new program at exit,
// and that program installs the archive beside the program folder.
#include "platform/update_files.h"
#include "platform/update_install.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <functional>

namespace Ostwerk {

class TCmdLineList;

class TRemoteUpdate : public QObject {
    Q_OBJECT
public:
    TRemoteUpdate();
    // Waits for a running check or download, then hands over to a downloaded update.
    ~TRemoteUpdate() override;

    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }
    const QString& AppTitle() const { return FAppTitle; }
    void SetAppTitle(const QString& value) { FAppTitle = value; }
    const QString& AppVersion() const { return FAppVersion; }
    void SetAppVersion(const QString& value); // normalised to four numbers; empty stays empty
    const QString& UrlVersion() const { return FUrlVersion; }
    void SetUrlVersion(const QString& value) { FUrlVersion = value; }
    const QString& RemVersion() const { return FRemVersion; }
    void SetRemVersion(const QString& value) { FRemVersion = value; }
    const QString& UrlDownload() const { return FUrlDownload; }
    void SetUrlDownload(const QString& value) { FUrlDownload = value; }
    const QString& UpdateZipfile() const { return FUpdateZipfile; }
    const QString& ExeName() const { return FExeName; }
    void SetExeName(const QString& value) { FExeName = value; }
    const QString& UrlService() const { return FUrlService; }
    void SetUrlService(const QString& value) { FUrlService = value; }
    // The Ed25519 key the version file must be signed with; without one nothing is trusted.
    const QByteArray& PublicKey() const { return FPublicKey; }
    void SetPublicKey(const QByteArray& value) { FPublicKey = value; }
    // The folder of the running installation; the program's own folder unless set.
    const QString& ProgramPath() const { return FProgramPath; }
    void SetProgramPath(const QString& value) { FProgramPath = value; }

    // How a program is started, detached; tests watch it here.
    std::function<bool(const QString& program, const QStringList& arguments)> StartProgram;
    // How the installation renames folders; tests put failures in here.
    TRenameFunction Rename = RenamePathFunction();

    // Starts a check in the background; aAlways also reports that there is no newer version. A
    // second check while one runs is ignored.
    void CheckVersion(bool aAlways);
    // The installation at start-up: true when the command line names an update, whatever came of
    // it; the program then ends.
    bool ExecuteUpdate(const TCmdLineList& cmdLine);
    // The hand-off at exit: starts the program copy of a downloaded update to install it.
    void CopyAndOverwrite();
    // Whether a check or download runs.
    bool IsBusy() const { return FBusy; }

private:
    void DownloadUpdate();
    void CheckReport(bool aAlways, const RFetchedManifest& fetched);
    void DownloadReport();
    void DownloadErrorReport(const QString& message);
    // The main window's checks and the download go through here; reports come back queued.
    void RunTask(std::function<void()> task);
    bool MaySelfUpdate() const;

    int FHelpContext = 0;
    QString FAppTitle;
    QString FAppVersion;
    QString FUrlVersion;
    QString FRemVersion;
    QString FUrlDownload;
    QString FUpdateZipfile;
    QString FExeName;
    QString FUrlService;
    QByteArray FPublicKey;
    QString FProgramPath;
    RFetchedManifest FFetched; // the verified version file of the offered version
    bool FBusy = false;
    QThreadPool FPool;
};

// The program's update component, created on first use.
TRemoteUpdate& RemoteUpdate();

// The check report's way of showing a version: one trailing ".0" dropped.
QString ShownVersion(const QString& version);

} // namespace Ostwerk
