/*
 * A table indexed by attribute bit number gives each attribute a letter, a name and the Windows
 * flag that sets it. Every function here walks that table in bit order, whether it builds a set
 * from raw flags, turns a set into letters or names, or reads names back into a set.
 */
#include "base/file_attributes.h"

#include <array>

namespace Ostwerk {

namespace {

struct RAttributeInfo {
    const char* Letter;
    const char* Name;
    quint32 WindowsFlag; // 0: no flag sets this bit
};

// Row i belongs to TFileAttribute i, so the rows must follow the enum's order and number exactly
// FileAttributeCount.
constexpr std::array<RAttributeInfo, FileAttributeCount> AttributeTable{{
    {"R", "ReadOnly", FileFlag::ReadOnly},
    {"H", "Hidden", FileFlag::Hidden},
    {"S", "System", FileFlag::System},
    {"D", "Directory", FileFlag::Directory},
    {"A", "Archive", FileFlag::Archive},
    {"G", "Device", 0},
    {"N", "Normal", FileFlag::Normal},
    {"T", "Temporary", FileFlag::Temporary},
    {"K", "SparseFile", FileFlag::SparseFile},
    {"P", "ReparsePoint", 0},
    {"C", "Compressed", FileFlag::Compressed},
    {"O", "Offline", FileFlag::Offline},
    {"I", "NotContentIndexed", FileFlag::NotContentIndexed},
    {"E", "Encrypted", FileFlag::Encrypted},
    {"L", "SymLink", FileFlag::Device}, // the Windows device flag marks symbolic links
}};

} // namespace

// A row matches when its flag shares a bit with attr, and rows with flag 0 never match: 0x0011
// gives ReadOnly and Directory, and 0x0040 gives SymLink, not Device.
TFileAttributes TFileAttributes::FromWindowsFlags(quint32 attr) {
    TFileAttributes result;
    for (int bit = 0; bit < FileAttributeCount; ++bit)
        if (AttributeTable[bit].WindowsFlag & attr) result.Include(TFileAttribute(bit));
    return result;
}

QString AttributeLetter(TFileAttribute a) { return QString::fromLatin1(AttributeTable[int(a)].Letter); }

QString AttributeName(TFileAttribute a) { return QString::fromLatin1(AttributeTable[int(a)].Name); }

// For ReadOnly and Directory this gives "R - - D" followed by eleven more "-" entries, 29
// characters once the last blank is chopped.
QString AttributeLetters(TFileAttributes attributes) {
    QString result;
    result.reserve(2 * FileAttributeCount);
    for (int bit = 0; bit < FileAttributeCount; ++bit) {
        result += attributes.Contains(TFileAttribute(bit)) ? AttributeLetter(TFileAttribute(bit)) : QStringLiteral("-");
        result += QLatin1Char(' ');
    }
    result.chop(1);
    return result;
}

QString AttributeNames(TFileAttributes attributes, const QString& separator) {
    QStringList names;
    for (int bit = 0; bit < FileAttributeCount; ++bit)
        if (attributes.Contains(TFileAttribute(bit))) names << AttributeName(TFileAttribute(bit));
    return names.join(separator);
}

// Each part is compared with every name; with separator ",", the part " System" of "Hidden,
// System" keeps its leading blank and is ignored.
TFileAttributes ParseAttributeNames(const QString& text, const QString& separator) {
    TFileAttributes result;
    for (const QString& part : text.split(separator, Qt::SkipEmptyParts))
        for (int bit = 0; bit < FileAttributeCount; ++bit)
            if (part.compare(QLatin1String(AttributeTable[bit].Name), Qt::CaseInsensitive) == 0)
                result.Include(TFileAttribute(bit));
    return result;
}

} // namespace Ostwerk
