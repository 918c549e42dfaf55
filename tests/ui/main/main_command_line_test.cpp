/*
 * Tests how command-line options apply to the main form on top of a search loaded from history.
 * Before opening the form, the fixture writes history entry 1 with a 1 MB maximum size, an
 * exclusion end date and the ReadOnly attribute, so a case can tell an overridden value from a
 * kept one. Each table case rebuilds the form, applies its arguments through ApplyCommandLine and
 * reads one control back as text.
 */
#include "main_form_fixture.h"

#include "base/cmd_line_list.h"

#include <QAction>
#include <QDateEdit>
#include <functional>

namespace Ostwerk::Test {
namespace {

class MainCommandLineTest : public MainFormTest {
protected:
    // The entry is written before Open so the form loads it at start-up.
    MainCommandLineTest() {
        RGrepOptions entry = HistoryEntry(Data);
        entry.SearchOptions.MaxSizeInclude = 1024 * 1024;
        entry.SearchOptions.DateEndExclude = EncodeDateTime(QDate(2020, 1, 1));
        entry.SearchOptions.AttributesInclude = {TFileAttribute::ReadOnly};
        WriteHistoryEntry(1, entry);
        Open();
    }

    void Apply(const QStringList& arguments) { Form->ApplyCommandLine(TCmdLineList(arguments)); }

    // Returns the ISO date when the picker is checked and "-" otherwise.
    QString PickerText(const char* name) const {
        TqimDatePicker* picker = Picker(name);
        return picker->Checked() ? picker->DateEdit()->date().toString(Qt::ISODate) : QStringLiteral("-");
    }
    // One character per check box, in the fixed order: subdirectories, case include, case exclude,
    // whole word include, whole word exclude.
    QString Switches() const {
        QString text;
        for (const char* name : {"ckWithSubDirs", "ckCaseSensitiveInclude", "ckCaseSensitiveExclude",
                                 "ckWholeWordInclude", "ckWholeWordExclude"})
            text += Box(name)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        return text;
    }
};

TEST_F(MainCommandLineTest, OptionsOverrideTheLoadedSearch) {
    const QString report = Tree.AddFile(QStringLiteral("data/bericht.txt"), "x");
    struct RCase {
        QStringList Arguments;
        std::function<QString()> Read;
        QString Expected;
    };
    auto text = [this](const char* name) { return [this, name] { return Combo(name)->currentText(); }; };
    auto listText = [this](const char* name) { return [this, name] { return List(name)->Text(); }; };
    auto picker = [this](const char* name) { return [this, name] { return PickerText(name); }; };
    // Subdirectories are on in the loaded search, so "10110" keeps that flag. "nein", "0" and a
    // bare key without a value turn a switch off, while "ja", "true", "1", "yes" and "W" turn it
    // on. The prefixes "/", "--" and "-" are all accepted.
    auto switches = [this] { return Switches(); };
    // A file given as the path becomes its folder plus a file mask of its name. A folder keeps the
    // mask "*.*", and an explicit fileinclude wins over the file's name. Path lists read back
    // sorted with their quotes, as "src;lib" gives "lib;src".
    auto pathAndMask = [this] {
        return List("cbPaths")->Text() + QLatin1Char('|') + List("cbFileIncludeMask")->Text();
    };
    // Sizes map to the list's entries: a minimum of 5000 bytes shows the 1 KB entry and a maximum
    // of 5000 shows the 10 KB entry. Zero or a non-number shows "<alle>", and a value beyond every
    // entry leaves the loaded 1 MB. Attribute names ignore case, take both separators and drop
    // unknown names. Dates are read in ISO or day.month.year form with any time cut off, while 0
    // or unreadable text unchecks the picker.
    const RCase cases[]{
        {{"sizemininclude=5000"}, text("cbMinSizeInclude"), "    1 KB"},
        {{"sizemaxinclude=5000"}, text("cbMaxSizeInclude"), "  10 KB"},
        {{"sizemaxinclude=0"}, text("cbMaxSizeInclude"), "<alle>"},
        {{"sizemininclude=abc"}, text("cbMinSizeInclude"), "<alle>"},
        {{"sizeminexclude=1073741824"}, text("cbMinSizeExclude"), "    1 GB"},
        {{"sizemaxexclude=1"}, text("cbMaxSizeExclude"), "    1 B"},
        {{"sizemaxinclude=999999999999999999"}, text("cbMaxSizeInclude"), "    1 MB"}, // beyond every entry
        {{"attributinclude=hidden,SYSTEM"}, listText("cbAttributesInclude"), "Hidden;System"},
        {{"attributexclude=Archive;;nonsense"}, listText("cbAttributesExclude"), "Archive"},
        {{"attributinclude="}, listText("cbAttributesInclude"), ""},
        {{"datestartinclude=2024-03-05"}, picker("dpDateStartInclude"), "2024-03-05"},
        {{"datestartinclude=05.03.2024"}, picker("dpDateStartInclude"), "2024-03-05"},
        {{"dateendexclude=0"}, picker("dpDateEndExclude"), "-"},
        {{"dateendexclude=gestern"}, picker("dpDateEndExclude"), "-"},
        {{"dateendinclude=2023-12-24T10:00:00"}, picker("dpDateEndInclude"), "2023-12-24"},
        {{"subdirs=nein"}, switches, "00000"},
        {{"subdirs=0"}, switches, "00000"},
        {{"subdirs"}, switches, "00000"},
        {{"/SubDirs=ja", "--sensitiveinclude=true", "-wholewordexclude=1"}, switches, "11001"},
        {{"sensitiveexclude=yes", "wholewordinclude=W"}, switches, "10110"},
        {{"paths=" + report}, pathAndMask, Data + "|bericht.txt"},
        {{"paths=" + Data}, pathAndMask, Data + "|*.*"},
        {{"paths="}, pathAndMask, Data + "|*.*"},
        {{"paths=" + report, "fileinclude=*.log"}, pathAndMask, Data + "|*.log"},
        // Quotes around a folder reach the path list, which keeps its separators.
        {{"paths=\"/data/x;y\""}, pathAndMask, "\"/data/x;y\"|*.*"},
        {{"paths=/srv;\"/data/Projekte,alt\""}, pathAndMask, "\"/data/Projekte,alt\";/srv|*.*"},
        {{"pathinclude=src;lib", "pathexclude=.git"},
         [this] {
             return List("cbPathIncludeMask")->Text() + QLatin1Char('|') + List("cbPathExcludeMask")->Text();
         },
         "lib;src|.git"},
        {{"fileexclude=*.bak", "unknown=1"}, listText("cbFileExcludeMask"), "*.bak"},
        {{"searchinclude=alpha", "replace=omega"},
         [this] {
             // Together with a search text, a replace text turns the replace check box on.
             return Combo("cbSearchInclude")->currentText() + QLatin1Char('|') +
                    Combo("cbReplace")->currentText() + QLatin1Char('|') +
                    (Box("ckWithReplace")->isChecked() ? "an" : "aus");
         },
         "alpha|omega|an"},
        {{"replace=omega"},
         [this] {
             // A replace text on its own is not taken, and the check box stays off.
             return Combo("cbReplace")->currentText() + QLatin1Char('|') +
                    (Box("ckWithReplace")->isChecked() ? "an" : "aus");
         },
         "|aus"},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(QLatin1Char(' ')).toStdString());
        // Deleting and reopening the form makes each case start from the loaded history entry
        // rather than from the previous case's changes.
        delete Form.data();
        Open();
        Apply(c.Arguments);
        EXPECT_EQ(c.Read(), c.Expected);
    }
}

TEST_F(MainCommandLineTest, SearchTextsEnableTheirOptionsAndInvalidPathsDisableStart) {
    // The exclusion text enables its case option. The wildcard makes the path list invalid, which
    // disables the start button.
    Apply({QStringLiteral("searchexclude=beta"), QStringLiteral("paths=/tmp/*")});
    EXPECT_TRUE(Box("ckCaseSensitiveExclude")->isEnabled());
    EXPECT_EQ(Combo("cbSearchExclude")->itemText(0), QStringLiteral("beta")) << "committed into its list";
    EXPECT_FALSE(StartButton()->isEnabled());
}

} // namespace
} // namespace Ostwerk::Test
