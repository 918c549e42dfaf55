/*
 * Finds a text in a line, optionally ignoring case and requiring whole words, and replaces all its
 * occurrences. TTextFinder upper-cases the text once when built; FindRaw yields every raw hit, and
 * Find and ReplaceAll drop hits that touch a word character. Word characters are ASCII letters and
 * digits plus Unicode letters and decimal digits, with surrogate pairs decoded before the test.
 */
#include "engine/find_text.h"

#include "engine/upper_case.h"

#include <array>

namespace Ostwerk {

namespace {

bool IsWordCodePoint(char32_t c) {
    static const std::array<bool, 128> ascii = [] {
        std::array<bool, 128> t{};
        for (int c = 0; c < 128; ++c) t[size_t(c)] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        return t;
    }();
    if (c < 128) return ascii[c];
    return QChar::isLetter(c) || QChar::category(c) == QChar::Number_DecimalDigit;
}

// Whether a text ending in the units previous, last (0: none) ends with a word character.
bool EndsWithWordChar(char16_t previous, char16_t last) {
    if (QChar::isLowSurrogate(last) && QChar::isHighSurrogate(previous))
        return IsWordCodePoint(QChar::surrogateToUcs4(previous, last));
    return last != 0 && IsWordCodePoint(last);
}

} // namespace

bool IsWordCharBefore(QStringView line, qsizetype position) {
    if (position <= 0) return false;
    const QChar c = line[position - 1];
    if (c.isLowSurrogate() && position >= 2 && line[position - 2].isHighSurrogate())
        return IsWordCodePoint(QChar::surrogateToUcs4(line[position - 2], c));
    return IsWordCodePoint(c.unicode());
}

bool IsWordCharAt(QStringView line, qsizetype position) {
    if (position >= line.size()) return false;
    const QChar c = line[position];
    if (c.isHighSurrogate() && position + 1 < line.size() && line[position + 1].isLowSurrogate())
        return IsWordCodePoint(QChar::surrogateToUcs4(c, line[position + 1]));
    return IsWordCodePoint(c.unicode());
}

TTextFinder::TTextFinder(const QString& text, bool caseSensitive, bool wholeWord)
    : FText(text), FUpper(UpperCase(text)), FCaseSensitive(caseSensitive), FWholeWord(wholeWord) {}

// The case-insensitive path folds each UTF-16 unit alone through UpperChar; it reads needle[0],
// and Find and ReplaceAll call it only after checking the text is nonempty, while last keeps i + k
// inside the line.
qsizetype TTextFinder::FindRaw(QStringView line, qsizetype from) const {
    if (FCaseSensitive) return line.indexOf(FText, from, Qt::CaseSensitive);
    const qsizetype n = FUpper.size();
    const qsizetype last = line.size() - n;
    const auto* text = reinterpret_cast<const char16_t*>(line.utf16());
    const auto* needle = reinterpret_cast<const char16_t*>(FUpper.utf16());
    const char16_t first = needle[0];
    for (qsizetype i = from; i <= last; ++i) {
        if (UpperChar(text[i]) != first) continue;
        qsizetype k = 1;
        while (k < n && UpperChar(text[i + k]) == needle[k]) ++k;
        if (k == n) return i;
    }
    return -1;
}

qsizetype TTextFinder::Find(QStringView line, qsizetype from) const {
    if (FText.isEmpty() || line.size() < FText.size()) return -1;
    // A rejected whole-word hit restarts the search one unit later. Example: "cat" in "concat cat"
    // first hits at 3, rejected for the "n" before it, then at 7, which is accepted.
    for (qsizetype p = FindRaw(line, from); p >= 0; p = FindRaw(line, p + 1)) {
        if (!FWholeWord) return p;
        if (!IsWordCharBefore(line, p) && !IsWordCharAt(line, p + FText.size())) return p;
    }
    return -1;
}

// Hits are replaced left to right without overlap; stop is checked before each search, so a stop
// keeps the replacements already made and copies the rest unchanged.
int TTextFinder::ReplaceAll(QStringView line, QStringView replacement, QString& out,
                            const std::atomic<bool>& stop) const {
    out.clear();
    if (FText.isEmpty()) return 0;
    out.reserve(line.size());
    const qsizetype length = FText.size();
    // The changed line is out followed by line from done on; unitBefore(p, k) is the unit k
    // places before the unchanged position p in it, 0 before its start.
    qsizetype done = 0;
    // The unit before a hit is read from the text already written, because a replacement can
    // change the boundary. Example: text "-a", replacement "-", line "-a-a": the first hit makes
    // out "-" with done 2; for the hit at 2, unitBefore(2, 1) finds inOut 0, the "-" in out rather
    // than the "a" in line, so this hit is replaced too and the result is "--".
    const auto unitBefore = [&](qsizetype p, qsizetype back) -> char16_t {
        const qsizetype inLine = p - back;
        if (inLine >= done) return line[inLine].unicode();
        const qsizetype inOut = out.size() - (done - inLine);
        return inOut >= 0 ? out[inOut].unicode() : 0;
    };
    int count = 0;
    while (!stop) {
        qsizetype p = FindRaw(line, done);
        // Two units are passed so that a surrogate pair ending just before the hit is judged as
        // one code point.
        while (FWholeWord && p >= 0 &&
               (EndsWithWordChar(unitBefore(p, 2), unitBefore(p, 1)) || IsWordCharAt(line, p + length)))
            p = FindRaw(line, p + 1);
        if (p < 0) break;
        out.append(line.mid(done, p - done));
        out.append(replacement);
        done = p + length;
        ++count;
    }
    // The unchanged rest is appended also after a stop.
    out.append(line.mid(done));
    return count;
}

// Builds a new finder on each call, so the text is upper-cased anew every time.
qsizetype FindText(const QString& text, QStringView line, qsizetype from, bool caseSensitive, bool wholeWord) {
    return TTextFinder(text, caseSensitive, wholeWord).Find(line, from);
}

} // namespace Ostwerk
