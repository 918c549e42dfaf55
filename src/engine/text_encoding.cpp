/*
 * Creates each encoding descriptor on first use as a function-local static that lives until the
 * program ends, so callers may keep pointers to it and compare descriptors by address. The save
 * types map to descriptors through GetEncoding and to their setting names through one table
 * ordered by the TEncodingType ordinals. The legacy code pages are listed and looked up by their
 * descriptors' display names.
 */
#include "engine/text_encoding.h"

#include "platform/ansi_codec.h"

#include <array>

namespace Ostwerk {

const TTextEncoding& TTextEncoding::SystemAnsi() {
    static const TTextEncoding e{TTextEncodingKind::SystemAnsi, AnsiDisplayName(), AnsiMimeName(), {}};
    return e;
}

const TTextEncoding& TTextEncoding::Utf8() {
    static const TTextEncoding e{TTextEncodingKind::Utf8, QStringLiteral("Unicode (UTF-8)"),
                                 QStringLiteral("utf-8"), QByteArray("\xEF\xBB\xBF", 3)};
    return e;
}

// Same kind and names as Utf8, and only the empty preamble tells them apart, so code telling them
// apart must compare addresses or preambles, not Kind.
const TTextEncoding& TTextEncoding::Utf8NoBom() {
    static const TTextEncoding e{
        TTextEncodingKind::Utf8, QStringLiteral("Unicode (UTF-8)"), QStringLiteral("utf-8"), {}};
    return e;
}

const TTextEncoding& TTextEncoding::Utf16LE() {
    static const TTextEncoding e{TTextEncodingKind::Utf16LE, QStringLiteral("Unicode"),
                                 QStringLiteral("utf-16"), QByteArray("\xFF\xFE", 2)};
    return e;
}

const TTextEncoding& TTextEncoding::Utf16BE() {
    static const TTextEncoding e{TTextEncodingKind::Utf16BE, QStringLiteral("Unicode (Big-Endian)"),
                                 QStringLiteral("utf-16BE"), QByteArray("\xFE\xFF", 2)};
    return e;
}

const TTextEncoding& TTextEncoding::Ascii() {
    static const TTextEncoding e{
        TTextEncodingKind::Ascii, QStringLiteral("US-ASCII"), QStringLiteral("us-ascii"), {}};
    return e;
}

const TTextEncoding& TTextEncoding::Windows1252() {
    static const TTextEncoding e{
        TTextEncodingKind::Windows1252, QStringLiteral("Windows-1252"), QStringLiteral("windows-1252"), {}};
    return e;
}

const TTextEncoding& TTextEncoding::Latin1() {
    static const TTextEncoding e{
        TTextEncodingKind::Latin1, QStringLiteral("ISO-8859-1"), QStringLiteral("iso-8859-1"), {}};
    return e;
}

const TTextEncoding& TTextEncoding::Latin9() {
    static const TTextEncoding e{
        TTextEncodingKind::Latin9, QStringLiteral("ISO-8859-15"), QStringLiteral("iso-8859-15"), {}};
    return e;
}

namespace {

// Entry i is the name of the TEncodingType with ordinal i; reordering one without the other pairs
// names with the wrong types.
const std::array<QString, EncodingTypeCount>& EncodingTypeNames() {
    static const std::array<QString, EncodingTypeCount> names{
        QStringLiteral("Default"),
        QStringLiteral("US-ASCII"),
        QStringLiteral("ANSI"),
        QStringLiteral("UTF-8 (mit BOM)"),
        QStringLiteral("UTF-8 (ohne BOM)"),
        QStringLiteral("UNICODE (Little Endian)"),
        QStringLiteral("UNICODE (Big Endian)"),
    };
    return names;
}

} // namespace

QString EncodingTypeName(TEncodingType type) {
    const int ordinal = int(type);
    // Ordinals outside 0 to 6 give an empty string instead of reading past the table.
    return ordinal >= 0 && ordinal < EncodingTypeCount ? EncodingTypeNames()[size_t(ordinal)] : QString();
}

bool EncodingTypeByName(const QString& name, TEncodingType& type) {
    const auto& names = EncodingTypeNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // An exact, case-sensitive match: "ANSI" gives etANSI, while "ansi" finds nothing and
        // leaves type as it was.
        if (names[i] == name) {
            type = TEncodingType(i);
            return true;
        }
    }
    return false;
}

const TTextEncoding* GetEncoding(TEncodingType type) {
    switch (type) {
    case TEncodingType::etNone:
        return nullptr;
    case TEncodingType::etASCII:
        return &TTextEncoding::Ascii();
    case TEncodingType::etANSI:
        return &TTextEncoding::SystemAnsi();
    case TEncodingType::etUTF8:
        return &TTextEncoding::Utf8();
    case TEncodingType::etUTF8NoBOM:
        return &TTextEncoding::Utf8NoBom();
    case TEncodingType::etUnicode:
        return &TTextEncoding::Utf16LE();
    case TEncodingType::etUnicodeBE:
        return &TTextEncoding::Utf16BE();
    }
    // Reached only for a value outside the enumerators.
    return nullptr;
}

void EnsureEncoding(const TTextEncoding*& encoding) {
    // A pointer that is already set is left as it is.
    if (!encoding) encoding = &TTextEncoding::SystemAnsi();
}

const QStringList& LegacyCodePageNames() {
    // Taken from the descriptors, so the names offered are exactly the ones LegacyCodePageByName
    // accepts.
    static const QStringList names{TTextEncoding::Windows1252().DisplayName,
                                   TTextEncoding::Latin1().DisplayName, TTextEncoding::Latin9().DisplayName};
    return names;
}

const TTextEncoding* LegacyCodePageByName(const QString& name) {
    for (const TTextEncoding* e :
         {&TTextEncoding::Windows1252(), &TTextEncoding::Latin1(), &TTextEncoding::Latin9()})
        if (name.compare(e->DisplayName, Qt::CaseInsensitive) == 0) return e;
    return nullptr;
}

} // namespace Ostwerk
