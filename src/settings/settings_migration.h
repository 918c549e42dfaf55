#pragma once
// Brings the settings file written by an older program version up to the current layout.
#include <QString>

namespace Ostwerk {

// Works on Ini() inside one batch; the definitions must be registered (RegisterSettings).
// Compares "General.Version" with aRunningVersion: settings of a newer version are left exactly as
// they are and give false; otherwise every step for an older layout runs, the running version is
// stored, and the result is true.
bool MigrateSettings(const QString& aRunningVersion);
// The same with the running program's version.
bool MigrateSettings();

} // namespace Ostwerk
