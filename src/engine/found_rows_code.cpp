/*
 * Packs a comma-separated list of ascending line numbers into a short byte code and unpacks it,
 * and counts the items of a line number text. EncodeFoundRows parses each number, checks that it
 * rises, and stores its gap to the previous number as a base-128 run: the low seven bits come
 * first, and the high bit is set while more bytes follow. DecodeFoundRows adds the gaps back up
 * and prints the numbers with commas. FoundRowsCount reads the plain text and needs no code.
 */
#include "engine/found_rows_code.h"

#include <charconv>
#include <limits>

namespace Ostwerk {

bool EncodeFoundRows(QStringView aRows, QByteArray& aCode) {
    QByteArray code;
    code.reserve(aRows.size() / 3 + 1);
    quint64 previous = 0;
    qsizetype i = 0;
    const qsizetype n = aRows.size();
    while (true) {
        // A leading zero is refused because decoding never writes one, so only text that comes
        // back exactly is encoded.
        if (i == n || aRows[i] < u'1' || aRows[i] > u'9') return false; // empty item or leading zero
        quint64 value = 0;
        for (; i < n && aRows[i] >= u'0' && aRows[i] <= u'9'; ++i) {
            const quint64 digit = aRows[i].unicode() - u'0';
            if (value > (std::numeric_limits<quint64>::max() - digit) / 10) return false;
            value = value * 10 + digit;
        }
        // previous starts at 0, so the first number must be at least 1, and every gap is at least
        // 1.
        if (value <= previous) return false;
        // Example: "3,17,18" gives the gaps 3, 14 and 1, which are the bytes 03 0E 01; a gap of
        // 300 becomes 0xAC 0x02.
        for (quint64 delta = value - previous;; delta >>= 7) {
            if (delta < 0x80) {
                code += char(delta);
                break;
            }
            code += char(0x80 | (delta & 0x7f));
        }
        previous = value;
        if (i == n) break;
        if (aRows[i] != u',') return false;
        ++i;
    }
    aCode = std::move(code);
    return true;
}

QString DecodeFoundRows(const QByteArray& aCode) {
    QString rows;
    rows.reserve(aCode.size() * 3);
    quint64 value = 0;
    quint64 delta = 0;
    int shift = 0;
    char digits[24];
    for (const char byte : aCode) {
        delta |= quint64(quint8(byte) & 0x7f) << shift;
        if (quint8(byte) & 0x80) {
            shift += 7;
            continue;
        }
        value += delta;
        delta = 0;
        shift = 0;
        if (!rows.isEmpty()) rows += QLatin1Char(',');
        // 24 chars hold any quint64, which has at most 20 digits.
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        rows += QLatin1StringView(digits, written.ptr - digits);
    }
    return rows;
}

int FoundRowsCount(QStringView aFoundRows) {
    int count = 0;
    bool inItem = false;
    for (const QChar c : aFoundRows) {
        const bool separator = c == QLatin1Char(';') || c == QLatin1Char(',');
        // Runs of separators count once, so "3,,5;" counts 2.
        if (!separator && !inItem) ++count;
        inItem = !separator;
    }
    return count;
}

} // namespace Ostwerk
