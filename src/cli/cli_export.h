#pragma once
// fyndra-cli's exports: after the search the found files are written in one of the window's
// export kinds, to a file or to standard output.
#include "base/cmd_line_list.h"
#include "engine/search_types.h"

#include <QString>
#include <cstdio>
#include <memory>
#include <vector>

namespace Ostwerk {

class TCliExport {
public:
    TCliExport();
    ~TCliExport();
    static bool IsExportKey(const QString& aKey);

    // Reads the export keys; false with a German message for invalid values.
    bool Parse(const TCmdLineList& aArgs, bool aIsSearchInclude, QString& aError);
    bool IsActive() const;
    // The export goes to standard output, so the file names are not printed there.
    bool ToStandardOutput() const;
    // Keeps the files of a batch for the export.
    void Keep(const std::vector<RFile>& aFiles);
    // Writes the export; false with a German message. A file target keeps its old content then.
    bool Write(const RSearchOptions& aOptions, const RResults& aResults, std::FILE* aOut, QString& aError);

private:
    struct TSettings;
    std::unique_ptr<TSettings> FSettings;
    std::vector<RFile> FFiles;
};

} // namespace Ostwerk
