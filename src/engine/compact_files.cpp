/*
 * Stores found files compactly and rebuilds them on request. All file names are concatenated into
 * one UTF-16 buffer, and each record keeps only its start offset. Folders, file types and
 * encodings are deduplicated into tables that records refer to by index. Rarer data lives in a
 * separate extras list with a 1-based index, where 0 means none: an alternate name that is not
 * just the upper-cased name, found counts, and row numbers and texts. Read reverses Append and
 * recomputes the alternate name when it was not kept.
 */
#include "engine/compact_files.h"

#include "base/errors.h"
#include "engine/found_rows_code.h"
#include "engine/upper_case.h"

#include <algorithm>

namespace Ostwerk {

namespace {

const QChar Quote = QLatin1Char('"');

// Doubles inner quotes: a"b becomes "a""b".
void AppendQuotedItem(QString& out, const QString& item) {
    out += Quote;
    for (const QChar c : item) {
        if (c == Quote) out += Quote;
        out += c;
    }
    out += Quote;
}

// The short name is the upper-case name for every file on this platform: it is made again instead
// of being kept.
bool IsUpperCaseOf(const QString& aUpper, const QString& aName) {
    // Example: an empty alternate name for a file "x" differs in length, so it is stored as the
    // file's own name.
    if (aUpper.size() != aName.size()) return false;
    for (qsizetype i = 0; i < aName.size(); ++i)
        if (aUpper[i].unicode() != UpperChar(aName[i].unicode())) return false;
    return true;
}

void AssignChars(QString& aText, const char16_t* aChars, qsizetype aLength) {
    aText.resize(aLength); // keeps the buffer when it is large enough and not shared
    std::copy(aChars, aChars + aLength, reinterpret_cast<char16_t*>(aText.data()));
}

} // namespace

// Keeps at most MaxShownRows items, each trimmed and cut to MaxShownRowLength characters plus '.',
// then joins them quoted with ','.
QString ShownRowsTexts(const QString& aFoundRowsTexts) {
    if (aFoundRowsTexts.isEmpty()) return {};
    const QStringList items = SplitQuotedList(aFoundRowsTexts, u",", true);
    QString shown;
    for (qsizetype i = 0; i < items.size() && i < MaxShownRows; ++i) {
        QString text = items[i].trimmed();
        // A non-blank mark after the cut: the hint still sees a longer line and adds its "...".
        if (text.size() > MaxShownRowLength) text = text.left(MaxShownRowLength) + QLatin1Char('.');
        if (i > 0) shown += QLatin1Char(',');
        AppendQuotedItem(shown, text);
    }
    return shown;
}

void TCompactFiles::Append(const RFile& aFile) {
    RRecord record;
    // The start is the buffer's length before this name goes in; the name's end is the next
    // record's start.
    record.NameStart = qint64(FNames.size());
    const auto* name = reinterpret_cast<const char16_t*>(aFile.Filename.constData());
    FNames.insert(FNames.end(), name, name + aFile.Filename.size());
    record.Size = aFile.Size;
    record.CreateTime = aFile.CreateTime;
    record.WriteTime = aFile.WriteTime;
    record.AccessTime = aFile.AccessTime;
    record.Folder = FolderIndex(aFile);
    record.Attr = aFile.Attr;
    record.Type = TypeIndex(aFile);
    record.Encoding = EncodingIndex(aFile.Encoding);
    record.OwnAlternateName = !IsUpperCaseOf(aFile.AlternateName, aFile.Filename);
    // Records whose extras would all be empty or zero get none, and Extra stays 0.
    if (record.OwnAlternateName || aFile.Found != 0 || !aFile.FoundRows.isEmpty() ||
        !aFile.FoundRowsTexts.isEmpty()) {
        RExtra extra;
        if (record.OwnAlternateName) extra.AlternateName = aFile.AlternateName;
        // When the numbers can be encoded, only the code is kept and FoundRows stays empty;
        // otherwise the text is kept.
        if (!aFile.FoundRows.isEmpty() && !EncodeFoundRows(aFile.FoundRows, extra.FoundRowsCode))
            extra.FoundRows = aFile.FoundRows;
        extra.FoundRowsTexts = ShownRowsTexts(aFile.FoundRowsTexts);
        extra.Found = aFile.Found;
        FExtras.push_back(std::move(extra));
        // The size after the push, so the first extra gets 1, and Read subtracts 1.
        record.Extra = quint32(FExtras.size());
    }
    FRecords.push_back(record);
}

// Assigning a fresh object frees every table and both lookup maps.
void TCompactFiles::Clear() {
    *this = TCompactFiles();
}

quint32 TCompactFiles::FolderIndex(const RFile& aFile) {
    // Files arrive folder by folder: most share the folder of the file before.
    if (!FFolders.empty()) {
        const RFolder& last = FFolders.back();
        if (last.Path == aFile.Path && last.SymLink == aFile.SymLink) return quint32(FFolders.size() - 1);
    }
    // operator[] creates an empty candidate list for a new path; the candidates differ only in
    // SymLink.
    std::vector<quint32>& candidates = FFolderIndex[aFile.Path];
    for (const quint32 index : candidates)
        if (FFolders[index].SymLink == aFile.SymLink) return index;
    FFolders.push_back({aFile.Path, aFile.SymLink});
    candidates.push_back(quint32(FFolders.size() - 1));
    return candidates.back();
}

quint32 TCompactFiles::TypeIndex(const RFile& aFile) {
    const RType type{aFile.Extension, aFile.TypeName, aFile.ImageIndex};
    // Keyed by extension; the same extension with another type name or image index gets its own
    // entry.
    std::vector<quint32>& candidates = FTypeIndex[aFile.Extension];
    for (const quint32 index : candidates)
        if (FTypes[index] == type) return index;
    FTypes.push_back(type);
    candidates.push_back(quint32(FTypes.size() - 1));
    return candidates.back();
}

quint8 TCompactFiles::EncodingIndex(const TTextEncoding* aEncoding) {
    // 0 stands for no encoding, so stored indices are positions plus 1.
    if (!aEncoding) return 0;
    const auto it = std::find(FEncodings.begin(), FEncodings.end(), aEncoding);
    if (it != FEncodings.end()) return quint8(it - FEncodings.begin() + 1);
    // The encodings are a handful of shared descriptors.
    if (FEncodings.size() >= 255) throw EListError(QStringLiteral("Zu viele Kodierungen"));
    FEncodings.push_back(aEncoding);
    return quint8(FEncodings.size());
}

qint64 TCompactFiles::NameEnd(int aIndex) const {
    // Example: the names "ab" and "c" start at 0 and 2 in a buffer of 3, so NameEnd(0) is 2 and
    // NameEnd(1) is 3.
    return size_t(aIndex) + 1 < FRecords.size() ? FRecords[size_t(aIndex) + 1].NameStart
                                                : qint64(FNames.size());
}

QStringView TCompactFiles::Filename(int aIndex) const {
    const qint64 start = FRecords[size_t(aIndex)].NameStart;
    // Points into the shared name buffer, so it is valid only while that buffer is not changed.
    return QStringView(FNames.data() + start, qsizetype(NameEnd(aIndex) - start));
}

const QString& TCompactFiles::Path(int aIndex) const {
    return FFolders[FRecords[size_t(aIndex)].Folder].Path;
}

void TCompactFiles::Read(int aIndex, RFile& aFile) const {
    const RRecord& record = FRecords[size_t(aIndex)];
    const QStringView name = Filename(aIndex);
    // Reuses aFile's buffers, so reading many records into one RFile avoids an allocation per
    // name.
    AssignChars(aFile.Filename, name.utf16(), name.size());
    const RFolder& folder = FFolders[record.Folder];
    aFile.Path = folder.Path;
    aFile.SymLink = folder.SymLink;
    const RType& type = FTypes[record.Type];
    aFile.Extension = type.Extension;
    aFile.TypeName = type.TypeName;
    aFile.ImageIndex = type.ImageIndex;
    aFile.Size = record.Size;
    aFile.Attr = record.Attr;
    aFile.CreateTime = record.CreateTime;
    aFile.WriteTime = record.WriteTime;
    aFile.AccessTime = record.AccessTime;
    aFile.Encoding = record.Encoding == 0 ? nullptr : FEncodings[record.Encoding - 1u];
    // Records without extras read from this default: a Found of 0, empty rows and row texts.
    static const RExtra none;
    const RExtra& extra = record.Extra == 0 ? none : FExtras[record.Extra - 1u];
    if (record.OwnAlternateName) {
        aFile.AlternateName = extra.AlternateName;
    } else {
        // Rebuilt by upper-casing each character, the same rule IsUpperCaseOf checked when the
        // record was stored.
        aFile.AlternateName.resize(name.size());
        auto* upper = reinterpret_cast<char16_t*>(aFile.AlternateName.data());
        for (qsizetype i = 0; i < name.size(); ++i)
            upper[i] = UpperChar(name.utf16()[i]);
    }
    aFile.Found = extra.Found;
    // A non-empty code means the numbers were encoded on Append; otherwise the kept text is used.
    aFile.FoundRows = extra.FoundRowsCode.isEmpty() ? extra.FoundRows : DecodeFoundRows(extra.FoundRowsCode);
    aFile.FoundRowsTexts = extra.FoundRowsTexts;
}

// Returns a fresh copy; Read with a reused RFile avoids the allocations.
RFile TCompactFiles::At(int aIndex) const {
    RFile file;
    Read(aIndex, file);
    return file;
}

} // namespace Ostwerk
