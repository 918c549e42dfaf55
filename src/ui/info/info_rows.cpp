/*
 * Gathers the facts behind the information window's tabs. It reads system texts such as os-release
 * and files under /proc, hands them to parsers and formatters, and returns label/value rows for
 * the System and Hardware tabs, or row and hint lists for the applications, processes and modules
 * tabs. Each call reads afresh and nothing is kept between calls. OsRelease feeds both SystemRows
 * and SystemDebugText, so the System tab and its debug text rest on the same values.
 */
#include "ui/info/info_rows.h"

#include "platform/app_windows.h"
#include "platform/system_facts.h"
#include "ui/app/display_functions.h"
#include "ui/info/info_texts.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace Ostwerk {

namespace {

// Falls back to /usr/lib/os-release only when /etc/os-release yields empty text; the parsed
// key/value hash is what both the System row and the debug text use.
QHash<QString, QString> OsRelease() {
    QString text = ReadSystemText(QStringLiteral("/etc/os-release"));
    if (text.isEmpty()) text = ReadSystemText(QStringLiteral("/usr/lib/os-release"));
    return ParseOsRelease(text);
}

// Pairs the rows with a hint list of the same length whose entries are all empty strings, so Rows
// and Hints stay index-aligned and every row counts as saying all.
RInfoList Plain(const QStringList& aRows) {
    return {aRows, QStringList(aRows.size())};
}

} // namespace

// The Einstellungen row quotes aIniFilename as given, without ValueOrNone, unlike the other rows,
// which fall back to NoValueText when a value is blank.
TInfoRows SystemRows(const QString& aIniFilename) {
    const RKernelFacts kernel = KernelFacts();
    return {
        {QStringLiteral("Betriebssystem"), OperatingSystemText(OsRelease(), kernel.Machine)},
        {QStringLiteral("Release"), ValueOrNone(kernel.Release)},
        {QStringLiteral("Build"), ValueOrNone(kernel.Build)},
        // Linux keeps no registered organisation.
        {QStringLiteral("Firma"), NoValueText},
        {QStringLiteral("Arbeitsgruppe"), ValueOrNone(HostDomain())},
        {QStringLiteral("Arbeitsstation"), ValueOrNone(HostName())},
        {QStringLiteral("IP-Adressen"), ValueOrNone(IpAddresses().join(QStringLiteral(", ")))},
        {QStringLiteral("Benutzer"), UserText(UserFacts())},
        {QStringLiteral("Befehlszeile"), CommandLineText(QCoreApplication::arguments())},
        {QStringLiteral("Einstellungen"), QStringLiteral("\"%1\"").arg(aIniFilename)},
    };
}

TInfoRows HardwareRows() {
    const RCpuFacts cpu = ParseCpuInfo(ReadSystemText(QStringLiteral("/proc/cpuinfo")));
    const RMemoryFacts memory = ParseMemInfo(ReadSystemText(QStringLiteral("/proc/meminfo")));
    const RMemoryUse swap = ParseSwaps(ReadSystemText(QStringLiteral("/proc/swaps")));
    // Both files describe the calling process itself, so the "virtuell" row reports this program's
    // own address space, not the whole system's.
    const RMemoryUse space = ParseAddressSpace(ReadSystemText(QStringLiteral("/proc/self/maps")),
                                               ReadSystemText(QStringLiteral("/proc/self/status")));
    const QStringList features = CpuFeatures(cpu.Flags);
    return {
        {QStringLiteral("Prozessor"),
         QStringLiteral("%1 (%2)").arg(ValueOrNone(cpu.Name), CpuBitsText(cpu, KernelFacts().Machine))},
        {QStringLiteral("Kerne (phys./log.)"),
         QStringLiteral("%1/%2").arg(cpu.PhysicalCores).arg(cpu.LogicalCores)},
        {QStringLiteral("Hyperthreading"), HyperthreadingText(cpu)},
        {QStringLiteral("Frequenz"), FrequencyText(cpu.MHz)},
        {QStringLiteral("Features"), ValueOrNone(features.join(QStringLiteral(", ")))},
        {QStringLiteral("Arbeitsspeicher"), MemoryText(memory.Physical)},
        {QStringLiteral("zugesichert"), MemoryText(memory.Commit)},
        {QStringLiteral("virtuell"), MemoryText(space)},
        {QStringLiteral("Swap"), MemoryText(swap)},
        {QStringLiteral("Anzeige"), ValueOrNone(DisplaysText(GetMonitorList()))},
    };
}

QString SystemDebugText() {
    const QHash<QString, QString> values = OsRelease();
    QStringList lines;
    for (auto it = values.begin(); it != values.end(); ++it)
        lines.append(it.key() + QLatin1Char('=') + it.value());
    // Sorting makes the unordered hash iteration give a stable order; the three uname lines are
    // appended after the sort and so always stay last, in fixed order.
    lines.sort();
    const RKernelFacts kernel = KernelFacts();
    lines << QStringLiteral("uname.release=") + kernel.Release
          << QStringLiteral("uname.version=") + kernel.Build
          << QStringLiteral("uname.machine=") + kernel.Machine;
    return lines.join(QLatin1Char('\n'));
}

RInfoList AppsList() {
    // Wayland gives no program a list of the other programs' windows.
    const std::optional<QList<RAppWindow>> windows =
        QGuiApplication::platformName() == QLatin1String("wayland") ? std::nullopt : AppWindows();
    // On Wayland, or when AppWindows yields no list, the tab gets one explanatory row with an
    // empty hint; a present but empty list gives an empty RInfoList instead.
    if (!windows)
        return Plain({QStringLiteral("Die Fensterliste ist auf dieser Oberfläche nicht verfügbar.")});
    RInfoList list;
    for (const RAppWindow& window : *windows) {
        list.Rows.append(window.Title);
        // The hint repeats the title and adds the program after a blank line when it is known,
        // e.g. title "Notes" with program "/usr/bin/editor" gives "Notes", an empty line, then
        // "/usr/bin/editor".
        list.Hints.append(window.Program.isEmpty() ? window.Title
                                                   : window.Title + QStringLiteral("\n\n") + window.Program);
    }
    return list;
}

RInfoList ProcessesList() {
    return Plain(ProcessPrograms());
}

RInfoList ModulesList() {
    // Reads this process's own memory map, so the list shows what is mapped into this program.
    return Plain(ParseMappedModules(ReadSystemText(QStringLiteral("/proc/self/maps"))));
}

} // namespace Ostwerk
