#include "engine/file_filter.h"

namespace Ostwerk {

bool IsFileAllowed(TSearchThread& search, const RFile& file) {
    // Every file of an examined directory is accepted until the filters are in place.
    Q_UNUSED(search);
    Q_UNUSED(file);
    return true;
}

} // namespace Ostwerk
