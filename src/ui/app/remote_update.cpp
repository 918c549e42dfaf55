/*
 * Runs the update cycle: a check and a download run one at a time on a single pooled thread, and
 * each posts its result back to the main thread through a queued call guarded by a QPointer. The
 * flow is CheckVersion, then CheckReport and the offer dialog, then DownloadUpdate, then
 * DownloadReport. The hand-off happens at destruction through CopyAndOverwrite, and the program it
 * starts installs the archive in ExecuteUpdate. FBusy is set by RunTask and cleared only in those
 * queued callbacks on the main thread. FUpdateZipfile holds the downloaded archive from then until
 * the hand-off.
 */
#include "ui/app/remote_update.h"

#include "base/cmd_line_list.h"
#include "base/errors.h"
#include "base/program_info.h"
#include "platform/file_utils.h"
#include "platform/update_fs.h"
#include "ui/app/message_dialog.h"
#include "ui/app/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <memory>

namespace Ostwerk {

namespace {

// Line break used in the dialog texts, matching the literal "\r\n" used elsewhere.
const QString CRLF = QStringLiteral("\r\n");

// canonicalFilePath is empty for a path that does not exist, so the cleaned absolute path is used
// instead and two folders can still be compared, e.g. "/opt/a/../b" becomes "/opt/b".
QString CanonicalFolder(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

} // namespace

QString ShownVersion(const QString& version) {
    if (!version.endsWith(QLatin1String(".0"))) return version;
    return version.left(version.lastIndexOf(QLatin1Char('.')));
}

// StartProgram starts programs detached by default and can be swapped out. With one thread, a
// queued check and download run in the order they were started, never side by side.
TRemoteUpdate::TRemoteUpdate() : FProgramPath(QCoreApplication::applicationDirPath()) {
    StartProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    FPool.setMaxThreadCount(1);
}

// Blocks until the worker ends. Its result only arrives through the event loop, so the hand-off
// can use only an archive already stored in FUpdateZipfile. Because RemoteUpdate's static instance
// is destroyed after main returns, the application may already be gone here.
TRemoteUpdate::~TRemoteUpdate() {
    FPool.waitForDone();
    // Without an application there is nobody left to tell about a failed hand-off.
    if (QCoreApplication::instance()) CopyAndOverwrite();
}

void TRemoteUpdate::SetAppVersion(const QString& value) {
    FAppVersion = value;
    // An empty version stays empty, so CheckVersion treats the own version as unknown and fetches
    // nothing.
    if (!FAppVersion.isEmpty()) NormalizeVersion(FAppVersion);
}

void TRemoteUpdate::RunTask(std::function<void()> task) {
    // Set before the task is queued, so a second request made before the worker starts is already
    // turned away.
    FBusy = true;
    FPool.start(std::move(task));
}

bool TRemoteUpdate::MaySelfUpdate() const {
    return IsSelfUpdatable(FProgramPath, QDir(FProgramPath).filePath(FExeName));
}

void TRemoteUpdate::CheckVersion(bool aAlways) {
    if (!FUpdateZipfile.isEmpty() && !FRemVersion.isEmpty()) {
        DownloadReport();
        return;
    }
    // With a download already done and a remote version known, a repeated check only repeats the
    // success report. While a task runs, the request is dropped.
    if (FBusy) return;
    // Cleared so that a failed or unverified fetch leaves no stale offer behind.
    FRemVersion.clear();
    // Copies for the worker thread, which never reads members.
    const QString url = FUrlVersion;
    const QByteArray key = FPublicKey;
    const bool known = !FAppVersion.isEmpty();
    QPointer<TRemoteUpdate> self(this);
    RunTask([self, url, key, known, aAlways] {
        // With no own version there is nothing to compare, so no request is made and an empty
        // result is reported.
        const RFetchedManifest fetched = known ? FetchManifest(url, key) : RFetchedManifest{};
        QMetaObject::invokeMethod(
            self.data(),
            [self, aAlways, fetched] {
                // The object may have been destroyed while the fetch ran; the QPointer turns null
                // in that case.
                if (!self) return;
                self->FBusy = false;
                self->CheckReport(aAlways, fetched);
            },
            Qt::QueuedConnection);
    });
}

void TRemoteUpdate::CheckReport(bool aAlways, const RFetchedManifest& fetched) {
    const QString caption = QStringLiteral("Versions-Prüfung - ") + FAppTitle;
    if (fetched.State == RFetchedManifest::TState::fsDamaged) {
        // A version file that is not the signer's is no offer; asked for, the user learns why.
        if (aAlways) DownloadErrorReport(DamagedArchiveMessage());
        return;
    }
    if (fetched.State == RFetchedManifest::TState::fsVerified) FRemVersion = fetched.Manifest.Version;
    const bool newer = !FRemVersion.isEmpty() && CompareVersions(FAppVersion, FRemVersion) < 0;
    if (!newer) {
        if (aAlways)
            MsgDlgEx(false, QStringLiteral("Sie haben bereits die aktuellste Version des Programms!"),
                     caption, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, nullptr, {},
                     FHelpContext);
        return;
    }
    // Kept for DownloadUpdate, which passes the verified version file on to the archive download.
    FFetched = fetched;
    const QString offer = QStringLiteral("Eine neue Version \"") + ShownVersion(FRemVersion) +
                          QStringLiteral("\" des Programmes steht zur Verfügung.");
    if (!MaySelfUpdate()) {
        // The package manager's installation is updated by the package manager.
        MsgDlgEx(
            false,
            offer + CRLF + CRLF +
                QStringLiteral("Diese Installation kann sich nicht selbst aktualisieren. Bitte installieren "
                               "Sie die neue Version über die Paketverwaltung oder von ") +
                FUrlService + QStringLiteral("."),
            caption, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, nullptr, {},
            FHelpContext);
        return;
    }
    QPointer<TRemoteUpdate> self(this);
    MsgDlgEx(
        false,
        offer + QStringLiteral(" Wollen Sie diese jetzt herunterladen?") + CRLF + CRLF +
            QStringLiteral("Sie können dabei weiterarbeiten."),
        caption, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbOK,
        nullptr,
        [self](QObject* sender) {
            // Only the OK result of the confirmation starts the download; Cancel or a destroyed
            // object does nothing.
            if (self && sender && sender->property(ModalResultProperty).toInt() == mrOk)
                self->DownloadUpdate();
        },
        FHelpContext);
}

void TRemoteUpdate::DownloadUpdate() {
    // A second offer accepted later fetches nothing new.
    if (!FUpdateZipfile.isEmpty()) {
        DownloadReport();
        return;
    }
    // Copies the URL, the verified version file and the program name for the worker thread.
    if (FBusy) return;
    const QString url = FUrlDownload;
    const RFetchedManifest fetched = FFetched;
    const QString exeName = FExeName;
    QPointer<TRemoteUpdate> self(this);
    RunTask([self, url, fetched, exeName] {
        QString archive;
        QString error;
        // Exceptions never leave the worker: a program error keeps its own message, and any other
        // standard exception becomes a general download error.
        try {
            archive = DownloadUpdateArchive(url, fetched, exeName);
        } catch (const EFyndraError& e) {
            error = e.Message();
        } catch (const std::exception&) {
            error = QStringLiteral("Fehler beim Download.");
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, archive, error] {
                if (!self) {
                    // Nobody takes the archive over any more.
                    if (!archive.isEmpty()) RemoveUpdateFolder(archive);
                    return;
                }
                // Cleared before reporting, so the user can retry from the warning dialog at once.
                self->FBusy = false;
                if (!error.isEmpty()) {
                    self->DownloadErrorReport(error);
                    return;
                }
                // Set only on success. This is what CheckVersion, DownloadUpdate and
                // CopyAndOverwrite look for.
                self->FUpdateZipfile = archive;
                self->DownloadReport();
            },
            Qt::QueuedConnection);
    });
}

void TRemoteUpdate::DownloadReport() {
    MsgDlgEx(
        false,
        QStringLiteral("Das Update wurde erfolgreich heruntergeladen!\r\n\r\nEs wird installiert, wenn Sie "
                       "das Programm beenden."),
        QStringLiteral("Update - ") + FAppTitle, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
        TMsgDlgBtn::mbOK, nullptr, {}, FHelpContext);
}

void TRemoteUpdate::DownloadErrorReport(const QString& message) {
    MsgDlgEx(false,
             QStringLiteral("Das Update konnte nicht herunter geladen werden!\r\n\r\n") + message.trimmed() +
                 CRLF + CRLF + QStringLiteral("Bitte versuchen Sie es später noch einmal."),
             QStringLiteral("Update - ") + FAppTitle, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK},
             TMsgDlgBtn::mbOK, nullptr, {}, FHelpContext);
}

void TRemoteUpdate::CopyAndOverwrite() {
    if (FUpdateZipfile.isEmpty()) return;
    // Once: the destructor calls again.
    const QString archive = std::exchange(FUpdateZipfile, QString());
    try {
        // The archive lay in the temporary folder meanwhile: it is checked again.
        VerifyDownloadedUpdate(archive, FPublicKey, FExeName);
        // PrepareHandOff returns the path of the program copy to start. The copy is started with
        // "/update=" and "/updatepath=", the keys ExecuteUpdate reads.
        const QString copy = PrepareHandOff(archive, FExeName, FProgramPath);
        if (!QFileInfo::exists(copy)) throw EUpdateError(QStringLiteral("Datei nicht gefunden."));
        const QStringList arguments{QStringLiteral("/update=") + archive,
                                    QStringLiteral("/updatepath=") + QDir::cleanPath(FProgramPath)};
        if (!StartProgram(copy, arguments))
            throw EUpdateError(QStringLiteral("Das Programm konnte nicht gestartet werden."));
    } catch (const EFyndraError& e) {
        // Shown modally, since this runs at exit.
        MsgDlgEx(true,
                 QStringLiteral("Die Programm-Datei konnte nicht entpackt werden!\r\n\r\n") +
                     e.Message().trimmed() + CRLF + CRLF +
                     QStringLiteral(
                         "Bitte starten Sie die Anwendung als Admininstrator und fordern Sie erneut ein "
                         "Update an."),
                 QStringLiteral("Update - ") + FAppTitle, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK},
                 TMsgDlgBtn::mbOK);
    }
}

// Returns false only when the command line has no "update" key. The checks run in order: the
// archive exists, its signature holds, the target folder is given, exists and fits the archive,
// and it is not the development folder. Every failure ends in the error dialog.
bool TRemoteUpdate::ExecuteUpdate(const TCmdLineList& cmdLine) {
    QString archive;
    if (!cmdLine.TryGetValue(QStringLiteral("update"), archive)) return false;
    const QString caption = QStringLiteral("Update - ") + FAppTitle;
    try {
        if (!QFileInfo(archive).isFile())
            throw EUpdateError(QStringLiteral("Installations-Datei nicht gefunden."));
        const RUpdateManifest manifest = VerifyDownloadedUpdate(archive, FPublicKey, FExeName);
        QString updatePath;
        cmdLine.TryGetValue(QStringLiteral("updatepath"), updatePath);
        if (updatePath.isEmpty() || !QFileInfo(updatePath).isDir() || !IsHandOffTarget(archive, updatePath))
            throw EUpdateError(IncompatibleUpdateMessage());
        const QString development = QString::fromUtf8(ProgramInfo::DevelopmentFolder);
        // Both sides are made canonical, so a symbolic link, ".." or a trailing slash cannot slip
        // past the comparison.
        if (!development.isEmpty() && CanonicalFolder(updatePath) == CanonicalFolder(development))
            throw EUpdateError(
                QStringLiteral("Eine Installation in den Entwicklungs-Pfad würde alle Dateien löschen."));
        // InstallUpdate returns the installed program, which is started without arguments if the
        // user agrees.
        const QString program = InstallUpdate({archive, updatePath, FExeName, manifest.Version, {}}, Rename);
        if (MsgDlgEx(
                true,
                QStringLiteral("Das Update wurde erfolgreich installiert!\r\n\r\nWollen Sie das Programm nun "
                               "starten?"),
                caption, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes,
                nullptr, {}, FHelpContext) == mrYes)
            StartProgram(program, {});
    } catch (const EFyndraError& e) {
        if (MsgDlgEx(true,
                     QStringLiteral("Beim Installieren des Updates ist ein Fehler aufgetreten:\r\n\r\n") +
                         e.Message().trimmed() + CRLF + CRLF +
                         QStringLiteral("Bitte installieren Sie das Update manuell.") + CRLF +
                         QStringLiteral("Möchten Sie die Download-Seite im Browser öffnen?"),
                     caption, TMsgDlgType::mtError, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes,
                     nullptr, {}, FHelpContext) == mrYes)
            OpenUrl(FUrlService);
    }
    // Only a folder of our own download goes, never a file the command line merely names.
    RemoveUpdateFolder(archive);
    return true;
}

TRemoteUpdate& RemoteUpdate() {
    // Created on the first call and destroyed with the program's statics after main returns.
    static const std::unique_ptr<TRemoteUpdate> instance = std::make_unique<TRemoteUpdate>();
    return *instance;
}

} // namespace Ostwerk
