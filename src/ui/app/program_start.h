#pragma once
// The steps of the window program's start that come before the main window.
#include <QString>

class QApplication;

namespace Ostwerk {

// Names, German formats and Qt's German translation for standard dialogs and buttons.
void InitProgram(QApplication& app);

} // namespace Ostwerk
