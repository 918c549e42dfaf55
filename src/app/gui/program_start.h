#pragma once
// The steps of the window program's start that come before the main window.
#include <QString>

class QApplication;

namespace Ostwerk {

// Names, German formats and Qt's German translation for standard dialogs and buttons; looks up
// the help file.
void InitProgram(QApplication& app);

// "Fyndra.chm" beside the program when it exists; empty otherwise. Set by InitProgram.
QString ApplicationHelpFile();
// The help file in the given folder, or empty when it is missing.
QString FindHelpFile(const QString& programFolder);

// An update hands the new program over through the temporary folder; a copy left there is
// removed. Only a regular file of the current user is touched: the folder is shared.
bool RemoveLeftoverUpdateFile(const QString& tempFolder, const QString& programFileName);

} // namespace Ostwerk
