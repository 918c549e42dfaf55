#pragma once
// A search text made ready for the scan of a file, and the finders that look for it in raw
// bytes and in UTF-16 units faster than decoding and comparing every line would.
#include "engine/find_text.h"
#include "engine/text_encoding.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Ostwerk {

// How a text can be looked for in the raw bytes of a UTF-8 or ANSI file before decoding.
enum class TByteFilter { None, Exact, AsciiFold, Never };

struct RNeedle {
    TTextFinder Finder;
    QString Upper; // the text in upper case, for case-insensitive search in decoded text
    bool CaseSensitive = false;
    bool WholeWord = false;
    TByteFilter Filter = TByteFilter::None;
    QByteArray Bytes;                 // what the byte filter looks for
    qsizetype RareIndex = 0;          // the byte of Bytes looked for first
    bool MayFoldFromNonAscii = false; // contains I or S: dotless i and long s fold to them
    // In decoded text a case-insensitive text is found by one of its characters that only
    // two units give in upper case; -1 when it has none.
    qsizetype UnitRareIndex = -1;
    char16_t UnitRareOther = 0; // the other unit besides Upper[UnitRareIndex]
    bool Active() const { return !Finder.IsEmpty(); }
};

// The bytes of the filter are those of kind: UTF-8 (also for the system ANSI code page) or a
// single-byte code page.
RNeedle MakeNeedle(const QString& text, bool caseSensitive, bool wholeWord,
                   TTextEncodingKind kind = TTextEncodingKind::Utf8);

// The first place in haystack[0, n) that holds the needle's bytes, in ASCII upper case for
// AsciiFold; null when there is none. Only for an Exact or AsciiFold needle.
// cursor keeps where the two cases of the rarest byte were found, for calls that share the end of
// the haystack and start at ascending places.
struct RByteCursor {
    const char* Up = nullptr;
    const char* Low = nullptr;
    bool UpSearched = false; // Up is the next upper-case byte from the last search on, null: none
    bool LowSearched = false;
};
const char* FindNeedleBytes(const RNeedle& needle, const char* haystack, qsizetype n,
                            RByteCursor* cursor = nullptr);

// The first position at or after from where the text starts in units, by its case and without
// word boundaries; -1 when there is none. folded is units in upper case, made on first need and
// kept for the next call on the same units.
// cursor keeps where the two forms of the rare character were found, for calls on the same units
// with ascending from: a form that does not occur is then looked for once, not on every call.
struct RUnitCursor {
    qsizetype One = -2; // -2: not looked for yet; -1: none from the last search on
    qsizetype Other = -2;
};
qsizetype FindNeedleUnits(const RNeedle& needle, QStringView units, qsizetype from, QString& folded,
                          RUnitCursor* cursor = nullptr);

} // namespace Ostwerk
