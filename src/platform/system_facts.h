#pragma once
// Facts about the computer for the information window: operating system, processor, memory,
// processes and the modules of this process. The parsers take the texts of the system's files, so
// that they can be checked with copies of them; the readers fetch those texts.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace Ostwerk {

// The key=value lines of an os-release file, values without their quotes.
QHash<QString, QString> ParseOsRelease(const QString& aText);

struct RCpuFacts {
    QString Name;
    int PhysicalCores = 0;
    int LogicalCores = 0;
    double MHz = 0;
    QStringList Flags;
};

// The processor as described by /proc/cpuinfo (the first processor's name, clock and flags).
RCpuFacts ParseCpuInfo(const QString& aText);
// "AES", "MMX", "DEP", "SSE", "AVX" for the flags present, in this order.
QStringList CpuFeatures(const QStringList& aFlags);
// "Hardware" with more logical than physical cores, "virtuell" when a hypervisor passes the
// feature on without siblings, otherwise "nein".
QString HyperthreadingText(const RCpuFacts& aCpu);
// "64bit" when the processor can run 64-bit code (long mode, or a 64-bit machine name).
QString CpuBitsText(const RCpuFacts& aCpu, const QString& aMachine);

// A total and the part of it in use, in bytes.
struct RMemoryUse {
    quint64 Total = 0;
    quint64 Used = 0;
};

struct RMemoryFacts {
    RMemoryUse Physical; // total and not available
    RMemoryUse Commit;   // commit limit and committed
    RMemoryUse Swap;
};

// /proc/meminfo; values there are in kB.
RMemoryFacts ParseMemInfo(const QString& aText);
// The sums of size and use of every swap area in /proc/swaps; values there are in kB.
RMemoryUse ParseSwaps(const QString& aText);
// The address space of a process: its top (the end of the highest mapping, rounded up to a power
// of two) and the "VmSize" of its /proc/<pid>/status.
RMemoryUse ParseAddressSpace(const QString& aMaps, const QString& aStatus);

// The files mapped executable into a process (/proc/<pid>/maps): the program and its shared
// objects, each once, in the order of their first mapping.
QStringList ParseMappedModules(const QString& aMaps);

// The program of a process: the target of its "exe" link, else the first argument of its command
// line (arguments separated by zero characters), else its name in brackets.
QString ProcessProgram(const QString& aExeLink, const QByteArray& aCmdLine, const QString& aComm);

// Readers. Each gives an empty text where the source cannot be read.
QString ReadSystemText(const QString& aFileName);

struct RKernelFacts {
    QString Release;
    QString Build;
    QString Machine;
};
RKernelFacts KernelFacts();

struct RUserFacts {
    QString Login;
    QString FullName;
};
RUserFacts UserFacts();
QString HostName();
// The domain of the host (NIS domain, else the DNS domain of the resolver); empty when none.
QString HostDomain();
// The addresses of the network interfaces that are up, without loopback.
QStringList IpAddresses();
// The program of every running process, by process id.
QStringList ProcessPrograms();

} // namespace Ostwerk
