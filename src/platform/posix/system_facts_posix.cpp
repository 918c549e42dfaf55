/*
 * Gathers facts about the running system: the kernel release, version and machine from uname, the
 * login and full name of the effective user, the host and domain names, the addresses of
 * interfaces that are up, and one program description per process in /proc. Each function returns
 * an empty or default result, not an error, when its source cannot be read.
 */
#include "platform/system_facts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkInterface>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Ostwerk {

namespace {

QByteArray ReadSystemBytes(const QString& aFileName) {
    // Files under /proc report the size 0: read until the end instead of by size.
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

} // namespace

QString ReadSystemText(const QString& aFileName) {
    return QString::fromUtf8(ReadSystemBytes(aFileName));
}

RKernelFacts KernelFacts() {
    utsname names{};
    // A failed uname yields default-constructed facts.
    if (uname(&names) != 0) return {};
    return {QString::fromLocal8Bit(names.release), QString::fromLocal8Bit(names.version),
            QString::fromLocal8Bit(names.machine)};
}

RUserFacts UserFacts() {
    RUserFacts user;
    const passwd* entry = getpwuid(geteuid());
    if (!entry) return user;
    user.Login = QString::fromLocal8Bit(entry->pw_name);
    // The comment field holds the full name before its first comma.
    user.FullName = QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    return user;
}

QString HostName() {
    return QHostInfo::localHostName();
}

QString HostDomain() {
    char name[256] = {};
    // Passing one byte less than the zeroed buffer leaves a terminating zero even when the name
    // fills it.
    if (getdomainname(name, sizeof name - 1) == 0) {
        const QString nis = QString::fromLocal8Bit(name);
        // An empty name or "(none)" counts as unset, so the domain from QHostInfo is used instead.
        if (!nis.isEmpty() && nis != QLatin1String("(none)")) return nis;
    }
    return QHostInfo::localDomainName();
}

QStringList IpAddresses() {
    QStringList addresses;
    for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
        const auto flags = face.flags();
        // Interfaces that are down and loopback interfaces are skipped; every address of the
        // others is added without filtering by protocol.
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : face.addressEntries())
            addresses.append(entry.ip().toString());
    }
    return addresses;
}

QStringList ProcessPrograms() {
    QStringList programs;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
        bool number = false;
        pid.toUInt(&number);
        // Only entries whose names are numbers are processes, so an entry such as "sys" is
        // skipped.
        if (!number) continue;
        const QString folder = proc.filePath(pid) + QLatin1Char('/');
        const QByteArray commandLine = ReadSystemBytes(folder + QStringLiteral("cmdline"));
        const QString comm = ReadSystemText(folder + QStringLiteral("comm"));
        // A process that ended in between has neither.
        if (commandLine.isEmpty() && comm.isEmpty()) continue;
        // The executable link may not be readable, in which case an empty target is passed along
        // with the command line and name.
        programs.append(
            ProcessProgram(QFileInfo(folder + QStringLiteral("exe")).symLinkTarget(), commandLine, comm));
    }
    return programs;
}

} // namespace Ostwerk
