#include "engine/content_needle.h"

#include "engine/legacy_code_page.h"
#include "engine/text_codec.h"
#include "engine/upper_case.h"

#include <cstring>

namespace Ostwerk {

namespace {

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

// Finds the needle by its rarest byte, which memchr finds at memory speed, then compares the rest.
const char* FindBytes(const char* haystack, qsizetype n, const QByteArray& needle, qsizetype rareIndex) {
    const qsizetype length = needle.size();
    const char rare = needle[rareIndex];
    const char* end = haystack + n;
    for (const char* p = haystack + rareIndex; p < end;) {
        p = static_cast<const char*>(std::memchr(p, rare, size_t(end - p)));
        if (!p) return nullptr;
        const char* start = p - rareIndex;
        if (start + length <= end && std::memcmp(start, needle.constData(), size_t(length)) == 0)
            return start;
        ++p;
    }
    return nullptr;
}

// The same for a needle in ASCII upper case, in text of any case: both cases of the rarest byte
// are followed at once.
const char* FindBytesFolded(const char* haystack, qsizetype n, const QByteArray& needle, qsizetype rareIndex,
                            RByteCursor& cursor) {
    const qsizetype length = needle.size();
    const char up = needle[rareIndex];
    const char low = (up >= 'A' && up <= 'Z') ? char(up + 32) : up;
    const char* end = haystack + n;
    const auto next = [end](const char* from, char c, const char*& cached, bool& searched) -> const char* {
        if (searched && (!cached || cached >= from)) return cached;
        cached = from < end ? static_cast<const char*>(std::memchr(from, c, size_t(end - from))) : nullptr;
        searched = true;
        return cached;
    };
    const char* pu = next(haystack + rareIndex, up, cursor.Up, cursor.UpSearched);
    const char* pl = low == up ? nullptr : next(haystack + rareIndex, low, cursor.Low, cursor.LowSearched);
    while (pu || pl) {
        const bool takeUp = !pl || (pu && pu < pl);
        const char* p = takeUp ? pu : pl;
        const char* start = p - rareIndex;
        if (start + length <= end) {
            qsizetype k = 0;
            while (k < length && AsciiUpper(start[k]) == needle[k])
                ++k;
            if (k == length) return start;
        }
        if (takeUp)
            pu = next(pu + 1, up, cursor.Up, cursor.UpSearched);
        else
            pl = next(pl + 1, low, cursor.Low, cursor.LowSearched);
    }
    return nullptr;
}

// The needle byte least likely in text, by a rough ranking of bytes in texts and source code.
qsizetype RarestByte(const QByteArray& needle) {
    static const QByteArray common(" eEtTaAoOiInNsSrRhHlLdDcCuUmMfFpPgGwWyYbB,.\t\n\r=()-_/;:\"'0123456789");
    qsizetype best = 0, bestRank = -1;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        const qsizetype found = common.indexOf(needle[i]);
        const qsizetype rank = found < 0 ? common.size() : found; // not in the list: rarer than all
        if (rank > bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

// Picks the character of the upper-case text that exactly two units give (itself and one other),
// preferring the rarest; such a character is found with two plain character searches.
void ChooseUnitRare(RNeedle& needle) {
    static const QString common = QStringLiteral(" ETAOINSRHLDCUMFPGWYB,.");
    qsizetype bestRank = -1;
    for (qsizetype k = 0; k < needle.Upper.size(); ++k) {
        const char16_t target = needle.Upper[k].unicode();
        const char16_t other = OnlyOtherLowerForm(target);
        if (other == 0) continue;
        const qsizetype found = common.indexOf(QChar(target));
        const qsizetype rank = found < 0 ? common.size() : found;
        if (rank > bestRank) {
            bestRank = rank;
            needle.UnitRareIndex = k;
            needle.UnitRareOther = other;
        }
    }
}

} // namespace

RNeedle MakeNeedle(const QString& text, bool caseSensitive, bool wholeWord, TTextEncodingKind kind) {
    RNeedle needle;
    needle.Finder = TTextFinder(text, caseSensitive, wholeWord);
    needle.Upper = UpperCase(text);
    needle.CaseSensitive = caseSensitive;
    needle.WholeWord = wholeWord;
    if (!caseSensitive) ChooseUnitRare(needle);
    if (text.isEmpty()) return needle;
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        needle.Filter = TByteFilter::Never; // lines never hold a line break
        return needle;
    }
    if (IsLegacyKind(kind)) {
        // Such a file holds only the characters of its code page, each in one byte.
        QByteArray bytes;
        for (const QChar c : text) {
            char byte = 0;
            if (!LegacyByte(c.unicode(), kind, byte)) {
                // Without letter case another form of the text may still be there.
                if (caseSensitive) needle.Filter = TByteFilter::Never;
                return needle;
            }
            bytes += byte;
        }
        if (caseSensitive) {
            needle.Filter = TByteFilter::Exact;
            needle.Bytes = bytes;
            needle.RareIndex = RarestByte(needle.Bytes);
            return needle;
        }
    }
    // A lone surrogate stands for a byte that is no UTF-8 (or for nothing a file can hold): its
    // bytes may be part of a valid character in the file, so only the decoded text can tell.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return needle;
    }
    if (caseSensitive) {
        needle.Filter = TByteFilter::Exact;
        needle.Bytes = EncodeText(text, TTextEncodingKind::Utf8);
        needle.RareIndex = RarestByte(needle.Bytes);
        return needle;
    }
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (!ascii) return needle; // upper case of multi-byte letters: decode every line
    needle.Filter = TByteFilter::AsciiFold;
    needle.Bytes = text.toLatin1();
    for (char& c : needle.Bytes)
        c = AsciiUpper(c);
    // Dotless i and long s are in no single-byte code page here.
    needle.MayFoldFromNonAscii =
        !IsLegacyKind(kind) && (needle.Bytes.contains('I') || needle.Bytes.contains('S'));
    needle.RareIndex = RarestByte(needle.Bytes);
    return needle;
}

const char* FindNeedleBytes(const RNeedle& needle, const char* haystack, qsizetype n, RByteCursor* cursor) {
    RByteCursor local;
    return needle.Filter == TByteFilter::AsciiFold
               ? FindBytesFolded(haystack, n, needle.Bytes, needle.RareIndex, cursor ? *cursor : local)
               : FindBytes(haystack, n, needle.Bytes, needle.RareIndex);
}

qsizetype FindNeedleUnits(const RNeedle& needle, QStringView text, qsizetype from, QString& folded,
                          RUnitCursor* cursor) {
    if (needle.CaseSensitive) return text.indexOf(needle.Finder.Text(), from);
    if (needle.UnitRareIndex < 0) {
        if (folded.isNull()) folded = UpperCase(text);
        return folded.indexOf(needle.Upper, from);
    }
    const qsizetype n = text.size();
    const char16_t* units = text.utf16();
    const qsizetype r = needle.UnitRareIndex;
    const auto* upper = reinterpret_cast<const char16_t*>(needle.Upper.utf16());
    const qsizetype length = needle.Upper.size();
    const QChar one(upper[r]), other(needle.UnitRareOther);
    RUnitCursor local;
    RUnitCursor& c = cursor ? *cursor : local;
    const auto next = [&text](qsizetype& cached, QChar unit, qsizetype at) {
        if (cached == -1 || cached >= at) return cached;
        cached = text.indexOf(unit, at);
        return cached;
    };
    qsizetype p1 = next(c.One, one, from + r), p2 = next(c.Other, other, from + r);
    while (p1 >= 0 || p2 >= 0) {
        const bool first = p2 < 0 || (p1 >= 0 && p1 < p2);
        const qsizetype p = first ? p1 : p2;
        const qsizetype at = p - r;
        if (at + length <= n) {
            qsizetype k = 0;
            while (k < length && UpperChar(units[at + k]) == upper[k])
                ++k;
            if (k == length) return at;
        }
        if (first)
            p1 = next(c.One, one, p + 1);
        else
            p2 = next(c.Other, other, p + 1);
    }
    return -1;
}

} // namespace Ostwerk
