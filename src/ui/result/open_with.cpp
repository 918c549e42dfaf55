/*
 * Opens the platform's program chooser for one existing file. On Windows this goes through a shell
 * dialog; elsewhere it is an asynchronous D-Bus call to the desktop portal. The return value
 * reports only failures that happen before the request is sent. On the portal path, a failing
 * reply is shown later in a message box.
 */
#include "ui/result/open_with.h"

#include "ui/app/message_dialog.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include "platform/win32/shell_win32.h"
#else
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace Ostwerk {

namespace {

const QString Failed = QStringLiteral("Die Programmauswahl ist nicht verfügbar");

} // namespace

QString OpenWithChooser(const QString& aFile) {
    // Checked first on every platform, so a missing path or a folder never reaches the chooser.
    if (!QFileInfo(aFile).isFile()) return QStringLiteral("Die Datei wurde nicht gefunden: ") + aFile;
#ifdef Q_OS_WIN
    const QString error = Win32::ShowOpenWithDialog(aFile);
    return error.isEmpty() ? QString() : Failed + QStringLiteral(": ") + error;
#else
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return Failed + QStringLiteral(" (keine Sitzung des Desktops).");
    // The portal takes the file as a descriptor, so it needs no access to our paths.
    const int fd = ::open(QFile::encodeName(aFile).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0) return QStringLiteral("Die Datei kann nicht geöffnet werden: ") + aFile;
    const QDBusUnixFileDescriptor descriptor(fd); // keeps a duplicate
    ::close(fd);
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.OpenURI"), QStringLiteral("OpenFile"));
    // The arguments in order are an empty parent-window handle, the file descriptor, and the
    // options with "ask" set so the portal shows its list of programs.
    message << QString() << QVariant::fromValue(descriptor) << QVariantMap{{QStringLiteral("ask"), true}};
    // Asynchronous: the chooser is the portal's window, ours must not freeze meanwhile.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), QCoreApplication::instance());
    // The watcher is parented to the application object, so it outlives this function. The slot
    // reports a D-Bus error and then schedules its own deletion.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher* call) {
        if (call->isError())
            MsgDlg(false, Failed + QStringLiteral(":\n") + call->error().message(), QString(),
                   TMsgDlgType::mtError);
        call->deleteLater();
    });
    return {};
#endif
}

} // namespace Ostwerk
