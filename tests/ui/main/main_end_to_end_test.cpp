/*
 * Runs one complete search from the main window. Ten files are written under the fixture's data
 * folder, and every file but one fails exactly one criterion. The criteria go in through
 * ApplyCommandLine, and a click on the start button opens a result window. The test waits for that
 * window's search to end and collects the leaf rows of its tree model. It then checks the listed
 * files, the finished status text, and the criteria stored as history entry 1.
 */
#include "main_form_fixture.h"

#include "base/cmd_line_list.h"
#include "ui/components/virtual_string_tree.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>

namespace Ostwerk::Test {
namespace {

// Every kind of criterion, given on the command line, reaches the search through the window: of
// the fixture's files exactly one passes them all.
TEST_F(MainFormTest, EveryKindOfCriterionTakesPartInTheSearchStartedFromTheWindow) {
    const QDateTime recent(QDate(2024, 6, 1), QTime(12, 0));
    // The file is opened before its modification time is set, because QFileDevice::setFileTime
    // works only on an open file; the time lets the date criterion tell the files apart.
    auto add = [&](const char* name, const QByteArray& content, const QDateTime& written) {
        QFile file(Tree.AddFile(QString::fromLatin1(name), content));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    };
    // The only file meeting every criterion: it lies under keep, has a txt name, holds the word
    // with matching case, and is small, recent and not hidden.
    add("data/keep/treffer.txt", "Der Grenzwert ist erreicht", recent);
    add("data/keep/liste.log", "Grenzwert", recent);                                  // file exclude mask
    add("data/keep/klein.txt", "grenzwert", recent);                                  // case-sensitive text
    add("data/keep/teil.txt", "Grenzwertig", recent);                                 // whole word
    add("data/keep/entwurf.txt", "Grenzwert im Entwurf", recent);                     // exclude text
    add("data/keep/alt.txt", "Grenzwert", QDateTime(QDate(2019, 5, 1), QTime(9, 0))); // date
    // 20000 bytes of filler put this file above the 10000-byte limit given by sizemaxinclude.
    add("data/keep/gross.txt", "Grenzwert " + QByteArray(20000, 'x'), recent);        // size
    add("data/keep/.versteckt.txt", "Grenzwert", recent);                             // attribute
    add("data/.git/intern.txt", "Grenzwert", recent);                                 // path exclude mask
    add("data/anderes/fremd.txt", "Grenzwert", recent);                               // path include mask

    Open();
    // Each key=value string sets one criterion in the window. subdirs=1 is needed because all the
    // files lie in folders below data.
    Form->ApplyCommandLine(TCmdLineList(QStringList{
        "paths=" + Data, "subdirs=1", "pathinclude=keep", "pathexclude=.git", "fileinclude=*.txt;*.log",
        "fileexclude=*.log", "attributexclude=hidden", "datestartinclude=2020-01-01", "sizemaxinclude=10000",
        "searchinclude=Grenzwert", "sensitiveinclude=1", "wholewordinclude=1", "searchexclude=entwurf"}));
    QTest::mouseClick(StartButton(), Qt::LeftButton);

    ASSERT_EQ(TfmResult::Windows().size(), 1);
    TfmResult* window = TfmResult::Windows().first();
    // The search runs after the click returns, so its end is polled for up to ten seconds before
    // the model is read.
    ASSERT_TRUE(QTest::qWaitFor([window] { return !window->IsSearchRunning(); }, 10000));
    const TqimTreeModel* model = window->findChild<TqimVirtualStringTree*>(QStringLiteral("vt"))->Model();
    QStringList found;
    // Rows with children are skipped, so only leaf rows are collected, with their first column as
    // the file name.
    for (TNode node = model->First(); node != NoNode; node = model->Next(node))
        if (!model->HasChildren(node)) found << model->CellText(node, 0);
    EXPECT_EQ(found, QStringList{QStringLiteral("treffer.txt")});
    EXPECT_TRUE(
        window->findChild<QLabel*>(QStringLiteral("lbTime"))->text().endsWith(QStringLiteral(" - Fertig")));
    EXPECT_EQ(Entry(1).SearchOptions.SearchExclude, QStringLiteral("entwurf"))
        << "the start stored the criteria";
}

} // namespace
} // namespace Ostwerk::Test
