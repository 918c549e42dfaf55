/*
 * Checks the parsers that turn Linux /proc and /etc text into system facts by giving them
 * hand-written text and comparing what comes back, then runs the file readers once against this
 * test process itself. The CPU tests build their cpuinfo text with CpuInfo, whose package, core
 * and thread loops fix a topology the parser must count back. The memory, swap and address-space
 * tests give figures in kB and expect bytes. Every parser gets plain text, so only the last test
 * depends on the machine, reading the live /proc of the running test.
 */
#include "platform/system_facts.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Ostwerk;

namespace {

// Processors as /proc/cpuinfo lists them; only the first runs at full clock.
QString CpuInfo(int aPackages, int aCoresPerPackage, int aThreadsPerCore, const char* aFlags) {
    // processor grows across all three loops, so ids run from 0 to packages*cores*threads-1. For
    // 2x2x2 that is processors 0 to 7, and each package lists siblings 4 and cpu cores 2.
    QString text;
    int processor = 0;
    for (int package = 0; package < aPackages; ++package)
        for (int core = 0; core < aCoresPerPackage; ++core)
            for (int thread = 0; thread < aThreadsPerCore; ++thread, ++processor)
                text += QStringLiteral("processor\t: %1\nvendor_id\t: GenuineIntel\n"
                                       "model name\t: Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz\n"
                                       "cpu MHz\t\t: %2\nphysical id\t: %3\nsiblings\t: %4\n"
                                       "core id\t\t: %5\ncpu cores\t: %6\nflags\t\t: %7\n\n")
                            .arg(processor)
                            .arg(processor == 0 ? QStringLiteral("2394.454") : QStringLiteral("1200.000"))
                            .arg(package)
                            .arg(aCoresPerPackage * aThreadsPerCore)
                            .arg(core)
                            .arg(aCoresPerPackage)
                            .arg(QLatin1String(aFlags));
    return text;
}

// Holds "nx" and "ht", and also "sse2" and "avx2" beside "sse" and "avx", so the feature tests see
// both the lookalikes and the flag that is renamed.
const char* const XeonFlags = "fpu vme mmx fxsr sse sse2 ht syscall nx lm aes avx avx2";

} // namespace

TEST(SystemFactsTest, OsReleaseValuesLoseQuotesAndEscapes) {
    // The input mixes a comment line, double and single quotes, an unquoted value, an empty line,
    // backslash escapes of a quote and a dollar sign, a line without '=', and a line with an empty
    // key.
    const QHash<QString, QString> values = ParseOsRelease(QStringLiteral(
        "# comment line\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME='Debian'\nVERSION_ID=\"12\"\n"
        "ID=debian\n\nVARIANT=\"Say \\\"hi\\\" \\$HOME\"\nbroken line\n=novalue\n"));
    EXPECT_EQ(values.value(QStringLiteral("PRETTY_NAME")), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(values.value(QStringLiteral("NAME")), QStringLiteral("Debian"));
    EXPECT_EQ(values.value(QStringLiteral("VERSION_ID")), QStringLiteral("12"));
    EXPECT_EQ(values.value(QStringLiteral("ID")), QStringLiteral("debian"));
    EXPECT_EQ(values.value(QStringLiteral("VARIANT")), QStringLiteral("Say \"hi\" $HOME"));
    // Any entry taken from the comment, from "broken line" or from "=novalue" would raise the
    // count above five.
    EXPECT_EQ(values.size(), 5);
}

TEST(SystemFactsTest, CpuInfoCountsCoresAndThreads) {
    struct RCase {
        int Packages, Cores, Threads;
        const char* Flags;
        int Physical, Logical;
        const char* Hyperthreading;
    };
    // Physical cores are packages times cores (2x2 = 4), and logical cores are that times threads
    // (2x2x2 = 8). As these cases expect, two threads per core gives "Hardware", one gives "nein",
    // and one thread with the "hypervisor" flag gives "virtuell", even though "ht" is present in
    // every case.
    const RCase cases[] = {
        {2, 2, 2, XeonFlags, 4, 8, "Hardware"},
        {1, 4, 1, XeonFlags, 4, 4, "nein"},
        // A virtual machine reports the feature of its host without sibling threads.
        {1, 2, 1, "fpu mmx sse ht hypervisor lm", 2, 2, "virtuell"},
    };
    for (const RCase& c : cases) {
        const RCpuFacts cpu = ParseCpuInfo(CpuInfo(c.Packages, c.Cores, c.Threads, c.Flags));
        // Tags any failure with its topology, such as "2x2x2".
        SCOPED_TRACE(testing::Message() << c.Packages << "x" << c.Cores << "x" << c.Threads);
        EXPECT_EQ(cpu.Name, QStringLiteral("Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz"));
        EXPECT_EQ(cpu.PhysicalCores, c.Physical);
        EXPECT_EQ(cpu.LogicalCores, c.Logical);
        EXPECT_EQ(HyperthreadingText(cpu), QLatin1String(c.Hyperthreading));
        // The first processor's clock, not a later one's.
        EXPECT_DOUBLE_EQ(cpu.MHz, 2394.454);
    }
}

TEST(SystemFactsTest, CpuInfoWithoutCoreIdsFallsBackToLogicalCount) {
    // An ARM board: no model name, no core ids, "Features" instead of "flags".
    const RCpuFacts cpu =
        ParseCpuInfo(QStringLiteral("processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd aes\n\n"
                                    "processor\t: 1\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd aes\n\n"
                                    "Hardware\t: BCM2835\n"));
    EXPECT_EQ(cpu.LogicalCores, 2);
    EXPECT_EQ(cpu.PhysicalCores, 2);
    EXPECT_TRUE(cpu.Name.isEmpty());
    // Of the Features "fp asimd aes", only "aes" is a named feature, and it is reported in upper
    // case.
    EXPECT_EQ(CpuFeatures(cpu.Flags), QStringList{QStringLiteral("AES")});
    // The bitness comes from the machine string passed in, not from the cpuinfo text: the same
    // facts give 64bit for "aarch64" and 32bit for "armv7l".
    EXPECT_EQ(CpuBitsText(cpu, QStringLiteral("aarch64")), QStringLiteral("64bit"));
    EXPECT_EQ(CpuBitsText(cpu, QStringLiteral("armv7l")), QStringLiteral("32bit"));
}

TEST(SystemFactsTest, CpuFeaturesKeepTheirOrderAndNameNxAsDep) {
    const QStringList flags = QString::fromLatin1(XeonFlags).split(QLatin1Char(' '));
    // The expected order AES, MMX, DEP, SSE, AVX differs from the order of the input flags (mmx,
    // sse, nx, aes, avx), so the order comes from CpuFeatures' own list and not from the flags.
    EXPECT_EQ(CpuFeatures(flags),
              (QStringList{QStringLiteral("AES"), QStringLiteral("MMX"), QStringLiteral("DEP"),
                           QStringLiteral("SSE"), QStringLiteral("AVX")}));
    // "sse2" and "avx2" are other flags than "sse" and "avx".
    EXPECT_TRUE(
        CpuFeatures({QStringLiteral("sse2"), QStringLiteral("avx2"), QStringLiteral("pae")}).isEmpty());
}

TEST(SystemFactsTest, MemInfoGivesBytesOfTotalsAndUse) {
    const RMemoryFacts memory =
        ParseMemInfo(QStringLiteral("MemTotal:       16000000 kB\nMemFree:         2000000 kB\n"
                                    "MemAvailable:    6000000 kB\nSwapTotal:       4000000 kB\n"
                                    "SwapFree:        3000000 kB\nCommitLimit:    12000000 kB\n"
                                    "Committed_AS:   15000000 kB\nHugePages_Total:       0\n"));
    // Every figure is its kB value times 1024.
    EXPECT_EQ(memory.Physical.Total, 16000000ull * 1024);
    // Used is MemTotal minus MemAvailable: 16000000 - 6000000 = 10000000 kB. Subtracting MemFree
    // would have given 14000000.
    EXPECT_EQ(memory.Physical.Used, 10000000ull * 1024);
    EXPECT_EQ(memory.Swap.Total, 4000000ull * 1024);
    // Swap used is SwapTotal minus SwapFree, 4000000 - 3000000 = 1000000 kB.
    EXPECT_EQ(memory.Swap.Used, 1000000ull * 1024);
    // Overcommitted: more committed than the limit is what the kernel reports.
    EXPECT_EQ(memory.Commit.Total, 12000000ull * 1024);
    EXPECT_EQ(memory.Commit.Used, 15000000ull * 1024);
}

TEST(SystemFactsTest, MemInfoOfOldKernelsUsesFreeMemory) {
    // Without MemAvailable, used is MemTotal minus MemFree, 1000 - 250 = 750 kB, and the missing
    // swap lines give zero.
    const RMemoryFacts memory = ParseMemInfo(QStringLiteral("MemTotal: 1000 kB\nMemFree: 250 kB\n"));
    EXPECT_EQ(memory.Physical.Used, 750ull * 1024);
    EXPECT_EQ(memory.Swap.Total, 0u);
    EXPECT_EQ(memory.Swap.Used, 0u);
}

TEST(SystemFactsTest, SwapsAddUpEveryArea) {
    // The header row adds nothing, and the Size column is summed in kB: 2097148 + 1048576 =
    // 3145724. The filename "/swap file" holds a space, which must not shift the columns.
    EXPECT_EQ(
        ParseSwaps(QStringLiteral("Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
                                  "/dev/sda2                               partition\t2097148\t\t1024\t\t-2\n"
                                  "/swap file                              file\t\t1048576\t\t0\t\t-3\n"))
            .Total,
        3145724ull * 1024);
    // Used is summed over rows separated by single spaces, 40 + 60 = 100 kB.
    EXPECT_EQ(
        ParseSwaps(QStringLiteral("Filename\tType\tSize\tUsed\tPriority\n/dev/zram0 partition 100 40 5\n"
                                  "/dev/zram1 partition 100 60 5\n"))
            .Used,
        100ull * 1024);
    // With the header alone there are no areas, so both sums are zero.
    const RMemoryUse none = ParseSwaps(QStringLiteral("Filename\tType\tSize\tUsed\tPriority\n"));
    EXPECT_EQ(none.Total, 0u);
    EXPECT_EQ(none.Used, 0u);
}

TEST(SystemFactsTest, AddressSpaceEndsAtTheStackAndIgnoresTheKernelPage) {
    // The expected total, 1<<47, is the next power of two above the stack's end 0x7ffd3e712000,
    // while the [vsyscall] mapping above it is not counted. Used comes from VmSize, not from
    // VmPeak or VmRSS.
    const RMemoryUse space = ParseAddressSpace(
        QStringLiteral(
            "55d0c8a00000-55d0c8a2e000 r--p 00000000 fd:01 131 /usr/bin/fyndra\n"
            "7ffd3e6f1000-7ffd3e712000 rw-p 00000000 00:00 0                          [stack]\n"
            "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0                  [vsyscall]\n"),
        QStringLiteral("Name:\tfyndra\nVmPeak:\t  900000 kB\nVmSize:\t  812345 kB\nVmRSS:\t 100 kB\n"));
    EXPECT_EQ(space.Total, 1ull << 47);
    EXPECT_EQ(space.Used, 812345ull * 1024);
}

TEST(SystemFactsTest, ModulesAreExecutableFileMappingsOnce) {
    // Only r-xp mappings backed by a path count. The r--p and rw-p lines, the anonymous line and
    // the bracketed [vdso] drop out. A path mapped twice appears once, at its first place, and a
    // path with spaces and " (deleted)" is kept whole.
    const QStringList modules = ParseMappedModules(QStringLiteral(
        "55d0c8a00000-55d0c8a2e000 r--p 00000000 fd:01 131 /usr/bin/fyndra\n"
        "55d0c8a2e000-55d0c8b00000 r-xp 0002e000 fd:01 131 /usr/bin/fyndra\n"
        "7f01a0000000-7f01a0021000 rw-p 00000000 00:00 0 \n"
        "7f01a1000000-7f01a1100000 r-xp 00000000 fd:01 200 /usr/lib/x86_64-linux-gnu/libc.so.6\n"
        "7f01a1100000-7f01a1200000 r--p 00100000 fd:01 200 /usr/lib/x86_64-linux-gnu/libc.so.6\n"
        "7f01a2000000-7f01a2100000 r-xp 00000000 fd:01 300 /opt/my libs/libx.so (deleted)\n"
        "7f01a3000000-7f01a3100000 r-xp 00000000 fd:01 301 /usr/bin/fyndra\n"
        "7ffd3e7f5000-7ffd3e7f7000 r-xp 00000000 00:00 0                          [vdso]\n"));
    EXPECT_EQ(modules, (QStringList{QStringLiteral("/usr/bin/fyndra"),
                                    QStringLiteral("/usr/lib/x86_64-linux-gnu/libc.so.6"),
                                    QStringLiteral("/opt/my libs/libx.so (deleted)")}));
}

TEST(SystemFactsTest, ProcessProgramFallsBackToCommandLineThenName) {
    struct RCase {
        const char* Exe;
        QByteArray CmdLine;
        const char* Comm;
        const char* Expected;
    };
    // The exe link wins when it is readable, even though the command line there names "bash".
    // Otherwise the first NUL-separated argument is taken, and failing that, the comm name without
    // its newline, in square brackets. The byte arrays take explicit lengths so their embedded
    // NULs are kept.
    const RCase cases[] = {
        {"/usr/bin/bash", QByteArray("bash\0-l\0", 8), "bash\n", "/usr/bin/bash"},
        // Another user's process: its exe link cannot be read.
        {"", QByteArray("/usr/sbin/sshd\0-D\0", 18), "sshd\n", "/usr/sbin/sshd"},
        // A kernel thread has no command line.
        {"", QByteArray(), "kworker/0:1\n", "[kworker/0:1]"},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(ProcessProgram(QString::fromUtf8(c.Exe), c.CmdLine, QString::fromUtf8(c.Comm)),
                  QString::fromUtf8(c.Expected));
}

TEST(SystemFactsTest, ReadersOfThisProcessGiveItsOwnFacts) {
    // This process is running: its modules hold the test program, and it is among the processes.
    const QStringList modules = ParseMappedModules(ReadSystemText(QStringLiteral("/proc/self/maps")));
    // Stops here so that the contains checks below do not run on an empty list.
    ASSERT_FALSE(modules.isEmpty());
    // The resolved path of the test program must appear both among its own mappings and in the
    // process list.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    EXPECT_TRUE(modules.contains(self));
    EXPECT_TRUE(ProcessPrograms().contains(self));
    // A path that cannot be read gives empty text instead of an error.
    EXPECT_TRUE(ReadSystemText(QStringLiteral("/proc/no such file")).isEmpty());
    EXPECT_FALSE(KernelFacts().Release.isEmpty());
}
