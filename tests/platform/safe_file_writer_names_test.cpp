// What a replaced file keeps: every name it has, its extended attributes and ACLs; and where the
// writer refuses to go.
#include "file_test_helpers.h"
#include "platform/safe_file_writer.h"
#include "support/temp_tree.h"

#include <QMap>
#include <QStandardPaths>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Ostwerk;
using namespace Ostwerk::Test;

namespace {

// The content every file starts with; refusal cases check that the file still holds it.
const QByteArray Original = "original content\n";

// Reads every extended attribute, system ones such as the POSIX ACL entry included, into a map
// keyed by name. Name lists and values past 4096 bytes are cut, and a failed getxattr gives an
// empty value.
QMap<QByteArray, QByteArray> AttributesOf(const QString& path) {
    QMap<QByteArray, QByteArray> result;
    const QByteArray file = EncodeFileName(path);
    QByteArray names(4096, Qt::Uninitialized);
    const ssize_t n = ::listxattr(file.constData(), names.data(), size_t(names.size()));
    EXPECT_GE(n, 0);
    // listxattr separates names by NUL, so the final NUL yields an empty last piece, skipped
    // below.
    for (const QByteArray& name : names.left(qsizetype(std::max<ssize_t>(n, 0))).split('\0')) {
        if (name.isEmpty()) continue;
        QByteArray value(4096, Qt::Uninitialized);
        const ssize_t size =
            ::getxattr(file.constData(), name.constData(), value.data(), size_t(value.size()));
        result.insert(name, value.left(qsizetype(std::max<ssize_t>(size, 0))));
    }
    return result;
}

// Reports only whether setfacl exited with 0; its error output is discarded.
bool SetAcl(const QStringList& arguments) {
    QByteArray errors;
    return RunProgram(QStringLiteral("setfacl"), arguments, errors) == 0;
}

// One full write and commit; links says whether links owned by another user are followed.
void Replace(const QString& path, const QByteArray& content, TForeignLinks links = TForeignLinks::Follow) {
    TSafeFileWriter writer(path, nullptr, links);
    writer.Write(content);
    writer.Commit();
}

// The first Replace writes longer content and the second writes shorter content through the far
// name. Tail bytes left behind, or a new file under only one name, would both show up here.
TEST(SafeFileWriter, EveryNameOfTheFileSeesTheNewContent) {
    TTempTree tree, outside;
    const QString path = tree.AddFile(QStringLiteral("f.txt"), Original);
    const QString sibling = tree.Path(QStringLiteral("g.txt"));
    const QString far = outside.Path(QStringLiteral("h.txt"));
    for (const QString& name : {sibling, far}) {
        ASSERT_EQ(::link(EncodeFileName(path).constData(), EncodeFileName(name).constData()), 0);
    }
    SetMode(path, 0604);
    // Equal inodes and a link count of 3 afterwards mean both writes went into the same file
    // instead of replacing it under one name.
    const ino_t inode = StatOf(path).st_ino;

    Replace(path, "new and longer content\n");
    Replace(far, "short\n");

    for (const QString& name : {path, sibling, far}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ReadAll(name), "short\n");
        EXPECT_EQ(StatOf(name).st_ino, inode);
        EXPECT_EQ(StatOf(name).st_nlink, nlink_t(3));
        // The unusual mode 0604 must survive both writes.
        EXPECT_EQ(ModeOf(name), mode_t(0604));
    }
    // No temporary or backup entry may be left in either folder.
    EXPECT_EQ(Entries(tree.Root()), (QStringList{QStringLiteral("f.txt"), QStringLiteral("g.txt")}));
    EXPECT_EQ(Entries(outside.Root()), QStringList{QStringLiteral("h.txt")});
}

// Old and new sizes at random, many near the boundaries of the pieces copied in place; both paths.
TEST(SafeFileWriter, AnyOldAndNewSizeLeavesExactlyTheNewContent) {
    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(20261213);
    // Fills 4 bytes per random word; the last word is cut to the bytes that remain.
    const auto randomBytes = [&](qsizetype size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; i += 4) {
            const quint32 word = random();
            std::memcpy(bytes.data() + i, &word, size_t(std::min<qsizetype>(4, size - i)));
        }
        return bytes;
    };
    const auto randomSize = [&] {
        // Half the sizes come from the list of edges around multiples of Piece, the other half
        // uniformly below 4 * Piece.
        constexpr qsizetype Piece = 128 * 1024;
        const qsizetype near[] = {0, 1, Piece - 1, Piece, Piece + 1, 2 * Piece, 3 * Piece + 17};
        return random() % 2 ? near[random() % std::size(near)] : qsizetype(random() % (4 * Piece));
    };
    for (int round = 0; round < 30; ++round) {
        // Odd rounds add a second hard link, which sends the writer down the in-place path, so
        // both paths get random sizes.
        const bool linked = round % 2 == 1;
        const QByteArray before = randomBytes(randomSize());
        const QByteArray after = randomBytes(randomSize());
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ": " << before.size() << " -> " << after.size());
        TTempTree tree;
        const QString path = tree.AddFile(QStringLiteral("f"), before);
        QStringList names{QStringLiteral("f")};
        if (linked) {
            ASSERT_EQ(::link(EncodeFileName(path).constData(),
                             EncodeFileName(tree.Path(QStringLiteral("g"))).constData()),
                      0);
            names << QStringLiteral("g");
        }

        TSafeFileWriter writer(path);
        for (qsizetype done = 0; done < after.size();) {
            // Write calls of 1 to 70,000 bytes, cut to what remains, so their boundaries fall at
            // many different offsets.
            const qsizetype piece = std::min<qsizetype>(after.size() - done, 1 + qsizetype(random() % 70000));
            writer.Write(after.constData() + done, piece);
            done += piece;
        }
        writer.Commit();

        // EXPECT_TRUE on == keeps megabytes of content out of a failure message.
        for (const QString& name : names)
            EXPECT_TRUE(ReadAll(tree.Path(name)) == after) << name.toStdString();
        // The folder must hold exactly the file names, so no temporary file remains.
        EXPECT_EQ(Entries(tree.Root()), names);
    }
}

TEST(SafeFileWriter, KeepsExtendedAttributesAndAclsInBothWritePaths) {
    // setfacl is needed to create the ACLs.
    if (QStandardPaths::findExecutable(QStringLiteral("setfacl")).isEmpty())
        GTEST_SKIP() << "setfacl is not installed";
    struct RAttributeCase {
        const char* Name;
        bool Linked;
        bool FileAcl;
        bool FolderDefaultAcl; // a new file in the folder would get entries the original lacks
    };
    // The first case takes the replace path and the second the in-place path. The third has no ACL
    // on the file, only a default ACL on its folder that a newly made file would inherit.
    const RAttributeCase cases[] = {
        {"one name", false, true, false},
        {"two names", true, true, false},
        {"one name, folder with a default ACL", false, false, true},
    };
    for (const RAttributeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempTree tree, outside;
        const QString path = tree.AddFile(QStringLiteral("data/f.txt"), Original);
        // A user attribute as well, so both user and system attributes are compared.
        ASSERT_EQ(::setxattr(EncodeFileName(path).constData(), "user.note", "kept", 4, 0), 0);
        if (c.FileAcl) {
            ASSERT_TRUE(SetAcl({QStringLiteral("-m"), QStringLiteral("u:nobody:r"), path}));
        }
        if (c.FolderDefaultAcl) {
            ASSERT_TRUE(SetAcl({QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u:nobody:rw"),
                                tree.Path(QStringLiteral("data"))}));
        }
        if (c.Linked) {
            ASSERT_EQ(::link(EncodeFileName(path).constData(),
                             EncodeFileName(outside.Path(QStringLiteral("second"))).constData()),
                      0);
        }
        const QMap<QByteArray, QByteArray> before = AttributesOf(path);
        const mode_t mode = ModeOf(path);
        // Makes sure an access ACL exists only where one was set, so the comparison after the
        // write means something.
        ASSERT_EQ(before.contains("system.posix_acl_access"), c.FileAcl);

        Replace(path, "new content\n");

        EXPECT_EQ(ReadAll(path), "new content\n");
        // The whole attribute map must be unchanged; in the default ACL case this also shows that
        // no inherited entries were added.
        EXPECT_EQ(AttributesOf(path), before);
        EXPECT_EQ(ModeOf(path), mode);
    }
}

TEST(SafeFileWriter, FollowsAnotherUsersLinkOnlyWhenAllowed) {
    // Only root can change the owner of a link with lchown.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    struct RLinkOwnerCase {
        const char* Name;
        bool OwnedByNobody;
        TForeignLinks Rule;
        bool Written;
    };
    const RLinkOwnerCase cases[] = {
        {"own link, refusing", false, TForeignLinks::Refuse, true},
        {"foreign link, refusing", true, TForeignLinks::Refuse, false},
        {"foreign link, following", true, TForeignLinks::Follow, true},
    };
    for (const RLinkOwnerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempTree tree;
        const QString target = tree.AddFile(QStringLiteral("target.ini"), Original);
        const QString own = tree.AddSymlink(QStringLiteral("own"), target);
        // A chain: the foreign link may sit anywhere on the way.
        const QString link = tree.AddSymlink(QStringLiteral("settings.ini"), own);
        if (c.OwnedByNobody) {
            // Gives the middle link of the chain another owner; the target file and the outer link
            // stay the test's own.
            ASSERT_EQ(::lchown(EncodeFileName(own).constData(), 65534, 65534), 0);
        }

        if (c.Written) {
            Replace(link, "new", c.Rule);
            EXPECT_EQ(ReadAll(target), "new");
        } else {
            // The message must name the foreign link itself, not the path passed to the writer.
            const QString message = MessageOfRefusal([&] { Replace(link, "new", c.Rule); });
            EXPECT_TRUE(message.contains(
                QStringLiteral("Die symbolische Verknüpfung \"%1\" gehört einem anderen Benutzer").arg(own)))
                << message.toStdString();
            EXPECT_EQ(ReadAll(target), Original);
        }
        // Target, own and settings.ini only: no temporary file remains after either outcome.
        EXPECT_EQ(Entries(tree.Root()).size(), 3);
    }
}

// Runs the probe as another account in a folder made 0555, so no file can be created beside the
// target. If that account may write the file, the writer must overwrite it in place; otherwise it
// must refuse. The inode stays the same either way.
TEST(SafeFileWriter, OverwritesAWritableFileInAFolderTheUserMayNotWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the writer as another user";
    struct RFolderCase {
        const char* Name;
        bool FileOwnedByNobody;
        int ExitCode;
    };
    const RFolderCase cases[] = {
        {"own file", true, 0},
        {"file of another user", false, 1},
    };
    for (const RFolderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempTree tree;
        // The tree root is opened to 0755 so the other account can reach the files beneath it.
        SetMode(tree.Root(), 0755);
        const QString path = tree.AddFile(QStringLiteral("locked/f.txt"), Original);
        const QString temp = tree.AddDir(QStringLiteral("tmp"));
        // The probe's TMPDIR belongs to the other account, so it can write there; whatever the
        // writer puts in it must be gone afterwards.
        ASSERT_EQ(::chown(EncodeFileName(temp).constData(), 65534, 65534), 0);
        if (c.FileOwnedByNobody) {
            ASSERT_EQ(::chown(EncodeFileName(path).constData(), 65534, 65534), 0);
        }
        SetMode(tree.Path(QStringLiteral("locked")), 0555);
        const ino_t inode = StatOf(path).st_ino;

        QByteArray errors;
        // The probe writes 2 chunks of 3 bytes, "aaa" then "bbb"; leak detection is turned off in
        // the child.
        const int exitCode = RunProgram(
            QStringLiteral("runuser"),
            {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("env"),
             QStringLiteral("TMPDIR=") + temp, QStringLiteral("ASAN_OPTIONS=detect_leaks=0"),
             QStringLiteral(FYNDRA_SAFE_WRITE_PROBE), path, QStringLiteral("2"), QStringLiteral("3")},
            errors);

        EXPECT_EQ(exitCode, c.ExitCode) << errors.toStdString();
        EXPECT_EQ(ReadAll(path), c.ExitCode == 0 ? QByteArray("aaabbb") : Original);
        // The inode is unchanged in both cases, so the file was never swapped for a new one.
        EXPECT_EQ(StatOf(path).st_ino, inode);
        EXPECT_EQ(Entries(tree.Path(QStringLiteral("locked"))), QStringList{QStringLiteral("f.txt")});
        EXPECT_TRUE(Entries(temp).isEmpty());
    }
}

} // namespace
