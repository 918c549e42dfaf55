/*
 * Tests the path helpers: removing trailing delimiters, containment, and comparing paths piece by
 * piece in the locale. Also tests turning 100-nanosecond ticks into local date-time values,
 * four-part version parsing and comparison, and account and desktop folder queries checked against
 * the running system. Time cases run under the LocalZone fixture, whose Use call selects the zone
 * by name. Desktop folder cases run with HOME and XDG_CONFIG_HOME pointed at a temporary folder
 * that TearDown gives back.
 */
#include "support/local_zone.h"
#include "platform/file_utils.h"
#include "base/program_info.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(FileUtils, ExcludeTrailingDelimitersRemovesEveryTrailingSlashAndBackslash) {
    // Both kinds of separator are stripped from the end, any number of them, and a path made only
    // of separators becomes empty; separators inside a path stay.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"", ""},
        {"/", ""},
        {"///", ""},
        {"/home/anna/", "/home/anna"},
        {"/home/anna//", "/home/anna"},
        {"/home/anna/\\/", "/home/anna"},
        {"C:\\Data\\", "C:\\Data"},
        {"/home/anna", "/home/anna"},
        {"a\\b/c", "a\\b/c"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ExcludeTrailingDelimiters(QString::fromUtf8(path)), QString::fromUtf8(expected));
    }
}

// Containment works on whole pieces: /DataX is not inside /Data, trailing slashes on either side
// do not matter, and a path counts as inside itself, as "/Data/" in "/Data" and "/" in "/" show.
TEST(FileUtils, IsPathInPathNeedsTheParentFollowedByASlash) {
    struct Case {
        const char* Path;
        const char* Parent;
        bool Expected;
    };
    const std::vector<Case> cases{
        {"/Data/Sub", "/Data", true},
        {"/DataX", "/Data", false},
        {"/Data/", "/Data", true},
        {"/Data/Sub/", "/Data//", true},
        {"/Data/Sub/Deep", "/Data", true},
        {"/Data", "/Data/Sub", false},
        // Linux file systems tell case apart: /data is another folder than /Data.
        {"/Data/", "/data", false},
        {"/Data/Sub", "/data", false},
        // The backslash is an ordinary character of a Linux name.
        {"/Data\\Sub", "/Data", false},
        {"/home", "/", true},
        {"/", "/", true},
        {"relativ", "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Path) + " in " + c.Parent);
        EXPECT_EQ(IsPathInPath(QString::fromUtf8(c.Path), QString::fromUtf8(c.Parent)), c.Expected);
    }
}

// Reduces a comparison result to -1, 0 or 1, so the test does not depend on the size of the value
// ComparePaths returns.
int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

TEST(FileUtils, ComparePathsGoesPieceByPieceIgnoringCaseInTheUsersLocale) {
    // The tests run with a German default locale.
    struct Case {
        const char* A;
        const char* B;
        int Expected;
    };
    const std::vector<Case> cases{
        {"", "", 0},
        {"/home/anna", "/home/anna", 0},
        {"/home/anna", "/home/anna/bilder", -1}, // the path that runs out first sorts first
        {"/A/b", "/a/c", -1},                    // case does not decide before the last piece
        {"/a", "/B", -1},                        // unlike the code unit order
        {"/\u00E4pfel", "/birnen", -1},          // ä sorts with a in German
        {"/a/z", "/a-b", -1},                    // pieces are compared, not whole texts
        {"/daten/", "/daten", 1},                // an empty last piece is a piece
        {"/Anna", "/anna", 1},                   // equal ignoring case: case decides last
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.A);
        const QString b = QString::fromUtf8(c.B);
        SCOPED_TRACE(std::string(c.A) + " vs " + c.B);
        // Each case is checked in both orders: swapping the arguments must flip the sign, and
        // equal paths must give 0 both ways.
        EXPECT_EQ(Sign(ComparePaths(a, b)), c.Expected);
        EXPECT_EQ(Sign(ComparePaths(b, a)), -c.Expected);
    }
}

using Ostwerk::Test::LocalZone;

// Milliseconds from start to utc, times 10,000, so one tick is 100 ns. extraTicks adds a part
// below one millisecond; for example, 9,999 extra ticks is one tick short of a whole millisecond.
qint64 FileTime(const QDateTime& utc, qint64 extraTicks = 0) {
    const qint64 TicksPerMSec = 10'000;
    const QDateTime start(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    return start.msecsTo(utc) * TicksPerMSec + extraTicks;
}

TEST_F(LocalZone, FileTimeBecomesLocalTimeByTheRulesOfItsDateToTheMillisecond) {
    Use("Europe/Berlin");
    struct Case {
        const char* Label;
        qint64 FileTime;
        QDate Date;
        QTime Time;
    };
    // The zone is one hour ahead of UTC in winter and two in summer, so 11:00 UTC becomes 12:00
    // and 10:30:05.123 becomes 12:30:05.123. The 9,999 extra ticks must be cut off, not rounded up
    // to .124. The tolerance of 0.1 ms expressed in days leaves room only for floating-point
    // error.
    const std::vector<Case> cases{
        {"winter", FileTime(QDateTime(QDate(2023, 12, 24), QTime(11, 0), Qt::UTC)), QDate(2023, 12, 24),
         QTime(12, 0)},
        {"summer, part of a millisecond cut off",
         FileTime(QDateTime(QDate(2024, 7, 1), QTime(10, 30, 5, 123), Qt::UTC), 9'999), QDate(2024, 7, 1),
         QTime(12, 30, 5, 123)},
        {"before 1900", FileTime(QDateTime(QDate(1899, 12, 29), QTime(5, 0), Qt::UTC)), QDate(1899, 12, 29),
         QTime(6, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_NEAR(FileTimeToLocalDateTime(c.FileTime), EncodeDateTime(c.Date, c.Time), 0.1 / MSecsPerDay);
    }
}

TEST_F(LocalZone, FileTimeAtTheEndsOfItsRange) {
    Use("UTC");
    // Tick 0 is the start date itself; the largest qint64 must still map to a definite far-off
    // instant, and a negative tick count gives 0.
    EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(0), EncodeDateTime(QDate(1601, 1, 1)));
    EXPECT_NEAR(FileTimeToLocalDateTime(std::numeric_limits<qint64>::max()),
                EncodeDateTime(QDate(30828, 9, 14), QTime(2, 48, 5, 477)), 0.1 / MSecsPerDay);
    EXPECT_EQ(FileTimeToLocalDateTime(-1), 0);
}

TEST(Versions, NormalizeVersionGivesFourNumbersFrom0To65535) {
    struct Case {
        const char* Text;
        const char* Normalized;
        TVersionParts Parts;
    };
    // Commas count as dots, each part is clamped to 0..65535, and missing, negative or non-numeric
    // parts become 0. Parts after the fourth are ignored, and a part too large for any integer
    // becomes 0 rather than 65535. The text argument is rewritten in the normalized form.
    const std::vector<Case> cases{
        {"3,3,1", "3.3.1.0", {3, 3, 1, 0}},
        {"70000.1.x", "65535.1.0.0", {65535, 1, 0, 0}},
        {"3.3.0.1", "3.3.0.1", {3, 3, 0, 1}},
        {"1.2.3.4.5", "1.2.3.4", {1, 2, 3, 4}},
        {"-1.2", "0.2.0.0", {0, 2, 0, 0}},
        {"1..2", "1.0.2.0", {1, 0, 2, 0}},
        {"99999999999.1", "0.1.0.0", {0, 1, 0, 0}}, // beyond any integer: no number
        {"", "0.0.0.0", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(NormalizeVersion(text), c.Parts);
        EXPECT_EQ(text, QString::fromUtf8(c.Normalized));
    }
}

TEST(Versions, CompareVersionsNamesThePartThatDiffers) {
    struct Case {
        const char* A;
        const char* B;
        int Expected;
    };
    const std::vector<Case> cases{
        {"3.3.1.0", "3.4.0.0", -2},
        {"3.4.0.0", "3.3.1.0", 2},
        {"3,3,1", "3.3.1.0", 0},
        {"4", "3.9.9.9", 1},
        {"1.2.4", "1.2.3.9", 3},
        {"1.2.3.4", "1.2.3.5", -4},
        {"x", "0", 0},
        {"70000", "65535.0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " vs " + c.B);
        EXPECT_EQ(CompareVersions(QString::fromUtf8(c.A), QString::fromUtf8(c.B)), c.Expected);
    }
}

TEST(Versions, ProgramFileVersionIsTheProjectVersionWithFourNumbers) {
    // Exactly four dot-separated numbers, equal to ProgramInfo::Version as written, so that
    // constant must itself have four parts.
    const QString version = ProgramFileVersion();
    EXPECT_EQ(version.split(QLatin1Char('.')).size(), 4) << version.toStdString();
    EXPECT_EQ(version, QString::fromUtf8(ProgramInfo::Version));
}

// Returns "<failed>" on timeout or a nonzero exit code, which callers reject before comparing, so
// a missing tool fails visibly instead of matching an empty result.
QString RunAndRead(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) return QStringLiteral("<failed>");
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

TEST(Account, UserNameIsTheLoginNameOfTheProcess) {
    // The expected login name comes from id -un, the name of the effective user of this process.
    const QString expected = RunAndRead(QStringLiteral("id"), {QStringLiteral("-un")});
    ASSERT_NE(expected, QStringLiteral("<failed>"));
    EXPECT_EQ(GetWindowsUserName(), expected);
}

TEST(Account, DomainOfALinuxAccountIsTheHostName) {
    // The kernel's host name file ends in a newline, hence the trim before comparing.
    QFile file(QStringLiteral("/proc/sys/kernel/hostname"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(GetProcessAccountDomain(), QString::fromLocal8Bit(file.readAll()).trimmed());
}

// Points HOME and the XDG configuration at a temporary folder; the old values come back afterwards.
class DesktopFolder : public ::testing::Test {
protected:
    // Saves whether each variable was set and its value before overriding it, so TearDown can
    // restore an unset variable as unset rather than as empty.
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            FSaved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        ASSERT_TRUE(FHome.isValid());
        qputenv("HOME", FHome.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (FHome.path() + QStringLiteral("/.config")).toLocal8Bit());
        // Creates the configuration folder so WriteUserDirs can open its file there.
        ASSERT_TRUE(QDir().mkpath(FHome.path() + QStringLiteral("/.config")));
    }
    void TearDown() override {
        // Variables that were unset before are removed again; the others get their saved values
        // back.
        for (const RSaved& saved : FSaved) {
            if (saved.WasSet)
                qputenv(saved.Name, saved.Value);
            else
                qunsetenv(saved.Name);
        }
    }
    QString Home() const { return FHome.path(); }
    // Writes user-dirs.dirs where XDG_CONFIG_HOME points; $HOME inside the content is left for
    // GetDesktopFolder to expand with the overridden HOME.
    void WriteUserDirs(const QByteArray& content) {
        QFile file(FHome.path() + QStringLiteral("/.config/user-dirs.dirs"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private:
    struct RSaved {
        const char* Name;
        bool WasSet;
        QByteArray Value;
    };
    std::vector<RSaved> FSaved;
    QTemporaryDir FHome;
};

TEST_F(DesktopFolder, IsTheFolderTheDesktopNames) {
    WriteUserDirs("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    ASSERT_TRUE(QDir().mkpath(Home() + QStringLiteral("/Schreibtisch")));
    EXPECT_EQ(GetDesktopFolder(), Home() + QStringLiteral("/Schreibtisch"));
}

// The same entry without creating the folder: GetDesktopFolder falls back to HOME.
TEST_F(DesktopFolder, IsTheHomeFolderWhenTheDesktopFolderDoesNotExist) {
    WriteUserDirs("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(GetDesktopFolder(), Home());
}

} // namespace
} // namespace Ostwerk
