#pragma once
// A replacement that writes nothing: the changes it would make are handed to a receiver, which
// shows them (a unified diff, a preview window).
#include "platform/safe_file_writer.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace Ostwerk {

// The original bytes [Begin, End) of the file become Bytes.
struct RReplacementEdit {
    qint64 Begin = 0;
    qint64 End = 0;
    QByteArray Bytes;
};

class IReplacementPreview {
public:
    virtual ~IReplacementPreview() = default;
    // Called from the content tasks, once for each accepted file with changes, in ascending order
    // of the edits; stamp is the file as it was read.
    virtual void AddFile(const QString& path, const RFileStamp& stamp,
                         std::vector<RReplacementEdit> edits) = 0;
};

} // namespace Ostwerk
