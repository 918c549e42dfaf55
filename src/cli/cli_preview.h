#pragma once
// fyndra-cli's "preview": the replacement writes nothing, and the changes it would make go to
// standard output as one unified diff, file by file in the order of their names.
#include "engine/replacement_preview.h"

#include <cstdio>
#include <mutex>

namespace Ostwerk {

class TCliPreview final : public IReplacementPreview {
public:
    void AddFile(const QString& path, const RFileStamp& stamp, std::vector<RReplacementEdit> edits) override;
    // A file changed since it was read is left out with a protocol line on err; false then, or
    // when out could not be written.
    bool Write(std::FILE* out, std::FILE* err, bool& outputClosed);

private:
    struct RFileChanges {
        QString Path;
        RFileStamp Stamp;
        std::vector<RReplacementEdit> Edits;
    };
    std::mutex FLock;
    std::vector<RFileChanges> FFiles;
};

} // namespace Ostwerk
