/*
 * Turns raw directory entries and criteria texts into search records and display strings.
 * SplitQuotedList reads separated lists with double-quote quoting, and SplitList applies it to the
 * criteria separators. RFile::Create copies an entry's fields and derives the upper-case extension
 * that ReadFileInfo then uses as the key of a per-thread type cache. The encoding and MIME texts
 * fold the four legacy code pages into one system label. The allowed counts of a snapshot are
 * computed per stage by AllowedCount.
 */
#include "engine/search_types.h"

#include "engine/file_type_cache.h"
#include "engine/search_counters.h"
#include "engine/upper_case.h"
#include "platform/file_system.h"
#include "platform/file_utils.h"

#include <QHash>

namespace Ostwerk {

// Example with separators ";": the text "a;b";c yields the items a;b and c. Text after a closing
// quote is joined to the item up to the next separator, so "a"b; yields ab.
QStringList SplitQuotedList(QStringView text, QStringView separators, bool keepEmpty) {
    const QChar quote = QLatin1Char('"');
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        QString item;
        if (text[i] == quote) {
            for (++i; i < n; ++i) {
                if (text[i] != quote) {
                    item += text[i];
                } else if (i + 1 < n && text[i + 1] == quote) {
                    item += quote;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        qsizetype end = i;
        while (end < n && !separators.contains(text[end]))
            ++end;
        item += text.mid(i, end - i);
        if (keepEmpty || !item.isEmpty()) items << item;
        // Reaching the end of the text without a separator ends the loop, so the last item is
        // never followed by a phantom empty one.
        if (end == n) break;
        i = end + 1;
        // The loop stops once i reaches n, so without this line "a;" with keepEmpty would give
        // only "a" and lose its final empty item.
        if (i == n && keepEmpty) items << QString(); // a trailing separator ends an empty item
    }
    return items;
}

QStringList SplitList(const QString& text) {
    return SplitQuotedList(text, u";,", false);
}

RFile RFile::Create(const QString& aPath, const RDirEntry& aSearchRec) {
    RFile file;
    file.Path = aPath;
    file.Filename = aSearchRec.Name;
    // Without a short name, as always on Linux, the name in upper case stands in.
    file.AlternateName =
        aSearchRec.AlternateName.isEmpty() ? UpperCase(aSearchRec.Name) : aSearchRec.AlternateName;
    // The last dot decides: "archive.tar.gz" gives GZ. A name without a dot leaves Extension
    // empty, and "x." gives an empty extension too.
    const qsizetype dot = aSearchRec.Name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) file.Extension = UpperCase(QStringView(aSearchRec.Name).mid(dot + 1));
    file.Size = aSearchRec.Size;
    file.Attr = aSearchRec.Attr;
    file.CreateTime = aSearchRec.CreateTime;
    file.WriteTime = aSearchRec.WriteTime;
    file.AccessTime = aSearchRec.AccessTime;
    return file;
}

QString RFile::PathFileName() const {
    return JoinPath(Path, Filename);
}

namespace {

// The legacy code pages take the place of the system ANSI code page for files that are no UTF-8.
bool IsSystemCodePage(const TTextEncoding* encoding) {
    // Encodings are compared by address, so only these four shared instances count as the system
    // code page.
    return encoding == &TTextEncoding::SystemAnsi() || encoding == &TTextEncoding::Windows1252() ||
           encoding == &TTextEncoding::Latin1() || encoding == &TTextEncoding::Latin9();
}

} // namespace

QString RFile::EncodingName() const {
    if (!Encoding) return {};
    if (IsSystemCodePage(Encoding)) return QStringLiteral("<Sytsem-ANSI>");
    if (Encoding == &TTextEncoding::Utf8NoBom()) return EncodingTypeName(TEncodingType::etUTF8NoBOM);
    return Encoding->DisplayName;
}

QString RFile::EncodingHint() const {
    if (!Encoding) return QStringLiteral("<unbekannt>");
    if (IsSystemCodePage(Encoding))
        return QStringLiteral("Sytsem-ANSI: \"") + Encoding->DisplayName + QLatin1Char('"');
    if (Encoding == &TTextEncoding::Utf8NoBom()) return EncodingTypeName(TEncodingType::etUTF8NoBOM);
    return Encoding->DisplayName;
}

QString RFile::MIMEName() const {
    if (!Encoding) return {};
    if (IsSystemCodePage(Encoding)) return QStringLiteral("<Sytsem-MIME>");
    return Encoding->MimeName;
}

QString RFile::MIMEHint() const {
    if (!Encoding) return QStringLiteral("<unbekannt>");
    if (IsSystemCodePage(Encoding))
        return QStringLiteral("Sytsem-MIME: \"") + Encoding->MimeName + QLatin1Char('"');
    return Encoding->MimeName;
}

void RFile::ReadSymLink() {
    // On failure the target is cleared, so no partial result stays in SymLink.
    if (!ReadReparseTarget(Path, true, SymLink)) SymLink.clear();
}

void RFile::ReadFileInfo() {
    // ImageIndex starts at -1, so any value of 0 or more means the info was read before and is
    // kept.
    if (ImageIndex >= 0) return;
    // Each worker keeps what it learnt, so the shared cache and its lock are met once per
    // extension and thread instead of once per file.
    thread_local QHash<QString, RFileInfo> known;
    RFileInfo info{0, QStringLiteral("Datei")};
    if (!Extension.isEmpty()) {
        auto it = known.constFind(Extension);
        if (it == known.constEnd()) {
            // The cache is keyed by the upper-case extension, so "txt" and "TXT" share one entry.
            // Whatever the lookup returns is cached, even an unchanged default.
            GetFileTypeInfo(QLatin1Char('.') + Extension, info);
            it = known.insert(Extension, info);
        }
        info = it.value();
    }
    ImageIndex = info.ImageIndex;
    TypeName = info.TypeName;
}

qint64 RResults::CountDirectoriesAllowed() const {
    // Each of the three allowed counts asks AllowedCount for its own stage of the same snapshot.
    return AllowedCount(*this, TCounterStage::Directories);
}

qint64 RResults::CountFilesAllowed() const {
    return AllowedCount(*this, TCounterStage::Files);
}

qint64 RResults::CountFilesContentAllowed() const {
    return AllowedCount(*this, TCounterStage::Content);
}

} // namespace Ostwerk
