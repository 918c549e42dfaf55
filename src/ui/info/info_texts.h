#pragma once
// The texts of the information window's tabs, made from the facts of the system.
#include "platform/system_facts.h"
#include "ui/app/display_functions.h"

#include <QList>
#include <QString>

namespace Ostwerk {

// What Linux does not know shows as this.
inline const QString NoValueText = QStringLiteral("–");

// "%s GB (%s %)": the total in GB with one decimal and the used share in percent.
QString MemoryText(const RMemoryUse& aUse);
// "%s GHz" with two decimals; NoValueText without a clock figure.
QString FrequencyText(double aMHz);
// One entry per monitor, "WxH - P ppi/B bpp - F Hz", the primary one with " (prim.)", joined by ", ".
QString DisplaysText(const QList<TMonitorProperties>& aMonitors);
// The monitors in full, one block each, three empty lines between blocks.
QString MonitorsMemoText(const QList<TMonitorProperties>& aMonitors);

// "Name Version Variant (64bit)" from the values of os-release.
QString OperatingSystemText(const QHash<QString, QString>& aOsRelease, const QString& aMachine);
// "Login (Full name)"; the full name NoValueText when unknown.
QString UserText(const RUserFacts& aUser);
// The arguments as one line; an argument with a blank or a quote is quoted.
QString CommandLineText(const QStringList& aArguments);

// A value, or NoValueText when it is empty.
QString ValueOrNone(const QString& aValue);

} // namespace Ostwerk
