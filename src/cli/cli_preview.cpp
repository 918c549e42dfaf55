/*
 * Gathers the edits of a replacement that must not be written, then prints them as diffs after the
 * search. Search threads call AddFile under a lock. Write then sorts the files by path and reads
 * each one again, checking that its stamp and size still match. It emits a unified diff on out for
 * each file that is unchanged and a protocol line on err for each one that is not.
 */
#include "cli/cli_preview.h"

#include "cli/cli_output.h"
#include "engine/unified_diff.h"

#include <QFile>
#include <algorithm>

namespace Ostwerk {

void TCliPreview::AddFile(const QString& path, const RFileStamp& stamp, std::vector<RReplacementEdit> edits) {
    // AddFile may come from several threads at once; the mutex guards FFiles.
    std::lock_guard guard(FLock);
    FFiles.push_back({path, stamp, std::move(edits)});
}

bool TCliPreview::Write(std::FILE* out, std::FILE* err, bool& outputClosed) {
    std::lock_guard guard(FLock);
    // QString's < compares UTF-16 code units, so the order is case-sensitive and independent of
    // the locale.
    std::sort(FFiles.begin(), FFiles.end(),
              [](const RFileChanges& a, const RFileChanges& b) { return a.Path < b.Path; });
    bool complete = true;
    for (const RFileChanges& file : FFiles) {
        RFileStamp now;
        int errorCode = 0;
        QFile reader(file.Path);
        QByteArray original;
        // The diff is made from the file as it is now; it must still be the one the search read.
        const bool same = ReadFileStamp(file.Path, now, errorCode) && now == file.Stamp &&
                          reader.open(QIODevice::ReadOnly) &&
                          (original = reader.readAll()).size() == now.Size;
        if (!same) {
            WriteLine(err, QStringLiteral("Inhalt: \"%1\" - Die Datei wurde während der Vorschau geändert "
                                          "(nicht angezeigt)")
                               .arg(file.Path));
            complete = false;
            continue;
        }
        const QByteArray diff = UnifiedDiff(file.Path, original, file.Edits);
        // A short write stops at once: the remaining diffs would not reach the reader either.
        if (std::fwrite(diff.constData(), 1, size_t(diff.size()), out) != size_t(diff.size())) {
            outputClosed = true;
            return false;
        }
    }
    // A failed flush counts as a closed output too, so the result is false then.
    if (std::fflush(out) != 0) outputClosed = true;
    return complete && !outputClosed;
}

} // namespace Ostwerk
