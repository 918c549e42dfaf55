/*
 * Checks the text builders behind the result window: the progress line shown during and after a
 * search, the short summaries of dates, sizes, attributes, quoted text and case options, the mask
 * piece lookup, and the protocol's header and end lines. Each test feeds hand-built values (result
 * snapshots, option records, problem lists) and compares the exact German output, so any change of
 * wording, number format or line order shows up here. The expected strings use German number
 * formatting: a dot as thousands separator and a comma before the three decimals of the seconds.
 */
#include "app/quoted_list.h"
#include "ui/result/result_texts.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

// Turns a calendar day into the TDateTime form that the date criteria and the summary functions
// take.
TDateTime Day(int year, int month, int day) {
    return EncodeDateTime(QDate(year, month, day));
}

// A result snapshot with only the file count and the elapsed milliseconds set; every other counter
// keeps its default, and the cases below change one field at a time from there.
RResults Snapshot(qint64 files, quint32 milliseconds) {
    RResults r;
    r.CountFilesFound = files;
    r.CountMilliseconds = milliseconds;
    return r;
}

TEST(ResultTexts, ProgressTextCountsFilesSecondsOccurrencesErrorsAndTheEnd) {
    // One row of the table: the snapshot, whether found and replaced occurrences are shown, the
    // expected line, and an optional fatal error text that is empty by default.
    struct RCase {
        RResults Results;
        bool ShowFounds, ShowReplaced;
        const char* Expected;
        QString FatalError = {};
    };
    // 1234 files and 2500 ms give "1.234 Dateien - 2,500 Sekunden": a dot groups the thousands and
    // the milliseconds become three decimals after a comma.
    RResults replaced = Snapshot(1234, 2500);
    replaced.CountFilesContentFounds = 17;
    RResults oneFound = Snapshot(1, 250);
    oneFound.CountFilesContentFounds = 1;
    // Five files are found, yet the expected line reads "1 Datei", so once the content counters
    // are set the found-file total is not the number that is printed.
    RResults contentFiltered = Snapshot(5, 0);
    contentFiltered.CountFilesContentInclude = 3; // only the files with content count
    contentFiltered.CountFilesContentError = 1;
    // Two log entries show up as "2 Fehler" at the end of the line.
    RResults withErrors = Snapshot(2, 1000);
    withErrors.CountLog = 2;
    // A one-millisecond snapshot marked ready; the canceled and running copies below are made from
    // it, so only their state flags differ.
    RResults done = Snapshot(0, 1);
    done.isReady = true;
    RResults canceled = done;
    canceled.isCanceled = true;
    // Canceled but not ready: the expected line has no end word, so the cancel flag alone does not
    // print "Abgebrochen".
    RResults running = canceled;
    running.isReady = false; // asked to stop, not stopped yet
    // In the last case the fatal error text is cut at its first CR LF and appended after "Mit
    // Fehler beendet:", even though the run is not marked ready.
    const RCase cases[] = {
        {replaced, true, true, "1.234 Dateien - 2,500 Sekunden - 17 Fundstellen ersetzt"},
        {oneFound, true, false, "1 Datei - 0,250 Sekunden - 1 Fundstelle"},
        {oneFound, false, false, "1 Datei - 0,250 Sekunden"},
        {contentFiltered, false, false, "1 Datei - 0,000 Sekunden"},
        {withErrors, false, false, "2 Dateien - 1,000 Sekunden - 2 Fehler"},
        {done, false, false, "0 Dateien - 0,001 Sekunden - Fertig"},
        {canceled, false, false, "0 Dateien - 0,001 Sekunden - Abgebrochen"},
        {running, false, false, "0 Dateien - 0,001 Sekunden"},
        {running, false, false, "0 Dateien - 0,001 Sekunden - Mit Fehler beendet: Maske [a- ist offen",
         QStringLiteral("Maske [a- ist offen\r\nDetails")},
    };
    // The expected texts are UTF-8 literals with umlauts, so they are converted with fromUtf8
    // before the comparison.
    for (const RCase& c : cases)
        EXPECT_EQ(ProgressText(c.Results, c.ShowFounds, c.ShowReplaced, c.FatalError),
                  QString::fromUtf8(c.Expected));
}

TEST(ResultTexts, SummaryTextsOfTheCriteria) {
    // With both bounds set the dates appear as day.month.year, joined by " - ".
    EXPECT_EQ(SummaryDateRange(Day(2023, 2, 1), Day(2023, 4, 3)), QStringLiteral("01.02.2023 - 03.04.2023"));
    // A zero start means there is no lower bound, so only "bis" and the end date remain.
    EXPECT_EQ(SummaryDateRange(0, Day(2023, 4, 3)), QStringLiteral("bis 03.04.2023"));
    // A zero end means there is no upper bound, so the text reads "ab" and the start date.
    EXPECT_EQ(SummaryDateRange(Day(2023, 2, 1), 0), QStringLiteral("ab 01.02.2023"));
    // Sizes scale to the largest fitting unit: 10240 bytes is 10 KB and 1048576 is 1 MB, and whole
    // values carry no decimals.
    EXPECT_EQ(SummarySizeRange(10 * 1024, 1024 * 1024), QStringLiteral("10 KB - 1 MB"));
    // 100 << 30 is 100 times 1024³ bytes, shown as "100 GB"; the zero minimum leaves only the
    // upper bound.
    EXPECT_EQ(SummarySizeRange(0, 100LL << 30), QStringLiteral("bis 100 GB"));
    // 1536 bytes is 1.5 KB, so a fractional value is given with two decimals after a comma.
    EXPECT_EQ(SummarySizeRange(1536, 0), QStringLiteral("ab 1,50 KB"));
    // Below 1024 the value stays in bytes but still gets a thousands separator.
    EXPECT_EQ(SizeText(1023), QStringLiteral("1.023 B"));
    // True picks the exclude wording "ohne", false the include wording "nur"; each attribute name
    // gets a hyphen and the names are joined by ", ".
    EXPECT_EQ(AttributesText(true, {TFileAttribute::Hidden, TFileAttribute::System}),
              QStringLiteral("ohne Hidden-, System-Dateien"));
    EXPECT_EQ(AttributesText(false, {TFileAttribute::ReadOnly}), QStringLiteral("nur ReadOnly-Dateien"));
    // Inner double quotes are doubled and the whole text is wrapped in one pair of quotes.
    EXPECT_EQ(QuotedText(QStringLiteral("sag \"hallo\"")), QStringLiteral("\"sag \"\"hallo\"\"\""));
    // The first flag picks "beachten" over "ignorieren"; the whole-word note is added only when
    // the second flag is set.
    EXPECT_EQ(CaseText(true, true), QStringLiteral("(Groß-/Kleinschreibung beachten, nur ganze Wörter)"));
    EXPECT_EQ(CaseText(false, false), QStringLiteral("(Groß-/Kleinschreibung ignorieren)"));
}

TEST(ResultTexts, MaskHasPieceLooksAtEveryPieceWithoutRegardToCase) {
    // Masks are split at ";" and at ",", and each piece is compared as a whole and without regard
    // to case.
    EXPECT_TRUE(MaskHasPiece(QStringLiteral("*.txt;*.*"), QStringLiteral("*.*")));
    EXPECT_TRUE(MaskHasPiece(QStringLiteral("src,*"), QStringLiteral("*")));
    EXPECT_TRUE(MaskHasPiece(QStringLiteral("*.TXT"), QStringLiteral("*.txt")));
    EXPECT_FALSE(MaskHasPiece(QStringLiteral("*.txt"), QStringLiteral("*.*")));
    // "*.*x" contains "*.*" but is not equal to it, so partial matches don't count.
    EXPECT_FALSE(MaskHasPiece(QStringLiteral("*.*x"), QStringLiteral("*.*")));
    // An empty mask has no pieces and so matches nothing, not even "*".
    EXPECT_FALSE(MaskHasPiece(QString(), QStringLiteral("*")));
}

// With only a path set the header has five lines: the start line with weekday, date and time, a
// blank, the path, the subfolder note and a closing blank.
TEST(ResultTexts, ProtocolHeaderOfAPlainSearchHasOnlyTheStartAndThePaths) {
    RSearchOptions options;
    options.Paths = QStringLiteral("/daten");
    const QDateTime now(QDate(2023, 7, 3), QTime(14, 5, 9));
    // Every label is padded to the same width so that the values and the note line up in one
    // column.
    EXPECT_EQ(ProtocolHeader(options, now),
              (QStringList{QStringLiteral("Start. (Montag, 03.07.2023, 14:05:09 Uhr)"), QString(),
                           QStringLiteral("Durchsuchen:        /daten"),
                           QStringLiteral("                    (mit Unterverzeichnissen)"), QString()}));
    // Without subfolders the note line is left out, which leaves four lines.
    options.WithSubDirs = false;
    EXPECT_EQ(ProtocolHeader(options, now).size(), 4);
}

// Sets every criterion once so that the order and wording of all header lines are pinned.
TEST(ResultTexts, ProtocolHeaderListsEveryCriterionThatIsSet) {
    RSearchOptions o;
    o.Paths = QStringLiteral("/a;/b");
    o.WithSubDirs = false;
    o.PathExcludeMask = QStringLiteral(".git");
    o.PathIncludeMask = QStringLiteral("*");
    o.FileExcludeMask = QStringLiteral("*.bak");
    o.FileIncludeMask = QStringLiteral("*.txt");
    o.AttributesExclude = {TFileAttribute::Hidden};
    o.AttributesInclude = {TFileAttribute::ReadOnly, TFileAttribute::Archive};
    // Start and end of the exclude range both set end up on one line as "ab …, bis …"; the include
    // range below has only an end date.
    o.DateStartExclude = Day(2023, 2, 1);
    o.DateEndExclude = Day(2023, 4, 3);
    o.DateEndInclude = Day(2024, 1, 31);
    o.MinSizeExclude = 1024 * 1024;
    o.MinSizeInclude = 10 * 1024;
    o.MaxSizeInclude = 100 * 1024 * 1024;
    o.SearchExclude = QStringLiteral("entwurf");
    // The include text holds quotes, which the header prints doubled, as QuotedText does.
    o.SearchInclude = QStringLiteral("sag \"ja\"");
    // Case and whole-word flags apply to the include text only; the exclude text keeps its
    // defaults, so its note reads "ignorieren".
    o.CaseSensitiveInclude = true;
    o.WholeWordInclude = true;
    // With replace on, an "Ersetzen" line with the quoted replacement follows the text criteria.
    o.WithReplace = true;
    o.Replace = QStringLiteral("nein");
    // The first two lines, start line and blank, are checked in the test above, so the comparison
    // starts at index 2.
    const QStringList lines = ProtocolHeader(o, QDateTime(QDate(2023, 7, 3), QTime(14, 5, 9)));
    EXPECT_EQ(lines.mid(2),
              (QStringList{
                  QStringLiteral("Durchsuchen:        /a;/b"),
                  QStringLiteral("Exkl. Pfade:        .git"),
                  QStringLiteral("Inkl. Pfade:        *"),
                  QStringLiteral("Exkl. Dateien:      *.bak"),
                  QStringLiteral("Inkl. Dateien:      *.txt"),
                  QStringLiteral("Exkl. Attrib.:      ohne Hidden-Dateien"),
                  QStringLiteral("Inkl. Attrib.:      nur ReadOnly-, Archive-Dateien"),
                  QStringLiteral("Exkl. Datum:        ab 01.02.2023, bis 03.04.2023"),
                  QStringLiteral("Inkl. Datum:        bis 31.01.2024"),
                  QStringLiteral("Exkl. Größe:        ab 1 MB"),
                  QStringLiteral("Inkl. Größe:        ab 10 KB, bis 100 MB"),
                  QStringLiteral("Exkl. Text:         \"entwurf\""),
                  QStringLiteral("                    (Groß-/Kleinschreibung ignorieren)"),
                  QStringLiteral("Inkl. Text:         \"sag \"\"ja\"\"\""),
                  QStringLiteral("                    (Groß-/Kleinschreibung beachten, nur ganze Wörter)"),
                  QStringLiteral("Ersetzen:           \"nein\""),
                  QString(),
              }));
}

// Problems come first under a "Probleme:" heading, sorted without regard to case with duplicates
// kept, then a blank and the end line.
TEST(ResultTexts, ProtocolEndListsProblemsSortedWithoutRegardToCaseAndKeepsDuplicates) {
    const QStringList problems{QStringLiteral("Datei b"), QStringLiteral("datei A"),
                               QStringLiteral("Datei b"), QStringLiteral("Verzeichnis x"),
                               QStringLiteral("DATEI a")};
    // Five problems give nine lines: heading, blank, five entries, blank and the end line.
    const QStringList end = ProtocolEnd(problems, QString(), false, 1234);
    ASSERT_EQ(end.size(), 9);
    EXPECT_EQ(end.mid(0, 2), (QStringList{QStringLiteral("Probleme:"), QString()}));
    // The two spellings of "datei a" may come in either order, so these three entries are joined
    // and lowercased before comparing.
    EXPECT_EQ(end.mid(2, 3).join(QLatin1Char('|')).toLower(), QStringLiteral("datei a|datei a|datei b"));
    EXPECT_EQ(end.mid(5), (QStringList{QStringLiteral("Datei b"), QStringLiteral("Verzeichnis x"), QString(),
                                       QStringLiteral("Fertig. (1,234 Sekunden)")}));
}

TEST(ResultTexts, ProtocolEndNamesTheFatalErrorAndTheCancel) {
    // A fatal error wins over the cancel flag: its text comes first, then a blank, then "Mit
    // Fehler beendet" with the seconds.
    EXPECT_EQ(ProtocolEnd({}, QStringLiteral("kaputt"), true, 50),
              (QStringList{QStringLiteral("kaputt"), QString(),
                           QStringLiteral("Mit Fehler beendet. (0,050 Sekunden)")}))
        << "an error is never reported as done or as the user's cancel";
    // Without an error the cancel flag gives "Abgebrochen"; with no problems and no error only the
    // end line is left.
    EXPECT_EQ(ProtocolEnd({}, QString(), true, 50),
              QStringList{QStringLiteral("Abgebrochen. (0,050 Sekunden)")});
    // Zero milliseconds still print three decimals, as "0,000".
    EXPECT_EQ(ProtocolEnd({}, QString(), false, 0), QStringList{QStringLiteral("Fertig. (0,000 Sekunden)")});
}

} // namespace
} // namespace Ostwerk
