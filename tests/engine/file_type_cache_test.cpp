/*
 * Tests the cached type lookups. GetFolderTypeInfo must give each of five paths, whether existing
 * or not, empty or relative, the desktop's MIME comment for inode/directory and an image index
 * whose icon name is "folder". The second test runs folder and extension lookups from eight
 * threads at once and checks each result against a reference taken before the threads start.
 */
#include "engine/file_type_cache.h"
#include "platform/file_type_info.h"
#include "support/qt_printers.h"

#include <QMimeDatabase>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace Ostwerk {
namespace {

TEST(FolderTypeInfo, EveryFolderIsAPlainFolderOfTheDesktop) {
    const QString expectedName = QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
    ASSERT_FALSE(expectedName.isEmpty());
    for (const char* path : {"/home/anna/Bilder", "", "/", "/gibt/es/nicht", "relativ/pfad"}) {
        SCOPED_TRACE(path);
        // The record starts with an impossible index and an old name, so the test sees both fields
        // overwritten.
        RFileInfo info{-7, QStringLiteral("alt")};
        ASSERT_TRUE(GetFolderTypeInfo(QString::fromUtf8(path), info));
        EXPECT_EQ(info.TypeName, expectedName);
        ASSERT_GE(info.ImageIndex, 0);
        ASSERT_LT(info.ImageIndex, IconNames().size());
        EXPECT_EQ(IconNames()[info.ImageIndex], QStringLiteral("folder"));
    }
}

TEST(FolderTypeInfo, FolderAndExtensionQueriesFromManyThreadsAgree) {
    // Worker threads ask for extensions while others ask for folders: both caches take their own
    // lock first and the shell lock second, so this finishes.
    constexpr int ThreadCount = 8;
    constexpr int Rounds = 200;
    RFileInfo folderReference;
    RFileInfo textReference;
    ASSERT_TRUE(GetFolderTypeInfo(QStringLiteral("/tmp"), folderReference));
    ASSERT_TRUE(GetFileTypeInfo(QStringLiteral(".txt"), textReference));
    // There is one counter per thread, written only by that thread, so no lock is needed.
    // Comparing the whole vector shows which thread diverged.
    std::vector<int> mismatches(ThreadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t) {
        threads.emplace_back([t, &mismatches, &folderReference, &textReference] {
            for (int i = 0; i < Rounds; ++i) {
                RFileInfo info;
                // Even threads ask about 17 different folder paths each, and odd threads ask about
                // the .txt extension.
                if (t % 2 == 0) {
                    const QString path = QStringLiteral("/daten/%1/%2").arg(t).arg(i % 17);
                    if (!GetFolderTypeInfo(path, info) || info.ImageIndex != folderReference.ImageIndex ||
                        info.TypeName != folderReference.TypeName)
                        ++mismatches[size_t(t)];
                } else if (!GetFileTypeInfo(QStringLiteral(".txt"), info) ||
                           info.ImageIndex != textReference.ImageIndex ||
                           info.TypeName != textReference.TypeName) {
                    ++mismatches[size_t(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(ThreadCount, 0));
}

} // namespace
} // namespace Ostwerk
