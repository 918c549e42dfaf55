#pragma once
// The shared, never-freed descriptors of the text encodings files are read and written in, and
// the encodings a file can be saved in.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace Ostwerk {

enum class TTextEncodingKind { SystemAnsi, Utf8, Utf16LE, Utf16BE, Ascii, Windows1252, Latin1, Latin9 };

// Only the accessors below create descriptors and only the end of the program destroys them:
// construction, copies and destruction are private, so no record can own or free one.
class TTextEncoding {
public:
    const TTextEncodingKind Kind;
    const QString DisplayName;
    const QString MimeName;
    const QByteArray Preamble; // byte order mark written before the text

    TTextEncoding(const TTextEncoding&) = delete;
    TTextEncoding& operator=(const TTextEncoding&) = delete;

    // The system ANSI code page (platform/ansi_codec.h): on Linux UTF-8 in which every invalid byte
    // survives a round trip.
    static const TTextEncoding& SystemAnsi();
    static const TTextEncoding& Utf8();
    // UTF-8 with an empty preamble: written text starts directly with its first character.
    static const TTextEncoding& Utf8NoBom();
    static const TTextEncoding& Utf16LE();
    static const TTextEncoding& Utf16BE();
    // 7-bit US-ASCII; every other character becomes "?".
    static const TTextEncoding& Ascii();
    // The single-byte code pages a file that is no UTF-8 may be read in.
    static const TTextEncoding& Windows1252();
    static const TTextEncoding& Latin1();
    static const TTextEncoding& Latin9();

private:
    TTextEncoding(TTextEncodingKind kind, const QString& displayName, const QString& mimeName,
                  const QByteArray& preamble)
        : Kind(kind), DisplayName(displayName), MimeName(mimeName), Preamble(preamble) {}
    ~TTextEncoding() = default;
};

// The encodings offered for saving, by ordinal; the settings store their display names.
enum class TEncodingType : quint8 { etNone, etASCII, etANSI, etUTF8, etUTF8NoBOM, etUnicode, etUnicodeBE };
inline constexpr int EncodingTypeCount = 7;

class TEncodingTypes {
public:
    constexpr TEncodingTypes() = default;
    constexpr explicit TEncodingTypes(quint8 bits) : FBits(bits & 0x7F) {}
    constexpr TEncodingTypes(std::initializer_list<TEncodingType> list) {
        for (TEncodingType t : list)
            Include(t);
    }
    constexpr quint8 Bits() const { return FBits; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr bool Contains(TEncodingType t) const { return FBits & Bit(t); }
    constexpr void Include(TEncodingType t) { FBits |= Bit(t); }
    constexpr void Exclude(TEncodingType t) { FBits &= quint8(~Bit(t)); }
    constexpr bool operator==(const TEncodingTypes&) const = default;

private:
    static constexpr quint8 Bit(TEncodingType t) { return quint8(1u << int(t)); }
    quint8 FBits = 0;
};

// "Default", "US-ASCII", "ANSI", "UTF-8 (mit BOM)", "UTF-8 (ohne BOM)", "UNICODE (Little Endian)",
// "UNICODE (Big Endian)".
QString EncodingTypeName(TEncodingType type);
// The type whose display name is exactly this text; false when none is.
bool EncodingTypeByName(const QString& name, TEncodingType& type);

// The encoding a type stands for; none for etNone.
const TTextEncoding* GetEncoding(TEncodingType type);
// None becomes the system ANSI code page.
void EnsureEncoding(const TTextEncoding*& encoding);

// "Windows-1252", "ISO-8859-1", "ISO-8859-15": the names the settings know the code pages by.
const QStringList& LegacyCodePageNames();
// The code page of a name, letter case ignored; null when there is none.
const TTextEncoding* LegacyCodePageByName(const QString& name);

// How a file without byte order mark is read: with DetectUTF8 valid UTF-8 as UTF-8 without BOM
// and anything else in LegacyCodePage; without it in the system ANSI code page.
struct RTextDetection {
    bool DetectUTF8 = false;
    const TTextEncoding* LegacyCodePage = &TTextEncoding::Windows1252();
    bool operator==(const RTextDetection&) const = default;
};

} // namespace Ostwerk
