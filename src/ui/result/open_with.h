#pragma once
// "Öffnen mit...": the desktop's own chooser of programs for one file, asked through the XDG
// desktop portal (org.freedesktop.portal.OpenURI.OpenFile with "ask"), which lists the programs
// that handle the file's type and starts the chosen one.
#include <QString>

namespace Ostwerk {

// Asks asynchronously; an error text when the request cannot be made (empty on success). A
// portal that refuses later shows its own message.
QString OpenWithChooser(const QString& aFile);

} // namespace Ostwerk
