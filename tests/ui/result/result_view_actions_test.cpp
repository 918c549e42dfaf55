/*
 * Drives the result view through keys, mouse clicks, the context menu and model checks, with the
 * shell actions replaced by recorders so that each open, show or open-with lands as one text in
 * ShellCalls. Table tests call Restart and Start for each case and then focus or select nodes by
 * their caption. Tests that send real input show the window and size the tree first, so rows have
 * a place on screen to hit. The last test runs the open-with chooser on a path that does not
 * exist.
 */
#include "result_view_fixture.h"
#include "ui/result/open_with.h"
#include "ui/result/result_paths.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

namespace Ostwerk {
namespace {

using Testing::FileAt;
using Testing::SampleTree;

// Adds helpers to make one node, found by caption, the only focused one and to find a menu entry
// by its visible text.
class ResultActions : public Testing::ResultViewFixture {
protected:
    // The selection is cleared first so the node ends up as the only selected and focused row.
    void Focus(const QString& caption) {
        Tree->clearSelection();
        Tree->SelectedAndFocused(NodeNamed(caption));
    }
    // Compares against the text with "&" removed, since Qt marks shortcut letters that way; when
    // nothing matches it records a test failure and returns null.
    QAction* Entry(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions())
            if (QString(action->text()).remove(QLatin1Char('&')) == text) return action;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
};

TEST_F(ResultActions, EnterAndDoubleClickShowOrOpenTheFocusedNode) {
    struct RCase {
        const char* Name;
        QString Focused;
        bool DoubleClick;
        Qt::KeyboardModifiers Modifiers;
        QStringList Calls;
    };
    // Enter shows in the file manager, Shift opens with the file's program, Ctrl does nothing, and
    // a folder can only be shown, never opened.
    const RCase cases[] = {
        {"Enter shows the file in the file manager",
         "b.txt",
         false,
         Qt::NoModifier,
         {"zeigen /home/anna/b.txt"}},
        {"Shift+Enter opens it with its program",
         "b.txt",
         false,
         Qt::ShiftModifier,
         {"öffnen /home/anna/b.txt"}},
        {"Ctrl+Enter does nothing", "b.txt", false, Qt::ControlModifier, {}},
        {"Enter on a folder shows the folder", "anna", false, Qt::NoModifier, {"zeigen /home/anna"}},
        {"Shift+Enter on a folder opens nothing", "anna", false, Qt::ShiftModifier, {}},
        {"double click shows", "c.txt", true, Qt::NoModifier, {"zeigen /home/bert/tief/c.txt"}},
        {"Shift and double click opens", "c.txt", true, Qt::ShiftModifier, {"öffnen /home/bert/tief/c.txt"}},
    };
    // Shown once so key and mouse events reach a visible tree in every case.
    Window.show();
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a new tree and an empty ShellCalls, so calls from an earlier case can't
        // be counted.
        Restart();
        Tree->show();
        Tree->resize(900, 300);
        Start(TViewType::vtTree, SampleTree());
        Focus(c.Focused);
        if (c.DoubleClick) {
            // The double click goes to the center of the row's visual rect, which only has a place
            // once the tree is shown and sized.
            const QPoint where = Tree->visualRect(Tree->Model()->IndexOf(NodeNamed(c.Focused))).center();
            QTest::mouseDClick(Tree->viewport(), Qt::LeftButton, c.Modifiers, where);
        } else {
            QTest::keyClick(Tree, Qt::Key_Return, c.Modifiers);
        }
        EXPECT_EQ(ShellCalls, c.Calls);
    }
}

TEST_F(ResultActions, ContextMenuActsOnTheSelection) {
    Start(TViewType::vtTree, SampleTree());
    // Selects the rows from a.png to b.txt; with two files "Öffnen mit..." is disabled while
    // "Öffnen" stays enabled.
    Tree->SelectNodes(NodeNamed("a.png"), NodeNamed("b.txt"), false);
    std::unique_ptr<QMenu> twoFiles(View->CreateContextMenu(nullptr));
    EXPECT_TRUE(Entry(*twoFiles, "Öffnen")->isEnabled());
    EXPECT_FALSE(Entry(*twoFiles, "Öffnen mit...")->isEnabled()) << "one file at a time";
    Entry(*twoFiles, "Pfad kopieren")->trigger();
    // Copying the path joins the two full names with CR LF and adds no line break at the end.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/home/anna/a.png\r\n/home/anna/b.txt"));
    Entry(*twoFiles, "Öffnen")->trigger();
    // Opening acts on each selected file in turn, in row order.
    EXPECT_EQ(ShellCalls, (QStringList{"öffnen /home/anna/a.png", "öffnen /home/anna/b.txt"}));

    // The record is cleared so only the calls from the single-file menu are checked next.
    ShellCalls.clear();
    Focus("c.txt");
    std::unique_ptr<QMenu> oneFile(View->CreateContextMenu(nullptr));
    Entry(*oneFile, "Öffnen mit...")->trigger();
    Entry(*oneFile, "Im Dateimanager anzeigen")->trigger();
    EXPECT_EQ(ShellCalls, (QStringList{"mit /home/bert/tief/c.txt", "zeigen /home/bert/tief/c.txt"}));

    // A folder can be shown in the file manager but not opened with a chosen program.
    Focus("anna");
    std::unique_ptr<QMenu> folder(View->CreateContextMenu(nullptr));
    EXPECT_FALSE(Entry(*folder, "Öffnen mit...")->isEnabled());
    EXPECT_TRUE(Entry(*folder, "Im Dateimanager anzeigen")->isEnabled());
}

TEST_F(ResultActions, OpeningIsOfferedForAHandfulOfItemsOnly) {
    std::vector<RFile> files;
    // Sixteen files d00 to d15, the number padded to two digits so that caption order and number
    // order agree.
    for (int i = 0; i < 16; ++i)
        files.push_back(FileAt("/viele", QStringLiteral("d%1.txt").arg(i, 2, 10, QChar('0'))));
    Start(TViewType::vtList, files);
    Tree->SelectNodes(NodeNamed("d00.txt"), NodeNamed("d14.txt"), false);
    // Fifteen selected rows still allow opening; with sixteen the entry is disabled.
    std::unique_ptr<QMenu> fifteen(View->CreateContextMenu(nullptr));
    EXPECT_TRUE(Entry(*fifteen, "Öffnen")->isEnabled());
    Tree->SelectNodes(NodeNamed("d00.txt"), NodeNamed("d15.txt"), false);
    std::unique_ptr<QMenu> sixteen(View->CreateContextMenu(nullptr));
    EXPECT_FALSE(Entry(*sixteen, "Öffnen")->isEnabled());
}

TEST_F(ResultActions, ModelStaysConsistentWhileFilesArriveSortAndFilterInEveryView) {
    const std::vector<std::vector<RFile>> batches{
        {FileAt("/a", "x1"), FileAt("/a/b", "x2"), FileAt("/a/b/c", "x3")},
        {FileAt("/a", "x4"), FileAt("/a/d", "x5"), FileAt("/z", "x6"), FileAt("/a/b/c", "x7")},
        {FileAt("/", "x8")},
    };
    for (TViewType type : {TViewType::vtList, TViewType::vtFlat, TViewType::vtTree}) {
        SCOPED_TRACE(int(type));
        Restart();
        // The model tester is created before Start and fails fatally, so any inconsistent model
        // signal while files arrive aborts the test.
        auto tester = std::make_unique<QAbstractItemModelTester>(
            Tree->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        Start(type, {});
        Tree->SetEmptyListMessage(QStringLiteral("< suchen >"));
        for (const auto& batch : batches) {
            // The count before the batch, passed as the start index so the new nodes refer to the
            // records just appended.
            const int first = Files.GetCount();
            // Each batch is added between BeginUpdate and EndUpdate, as during a search, and
            // pending events are run after it.
            Tree->BeginUpdate();
            Files.AddRange(batch);
            View->AddFileNodes(batch, first);
            Tree->EndUpdate();
            QCoreApplication::processEvents();
        }
        // Eight files in all, one of them directly under the root path.
        View->RefreshView({}, {}, true, true, true);
        int files = 0;
        for (TNode node = Tree->Model()->First(); node != NoNode; node = Tree->Model()->Next(node)) {
            EXPECT_TRUE(Tree->Model()->IndexOf(node).isValid()) << "every node is shown";
            files += Tree->Model()->NodeType(node) == ntFile;
        }
        EXPECT_EQ(files, 8);
        Tree->DoFilter(QStringLiteral("x7"));
        EXPECT_EQ(View->NodeFilenames(false, false), QStringList{"/a/b/c/x7"});
        // A sort by file name and a switch to another view type must both keep the filter that
        // shows only x7.
        emit Tree->header()->sectionClicked(rsFile);
        View->SetViewType(type == TViewType::vtTree ? TViewType::vtList : TViewType::vtTree);
        EXPECT_EQ(View->NodeFilenames(false, false), QStringList{"/a/b/c/x7"})
            << "the filter holds after a switch";
        // Cancelling the filter brings back all eight file names.
        Tree->DoFilterCancel();
        EXPECT_EQ(View->NodeFilenames(false, false).size(), 8);
    }
}

// Shift+F10 must bring up the same row menu as the menu key; it is found as a child of the tree
// and waited for up to two seconds.
TEST_F(ResultActions, ShiftF10OpensTheRowMenuAsTheMenuKeyDoes) {
    Window.show();
    Restart();
    Tree->show();
    Tree->resize(900, 300);
    Start(TViewType::vtList, SampleTree());
    Focus("b.txt");
    Tree->setFocus();
    QTest::keyClick(Tree, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = Tree->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    EXPECT_NE(Entry(*menu, "Öffnen"), nullptr);
    menu->close();
}

// The first visible message box among the top-level widgets, or null when none is shown.
QMessageBox* ShownMessage() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    return nullptr;
}

TEST_F(ResultActions, TheEnterThatClosesAnErrorMessageDoesNotOpenItAgain) {
    Window.show();
    Restart();
    Tree->show();
    Tree->resize(900, 300);
    Start(TViewType::vtList, SampleTree());
    // The show action records the call and returns an error text, which the view then shows in a
    // message box.
    View->OnShowInExplorer = [this](const QString& name) {
        Record(QStringLiteral("zeigen "), name);
        return QStringLiteral("Die Datei ist nicht (mehr) vorhanden.");
    };
    Focus("b.txt");
    QTest::keyClick(Tree, Qt::Key_Return);
    QMessageBox* box = ShownMessage();
    ASSERT_NE(box, nullptr);
    // Enter goes down in the message and closes it; it comes up again over the list.
    QTest::keyPress(box, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([] { return ShownMessage() == nullptr; }, 5000));
    // The release of that key lands on the tree after the box has closed and must not start a
    // second show.
    QTest::keyRelease(Tree, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownMessage(), nullptr) << "no second message";
    EXPECT_EQ(ShellCalls.size(), 1);
    // A fresh press and release acts again, so only the leftover release is ignored.
    QTest::keyClick(Tree, Qt::Key_Return);
    EXPECT_EQ(ShellCalls.size(), 2) << "a new Enter acts again";
    // The second Enter brings up the error box again; it is closed so it stays out of later tests.
    if (QMessageBox* again = ShownMessage()) again->close();
}

// For a missing file the chooser returns the message text instead of asking for a program.
TEST(OpenWith, MissingFileIsReportedWithoutAsking) {
    EXPECT_EQ(OpenWithChooser(QStringLiteral("/gibt/es/nicht.txt")),
              QStringLiteral("Die Datei wurde nicht gefunden: /gibt/es/nicht.txt"));
}

} // namespace
} // namespace Ostwerk
