/*
 * Tests the writer's main path: content goes to a hidden temporary file beside the target and is
 * put in place only by Commit, keeping mode bits and following symbolic links. Also covers
 * refusals for read-only, non-regular, missing and meanwhile-changed files, ReadFileStamp,
 * destruction without Commit, and short writes under a lowered file size limit. System call
 * failures are injected with strace into the probe program. Most tests check the folder entries
 * afterwards, so no temporary file may survive any outcome.
 */
#include "base/errors.h"
#include "file_test_helpers.h"
#include "platform/file_system.h"
#include "platform/safe_file_writer.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Ostwerk;
using namespace Ostwerk::Test;

namespace {

// Sets the process umask for its own lifetime and puts the previous mask back when destroyed.
class TUmaskGuard {
public:
    explicit TUmaskGuard(mode_t mask) : FOld(::umask(mask)) {}
    ~TUmaskGuard() { ::umask(FOld); }

private:
    mode_t FOld;
};

const QByteArray Original = "original content\n";

TEST(SafeFileWriter, ChunkedWriteReplacesContentAndKeepsModeBits) {
    // More than 3 MiB and not a round size, so the content takes many writes and ends at an odd
    // offset.
    const QByteArray big(3 * 1024 * 1024 + 7, 'x');
    // 04755 includes the setuid bit, which must be kept as well.
    for (const mode_t mode : {0600, 0644, 0751, 04755}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        TTempTree tree;
        const QString path = tree.AddFile(QStringLiteral("f.txt"), Original);
        SetMode(path, mode);
        const ino_t inodeBefore = StatOf(path).st_ino;

        TSafeFileWriter writer(path);
        writer.Write("head-", 5);
        writer.Write(big);
        writer.Write(QByteArray("-tail"));
        // Until Commit the target must still hold the old content.
        EXPECT_EQ(ReadAll(path), Original) << "replaced before Commit";
        writer.Commit();

        EXPECT_TRUE(ReadAll(path) == "head-" + big + "-tail");
        EXPECT_EQ(ModeOf(path), mode);
        // With a single name the file is replaced by one with a new inode, not written in place.
        EXPECT_NE(StatOf(path).st_ino, inodeBefore) << "written in place instead of replaced";
        EXPECT_EQ(Entries(tree.Root()), QStringList{QStringLiteral("f.txt")});
    }
}

TEST(SafeFileWriter, CreatesAMissingFileWithTheUsualMode) {
    // With umask 027 the usual 0666 for a new file becomes 0640, the mode checked below.
    const TUmaskGuard umask(027);
    TTempTree tree;
    const QString path = tree.Path(QStringLiteral("new.ini"));
    TSafeFileWriter writer(path);
    writer.Write(QByteArray("[Fyndra]\n"));
    writer.Commit();
    EXPECT_EQ(ReadAll(path), "[Fyndra]\n");
    EXPECT_EQ(ModeOf(path), mode_t(0640));
    EXPECT_EQ(Entries(tree.Root()), QStringList{QStringLiteral("new.ini")});
}

TEST(SafeFileWriter, LongNamesGetATemporaryNameWithinTheLimit) {
    TTempTree tree;
    // 251 characters plus ".txt" make a 255-character name, the usual limit for one name, so the
    // temporary name cannot just add a prefix and suffix to it.
    const QString path = tree.AddFile(QString(251, QLatin1Char('n')) + QStringLiteral(".txt"), Original);
    TSafeFileWriter writer(path);
    writer.Write(QByteArray("new"));
    writer.Commit();
    EXPECT_EQ(ReadAll(path), "new");
}

TEST(SafeFileWriter, FollowsSymbolicLinksAndKeepsThem) {
    struct RLinkCase {
        const char* Link;
        const char* LinkTarget; // relative to the link's folder; "@" stands for the tree's root
        const char* Target;     // the file that must receive the content
    };
    // Relative, absolute, chained (a link to the relative link) and dangling links; the dangling
    // one must create the file it points to.
    const RLinkCase cases[] = {
        {"links/relative", "../data/real.txt", "data/real.txt"},
        {"links/absolute", "@/data/real.txt", "data/real.txt"},
        {"links/chained", "relative", "data/real.txt"},
        {"links/dangling", "../data/new.txt", "data/new.txt"},
    };
    for (const RLinkCase& c : cases) {
        SCOPED_TRACE(c.Link);
        TTempTree tree;
        tree.AddFile(QStringLiteral("data/real.txt"), Original);
        // The relative link exists in every case, because the chained case points at it.
        tree.AddSymlink(QStringLiteral("links/relative"), QStringLiteral("../data/real.txt"));
        const QString link = tree.Path(QString::fromUtf8(c.Link));
        const QString linkTarget = QString::fromUtf8(c.LinkTarget).replace(QLatin1Char('@'), tree.Root());
        // Creates the link under test unless it is the relative one made just above.
        if (!QFileInfo(link).isSymLink()) tree.AddSymlink(QString::fromUtf8(c.Link), linkTarget);
        const QStringList linkFolderBefore = Entries(tree.Path(QStringLiteral("links")));

        TSafeFileWriter writer(link);
        writer.Write(QByteArray("through the link"));
        writer.Commit();

        // The link must stay a link with the same target text; the content goes to the file at the
        // end of the chain.
        EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
        QString keptTarget;
        EXPECT_TRUE(ReadReparseTarget(link, false, keptTarget));
        EXPECT_EQ(keptTarget, linkTarget);
        EXPECT_EQ(ReadAll(tree.Path(QString::fromUtf8(c.Target))), "through the link");
        // No temporary file may remain in the links folder; the data folder gains only the new
        // file of the dangling case, sorted before real.txt.
        EXPECT_EQ(Entries(tree.Path(QStringLiteral("links"))), linkFolderBefore);
        QStringList dataFolder{QStringLiteral("real.txt")};
        if (QString::fromUtf8(c.Target) != QStringLiteral("data/real.txt"))
            dataFolder.prepend(QStringLiteral("new.txt"));
        EXPECT_EQ(Entries(tree.Path(QStringLiteral("data"))), dataFolder);
    }
}

// The owner's write bit decides: 0066 lets group and others write but not the owner, and root,
// which could write to any of these, is refused as well.
TEST(SafeFileWriter, RefusesFilesWithoutOwnerWritePermissionEvenForRoot) {
    for (const bool viaLink : {false, true}) {
        for (const mode_t mode : {0400, 0444, 0464, 0066}) {
            SCOPED_TRACE(testing::Message() << std::oct << mode << (viaLink ? " via link" : ""));
            TTempTree tree;
            const QString file = tree.AddFile(QStringLiteral("ro.txt"), Original);
            const QString path = viaLink ? tree.AddSymlink(QStringLiteral("link"), file) : file;
            SetMode(file, mode);
            const QStringList before = Entries(tree.Root());

            // Constructing the writer alone must throw, before anything is written.
            const QString message = MessageOfRefusal([&] { TSafeFileWriter writer(path); });

            EXPECT_TRUE(message.contains(QStringLiteral("\"%1\" ist schreibgeschützt").arg(path)))
                << message.toStdString();
            EXPECT_EQ(ReadAll(file), Original);
            EXPECT_EQ(ModeOf(file), mode);
            EXPECT_EQ(Entries(tree.Root()), before);
        }
    }
}

// A folder, a named pipe, a missing parent folder and a regular file used as a folder; three of
// the expected parts carry the error number in parentheses.
TEST(SafeFileWriter, RefusesPathsThatAreNoReplaceableFile) {
    struct RKindCase {
        const char* Relative;
        const char* MessagePart;
    };
    const RKindCase cases[] = {
        {"folder", "Ist ein Verzeichnis (21)"},
        {"pipe", "ist keine gewöhnliche Datei"},
        {"missing/x.txt", "nicht gefunden (2)"},
        {"plain.txt/x", "Ist kein Verzeichnis (20)"},
    };
    for (const RKindCase& c : cases) {
        SCOPED_TRACE(c.Relative);
        TTempTree tree;
        tree.AddDir(QStringLiteral("folder"));
        tree.AddFile(QStringLiteral("plain.txt"), Original);
        ASSERT_EQ(::mkfifo(EncodeFileName(tree.Path(QStringLiteral("pipe"))).constData(), 0644), 0);
        const QStringList before = Entries(tree.Root());

        const QString message =
            MessageOfRefusal([&] { TSafeFileWriter writer(tree.Path(QString::fromUtf8(c.Relative))); });

        EXPECT_TRUE(message.contains(QString::fromUtf8(c.MessagePart))) << message.toStdString();
        EXPECT_EQ(Entries(tree.Root()), before);
        // Nothing may be created anywhere, not even inside the folder case.
        EXPECT_TRUE(Entries(tree.Path(QStringLiteral("folder"))).isEmpty());
    }
}

// Changes only the modification time; UTIME_OMIT leaves the access time as it is.
void SetModifiedTime(const QString& path, const timespec& time) {
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, EncodeFileName(path).constData(), times, 0), 0);
}

TEST(SafeFileWriter, RefusesAFileChangedMeanwhileAndLeavesTheOtherWritersVersion) {
    struct RChangeCase {
        const char* Name;
        // Changes the file as another program would; returns what the file holds then (none: gone).
        std::function<std::optional<QByteArray>(TTempTree&, const QString&)> Change;
    };
    const RChangeCase cases[] = {
        {"grown",
         [](TTempTree& tree, const QString&) -> std::optional<QByteArray> {
             // The other program rewrites f.txt with more bytes, so the size no longer matches the
             // stamp.
             tree.AddFile(QStringLiteral("f.txt"), Original + "more");
             return Original + "more";
         }},
        {"same size, later time",
         [](TTempTree& tree, const QString& path) -> std::optional<QByteArray> {
             const QByteArray other(Original.size(), 'o');
             tree.AddFile(QStringLiteral("f.txt"), other);
             // Same size, modification time 5 seconds later.
             SetModifiedTime(path, {StatOf(path).st_mtim.tv_sec + 5, 0});
             return other;
         }},
        {"other file with the same size and time",
         [](TTempTree& tree, const QString& path) -> std::optional<QByteArray> {
             // A different file with the same size and the same time is renamed over the path, so
             // size and time alone cannot reveal the change.
             const QByteArray other(Original.size(), 'o');
             const QString replacement = tree.AddFile(QStringLiteral("other.txt"), other);
             SetModifiedTime(replacement, StatOf(path).st_mtim);
             EXPECT_TRUE(
                 ::rename(EncodeFileName(replacement).constData(), EncodeFileName(path).constData()) == 0);
             return other;
         }},
        {"deleted",
         [](TTempTree&, const QString& path) -> std::optional<QByteArray> {
             EXPECT_TRUE(QFile::remove(path));
             return std::nullopt;
         }},
        {"replaced by a link to a copy",
         [](TTempTree& tree, const QString& path) -> std::optional<QByteArray> {
             // A link to an identical copy with the same time: content, size and time read through
             // the path all match, yet the path no longer names the original file.
             const QString copy = tree.AddFile(QStringLiteral("copy.txt"), Original);
             SetModifiedTime(copy, StatOf(path).st_mtim);
             EXPECT_TRUE(QFile::remove(path));
             tree.AddSymlink(QStringLiteral("f.txt"), QStringLiteral("copy.txt"));
             return Original;
         }},
    };
    // With a second name the file would be overwritten in place; the same changes stop that.
    for (const bool linked : {false, true}) {
        for (const RChangeCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (linked ? ", two names" : ""));
            TTempTree tree, outside;
            const QString path = tree.AddFile(QStringLiteral("f.txt"), Original);
            const QString second = outside.Path(QStringLiteral("second.txt"));
            if (linked) {
                ASSERT_EQ(::link(EncodeFileName(path).constData(), EncodeFileName(second).constData()), 0);
            }
            // The stamp is read before the writer starts and is what Commit checks the file
            // against.
            RFileStamp stamp;
            int errorCode = -1;
            ASSERT_TRUE(ReadFileStamp(path, stamp, errorCode));

            TSafeFileWriter writer(path, &stamp);
            writer.Write(QByteArray("replacement"));
            // The change happens after Write and before Commit.
            const std::optional<QByteArray> left = c.Change(tree, path);
            // What the other program left, without the writer's own temporary file.
            QStringList entries = Entries(tree.Root());
            // Drops the writer's own temporary file, known by its name marker, so entries holds
            // only what the other program left. The folder must equal it after the refused Commit,
            // so the temporary file must be gone by then.
            entries.removeIf([](const QString& name) { return name.contains(QStringLiteral(".fyndra-")); });
            const QString message = MessageOfRefusal([&] { writer.Commit(); });

            EXPECT_TRUE(message.contains(QStringLiteral("\"%1\" wurde inzwischen geändert").arg(path)))
                << message.toStdString();
            // A deleted file leaves no content to compare.
            if (left) {
                EXPECT_EQ(ReadAll(path), *left);
            }
            if (linked) {
                // With two names, the in-place path must not have reached the other name either.
                EXPECT_NE(ReadAll(second), "replacement");
            }
            EXPECT_EQ(Entries(tree.Root()), entries);
        }
    }
}

TEST(SafeFileWriter, CommitsWhenTheStampStillMatches) {
    TTempTree tree;
    const QString path = tree.AddFile(QStringLiteral("f.txt"), Original);
    RFileStamp stamp;
    int errorCode = -1;
    ASSERT_TRUE(ReadFileStamp(path, stamp, errorCode));
    TSafeFileWriter writer(path, &stamp);
    writer.Write(QByteArray("replacement"));
    writer.Commit();
    EXPECT_EQ(ReadAll(path), "replacement");
}

// Reading through the link and reading the file must give equal stamps.
TEST(ReadFileStamp, FollowsLinksAndReportsMissingFiles) {
    TTempTree tree;
    const QString file = tree.AddFile(QStringLiteral("f.txt"), Original);
    const QString link = tree.AddSymlink(QStringLiteral("link"), file);
    SetModifiedTime(file, {1700000000, 123456789});
    RFileStamp viaFile, viaLink;
    int errorCode = -1;
    ASSERT_TRUE(ReadFileStamp(file, viaFile, errorCode));
    EXPECT_EQ(errorCode, 0);
    ASSERT_TRUE(ReadFileStamp(link, viaLink, errorCode));
    EXPECT_EQ(viaLink, viaFile);
    EXPECT_EQ(viaFile.Size, Original.size());
    // ModifiedNs is seconds times 10^9 plus nanoseconds: 1700000000 s and 123456789 ns give
    // 1700000000123456789.
    EXPECT_EQ(viaFile.ModifiedNs, 1700000000123456789);

    RFileStamp missing;
    EXPECT_FALSE(ReadFileStamp(tree.Path(QStringLiteral("missing")), missing, errorCode));
    // A missing file returns false with ENOENT in errorCode.
    EXPECT_EQ(errorCode, ENOENT);
}

TEST(SafeFileWriter, DestructionWithoutCommitKeepsTheOriginal) {
    TTempTree tree;
    const QString path = tree.AddFile(QStringLiteral("f.txt"), Original);
    {
        TSafeFileWriter writer(path);
        writer.Write(QByteArray(100000, 'n'));
        // While the writer lives, the folder holds the target plus one hidden temporary entry
        // named after it with a six-character suffix, which the test expects to be listed first.
        const QStringList during = Entries(tree.Root());
        ASSERT_EQ(during.size(), 2);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.f\\.txt\\.fyndra-[A-Za-z0-9]{6}$"))
                        .match(during[0])
                        .hasMatch())
            << during[0].toStdString();
    }
    // Leaving the scope without Commit must remove the temporary file and keep the original.
    EXPECT_EQ(ReadAll(path), Original);
    EXPECT_EQ(Entries(tree.Root()), QStringList{QStringLiteral("f.txt")});
}

// Lowers the file size limit so that a write stops short, as on a full disk.
class TFileSizeLimit {
public:
    // SIGXFSZ is ignored, so a write past the limit fails with EFBIG instead of killing the
    // process; FActive records whether setrlimit succeeded.
    explicit TFileSizeLimit(rlim_t limit) {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit lowered = FOld;
        lowered.rlim_cur = limit;
        FActive = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // The limit is restored before the handler, so the default action of SIGXFSZ is never back
    // while the limit is still low.
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    bool Active() const { return FActive; }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
    bool FActive = false;
};

// The writer is made before the limit is lowered, so only the 1 MiB write runs into the
// 100,000-byte limit; the message carries EFBIG's number, 27.
TEST(SafeFileWriter, AShortWriteFailsAndLeavesNothingBehind) {
    TTempTree tree;
    const QString path = tree.AddFile(QStringLiteral("f.txt"), Original);
    TSafeFileWriter writer(path);
    {
        const TFileSizeLimit limit(100000);
        ASSERT_TRUE(limit.Active());
        const QString message = MessageOfRefusal([&] { writer.Write(QByteArray(1024 * 1024, 'x')); });
        EXPECT_TRUE(
            message.contains(QStringLiteral("kann nicht geschrieben werden: Die Datei ist zu groß (27)")))
            << message.toStdString();
    }
    // The failed write has already removed the temporary file.
    EXPECT_EQ(Entries(tree.Root()), QStringList{QStringLiteral("f.txt")});
    // A later Commit must not put the truncated content in place.
    EXPECT_THROW(writer.Commit(), EInOutError);
    // Writes after the failure keep throwing as well, so the writer never resumes on the truncated
    // data.
    EXPECT_THROW(writer.Write(QByteArray("more")), EInOutError);
    EXPECT_EQ(ReadAll(path), Original);
    EXPECT_EQ(Entries(tree.Root()), QStringList{QStringLiteral("f.txt")});
}

QByteArray AttributeOf(const QString& path, const char* name) {
    QByteArray value(256, Qt::Uninitialized);
    const ssize_t n = ::getxattr(EncodeFileName(path).constData(), name, value.data(), size_t(value.size()));
    return n < 0 ? QByteArray("<none>") : value.left(qsizetype(n));
}

// Each case runs the probe under strace with one failure injected. It then checks for either the
// full new content or the untouched original, mode 0640 and the user attribute kept, and no stray
// entries.
TEST(SafeFileWriter, FailingSystemCallsLeaveTheOriginalIntact) {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LeakSanitizer cannot work in a traced process.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // -f follows child processes, -qq silences strace's own notices and -o /dev/null drops the
    // trace, so stderr carries only the probe's report.
    const auto run = [&](const QStringList& arguments, QByteArray& errors) {
        return RunProgram(strace,
                          QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                      QStringLiteral("/dev/null")} +
                              arguments,
                          errors, environment);
    };
    QByteArray errors;
    // A trial run of true skips the test where tracing is not permitted.
    if (run({QStringLiteral("true")}, errors) != 0)
        GTEST_SKIP() << "strace cannot trace here: " << errors.toStdString();

    // Written: exit 0 and the new content. Refused: exit 1 and the original kept. RefusedCopyKept:
    // exit 1, with the copy aside left in the folder and named in the message.
    enum class TEnd { Written, Refused, RefusedCopyKept };
    // Injection goes to strace as inject=...: when=3 hits the third call, 1+2 hits the first and
    // every second call after it, and 3+ hits every call from the third on. A write returning 0
    // must be reported as ENOSPC, and EINTR must be retried.
    struct RInjectionCase {
        const char* Injection;
        bool Linked; // a second name makes the writer overwrite the file in place
        TEnd End;
        int ErrorCode;
    };
    // Write failures are injected once only: the sanitizer runtime writes too, and must not fail.
    // A writer that retried would then succeed, which the test notices. In place, the first pwrite
    // copies the original aside; the new content takes the next four.
    const RInjectionCase cases[] = {
        {"write:error=ENOSPC:when=3", false, TEnd::Refused, ENOSPC},
        {"write:retval=0:when=3", false, TEnd::Refused, ENOSPC},
        {"write:error=EINTR:when=1+2", false, TEnd::Written, 0},
        {"fsync:error=EIO", false, TEnd::Refused, EIO},
        {"fchmod:error=EPERM", false, TEnd::Refused, EPERM},
        {"fsetxattr:error=EIO", false, TEnd::Refused, EIO},
        {"/^rename:error=EXDEV", false, TEnd::Refused, EXDEV},
        {"write:error=EINTR:when=1+2", true, TEnd::Written, 0},
        {"pwrite64:error=EINTR:when=3", true, TEnd::Written, 0},
        {"pwrite64:error=ENOSPC:when=1", true, TEnd::Refused, ENOSPC},
        {"pwrite64:error=ENOSPC:when=3", true, TEnd::Refused, ENOSPC},
        {"pwrite64:retval=0:when=5", true, TEnd::Refused, ENOSPC},
        {"fallocate:error=ENOSPC", true, TEnd::Refused, ENOSPC},
        {"ftruncate:error=EIO:when=1", true, TEnd::Refused, EIO},
        {"fsync:error=EIO:when=1", true, TEnd::Refused, EIO},
        {"fsync:error=EIO:when=2", true, TEnd::Refused, EIO},
        // The original cannot even be put back: the copy aside stays, and the message says where.
        {"pwrite64:error=EIO:when=3+", true, TEnd::RefusedCopyKept, EIO},
    };
    // 8 chunks of 64 KiB, letters a to h, as the probe writes them, so written is what a
    // successful run must leave.
    constexpr int Chunks = 8;
    constexpr int ChunkBytes = 64 * 1024;
    QByteArray written;
    for (int i = 0; i < Chunks; ++i)
        written += QByteArray(ChunkBytes, char('a' + i));

    for (const RInjectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Injection << (c.Linked ? " linked" : ""));
        TTempTree tree, outside;
        const QString path = tree.AddFile(QStringLiteral("f.txt"), Original);
        // Mode 0640 and the user attribute set here are checked after every run, on both paths.
        SetMode(path, 0640);
        ASSERT_EQ(::setxattr(EncodeFileName(path).constData(), "user.fyndra", "kept", 4, 0), 0);
        const QString second = outside.Path(QStringLiteral("second.txt"));
        if (c.Linked) {
            ASSERT_EQ(::link(EncodeFileName(path).constData(), EncodeFileName(second).constData()), 0);
        }
        const ino_t inode = StatOf(path).st_ino;

        const int exitCode =
            run({QStringLiteral("-e"), QStringLiteral("inject=") + QLatin1String(c.Injection),
                 QStringLiteral(FYNDRA_SAFE_WRITE_PROBE), path, QString::number(Chunks),
                 QString::number(ChunkBytes)},
                errors);

        // Unless a copy is kept, only f.txt may remain in the folder.
        QStringList entries{QStringLiteral("f.txt")};
        if (c.End == TEnd::Written) {
            EXPECT_EQ(exitCode, 0) << errors.toStdString();
            EXPECT_TRUE(ReadAll(path) == written);
        } else {
            EXPECT_EQ(exitCode, 1) << errors.toStdString();
            // The probe's message must carry the error number in parentheses, for example "(28)"
            // for ENOSPC.
            EXPECT_TRUE(errors.contains(QStringLiteral("(%1)").arg(c.ErrorCode).toUtf8()))
                << errors.toStdString();
        }
        if (c.End == TEnd::Refused) {
            EXPECT_EQ(ReadAll(path), Original);
        }
        if (c.End == TEnd::RefusedCopyKept) {
            entries = Entries(tree.Root());
            ASSERT_EQ(entries.size(), 2);
            // The copy aside is listed first, must hold the original content, and must be named by
            // its full path in the message.
            const QString copy = tree.Path(entries[0]);
            EXPECT_TRUE(
                errors.contains(QStringLiteral("ursprünglicher Inhalt liegt in \"%1\"").arg(copy).toUtf8()))
                << errors.toStdString();
            EXPECT_EQ(ReadAll(copy), Original);
        }
        // In place, the inode stays and the second name shows the same content as the first,
        // whatever the outcome.
        if (c.Linked) {
            EXPECT_EQ(StatOf(path).st_ino, inode);
            EXPECT_EQ(ReadAll(second), ReadAll(path));
        }
        EXPECT_EQ(ModeOf(path), mode_t(0640));
        EXPECT_EQ(AttributeOf(path, "user.fyndra"), "kept");
        EXPECT_EQ(Entries(tree.Root()), entries);
    }
}

} // namespace
