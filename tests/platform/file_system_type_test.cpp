/*
 * Checks how file systems are classed as network or local from a magic number together with a
 * mount type name. Also checks the query that reads the type of an existing folder, or fails with
 * an error code for a missing path.
 */
#include "platform/file_system_type.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

// Several cases share one magic number and differ only by name, so the name decides among mounts
// of that kind. The last case keeps a network name but changes the magic, so a name match alone
// must not yield true.
TEST(FileSystemType, NetworkSharesAreToldFromLocalDisksAndLocalFuseMounts) {
    struct RCase {
        quint64 Magic;
        const char* Name;
        bool Network;
    };
    const RCase cases[] = {
        {0x6969, "nfs4", true},
        {0xFF534D42, "cifs", true},
        {0xFE534D42, "smb3", true},
        {0x517B, "smbfs", true},
        {0x65735546, "fuse.sshfs", true},
        {0x65735546, "fuse.gvfsd-fuse", true},
        {0x65735546, "fuse.rclone", true},
        {0x65735546, "fuseblk", false},
        {0x65735546, "fuse.ntfs-3g", false},
        {0x65735546, "fuse.appimage", false},
        {0xEF53, "ext4", false},
        {0x9123683E, "btrfs", false},
        {0x01021994, "tmpfs", false},
        // The name alone does not make a network: a local file system may carry any name.
        {0xEF53, "fuse.sshfs", false},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(IsNetworkFileSystem({c.Magic, QLatin1String(c.Name)}), c.Network) << c.Name;
}

TEST(FileSystemType, ALocalFolderIsReadAndAMissingPathIsAnError) {
    Ostwerk::Test::TTempTree tree;
    RFileSystemType type;
    int errorCode = 0;
    ASSERT_TRUE(FileSystemTypeOf(tree.Root(), type, errorCode));
    EXPECT_NE(type.Magic, 0u);
    EXPECT_FALSE(type.Name.isEmpty());
    // A missing path must return false and set a nonzero errorCode; type still holds the earlier
    // result, so its content after the failure is not checked.
    EXPECT_FALSE(FileSystemTypeOf(tree.Path(QStringLiteral("fehlt")), type, errorCode));
    EXPECT_NE(errorCode, 0);
}

} // namespace
} // namespace Ostwerk
