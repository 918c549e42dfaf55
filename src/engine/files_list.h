#pragma once
// The result list of a result window: files are only ever appended, so adding never searches.
#include "engine/search_types.h"
#include "engine/thread_containers.h"

namespace Ostwerk {

class TFilesList : public TqimThreadList<RFile> {
public:
    TFilesList() { Duplicates = TDuplicates::dupAccept; }
};

} // namespace Ostwerk
