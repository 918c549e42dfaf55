#pragma once
// Runs an export of a few file records into memory, as the result window would with its lists.
#include "export/export_document.h"
#include "export/export_kinds.h"

#include <QByteArray>
#include <functional>
#include <vector>

namespace Ostwerk::Test {

// Collects the bytes; with FailAfter set, a write past that many bytes fails as a full disk would.
class TMemoryTarget : public TExportTarget {
public:
    TMemoryTarget(QByteArray& aBytes, bool& aCommitted) : FBytes(aBytes), FCommitted(aCommitted) {}
    void Write(const char* data, qsizetype size) override { FBytes.append(data, size); }
    void Commit() override { FCommitted = true; }

private:
    QByteArray& FBytes;
    bool& FCommitted;
};

struct RExportRun {
    bool WithHeader = true;
    bool WithUseFieldnames = false;
    bool Compression = false;
    TEncodingType EncodingType = TEncodingType::etUTF8NoBOM;
    // Defaults: every file column, a search with include text.
    std::function<void(RExportSource&)> Source;
};

struct RExportOutput {
    QByteArray Bytes;
    bool Committed = false;
};

// The columns a window shows at first, or all fifteen.
TExportColumns AllColumns(bool aIsSearchInclude = true);

RExportOutput RunExport(TExportType aExportType, const std::vector<RFile>& aFiles,
                        const RExportRun& aRun = {});

// A file record with every column filled; the name is given.
RFile SampleFile(const QString& aFilename, const QString& aPath = QStringLiteral("/daten/projekt"));

} // namespace Ostwerk::Test
