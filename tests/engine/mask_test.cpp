/*
 * Checks that a TMask matches the whole name against stars, question marks and bracket sets, that
 * malformed or over-long masks throw EMaskError, and that a TMaskList matches when any of its
 * pieces does. The table test builds one TMask per row and compares Matches with the expected
 * flag. The other tests build masks and lists directly and check what the constructors throw or
 * report.
 */
#include "base/errors.h"
#include "engine/mask.h"

#include <gtest/gtest.h>

using namespace Ostwerk;

namespace {

// One table row, where Matches is the expected result of matching all of Name against Mask.
struct RMaskCase {
    const char16_t* Mask;
    const char16_t* Name;
    bool Matches;
};

class MaskMatching : public ::testing::TestWithParam<RMaskCase> {};

TEST_P(MaskMatching, MatchesWholeName) {
    const RMaskCase& c = GetParam();
    EXPECT_EQ(TMask(QString::fromUtf16(c.Mask)).Matches(QString::fromUtf16(c.Name)), c.Matches)
        << QString::fromUtf16(c.Mask).toStdString() << " vs " << QString::fromUtf16(c.Name).toStdString();
}

// The rows cover these cases. A star matches empty names and dots, and *a*a*a still matches aaa. A
// ? needs exactly one character. Letter case is ignored for a, b, c and src but not for ä against
// Ä, including in ranges, so [a-f] accepts D and [!a-f] rejects C. A dash first or last in a set
// matches itself. Each test is named by its row index.
INSTANTIATE_TEST_SUITE_P(Table, MaskMatching,
                         ::testing::Values(RMaskCase{u"*", u"", true}, RMaskCase{u"*", u"a.b.c", true},
                                           RMaskCase{u"a*", u"abc", true}, RMaskCase{u"a*", u"bac", false},
                                           RMaskCase{u"*c", u"abc", true}, RMaskCase{u"a*c", u"ac", true},
                                           RMaskCase{u"a*b*c", u"axxbyyc", true}, RMaskCase{u"a*b*c", u"axxbyy", false},
                                           RMaskCase{u"*ab", u"aab", true}, RMaskCase{u"*a*a*a", u"aaa", true},
                                           RMaskCase{u"?", u"x", true}, RMaskCase{u"?", u"", false},
                                           RMaskCase{u"a?c", u"abc", true}, RMaskCase{u"a?c", u"ac", false},
                                           RMaskCase{u"Src", u"SRC", true}, RMaskCase{u"src", u"Src", true},
                                           RMaskCase{u"ä", u"Ä", false}, RMaskCase{u"ä", u"ä", true},
                                           RMaskCase{u"abc", u"abcd", false}, RMaskCase{u"abc", u"ab", false},
                                           RMaskCase{u"[abc]", u"b", true}, RMaskCase{u"[abc]", u"B", true},
                                           RMaskCase{u"[abc]", u"d", false}, RMaskCase{u"[a-f]x", u"Dx", true},
                                           RMaskCase{u"[a-f]x", u"gx", false}, RMaskCase{u"[!a-f]", u"g", true},
                                           RMaskCase{u"[!a-f]", u"C", false}, RMaskCase{u"[0-9][0-9]", u"42", true},
                                           RMaskCase{u"[-a]", u"-", true}, RMaskCase{u"[a-]", u"-", true},
                                           RMaskCase{u"file[1-3].txt", u"file2.txt", true},
                                           RMaskCase{u"file[1-3].txt", u"file4.txt", false},
                                           RMaskCase{u"**a", u"ba", true}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(Mask, MalformedMasksRaiseMaskError) {
    // Each mask opens a bracket set without a usable closed set behind it, so the constructor must
    // throw.
    for (const char* mask : {"[abc", "[", "[]", "[!]", "x[!"})
        EXPECT_THROW(TMask(QString::fromLatin1(mask)), EMaskError) << mask;
}

// The string thirty holds 30 *a pairs and thirtyOne holds 31, so the limit lies exactly between
// the two.
TEST(Mask, StarGroupLimitIsThirty) {
    QString thirty, thirtyOne;
    for (int i = 0; i < 30; ++i) thirty += QStringLiteral("*a");
    thirtyOne = thirty + QStringLiteral("*a");
    EXPECT_NO_THROW(TMask{thirty});
    EXPECT_THROW(TMask{thirtyOne}, EMaskError);
    // A run of stars is one group.
    EXPECT_NO_THROW(TMask(QString(100, QLatin1Char('*'))));
}

// In [bad;* the broken piece comes first, yet the list is built and reports its star piece. A star
// inside a longer piece such as a* does not count. Without a star, ok,[bad throws.
TEST(MaskList, StarPieceIsRecognisedBeforeOtherPiecesAreCompiled) {
    const TMaskList list(QStringLiteral("[bad;*"));
    EXPECT_TRUE(list.HasStarPiece());
    EXPECT_FALSE(TMaskList(QStringLiteral("a*")).HasStarPiece());
    EXPECT_THROW(TMaskList(QStringLiteral("ok,[bad")), EMaskError);
}

TEST(MaskList, MatchesWhenAnyPieceMatches) {
    // Pieces split at ; and , and matching ignores case, so x.BAK matches *.bak and BUILD matches
    // Build. The empty piece between the semicolons matches nothing here, and a
    // default-constructed list is empty.
    const TMaskList list(QStringLiteral("*.bak;;tmp,Build"));
    EXPECT_TRUE(list.MatchesAny(u"x.BAK"));
    EXPECT_TRUE(list.MatchesAny(u"BUILD"));
    EXPECT_FALSE(list.MatchesAny(u"src"));
    EXPECT_TRUE(TMaskList().IsEmpty());
}

} // namespace
