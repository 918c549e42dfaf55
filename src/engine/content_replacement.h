#pragma once
// The changed copy of a file, written while the scan goes through it: the bytes between changed
// lines are copied as they are, each changed line is written in the file's encoding. A failure
// drops the copy and is kept for the outcome; the original stays as it was. For a preview only
// the changed lines are kept and handed to its receiver.
#include "engine/content_search.h"
#include "engine/replacement_preview.h"
#include "platform/file_reader.h"
#include "platform/safe_file_writer.h"

#include <optional>

namespace Ostwerk {

class TReplacementWriter {
public:
    TReplacementWriter(const TContentSearch& search, TFileReader& reader, const QString& path)
        : FSearch(search), FReader(reader), FPath(path) {}

    // Begins the copy with the first upTo bytes of the file, read again; the first changed line
    // starts there. Only the first call does anything.
    void Begin(qint64 upTo);
    // Copies the original bytes up to fileOffset from data, which holds the file from dataOffset on.
    void CopyUpTo(const char* data, qint64 dataOffset, qint64 fileOffset);
    // Writes text in place of the original bytes up to endOffset.
    void Replace(QStringView text, TTextEncodingKind kind, qint64 endOffset);
    // Puts the copy in place of the original; examined learns the new file, so that a second
    // path to it is not rewritten.
    void Commit(TExaminedFiles* examined);

    bool Failed() const { return FFailed; }
    const QString& ErrorMessage() const { return FErrorMessage; }
    const QString& ErrorKind() const { return FErrorKind; }

private:
    void Fail(const QString& message, const QString& kind);

    const TContentSearch& FSearch;
    TFileReader& FReader;
    QString FPath;
    std::optional<TSafeFileWriter> FWriter;
    std::vector<RReplacementEdit> FEdits; // a preview's changes instead of the writer
    bool FBegun = false;
    bool FFailed = false;
    qint64 FWrittenUpTo = 0;
    QString FErrorMessage;
    QString FErrorKind;
};

} // namespace Ostwerk
