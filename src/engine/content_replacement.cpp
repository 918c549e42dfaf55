/*
 * Builds a rewritten copy of a file in step with the scan, or, for a preview, only a list of
 * edits. Begin copies the bytes before the first changed line once; then CopyUpTo and Replace
 * alternate, with FWrittenUpTo marking the file offset the copy has reached. Any failure goes
 * through Fail, which drops the writer, so every later step returns early and the original file
 * stays untouched.
 */
#include "engine/content_replacement.h"

#include "base/errors.h"
#include "engine/text_codec.h"

#include <algorithm>
#include <vector>

namespace Ostwerk {

namespace {

// The start of the file is read again in blocks of this size.
constexpr qint64 CopyBlockSize = 4 << 20;

QString OutsideMessage() {
    return QStringLiteral("Die Datei liegt außerhalb der Startverzeichnisse");
}
QString OutsideKind() {
    return QStringLiteral("nicht ersetzt");
}

} // namespace

// Once FWriter is empty, CopyUpTo, Replace and Commit all return at their writer check.
void TReplacementWriter::Fail(const QString& message, const QString& kind) {
    FWriter.reset(); // its temporary file goes with it
    FFailed = true;
    FErrorMessage = message;
    FErrorKind = kind;
}

void TReplacementWriter::Begin(qint64 upTo) {
    if (FBegun) return;
    FBegun = true;
    try {
        if (FSearch.Options().Preview) {
            if (!FSearch.IsInsideStartFolders(RealPathOf(FPath))) Fail(OutsideMessage(), OutsideKind());
            return;
        }
        FWriter.emplace(FPath, &FReader.Stamp());
        // A link may lead anywhere; only what really lies below a start folder is changed.
        if (!FSearch.IsInsideStartFolders(FWriter->RealPath())) return Fail(OutsideMessage(), OutsideKind());
        // With upTo at 10 MiB this reads blocks of 4, 4 and 2 MiB; with upTo at zero the loop does
        // not run.
        std::vector<char> chunk(size_t(std::min(upTo, CopyBlockSize)));
        for (qint64 offset = 0; offset < upTo;) {
            const qint64 n =
                FReader.ReadAt(offset, chunk.data(), std::min<qint64>(qint64(chunk.size()), upTo - offset));
            // The throw is caught below and ends in Fail, like any write error.
            if (n <= 0)
                throw EInOutError(QStringLiteral("Die Datei kann nicht erneut gelesen werden: ") +
                                  SystemErrorMessage(FReader.ErrorCode()));
            FWriter->Write(chunk.data(), n);
            offset += n;
        }
        FWrittenUpTo = upTo;
    } catch (const EFyndraError& e) {
        Fail(e.Message(), e.ClassName());
    }
}

void TReplacementWriter::CopyUpTo(const char* data, qint64 dataOffset, qint64 fileOffset) {
    if (FSearch.Options().Preview) {
        FWrittenUpTo = std::max(FWrittenUpTo, fileOffset); // the next change starts here
        return;
    }
    // Nothing is left to copy when the offset is already reached, as right after Replace moved
    // FWrittenUpTo past a line.
    if (!FWriter || fileOffset <= FWrittenUpTo) return;
    try {
        // data starts at file offset dataOffset: with dataOffset 1000, FWrittenUpTo 1200 and
        // fileOffset 1500, 300 bytes are written from data + 200.
        FWriter->Write(data + (FWrittenUpTo - dataOffset), fileOffset - FWrittenUpTo);
        FWrittenUpTo = fileOffset;
    } catch (const EFyndraError& e) {
        Fail(e.Message(), e.ClassName());
    }
}

void TReplacementWriter::Replace(QStringView text, TTextEncodingKind kind, qint64 endOffset) {
    if (FSearch.Options().Preview && !FFailed) {
        // The edit spans from the end of the last change or copy to the end of this line.
        FEdits.push_back({FWrittenUpTo, endOffset, EncodeText(text, kind)});
        FWrittenUpTo = endOffset;
        return;
    }
    if (!FWriter) return;
    try {
        FWriter->Write(EncodeText(text, kind));
        FWrittenUpTo = endOffset; // the old line is left out
    } catch (const EFyndraError& e) {
        Fail(e.Message(), e.ClassName());
    }
}

void TReplacementWriter::Commit(TExaminedFiles* examined) {
    if (FSearch.Options().Preview) {
        if (!FEdits.empty()) FSearch.Options().Preview->AddFile(FPath, FReader.Stamp(), std::move(FEdits));
        return;
    }
    if (!FWriter) return;
    try {
        // The new file is another inode: claim it too.
        if (examined) examined->Claim(FWriter->NewIdentity());
        FWriter->Commit();
    } catch (const EFyndraError& e) {
        Fail(e.Message(), e.ClassName());
    }
}

} // namespace Ostwerk
