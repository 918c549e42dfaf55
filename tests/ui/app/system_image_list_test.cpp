/*
 * Checks the shared icon list. GetSystemImageList returns one instance whose Count matches
 * IconNames, IconIndex gives the index for a name, and Icon returns null outside the list. A name
 * the icon theme lacks falls back to the style's standard file icon or folder icon.
 */
#include "platform/file_type_info.h"
#include "ui/app/system_image_list.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

// Rendered at one size, so two icons can be compared as images.
QImage Picture(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage();
}

TEST(SystemImageList, FollowsTheIconNamesAndFallsBackWhenTheThemeLacksAnIcon) {
    TSystemImageList& list = GetSystemImageList();
    const int file = IconIndex(QStringLiteral("x-fyndra-unbekannt"));
    const int folder = IconIndex(QStringLiteral("folder-fyndra-unbekannt"));
    EXPECT_GT(list.Count(), folder);
    EXPECT_EQ(list.Count(), IconNames().size());

    const QImage fileIcon = Picture(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    const QImage folderIcon = Picture(QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    ASSERT_NE(fileIcon, folderIcon);
    EXPECT_EQ(Picture(list.Icon(file)), fileIcon);
    EXPECT_EQ(Picture(list.Icon(folder)), folderIcon);
}

TEST(SystemImageList, IndexesOutsideTheListGiveNoIcon) {
    TSystemImageList& list = GetSystemImageList();
    EXPECT_FALSE(list.Icon(0).isNull());
    EXPECT_TRUE(list.Icon(-1).isNull());
    EXPECT_TRUE(list.Icon(list.Count() + 100).isNull());
}

TEST(SystemImageList, IsOneSharedList) {
    EXPECT_EQ(&GetSystemImageList(), &GetSystemImageList());
}

} // namespace
} // namespace Ostwerk
