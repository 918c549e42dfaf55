/*
 * Converts between bytes and UTF-16 text so that any byte sequence survives a decode followed by
 * an encode. Valid UTF-8 becomes its code points, and each byte outside a valid sequence becomes
 * the single unit U+DC80..U+DCFF that holds it. Both directions size the output for the worst
 * case, write through a raw pointer and then truncate to what was written; the returning variants
 * only create the output object for the appending ones.
 */
#include "platform/lossless_utf8.h"

namespace Ostwerk {

namespace {

inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at p (0 when invalid) and its code point.
inline int DecodeSequence(const unsigned char* p, const unsigned char* end, char32_t& cp) {
    const unsigned char b0 = p[0];
    const qsizetype left = end - p;
    // C0 and C1 are excluded because they could only start overlong forms of code points below
    // 0x80. Example: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !IsContinuation(p[1])) return 0;
        cp = char32_t(b0 & 0x1F) << 6 | (p[1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2])) return 0;
        if (b0 == 0xE0 && p[1] < 0xA0) return 0; // overlong
        // Rejecting encoded surrogates keeps U+DC80..U+DCFF for stray bytes alone, so no valid
        // sequence decodes to a unit that the encoder would turn back into a single byte.
        if (b0 == 0xED && p[1] > 0x9F) return 0; // surrogate
        cp = char32_t(b0 & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3])) return 0;
        if (b0 == 0xF0 && p[1] < 0x90) return 0; // overlong
        if (b0 == 0xF4 && p[1] > 0x8F) return 0; // beyond U+10FFFF
        cp = char32_t(b0 & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

} // namespace

QString DecodeUtf8Lossless(const char* data, qsizetype length) {
    QString out;
    DecodeUtf8LosslessInto(out, data, length);
    return out;
}

void DecodeUtf8LosslessInto(QString& out, const char* data, qsizetype length) {
    // Never more UTF-16 units than bytes.
    out.resize(length);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + length;
    while (p < end) {
        if (*p < 0x80) {
            *d++ = *p++;
            continue;
        }
        // Code points above U+FFFF take two units, e.g. U+1F600 becomes D83D DE00; they came from
        // four bytes, so the one-unit-per-byte bound still holds.
        char32_t cp = 0;
        const int n = DecodeSequence(p, end, cp);
        // An invalid lead or a cut-off sequence consumes only one byte, so a valid sequence right
        // after it is still decoded: FF C3 A9 gives U+DCFF U+00E9.
        if (n == 0) {
            *d++ = char16_t(0xDC00 | *p++);
        } else if (cp >= 0x10000) {
            *d++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *d++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            p += n;
        } else {
            *d++ = char16_t(cp);
            p += n;
        }
    }
    out.truncate(d - reinterpret_cast<char16_t*>(out.data()));
}

QByteArray EncodeUtf8Lossless(QStringView text) {
    QByteArray out;
    AppendUtf8Lossless(out, text);
    return out;
}

void AppendUtf8Lossless(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    // Three bytes per unit is the worst case: a surrogate pair is two units for four bytes, and
    // every other unit takes at most three.
    out.resize(start + text.size() * 3);
    auto* d = reinterpret_cast<unsigned char*>(out.data()) + start;
    const qsizetype n = text.size();
    const auto* src = reinterpret_cast<const char16_t*>(text.utf16());
    // The leading ASCII run is copied in a tight loop; the general loop starts where that run
    // stops.
    qsizetype ascii = 0;
    while (ascii < n && src[ascii] < 0x80) *d++ = (unsigned char)src[ascii++];
    for (qsizetype i = ascii; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // A high surrogate with no low one after it, and a low one outside U+DC80..U+DCFF, fall
        // through to the three-byte branch and are written as that single unit.
        if (c < 0x80) {
            *d++ = (unsigned char)c;
        } else if (c < 0x800) {
            *d++ = (unsigned char)(0xC0 | (c >> 6));
            *d++ = (unsigned char)(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t cp = 0x10000 + (char32_t(c - 0xD800) << 10) + (text[i + 1].unicode() - 0xDC00);
            ++i;
            *d++ = (unsigned char)(0xF0 | (cp >> 18));
            *d++ = (unsigned char)(0x80 | ((cp >> 12) & 0x3F));
            *d++ = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
            *d++ = (unsigned char)(0x80 | (cp & 0x3F));
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            *d++ = (unsigned char)(c & 0xFF); // a byte that was not valid UTF-8
        } else {
            *d++ = (unsigned char)(0xE0 | (c >> 12));
            *d++ = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
            *d++ = (unsigned char)(0x80 | (c & 0x3F));
        }
    }
    out.truncate(d - reinterpret_cast<unsigned char*>(out.data()));
}

} // namespace Ostwerk
