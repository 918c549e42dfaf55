#pragma once
// The file filters: masks, attributes, dates and sizes, tested in a fixed order.
#include "engine/search_types.h"

namespace Ostwerk {

class TSearchThread;

// Whether a listed file passes the filters of the search's criteria; a rejection is counted by
// the search.
bool IsFileAllowed(TSearchThread& search, const RFile& file);

} // namespace Ostwerk
