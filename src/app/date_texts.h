#pragma once
// Dates and times as the windows and the protocol show them: "dd/mm/yyyy", "dd/mm/yyyy hh:nn" and
// "dddd, dd/mm/yyyy, hh:nn:ss Uhr", the "/" being the locale's date separator. A value that is no
// date (0) gives an empty text.
#include "base/date_time.h"

#include <QString>

namespace Ostwerk {

QString FormatShortDate(TDateTime aValue);
QString FormatShortDateTime(TDateTime aValue);
QString FormatLongDateTime(TDateTime aValue);

} // namespace Ostwerk
