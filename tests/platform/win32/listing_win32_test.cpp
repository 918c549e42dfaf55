/*
 * Tests the Windows side of paths and file access. It covers conversion between slash-separated
 * program paths and the long-path native form, and case-blind folder containment. It checks the
 * attributes, sizes, times and short names a folder listing reports, and file identities through
 * hard links and junctions. It also covers reads at an offset and the user name, domain and
 * desktop folder. The listing tests share the TWin32Folder fixture and its folder Dir, and tests
 * that need something the volume may not support skip instead of failing.
 */
#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/file_utils.h"
#include "platform/win32/win32_fixture.h"
#include "platform/win32/win32_paths.h"
#include "support/qt_printers.h"

#include <winioctl.h>

namespace Ostwerk {
namespace {

using namespace Win32Test;
using TWin32Listing = TWin32Folder;

TEST(Win32Paths, NativePathTakesTheLongPathFormAndProgramPathUndoesIt) {
    const std::vector<std::pair<const char*, const wchar_t*>> cases{
        {"C:/Daten/Bericht.txt", L"\\\\?\\C:\\Daten\\Bericht.txt"},
        {"C:/", L"\\\\?\\C:\\"},
        {"C:", L"\\\\?\\C:\\"},
        {"//server/freigabe/a.txt", L"\\\\?\\UNC\\server\\freigabe\\a.txt"},
        {"C:/a/./b/../c", L"\\\\?\\C:\\a\\c"},
    };
    for (const auto& [path, native] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Win32::NativePath(QString::fromUtf8(path)), std::wstring(native));
    }
    const std::vector<std::pair<const wchar_t*, const char*>> back{
        {L"\\\\?\\C:\\Daten\\Bericht.txt", "C:/Daten/Bericht.txt"},
        {L"\\\\?\\UNC\\server\\freigabe", "//server/freigabe"},
        {L"\\??\\D:\\Ziel", "D:/Ziel"},
        {L"C:\\schon\\kurz", "C:/schon/kurz"},
    };
    for (const auto& [native, path] : back) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Win32::ProgramPath(native, qsizetype(wcslen(native))), QString::fromUtf8(path));
    }
}

// Windows' file names ignore case, so a folder below another does too.
TEST(Win32Paths, PathInPathIgnoresCase) {
    // A folder matches only at a separator, not as a name prefix, and a path on another drive is
    // never inside.
    const std::vector<std::tuple<const char*, const char*, bool>> cases{
        {"C:/Daten/Archiv", "c:/daten", true},
        {"C:/DATEN", "C:/Daten/", true},
        {"C:/Datenbank", "C:/Daten", false},
        {"D:/Daten", "C:/Daten", false},
    };
    for (const auto& [path, parent, inside] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(IsPathInPath(QString::fromUtf8(path), QString::fromUtf8(parent)), inside);
    }
}

// The raw flags go through as Windows keeps them: the attribute filters of a search test them.
TEST_F(TWin32Listing, ReportsTheAttributesWindowsKeeps) {
    const std::vector<std::pair<const char*, DWORD>> cases{
        {"versteckt.txt", FILE_ATTRIBUTE_HIDDEN},
        {"schreibgeschuetzt.txt", FILE_ATTRIBUTE_READONLY},
        {"system.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN},
        {"archiv.txt", FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const auto& [name, attributes] : cases) {
        WriteBytes(Path(QString::fromUtf8(name)), "x");
        ASSERT_TRUE(::SetFileAttributesW(Wide(Path(QString::fromUtf8(name))).c_str(), attributes));
    }
    // Attributes are reset afterwards so read-only and system files do not hinder removing the
    // folder.
    for (const auto& [name, attributes] : cases) {
        SCOPED_TRACE(name);
        const RDirEntry entry = Entry(QString::fromUtf8(name));
        // Masked because other bits may be set alongside; only the ones set here must be present.
        EXPECT_EQ(entry.Attr & attributes, attributes);
        EXPECT_FALSE(entry.IsDirectory());
        ::SetFileAttributesW(Wide(Path(QString::fromUtf8(name))).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Ordner")));
    EXPECT_TRUE(Entry(QStringLiteral("Ordner")).IsDirectory());
}

TEST_F(TWin32Listing, SizeAndTimesComeFromTheListing) {
    WriteBytes(Path(QStringLiteral("daten.bin")), QByteArray(70000, 'a'));
    // 1 March 2024 12:00 UTC in 100-ns ticks since 1601.
    constexpr qint64 Ticks = 133537968000000000;
    // FILETIME holds the tick count as low and high 32-bit halves.
    const FILETIME time{DWORD(Ticks & 0xFFFFFFFF), DWORD(Ticks >> 32)};
    {
        // FILE_WRITE_ATTRIBUTES is enough for SetFileTime; the scope closes the handle before the
        // listing is read.
        const Win32::THandle file(::CreateFileW(Wide(Path(QStringLiteral("daten.bin"))).c_str(),
                                                FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file.Valid());
        ASSERT_TRUE(::SetFileTime(file.Get(), &time, &time, &time));
    }
    const RDirEntry entry = Entry(QStringLiteral("daten.bin"));
    EXPECT_EQ(entry.Size, 70000);
    // All three times were set to the same tick count, so each must convert to the same local
    // value.
    EXPECT_DOUBLE_EQ(entry.WriteTime, FileTimeToLocalDateTime(Ticks));
    EXPECT_DOUBLE_EQ(entry.CreateTime, FileTimeToLocalDateTime(Ticks));
    EXPECT_DOUBLE_EQ(entry.AccessTime, FileTimeToLocalDateTime(Ticks));
}

// Short names exist where the volume makes them; Wine makes them for every long name.
TEST_F(TWin32Listing, LongNamesCarryAShortNameAndShortNamesNone) {
    WriteBytes(Path(QStringLiteral("Ein langer Dateiname.text")), "x");
    WriteBytes(Path(QStringLiteral("KURZ.TXT")), "x");
    const QString alternate = Entry(QStringLiteral("Ein langer Dateiname.text")).AlternateName;
    if (alternate.isEmpty()) GTEST_SKIP() << "the volume makes no short names";
    // An 8.3 name is at most 12 characters including the dot, and the four-letter extension
    // shortens to three.
    EXPECT_LE(alternate.size(), 12);
    EXPECT_TRUE(alternate.contains(QLatin1Char('~'))) << alternate.toStdString();
    EXPECT_TRUE(alternate.endsWith(QLatin1String(".TEX"))) << alternate.toStdString();
    // A name that already fits 8.3 in upper case gets no separate short name.
    EXPECT_TRUE(Entry(QStringLiteral("KURZ.TXT")).AlternateName.isEmpty());
}

TEST_F(TWin32Listing, HardLinkedNamesShareOneIdentityOthersNot) {
    WriteBytes(Path(QStringLiteral("a.txt")), "eins");
    WriteBytes(Path(QStringLiteral("c.txt")), "eins");
    // b.txt becomes a second name for a.txt, while c.txt has the same content but is another file,
    // so identity must follow the file, not its bytes.
    ASSERT_TRUE(::CreateHardLinkW(Wide(Path(QStringLiteral("b.txt"))).c_str(),
                                  Wide(Path(QStringLiteral("a.txt"))).c_str(), nullptr));
    const TFileReader a(Path(QStringLiteral("a.txt")));
    const TFileReader b(Path(QStringLiteral("b.txt")));
    const TFileReader c(Path(QStringLiteral("c.txt")));
    ASSERT_TRUE(a.IsRegular() && b.IsRegular() && c.IsRegular());
    EXPECT_EQ(a.Identity(), b.Identity());
    EXPECT_NE(a.Identity(), c.Identity());
    // A real file's identity must differ from a default-constructed one.
    EXPECT_NE(a.Identity(), RFileIdentity());
}

TEST_F(TWin32Listing, FoldersAndMissingPathsAreNotReadAsFiles) {
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Ordner")));
    const TFileReader folder(Path(QStringLiteral("Ordner")));
    EXPECT_FALSE(folder.IsRegular());
    const TFileReader missing(Path(QStringLiteral("fehlt.txt")));
    EXPECT_FALSE(missing.IsRegular());
    EXPECT_EQ(missing.ErrorCode(), ERROR_FILE_NOT_FOUND);

    const TDirectoryListing listing(Path(QStringLiteral("fehlt")));
    // A missing folder may give either code, so both are accepted.
    EXPECT_TRUE(listing.ErrorCode() == ERROR_FILE_NOT_FOUND || listing.ErrorCode() == ERROR_PATH_NOT_FOUND)
        << listing.ErrorCode();
    EXPECT_FALSE(SystemErrorMessage(listing.ErrorCode()).isEmpty());
}

TEST_F(TWin32Listing, ReadAtLeavesTheSequentialReadWhereItWas) {
    WriteBytes(Path(QStringLiteral("text.txt")), "0123456789");
    TFileReader reader(Path(QStringLiteral("text.txt")));
    char buffer[4] = {};
    ASSERT_EQ(reader.Read(buffer, 3), 3);
    // Reads 789 from offset 7, yet the next sequential read must go on from offset 3.
    ASSERT_EQ(reader.ReadAt(7, buffer, 3), 3);
    EXPECT_EQ(QByteArray(buffer, 3), "789");
    ASSERT_EQ(reader.Read(buffer, 3), 3);
    EXPECT_EQ(QByteArray(buffer, 3), "345");
}

// A junction to the folder above it makes a cycle that the walk must notice by identity.
TEST_F(TWin32Listing, JunctionReportsItsTargetAndTheTargetsIdentity) {
    const QString junction = Path(QStringLiteral("zurueck"));
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("zurueck")));
    const std::wstring target = L"\\??\\" + Wide(Dir.path());
    // Follows the mount-point layout of REPARSE_DATA_BUFFER: an 8-byte header of tag, length and
    // reserved, then offsets and lengths into Path. Path holds the substitute name and its null,
    // then the empty print name and its null.
    struct RMountPoint {
        ULONG Tag;
        USHORT Length;
        USHORT Reserved;
        USHORT SubstituteOffset, SubstituteLength, PrintOffset, PrintLength;
        wchar_t Path[MAX_PATH * 2];
    } data{};
    const USHORT bytes = USHORT(target.size() * sizeof(wchar_t));
    data.Tag = IO_REPARSE_TAG_MOUNT_POINT;
    data.SubstituteLength = bytes;
    // The print name starts after the substitute name's null; PrintLength stays 0, so it is empty.
    data.PrintOffset = USHORT(bytes + sizeof(wchar_t));
    std::copy(target.begin(), target.end(), data.Path);
    // Length counts everything after the 8-byte header: 8 bytes of offsets and lengths, the name
    // and two nulls. A 40-character target gives bytes 80, PrintOffset 82 and Length 92, so
    // DeviceIoControl is sent 100 bytes.
    data.Length = USHORT(8 + bytes + 2 * sizeof(wchar_t));
    bool made = false;
    {
        // Backup semantics are needed to open a folder, and FILE_FLAG_OPEN_REPARSE_POINT keeps the
        // handle on the folder itself.
        const Win32::THandle folder(
            ::CreateFileW(Wide(junction).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        DWORD returned = 0;
        made = folder.Valid() && ::DeviceIoControl(folder.Get(), FSCTL_SET_REPARSE_POINT, &data,
                                                   8 + data.Length, nullptr, 0, &returned, nullptr);
    }
    if (!made) GTEST_SKIP() << "no junctions here (Wine 8 answers ERROR_NOT_SUPPORTED)";

    const RDirEntry entry = Entry(QStringLiteral("zurueck"));
    EXPECT_TRUE(entry.Attr & FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_TRUE(entry.IsDirectory());
    const TDirectoryListing self(Dir.path());
    // The junction's entry carries the identity of the folder it points to, here Dir itself, so a
    // walk can detect the loop.
    EXPECT_EQ(entry.Identity, self.Identity());
    QString read;
    ASSERT_TRUE(ReadReparseTarget(junction, true, read));
    // Separators are made uniform on both sides before comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(read), QDir::fromNativeSeparators(Dir.path()));
    // A path that does not exist has no target to read.
    EXPECT_FALSE(ReadReparseTarget(Path(QStringLiteral("nichts")), true, read));
}

TEST(Win32Account, UserDomainAndDesktopComeFromWindows) {
    const QString user = GetWindowsUserName();
    EXPECT_FALSE(user.isEmpty());
    // Account names are compared without regard to case.
    EXPECT_EQ(user.compare(qEnvironmentVariable("USERNAME"), Qt::CaseInsensitive), 0) << user.toStdString();
    EXPECT_FALSE(GetProcessAccountDomain().isEmpty());
    const QString desktop = GetDesktopFolder();
    EXPECT_TRUE(QDir(desktop).exists()) << desktop.toStdString();
    // The desktop folder must come back with forward slashes only.
    EXPECT_FALSE(desktop.contains(QLatin1Char('\\')));
}

} // namespace
} // namespace Ostwerk
