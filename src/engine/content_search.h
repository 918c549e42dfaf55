#pragma once
// The content search of one file: reads it in blocks with encoding detection, tests the exclude
// and include text line by line, counts and records the occurrences and, when replacing,
// writes the changed file back in its encoding.
#include "engine/content_needle.h"
#include "engine/search_types.h"
#include "platform/file_system.h"

#include <QByteArray>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <optional>
#include <set>

namespace Ostwerk {

// Files a replacing search has examined: a file reached through several paths (links) is
// rewritten at most once.
class TExaminedFiles {
public:
    // False when the file was examined before.
    bool Claim(const RFileIdentity& identity);

private:
    std::mutex FLock;
    std::set<std::pair<quint64, quint64>> FIdentities;
};

enum class TContentResult { Accepted, MissingInclude, ContainsExclude, Canceled, Failed, AlreadyExamined };

struct RContentOutcome {
    TContentResult Result = TContentResult::Failed;
    // Why reading failed, or why an accepted file could not be written back.
    QString ErrorMessage;
    QString ErrorKind;
    bool WriteFailed = false;
};

class TContentSearch {
public:
    explicit TContentSearch(const RSearchOptions& options);

    // Fills Encoding, Found, FoundRows and FoundRowsTexts of file. Occurrences are added to
    // founds as they are counted; terminated stops the examination before the next line.
    RContentOutcome Search(RFile& file, const std::atomic<bool>& terminated, std::atomic<qint64>& founds,
                           TExaminedFiles* examined) const;

    // Real paths of the start folders: a file that really lies outside all of them is examined
    // but never rewritten. Without this call files are rewritten wherever they lie.
    void SetStartFolders(const QStringList& realFolders) { FStartFolders = realFolders; }
    bool IsInsideStartFolders(const QString& realPath) const;

    const RSearchOptions& Options() const { return FOptions; }

    // The texts made ready for the bytes of one kind of file.
    struct RNeedles {
        RNeedle Include;
        RNeedle Exclude;
        // Whether the lines can be examined in their raw bytes.
        bool CountsInBytes = false;
    };
    // For UTF-8 and the system ANSI code page, or for the legacy code page.
    const RNeedles& Needles(bool legacy) const { return legacy ? FLegacyNeedles : FNeedles; }

private:
    RNeedles MakeNeedles(TTextEncodingKind kind) const;

    RSearchOptions FOptions;
    std::optional<QStringList> FStartFolders;
    RNeedles FNeedles;
    RNeedles FLegacyNeedles;
};

// Only the first lines with occurrences keep their text; counts and line numbers stay complete.
inline constexpr int MaxFoundRowsTexts = 1000;

} // namespace Ostwerk
