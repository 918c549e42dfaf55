#pragma once

namespace Ostwerk {

// The interface speaks German: without a real system locale (C/POSIX) German formats are used.
void InitLocale();

} // namespace Ostwerk
