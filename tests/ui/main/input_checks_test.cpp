/*
 * Checks the two input validators against tables of texts. Path lists accept drive letters,
 * backslashes and both separators, but reject wildcards, pipes, quotes, tabs and lists with no
 * path left. Mask lists accept wildcards and the empty text, but reject path characters, angle
 * brackets, pipes and control characters.
 */
#include "support/qt_printers.h"
#include "ui/main/input_checks.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(InputChecks, PathListsAllowSeparatorsDrivesAndBackslashesButNoWildcards) {
    struct RCase {
        QString Text;
        bool Valid;
    };
    const RCase cases[]{
        {QStringLiteral("C:\\a;;D:\\b,E:\\c"), true}, // the empty piece is dropped
        {QStringLiteral("/home/user/Daten"), true},
        {QStringLiteral("/home/*"), false},
        {QStringLiteral("/home/a?"), false},
        {QStringLiteral("/home/a|b"), false},
        {QStringLiteral("/home/\"a\""), false},
        {QStringLiteral("/home/a\tb"), false},
        {QString(), false},
        {QStringLiteral(";,;"), false}, // nothing to search
    };
    for (const RCase& c : cases)
        EXPECT_EQ(IsValidPathList(c.Text), c.Valid) << c.Text.toStdString();
}

TEST(InputChecks, MaskListsAllowWildcardsButNoPathCharacters) {
    struct RCase {
        QString Text;
        bool Valid;
    };
    // Unlike an empty path list, an empty mask list is valid.
    const RCase cases[]{
        {QStringLiteral("*.git"), true},
        {QStringLiteral("*.txt;a?c,*"), true},
        {QString(), true},
        {QStringLiteral("src\\*.cpp"), false},
        {QStringLiteral("C:*.txt"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("<x>"), false},
        {QStringLiteral("a|b"), false},
        {QStringLiteral("a\x01"), false},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(IsValidMaskList(c.Text), c.Valid) << c.Text.toStdString();
}

} // namespace
} // namespace Ostwerk
