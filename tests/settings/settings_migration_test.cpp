/*
 * Tests for MigrateSettings. Each test puts an in-memory file provider into slot 0 of the settings
 * store, backed by a file in a temporary folder that the test fills with INI text. It then
 * registers the settings, migrates and checks the raw stored values, the file on disk and the
 * search history. SetUp saves the old provider and TearDown puts it back. RegisterAndMigrate runs
 * both calls in one batch. The parameterized test maps each stored version to the migration steps
 * it must trigger, which shows where each version boundary lies.
 */
#include "settings/settings_migration.h"

#include "base/date_time.h"
#include "settings/ini_mem_file_provider.h"
#include "settings/search_history.h"
#include "settings/settings_defs.h"
#include "support/ini_files.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace Ostwerk {
namespace {

// Passed as the running version to every MigrateSettings call; afterwards the store must hold
// exactly this text.
const QString Running = QStringLiteral("3.3.0.340");
// The default handed to ReadString, so a missing key can be told apart from a key with an empty
// value.
const QString Absent = QStringLiteral("<absent>");

// The settings store works on a settings file of the test's own, written from an INI text.
class SettingsMigrationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FPath = FDir.filePath(QStringLiteral("Fyndra.ini"));
        // Kept so TearDown can restore it; otherwise later tests would keep using a file inside a
        // temporary folder that no longer exists.
        FSaved = Ini().Provider(0);
        FProvider = std::make_shared<TIniMemFileProvider>();
        FProvider->SetFilename(FPath);
        Ini().SetProvider(0, FProvider);
    }
    void TearDown() override { Ini().SetProvider(0, FSaved); }

    // The stored name of a per-user section, as the store writes it.
    static QString User(const QString& section) {
        return Ini().SectionName(SettingDef(section, QString(), QString(), QString()));
    }
    void WriteIni(const QString& text) {
        QFile file(FPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file starts with the UTF-8 byte order mark, followed by the INI text encoded as
        // UTF-8.
        file.write(Ostwerk::Test::Utf8Bom + text.toUtf8());
    }
    // The key's text exactly as stored, or Absent.
    QString Raw(const QString& section, const QString& key) {
        FProvider->BeginUpdate();
        const QString value = FProvider->ReadString(section, key, Absent);
        FProvider->EndUpdate();
        return value;
    }
    // As at the start: the file is loaded once, so its last-write time is still the old one.
    static bool RegisterAndMigrate() {
        bool result = false;
        InIniBatch([&] {
            RegisterSettings();
            result = MigrateSettings(Running);
        });
        return result;
    }
    bool HasSection(const QString& section) {
        FProvider->BeginUpdate();
        const bool result = FProvider->SectionExists(section);
        FProvider->EndUpdate();
        return result;
    }

    QTemporaryDir FDir;
    QString FPath;
    IIniProviderPtr FSaved;
    std::shared_ptr<TIniMemFileProvider> FProvider;
};

TEST_F(SettingsMigrationTest, FirstStartStoresTheRunningVersionAndLeavesTheHistoryFree) {
    EXPECT_TRUE(RegisterAndMigrate());
    // The version is written in quotes, while GetAsString gives it back without them.
    EXPECT_EQ(Raw(User(QStringLiteral("General")), QStringLiteral("Version")), QStringLiteral("'3.3.0.340'"));
    // Even on first start the history holds one entry, and a timestamp of 0 marks it as unused.
    EXPECT_EQ(UsedHistoryCount(), 1);
    RGrepOptions first;
    ReadHistoryEntry(1, first);
    EXPECT_EQ(first.Timestamp, 0);
    // Checks the file itself, so the batch must have written the migrated value to disk.
    EXPECT_TRUE(Ostwerk::Test::ReadIniText(FPath).contains(QStringLiteral("Version='3.3.0.340'")));
}

// Each step leaves a mark in the fixture: which steps ran follows from the stored version.
struct RVersionCase {
    // Written unquoted as the Version value of the per-user General section; the empty string
    // leaves that value empty.
    const char* Stored;
    bool RenewsBooleans;   // stored <= 3.1.5
    bool MovesResultTexts; // stored < 3.1.6
    bool DropsColumns;     // stored < 3.1.7
    bool DropsBareGeneral; // stored is empty
};

class MigrationStepsTest : public SettingsMigrationTest, public testing::WithParamInterface<RVersionCase> {};

TEST_P(MigrationStepsTest, RunOnlyForOlderVersions) {
    const RVersionCase c = GetParam();
    const QString general = User(QStringLiteral("General"));
    const QString resultForm = User(QStringLiteral("Result-Form"));
    // Banner sits in the bare General section and AutoUpdateCheck in the per-user one; both hold
    // 1, so renewing booleans shows in each section as 'True'.
    WriteIni(QStringLiteral("[General]\nBanner=1\n[%1]\nVersion=%2\nAutoUpdateCheck=1\n"
                            "[%3]\nFilter-Texts='a;b'\nSearch-Texts=x\nInvisible-Columns=1,2\n")
                 .arg(general, QString::fromLatin1(c.Stored), resultForm));
    ASSERT_TRUE(RegisterAndMigrate());

    // Whichever steps run, the stored version ends up as Running.
    EXPECT_EQ(Ini().GetAsString(QStringLiteral("General.Version")), Running);
    EXPECT_EQ(HasSection(QStringLiteral("General")), !c.DropsBareGeneral);
    if (!c.DropsBareGeneral) {
        EXPECT_EQ(Raw(QStringLiteral("General"), QStringLiteral("Banner")),
                  c.RenewsBooleans ? QStringLiteral("'True'") : QStringLiteral("1"));
    }
    EXPECT_EQ(Raw(general, QStringLiteral("AutoUpdateCheck")),
              c.RenewsBooleans ? QStringLiteral("'True'") : QStringLiteral("1"));

    // Moved texts leave the Result-Form section and can be read back through GetResultFilterList
    // and GetResultSearchList, with the quotes around 'a;b' removed.
    EXPECT_EQ(Raw(resultForm, QStringLiteral("Filter-Texts")), c.MovesResultTexts ? Absent : QStringLiteral("'a;b'"));
    EXPECT_EQ(Raw(resultForm, QStringLiteral("Search-Texts")), c.MovesResultTexts ? Absent : QStringLiteral("x"));
    EXPECT_EQ(GetResultFilterList(), c.MovesResultTexts ? QStringLiteral("a;b") : QString());
    EXPECT_EQ(GetResultSearchList(), c.MovesResultTexts ? QStringLiteral("x") : QString());

    EXPECT_EQ(Raw(resultForm, QStringLiteral("Invisible-Columns")), c.DropsColumns ? Absent : QStringLiteral("1,2"));
}

INSTANTIATE_TEST_SUITE_P(StoredVersions, MigrationStepsTest,
                         testing::Values(RVersionCase{"", true, true, true, true},
                                         RVersionCase{"3.1.5", true, true, true, false},
                                         RVersionCase{"3.1.5.1", false, true, true, false},
                                         RVersionCase{"3.1.6", false, false, true, false},
                                         RVersionCase{"3.1.7", false, false, false, false},
                                         RVersionCase{"3.2.0", false, false, false, false}));

TEST_F(SettingsMigrationTest, NewerSettingsAreLeftAsTheyAre) {
    WriteIni(QStringLiteral("[General]\nBanner=1\n[%1]\nVersion='3.4'\n[%2]\nFilter-Texts=a\nInvisible-Columns=1\n")
                 .arg(User(QStringLiteral("General")), User(QStringLiteral("Result-Form"))));
    // RegisterSettings runs before the snapshot is taken, so only MigrateSettings is held to
    // leaving the bytes unchanged.
    RegisterSettings();
    const QByteArray before = Ostwerk::Test::ReadAll(FPath);

    // A stored version newer than Running makes MigrateSettings return false and write nothing.
    EXPECT_FALSE(MigrateSettings(Running));
    EXPECT_EQ(Ostwerk::Test::ReadAll(FPath), before);
    EXPECT_EQ(Ini().GetAsString(QStringLiteral("General.Version")), QStringLiteral("3.4"));
}

TEST_F(SettingsMigrationTest, OldCriteriaSectionsBecomeTheNewestHistoryEntry) {
    WriteIni(QStringLiteral("[%1]\nVersion=3.1.5\n"
                            "[%2]\nPaths='/data/a,/data/b'\nPathList=/data/a\nWithSubDirs=False\nPathIncludeMask=src\n"
                            "[%3]\nFileIncludeMask=*.txt\nFileIncludeMaskList=*.txt;*.md\nAttributes=Hidden;System\n"
                            "DateStart=2020-01-02T00:00:00.000Z\nMinSize=100\n"
                            "[%4]\nSearch='needle'\nSearchList=needle;pin\nCaseSensitive=True\n"
                            "[%5]\nWithReplace=True\nReplace=thread\nReplaceList=thread\n"
                            "[%6]\nTimestamp=2019-05-06T07:08:09.000Z\nPaths=/older\n")
                 .arg(User(QStringLiteral("General")), User(QStringLiteral("Paths-Search")),
                      User(QStringLiteral("File-Search")), User(QStringLiteral("Content-Search")),
                      User(QStringLiteral("Content-Replace")), User(HistorySectionName(1))));
    // The migrated history entry takes its timestamp from this last-write time. Because
    // RegisterAndMigrate loads the file only once, the migration still sees this time rather than
    // the time of its own write.
    const QDateTime written(QDate(2021, 3, 4), QTime(5, 6, 7));
    {
        QFile file(FPath);
        // The file is opened only to set its time, and it is closed at the end of the block,
        // before migration starts.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(RegisterAndMigrate());

    RGrepOptions first;
    ReadHistoryEntry(1, first);
    EXPECT_EQ(first.Timestamp, DateTimeFromQDateTime(written));
    const RSearchOptions& o = first.SearchOptions;
    EXPECT_EQ(o.Paths, QStringLiteral("/data/a,/data/b"));
    EXPECT_EQ(first.PathsList, QStringLiteral("/data/a"));
    EXPECT_FALSE(o.WithSubDirs);
    EXPECT_EQ(o.PathIncludeMask, QStringLiteral("src"));
    EXPECT_EQ(o.FileIncludeMask, QStringLiteral("*.txt"));
    EXPECT_EQ(first.FileIncludeMaskkList, QStringLiteral("*.txt;*.md"));
    EXPECT_EQ(o.AttributesInclude, (TFileAttributes{TFileAttribute::Hidden, TFileAttribute::System}));
    // The date-time text becomes the encoded day. DateEnd is absent from the old section and stays
    // 0.
    EXPECT_EQ(o.DateStartInclude, EncodeDateTime(QDate(2020, 1, 2)));
    EXPECT_EQ(o.DateEndInclude, 0);
    EXPECT_EQ(o.MinSizeInclude, 100);
    EXPECT_EQ(o.SearchInclude, QStringLiteral("needle"));
    EXPECT_EQ(first.SearchListInclude, QStringLiteral("needle;pin"));
    EXPECT_TRUE(o.CaseSensitiveInclude);
    // WholeWord appears in no old section, so it is taken over as false.
    EXPECT_FALSE(o.WholeWordInclude);
    EXPECT_TRUE(o.WithReplace);
    EXPECT_EQ(o.Replace, QStringLiteral("thread"));
    EXPECT_EQ(first.ReplaceList, QStringLiteral("thread"));

    RGrepOptions second, nineteenth, twentieth;
    ReadHistoryEntry(2, second);
    ReadHistoryEntry(19, nineteenth);
    ReadHistoryEntry(20, twentieth);
    EXPECT_EQ(second.Timestamp, 0); // entry 1 is overwritten, nothing moves down
    // Entries 19 and 20 still match each other, which shows that no entry was pushed along the
    // list.
    EXPECT_EQ(twentieth, nineteenth);
    // Once taken over, each old criteria section is removed.
    for (const char* old : {"Paths-Search", "File-Search", "Content-Search", "Content-Replace"})
        EXPECT_FALSE(HasSection(User(QLatin1String(old)))) << old;
}

// A name the old sections lack is taken over empty, not as the new default.
TEST_F(SettingsMigrationTest, OldPathsSectionAloneLeavesTheOtherCriteriaEmpty) {
    WriteIni(QStringLiteral("[%1]\nPaths=/data\n").arg(User(QStringLiteral("Paths-Search"))));
    ASSERT_TRUE(RegisterAndMigrate());

    RGrepOptions first;
    ReadHistoryEntry(1, first);
    // With no history section in the file, entry 1 still gets a timestamp, taken from the time the
    // test wrote the file.
    EXPECT_NE(first.Timestamp, 0);
    EXPECT_EQ(first.SearchOptions.Paths, QStringLiteral("/data"));
    EXPECT_EQ(first.SearchOptions.FileIncludeMask, QString());
    EXPECT_EQ(first.FileIncludeMaskkList, QString());
    EXPECT_TRUE(first.SearchOptions.WithSubDirs); // absent from the lines: the default
}

} // namespace
} // namespace Ostwerk
