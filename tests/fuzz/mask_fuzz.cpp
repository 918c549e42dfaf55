// Masks against a deliberately simple matcher: compile errors and match results must agree.
//
// Input: one byte choosing what is tested ('0' one mask, '1' a folder mask list, '2' a file mask
// list), then the mask text up to the first line break, then one name per line; the text is read
// as lossless UTF-8.
#include "base/errors.h"
#include "engine/file_filter.h"
#include "engine/mask.h"
#include "fuzz/fuzz_check.h"
#include "platform/lossless_utf8.h"

#include <QStringList>
#include <optional>
#include <vector>

using namespace Ostwerk;

namespace {

// ---- the reference ----

char16_t FoldAscii(char16_t c) {
    // Only ASCII capitals fold, so 'Q' becomes 'q' while 'Ä' stays as it is; non-ASCII letters
    // must match exactly.
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// One position of a parsed mask: Char compares a unit ignoring ASCII case, One takes any unit, Run
// stands for any number of units and is handled by Match alone, Set holds inclusive ranges as
// equal indices of Lo and Hi.
struct RItem {
    enum TKind { Char, One, Run, Set } Kind = Char;
    char16_t C = 0;
    std::vector<char16_t> Lo, Hi; // set ranges, inclusive
    bool Negated = false;

    bool Accepts(char16_t c) const {
        if (Kind == One) return true;
        if (Kind == Char) return FoldAscii(c) == FoldAscii(C);
        // Inside sets an ASCII letter is found by either of its cases.
        const char16_t lower = FoldAscii(c);
        // The unit, its lower and its upper ASCII case are each tried against every range, so
        // [A-C] accepts 'b' through 'B', and [a-c] accepts 'B' through 'b'.
        const char16_t upper = lower >= u'a' && lower <= u'z' ? char16_t(lower - 32) : lower;
        bool inside = false;
        for (size_t r = 0; r < Lo.size(); ++r)
            for (const char16_t x : {c, lower, upper})
                inside = inside || (Lo[r] <= x && x <= Hi[r]);
        // Negation flips the result after the case check, so [!a] rejects both 'a' and 'A'.
        return inside != Negated;
    }
};

RItem Item(RItem::TKind kind, char16_t c = 0) {
    RItem item;
    item.Kind = kind;
    item.C = c;
    return item;
}

// The items of a mask, or nothing when the mask is invalid.
std::optional<std::vector<RItem>> Parse(const QString& mask) {
    std::vector<RItem> items;
    // Counts groups of consecutive stars, so "a**b*" has two; more than 30 groups make the mask
    // invalid, and the compiled mask must then throw EMaskError too.
    int starGroups = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const char16_t c = mask[i].unicode();
        if (c == u'*') {
            if (i == 0 || mask[i - 1] != u'*') ++starGroups;
            items.push_back(Item(RItem::Run));
        } else if (c == u'?') {
            items.push_back(Item(RItem::One));
        } else if (c == u'[') {
            RItem set = Item(RItem::Set);
            qsizetype j = i + 1;
            // A "!" right after "[" negates, so "[!]" and "[]" both have no members and are
            // invalid, as is a "[" never closed.
            if (j < mask.size() && mask[j] == u'!') {
                set.Negated = true;
                ++j;
            }
            std::vector<char16_t> members;
            // Members run to the first "]", so "]" can never be a member, while a "[" inside is a
            // plain member.
            while (j < mask.size() && mask[j] != u']')
                members.push_back(mask[j++].unicode());
            if (j >= mask.size() || members.empty()) return std::nullopt;
            for (size_t k = 0; k < members.size(); ++k) {
                // A "-" between two members makes a range with its ends ordered, so "[z-a]" covers
                // 'a' to 'z'; a "-" at either end is a plain member, so "[a-]" holds 'a' and '-'.
                if (k + 2 < members.size() && members[k + 1] == u'-') {
                    set.Lo.push_back(std::min(members[k], members[k + 2]));
                    set.Hi.push_back(std::max(members[k], members[k + 2]));
                    k += 2;
                } else {
                    set.Lo.push_back(members[k]);
                    set.Hi.push_back(members[k]);
                }
            }
            items.push_back(set);
            // Leaves i on the "]", which the loop's increment then steps past.
            i = j;
        } else {
            items.push_back(Item(RItem::Char, c));
        }
    }
    if (starGroups > 30) return std::nullopt;
    return items;
}

// Whole-name match by trying every split, remembering the pairs already tried.
bool Match(const std::vector<RItem>& items, QStringView name) {
    // The memo holds one entry per item index and name position, -1 for unknown; positions run up
    // to the name's length inclusive, hence width = length + 1. Remembering results keeps many
    // stars from causing exponential backtracking.
    const size_t width = size_t(name.size()) + 1;
    std::vector<signed char> memo((items.size() + 1) * width, -1);
    const auto match = [&](auto&& self, size_t t, qsizetype i) -> bool {
        signed char& known = memo[t * width + size_t(i)];
        if (known >= 0) return known;
        bool result;
        if (t == items.size())
            result = i == name.size();
        else if (items[t].Kind == RItem::Run)
            result = self(self, t + 1, i) || (i < name.size() && self(self, t, i + 1));
        else
            result = i < name.size() && items[t].Accepts(name[i].unicode()) && self(self, t + 1, i + 1);
        known = result;
        return result;
    };
    return match(match, 0, 0);
}

enum class RError { None, Mask, Argument };

// Items end at ";" and ","; an item that starts with a double quote keeps its separators up to
// the next lone quote (a doubled quote stands for one).
QStringList Pieces(const QString& text) {
    // Empty items are dropped, and a quote not at an item's start is kept literally; for example
    // `a;"b;c""d",,e` gives a, `b;c"d` and e.
    QStringList pieces;
    QString item;
    bool quoted = false, atStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"')
                item += c;
            else if (i + 1 < text.size() && text[i + 1] == u'"')
                item += text[++i];
            else
                quoted = false;
        } else if (c == u';' || c == u',') {
            if (!item.isEmpty()) pieces << item;
            item.clear();
            atStart = true;
        } else if (c == u'"' && atStart) {
            quoted = true;
            atStart = false;
        } else {
            atStart = false;
            item += c;
        }
    }
    if (!item.isEmpty()) pieces << item;
    return pieces;
}

void SplitAtLastDot(QStringView name, QString& base, QString& extension) {
    const qsizetype dot = name.lastIndexOf(u'.');
    base = (dot < 0 ? name : name.left(dot)).toString();
    // The extension keeps its dot, and a name without a dot gets "." as its extension, so "abc"
    // and "abc." split alike; "a.b.txt" splits into "a.b" and ".txt".
    extension = dot < 0 ? QStringLiteral(".") : name.mid(dot).toString();
}

// ---- the checks ----

template <typename Build> RError ErrorOf(Build&& build) {
    // Only these two exception types are caught; any other escapes the run and counts as a crash.
    try {
        build();
        return RError::None;
    } catch (const EMaskError&) {
        return RError::Mask;
    } catch (const EArgumentError&) {
        return RError::Argument;
    }
}

void CheckMask(const QString& mask, const QStringList& names) {
    const auto reference = Parse(mask);
    std::optional<TMask> compiled;
    // The compiled mask must throw EMaskError exactly when the reference rejects the mask, and
    // must otherwise match the same names.
    Require(ErrorOf([&] { compiled.emplace(mask); }) == (reference ? RError::None : RError::Mask));
    if (!reference) return;
    for (const QString& name : names)
        Require(compiled->Matches(name) == Match(*reference, name));
}

// Folder masks: a piece "*" matches every name and spares the other pieces from compiling.
void CheckFolderMasks(const QString& text, const QStringList& names) {
    const QStringList pieces = Pieces(text);
    const bool star = pieces.contains(QStringLiteral("*"));
    std::vector<std::vector<RItem>> reference;
    bool valid = true;
    for (const QString& piece : pieces) {
        auto items = Parse(piece);
        // The list is valid if every piece parses, or if some piece is exactly "*" (not "**"),
        // which spares invalid pieces.
        valid = valid && (star || items);
        if (items) reference.push_back(*items);
    }
    std::optional<TMaskList> compiled;
    Require(ErrorOf([&] { compiled.emplace(text); }) == (valid ? RError::None : RError::Mask));
    if (!valid) return;
    // Emptiness follows the text, not the pieces, so a text of only separators such as ";" must
    // still count as not empty.
    Require(compiled->IsEmpty() == text.isEmpty());
    Require(compiled->HasStarPiece() == star);
    if (star) return;
    for (const QString& name : names) {
        bool any = false;
        for (const auto& items : reference)
            any = any || Match(items, name);
        Require(compiled->MatchesAny(name) == any);
    }
}

// File masks: name and piece split at their last dot; "*.*" matches every name, as a whole piece
// and as either half.
void CheckFileMasks(const QString& text, const QStringList& names) {
    struct RPiece {
        std::optional<std::vector<RItem>> Base, Extension;
        // A half that is itself "*.*", as the base of "*.*.txt", matches every half of a name.
        bool AnyBase, AnyExtension;
    };
    const QString any = QStringLiteral("*.*");
    std::vector<RPiece> reference;
    RError expected = RError::None;
    for (const QString& piece : Pieces(text)) {
        // The first bad piece decides the expected error: in "a[;b/c" the unclosed "a[" gives a
        // mask error before "b/c" is reached.
        if (piece.contains(u'/') || piece.contains(QChar(0))) {
            expected = RError::Argument;
            break;
        }
        QString base, extension;
        SplitAtLastDot(piece, base, extension);
        // A piece without a dot has "." as its extension, so "abc" matches the name "abc" but not
        // "abc.txt".
        RPiece p{Parse(base), Parse(extension), base == any, extension == any};
        if (!p.Base || !p.Extension) {
            expected = RError::Mask;
            break;
        }
        reference.push_back(std::move(p));
    }
    std::optional<TFileMaskList> compiled;
    Require(ErrorOf([&] { compiled.emplace(text); }) == expected);
    if (expected != RError::None) return;
    Require(compiled->IsEmpty() == text.isEmpty());
    const bool all = Pieces(text).contains(any);
    for (const QString& name : names) {
        QString base, extension;
        SplitAtLastDot(name, base, extension);
        bool matches = all;
        for (const RPiece& p : reference)
            matches = matches || ((p.AnyBase || Match(*p.Base, base)) &&
                                  (p.AnyExtension || Match(*p.Extension, extension)));
        Require(compiled->Matches(name) == matches);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QString text = DecodeUtf8Lossless(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    // Splitting only at LF leaves any CR in the names, and split always gives at least one
    // element, so takeFirst has a mask even for empty text.
    QStringList lines = text.split(u'\n');
    const QString mask = lines.takeFirst();
    // Any byte selects a test; '0', '1' and '2' are 48, 49 and 50, giving 0, 1 and 2.
    switch (data[0] % 3) {
    case 0:
        CheckMask(mask, lines);
        break;
    case 1:
        CheckFolderMasks(mask, lines);
        break;
    default:
        CheckFileMasks(mask, lines);
        break;
    }
    return 0;
}
