/*
 * Checks which data folder ProgramDataPath picks for a program folder. Each case builds a
 * temporary tree with a bin folder, plus the folder beside it or under share/fyndra or both, and
 * then compares the path returned.
 */
#include "app/program_data.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(ProgramData, BesideTheProgramComesFirstThenThePackagesDataFolder) {
    struct RCase {
        bool Beside;
        bool Shared;
        const char* Expected;
    };
    // The table shows three rules. The folder beside the program wins whenever it exists. The
    // shared folder is taken only when it alone exists. With neither folder present, the path
    // beside the program is still returned.
    const RCase cases[] = {
        {true, true, "bin/Styles"},
        {false, true, "share/fyndra/Styles"},
        {true, false, "bin/Styles"},
        {false, false, "bin/Styles"},
    };
    for (const RCase& c : cases) {
        Ostwerk::Test::TTempTree tree;
        tree.AddDir(QStringLiteral("bin"));
        if (c.Beside) tree.AddDir(QStringLiteral("bin/Styles"));
        if (c.Shared) tree.AddDir(QStringLiteral("share/fyndra/Styles"));
        EXPECT_EQ(ProgramDataPath(QStringLiteral("Styles"), tree.Path(QStringLiteral("bin"))),
                  tree.Path(QLatin1String(c.Expected)))
            << c.Beside << c.Shared;
    }
}

} // namespace
} // namespace Ostwerk
