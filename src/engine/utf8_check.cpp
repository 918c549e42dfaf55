#include "engine/utf8_check.h"

#include <QSysInfo>

#include <bit>
#include <cstring>

namespace Ostwerk {

namespace {

bool Continuation(uchar b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

RUtf8Check CheckUtf8(const char* data, qsizetype size) {
    const auto* p = reinterpret_cast<const uchar*>(data);
    qsizetype i = 0;
    while (i < size) {
        // ASCII runs are the common case: eight bytes at a time, then straight to the first byte
        // that is not ASCII.
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            const quint64 high = word & 0x8080808080808080ull;
            if (high) {
                // In little endian the lowest bits hold the first byte.
                if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) i += std::countr_zero(high) >> 3;
                break;
            }
            i += 8;
        }
        if (i >= size) break;
        const uchar b0 = p[i];
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        // Two-byte sequences (umlauts) first.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            if (i + 1 >= size) return {i, false};
            if (!Continuation(p[i + 1])) return {i, true};
            i += 2;
            continue;
        }
        int length = 0;
        uchar low = 0x80, high = 0xBF; // the allowed range of the second byte
        if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0) low = 0xA0;  // overlong
            if (b0 == 0xED) high = 0x9F; // surrogate
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0) low = 0x90;  // overlong
            if (b0 == 0xF4) high = 0x8F; // beyond U+10FFFF
        } else {
            return {i, true};
        }
        for (int k = 1; k < length; ++k) {
            if (i + k >= size) return {i, false};
            const uchar b = p[i + k];
            if (k == 1 ? (b < low || b > high) : !Continuation(b)) return {i, true};
        }
        i += length;
    }
    return {size, false};
}

} // namespace Ostwerk
