#pragma once
// The records a search speaks in: criteria, found file, type information and progress snapshot.
#include "base/date_time.h"
#include "base/file_attributes.h"
#include "engine/text_encoding.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace Ostwerk {

struct RDirEntry;
class TSearchThread;
class IReplacementPreview;

// Multi-value criteria texts split at ";" and "," alike; empty pieces are dropped, blanks kept.
// An item that starts with a double quote runs to the closing one and keeps the separators inside
// (a doubled quote stands for one), so a folder whose name holds "," or ";" can be named.
QStringList SplitList(const QString& text);
// The same reading for any set of separator characters, optionally keeping empty items.
QStringList SplitQuotedList(QStringView text, QStringView separators, bool keepEmpty);

struct RSearchOptions {
    QString Paths;
    bool WithSubDirs = true;
    QString PathExcludeMask;
    QString PathIncludeMask;
    QString FileExcludeMask;
    QString FileIncludeMask;
    TFileAttributes AttributesExclude;
    TFileAttributes AttributesInclude;
    TDateTime DateStartExclude = 0;
    TDateTime DateEndExclude = 0;
    TDateTime DateStartInclude = 0;
    TDateTime DateEndInclude = 0;
    qint64 MinSizeExclude = 0;
    qint64 MaxSizeExclude = 0;
    qint64 MinSizeInclude = 0;
    qint64 MaxSizeInclude = 0;
    QString SearchExclude;
    bool CaseSensitiveExclude = false;
    bool WholeWordExclude = false;
    QString SearchInclude;
    bool CaseSensitiveInclude = false;
    bool WholeWordInclude = false;
    bool WithReplace = false;
    QString Replace;
    // Not a criterion: how files without byte order mark are read, from the settings.
    RTextDetection Detection;
    // Not a criterion: with a receiver the replacement writes nothing and reports its changes.
    std::shared_ptr<IReplacementPreview> Preview;

    bool operator==(const RSearchOptions&) const = default;

    bool IsSearchInclude() const { return !SearchInclude.isEmpty(); }
    bool IsSearchExclude() const { return !SearchExclude.isEmpty(); }
    bool IsContentSearch() const { return IsSearchInclude() || IsSearchExclude(); }
};

struct RFile {
    QString Path;
    QString Filename;
    QString AlternateName;
    QString Extension;
    qint64 Size = 0;
    quint32 Attr = 0;
    TDateTime CreateTime = 0;
    TDateTime WriteTime = 0;
    TDateTime AccessTime = 0;
    QString FoundRows;
    QString FoundRowsTexts;
    qint32 Found = 0;
    const TTextEncoding* Encoding = nullptr;
    QString SymLink;
    QString TypeName;
    qint32 ImageIndex = -1;

    bool operator==(const RFile&) const = default;

    static RFile Create(const QString& aPath, const RDirEntry& aSearchRec);
    void Clear() { *this = RFile(); }
    QString PathFileName() const;
    TFileAttributes Attributes() const { return TFileAttributes::FromWindowsFlags(Attr); }
    QString AttrStringShort() const { return AttributeLetters(Attributes()); }
    QString AttrStringLong() const { return AttributeNames(Attributes(), QStringLiteral(", ")); }
    QString EncodingName() const;
    QString EncodingHint() const;
    QString MIMEName() const;
    QString MIMEHint() const;
    void ReadSymLink();
    void ReadFileInfo();
};

struct RFileInfo {
    qint32 ImageIndex = 0;
    QString TypeName;
};

struct RResults {
    qint64 CountDirectoriesFound = 0;
    qint64 CountDirectoriesExclude = 0;
    qint64 CountDirectoriesInclude = 0;
    qint64 CountDirectoriesError = 0;
    qint64 CountFilesFound = 0;
    qint64 CountFilesMaskExclude = 0;
    qint64 CountFilesMaskInclude = 0;
    qint64 CountFilesAttributesExclude = 0;
    qint64 CountFilesAttributesInclude = 0;
    qint64 CountFilesDateExclude = 0;
    qint64 CountFilesDateInclude = 0;
    qint64 CountFilesSizeExclude = 0;
    qint64 CountFilesSizeInclude = 0;
    qint64 CountFilesError = 0;
    qint64 CountFilesContentInclude = 0;
    qint64 CountFilesContentExclude = 0;
    qint64 CountFilesContentError = 0;
    qint64 CountFilesContentFounds = 0;
    std::vector<RFile> ResultList;
    quint16 CountMaxTasks = 0;
    qint64 CountTasks = 0;
    qint32 CountLog = 0;
    quint32 CountMilliseconds = 0;
    bool isReady = false;
    bool isCanceled = false;

    qint64 CountDirectoriesAllowed() const;
    qint64 CountFilesAllowed() const;
    qint64 CountFilesContentAllowed() const;
};

enum TFileSortFields {
    rsFile,
    rsFileAlt,
    rsFound,
    rsFoundRows,
    rsSize,
    rsCreateTime,
    rsWriteTime,
    rsAccessTime,
    rsAttr,
    rsExtension,
    rsFiletype,
    rsEncodingName,
    rsEncodingMIME,
    rsSymLink,
    rsPath
};

// Progress callback: sender, snapshot, and a cancel flag the handler may set.
using TSignalEvent = std::function<void(TSearchThread* sender, RResults& results, bool& cancel)>;
// Ready and terminate callbacks of a search, taking the search as sender.
using TSearchNotifyEvent = std::function<void(TSearchThread* sender)>;

} // namespace Ostwerk
