/*
 * Checks the text and tooltip hint that the result list shows for a found file in each column, and
 * the path helpers used for folder captions. SampleFile sets the fields read by the cases, while
 * access time, encoding and link stay unset and show their empty forms. The found-line hint is
 * built from two comma-separated fields, the line numbers and the quoted line texts. It must come
 * out the same whether it is computed from the full record or from a TCompactFiles copy.
 */
#include "base/date_time.h"
#include "support/qt_printers.h"
#include "ui/result/result_cells.h"
#include "ui/result/result_paths.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

RFile SampleFile() {
    RFile file;
    file.Path = QStringLiteral("/daten/briefe");
    file.Filename = QStringLiteral("brief.txt");
    file.AlternateName = QStringLiteral("BRIEF.TXT");
    file.Extension = QStringLiteral("TXT");
    // 1536 bytes is 1.5 KB, which the size cell shows as 2 KB, while the hint gives the exact
    // count with a dot as the thousands separator.
    file.Size = 1536;
    // The found count is shown as 1.234, with the dot as thousands separator.
    file.Found = 1234;
    file.FoundRows = QStringLiteral("3,17,18");
    file.CreateTime = EncodeDateTime(QDate(2023, 7, 3), QTime(14, 5, 9));
    file.WriteTime = EncodeDateTime(QDate(2024, 1, 2), QTime(8, 0, 59));
    file.TypeName = QStringLiteral("Textdokument");
    return file;
}

TEST(ResultCells, TextAndHintOfEveryColumn) {
    const RFile file = SampleFile();
    struct RCase {
        int Column;
        QString Text;
        QString Hint;
    };
    // Time cells give date and time to the minute; their hints add the weekday and the seconds.
    const RCase cases[] = {
        {rsFile, "brief.txt",
         "/daten/briefe/brief.txt\n\n(mit <Enter> oder Doppelklick im Dateimanager öffnen, mit <Shift+Enter> "
         "im "
         "Standardeditor öffnen)\n(mit <Alt+F> zum Filtertext springen, mit <Strg+F> zum Suchtext springen, "
         "mit "
         "<Esc> Suche deaktivieren)"},
        {rsFileAlt, "BRIEF.TXT", "BRIEF.TXT"},
        {rsFound, "1.234", "Anzahl Fundstellen"},
        {rsSize, "2 KB", "1.536 Byte"},
        {rsCreateTime, "03.07.2023 14:05", "Montag, 03.07.2023, 14:05:09 Uhr"},
        {rsWriteTime, "02.01.2024 08:00", "Dienstag, 02.01.2024, 08:00:59 Uhr"},
        {rsAccessTime, "", ""}, // not set: no 30.12.1899
        {rsAttr, file.AttrStringShort(), file.AttrStringLong()},
        {rsExtension, "TXT", "TXT"},
        {rsFiletype, "Textdokument", "Textdokument"},
        {rsEncodingName, "", "<unbekannt>"},
        {rsEncodingMIME, "", "<unbekannt>"},
        {rsSymLink, "-", "(keine)"},
        {rsPath, "/daten/briefe", "/daten/briefe"},
    };
    for (const RCase& c : cases) {
        EXPECT_EQ(CellText(file, c.Column), c.Text) << "column " << c.Column;
        EXPECT_EQ(CellHint(file, c.Column), c.Hint) << "column " << c.Column;
    }
    // The line column shows how many lines were found: three for 3,17,18.
    EXPECT_EQ(CellText(file, rsFoundRows), QStringLiteral("3"));
    RFile linked = file;
    linked.SymLink = QStringLiteral("/mnt/ziel");
    EXPECT_EQ(CellText(linked, rsSymLink), QStringLiteral("/mnt/ziel"));
    EXPECT_EQ(CellHint(linked, rsSymLink), QStringLiteral("/mnt/ziel"));
}

TEST(ResultCells, LineCountSplitsAtBothSeparatorsAndDropsEmptyPieces) {
    struct RCase {
        QString Rows;
        int Count;
    };
    // For 1;2,,3; the split at both separators gives 1, 2, an empty piece, 3 and another empty
    // piece; dropping the empty pieces leaves three.
    const RCase cases[] = {{"", 0}, {"7", 1}, {"3,17,18", 3}, {"1;2,,3;", 3}, {",;", 0}};
    for (const RCase& c : cases)
        EXPECT_EQ(FoundRowsCount(c.Rows), c.Count) << c.Rows.toStdString();
}

// Numbers(3) gives 1,2,3.
QString Numbers(int count) {
    QStringList numbers;
    for (int i = 1; i <= count; ++i)
        numbers << QString::number(i);
    return numbers.join(',');
}

// Each text is wrapped in double quotes, in the form FoundRowsTexts holds.
QString QuotedLines(int count) {
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts << QStringLiteral("\"Zeile %1\"").arg(i);
    return texts.join(',');
}

TEST(ResultCells, LineHintShowsAtMostTwentyLinesThenAnEllipsis) {
    RFile file;
    file.FoundRows = Numbers(25);
    file.FoundRowsTexts = QuotedLines(25);
    const QString hint = FoundRowsHint(file);
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Zeilen:\n\n        1:  Zeile 1\n        2:  Zeile 2\n")));
    EXPECT_TRUE(hint.endsWith(QStringLiteral("\n      20:  Zeile 20\n(...)"))) << hint.toStdString();
    EXPECT_FALSE(hint.contains(QStringLiteral("Zeile 21")));
    // Two newlines follow the heading and one follows each of the twenty lines, 22 in all; (...)
    // ends without one.
    EXPECT_EQ(hint.count('\n'), 2 + 19 + 1);
    EXPECT_EQ(CellHint(file, rsFoundRows), hint);

    file.FoundRows = Numbers(20);
    file.FoundRowsTexts = QuotedLines(20);
    // With exactly twenty lines the hint ends after the last line, without (...).
    EXPECT_TRUE(FoundRowsHint(file).endsWith(QStringLiteral("      20:  Zeile 20\n")))
        << "twenty lines, no (...)";
}

TEST(ResultCells, LineHintTrimsCutsLongTextsAndShowsNumbersWithoutText) {
    RFile file;
    file.FoundRows = QStringLiteral("12345,2,3");
    file.FoundRowsTexts = QStringLiteral("\"   eingerückt, mit Komma  \",\"") + QString(300, 'x') + '"';
    const QString hint = FoundRowsHint(file);
    EXPECT_EQ(hint, QStringLiteral("Zeilen:\n\n12345:  eingerückt, mit Komma\n        2:  ") +
                        QString(250, 'x') + QStringLiteral("...\n        3\n"));
}

// The window keeps only what the line hint shows; the hint must come out as from the full texts.
TEST(ResultCells, LineHintOfAKeptFileIsTheHintOfTheFoundFile) {
    // Blanks follow right after the 250-character cut, and the second text is 251 blanks before b.
    // Trimming and cutting around that limit must therefore give the same hint from the kept copy
    // as from the full record.
    const QString blankAtCut = QString(250, 'y') + QStringLiteral("   z");
    struct RCase {
        QString Rows;
        QString Texts;
    };
    const RCase cases[] = {
        {Numbers(25), QuotedLines(25)},
        {Numbers(3), QStringLiteral("\"   eingerückt, \"\"zitiert\"\"  \",\"") + QString(300, 'x') + '"'},
        {Numbers(2), '"' + blankAtCut + "\",\"" + QString(251, ' ') + "b\""},
        {QStringLiteral("1;2,,07"), QuotedLines(2)},
        {Numbers(4), QStringLiteral("\"\",\"\"")},
        {Numbers(2), QString()},
        {QString(), QString()},
    };
    for (const RCase& c : cases) {
        RFile file;
        file.Filename = QStringLiteral("a.txt");
        file.Found = 1;
        file.FoundRows = c.Rows;
        file.FoundRowsTexts = c.Texts;
        TCompactFiles kept;
        kept.Append(file);
        // Only the first 40 characters of the texts label a failure.
        EXPECT_EQ(FoundRowsHint(kept.At(0)), FoundRowsHint(file)) << c.Texts.left(40).toStdString();
        EXPECT_EQ(CellText(kept.At(0), rsFoundRows), CellText(file, rsFoundRows));
    }
}

TEST(ResultPaths, ParentDirectoryAndCaptionOfLinuxPaths) {
    struct RCase {
        QString Directory;
        QString Parent;
        QString Caption;
    };
    // The root has no parent and keeps / as its caption, and a trailing slash is ignored. A
    // backslash is an ordinary name character, and a relative name or an empty string has no
    // parent.
    const RCase cases[] = {
        {"/", "", "/"},
        {"/home", "/", "home"},
        {"/home/anna", "/home", "anna"},
        {"/home/anna/", "/home", "anna"},
        {"/ordner mit\\rückstrich", "/", "ordner mit\\rückstrich"},
        {"relativ", "", "relativ"},
        {"", "", ""},
    };
    for (const RCase& c : cases) {
        EXPECT_EQ(ParentDirectory(c.Directory), c.Parent) << c.Directory.toStdString();
        EXPECT_EQ(DirectoryCaption(c.Directory), c.Caption) << c.Directory.toStdString();
    }
}

} // namespace
} // namespace Ostwerk
