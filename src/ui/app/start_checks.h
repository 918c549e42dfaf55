#pragma once
// The start-up checks that run before the main window exists: the settings are registered and
// migrated, a settings file of a newer version stops the start, and the window style is applied.
#include <QString>

namespace Ostwerk {

// True when the program may go on. Settings of a newer program version end the start after an
// error message; in development mode (debugger attached) the developer may go on with OK.
// A settings file that cannot be read or written is reported, and the start goes on.
// A stored style that cannot be applied gives a non-modal warning and the current look stays.
bool CheckSettings();
// The same with development mode given (tests).
bool CheckSettings(bool aDevelopmentMode);

// Applies a style by name and stores it as "General.Style"; throws EStyleError when it cannot be
// applied, and then stores nothing. The main window's style menu calls it.
void ApplyStyleSetting(const QString& aName);

// Shows the start banner when "General.Banner" is true and no debugger is attached.
void ShowBanner();

// The start banner itself: fading where the window system can, closing by itself, opening the
// help's start page when clicked.
void ShowSplashBanner();

} // namespace Ostwerk
