// The reader opens regular files only: opening a pipe or a device is itself an action.
#include "file_test_helpers.h"
#include "platform/file_reader.h"
#include "support/temp_tree.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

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

// Whether a thread sits in an open call.
bool IsOpening(pid_t thread) {
    QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(thread));
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.readAll().split(' ').value(0) == QByteArray::number(SYS_openat);
}

TEST(FileReader, LeavesAWriterWaitingOnAPipeUndisturbed) {
    TTempTree tree;
    const QByteArray pipe = EncodeFileName(tree.Path(QStringLiteral("pipe")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
    // A writer released too early would die of SIGPIPE, and the test process with it.
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    std::atomic<pid_t> writerThread = 0;
    std::atomic<ssize_t> written = -2;
    std::thread writer([&] {
        writerThread = ::gettid();
        const int fd = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);
        written = fd < 0 ? -1 : ::write(fd, "data", 4);
        if (fd >= 0) ::close(fd);
    });
    while (writerThread == 0 || !IsOpening(writerThread))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    {
        TFileReader reader(QString::fromLocal8Bit(pipe));
        EXPECT_FALSE(reader.IsRegular());
    }

    // Now the data must still come, to the first real reader.
    const int fd = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fcntl(fd, F_SETFL, 0), 0);
    QByteArray received;
    char buffer[16];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        received.append(buffer, qsizetype(n));
    ::close(fd);
    writer.join();
    std::signal(SIGPIPE, oldHandler);
    EXPECT_EQ(written, 4);
    EXPECT_EQ(received, "data");
}

} // namespace
