#pragma once
// Wildcard masks: "*" any run of characters, "?" one character, "[a-z]" and "[!abc]" sets.
// ASCII letters match regardless of case; every other character must be equal.
#include <QString>
#include <QStringView>
#include <vector>

namespace Ostwerk {

class TMask {
public:
    // Throws EMaskError for an unclosed or empty set and for more than 30 "*" groups.
    explicit TMask(const QString& mask);
    bool Matches(QStringView name) const;

private:
    enum class TKind : quint8 { Literal, AnyChar, AnyRun, Set };
    struct TToken {
        TKind Kind;
        char16_t Char = 0;    // Literal: the character
        char16_t AltCase = 0; // Literal: the other case of an ASCII letter, else Char
        int SetIndex = -1;
    };
    struct TSet {
        std::vector<std::pair<char16_t, char16_t>> Ranges;
        bool Negated = false;
        bool Contains(char16_t c) const;
    };

    bool MatchesOne(const TToken& token, char16_t c) const;

    std::vector<TToken> FTokens;
    std::vector<TSet> FSets;
};

// The pieces of a mask text split at the list separators.
class TMaskList {
public:
    TMaskList() = default;
    // A piece that is exactly "*" is recognised before anything is compiled; the other pieces are
    // then never used, so they are not compiled.
    explicit TMaskList(const QString& text);

    bool IsEmpty() const { return FEmpty; }
    bool HasStarPiece() const { return FStarPiece; }
    bool MatchesAny(QStringView name) const;

private:
    bool FEmpty = true;
    bool FStarPiece = false;
    std::vector<TMask> FMasks;
};

} // namespace Ostwerk
