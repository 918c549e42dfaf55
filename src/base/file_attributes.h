#pragma once
// The attribute set of a file: one bit per attribute, with its letter and name.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace Ostwerk {

enum class TFileAttribute : int {
    ReadOnly = 0, Hidden, System, Directory, Archive, Device, Normal, Temporary, SparseFile, ReparsePoint,
    Compressed, Offline, NotContentIndexed, Encrypted, SymLink
};
inline constexpr int FileAttributeCount = 15;

class TFileAttributes {
public:
    constexpr TFileAttributes() = default;
    constexpr explicit TFileAttributes(quint16 bits) : FBits(bits & 0x7FFF) {}
    constexpr TFileAttributes(std::initializer_list<TFileAttribute> list) {
        for (TFileAttribute a : list) Include(a);
    }
    constexpr quint16 Bits() const { return FBits; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr bool Contains(TFileAttribute a) const { return FBits & Bit(a); }
    constexpr bool ContainsAll(TFileAttributes other) const { return (FBits & other.FBits) == other.FBits; }
    constexpr void Include(TFileAttribute a) { FBits |= Bit(a); }
    constexpr void Exclude(TFileAttribute a) { FBits &= quint16(~Bit(a)); }
    constexpr bool operator==(const TFileAttributes&) const = default;

    // The set that the raw Windows attribute flags of a directory entry stand for.
    static TFileAttributes FromWindowsFlags(quint32 attr);

private:
    static constexpr quint16 Bit(TFileAttribute a) { return quint16(1u << int(a)); }
    quint16 FBits = 0;
};

// Windows attribute flags, as the directory listing synthesises them.
namespace FileFlag {
inline constexpr quint32 ReadOnly = 0x0001, Hidden = 0x0002, System = 0x0004, Directory = 0x0010,
                         Archive = 0x0020, Device = 0x0040, Normal = 0x0080, Temporary = 0x0100,
                         SparseFile = 0x0200, ReparsePoint = 0x0400, Compressed = 0x0800, Offline = 0x1000,
                         NotContentIndexed = 0x2000, Encrypted = 0x4000;
}

QString AttributeLetter(TFileAttribute a);
QString AttributeName(TFileAttribute a);
// Letter and blank per set bit, "- " per clear bit, for bits 0 to 14; trailing blank removed.
QString AttributeLetters(TFileAttributes attributes);
// Names of the set bits in bit order, joined by the separator.
QString AttributeNames(TFileAttributes attributes, const QString& separator);
// Parts equal to a name (ignoring case, not trimmed) set their bit; other parts are ignored.
TFileAttributes ParseAttributeNames(const QString& text, const QString& separator);

} // namespace Ostwerk
