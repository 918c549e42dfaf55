#include "base/errors.h"
#include "support/temp_tree.h"
#include "ui/app/error_report.h"
#include "ui/app/program_start.h"

#include <QFile>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Test::TTempTree;

TEST(ProgramStart, LeftoverUpdateFileIsRemovedButNothingElse) {
    TTempTree tree;
    const QString leftover = tree.AddFile("Fyndra.exe", "old");
    EXPECT_TRUE(RemoveLeftoverUpdateFile(tree.Root(), "Fyndra.exe"));
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_FALSE(RemoveLeftoverUpdateFile(tree.Root(), "Fyndra.exe")) << "nothing left to remove";

    TTempTree others;
    const QString folder = others.AddDir("Fyndra.exe");
    EXPECT_FALSE(RemoveLeftoverUpdateFile(others.Root(), "Fyndra.exe"));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    TTempTree links;
    const QString target = links.AddFile("keep.txt", "data");
    links.AddSymlink("Fyndra.exe", target);
    EXPECT_FALSE(RemoveLeftoverUpdateFile(links.Root(), "Fyndra.exe"));
    EXPECT_TRUE(QFile::exists(target));
}

TEST(ProgramStart, UnhandledErrorsAreReportedWithTheirOwnMessage) {
    EXPECT_EQ(ErrorMessage(EArgumentError("Ungültiger Wert")), "Ungültiger Wert");
    EXPECT_EQ(ErrorMessage(std::runtime_error("disk full")), "disk full");
}

} // namespace
} // namespace Ostwerk
