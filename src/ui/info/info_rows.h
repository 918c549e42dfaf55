#pragma once
// The facts of the "System" and "Hardware" tabs and of the list tabs, read from the system.
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace Ostwerk {

using TInfoRows = QList<std::pair<QString, QString>>; // label, value

TInfoRows SystemRows(const QString& aIniFilename);
TInfoRows HardwareRows();
// The raw values behind the "System" tab as name=value lines.
QString SystemDebugText();

// The rows of the list tabs and their hints (the hint empty when the row's text says all).
struct RInfoList {
    QStringList Rows;
    QStringList Hints;
};
RInfoList AppsList();
RInfoList ProcessesList();
RInfoList ModulesList();

} // namespace Ostwerk
