// The diff of a replacement, line for line as diff -u -U1 writes it.
#include "engine/unified_diff.h"

#include <gtest/gtest.h>

using namespace Ostwerk;

namespace {

// Runs UnifiedDiff over a table of cases, each with original bytes, replacement edits and the
// hunks expected after the two header lines, which the loop builds from the path with a/ and b/
// prefixes. In the data each edit gives a start byte offset, an end offset past the last replaced
// byte and the new text, so {18, 20, "ten"} in the ten-line text replaces "10".
struct RDiffCase {
    const char* Name;
    QByteArray Original;
    std::vector<RReplacementEdit> Edits;
    QByteArray Hunks; // after the two header lines
};

TEST(UnifiedDiff, HunksCarryOneLineOfContextAndTheirLineCounts) {
    const QByteArray ten("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    const std::vector<RDiffCase> cases{
        {"first line", ten, {{0, 1, "one"}}, "@@ -1,2 +1,2 @@\n-1\n+one\n 2\n"},
        {"last line", ten, {{18, 20, "ten"}}, "@@ -9,2 +9,2 @@\n 9\n-10\n+ten\n"},
        {"two lines apart share a hunk",
         ten,
         {{2, 3, "b"}, {8, 9, "e"}},
         "@@ -1,6 +1,6 @@\n 1\n-2\n+b\n 3\n 4\n-5\n+e\n 6\n"},
        {"three lines apart are two hunks",
         ten,
         {{2, 3, "b"}, {10, 11, "f"}},
         "@@ -1,3 +1,3 @@\n 1\n-2\n+b\n 3\n@@ -5,3 +5,3 @@\n 5\n-6\n+f\n 7\n"},
        {"a line break added moves the next hunk",
         ten,
         {{2, 3, "b\nB"}, {12, 13, "g"}},
         "@@ -1,3 +1,4 @@\n 1\n-2\n+b\n+B\n 3\n@@ -6,3 +7,3 @@\n 6\n-7\n+g\n 8\n"},
        {"two edits in one line", "a b a\n", {{0, 1, "x"}, {4, 5, "y"}}, "@@ -1,1 +1,1 @@\n-a b a\n+x b y\n"},
        {"no final break",
         "a\nb",
         {{2, 3, "c"}},
         "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n\\ No newline at end of file\n"},
        {"last line emptied",
         "a\nb",
         {{2, 3, ""}},
         "@@ -1,2 +1,1 @@\n a\n-b\n\\ No newline at end of file\n"},
        {"lone CR stays inside the line", "a\rb\n", {{2, 3, "c"}}, "@@ -1,1 +1,1 @@\n-a\rb\n+a\rc\n"},
    };
    for (const RDiffCase& c : cases) {
        EXPECT_EQ(UnifiedDiff(QStringLiteral("/d/f.txt"), c.Original, c.Edits),
                  "--- a/d/f.txt\n+++ b/d/f.txt\n" + c.Hunks)
            << c.Name;
    }
    // No edits give empty bytes, without even the header lines.
    EXPECT_EQ(UnifiedDiff(QStringLiteral("/d/f.txt"), ten, {}), QByteArray());
}

} // namespace
