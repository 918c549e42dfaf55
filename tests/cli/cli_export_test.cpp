// fyndra-cli's export keys end to end: kinds, targets, encodings, columns and failures.
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using Ostwerk::Test::TTempTree;

// Holds the exit code (-1 when the process did not end normally), the raw standard output and the
// decoded standard error.
struct RExportRun {
    int ExitCode = -1;
    QByteArray Out;
    QString Err;
};

// Runs the program with the tree's root as the start folder plus the given keys, waiting up to a
// minute. Standard output stays raw bytes, because an export written there may be UTF-16 or carry
// a byte-order mark.
RExportRun RunExportCli(const TTempTree& tree, const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(FYNDRA_CLI_PATH),
                  QStringList{QStringLiteral("paths=") + tree.Root()} + args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, which then fails the startsWith checks.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CliExport : public testing::Test {
protected:
    // The tests rely on these two files. The semicolon in a;b.txt forces quoting in semicolon CSV.
    // The contents are 12 and 22 bytes, the sizes expected in the column output.
    void SetUp() override {
        FTree.AddFile(QStringLiteral("files/a;b.txt"), "eins Treffer");
        FTree.AddFile(QStringLiteral("files/c.log"), "Treffer\nnichts\nTreffer");
    }
    QString Out(const char* name) const { return FTree.Path(QLatin1String(name)); }
    // Limits the search to the two files, so each run reports exactly two names.
    QStringList Files() const { return {QStringLiteral("fileinclude=*.txt;*.log")}; }
    TTempTree FTree;
};

TEST_F(CliExport, EachKindWritesItsFileAndTheNamesStillGoToStandardOutput) {
    struct RKind {
        const char* Kind;
        const char* Start;
    };
    for (const RKind& k :
         {RKind{"txt", "\xFF\xFE"}, RKind{"csv-tab", "\xFF\xFE"}, RKind{"csv-comma", "\xFF\xFE"},
          RKind{"csv-semicolon", "\xFF\xFE"}, RKind{"xml", "\xEF\xBB\xBF<?xml"},
          RKind{"json", "\xEF\xBB\xBF{"}, RKind{"html", "<!DOCTYPE html>"}, RKind{"rtf", "{\\rtf1"}}) {
        const QString out = Out("export.out");
        const RExportRun run = RunExportCli(
            FTree, Files() + QStringList{QStringLiteral("export=") + k.Kind, QStringLiteral("out=") + out});
        EXPECT_EQ(run.ExitCode, 0) << k.Kind << run.Err.toStdString();
        // Writing to a file does not silence the listing: the two found names still go to standard
        // output.
        EXPECT_EQ(run.Out.count('\n'), 2) << k.Kind;
        const QByteArray bytes = ReadAll(out);
        EXPECT_TRUE(bytes.startsWith(k.Start)) << k.Kind << bytes.left(40).toStdString();
        // The two-byte mark is skipped and the rest is taken as UTF-16 code units.
        const QString text =
            bytes.startsWith("\xFF\xFE")
                ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                     (bytes.size() - 2) / 2)
                : QString::fromUtf8(bytes);
        EXPECT_TRUE(text.contains(QStringLiteral("a;b.txt"))) << k.Kind;
    }
}

TEST_F(CliExport, ToStandardOutputOnlyTheDocumentIsPrinted) {
    // Both with no out key and with out=-, the export goes to standard output instead of a file.
    for (const QStringList& target : {QStringList{}, QStringList{QStringLiteral("out=-")}}) {
        const RExportRun run = RunExportCli(
            FTree, Files() + target +
                       QStringList{"export=json", "searchinclude=Treffer", "encoding=utf8-nobom", "compact"});
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.Out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.Out.toStdString();
        // There is one newline in all: the document is a single line, and no found names are mixed
        // into the output.
        EXPECT_EQ(run.Out.count('\n'), 1);
        // By default the field names, and the search-text columns with an include text.
        EXPECT_EQ(document["qimApi"]["Columns"]["SearchTextFound"].toString(), QStringLiteral("Anz."));
        EXPECT_TRUE(document["qimApi"]["Results"]["Ready"].toBool());
    }
}

TEST_F(CliExport, ColumnsHeaderFieldNamesAndEncodingAreChosenByKeys) {
    const RExportRun run =
        RunExportCli(FTree, Files() + QStringList{"export=csv-semicolon", "out=-", "header=1", "fieldnames=0",
                                                  "columns=filename,Size", "encoding=UTF-8 (ohne BOM)"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // header=1 with fieldnames=0 gives captions instead of field names, and columns picks and
    // orders the fields. CSV lines end in CR LF, and the name holding a semicolon is quoted.
    EXPECT_EQ(QString::fromUtf8(run.Out), QStringLiteral("Datei;Größe\r\n\"a;b.txt\";12\r\nc.log;22\r\n"));
    const RExportRun noHeader =
        RunExportCli(FTree, Files() + QStringList{"export=txt", "out=-", "header=0", "encoding=ascii"});
    // Without a header, the text kind is just the full paths, each ended by CR LF. With these
    // plain names the ASCII bytes equal the UTF-8 ones.
    const QByteArray list = (QDir(FTree.Root()).filePath("files/a;b.txt") + "\r\n" +
                             QDir(FTree.Root()).filePath("files/c.log") + "\r\n")
                                .toUtf8();
    EXPECT_EQ(noHeader.Out, list);
}

TEST_F(CliExport, XmlWithFieldNamesHasPlainElementNames) {
    const RExportRun run =
        RunExportCli(FTree, Files() + QStringList{"export=xml", "out=-", "encoding=utf16be"});
    // encoding=utf16be must put the big-endian mark first; QXmlStreamReader then reads the rest
    // from the raw bytes.
    ASSERT_TRUE(run.Out.startsWith("\xFE\xFF"));
    QXmlStreamReader reader(run.Out);
    QStringList names;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement) names << reader.name().toString();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Filename")));
    // There is one File element per found file.
    EXPECT_EQ(names.count(QStringLiteral("File")), 2);
}

TEST_F(CliExport, BadKeysAndFailedWritesExitWithTwoAndKeepTheOldFile) {
    struct RBad {
        QStringList Args;
        const char* Message;
    };
    // Each of these runs must end with exit 2 and a German message naming the problem: a bad
    // export kind, encoding, column or header value, an out key without export, or a write into a
    // folder that does not exist.
    const std::vector<RBad> cases{
        {{"export=pdf"}, "Unbekannte Export-Art"},
        {{"export=csv-tab", "encoding=latin9"}, "Unbekannte Kodierung"},
        {{"export=csv-tab", "columns=Filename,Colour"}, "Unbekannte Spalte"},
        {{"export=csv-tab", "header=2"}, "muss 0 oder 1 sein"},
        {{"out=x.csv"}, "nur zusammen mit \"export\""},
        {{"export=json",
          QStringLiteral("out=") + QDir(QStringLiteral("/nonexistent-folder")).filePath("x.json")},
         "Der Export ist fehlgeschlagen"},
    };
    for (const RBad& c : cases) {
        const RExportRun run = RunExportCli(FTree, Files() + c.Args);
        EXPECT_EQ(run.ExitCode, 2) << c.Args.join(' ').toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Message))) << run.Err.toStdString();
    }
    // A folder in place of the file: reported, nothing changed.
    const QString folder = FTree.AddDir(QStringLiteral("target.csv"));
    // The target is an existing folder, so writing must fail and the folder must stay.
    const RExportRun run = RunExportCli(FTree, Files() + QStringList{"export=csv-tab", "out=" + folder});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
