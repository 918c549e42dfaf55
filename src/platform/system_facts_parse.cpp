/*
 * Turns the texts of os-release and Linux's /proc files into the facts the information window
 * shows, and derives its texts for processor features, hyperthreading and width. Each parser works
 * line by line on the text alone. SplitField, LeadingNumber and KiloByteFields share the "key:
 * value" handling of cpuinfo, meminfo and status, where kB fields become bytes. A missing field
 * gives zero or an empty value, not an error.
 */
#include "platform/system_facts.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <bit>

namespace Ostwerk {

namespace {

constexpr quint64 KiB = 1024;

// "Key : value" or "Key: value"; false for a line without a colon.
bool SplitField(QStringView aLine, QStringView& aKey, QStringView& aValue) {
    // Only the first colon splits, so the value may contain colons.
    const qsizetype colon = aLine.indexOf(QLatin1Char(':'));
    if (colon < 0) return false;
    aKey = aLine.left(colon).trimmed();
    aValue = aLine.mid(colon + 1).trimmed();
    return true;
}

// The leading number of a value such as "16324512 kB".
quint64 LeadingNumber(QStringView aValue) {
    // Counts leading digits only: "16324512 kB" gives 16324512, and a value without leading digits
    // gives 0.
    qsizetype end = 0;
    while (end < aValue.size() && aValue[end].isDigit())
        ++end;
    return aValue.left(end).toULongLong();
}

QHash<QString, quint64> KiloByteFields(const QString& aText) {
    QHash<QString, quint64> fields;
    for (QStringView line : QStringView(aText).split(QLatin1Char('\n'))) {
        QStringView key, value;
        // Every line with a colon is stored, numeric or not, and a repeated key keeps its last
        // value; "MemTotal: 16324512 kB" becomes 16716300288.
        if (SplitField(line, key, value)) fields.insert(key.toString(), LeadingNumber(value) * KiB);
    }
    return fields;
}

} // namespace

QHash<QString, QString> ParseOsRelease(const QString& aText) {
    QHash<QString, QString> values;
    for (QStringView line : QStringView(aText).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines starting with it, which would have an empty key.
        if (equals <= 0) continue;
        QString value = line.mid(equals + 1).trimmed().toString();
        // Quotes come off only when the same character opens and closes the value, and the
        // backslash rule below then applies to single quotes too; PRETTY_NAME="A \"B\"" gives A
        // "B".
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front()) {
            value = value.mid(1, value.size() - 2);
            // Shell quoting inside double quotes escapes these characters with a backslash.
            QString unescaped;
            for (qsizetype i = 0; i < value.size(); ++i) {
                // A backslash before any other character, or at the very end, stays as it is.
                if (value[i] == QLatin1Char('\\') && i + 1 < value.size() &&
                    QStringLiteral("\"\\$`").contains(value[i + 1]))
                    ++i;
                unescaped += value[i];
            }
            value = unescaped;
        }
        values.insert(line.left(equals).toString(), value);
    }
    return values;
}

RCpuFacts ParseCpuInfo(const QString& aText) {
    RCpuFacts cpu;
    QSet<QString> cores;
    QSet<QString> packages;
    int coresPerPackage = 0;
    QString physicalId;
    for (QStringView line : QStringView(aText).split(QLatin1Char('\n'))) {
        QStringView key, value;
        if (!SplitField(line, key, value)) continue;
        // A "processor" line with a digit opens the next logical processor and forgets the
        // previous physical id, so a core id pairs only with the package named after it.
        if (key == u"processor" && !value.isEmpty() && value.front().isDigit()) {
            ++cpu.LogicalCores;
            physicalId.clear();
        } else if ((key == u"model name" || key == u"Processor" || key == u"cpu model") &&
                   cpu.Name.isEmpty()) {
            cpu.Name = value.toString();
        } else if (key == u"cpu MHz" && cpu.MHz == 0) {
            cpu.MHz = value.toDouble();
        } else if ((key == u"flags" || key == u"Features") && cpu.Flags.isEmpty()) {
            for (QStringView flag : value.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                cpu.Flags.append(flag.toString());
        } else if (key == u"physical id") {
            physicalId = value.toString();
            packages.insert(physicalId);
        } else if (key == u"core id") {
            // Core ids repeat across packages, so cores are counted as "physical id/core id"
            // pairs: two packages with cores 0 and 1 give four pairs.
            cores.insert(physicalId + QLatin1Char('/') + value.toString());
        } else if (key == u"cpu cores") {
            coresPerPackage = value.toInt();
        }
    }
    // Falls back from counted pairs to "cpu cores" times the package count (at least one), then to
    // one physical core per logical one; cpu cores 4 with two physical ids and no core ids gives
    // 8.
    if (!cores.isEmpty())
        cpu.PhysicalCores = int(cores.size());
    else if (coresPerPackage > 0)
        cpu.PhysicalCores = coresPerPackage * int(std::max<qsizetype>(1, packages.size()));
    else
        cpu.PhysicalCores = cpu.LogicalCores;
    return cpu;
}

QStringList CpuFeatures(const QStringList& aFlags) {
    static const std::pair<const char*, const char*> features[] = {
        {"aes", "AES"}, {"mmx", "MMX"}, {"nx", "DEP"}, {"sse", "SSE"}, {"avx", "AVX"}};
    QStringList present;
    for (const auto& [flag, name] : features)
        if (aFlags.contains(QLatin1String(flag))) present.append(QLatin1String(name));
    return present;
}

QString HyperthreadingText(const RCpuFacts& aCpu) {
    if (aCpu.LogicalCores > aCpu.PhysicalCores) return QStringLiteral("Hardware");
    if (aCpu.Flags.contains(QLatin1String("ht")) && aCpu.Flags.contains(QLatin1String("hypervisor")))
        return QStringLiteral("virtuell");
    return QStringLiteral("nein");
}

QString CpuBitsText(const RCpuFacts& aCpu, const QString& aMachine) {
    // Any machine name containing "64", such as x86_64 or aarch64, counts as 64-bit.
    const bool wide = aCpu.Flags.contains(QLatin1String("lm")) || aMachine.contains(QLatin1String("64"));
    return wide ? QStringLiteral("64bit") : QStringLiteral("32bit");
}

RMemoryFacts ParseMemInfo(const QString& aText) {
    const QHash<QString, quint64> fields = KiloByteFields(aText);
    auto field = [&](const char* name) { return fields.value(QLatin1String(name)); };
    RMemoryFacts memory;
    memory.Physical.Total = field("MemTotal");
    // Older kernels have no "MemAvailable": free memory is the closest they offer.
    const quint64 available =
        fields.contains(QStringLiteral("MemAvailable")) ? field("MemAvailable") : field("MemFree");
    // Available is clamped to the total so the unsigned subtraction cannot wrap; swap below is
    // handled the same way.
    memory.Physical.Used = memory.Physical.Total - std::min(available, memory.Physical.Total);
    memory.Commit.Total = field("CommitLimit");
    memory.Commit.Used = field("Committed_AS");
    memory.Swap.Total = field("SwapTotal");
    memory.Swap.Used = memory.Swap.Total - std::min(field("SwapFree"), memory.Swap.Total);
    return memory;
}

RMemoryUse ParseSwaps(const QString& aText) {
    RMemoryUse swap;
    const QStringList lines = aText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line names the columns: Filename Type Size Used Priority.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList columns =
            lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (columns.size() < 4) continue;
        // Size and Used are counted from the end, so a file name that splits into extra columns
        // does not shift them; "/dev/sda2 partition 2097148 0 -2" adds 2147479552 bytes.
        swap.Total += columns[columns.size() - 3].toULongLong() * KiB;
        swap.Used += columns[columns.size() - 2].toULongLong() * KiB;
    }
    return swap;
}

RMemoryUse ParseAddressSpace(const QString& aMaps, const QString& aStatus) {
    RMemoryUse space;
    quint64 top = 0;
    for (QStringView line : QStringView(aMaps).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The vsyscall page lies in the kernel's half, outside the process's own space.
        if (line.endsWith(u"[vsyscall]")) continue;
        const qsizetype dash = line.indexOf(QLatin1Char('-'));
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        // Skips lines without a dash and lines whose first blank comes before the dash or is
        // missing.
        if (dash < 0 || blank < dash) continue;
        bool ok = false;
        // The end address is hexadecimal: "7ffd1000-7ffd3000 rw-p ..." gives 0x7ffd3000.
        const quint64 end = line.mid(dash + 1, blank - dash - 1).toULongLong(&ok, 16);
        if (ok) top = std::max(top, end);
    }
    // An end of 0x7ffd3000 rounds up to 0x80000000, a 2 GiB space; with no mappings the total is
    // 0.
    space.Total = top ? std::bit_ceil(top) : 0;
    space.Used = KiloByteFields(aStatus).value(QStringLiteral("VmSize"));
    return space;
}

QStringList ParseMappedModules(const QString& aMaps) {
    QStringList modules;
    QSet<QString> seen;
    for (QStringView line : QStringView(aMaps).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // address perms offset device inode path; the path may contain blanks.
        const QList<QStringView> columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The third character of the permissions, as in "r-xp", is the execute bit; only
        // executable mappings name modules.
        if (columns.size() < 6 || columns[1].size() < 3 || columns[1][2] != QLatin1Char('x')) continue;
        // The path runs from the first "/" to the end of the line, which keeps blanks inside it;
        // mappings such as "[vdso]" have no slash and are skipped.
        const qsizetype pathStart = line.indexOf(QLatin1Char('/'));
        if (pathStart < 0) continue;
        const QString path = line.mid(pathStart).toString();
        if (!seen.contains(path)) {
            seen.insert(path);
            modules.append(path);
        }
    }
    return modules;
}

QString ProcessProgram(const QString& aExeLink, const QByteArray& aCmdLine, const QString& aComm) {
    if (!aExeLink.isEmpty()) return aExeLink;
    const QString first = QString::fromLocal8Bit(aCmdLine.left(aCmdLine.indexOf('\0')));
    // An empty command line falls through to the bracketed name.
    if (!first.isEmpty()) return first;
    return QLatin1Char('[') + aComm.trimmed() + QLatin1Char(']');
}

} // namespace Ostwerk
