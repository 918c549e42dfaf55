#include "ui/app/shell.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Ostwerk {

namespace {

constexpr int ErrFileNotFound = 2;
constexpr int ErrPathNotFound = 3;
constexpr int ErrBadFormat = 11;
constexpr int ErrNoAssociation = 31;

RShellStart Failure(int code) {
    RShellStart start;
    start.ErrorText = ShellErrorText(code);
    return start;
}

RShellStart OpenWithDesktop(const QUrl& url) {
    RShellStart start;
    start.Action = RShellStart::TAction::OpenUrl;
    start.Url = url;
    return start;
}

RShellStart StartProgram(const QString& program, const QString& parameters) {
    RShellStart start;
    start.Action = RShellStart::TAction::StartProgram;
    start.Program = program;
    start.Arguments = QProcess::splitCommand(parameters);
    return start;
}

QString OpenWithDesktopText(const QUrl& url) {
    return QDesktopServices::openUrl(url) ? QString() : ShellErrorText(ErrNoAssociation);
}

} // namespace

QString ShellErrorText(int code) {
    switch (code) {
    case 0:
        return QStringLiteral("The operating system is out of memory or resources.");
    case 2:
        return QStringLiteral("The specified file was not found.");
    case 3:
        return QStringLiteral("The specified path was not found.");
    case 5:
        return QStringLiteral("The operating system denied access to the specified file.");
    case 8:
        return QStringLiteral("There was not enough memory to complete the operation.");
    case 11:
        return QStringLiteral("The .exe file is invalid (non-Microsoft Win32® .exe or error in .exe image).");
    case 26:
        return QStringLiteral("A sharing violation occurred.");
    case 27:
        return QStringLiteral("The file name association is incomplete or invalid.");
    case 28:
        return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
    case 29:
        return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral(
            "The Dynamic Data Exchange (DDE) transaction could not be completed because other "
            "DDE transactions were being processed.");
    case 31:
        return QStringLiteral(
            "There is no application associated with the given file name extension. This "
            "error will also be returned if you attempt to print a file that is not printable.");
    case 32:
        return QStringLiteral("The specified dynamic-link library (DLL) was not found.");
    default:
        break;
    }
    return code > 32 ? QString() : QStringLiteral("Undefined Execute Error.");
}

RShellStart PlanShellExecute(const QString& file, const QString& parameters, const QString& verb) {
    // The desktop knows only how to open; other verbs have no program registered.
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return Failure(ErrNoAssociation);
    if (file.isEmpty()) return Failure(ErrFileNotFound);

    const QFileInfo info(file);
    if (!info.exists()) {
        const QUrl url(file);
        if (url.isValid() && url.scheme().size() > 1) {
            if (!url.isLocalFile()) return OpenWithDesktop(url);
            return PlanShellExecute(url.toLocalFile(), parameters, verb);
        }
        // A bare program name is looked up on the search path, as the shell does.
        if (!file.contains(QLatin1Char('/'))) {
            const QString program = QStandardPaths::findExecutable(file);
            if (!program.isEmpty()) return StartProgram(program, parameters);
        }
        return Failure(QFileInfo::exists(info.absolutePath()) ? ErrFileNotFound : ErrPathNotFound);
    }
    if (info.isFile() && info.isExecutable() && !parameters.trimmed().isEmpty())
        return StartProgram(info.absoluteFilePath(), parameters);
    return OpenWithDesktop(QUrl::fromLocalFile(info.absoluteFilePath()));
}

QString ShellExecuteText(const QString& file, const QString& parameters, const QString& verb) {
    const RShellStart start = PlanShellExecute(file, parameters, verb);
    switch (start.Action) {
    case RShellStart::TAction::Fail:
        return start.ErrorText;
    case RShellStart::TAction::OpenUrl:
        return OpenWithDesktopText(start.Url);
    case RShellStart::TAction::StartProgram:
        return QProcess::startDetached(start.Program, start.Arguments) ? QString()
                                                                       : ShellErrorText(ErrBadFormat);
    }
    return ShellErrorText(1);
}

QString OpenFile(const QString& file, const QString& parameters) {
    if (file.isEmpty()) return QStringLiteral("Kein Dateiname angegeben!");
    return ShellExecuteText(file, parameters, QStringLiteral("open"));
}

QString UrlToOpen(const QString& address) {
    const QString lower = address.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")))
        return address;
    return QStringLiteral("https://") + address;
}

QString OpenUrl(const QString& address) {
    if (address.isEmpty()) return QStringLiteral("Keine URL angegeben!");
    return ShellExecuteText(UrlToOpen(address), QString(), QStringLiteral("open"));
}

RFileManagerCall PlanShowInExplorer(const QString& path) {
    RFileManagerCall call;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        call.ErrorText = ShellErrorText(ErrPathNotFound);
        return call;
    }
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    if (info.isDir()) {
        call.Method = QStringLiteral("ShowFolders");
        call.Uris << QUrl::fromLocalFile(absolute).toString();
        call.Fallback = QUrl::fromLocalFile(absolute);
    } else {
        call.Method = QStringLiteral("ShowItems");
        call.Uris << QUrl::fromLocalFile(absolute).toString();
        call.Fallback = QUrl::fromLocalFile(QFileInfo(absolute).absolutePath());
    }
    return call;
}

QString ShowInExplorer(const QString& path) {
    const RFileManagerCall call = PlanShowInExplorer(path);
    if (!call.ErrorText.isEmpty()) return call.ErrorText;

    QDBusConnection bus = QDBusConnection::sessionBus();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !bus.isConnected()) return OpenWithDesktopText(call.Fallback);

    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), call.Method);
    message << call.Uris << QString(); // no start-up notification id
    // Asynchronous: starting a file manager may take seconds, the window must not freeze meanwhile.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), app);
    const QUrl fallback = call.Fallback;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) QDesktopServices::openUrl(fallback);
                         finished->deleteLater();
                     });
    return {};
}

} // namespace Ostwerk
