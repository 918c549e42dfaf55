/*
 * Compiles a wildcard mask into tokens once and then matches names against them. The constructor
 * turns each character into a literal, any-char, any-run or set token. It merges adjacent stars
 * and keeps sets in a separate vector that tokens point to by index. Matches walks tokens and name
 * side by side and keeps a single backtrack point. TMaskList compiles every piece of a list text,
 * unless one piece is a bare star.
 */
#include "engine/mask.h"

#include "base/errors.h"
#include "engine/search_types.h"

namespace Ostwerk {

namespace {

// Adjacent stars count as one group, so "a**b*" counts two.
constexpr int MaxStarGroups = 30;

inline char16_t OtherAsciiCase(char16_t c) {
    // Only ASCII letters are folded; every other character has to match exactly.
    if (c >= u'a' && c <= u'z') return char16_t(c - 32);
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    return c;
}

[[noreturn]] void ThrowInvalid(const QString& mask, qsizetype position) {
    // The position is shown 1-based; for a bad set it is that of its '['.
    throw EMaskError(QStringLiteral("\"%1\" ist eine ungültige Maske (%2)").arg(mask).arg(position + 1));
}

} // namespace

bool TMask::TSet::Contains(char16_t c) const {
    const char16_t alt = OtherAsciiCase(c);
    bool inside = false;
    for (const auto& [lo, hi] : Ranges)
        if ((c >= lo && c <= hi) || (alt >= lo && alt <= hi)) {
            inside = true;
            break;
        }
    return inside != Negated;
}

TMask::TMask(const QString& mask) {
    int starGroups = 0;
    const qsizetype n = mask.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = mask[i].unicode();
        if (c == u'*') {
            // "**" yields one AnyRun token and counts once toward the limit.
            if (!FTokens.empty() && FTokens.back().Kind == TKind::AnyRun) continue;
            if (++starGroups > MaxStarGroups) ThrowInvalid(mask, i);
            FTokens.push_back({TKind::AnyRun});
        } else if (c == u'?') {
            FTokens.push_back({TKind::AnyChar});
        } else if (c == u'[') {
            const qsizetype open = i++;
            TSet set;
            if (i < n && mask[i] == QLatin1Char('!')) {
                set.Negated = true;
                ++i;
            }
            while (i < n && mask[i] != QLatin1Char(']')) {
                const char16_t lo = mask[i].unicode();
                // A hyphen between two characters makes a range; at either end it is itself.
                if (i + 2 < n && mask[i + 1] == QLatin1Char('-') && mask[i + 2] != QLatin1Char(']')) {
                    const char16_t hi = mask[i + 2].unicode();
                    set.Ranges.emplace_back(std::min(lo, hi), std::max(lo, hi));
                    i += 3;
                } else {
                    set.Ranges.emplace_back(lo, lo);
                    ++i;
                }
            }
            // An unclosed '[' throws, and so do "[]" and "[!]". A ']' can therefore never be a
            // member of a set.
            if (i >= n || set.Ranges.empty()) ThrowInvalid(mask, open);
            FSets.push_back(std::move(set));
            FTokens.push_back({TKind::Set, 0, 0, int(FSets.size() - 1)});
        } else {
            // Everything else, including ']' and '!' outside a set, is a literal.
            FTokens.push_back({TKind::Literal, c, OtherAsciiCase(c)});
        }
    }
}

inline bool TMask::MatchesOne(const TToken& token, char16_t c) const {
    switch (token.Kind) {
    case TKind::Literal: return c == token.Char || c == token.AltCase;
    case TKind::AnyChar: return true;
    // AnyRun never gets here, because Matches handles it before calling.
    case TKind::Set: return FSets[size_t(token.SetIndex)].Contains(c);
    case TKind::AnyRun: break;
    }
    return false;
}

bool TMask::Matches(QStringView name) const {
    // Greedy match that backtracks only to the last "*": linear for masks with one star group.
    const size_t tokenCount = FTokens.size();
    const qsizetype length = name.size();
    size_t t = 0;
    qsizetype i = 0;
    size_t starToken = SIZE_MAX;
    qsizetype starPos = 0;
    // Example: mask "a*c" on "abc". 'a' matches and the star records position 1. 'c' fails on 'b',
    // so the star takes 'b', i restarts at 2, and 'c' matches.
    while (i < length) {
        if (t < tokenCount && FTokens[t].Kind == TKind::AnyRun) {
            starToken = t++;
            starPos = i;
        } else if (t < tokenCount && MatchesOne(FTokens[t], name[i].unicode())) {
            ++t;
            ++i;
        } else if (starToken != SIZE_MAX) {
            t = starToken + 1;
            i = ++starPos;
        } else {
            return false;
        }
    }
    while (t < tokenCount && FTokens[t].Kind == TKind::AnyRun) ++t;
    return t == tokenCount;
}

TMaskList::TMaskList(const QString& text) {
    const QStringList pieces = SplitList(text);
    // FEmpty follows the raw text, not the piece count.
    FEmpty = text.isEmpty();
    FStarPiece = pieces.contains(QStringLiteral("*"));
    // With a star piece FMasks stays empty and MatchesAny returns false, so the search thread
    // checks HasStarPiece first.
    if (FStarPiece) return;
    FMasks.reserve(size_t(pieces.size()));
    // A malformed piece throws EMaskError out of this constructor.
    for (const QString& piece : pieces) FMasks.emplace_back(piece);
}

bool TMaskList::MatchesAny(QStringView name) const {
    for (const TMask& mask : FMasks)
        if (mask.Matches(name)) return true;
    return false;
}

} // namespace Ostwerk
