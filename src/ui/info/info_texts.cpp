/*
 * Turns parsed system facts into the display strings of the information window: memory use, clock
 * rate, monitor lines and blocks, operating system, user and command line. Each function only
 * formats its arguments and reads nothing itself; numbers go through FormatNumber and blank values
 * become NoValueText through ValueOrNone.
 */
#include "ui/info/info_texts.h"

#include "app/default_texts.h"

namespace Ostwerk {

namespace {

// A binary gigabyte, used for memory totals even though the text says GB.
constexpr double GiB = 1024.0 * 1024.0 * 1024.0;

} // namespace

QString ValueOrNone(const QString& aValue) {
    // A value of only blanks counts as empty, but a value with content is returned untrimmed.
    return aValue.trimmed().isEmpty() ? NoValueText : aValue;
}

QString MemoryText(const RMemoryUse& aUse) {
    // A zero total gives a 0 % share instead of a division by zero; e.g. Total 8 GiB and Used 2
    // GiB give a total of 8.0 and a share of 25.
    const double share = aUse.Total ? 100.0 * double(aUse.Used) / double(aUse.Total) : 0.0;
    return QStringLiteral("%1 GB (%2 %)")
        .arg(FormatNumber(1, double(aUse.Total) / GiB), FormatNumber(0, share));
}

QString FrequencyText(double aMHz) {
    // Zero or negative MHz means no clock figure; e.g. 2400 MHz gives 2.40 GHz.
    if (aMHz <= 0) return NoValueText;
    return QStringLiteral("%1 GHz").arg(FormatNumber(2, aMHz / 1000.0));
}

QString DisplaysText(const QList<TMonitorProperties>& aMonitors) {
    QStringList entries;
    for (const TMonitorProperties& m : aMonitors) {
        QString entry = QStringLiteral("%1x%2 - %3 ppi/%4 bpp - %5 Hz")
                            .arg(m.Width)
                            .arg(m.Height)
                            .arg(m.PixelsPerInch)
                            .arg(m.BitsPerPixel)
                            .arg(m.Frequency);
        if (m.isPrimary) entry += QStringLiteral(" (prim.)");
        entries.append(entry);
    }
    // An empty monitor list gives an empty string, which the Anzeige row turns into NoValueText.
    return entries.join(QStringLiteral(", "));
}

QString MonitorsMemoText(const QList<TMonitorProperties>& aMonitors) {
    QStringList blocks;
    for (qsizetype i = 0; i < aMonitors.size(); ++i) {
        const TMonitorProperties& m = aMonitors[i];
        QStringList lines;
        // The ID pairs the monitor's own number with its index in the list, e.g. MonitorNum 0 at
        // index 1 gives "0-1".
        QString id = QStringLiteral("ID:\t%1-%2").arg(m.MonitorNum).arg(i);
        if (m.isPrimary) id += QStringLiteral(" (primär)");
        lines.append(id);
        const std::pair<const char*, const QString*> devices[] = {{"Name:\t", &m.DeviceName},
                                                                  {"Bez.:\t", &m.DeviceString},
                                                                  {"Device:\t", &m.DeviceId},
                                                                  {"Key:\t", &m.DeviceKey}};
        // Device lines with an empty value are left out, so blocks can differ in length.
        for (const auto& [label, value] : devices)
            if (!value->isEmpty()) lines.append(QLatin1String(label) + *value);
        lines.append(m.isLandscape ? QStringLiteral("Orient.:\tLandscape")
                                   : QStringLiteral("Orient.:\tPortrait"));
        lines.append(m.isRemoveable ? QStringLiteral("Anschl.:\tentfernbar")
                                    : QStringLiteral("Anschl.:\teingebaut"));
        lines.append(QStringLiteral("Pos.:\t[%1, %2]").arg(qint32(m.Left)).arg(qint32(m.Top)));
        lines.append(QStringLiteral("Aufl.:\t%1 x %2 px").arg(m.Width).arg(m.Height));
        lines.append(QStringLiteral("PPI:\t%1").arg(m.PixelsPerInch));
        QString depthName;
        // ColorDepthName fills depthName through its out parameter.
        ColorDepthName(m.BitsPerPixel, depthName);
        lines.append(QStringLiteral("BPP:\t%1 (%2)").arg(m.BitsPerPixel).arg(depthName));
        lines.append(QStringLiteral("Freq.:\t%1 Hz").arg(m.Frequency));
        blocks.append(lines.join(QLatin1Char('\n')));
    }
    // The separator's four newlines leave three empty lines between blocks, since no block ends
    // with a newline.
    return blocks.join(QStringLiteral("\n\n\n\n"));
}

QString OperatingSystemText(const QHash<QString, QString>& aOsRelease, const QString& aMachine) {
    QStringList parts;
    // NAME falls back to "Linux" only when the key is missing; VERSION_ID and VARIANT follow in
    // that order, each only when non-empty.
    parts.append(aOsRelease.value(QStringLiteral("NAME"), QStringLiteral("Linux")));
    for (const char* key : {"VERSION_ID", "VARIANT"})
        if (const QString value = aOsRelease.value(QLatin1String(key)); !value.isEmpty()) parts.append(value);
    // Bitness rests only on the machine string containing "64": x86_64 and aarch64 give 64bit,
    // anything else 32bit.
    const QString bits =
        aMachine.contains(QLatin1String("64")) ? QStringLiteral("64bit") : QStringLiteral("32bit");
    return QStringLiteral("%1 (%2)").arg(parts.join(QLatin1Char(' ')), bits);
}

QString UserText(const RUserFacts& aUser) {
    // Login and full name fall back to NoValueText each on its own.
    return QStringLiteral("%1 (%2)").arg(ValueOrNone(aUser.Login), ValueOrNone(aUser.FullName));
}

QString CommandLineText(const QStringList& aArguments) {
    QStringList quoted;
    for (const QString& argument : aArguments)
        quoted.append(
            argument.contains(QLatin1Char(' ')) || argument.contains(QLatin1Char('"')) || argument.isEmpty()
                ? QLatin1Char('"') + QString(argument).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                      QLatin1Char('"')
                : argument);
    return quoted.join(QLatin1Char(' '));
}

} // namespace Ostwerk
