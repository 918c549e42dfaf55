/*
 * Converts between single-byte text and UTF-16 for three code pages, using tables of 256 UTF-16
 * units. Each table starts as the Latin-1 identity, where byte b is U+00b. The Windows-1252 and
 * Latin-9 tables overwrite some upper slots and are built once, on first use, as function statics.
 * Decoding looks up each byte. Encoding first tries the identity slot and then searches 0x80–0xBF
 * for a character mapped there.
 */
#include "engine/legacy_code_page.h"

#include <array>

namespace Ostwerk {

namespace {

using TTable = std::array<char16_t, 256>;

TTable Latin1Table() {
    TTable t{};
    for (int b = 0; b < 256; ++b)
        t[size_t(b)] = char16_t(b);
    return t;
}

const TTable& Windows1252Table() {
    // The lambda runs once, at the first call; the language makes this static's initialisation
    // thread-safe.
    static const TTable table = [] {
        TTable t = Latin1Table();
        // 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their C1 control characters.
        static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
        for (int i = 0; i < 32; ++i)
            t[size_t(0x80 + i)] = high[i];
        return t;
    }();
    return table;
}

const TTable& Latin9Table() {
    static const TTable table = [] {
        TTable t = Latin1Table();
        // Only these eight slots differ from Latin-1, and all of them lie inside the 0x80–0xBF
        // range that LegacyByte searches.
        t[0xA4] = 0x20AC;
        t[0xA6] = 0x0160;
        t[0xA8] = 0x0161;
        t[0xB4] = 0x017D;
        t[0xB8] = 0x017E;
        t[0xBC] = 0x0152;
        t[0xBD] = 0x0153;
        t[0xBE] = 0x0178;
        return t;
    }();
    return table;
}

const TTable& TableOf(TTextEncodingKind kind) {
    static const TTable latin1 = Latin1Table();
    switch (kind) {
    case TTextEncodingKind::Windows1252:
        return Windows1252Table();
    case TTextEncodingKind::Latin9:
        return Latin9Table();
    // Latin1 and any non-legacy kind get the identity table.
    default:
        return latin1;
    }
}

} // namespace

bool IsLegacyKind(TTextEncodingKind kind) {
    return kind == TTextEncodingKind::Windows1252 || kind == TTextEncodingKind::Latin1 ||
           kind == TTextEncodingKind::Latin9;
}

void DecodeLegacyInto(QString& out, const char* data, qsizetype size, TTextEncodingKind kind) {
    const TTable& table = TableOf(kind);
    // out ends with exactly one UTF-16 unit per byte, and whatever it held before is overwritten.
    out.resize(size);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < size; ++i)
        d[i] = table[uchar(data[i])];
}

bool LegacyByte(char16_t c, TTextEncodingKind kind, char& byte) {
    const TTable& table = TableOf(kind);
    // The fast path only holds where a slot still maps to itself. A character whose identity slot
    // was replaced fails here, and it also fails the loop unless another byte maps to it.
    if (c < 0x100 && table[c] == c) {
        byte = char(c);
        return true;
    }
    // Only the bytes 0x80 to 0xBF hold characters above U+00FF.
    for (int b = 0x80; b < 0xC0; ++b) {
        if (table[size_t(b)] == c) {
            byte = char(b);
            return true;
        }
    }
    return false;
}

void AppendLegacy(QByteArray& out, QStringView text, TTextEncodingKind kind) {
    // One byte per UTF-16 unit at most, since a surrogate pair yields a single byte.
    out.reserve(out.size() + text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char byte = '?';
        // No table holds a character above U+FFFF, so both units of a pair are skipped and one '?'
        // is written. A lone surrogate fails in LegacyByte, which leaves byte at '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else
            LegacyByte(c.unicode(), kind, byte);
        out.append(byte);
    }
}

} // namespace Ostwerk
