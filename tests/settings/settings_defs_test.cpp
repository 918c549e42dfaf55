/*
 * Tests the program's registered settings and their accessors, working on the global Ini() store.
 * They cover the keys and defaults written at first start, text detection and export options, and
 * the search history of HistoryCount entries with its shifting and duplicate removal. They also
 * cover window geometry and the settings file name. The ProgramSettings fixture points provider 0
 * of the global store at a fresh file in a temporary folder and calls RegisterSettings.
 * SectionLines and Sections read that file through a separate provider, so expectations see what
 * actually reached disk.
 */
#include "base/errors.h"
#include "platform/file_utils.h"
#include "settings/ini_mem_file_provider.h"
#include "settings/search_history.h"
#include "settings/settings_defs.h"
#include "support/ini_files.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace Ostwerk {
namespace {

using Test::ReadIniText;
using Test::TTempTree;
using Test::UserSection;

// This is provider 0 of the global store, cast to the file provider. dynamic_pointer_cast gives
// null if provider 0 is of another type.
std::shared_ptr<TIniMemFileProvider> StoreFile() {
    return std::dynamic_pointer_cast<TIniMemFileProvider>(Ini().Provider(0));
}

// Every test starts the program on a settings file of its own in a temporary folder.
class ProgramSettings : public ::testing::Test {
protected:
    ProgramSettings() { StartOn(QStringLiteral("fyndra.ini")); }

    // The file name is set before RegisterSettings because registering writes the missing defaults
    // into that file. A new name gives a new empty file, so each case starts fresh.
    void StartOn(const QString& name) {
        Path = Tree.Path(name);
        StoreFile()->SetFilename(Path);
        RegisterSettings();
    }

    // The file as another reader sees it.
    QStringList SectionLines(const QString& section) const {
        // A provider of its own, independent of the global store, reads the file between
        // BeginUpdate and EndUpdate.
        TIniMemFileProvider reader;
        reader.SetFilename(Path);
        reader.BeginUpdate();
        QStringList lines;
        reader.ReadSectionValues(section, lines);
        reader.EndUpdate();
        return lines;
    }
    QStringList Sections() const {
        TIniMemFileProvider reader;
        reader.SetFilename(Path);
        reader.BeginUpdate();
        QStringList sections;
        reader.ReadSections(sections);
        reader.EndUpdate();
        return sections;
    }

    TTempTree Tree;
    QString Path;
};

// These are the lines each Search section holds after first start, in this order. Empty defaults
// are bare and all others are quoted, and both path defaults are the home folder.
const QStringList HistoryDefaults{
    QStringLiteral("Timestamp="),
    QStringLiteral("Paths='%1'").arg(QDir::homePath()),
    QStringLiteral("PathList='%1'").arg(QDir::homePath()),
    QStringLiteral("WithSubDirs='True'"),
    QStringLiteral("PathExcludeMask="),
    QStringLiteral("PathExcludeMaskList="),
    QStringLiteral("PathIncludeMask='*'"),
    QStringLiteral("PathIncludeMaskList='*'"),
    QStringLiteral("FileExcludeMask="),
    QStringLiteral("FileExcludeMaskList="),
    QStringLiteral("FileIncludeMask='*.*'"),
    QStringLiteral(
        "FileIncludeMaskList='*.*;*.htm,*.html,*.js,*.css,*.inc;*.log;*.php;*.png,*.jpg,*.bmp,*.tif,*.tiff,"
        "*.gif,*.ico;*.sql;*.txt;*.xml'"),
    QStringLiteral("AttributesExclude="),
    QStringLiteral("AttributesInclude="),
    QStringLiteral("DateStartExclude="),
    QStringLiteral("DateEndExclude="),
    QStringLiteral("DateStartInclude="),
    QStringLiteral("DateEndInclude="),
    QStringLiteral("MinSizeExclude='0'"),
    QStringLiteral("MaxSizeExclude='0'"),
    QStringLiteral("MinSizeInclude='0'"),
    QStringLiteral("MaxSizeInclude='0'"),
    QStringLiteral("SearchExclude="),
    QStringLiteral("SearchExcludeList="),
    QStringLiteral("CaseSensitiveExclude='False'"),
    QStringLiteral("WholeWordExclude='False'"),
    QStringLiteral("SearchInclude="),
    QStringLiteral("SearchIncludeList="),
    QStringLiteral("CaseSensitiveInclude='False'"),
    QStringLiteral("WholeWordInclude='False'"),
    QStringLiteral("WithReplace='False'"),
    QStringLiteral("Replace="),
    QStringLiteral("ReplaceList="),
};

TEST_F(ProgramSettings, FirstStartWritesEveryKeyWithItsDefault) {
    // All sections are user-prefixed and appear in this order: General, then the HistoryCount
    // search sections, then the two result sections.
    QStringList expectedSections{UserSection(QStringLiteral("General"))};
    for (int n = 1; n <= HistoryCount; ++n)
        expectedSections << UserSection(HistorySectionName(quint8(n)));
    expectedSections << UserSection(QStringLiteral("Result-Form"))
                     << UserSection(QStringLiteral("Result-Export"));
    EXPECT_EQ(Sections(), expectedSections);

    // Version has an empty default and is written bare; every other default here is quoted.
    EXPECT_EQ(SectionLines(UserSection(QStringLiteral("General"))),
              (QStringList{QStringLiteral("Version="), QStringLiteral("Style='<Standard>'"),
                           QStringLiteral("Banner='True'"), QStringLiteral("AutoUpdateCheck='True'"),
                           QStringLiteral("DetectUTF8='True'"), QStringLiteral("LegacyCodePage='Windows-1252'")}));
    for (int n = 1; n <= HistoryCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(SectionLines(UserSection(HistorySectionName(quint8(n)))), HistoryDefaults);
    }
    // Each view type has two column keys, one for searches with search text and one without, and
    // all six default to "1,5,7".
    EXPECT_EQ(SectionLines(UserSection(QStringLiteral("Result-Form"))),
              (QStringList{QStringLiteral("Invisible-SearchColumns-List='1,5,7'"),
                           QStringLiteral("Invisible-SearchTextColumns-List='1,5,7'"),
                           QStringLiteral("Invisible-SearchColumns-Flat='1,5,7'"),
                           QStringLiteral("Invisible-SearchTextColumns-Flat='1,5,7'"),
                           QStringLiteral("Invisible-SearchColumns-Tree='1,5,7'"),
                           QStringLiteral("Invisible-SearchTextColumns-Tree='1,5,7'"),
                           QStringLiteral("FilterList="), QStringLiteral("SearchList="),
                           QStringLiteral("ViewType='0'")}));
    EXPECT_EQ(SectionLines(UserSection(QStringLiteral("Result-Export"))),
              (QStringList{QStringLiteral("WithHeader='True'"), QStringLiteral("CheckFilter='True'"),
                           QStringLiteral("CheckSelection='False'"), QStringLiteral("CheckColumns='True'"),
                           QStringLiteral("UseFieldnames='True'"), QStringLiteral("TXT="),
                           QStringLiteral("CSV_Tabulator="), QStringLiteral("CSV_Colon="),
                           QStringLiteral("CSV_SemiColon="), QStringLiteral("HTML="), QStringLiteral("RTF="),
                           QStringLiteral("XML="), QStringLiteral("JSON=")}));
}

TEST_F(ProgramSettings, TextDetectionReadsItsTwoKeysAndKeepsDefaultsForDamagedValues) {
    const struct {
        const char* Detect;
        const char* CodePage;
        bool DetectUTF8;
        const TTextEncoding* Legacy;
    } cases[] = {
        {"True", "Windows-1252", true, &TTextEncoding::Windows1252()},
        {"False", "iso-8859-15", false, &TTextEncoding::Latin9()},
        {"vielleicht", "cp437", true, &TTextEncoding::Windows1252()},
    };
    // DetectUTF8 is read as a boolean and the code page by name. "vielleicht" is no boolean and
    // "cp437" is no known name here, so both keep their defaults, true and Windows-1252. Encodings
    // are compared by address.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Detect);
        Ini().SetAsString(QStringLiteral("General.DetectUTF8"), QString::fromUtf8(c.Detect));
        Ini().SetAsString(QStringLiteral("General.LegacyCodePage"), QString::fromUtf8(c.CodePage));
        // The result changes with each case, so the two keys just written take effect on this
        // call.
        const RTextDetection detection = GetTextDetection();
        EXPECT_EQ(detection.DetectUTF8, c.DetectUTF8);
        EXPECT_EQ(detection.LegacyCodePage, c.Legacy);
    }
}

TEST_F(ProgramSettings, NextStartKeepsStoredValuesAndDefinitionsCarryTheirTexts) {
    Ini().SetAsBoolean(QStringLiteral("General.Banner"), false);
    // Registering again must not overwrite the stored false with the default True.
    RegisterSettings();
    EXPECT_FALSE(Ini().GetAsBoolean(QStringLiteral("general.banner")));

    const std::vector<std::pair<QString, QString>> descriptions{
        {QStringLiteral("General.AutoUpdateCheck"), QStringLiteral("Automatische Prüfung auf Updates")},
        {QStringLiteral("Search-20.MaxSizeInclude"),
         QStringLiteral("einschließend Dateien bis zu dieser Größe")},
        {QStringLiteral("Search-05.WholeWordExclude"),
         QStringLiteral("Text muss als ganzes Wort gefunden werden (keine Wortteile)")},
        {QStringLiteral("Result-Form.Invisible-SearchTextColumns-Tree"),
         QStringLiteral("ausgeblendete Spalten bei Suche mit Suchtext")},
        {QStringLiteral("Result-Export.UseFieldnames"),
         QStringLiteral("beim Export die Feldnamen anstelle der Spaltentitel verwenden")},
    };
    for (const auto& [entry, description] : descriptions) {
        SCOPED_TRACE(entry.toStdString());
        // Every checked definition is per machine and user, has WriteAny and is not encrypted.
        const RIniDef def = GetIniDef(entry);
        EXPECT_EQ(def.Description, description);
        EXPECT_EQ(def.SectionTypes, (TSectionTypes{TSectionType::idMachine, TSectionType::idUser}));
        EXPECT_TRUE(def.WriteAny);
        EXPECT_FALSE(def.Encrypted);
    }
    // History section numbers always have two digits.
    EXPECT_EQ(HistorySectionName(5), QStringLiteral("Search-05"));
    EXPECT_EQ(HistorySectionName(20), QStringLiteral("Search-20"));
}

// A history entry whose every field tells it apart from the entry of another tag.
RGrepOptions Grep(int tag) {
    RGrepOptions g;
    g.Timestamp = EncodeDateTime(QDate(2024, 1, tag), QTime(10, 0, tag));
    g.SearchOptions.Paths = QStringLiteral("/daten/%1").arg(tag);
    g.SearchOptions.PathIncludeMask = QStringLiteral("*");
    g.SearchOptions.FileIncludeMask = QStringLiteral("*.txt");
    g.PathsList = QStringLiteral("/daten/%1;/daten").arg(tag);
    g.SearchListInclude = QStringLiteral("Liste %1").arg(tag);
    return g;
}

// Criteria of an entry with new time stamp and lists, as the next search writes them.
RGrepOptions Repeated(int tag) {
    // The criteria stay those of Grep(tag), so the history counts this entry as equal to that one.
    // Only the time stamp and the lists differ.
    RGrepOptions g = Grep(tag);
    g.Timestamp = EncodeDateTime(QDate(2025, 6, 1), QTime(8, 30));
    g.PathsList = QStringLiteral("neu;") + g.PathsList;
    g.ReplaceList = QStringLiteral("neu");
    return g;
}

std::vector<RGrepOptions> History() {
    // Entry n is read into element n - 1.
    std::vector<RGrepOptions> entries(HistoryCount);
    for (int n = 1; n <= HistoryCount; ++n)
        ReadHistoryEntry(quint8(n), entries[size_t(n - 1)]);
    return entries;
}

TEST_F(ProgramSettings, EveryFieldOfAnEntrySurvivesTheFile) {
    // Every criterion and list is set away from its default, so any field lost in the file breaks
    // the equality below.
    RGrepOptions g = Grep(3);
    RSearchOptions& o = g.SearchOptions;
    o.WithSubDirs = false;
    o.PathExcludeMask = QStringLiteral(".git,build");
    o.FileExcludeMask = QStringLiteral("*.o");
    o.AttributesExclude = {TFileAttribute::Hidden, TFileAttribute::System};
    o.AttributesInclude = {TFileAttribute::SymLink};
    o.DateStartExclude = EncodeDateTime(QDate(2023, 2, 1));
    o.DateEndExclude = EncodeDateTime(QDate(2023, 2, 28));
    o.DateStartInclude = EncodeDateTime(QDate(2020, 12, 31));
    o.DateEndInclude = EncodeDateTime(QDate(2030, 7, 1));
    o.MinSizeExclude = 1;
    o.MaxSizeExclude = -1; // all 64 bits set: the largest unsigned size
    o.MinSizeInclude = 4096;
    o.MaxSizeInclude = 1LL << 40;
    o.SearchExclude = QStringLiteral("it's");
    o.CaseSensitiveExclude = true;
    o.WholeWordExclude = true;
    o.SearchInclude = QStringLiteral("Straße");
    o.CaseSensitiveInclude = true;
    o.WholeWordInclude = true;
    o.WithReplace = true;
    o.Replace = QStringLiteral("Strasse");
    g.PathExcludeMaskList = QStringLiteral(".git,build;.svn");
    g.PathIncludeMaskList = QStringLiteral("*;src");
    g.FileExcludeMaskkList = QStringLiteral("*.o;*.a");
    g.FileIncludeMaskkList = QStringLiteral("*.txt;*.cpp,*.h");
    g.SearchListExclude = QStringLiteral("it's;x");
    g.ReplaceList = QStringLiteral("Strasse");

    // Index 0 writes the newest entry, so it is read back as entry 1.
    WriteHistoryEntry(0, g);
    RGrepOptions read;
    ReadHistoryEntry(1, read);
    EXPECT_EQ(read, g);
    const QStringList lines = SectionLines(UserSection(QStringLiteral("Search-01")));
    // Attributes are stored as names joined by ';'. On failure the whole file is printed.
    EXPECT_TRUE(lines.contains(QStringLiteral("AttributesExclude='Hidden;System'")))
        << ReadIniText(Path).toStdString();
    // The size with all 64 bits set is written as the largest unsigned 64-bit number.
    EXPECT_TRUE(lines.contains(QStringLiteral("MaxSizeExclude=18446744073709551615")));
}

TEST_F(ProgramSettings, WritingTheNewestEntryShiftsAndKeepsCriteriaUnique) {
    // Tags of the entries 1 to 20 afterwards; 0 stands for the entry just written.
    struct RCase {
        const char* Label;
        quint8 Index;
        int Criteria;
        std::vector<int> Expected;
    };
    // Index 1 writes the newest entry: entries move down one place and an entry with equal
    // criteria is dropped. E.g. criteria 7 turn entries 1 to 6 into 2 to 7 and leave 8 to 20 in
    // place. With no equal entry the last one falls off. Entry 20 is never compared, so criteria
    // 20 behave the same way. Index 0 overwrites entry 1 without shifting or removing, and any
    // other index writes in place.
    const std::vector<RCase> cases{
        {"equal to entry 7", 1, 7, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"equal to entry 1", 1, 1, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"equal to none", 1, 99, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"entry 20 is never compared", 1, 20, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                               10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"entry 0 overwrites entry 1", 0, 99, {0,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                               11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"entry 0 with criteria of entry 7", 0, 7, {0,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                    11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"another entry is written in place", 9, 99, {1,  2,  3,  4,  5,  6,  7,  8,  0,  10,
                                                      11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // Each case starts on a file of its own.
        StartOn(QString::fromLatin1(c.Label) + QStringLiteral(".ini"));
        // Index 0 fills entry 1 without shifting, and entries 2 to 20 are then written in place.
        WriteHistoryEntry(0, Grep(1));
        for (int n = 2; n <= HistoryCount; ++n)
            WriteHistoryEntry(quint8(n), Grep(n));

        const RGrepOptions written = Repeated(c.Criteria);
        WriteHistoryEntry(c.Index, written);
        const std::vector<RGrepOptions> history = History();
        for (int n = 1; n <= HistoryCount; ++n) {
            const int tag = c.Expected[size_t(n - 1)];
            // Tag 0 marks the newly written entry; every other entry must match its original Grep.
            EXPECT_EQ(history[size_t(n - 1)], tag == 0 ? written : Grep(tag)) << "entry " << n;
        }
    }
}

TEST_F(ProgramSettings, CriteriaEqualToTheNewestRenewOnlyTimeStampAndLists) {
    WriteHistoryEntry(0, Grep(1));
    // A criterion key edited by hand to the same value in another spelling stays as it is.
    Ini().SetAsString(QStringLiteral("Search-01.WithSubDirs"), QStringLiteral("1"));
    const RGrepOptions written = Repeated(1);
    // These criteria equal those of entry 1, so only the time stamp and the lists are rewritten,
    // and the hand-edited WithSubDirs text stays '1'.
    WriteHistoryEntry(1, written);
    const QStringList lines = SectionLines(UserSection(QStringLiteral("Search-01")));
    EXPECT_TRUE(lines.contains(QStringLiteral("WithSubDirs='1'"))) << lines.join(' ').toStdString();
    RGrepOptions read;
    ReadHistoryEntry(1, read);
    // The read still equals the written entry, so '1' reads as the value that was written.
    EXPECT_EQ(read, written);
}

TEST_F(ProgramSettings, EntriesOutsideTheHistoryAreNotDefined) {
    RGrepOptions g = Grep(1);
    // Reading accepts history indices 1 to HistoryCount only. Writing also accepts index 0.
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"read 0", [&] { ReadHistoryEntry(0, g); }},
        {"read 21", [&] { ReadHistoryEntry(21, g); }},
        {"write 21", [&] { WriteHistoryEntry(21, g); }},
    };
    for (const auto& [label, call] : calls) {
        SCOPED_TRACE(label);
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EArgumentError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("INI-Eintrag nicht eingerichtet!"));
        }
    }
}

TEST_F(ProgramSettings, UsedHistoryCountStopsAtTheFirstFreeEntry) {
    struct RCase {
        const char* Label;
        std::vector<int> Used;
        quint8 Expected;
    };
    // Counting starts at entry 1 and stops before the first unused entry. With no entry used it
    // still gives 1, and with only entry 2 used it also gives 1.
    const std::vector<RCase> cases{
        {"none", {}, 1},
        {"1 to 3 and 5", {1, 2, 3, 5}, 3},
        {"only 2", {2}, 1},
        {"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 20},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Label);
        StartOn(QString::fromLatin1(c.Label) + QStringLiteral(".ini"));
        for (int n : c.Used)
            WriteHistoryEntry(n == 1 ? 0 : quint8(n), Grep(n));
        EXPECT_EQ(UsedHistoryCount(), c.Expected);
    }
}

TEST_F(ProgramSettings, ExportEncodingIsCreatedOnlyOnRequest) {
    // Without create, the default comes back, and no entry is defined or written.
    EXPECT_EQ(GetExportEncoding(QStringLiteral("JSON"), TEncodingType::etUTF8, false), TEncodingType::etUTF8);
    EXPECT_FALSE(Ini().isEntry(QStringLiteral("Result-Export.JSON-Encoding")));
    EXPECT_FALSE(ReadIniText(Path).contains(QStringLiteral("JSON-Encoding")));

    // With create, the entry is defined with a description, and the default's name is written to
    // the file.
    EXPECT_EQ(GetExportEncoding(QStringLiteral("HTML"), TEncodingType::etUTF8NoBOM, true),
              TEncodingType::etUTF8NoBOM);
    EXPECT_TRUE(SectionLines(UserSection(QStringLiteral("Result-Export")))
                    .contains(QStringLiteral("HTML-Encoding='UTF-8 (ohne BOM)'")));
    EXPECT_EQ(GetIniDef(QStringLiteral("Result-Export.HTML-Encoding")).Description,
              QStringLiteral("letzte Zeichenkodierung für diesen Export"));

    // A stored encoding wins over the default passed in.
    SetExportEncoding(QStringLiteral("HTML"), TEncodingType::etUnicodeBE);
    EXPECT_EQ(GetExportEncoding(QStringLiteral("HTML"), TEncodingType::etANSI, false),
              TEncodingType::etUnicodeBE);
    EXPECT_TRUE(SectionLines(UserSection(QStringLiteral("Result-Export")))
                    .contains(QStringLiteral("HTML-Encoding='UNICODE (Big Endian)'")));

    // Names compare exactly; anything else is the caller's default.
    for (const QString& stored : {QStringLiteral("utf-8 (mit BOM)"), QStringLiteral("UTF-16"), QString()}) {
        SCOPED_TRACE(stored.toStdString());
        Ini().SetAsString(QStringLiteral("Result-Export.HTML-Encoding"), stored);
        EXPECT_EQ(GetExportEncoding(QStringLiteral("HTML"), TEncodingType::etASCII, true),
                  TEncodingType::etASCII);
    }
}

TEST_F(ProgramSettings, AccessorsReadAndWriteTheirOwnKeys) {
    struct RSwitch {
        const char* Entry;
        bool Default;
        std::function<bool()> Get;
        std::function<void(bool)> Set;
    };
    // Each switch starts at its default and is set to the opposite. It must then read back the new
    // value through both the accessor and its raw entry.
    const std::vector<RSwitch> switches{
        {"General.AutoUpdateCheck", true, GetAutoUpdateCheck, SetAutoUpdateCheck},
        {"Result-Export.WithHeader", true, GetExportWithHeader, SetExportWithHeader},
        {"Result-Export.CheckFilter", true, GetExportCheckFilter, SetExportCheckFilter},
        {"Result-Export.CheckSelection", false, GetExportCheckSelection, SetExportCheckSelection},
        {"Result-Export.CheckColumns", true, GetExportCheckColumns, SetExportCheckColumns},
        {"Result-Export.UseFieldnames", true, GetExportUseFieldnames, SetExportUseFieldnames},
    };
    for (const RSwitch& s : switches) {
        SCOPED_TRACE(s.Entry);
        EXPECT_EQ(s.Get(), s.Default);
        s.Set(!s.Default);
        EXPECT_EQ(Ini().GetAsBoolean(QString::fromLatin1(s.Entry)), !s.Default);
        EXPECT_EQ(s.Get(), !s.Default);
    }

    SetResultFilterList(QStringLiteral("a;b"));
    SetResultSearchList(QStringLiteral("c"));
    EXPECT_EQ(Ini().GetAsString(QStringLiteral("Result-Form.FilterList")), QStringLiteral("a;b"));
    EXPECT_EQ(Ini().GetAsString(QStringLiteral("Result-Form.SearchList")), QStringLiteral("c"));
    EXPECT_EQ(GetResultFilterList(), QStringLiteral("a;b"));
    EXPECT_EQ(GetResultSearchList(), QStringLiteral("c"));

    // The flag picks the key: true selects the SearchColumns key and false the SearchTextColumns
    // key of the given view type.
    SetInvisibleColumns(TViewType::vtFlat, true, QStringLiteral("Size"));
    SetInvisibleColumns(TViewType::vtFlat, false, QStringLiteral("Path"));
    EXPECT_EQ(Ini().GetAsString(QStringLiteral("Result-Form.Invisible-SearchColumns-Flat")),
              QStringLiteral("Size"));
    EXPECT_EQ(Ini().GetAsString(QStringLiteral("Result-Form.Invisible-SearchTextColumns-Flat")),
              QStringLiteral("Path"));
    EXPECT_EQ(GetInvisibleColumns(TViewType::vtFlat, true), QStringLiteral("Size"));
    // Other view types keep their default "1,5,7".
    EXPECT_EQ(GetInvisibleColumns(TViewType::vtTree, true), QStringLiteral("1,5,7"));

    EXPECT_EQ(GetViewType(), TViewType::vtList);
    SetViewType(TViewType::vtTree);
    // The view type is stored as a byte, and vtTree is stored as 2.
    EXPECT_EQ(Ini().GetAsByte(QStringLiteral("Result-Form.ViewType")), 2);
    EXPECT_EQ(GetViewType(), TViewType::vtTree);
    // An unknown stored number reads as vtList.
    Ini().SetAsByte(QStringLiteral("Result-Form.ViewType"), 7);
    EXPECT_EQ(GetViewType(), TViewType::vtList);

    SetExportFileName(QStringLiteral("CSV_Colon"), QStringLiteral("/tmp/liste.csv"));
    EXPECT_EQ(Ini().GetAsString(QStringLiteral("Result-Export.CSV_Colon")), QStringLiteral("/tmp/liste.csv"));
    EXPECT_EQ(GetExportFileName(QStringLiteral("CSV_Colon")), QStringLiteral("/tmp/liste.csv"));
    // An export key that was never set reads as empty text.
    EXPECT_EQ(GetExportFileName(QStringLiteral("CSV_SemiColon")), QString());
}

TEST_F(ProgramSettings, WindowStoredMinimizedComesBackNormal) {
    const QRect desktop(0, 0, 1920, 1080);
    RFormGeometry form;
    form.Name = QStringLiteral("fmResult");
    form.ClassName = QStringLiteral("TfmResult");
    form.Bounds = QRect(100, 80, 520, 360);
    form.ClientSize = QSize(500, 330);
    form.State = TWindowState::wsMinimized;
    SaveFormSize(form, true, desktop);

    RFormGeometry loaded = form;
    // The state is preset to maximized, so the check shows that the minimized state came from the
    // file and was turned into normal.
    loaded.State = TWindowState::wsMaximized;
    ASSERT_TRUE(LoadFormSize(loaded, RScreenAreas{desktop, desktop, desktop}));
    // The client size comes back as stored.
    EXPECT_EQ(loaded.State, TWindowState::wsNormal);
    EXPECT_EQ(loaded.ClientSize, QSize(500, 330));
}

TEST_F(ProgramSettings, TheSettingsFileIsTheOneToOpen) {
    // The settings file name is the file of provider 0.
    EXPECT_EQ(IniFileName(), Path);
    QString opened;
    // OpenIniFile passes the file to the callback and returns the callback's result.
    EXPECT_EQ(OpenIniFile([&](const QString& file) {
                  opened = file;
                  return QStringLiteral("Fehler");
              }),
              QStringLiteral("Fehler"));
    EXPECT_EQ(opened, Path);
}

} // namespace
} // namespace Ostwerk
