// The reader opens regular files only: opening a pipe or a device is itself an action.
#include "file_test_helpers.h"
#include "platform/file_reader.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

using namespace Ostwerk;
using namespace Ostwerk::Test;

namespace {

TEST(FileReader, OpensOnlyRegularFiles) {
    TTempTree tree;
    const QString file = tree.AddFile(QStringLiteral("f.txt"), "content");
    const QString pipe = tree.Path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(EncodeFileName(pipe).constData(), 0644), 0);
    struct RKindCase {
        QString Path;
        bool Regular;
    };
    const RKindCase cases[] = {
        {file, true},
        {tree.AddSymlink(QStringLiteral("file-link"), file), true},
        {pipe, false},
        {tree.AddSymlink(QStringLiteral("pipe-link"), pipe), false},
        {QStringLiteral("/dev/null"), false},
        {tree.AddSymlink(QStringLiteral("device-link"), QStringLiteral("/dev/zero")), false},
        {tree.AddDir(QStringLiteral("folder")), false},
    };
    for (const RKindCase& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        TFileReader reader(c.Path);
        EXPECT_EQ(reader.ErrorCode(), 0);
        EXPECT_EQ(reader.IsRegular(), c.Regular);
        if (!c.Regular) continue;
        char buffer[16];
        EXPECT_EQ(reader.Read(buffer, sizeof buffer), 7);
        EXPECT_EQ(QByteArray(buffer, 7), "content");
    }
}

// Opening a pipe releases a writer waiting for a reader, which dies when the pipe is closed
// unread. The system reports every real open of a watched object at once, so none may show up.
TEST(FileReader, NeverOpensAPipeOrADevice) {
    TTempTree tree;
    const QString pipe = tree.Path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(EncodeFileName(pipe).constData(), 0644), 0);
    const QString device = tree.Path(QStringLiteral("null"));
    const bool withDevice = ::mknod(EncodeFileName(device).constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    struct RWatchCase {
        QString Path;
        QString Watched;
    };
    std::vector<RWatchCase> cases{{pipe, pipe}, {tree.AddSymlink(QStringLiteral("pipe-link"), pipe), pipe}};
    if (withDevice) cases.push_back({tree.AddSymlink(QStringLiteral("device-link"), device), device});
    for (const RWatchCase& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watcher, 0);
        ASSERT_GE(::inotify_add_watch(watcher, EncodeFileName(c.Watched).constData(), IN_OPEN), 0);
        {
            TFileReader reader(c.Path);
            EXPECT_FALSE(reader.IsRegular());
        }
        char events[4096];
        EXPECT_EQ(::read(watcher, events, sizeof events), -1) << "the reader opened it";
        ::close(watcher);
    }
}

} // namespace
