#pragma once
// The found files of a result in a compact form, so that a window holds a million of them in a few
// hundred MiB. Files of one folder share one folder record, names lie in one arena, extension,
// type name and icon are an index into a small table, and the texts most files lack (short name
// other than the upper-case name, found lines) live in a side table. Read() gives a file back as
// an RFile for code that works on one file at a time.
#include "engine/chunked_list.h"
#include "engine/search_types.h"

#include <QByteArray>
#include <QHash>
#include <vector>

namespace Ostwerk {

// What the line hint shows of a file's found lines: the first ones, each cut.
inline constexpr int MaxShownRows = 20;
inline constexpr int MaxShownRowLength = 250;

// The found line texts of a file cut to what the line hint shows: the first lines, blanks around
// them removed, longer ones cut to the shown length and marked so that they still read as longer.
QString ShownRowsTexts(const QString& aFoundRowsTexts);

class TCompactFiles {
public:
    int Count() const { return int(FRecords.size()); }
    bool IsValid(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
    void Append(const RFile& aFile);
    // Empties the store and gives its memory back.
    void Clear();

    // The file as appended, except FoundRowsTexts: cut to what the line hint shows. Fills aFile,
    // reusing its buffers.
    void Read(int aIndex, RFile& aFile) const;
    RFile At(int aIndex) const;

    // Single fields, without making a whole record.
    QStringView Filename(int aIndex) const;
    const QString& Path(int aIndex) const;
    // Files with the same folder number share Path and SymLink.
    quint32 FolderOf(int aIndex) const { return FRecords[size_t(aIndex)].Folder; }

private:
    struct RFolder {
        QString Path;
        QString SymLink;
    };
    struct RType {
        QString Extension;
        QString TypeName;
        qint32 ImageIndex = -1;
        bool operator==(const RType&) const = default;
    };
    // Whatever most files lack.
    struct RExtra {
        QString AlternateName; // only when it is not the upper-case name
        QByteArray FoundRowsCode;
        QString FoundRows; // only when it could not be encoded
        QString FoundRowsTexts;
        qint32 Found = 0;
    };
    struct RRecord {
        qint64 NameStart = 0; // in FNames; the name runs to the next record's start
        qint64 Size = 0;
        TDateTime CreateTime = 0;
        TDateTime WriteTime = 0;
        TDateTime AccessTime = 0;
        quint32 Folder = 0;
        quint32 Attr = 0;
        quint32 Type = 0;
        quint32 Extra = 0;   // 1-based index into FExtras, 0: none
        quint8 Encoding = 0; // 1-based index into FEncodings, 0: none
        bool OwnAlternateName = false;
    };

    quint32 FolderIndex(const RFile& aFile);
    quint32 TypeIndex(const RFile& aFile);
    quint8 EncodingIndex(const TTextEncoding* aEncoding);
    qint64 NameEnd(int aIndex) const;

    TChunkedList<RRecord> FRecords;
    std::vector<char16_t> FNames;
    std::vector<RFolder> FFolders;
    QHash<QString, std::vector<quint32>> FFolderIndex; // folders by path
    std::vector<RType> FTypes;
    QHash<QString, std::vector<quint32>> FTypeIndex; // types by extension
    std::vector<RExtra> FExtras;
    std::vector<const TTextEncoding*> FEncodings;
};

} // namespace Ostwerk
