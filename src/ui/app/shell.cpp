/*
 * Turns a file, program name or address into a plan (fail, open with the desktop, or start a
 * program) before anything is started, then carries the plan out. OpenFile and OpenUrl both pass
 * through ShellExecuteText with the "open" verb. ShowInExplorer builds a file manager call with
 * PlanShowInExplorer: on Windows it uses a native helper, elsewhere an asynchronous D-Bus call.
 * Both fall back to opening the containing folder with the desktop. Failures come back as German
 * texts and success as an empty string.
 */
#include "ui/app/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include "platform/win32/shell_win32.h"
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#endif

namespace Ostwerk {

namespace {

// What failed, in the user's words; the return-code table describes another system's shell.
QString Quoted(const QString& name) {
    // Native separators, so on Windows "C:/a/b.txt" is shown as "C:\a\b.txt" in quotes.
    return QLatin1Char('"') + QDir::toNativeSeparators(name) + QLatin1Char('"');
}

QString FileGoneText(const QString& name) {
    return QStringLiteral("Die Datei %1 ist nicht (mehr) vorhanden.").arg(Quoted(name));
}

QString FolderGoneText(const QString& name) {
    return QStringLiteral("Der Ordner %1 ist nicht (mehr) vorhanden.").arg(Quoted(name));
}

QString NoProgramText(const QString& name) {
    return QStringLiteral("Für den Typ von %1 ist kein Programm eingerichtet, das sie öffnen kann.")
        .arg(Quoted(name));
}

QString NoActionText(const QString& name, const QString& verb) {
    return QStringLiteral("Für %1 gibt es die Aktion \"%2\" nicht; nur \"open\" wird unterstützt.")
        .arg(Quoted(name), verb);
}

QString ProgramNotStartedText(const QString& program) {
    return QStringLiteral("Das Programm %1 konnte nicht gestartet werden.").arg(Quoted(program));
}

QString NoFileManagerText(const QString& name) {
    return QStringLiteral("Kein Dateimanager erreichbar, um %1 anzuzeigen.").arg(Quoted(name));
}

// Shared by PlanShellExecute, OpenFile and PlanShowInExplorer for an empty name.
const QString NoFileNameText = QStringLiteral("Kein Dateiname angegeben!");

RShellStart Failure(const QString& text) {
    // A default RShellStart already has the Fail action, so only the text is set.
    RShellStart start;
    start.ErrorText = text;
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
    // The parameter string is split by quoting rules, e.g. `-v "two words"` becomes the two
    // arguments "-v" and "two words".
    start.Arguments = QProcess::splitCommand(parameters);
    return start;
}

QString OpenWithDesktopText(const QUrl& url) {
    if (QDesktopServices::openUrl(url)) return {};
    // A local file is named by its path and anything else by its full address.
    return url.isLocalFile() ? NoProgramText(url.toLocalFile()) : NoProgramText(url.toString());
}

} // namespace

// Codes above 32 give an empty text. Any other code that is not listed, including negative ones
// and 1 or 4, gives "Undefined Execute Error.".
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
        return Failure(NoActionText(file, verb));
    if (file.isEmpty()) return Failure(NoFileNameText);

    const QFileInfo info(file);
    // A name that is not an existing path may be an address. A one-letter scheme, such as a drive
    // letter in "C:/x", is not taken as one.
    if (!info.exists()) {
        const QUrl url(file);
        if (url.isValid() && url.scheme().size() > 1) {
            if (!url.isLocalFile()) return OpenWithDesktop(url);
            // A file URL is planned again as its local path, with the same parameters and verb.
            return PlanShellExecute(url.toLocalFile(), parameters, verb);
        }
        // A bare program name is looked up on the search path, as the shell does.
        if (!file.contains(QLatin1Char('/'))) {
            const QString program = QStandardPaths::findExecutable(file);
            if (!program.isEmpty()) return StartProgram(program, parameters);
        }
        // The text depends on whether the parent folder exists: if it does, the file is missing,
        // otherwise the folder.
        return Failure(QFileInfo::exists(info.absolutePath()) ? FileGoneText(file)
                                                              : FolderGoneText(info.absolutePath()));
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
                                                                       : ProgramNotStartedText(start.Program);
    }
    // Reached only by an action value outside the three listed.
    return {};
}

QString OpenFile(const QString& file, const QString& parameters) {
    if (file.isEmpty()) return NoFileNameText;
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

// A folder is shown with ShowFolders and, when that fails, opened itself. A file is selected with
// ShowItems, with its parent folder as the fallback. The URIs are strings because the call sends a
// string list.
RFileManagerCall PlanShowInExplorer(const QString& path) {
    RFileManagerCall call;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        call.ErrorText = path.isEmpty() ? NoFileNameText : FileGoneText(path);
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
#ifdef Q_OS_WIN
    // The fallback runs only when the native selection fails.
    if (Win32::SelectInExplorer(QFileInfo(path).absoluteFilePath())) return {};
    return QDesktopServices::openUrl(call.Fallback) ? QString() : NoFileManagerText(path);
#else

    QDBusConnection bus = QDBusConnection::sessionBus();
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no parent for the watcher, and without a session bus there
    // is no file manager to call, so the fallback is used directly.
    if (!app || !bus.isConnected())
        return QDesktopServices::openUrl(call.Fallback) ? QString() : NoFileManagerText(path);

    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), call.Method);
    message << call.Uris << QString(); // no start-up notification id
    // Asynchronous: starting a file manager may take seconds, the window must not freeze meanwhile.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), app);
    const QUrl fallback = call.Fallback;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback](QDBusPendingCallWatcher* finished) {
                         // An error reply, e.g. no file manager service on the bus, opens the
                         // fallback. By then ShowInExplorer has already returned its empty text,
                         // so the result of this is not reported.
                         if (finished->isError()) QDesktopServices::openUrl(fallback);
                         finished->deleteLater();
                     });
    return {};
#endif
}

} // namespace Ostwerk
