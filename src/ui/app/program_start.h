#pragma once
// The steps of the window program's start that come before the main window.
#include <QString>

class QApplication;

namespace Ostwerk {

// Names, German formats and Qt's German translation for standard dialogs and buttons.
void InitProgram(QApplication& app);

// An update hands the new program over through the temporary folder; a copy left there is
// removed. Only a regular file of the current user is touched: the folder is shared.
bool RemoveLeftoverUpdateFile(const QString& tempFolder, const QString& programFileName);

} // namespace Ostwerk
