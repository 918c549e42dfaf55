// fyndra-cli as a user's script sees it: arguments, output, counts, exit status.
#include "settings/ini_mem_file_provider.h"
#include "settings/search_history.h"
#include "support/temp_tree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Ostwerk::Test;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

namespace {

// Holds one run's result: the exit status (-1 unless the process ended normally) and the non-empty
// lines of standard output and standard error.
struct RCliRun {
    int ExitCode = -1;
    QStringList Out;
    QStringList Err;
    // Returns the value of a name=value line on standard error, where the counts key prints its
    // counters, or empty text when no line has that name. For example, the line
    // CountFilesAllowed=2 gives "2".
    QString Count(const QString& name) const {
        for (const QString& line : Err)
            if (line.startsWith(name + QLatin1Char('='))) return line.mid(name.size() + 1);
        return {};
    }
};

// The program's path comes from the FYNDRA_CLI_PATH string-literal macro.
QString CliPath() {
    return QStringLiteral(FYNDRA_CLI_PATH);
}

QStringList Lines(const QByteArray& bytes) {
    // Splits on LF and drops empty pieces, so a trailing newline adds no extra line.
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// prefix: a command that runs the program, such as runuser.
RCliRun RunCli(const QStringList& args, const QStringList& prefix = {}, const QString& program = CliPath()) {
    // The first word of the prefix becomes the program that QProcess starts; the rest, the program
    // included, become its arguments.
    QStringList command = prefix + QStringList{program} + args;
    QProcess process;
    process.start(command.takeFirst(), command);
    // Waits up to a minute. A timeout fails the test, but the output gathered so far is still
    // returned.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            Lines(process.readAllStandardOutput()), Lines(process.readAllStandardError())};
}

struct RFindCase {
    QStringList Args;
    QStringList Expected; // names relative to the tree
};

// Searches the whole tree once per case and compares the files found.
void ExpectFinds(const TTempTree& tree, const std::vector<RFindCase>& cases) {
    const QDir root(tree.Root());
    for (const RFindCase& c : cases) {
        // Each case searches from the tree's root. The results are made relative to it, so the
        // expectations do not depend on the temporary location.
        const RCliRun run = RunCli(QStringList{QStringLiteral("paths=") + tree.Root()} + c.Args);
        QStringList found;
        for (const QString& line : run.Out)
            found << root.relativeFilePath(line);
        const std::string label = c.Args.join(QLatin1Char(' ')).toStdString();
        EXPECT_THAT(found, UnorderedElementsAreArray(c.Expected)) << label;
        // Exit 1 means nothing was found and 0 that something was, so an empty expectation must
        // give 1.
        EXPECT_EQ(run.ExitCode, c.Expected.isEmpty() ? 1 : 0) << label;
    }
}

// Sets a file's modification time so that date criteria have known inputs. A failure to open the
// file or to set the time fails the calling test.
void SetWriteTime(const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// The owner may do everything, and others may list and enter but not write. The group gets
// nothing.
constexpr QFile::Permissions OpenFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;

// Root reads and writes everything: run the search as an unprivileged user then, from a copy of
// the program that this user may execute wherever the build lies. The tree's root must be open.
RCliRun RunUnprivileged(const TTempTree& tree, const QStringList& args) {
    // When the test does not run as root, permission checks already apply, so the program is run
    // from its normal path.
    if (::geteuid() != 0) return RunCli(args);
    // The copy sits inside the tree, under folders opened for others, so the nobody user can reach
    // it.
    const QString program = tree.Path(QStringLiteral("fyndra-cli"));
    if (!QFile::exists(program)) {
        EXPECT_TRUE(QFile::copy(CliPath(), program));
        // Read and execute only: the program is never written, and others must be able to run it.
        QFile::setPermissions(program,
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    }
    // runuser -u nobody -- runs the copy as the nobody user, so closed permissions take effect.
    return RunCli(
        args,
        {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")},
        program);
}

// True when some standard error line reports the path under the given kind, such as Inhalt for
// file contents. Lines take the form kind: "path" - message, so matching the start lets the
// message vary.
bool HasLineAbout(const RCliRun& run, const QString& kind, const QString& path) {
    const QString start = kind + QStringLiteral(": \"") + path + QStringLiteral("\" - ");
    return std::any_of(run.Err.begin(), run.Err.end(),
                       [&](const QString& line) { return line.startsWith(start); });
}

TEST(FyndraCli, PrintsEveryFileAndTheCountsAndExitsZero) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("a.txt"));
    tree.AddFile(QStringLiteral("sub/b.txt"));
    tree.AddFile(QStringLiteral("skip/c.txt"));
    // Keys accept a slash, one dash or two dashes and any case. The counts key adds the counters
    // to standard error.
    const RCliRun run = RunCli({QStringLiteral("--PATHS=") + tree.Root(), QStringLiteral("-pathexclude=skip"),
                                QStringLiteral("/counts")});
    EXPECT_EQ(run.ExitCode, 0);
    // The file under skip is left out, which leaves a.txt and sub/b.txt.
    EXPECT_EQ(run.Out.size(), 2);
    EXPECT_THAT(run.Out, Contains(tree.Path(QStringLiteral("sub/b.txt"))));
    // Three folders are found (root, sub and skip), and skip is excluded; the two remaining files
    // are allowed.
    EXPECT_EQ(run.Count(QStringLiteral("CountDirectoriesFound")), QStringLiteral("3"));
    EXPECT_EQ(run.Count(QStringLiteral("CountDirectoriesExclude")), QStringLiteral("1"));
    EXPECT_EQ(run.Count(QStringLiteral("CountFilesAllowed")), QStringLiteral("2"));
    EXPECT_EQ(run.Count(QStringLiteral("isCanceled")), QStringLiteral("false"));
    EXPECT_EQ(run.Err.size(), 23); // 18 counters, 3 derived counts, duration, cancel flag
}

TEST(FyndraCli, MissingStartFolderIsReportedAndExitsThree) {
    TTempTree tree;
    const QString missing = tree.Path(QStringLiteral("missing"));
    const RCliRun run = RunCli({QStringLiteral("paths=") + missing});
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_TRUE(run.Out.isEmpty());
    // A missing start folder gives no results, exit 3, and a single German line naming the folder
    // and the system error with its number.
    EXPECT_EQ(run.Err, QStringList{QStringLiteral("Verzeichnis: \"") + missing +
                                   QStringLiteral("\" - Datei oder Verzeichnis nicht gefunden (2)")});
}

TEST(FyndraCli, NothingFoundExitsOne) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("a.txt"), "hay\n");
    // Nothing found gives exit 1 and prints nothing, not even to standard error.
    const RCliRun run =
        RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("searchinclude=needle")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_TRUE(run.Err.isEmpty());
}

TEST(FyndraCli, InvalidArgumentsExitTwoWithAGermanMessage) {
    // Each of these runs must end with exit 2 and an error line: no arguments, an empty or
    // separator-only start list, one or two unknown keys, or attribute names the program does not
    // know.
    const std::vector<QStringList> cases{
        {},
        {QStringLiteral("paths=")},
        {QStringLiteral("paths=;,")},
        {QStringLiteral("paths=/tmp"), QStringLiteral("colour=red")},
        {QStringLiteral("paths=/tmp"), QStringLiteral("yes=1"), QStringLiteral("sizes=1")},
        // Left out, an unknown attribute would silently widen the search.
        {QStringLiteral("paths=/tmp"), QStringLiteral("attributinclude=hidden;Farbe")},
        {QStringLiteral("paths=/tmp"), QStringLiteral("attributexclude=Farbe")}};
    for (const QStringList& args : cases) {
        const RCliRun run = RunCli(args);
        EXPECT_EQ(run.ExitCode, 2) << args.join(' ').toStdString();
        ASSERT_FALSE(run.Err.isEmpty());
        // Only the first error line is checked for the program's name as prefix.
        EXPECT_THAT(run.Err.front().toStdString(), HasSubstr("fyndra-cli: "));
    }
}

// Read as "no bound", any of these would let the replacement rewrite every file.
TEST(FyndraCli, UnreadableDatesAndSizesAreRefusedBeforeAnythingIsChanged) {
    TTempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "foo\n");
    // Each value is refused: an impossible date, a word, a negative number, a unit suffix, an
    // exponent, a hex number, and one more than the largest 64-bit size.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"datestartinclude", "2024-02-30"},
        {"dateendinclude", "yesterday"},
        {"datestartexclude", "-1"},
        {"sizemininclude", "-5"},
        {"sizemaxinclude", "10k"},
        {"sizeminexclude", "1e9"},
        {"sizemaxexclude", "18446744073709551616"},
        {"sizemininclude", "0x10"},
    };
    for (const auto& [key, value] : cases) {
        const QString arg = QLatin1String(key) + QLatin1Char('=') + QLatin1String(value);
        const RCliRun run =
            RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("searchinclude=foo"),
                    QStringLiteral("replace=bar"), QStringLiteral("yes"), arg});
        EXPECT_EQ(run.ExitCode, 2) << arg.toStdString();
        EXPECT_TRUE(run.Out.isEmpty()) << arg.toStdString();
        ASSERT_EQ(run.Err.size(), 1) << arg.toStdString();
        EXPECT_THAT(run.Err.front().toStdString(), HasSubstr("fyndra-cli: Ungültig"));
        // The message names the key and quotes the value exactly as given.
        EXPECT_THAT(run.Err.front().toStdString(), HasSubstr(std::string(key) + ": \"" + value + "\""));
        EXPECT_EQ(ReadAll(file), QByteArray("foo\n")) << arg.toStdString();
    }
}

TEST(FyndraCliCriteria, MasksSubdirsAndAttributesReachTheSearch) {
    TTempTree tree;
    // Names starting with a dot count as hidden; the permissions below then make .hr.txt both
    // hidden and read-only.
    for (const char* name : {"a.txt", "b.log", ".h.txt", ".hr.txt", "r.txt", "sub/c.txt"})
        tree.AddFile(QString::fromLatin1(name));
    // Without the owner's write permission a file counts as read-only.
    for (const char* name : {".hr.txt", "r.txt"})
        QFile::setPermissions(tree.Path(QString::fromLatin1(name)), QFile::ReadOwner | QFile::ReadOther);
    // all covers the whole tree, and top leaves out the subfolder's file.
    const QStringList all{"a.txt", "b.log", ".h.txt", ".hr.txt", "r.txt", "sub/c.txt"};
    const QStringList top{"a.txt", "b.log", ".h.txt", ".hr.txt", "r.txt"};
    // Masks are separated by ; or , and compared without regard to case, so *.TXT excludes the
    // .txt files. ? stands for one character, so ?.txt drops a.txt, r.txt and sub/c.txt but not
    // .h.txt. With several attributes a file must have all of them, both to be included and to be
    // excluded. Blanks around the names are ignored.
    ExpectFinds(tree,
                {
                    {{}, all},
                    {{"fileinclude=*.txt"}, {"a.txt", ".h.txt", ".hr.txt", "r.txt", "sub/c.txt"}},
                    {{"fileexclude=*.TXT;*.bak"}, {"b.log"}},
                    {{"fileinclude=*.txt,*.log", "fileexclude=?.txt"}, {"b.log", ".h.txt", ".hr.txt"}},
                    {{"pathinclude=sub"}, {"sub/c.txt"}},
                    {{"pathexclude=sub"}, top},
                    {{"subdirs=0"}, top},
                    {{"subdirs"}, top},            // a bare criteria switch reads off
                    {{"subdirs=vielleicht"}, top}, // only 1, j, t, w, y switch on
                    {{"subdirs=Ja"}, all},
                    {{"attributexclude=readonly"}, {"a.txt", "b.log", ".h.txt", "sub/c.txt"}},
                    {{"attributexclude=READONLY;hidden"}, {"a.txt", "b.log", ".h.txt", "r.txt", "sub/c.txt"}},
                    {{"attributinclude=Hidden"}, {".h.txt", ".hr.txt"}},
                    {{"attributinclude=hidden,readonly"}, {".hr.txt"}},
                    {{"attributinclude= hidden , readonly "}, {".hr.txt"}},
                });
}

TEST(FyndraCliCriteria, DatesReachTheSearch) {
    TTempTree tree;
    // One file lies before the bounds used below and one after them, both at noon, so no day
    // boundary is near.
    SetWriteTime(tree.AddFile(QStringLiteral("old.txt")), QDateTime(QDate(2020, 1, 15), QTime(12, 0)));
    SetWriteTime(tree.AddFile(QStringLiteral("new.txt")), QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    // Include bounds keep the files on their side and exclude bounds drop them. A start bound at
    // the midnight after the old file's day leaves only the new file. A bound of 0 or an empty one
    // means no bound.
    ExpectFinds(tree, {
                          {{"datestartinclude=2023-01-01"}, {"new.txt"}},
                          {{"dateendinclude=2023-01-01"}, {"old.txt"}},
                          {{"datestartexclude=2023-01-01"}, {"old.txt"}},
                          {{"dateendexclude=2023-01-01"}, {"new.txt"}},
                          {{"datestartinclude=2020-01-15", "dateendinclude=2020-01-16"}, {"old.txt"}},
                          {{"datestartinclude=2020-01-16T00:00:00"}, {"new.txt"}},
                          {{"datestartinclude=0"}, {"old.txt", "new.txt"}},
                          {{"datestartinclude="}, {"old.txt", "new.txt"}},
                      });
}

TEST(FyndraCliCriteria, SizesAreExactByteCounts) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("empty"));
    tree.AddFile(QStringLiteral("s100"), QByteArray(100, 'x'));
    tree.AddFile(QStringLiteral("s101"), QByteArray(101, 'x'));
    tree.AddFile(QStringLiteral("s5000"), QByteArray(5000, 'x'));
    const QStringList all{"empty", "s100", "s101", "s5000"};
    // Bounds are inclusive byte counts: min 101 keeps the 101-byte file, and max 100 keeps the
    // 100-byte and empty files. Exclude bounds drop what the same include bound would keep. An
    // empty value, a maximum of 0 and the largest quint64 all mean no limit.
    ExpectFinds(
        tree, {
                  {{"sizemininclude=101"}, {"s101", "s5000"}},
                  {{"sizemaxinclude=100"}, {"empty", "s100"}},
                  {{"sizemininclude=100", "sizemaxinclude=100"}, {"s100"}},
                  {{"sizeminexclude=101"}, {"empty", "s100"}},
                  {{"sizemaxexclude=100"}, {"s101", "s5000"}},
                  {{"sizemininclude="}, all},
                  {{"sizemaxinclude=0"}, all},
                  {{"sizemaxinclude=18446744073709551615"}, all}, // the largest byte count: no file is larger
              });
}

TEST(FyndraCliCriteria, SearchTextsAndTheirSwitchesReachTheSearch) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("upper.txt"), "Needle\n");
    tree.AddFile(QStringLiteral("lower.txt"), "needle\n");
    tree.AddFile(QStringLiteral("plural.txt"), "needles\n");
    tree.AddFile(QStringLiteral("hay.txt"), "hay\n");
    // Matching ignores case unless a sensitive key is given a true value. The wholeword keys stop
    // needle from matching inside needles. The exclude keys drop files containing the text, under
    // their own switches.
    ExpectFinds(tree,
                {
                    {{"searchinclude=needle"}, {"upper.txt", "lower.txt", "plural.txt"}},
                    {{"searchinclude=needle", "sensitiveinclude=1"}, {"lower.txt", "plural.txt"}},
                    {{"searchinclude=needle", "sensitiveinclude"}, {"upper.txt", "lower.txt", "plural.txt"}},
                    {{"searchinclude=needle", "wholewordinclude=y"}, {"upper.txt", "lower.txt"}},
                    {{"searchexclude=needle"}, {"hay.txt"}},
                    {{"searchexclude=needle", "sensitiveexclude=t"}, {"upper.txt", "hay.txt"}},
                    {{"searchexclude=needle", "wholewordexclude=w"}, {"plural.txt", "hay.txt"}},
                });
}

TEST(FyndraCliCriteria, DetectionAndCodePageKeysChooseHowFilesWithoutBomAreRead) {
    TTempTree tree;
    // Two files without a byte-order mark: one in UTF-8 and one in a single-byte code page.
    tree.AddFile(QStringLiteral("utf8.txt"), "Gr\xC3\xB6\xC3\x9F"
                                             "e\n");
    tree.AddFile(QStringLiteral("cp1252.txt"), "Gr\xF6\xDF"
                                               "e \x80\n");
    // By default both files match the word. With detectutf8=0 only the UTF-8 file does. The €
    // search finds the second file under the default code page but nothing under either ISO-8859
    // page.
    ExpectFinds(tree, {
                          {{"searchinclude=größe"}, {"utf8.txt", "cp1252.txt"}},
                          {{"searchinclude=größe", "detectutf8=0"}, {"utf8.txt"}},
                          {{"searchinclude=€"}, {"cp1252.txt"}},
                          {{"searchinclude=€", "codepage=iso-8859-1"}, {}},
                          {{"searchinclude=€", "codepage=ISO-8859-15"}, {}},
                      });
    const RCliRun run = RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("codepage=cp437")});
    EXPECT_EQ(run.ExitCode, 2);
    // An unsupported code page ends with exit 2, and the message lists the three accepted names.
    EXPECT_THAT(run.Err, Contains(QStringLiteral("fyndra-cli: Unbekannte Codepage bei codepage: \"cp437\" "
                                                 "(erlaubt: Windows-1252, ISO-8859-1, ISO-8859-15)")));
}

TEST(FyndraCliReplace, UnconfirmedReplacementExitsTwoAndLeavesFilesAlone) {
    TTempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "foo\n");
    // Both no yes key and a yes with a false value leave the replacement unconfirmed.
    const std::vector<QStringList> cases{{}, {QStringLiteral("yes=nein")}};
    for (const QStringList& extra : cases) {
        const RCliRun run =
            RunCli(QStringList{QStringLiteral("paths=") + tree.Root(), QStringLiteral("searchinclude=foo"),
                               QStringLiteral("replace=bar")} +
                   extra);
        EXPECT_EQ(run.ExitCode, 2) << extra.join(' ').toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
        ASSERT_FALSE(run.Err.isEmpty());
        EXPECT_EQ(run.Err.front(),
                  QStringLiteral("fyndra-cli: Das Ersetzen ändert Dateien und muss mit \"yes\" "
                                 "bestätigt werden"));
        EXPECT_EQ(ReadAll(file), QByteArray("foo\n"));
    }
}

TEST(FyndraCliReplace, ReplaceWithoutIncludeTextStaysOff) {
    TTempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "foo\n");
    // Without searchinclude the replacement has nothing to act on, so the run is an ordinary
    // search that lists the file and leaves it as it was.
    const RCliRun run = RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("replace=bar")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, QStringList{file});
    EXPECT_EQ(ReadAll(file), QByteArray("foo\n"));
}

TEST(FyndraCliReplace, ReplacementKeepsTheDetectedEncodingByteForByte) {
    TTempTree tree;
    // One file holds bytes that are not UTF-8 and the other is UTF-8. Each must be rewritten in
    // the encoding it was read in, with its CR LF and every other byte outside the match
    // unchanged.
    const QString legacy = tree.AddFile(QStringLiteral("alt.txt"), "Strasse \x81\x8D\r\nMa\xDF\n");
    const QString utf8 = tree.AddFile(QStringLiteral("neu.txt"), "Strasse \xE2\x82\xAC\n");
    const RCliRun run = RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("searchinclude=ss"),
                                QStringLiteral("replace=ß"), QStringLiteral("yes")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(ReadAll(legacy), QByteArray("Stra\xDF"
                                          "e \x81\x8D\r\nMa\xDF\n"));
    EXPECT_EQ(ReadAll(utf8), QByteArray("Stra\xC3\x9F"
                                        "e \xE2\x82\xAC\n"));
}

// Builds UTF-16 bytes behind a byte-order mark, writing each code unit low byte first for little
// endian and high byte first otherwise.
QByteArray Utf16Bom(const QString& text, bool littleEndian) {
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (const QChar c : text) {
        // A QChar is one UTF-16 code unit, so a character outside the basic plane arrives as two
        // surrogates and is written as two units.
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

struct RPreviewCase {
    const char* Name;
    QByteArray Content;
    QString Include;
    QString Replace;
};

// The preview's diff, applied with patch to a copy, gives exactly the bytes the replacement writes.
TEST(FyndraCliPreview, DiffAppliedWithPatchGivesTheReplacedFile) {
    // The cases cover hunks merged by shared context, CR LF and lone CR line ends, a missing final
    // line break, a last line emptied, a replacement that adds a line, both UTF-16 byte orders and
    // a single-byte code page.
    const std::vector<RPreviewCase> cases{
        {"LF, hunks joined by their context",
         "eins foo\nzwei\ndrei foo\nvier\nfuenf\nsechs\nsieben foo\nacht\n", "foo", "bar"},
        {"CR LF", "a foo\r\nb\r\nc\r\nd foo\r\n", "foo", "Straße"},
        {"lone CR", "a foo\rb\rc foo\r", "foo", "x"},
        {"no final break", "x\ny\nz foo", "foo", "bar"},
        {"last line deleted", "x\nfoo", "foo", ""},
        {"replacement with a line break", "a foo b\nc\n", "foo", "1\n2"},
        {"UTF-16 LE", Utf16Bom(QStringLiteral("eins foo\r\nzwei\r\nfoo"), true), "foo", "Größe"},
        {"UTF-16 BE", Utf16Bom(QStringLiteral("eins foo\nzwei\n"), false), "foo", "ḟ"},
        {"Windows-1252",
         "Stra\xDF"
         "e foo\n\x81\n",
         "foo", "Maß"},
    };
    for (const RPreviewCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A second tree holds an identical copy for patch to edit, so the program's own rewrite
        // can be compared with it.
        TTempTree tree, copies;
        const QString file = tree.AddFile(QStringLiteral("f.txt"), c.Content);
        const QString copy = copies.AddFile(QStringLiteral("f.txt"), c.Content);
        const QStringList args{QStringLiteral("paths=") + tree.Root(),
                               QStringLiteral("searchinclude=") + c.Include,
                               QStringLiteral("replace=") + c.Replace, QStringLiteral("sensitiveinclude")};
        QProcess preview;
        preview.start(CliPath(), args + QStringList{QStringLiteral("preview")});
        ASSERT_TRUE(preview.waitForFinished(60000));
        EXPECT_EQ(preview.exitCode(), 0);
        const QByteArray diff = preview.readAllStandardOutput();
        EXPECT_EQ(ReadAll(file), c.Content) << "the preview wrote the file";
        // The diff headers name the file by its absolute path minus the first character, the
        // leading slash, behind a/ and b/.
        const QByteArray name = file.toUtf8().mid(1);
        EXPECT_TRUE(diff.startsWith("--- a/" + name + "\n+++ b/" + name + "\n@@ -")) << diff.toStdString();

        QProcess patch;
        // The copy is named on the command line, so patch edits it and not the file named in the
        // headers. -s keeps patch quiet.
        patch.start(QStringLiteral("patch"), {QStringLiteral("--binary"), QStringLiteral("-s"), copy});
        ASSERT_TRUE(patch.waitForStarted());
        patch.write(diff);
        // Closing the write channel ends patch's standard input, so patch knows the whole diff has
        // arrived.
        patch.closeWriteChannel();
        ASSERT_TRUE(patch.waitForFinished(60000));
        EXPECT_EQ(patch.exitCode(), 0) << patch.readAllStandardOutput().toStdString();

        // The same arguments with yes then perform the real replacement.
        const RCliRun replace = RunCli(args + QStringList{QStringLiteral("yes")});
        EXPECT_EQ(replace.ExitCode, 0);
        EXPECT_NE(ReadAll(file), c.Content);
        EXPECT_EQ(ReadAll(copy), ReadAll(file));
    }
}

TEST(FyndraCliPreview, NeedsAReplacementButNoConfirmationAndExitsLikeASearch) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("a.txt"), "foo\n");
    const QString root = QStringLiteral("paths=") + tree.Root();
    const RCliRun nothing = RunCli(
        {root, QStringLiteral("searchinclude=zzz"), QStringLiteral("replace=y"), QStringLiteral("preview")});
    EXPECT_EQ(nothing.ExitCode, 1);
    EXPECT_TRUE(nothing.Out.isEmpty());
    const RCliRun withoutReplace =
        RunCli({root, QStringLiteral("searchinclude=foo"), QStringLiteral("preview")});
    EXPECT_EQ(withoutReplace.ExitCode, 2);
    EXPECT_THAT(withoutReplace.Err,
                Contains(QStringLiteral("fyndra-cli: Die Vorschau braucht einen Suchtext und "
                                        "eine Ersetzung (searchinclude=... replace=...)")));
}

TEST(FyndraCliReplace, ConfirmedReplacementRewritesTheFile) {
    TTempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "foo x Foo\nrest\n");
    const RCliRun run =
        RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("searchinclude=foo"),
                QStringLiteral("replace=bar"), QStringLiteral("yes"), QStringLiteral("rows")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, QStringList{file + QStringLiteral("\t2\t1")});
    EXPECT_EQ(ReadAll(file), QByteArray("bar x bar\nrest\n"));
}

TEST(FyndraCliReplace, FailedWriteLeavesTheOriginalIntactAndIsReported) {
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "strace is not installed";
    TTempTree tree;
    const QByteArray original("keep foo\nand foo again\n");
    const QString file = tree.AddFile(QStringLiteral("a.txt"), original);
    // Only the replacement flushes files to the disk: failing that step fails the write of the new content.
    // The leak checker cannot work under a tracer.
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    // Appends detect_leaks=0 to any options already set, joined with a colon. The old value is put
    // back right after the run.
    qputenv("ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") + "detect_leaks=0");
    const RCliRun run =
        RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("searchinclude=foo"),
                QStringLiteral("replace=bar"), QStringLiteral("yes"), QStringLiteral("counts")},
               {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                QStringLiteral("/dev/null"), QStringLiteral("-e"), QStringLiteral("trace=fsync"),
                QStringLiteral("-e"), QStringLiteral("inject=fsync:error=ENOSPC")});
    qputenv("ASAN_OPTIONS", sanitizer);
    // Where ptrace is not allowed, strace reports that on standard error, and the run then proves
    // nothing.
    if (run.Err.join(' ').contains(QStringLiteral("ptrace"))) GTEST_SKIP() << "tracing is not allowed here";
    // Exit 3 reports the failed content step. The counter and an Inhalt line name the file, and
    // the folder holds no leftover file.
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_EQ(run.Out, QStringList{file}); // still a result: it holds the text
    EXPECT_EQ(run.Count(QStringLiteral("CountFilesContentError")), QStringLiteral("1"));
    EXPECT_TRUE(HasLineAbout(run, QStringLiteral("Inhalt"), file)) << run.Err.join('\n').toStdString();
    EXPECT_EQ(ReadAll(file), original);
    EXPECT_EQ(QDir(tree.Root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.txt")});
}

TEST(FyndraCli, RowsAppendOccurrencesAndLineNumbers) {
    TTempTree tree;
    const QString hit = tree.AddFile(QStringLiteral("hit.txt"), "foo\nbar\nfoo foo\n");
    const QString miss = tree.AddFile(QStringLiteral("miss.txt"), "bar\n");
    const struct {
        QStringList Args;
        QStringList Expected;
    } cases[]{
        {{QStringLiteral("rows")}, {hit + QStringLiteral("\t0\t"), miss + QStringLiteral("\t0\t")}},
        {{QStringLiteral("rows"), QStringLiteral("searchinclude=foo")}, {hit + QStringLiteral("\t3\t1,3")}},
    };
    for (const auto& c : cases) {
        const RCliRun run = RunCli(QStringList{QStringLiteral("paths=") + tree.Root()} + c.Args);
        EXPECT_EQ(run.ExitCode, 0) << c.Args.join(' ').toStdString();
        EXPECT_THAT(run.Out, UnorderedElementsAreArray(c.Expected)) << c.Args.join(' ').toStdString();
    }
}

TEST(FyndraCli, Print0EndsEachRecordWithNulSoNamesMayHoldLineBreaksAndTabs) {
    TTempTree tree;
    // Names holding a line break or a tab would break the LF and tab framing of the plain output.
    const QString broken = tree.AddFile(QStringLiteral("zwei\nZeilen.txt"), "foo\n");
    const QString tabbed = tree.AddFile(QStringLiteral("mit\tTab.txt"), "foo foo\n");
    QProcess process;
    process.start(CliPath(), {QStringLiteral("paths=") + tree.Root(), QStringLiteral("searchinclude=foo"),
                              QStringLiteral("rows"), QStringLiteral("print0")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    // print0 ends every record with a NUL, the last one included, so the final byte is cut off
    // before splitting.
    ASSERT_TRUE(out.endsWith('\0'));
    const QStringList records = QString::fromUtf8(out.chopped(1)).split(QChar(0));
    EXPECT_THAT(records, UnorderedElementsAreArray(
                             {broken + QStringLiteral("\t1\t1"), tabbed + QStringLiteral("\t2\t1")}));
}

TEST(FyndraCli, QuotedStartFoldersKeepTheirSeparators) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("Projekte,alt/a.txt"));
    tree.AddFile(QStringLiteral("x;y/b.txt"));
    tree.AddFile(QStringLiteral("Projekte/c.txt"));
    // A folder in quotes keeps a comma or semicolon in its name as part of the name. Outside
    // quotes, both characters separate folders, as the third case shows with a comma.
    const QString commaFolder =
        QLatin1Char('"') + tree.Path(QStringLiteral("Projekte,alt")) + QLatin1Char('"');
    const QString semicolonFolder = QLatin1Char('"') + tree.Path(QStringLiteral("x;y")) + QLatin1Char('"');
    const struct {
        QString Paths;
        QStringList Expected;
    } cases[]{
        {commaFolder, {QStringLiteral("Projekte,alt/a.txt")}},
        {commaFolder + QLatin1Char(';') + semicolonFolder,
         {QStringLiteral("Projekte,alt/a.txt"), QStringLiteral("x;y/b.txt")}},
        {semicolonFolder + QLatin1Char(',') + tree.Path(QStringLiteral("Projekte")),
         {QStringLiteral("x;y/b.txt"), QStringLiteral("Projekte/c.txt")}},
    };
    const QDir root(tree.Root());
    for (const auto& c : cases) {
        // The whole quoted list goes in as a single argument, quotes included.
        const RCliRun run = RunCli({QStringLiteral("paths=") + c.Paths});
        QStringList found;
        for (const QString& line : run.Out)
            found << root.relativeFilePath(line);
        EXPECT_THAT(found, UnorderedElementsAreArray(c.Expected)) << c.Paths.toStdString();
        EXPECT_EQ(run.ExitCode, 0) << c.Paths.toStdString() << run.Err.join('\n').toStdString();
    }
}

TEST(FyndraCli, MalformedMaskIsAFatalErrorWithExitTwo) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("a.txt"));
    // An unclosed [ makes the mask invalid, which ends the run with exit 2 and a message on the
    // last error line.
    const RCliRun run = RunCli({QStringLiteral("paths=") + tree.Root(), QStringLiteral("pathinclude=[a-")});
    EXPECT_EQ(run.ExitCode, 2);
    ASSERT_FALSE(run.Err.isEmpty());
    EXPECT_THAT(run.Err.back().toStdString(), HasSubstr("ungültige Maske"));
}

TEST(FyndraCli, UnreadableDirectoryIsReportedAndExitsThree) {
    TTempTree tree;
    tree.AddFile(QStringLiteral("open/a.txt"));
    tree.AddFile(QStringLiteral("closed/b.txt"));
    // The root and the open folder must be enterable for the unprivileged user. The closed folder
    // keeps only its owner's write permission, so only root could list it.
    QFile::setPermissions(tree.Root(), OpenFolder);
    QFile::setPermissions(tree.Path(QStringLiteral("open")), OpenFolder);
    QFile::setPermissions(tree.Path(QStringLiteral("closed")), QFile::WriteOwner);
    const RCliRun run = RunUnprivileged(tree, {QStringLiteral("paths=") + tree.Path(QStringLiteral("open")) +
                                                   QLatin1Char(';') + tree.Path(QStringLiteral("closed")),
                                               QStringLiteral("counts")});
    // Access is given back right after the run so the temporary tree can be removed.
    QFile::setPermissions(tree.Path(QStringLiteral("closed")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.ExitCode, 3);
    // The file in the readable folder is still found. The other folder counts as one directory
    // error and gets a Keine Berechtigung line with errno 13.
    EXPECT_EQ(run.Out, QStringList{tree.Path(QStringLiteral("open/a.txt"))});
    EXPECT_EQ(run.Count(QStringLiteral("CountDirectoriesError")), QStringLiteral("1"));
    EXPECT_THAT(run.Err, Contains(QStringLiteral("Verzeichnis: \"") + tree.Path(QStringLiteral("closed")) +
                                  QStringLiteral("\" - Keine Berechtigung (13)")));
}

// Without "counts" too, a file that could not be read or rewritten is on standard error and in the
// exit status; the file that could not be rewritten stays as it was, and is still a result.
TEST(FyndraCli, FilesThatCannotBeReadOrRewrittenAreReportedAndExitThree) {
    TTempTree tree;
    const QString locked = tree.AddFile(QStringLiteral("locked/a.txt"), "foo\n");
    const QString secret = tree.AddFile(QStringLiteral("secret.txt"), "foo\n");
    QFile::setPermissions(tree.Root(), OpenFolder);
    // Nobody but the owner may read locked/a.txt, and its folder allows no writing by anyone, so
    // the rewrite of that file is expected to fail. secret.txt has no permissions at all.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QFile::setPermissions(tree.Path(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(secret, QFile::Permissions());
    const RCliRun run = RunUnprivileged(
        tree, {QStringLiteral("paths=") + tree.Root(), QStringLiteral("fileinclude=*.txt"),
               QStringLiteral("searchinclude=foo"), QStringLiteral("replace=bar"), QStringLiteral("yes")});
    // Permissions are given back so the tree can be cleaned up.
    QFile::setPermissions(tree.Path(QStringLiteral("locked")), OpenFolder);
    QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(run.ExitCode, 3);
    // Only the locked file is a result: it holds foo even though it stays unchanged. The
    // unreadable file is reported but not listed.
    EXPECT_EQ(run.Out, QStringList{locked});
    EXPECT_TRUE(HasLineAbout(run, QStringLiteral("Inhalt"), locked)) << run.Err.join('\n').toStdString();
    EXPECT_TRUE(HasLineAbout(run, QStringLiteral("Inhalt"), secret)) << run.Err.join('\n').toStdString();
    EXPECT_EQ(ReadAll(locked), QByteArray("foo\n"));
    EXPECT_EQ(ReadAll(secret), QByteArray("foo\n"));
    EXPECT_EQ(QDir(tree.Path(QStringLiteral("locked"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("a.txt")});
}

// The program with its standard output on a pipe of the test's own, so that the test decides
// when the pipe is read or closed; standard error goes nowhere.
struct RPipedCli {
    // Holds the child's process id and the read end of the pipe that carries its standard output.
    pid_t Pid = -1;
    int Out = -1;
};

RPipedCli StartPiped(const QStringList& args) {
    // argv is built before fork, so the child only calls async-signal-safe functions. The
    // QByteArrays in texts own the strings that argv points to, and argv ends with a null pointer
    // as execv requires.
    std::vector<QByteArray> texts{QFile::encodeName(CliPath())};
    for (const QString& arg : args)
        texts.push_back(QFile::encodeName(arg));
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    int fds[2];
    // A failed pipe returns Pid -1, which the caller's ASSERT_GT catches.
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    // In the child, standard output becomes the pipe's write end and standard error goes to
    // /dev/null, so nothing has to read it. Exit code 127 reports a failed exec.
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its write end, so the read end sees end of file once the child exits.
    return {pid, fds[0]};
}

QByteArray ReadLine(int fd) {
    QByteArray line;
    char c;
    // Reads one byte at a time so nothing past the first line is taken. It stops at LF, at end of
    // file or on a read error, and the LF is not included.
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

void Drain(int fd) {
    char buffer[65536];
    // Reads until end of file or an error, so a child blocked on a full pipe can go on and finish.
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

int WaitForExit(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // A normal exit gives its status; death by a signal gives 128 plus the signal number, as a
    // shell reports it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A replacement is cancelled while the program waits to print more names than a pipe holds: by a
// closed standard output or by a signal. Each file is then either rewritten or untouched, and no
// temporary file is left.
TEST(FyndraCli, ClosedOutputAndStopSignalsCancelAReplacementCleanly) {
    // NoSignal means closing the read end instead of sending a signal.
    constexpr int NoSignal = 0;
    for (const int signal : {NoSignal, SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TTempTree tree;
        // Long names: the names printed far exceed what a pipe holds.
        const QString deep =
            QString(200, QLatin1Char('d')) + QLatin1Char('/') + QString(200, QLatin1Char('e'));
        QStringList names;
        for (int i = 0; i < 400; ++i) {
            names << QStringLiteral("%1_%2.txt").arg(i).arg(QString(200, QLatin1Char('f')));
            tree.AddFile(deep + QLatin1Char('/') + names.back(), "foo\n");
        }
        const RPipedCli cli =
            StartPiped({QStringLiteral("paths=") + tree.Root(), QStringLiteral("searchinclude=foo"),
                        QStringLiteral("replace=bar"), QStringLiteral("yes")});
        ASSERT_GT(cli.Pid, 0);
        // Reading one line shows that printing has begun. With nothing more read, the program soon
        // blocks on the full pipe.
        EXPECT_FALSE(ReadLine(cli.Out).isEmpty());
        if (signal == NoSignal) {
            ::close(cli.Out);
        } else {
            ::kill(cli.Pid, signal);
            // After the signal the pipe is drained, so a program blocked in a write can go on and
            // act on the signal.
            Drain(cli.Out);
            ::close(cli.Out);
        }
        // Every way of cancelling must end in exit status 130. Death by the signal itself would
        // give 128 plus its number, which differs for SIGTERM and SIGHUP.
        EXPECT_EQ(WaitForExit(cli.Pid), 130);
        const QDir folder(tree.Path(deep));
        EXPECT_THAT(folder.entryList(QDir::Files | QDir::Hidden | QDir::System),
                    UnorderedElementsAreArray(names));
        for (const QString& name : names) {
            const QByteArray content = ReadAll(folder.filePath(name));
            EXPECT_TRUE(content == "foo\n" || content == "bar\n")
                << name.toStdString() << ": " << content.toStdString();
        }
    }
}

// A settings file whose history holds three searches of the tree, as the program writes them.
class FyndraCliHistory : public ::testing::Test {
protected:
    // Points the settings provider at a file in a temporary tree, registers the settings and
    // writes two history entries. Both go into slot 1, so the later *.log entry pushes the *.txt
    // entry to slot 2.
    FyndraCliHistory() {
        Tree.AddFile(QStringLiteral("a.txt"), "foo\n");
        Tree.AddFile(QStringLiteral("b.log"), "foo\n");
        Tree.AddFile(QStringLiteral("c.txt"), "bar\n");
        // The provider is cast to TIniMemFileProvider to set its file name.
        std::dynamic_pointer_cast<Ostwerk::TIniMemFileProvider>(Ostwerk::Ini().Provider(0))
            ->SetFilename(IniPath);
        Ostwerk::RegisterSettings();
        Ostwerk::WriteHistoryEntry(1, Entry(Stamp(3), QStringLiteral("*.txt"), QStringLiteral("foo")));
        Ostwerk::WriteHistoryEntry(1, Entry(Stamp(4), QStringLiteral("*.log"), QString()));
    }

    static QDateTime Stamp(int day) { return QDateTime(QDate(2024, 3, day), QTime(14, 30, 15)); }

    // Builds an entry that searches the whole tree with path mask * and the given file mask and
    // text. With the empty text, the *.log entry finds b.log without a content search.
    Ostwerk::RGrepOptions Entry(const QDateTime& stamp, const QString& fileMask, const QString& text) const {
        Ostwerk::RGrepOptions entry;
        entry.Timestamp = Ostwerk::DateTimeFromQDateTime(stamp);
        entry.SearchOptions.Paths = Tree.Root();
        entry.SearchOptions.PathIncludeMask = QStringLiteral("*");
        entry.SearchOptions.FileIncludeMask = fileMask;
        entry.SearchOptions.SearchInclude = text;
        return entry;
    }

    RCliRun Run(const QStringList& args) const {
        // Every run reads this test's settings file through the ini key.
        return RunCli(QStringList{QStringLiteral("ini=") + IniPath} + args);
    }

    TTempTree Tree;
    TTempTree Settings;
    // Declared after Settings, so Settings already exists when the path is computed.
    QString IniPath = Settings.Path(QStringLiteral("fyndra.ini"));
};

TEST_F(FyndraCliHistory, RepeatsAnEntryAndKeysGivenOverrideIt) {
    struct RCase {
        QStringList Args;
        QStringList Expected;
    };
    // A key given beside history replaces that one value of the entry (the text, the file mask or
    // the start folder) and the rest comes from the entry.
    const std::vector<RCase> cases{
        {{QStringLiteral("history=2")}, {QStringLiteral("a.txt")}},
        {{QStringLiteral("history=1")}, {QStringLiteral("b.log")}},
        {{QStringLiteral("history=2"), QStringLiteral("searchinclude=bar")}, {QStringLiteral("c.txt")}},
        {{QStringLiteral("history=2"), QStringLiteral("fileinclude=*.log")}, {QStringLiteral("b.log")}},
        {{QStringLiteral("history=1"), QStringLiteral("paths=") + Tree.Path(QStringLiteral("none"))}, {}},
    };
    const QDir root(Tree.Root());
    for (const RCase& c : cases) {
        const std::string label = c.Args.join(QLatin1Char(' ')).toStdString();
        const RCliRun run = Run(c.Args);
        QStringList found;
        for (const QString& line : run.Out)
            found << root.relativeFilePath(line);
        EXPECT_EQ(found, c.Expected) << label;
        // The only case without files names a folder that is not there.
        EXPECT_EQ(run.ExitCode, c.Expected.isEmpty() ? 3 : 0) << label;
    }
}

TEST_F(FyndraCliHistory, EntriesThatAreNotThereExitTwo) {
    // Slot 3 is in range but empty. 0, 21 and a word lie outside 1 to 20 and get a different
    // message.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("history=3"), QStringLiteral("fyndra-cli: Der Verlaufseintrag 3 ist nicht belegt")},
        {QStringLiteral("history=0"),
         QStringLiteral("fyndra-cli: Der Verlaufseintrag muss eine Zahl von 1 bis 20 sein (history=0)")},
        {QStringLiteral("history=21"),
         QStringLiteral("fyndra-cli: Der Verlaufseintrag muss eine Zahl von 1 bis 20 sein (history=21)")},
        {QStringLiteral("history=erste"),
         QStringLiteral("fyndra-cli: Der Verlaufseintrag muss eine Zahl von 1 bis 20 sein (history=erste)")},
    };
    for (const auto& [arg, message] : cases) {
        const RCliRun run = Run({arg});
        EXPECT_EQ(run.ExitCode, 2) << arg.toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_EQ(run.Err, QStringList{message});
    }
}

TEST_F(FyndraCliHistory, ReplacementFromTheHistoryNeedsConfirmation) {
    // A third entry, this time with a replacement, is pushed into slot 1.
    Ostwerk::RGrepOptions entry = Entry(Stamp(5), QStringLiteral("*.txt"), QStringLiteral("foo"));
    entry.SearchOptions.WithReplace = true;
    entry.SearchOptions.Replace = QStringLiteral("baz");
    Ostwerk::WriteHistoryEntry(1, entry);

    RCliRun run = Run({QStringLiteral("history=1")});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(ReadAll(Tree.Path(QStringLiteral("a.txt"))), QByteArray("foo\n"));
    run = Run({QStringLiteral("history=1"), QStringLiteral("yes")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(ReadAll(Tree.Path(QStringLiteral("a.txt"))), QByteArray("baz\n"));
}

TEST_F(FyndraCliHistory, HistoryListPrintsEveryUsedEntry) {
    const auto iso = [](const QDateTime& stamp) {
        // Formats the local stamp in ISO form with an explicit UTC offset, the way the list prints
        // it.
        return stamp.toOffsetFromUtc(stamp.offsetFromUtc()).toString(Qt::ISODate);
    };
    const RCliRun run = Run({QStringLiteral("historylist")});
    EXPECT_EQ(run.ExitCode, 0);
    // Each line holds slot, stamp, start folder, file mask and search text, separated by tabs,
    // newest first. Slot 1 has no text, so its line ends in a tab.
    EXPECT_EQ(run.Out,
              (QStringList{QStringLiteral("1\t%1\t%2\t*.log\t").arg(iso(Stamp(4)), Tree.Root()),
                           QStringLiteral("2\t%1\t%2\t*.txt\tfoo").arg(iso(Stamp(3)), Tree.Root())}));
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.join(' ').toStdString();

    TTempTree empty;
    // The settings file lies in a folder that does not exist. Listing gives an empty list and exit
    // 0, asking for slot 1 fails with exit 2, and neither run may create the folder.
    const QString missing = empty.Path(QStringLiteral("neu/neu.ini"));
    for (const char* arg : {"historylist", "history=1"}) {
        const RCliRun none = RunCli({QStringLiteral("ini=") + missing, QLatin1String(arg)});
        EXPECT_EQ(none.ExitCode, QLatin1String(arg) == QLatin1String("historylist") ? 0 : 2) << arg;
        EXPECT_TRUE(none.Out.isEmpty()) << arg;
        EXPECT_FALSE(QFileInfo::exists(empty.Path(QStringLiteral("neu")))) << arg; // neither file nor folder
    }
}

// The settings file may be a link planted by someone else: reading it must not write through it,
// even when keys are missing that the program would add.
TEST_F(FyndraCliHistory, SettingsAreOnlyRead) {
    QByteArray text = ReadAll(IniPath);
    // A key the program adds when it is missing is removed, so any write-back would change the
    // file's bytes.
    text.replace(QByteArray("AutoUpdateCheck=True"), QByteArray());
    {
        QFile file(IniPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    const QDateTime old(QDate(2020, 1, 1), QTime(12, 0));
    // An old modification time makes any write visible, even one that writes the same bytes.
    SetWriteTime(IniPath, old);
    const QString link = Settings.Path(QStringLiteral("link.ini"));
    ASSERT_TRUE(QFile::link(IniPath, link));
    for (const char* arg : {"historylist", "history=1"}) {
        const RCliRun run = RunCli({QStringLiteral("ini=") + link, QLatin1String(arg)});
        EXPECT_EQ(run.ExitCode, 0) << arg;
        EXPECT_EQ(ReadAll(IniPath), text) << arg;
        EXPECT_EQ(QFileInfo(IniPath).lastModified(), old) << arg;
        // The link must still be a link and not be replaced by a regular file.
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << arg;
    }
    // No other file, hidden or not, may appear in the settings folder.
    EXPECT_EQ(QDir(Settings.Root()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("fyndra.ini"), QStringLiteral("link.ini")}));
}

// A value that is none of its type takes the default with a warning; it never ends the run.
TEST_F(FyndraCliHistory, DamagedValuesFallBackToTheirDefaultsWithAWarning) {
    QByteArray text = ReadAll(IniPath);
    // Values are changed only inside the section of the first search entry.
    const qsizetype entry = text.indexOf("Search-01]");
    ASSERT_GE(entry, 0);
    for (const auto& [key, value] : {std::pair{"WithReplace=", "ja"}, std::pair{"MinSizeInclude=", "zehn"},
                                     std::pair{"DateStartInclude=", "gestern"}}) {
        // The value starts right after the key, which is searched for from the section heading
        // onwards.
        const qsizetype at = text.indexOf(key, entry) + qsizetype(std::strlen(key));
        ASSERT_GE(at, entry) << key;
        qsizetype end = text.indexOf('\n', at);
        // Stops before a CR so that CR LF line ends stay intact.
        if (text[end - 1] == '\r') --end;
        // Puts in a word that fits none of the key types: not a bool, not a number and not a date.
        text.replace(at, end - at, value);
    }
    {
        QFile file(IniPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    for (const char* arg : {"historylist", "history=1"}) {
        const RCliRun run = Run({QLatin1String(arg)});
        EXPECT_EQ(run.ExitCode, 0) << arg;
        // historylist prints both entries, while history=1 runs the one search.
        EXPECT_EQ(run.Out.size(), QLatin1String(arg) == QLatin1String("historylist") ? 2 : 1) << arg;
        EXPECT_THAT(run.Err,
                    Contains(QStringLiteral("fyndra-cli: Warnung: Der Wert \"ja\" von Search-01.WithReplace "
                                            "ist ungültig; es gilt \"False\"")))
            << arg;
        // There is one warning per damaged value, three in all.
        EXPECT_EQ(run.Err.size(), 3) << run.Err.join('\n').toStdString();
    }
    // Slot 1 still finds b.log, so the defaults that take the place of the damaged values leave
    // the search working.
    EXPECT_EQ(Run({QStringLiteral("history=1")}).Out, QStringList{Tree.Path(QStringLiteral("b.log"))});
}

} // namespace
