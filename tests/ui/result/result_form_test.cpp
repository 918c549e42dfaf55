/*
 * Drives result windows through their life against a small temporary tree: the criteria summary
 * Prepare builds, a search run to its end, cancelling, repeating, closing mid-run, copying, the
 * popup menu and the shared filter history. Settings go to an ini file in a temporary folder.
 * Every window comes from NewWindow, so TearDown can close it. THeldWorkers hands the window a
 * thread pool whose workers are all blocked, so a started search stays running until Release.
 * Labels, rows and the protocol are read back through object names and Ctrl+P, as a user would see
 * them.
 */
#include "ui/result/result_form.h"

#include "engine/search_thread.h"
#include "settings/ini_mem_file_provider.h"
#include "settings/settings_defs.h"
#include "support/find_child.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"
#include "ui/components/virtual_string_tree.h"
#include "ui/result/protocol_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Test::Child;
using Test::TTempTree;

constexpr int Patience = 20000; // ms a search of a fixture tree may take on a loaded machine

// Returns an empty string when there is no such label, so a missing label fails the comparison
// instead of crashing.
QString Text(const QWidget* window, const char* label) {
    const QLabel* child = Child<QLabel>(window, label);
    return child ? child->text() : QString();
}

// A panel counts as shown when it exists and has not been hidden; a missing panel counts as not
// shown.
bool Shown(const QWidget* window, const char* panel) {
    const QWidget* child = Child<QWidget>(window, panel);
    return child && !child->isHidden();
}

// The key goes where the user's key goes: to the control with the focus.
void Key(TfmResult* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Falls back to the window itself when no control has the focus.
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key, modifiers);
}

// Sorted, so comparisons don't depend on the list's own sort order or on the order in which
// results arrived.
QStringList RowTexts(const TfmResult* window) {
    const TqimTreeModel* model = Child<TqimVirtualStringTree>(window, "vt")->Model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->data(model->index(row, 0)).toString();
    texts.sort();
    return texts;
}

// Only the drop-down entries, in their order; the edit text is not included.
QStringList HistoryOf(const QComboBox* field) {
    QStringList entries;
    for (int i = 0; i < field->count(); ++i)
        entries << field->itemText(i);
    return entries;
}

// Dialogs and message boxes the window opens are not returned to the test. This finds the first
// visible one of type T, or null if there is none.
template <typename T> T* OpenTopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) return found;
    return nullptr;
}

// The protocol as Ctrl+P shows it.
QStringList ProtocolLines(TfmResult* window) {
    // The dialog is closed and deleted at once, so a later call reads a fresh protocol rather than
    // a stale dialog. The result is empty if no dialog appeared.
    Key(window, Qt::Key_P, Qt::ControlModifier);
    TformDlgMemo* dialog = OpenTopLevel<TformDlgMemo>();
    if (!dialog) return {};
    const QStringList lines = dialog->Lines();
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return lines;
}

// Counts lines with the given prefix, for example to prove that a run ended as cancelled exactly
// once.
qsizetype LinesStartingWith(const QStringList& lines, const QString& start) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const QString& line) { return line.startsWith(start); });
}

// The window's searches run on a pool of their own whose workers are all occupied, so that a search
// stays running until Release.
class THeldWorkers {
public:
    // Starts Count tasks that each block on FGate. The wait until all have started ensures the
    // pool has no free worker when the window receives it, so a search started afterwards cannot
    // proceed.
    explicit THeldWorkers(TfmResult* aWindow) : FWindow(aWindow) {
        FPool.setMaxThreadCount(Count);
        for (int i = 0; i < Count; ++i)
            FPool.start([this] {
                ++FStarted;
                FGate.acquire();
            });
        EXPECT_TRUE(QTest::qWaitFor([this] { return FStarted == Count; }, Patience));
        FWindow->SetWorkerPool(&FPool);
    }
    ~THeldWorkers() {
        // Released first, because a search waiting for a worker could never end otherwise.
        Release();
        // The search stops using the pool before the pool goes.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !FWindow || !FWindow->IsSearchRunning(); }, Patience));
        if (FWindow) FWindow->SetWorkerPool(nullptr);
    }
    // Only the first call frees the gate, so the semaphore gets one permit per blocked task.
    void Release() {
        if (FReleased) return;
        FReleased = true;
        FGate.release(Count);
    }
    bool Released() const { return FReleased; }

private:
    static constexpr int Count = 2;
    // Goes null once the window is deleted, so the destructor won't touch a window a test has
    // already closed.
    const QPointer<TfmResult> FWindow;
    QSemaphore FGate;
    // Atomic because the pool threads increment it while the GUI thread reads it.
    std::atomic<int> FStarted{0};
    bool FReleased = false;
    QThreadPool FPool; // first to go: it waits for its tasks
};

class ResultWindow : public testing::Test {
protected:
    // The filter and search histories are emptied so that no test sees another's entries. a.txt,
    // c.log and sub/d.txt contain "Treffer" once, twice and once; b.txt doesn't contain it, and
    // sub/e.dat is empty. That makes five files in two folders.
    void SetUp() override {
        auto store = std::dynamic_pointer_cast<TIniMemFileProvider>(Ini().Provider(0));
        store->SetFilename(FSettingsFolder.Path(QStringLiteral("fyndra.ini")));
        RegisterSettings();
        SetViewType(TViewType::vtList);
        SetResultFilterList({});
        SetResultSearchList({});
        FTree.AddFile(QStringLiteral("a.txt"), "eins Treffer zwei");
        FTree.AddFile(QStringLiteral("b.txt"), "nichts");
        FTree.AddFile(QStringLiteral("c.log"), "Treffer Treffer");
        FTree.AddFile(QStringLiteral("sub/d.txt"), "Treffer");
        FTree.AddFile(QStringLiteral("sub/e.dat"));
    }
    void TearDown() override {
        // Windows already deleted, for example after close, are null and skipped.
        for (const QPointer<TfmResult>& window : FWindows)
            if (window) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every window is recorded so TearDown can close the ones a test left open.
    TfmResult* NewWindow() {
        auto* window = new TfmResult();
        FWindows << window;
        return window;
    }

    // By default every folder and every file name with a dot is searched. The optional set adjusts
    // the search options before they are returned.
    RGrepOptions Criteria(const std::function<void(RSearchOptions&)>& set = {}) const {
        RGrepOptions options;
        options.SearchOptions.Paths = FTree.Root();
        options.SearchOptions.PathIncludeMask = QStringLiteral("*");
        options.SearchOptions.FileIncludeMask = QStringLiteral("*.*");
        if (set) set(options.SearchOptions);
        return options;
    }

    // Runs the search to its end.
    TfmResult* Run(const RGrepOptions& options) {
        TfmResult* window = NewWindow();
        window->Start(options);
        // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT; a
        // timeout is reported and the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->IsSearchRunning(); }, Patience));
        return window;
    }

    TTempTree FSettingsFolder;
    TTempTree FTree;
    QList<QPointer<TfmResult>> FWindows;
};

TEST_F(ResultWindow, ASearchShowsItsCountersTimeAndFiles) {
    struct RCase {
        const char* Name;
        std::function<void(RSearchOptions&)> Set;
        QStringList Rows;
        std::vector<std::pair<const char*, const char*>> Labels;
        const char* TimeStart;
        const char* TimeEnd;
    };
    // The labels with a leading minus show how many were dropped. In "names", *.txt drops c.log
    // and sub/e.dat: 5 found minus 2 leaves 3 allowed. With mask a.txt, 4 are dropped and 1 stays;
    // its content check drops none and finds one occurrence. Without subfolders only the root is
    // searched, giving 1 folder and 3 files.
    const RCase cases[] = {
        {"names",
         [](RSearchOptions& o) { o.FileIncludeMask = QStringLiteral("*.txt"); },
         {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("d.txt")},
         {{"lbDirectoriesFound", "2"},
          {"lbDirectoriesAllowed", "2"},
          {"lbFilesFound", "5"},
          {"lbFileIncludeMasks", "-2"},
          {"lbFilesAllowed", "3"},
          {"lbErrorFiles", "-0"}},
         "3 Dateien - ",
         " Sekunden - Fertig"},
        {"one occurrence",
         [](RSearchOptions& o) {
             o.FileIncludeMask = QStringLiteral("a.txt");
             o.SearchInclude = QStringLiteral("treffer");
         },
         {QStringLiteral("a.txt")},
         {{"lbFilesFound", "5"},
          {"lbFileIncludeMasks", "-4"},
          {"lbFilesAllowed", "1"},
          {"lbContentInclude", "-0"}},
         "1 Datei - ",
         " Sekunden - 1 Fundstelle - Fertig"},
        {"without subdirectories",
         [](RSearchOptions& o) { o.WithSubDirs = false; },
         {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.log")},
         {{"lbDirectoriesFound", "1"},
          {"lbDirectoriesAllowed", "(ohne Unterverzeichnisse)"},
          {"lbFilesFound", "3"}},
         "3 Dateien - ",
         " Sekunden - Fertig"},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TfmResult* window = Run(Criteria(c.Set));
        EXPECT_EQ(RowTexts(window), c.Rows);
        for (const auto& [label, text] : c.Labels)
            EXPECT_EQ(Text(window, label), QString::fromUtf8(text)) << label;
        const QString time = Text(window, "lbTime");
        EXPECT_TRUE(time.startsWith(QLatin1String(c.TimeStart))) << time.toStdString();
        EXPECT_TRUE(time.endsWith(QLatin1String(c.TimeEnd))) << time.toStdString();
        // No tasks are left once the run has ended.
        EXPECT_TRUE(Text(window, "lbCountTasks").startsWith(QStringLiteral("0 / ")));
        EXPECT_FALSE(Shown(window, "pnCancel"));
        // The accepted-files row matters only when contents were searched or files failed.
        EXPECT_EQ(Shown(window, "pnFilesAllowed"), Shown(window, "pnSearchInclude"));
        // The protocol must begin with the start of the run and end with its finish.
        const QStringList protocol = ProtocolLines(window);
        ASSERT_FALSE(protocol.isEmpty());
        EXPECT_TRUE(protocol.first().startsWith(QStringLiteral("Start. (")));
        EXPECT_TRUE(protocol.last().startsWith(QStringLiteral("Fertig. (")));
        // Closed each round, so only one window is open at a time.
        window->close();
    }
}

TEST_F(ResultWindow, TheSummaryShowsTheRowsOfTheCriteriaThatRestrict) {
    struct RCase {
        const char* Name;
        std::function<void(RSearchOptions&)> Set;
        const char* Panel;
        bool Shown;
        const char* Label;
        const char* Text;
    };
    // The expected text shows this date with the day first and dots between the parts.
    const TDateTime february = EncodeDateTime(QDate(2023, 2, 1));
    // A case's panel is hidden when its setting restricts nothing. A mask list containing * or *.*
    // is hidden, while a single narrower mask is shown with its text. A replacement without an
    // include text is hidden. Sizes show 10*1024 bytes as 10 KB and 1024*1024 as 1 MB. A text is
    // quoted with its inner quotes doubled, so a"b becomes "a""b".
    const RCase cases[] = {
        {"every file", [](RSearchOptions& o) { o.FileIncludeMask = QStringLiteral("*.txt;*.*"); },
         "pnFileIncludeMask", false, nullptr, nullptr},
        {"text files", [](RSearchOptions& o) { o.FileIncludeMask = QStringLiteral("*.txt"); },
         "pnFileIncludeMask", true, "lbFileIncludeMask", "*.txt"},
        {"every folder", [](RSearchOptions& o) { o.PathIncludeMask = QStringLiteral("src,*"); },
         "pnPathIncludeMasks", false, nullptr, nullptr},
        {"some folders", [](RSearchOptions& o) { o.PathIncludeMask = QStringLiteral("src"); },
         "pnPathIncludeMasks", true, "lbPathIncludeMasks", "src"},
        {"no excluded folders", nullptr, "pnPathExcludeMasks", false, nullptr, nullptr},
        {"excluded folders", [](RSearchOptions& o) { o.PathExcludeMask = QStringLiteral(".git"); },
         "pnPathExcludeMasks", true, "lbPathExcludeMasks", ".git"},
        {"subdirectories", nullptr, "pnWithSubDirs", true, "lbDirectoriesAllowed", "0"},
        {"no subdirectories", [](RSearchOptions& o) { o.WithSubDirs = false; }, "pnWithSubDirs", true,
         "lbDirectoriesAllowed", "(ohne Unterverzeichnisse)"},
        {"no attributes", nullptr, "pnAttributesExclude", false, nullptr, nullptr},
        {"attributes", [](RSearchOptions& o) { o.AttributesExclude = {TFileAttribute::Hidden}; },
         "pnAttributesExclude", true, "lbAttributesExclude", "ohne Hidden-Dateien"},
        {"date", [february](RSearchOptions& o) { o.DateStartInclude = february; }, "pnDateInclude", true,
         "lbDateInclude", "ab 01.02.2023"},
        {"sizes", [](RSearchOptions& o) { o.MinSizeExclude = 10 * 1024, o.MaxSizeExclude = 1024 * 1024; },
         "pnSizeExclude", true, "lbSizeExclude", "10 KB - 1 MB"},
        {"exclusion text", [](RSearchOptions& o) { o.SearchExclude = QStringLiteral("a\"b"); },
         "pnSearchExclude", true, "lbSearchExclude", "\"a\"\"b\""},
        {"exclusion case",
         [](RSearchOptions& o) {
             o.SearchExclude = QStringLiteral("x");
             o.CaseSensitiveExclude = o.WholeWordExclude = true;
         },
         "pnCaseSensitiveExclude", true, "lbCaseSensitiveExclude",
         "(Groß-/Kleinschreibung beachten, nur ganze Wörter)"},
        {"replace without include text", [](RSearchOptions& o) { o.WithReplace = true; }, "pnReplace", false,
         nullptr, nullptr},
        {"replace",
         [](RSearchOptions& o) {
             o.SearchInclude = QStringLiteral("alt");
             o.WithReplace = true;
             o.Replace = QStringLiteral("neu");
         },
         "pnReplace", true, "lbReplace", "\"neu\""},
    };
    // One window serves every case. Each Prepare must therefore set the panels afresh, without
    // relying on a new window's defaults.
    TfmResult* window = NewWindow();
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        window->Prepare(Criteria(c.Set));
        EXPECT_EQ(Shown(window, c.Panel), c.Shown);
        if (c.Label) {
            EXPECT_EQ(Text(window, c.Label), QString::fromUtf8(c.Text));
        }
    }
    // Prepare alone starts nothing: the window shows its starting texts and zero tasks.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Suchergebnis - Fyndra V.3"));
    EXPECT_EQ(Text(window, "lbTime"), QStringLiteral("Starten..."));
    EXPECT_EQ(Text(window, "lbCountTasks"), QStringLiteral("0 / 0"));
    EXPECT_FALSE(window->IsSearchRunning());
}

TEST_F(ResultWindow, EachSummaryRowPlacesCaptionValueAndCountSideBySide) {
    TfmResult* window = NewWindow();
    window->Prepare(Criteria([](RSearchOptions& o) { o.PathExcludeMask = QStringLiteral(".git"); }));
    // Lets pending layout requests run before the geometry is read.
    QCoreApplication::processEvents();
    for (const char* panel : {"pnDirectories", "pnPathExcludeMasks", "pnResult"}) {
        SCOPED_TRACE(panel);
        const auto* row = window->findChild<QWidget*>(QString::fromLatin1(panel));
        ASSERT_TRUE(row);
        // Children are visited in the order findChildren returns them, taken here as left to
        // right. Each must start at or after the previous one's right edge and end inside the row,
        // so no two overlap and none sticks out.
        int right = 0;
        for (const QWidget* label : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_GE(label->x(), right) << label->objectName().toStdString();
            EXPECT_LE(label->geometry().right(), row->width() - 1) << label->objectName().toStdString();
            right = label->geometry().right() + 1;
        }
    }
}

TEST_F(ResultWindow, CaptionsAreNeverCut) {
    // A larger font stands for a larger scale: the captions follow the font's metrics.
    for (const int pointSize : {9, 18}) {
        SCOPED_TRACE(pointSize);
        TfmResult* window = NewWindow();
        QFont font = window->font();
        font.setPointSize(pointSize);
        window->setFont(font);
        window->Prepare(Criteria([](RSearchOptions& o) {
            o.PathExcludeMask = QStringLiteral(".git");
            o.DateStartInclude = EncodeDateTime(QDate(2024, 1, 1));
        }));
        // Shown and with its events processed, so the captions have their real laid-out widths.
        window->show();
        QCoreApplication::processEvents();
        // The tasks caption plus the first direct label of three summary panels.
        QList<QLabel*> captions{Child<QLabel>(window, "lbTasksCaption")};
        for (const char* panel : {"pnPathExcludeMasks", "pnDateInclude", "pnAttributesExclude"})
            captions
                << Child<QWidget>(window, panel)->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).value(0);
        for (const QLabel* caption : captions) {
            ASSERT_NE(caption, nullptr);
            // The caption's drawable width must hold its whole text at this font size.
            EXPECT_GE(caption->contentsRect().width(),
                      caption->fontMetrics().horizontalAdvance(caption->text()))
                << caption->text().toStdString();
        }
        window->close();
    }
}

TEST_F(ResultWindow, TreeViewOfARunShowsEveryFolderOpenAndTheNamesReadable) {
    SetViewType(TViewType::vtTree);
    // Adds a file four folder levels deep, so its indentation is the largest in the tree.
    FTree.AddFile(QStringLiteral("sub/tiefer/noch_tiefer/letzte_ebene/eine_lange_datei.txt"));
    TfmResult* window = Run(Criteria());
    auto* tree = Child<TqimVirtualStringTree>(window, "vt");
    const TqimTreeModel* model = tree->Model();
    TNode deepest = NoNode;
    // Walks every node in model order. Each node with children must be expanded, and the deepest
    // file is picked up along the way.
    for (TNode node = model->First(); node != NoNode; node = model->Next(node)) {
        if (model->HasChildren(node))
            EXPECT_TRUE(tree->isExpanded(model->IndexOf(node))) << model->CellText(node, 0).toStdString();
        else if (model->CellText(node, 0) == QStringLiteral("eine_lange_datei.txt"))
            deepest = node;
    }
    ASSERT_NE(deepest, NoNode);
    const QRect cell = tree->visualRect(model->IndexOf(deepest, 0));
    // The width from the cell's indented left edge to the end of column 0 must hold the file's
    // whole name.
    EXPECT_GE(tree->header()->sectionSize(0) - cell.left(),
              tree->fontMetrics().horizontalAdvance(QStringLiteral("eine_lange_datei.txt")));
}

TEST_F(ResultWindow, AfterARunTheFirstRowInSortOrderIsFocusedSelectedAndShown) {
    // Many rows, made last-first, so that neither the order of delivery nor a scrolled list puts
    // the first row in view by chance.
    for (int i = 299; i >= 0; --i)
        FTree.AddFile(QStringLiteral("viele/f%1.txt").arg(i, 3, 10, QLatin1Char('0')));
    TfmResult* window = NewWindow();
    window->Prepare(Criteria());
    window->resize(900, 700);
    auto* tree = Child<TqimVirtualStringTree>(window, "vt");
    // Starts the run that Prepare set up, with the window already sized.
    window->RunSearch();
    ASSERT_TRUE(QTest::qWaitFor([window] { return !window->IsSearchRunning(); }, Patience));
    const QModelIndex first = tree->Model()->index(0, 0);
    EXPECT_EQ(tree->currentIndex().row(), 0);
    EXPECT_EQ(tree->Model()->data(first).toString(), QStringLiteral("a.txt")) << "the list is sorted by path";
    EXPECT_TRUE(tree->selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_EQ(tree->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualRect(first))) << "scrolled into view";
}

TEST_F(ResultWindow, ColumnsKeepTheTableWidthsDuringARunAndShowThePathWholeAfterIt) {
    TfmResult* window = NewWindow();
    window->Prepare(Criteria());
    window->resize(1400, 700);
    QCoreApplication::processEvents();
    const QHeaderView* header = Child<TqimVirtualStringTree>(window, "vt")->header();
    // Fixed widths apply before any result arrives.
    EXPECT_EQ(header->sectionSize(rsFile), 250);
    EXPECT_EQ(header->sectionSize(rsFiletype), 140);
    EXPECT_EQ(header->sectionSize(rsSize), 100);
    window->RunSearch();
    ASSERT_TRUE(QTest::qWaitFor([window] { return !window->IsSearchRunning(); }, Patience));
    const QString longestPath = FTree.Root() + QStringLiteral("/sub");
    // After the run the path column is widened, so that at least the longest folder path, root
    // plus /sub, fits.
    EXPECT_GE(header->sectionSize(rsPath), header->fontMetrics().horizontalAdvance(longestPath))
        << "the path is readable in a wide window";
}

TEST_F(ResultWindow, CtrlCCopiesTheSelectedFilesAndWithoutSelectionNothing) {
    TfmResult* window = Run(Criteria([](RSearchOptions& o) { o.WithSubDirs = false; }));
    auto* tree = Child<TqimVirtualStringTree>(window, "vt");
    tree->setFocus();
    ASSERT_TRUE(tree->currentIndex().isValid());
    // Turned off so the tree doesn't re-select a row once the selection is cleared; the current
    // index stays valid with nothing selected.
    tree->SetAlwaysSelectNode(false);
    tree->clearSelection();
    // A known clipboard text shows whether Ctrl+C wrote anything.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    Key(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"))
        << "the focused row is not copied";
    tree->selectionModel()->select(tree->Model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Key(window, Qt::Key_C, Qt::ControlModifier);
    // One selected row copies its full path ended by CRLF.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), FTree.Root() + QStringLiteral("/a.txt\r\n"));
}

TEST_F(ResultWindow, EscapeTwiceCancelsTheRunOnce) {
    TfmResult* window = NewWindow();
    {
        // The block's end destroys held, which frees the workers and waits until the cancelled run
        // has stopped.
        THeldWorkers held(window);
        window->Start(Criteria());
        ASSERT_TRUE(window->IsSearchRunning());
        EXPECT_TRUE(Shown(window, "pnCancel"));
        Key(window, Qt::Key_Escape);
        // The second Escape must not cancel again; the protocol below has exactly one cancel line.
        Key(window, Qt::Key_Escape);
    }
    ASSERT_TRUE(QTest::qWaitFor([window] { return !window->IsSearchRunning(); }, Patience));
    EXPECT_TRUE(Text(window, "lbTime").endsWith(QStringLiteral(" - Abgebrochen")));
    EXPECT_EQ(Child<TqimVirtualStringTree>(window, "vt")->EmptyListMessage(),
              QStringLiteral("< abgebrochen >"));
    const QStringList protocol = ProtocolLines(window);
    EXPECT_EQ(LinesStartingWith(protocol, QStringLiteral("Abgebrochen. (")), 1);
    EXPECT_TRUE(protocol.last().startsWith(QStringLiteral("Abgebrochen. (")));
}

TEST_F(ResultWindow, RepeatingRestartsWithClearedListsAlsoDuringARun) {
    TfmResult* window = NewWindow();
    const RGrepOptions criteria =
        Criteria([](RSearchOptions& o) { o.FileIncludeMask = QStringLiteral("*.txt"); });
    const QStringList rows{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("d.txt")};
    {
        THeldWorkers held(window);
        window->Start(criteria);
        ASSERT_TRUE(window->IsSearchRunning());
        // The first run can only end once the workers are free again, while the repeat waits for it:
        // they are freed from the events the window runs while it waits.
        QTimer::singleShot(0, [&held] { held.Release(); });
        Key(window, Qt::Key_F5);
        // Waits until the workers have been freed and the repeated run has ended.
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.Released() && !window->IsSearchRunning(); }, Patience));
    }
    // A repeat must leave the state of one clean run: the first run's protocol is gone, with one
    // start, no cancel and a finish at the end.
    const auto expectOneFinishedRun = [&] {
        EXPECT_EQ(RowTexts(window), rows);
        EXPECT_EQ(Text(window, "lbFilesFound"), QStringLiteral("5"));
        EXPECT_TRUE(Text(window, "lbTime").startsWith(QStringLiteral("3 Dateien - ")));
        EXPECT_TRUE(Text(window, "lbTime").endsWith(QStringLiteral(" - Fertig")));
        const QStringList protocol = ProtocolLines(window);
        EXPECT_EQ(LinesStartingWith(protocol, QStringLiteral("Start. (")), 1);
        EXPECT_EQ(LinesStartingWith(protocol, QStringLiteral("Abgebrochen. (")), 0);
        EXPECT_TRUE(protocol.last().startsWith(QStringLiteral("Fertig. (")));
    };
    expectOneFinishedRun();
    // Another run started with F9 must leave the same state.
    Key(window, Qt::Key_F9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(window, "lbTime").endsWith(QStringLiteral(" - Fertig")); },
                                Patience));
    expectOneFinishedRun();
}

// Calls an action at every hide of a widget.
class THideSpy : public QObject {
public:
    // The spy must be installed before the hide it waits for.
    THideSpy(QWidget* widget, std::function<void()> action) : FAction(std::move(action)) {
        widget->installEventFilter(this);
    }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Counts every hide but acts only at the first. The event is never consumed, so the widget
        // still hides.
        if (event->type() == QEvent::Hide && ++Count == 1) FAction();
        return false;
    }

private:
    std::function<void()> FAction;
};

TEST_F(ResultWindow, ARepeatAskedForWhileARunEndsFollowsThatEnd) {
    TfmResult* window = NewWindow();
    // The cancel bar hides when the end of the run begins.
    THideSpy spy(Child<QWidget>(window, "pnCancel"), [window] { window->RunSearch(); });
    window->Start(Criteria());
    // A second hide means the repeat ran and ended too; its five rows and its finished status must
    // be shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.Count == 2 && !window->IsSearchRunning(); }, Patience));
    EXPECT_EQ(RowTexts(window).size(), 5);
    EXPECT_TRUE(Text(window, "lbTime").endsWith(QStringLiteral(" - Fertig")));
}

TEST_F(ResultWindow, ClosingDuringARunCancelsAndWaitsAndNothingReachesTheClosedWindow) {
    QPointer<TfmResult> window = NewWindow();
    // Created before Start, so the run cannot end on its own.
    THeldWorkers held(window);
    window->Start(Criteria());
    ASSERT_TRUE(window->IsSearchRunning());
    QTimer::singleShot(0, [&held] { held.Release(); }); // from the events closing runs while it waits
    // close cancels the search and waits for it to end before it returns true.
    EXPECT_TRUE(window->close());
    // The timer could only fire if close ran the event loop while it waited.
    EXPECT_TRUE(held.Released()) << "closing returned before the search could end";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The search's last snapshot and its end, queued before it ended, arrive after the window is gone.
    QCoreApplication::processEvents();

    // Closing stored the window's geometry under this name and class, where a form of this kind
    // finds it again.
    RFormGeometry stored;
    stored.Name = QStringLiteral("fmResult");
    stored.ClassName = QStringLiteral("TfmResult");
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_TRUE(
        LoadFormSize(stored, {screen->virtualGeometry(), screen->geometry(), screen->availableGeometry()}));
}

TEST_F(ResultWindow, ClosingWhileARepeatWaitsForThePreviousRunStartsNoOtherRun) {
    QPointer<TfmResult> window = NewWindow();
    THeldWorkers held(window);
    window->Start(Criteria());
    ASSERT_TRUE(window->IsSearchRunning());
    // From the events the repeat runs while it waits for the first run to end.
    QTimer::singleShot(0, [&] {
        held.Release();
        EXPECT_TRUE(window->close());
    });
    window->RunSearch();
    // The window still exists here because its deletion is deferred; the repeat must have seen the
    // close and started nothing.
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->IsSearchRunning()) << "the repeat went on in the closed window";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ResultWindow, TheNextWindowTakesTheSizeTheLastOneWasClosedWith) {
    TfmResult* first = NewWindow();
    first->Prepare(Criteria());
    first->resize(700, 450); // inside the test screen
    // Closing stores the size, and the next window's Prepare takes it over.
    EXPECT_TRUE(first->close());
    TfmResult* second = NewWindow();
    second->Prepare(Criteria());
    EXPECT_EQ(second->size(), QSize(700, 450));
}

TEST_F(ResultWindow, RefusesToCloseWhileTheListIsFiltered) {
    TfmResult* window = Run(Criteria());
    auto* tree = Child<TqimVirtualStringTree>(window, "vt");
    bool asked = false;
    bool closed = true;
    // Asks to close from inside the filter pass, and only at its first node.
    tree->qimOnFilterNode = [&](TqimVirtualStringTree*, TNode, bool&) {
        if (asked) return;
        asked = true;
        closed = window->close();
    };
    tree->DoFilter(QStringLiteral("txt"));
    EXPECT_TRUE(asked);
    // The close asked for during filtering is refused and the window stays open.
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window->isVisible());
    tree->qimOnFilterNode = nullptr;
    // Once the pass is over and the callback is removed, closing succeeds.
    EXPECT_TRUE(window->close());
}

TEST_F(ResultWindow, TheErrorThatEndsASearchIsReportedAndWrittenToTheProtocol) {
    // The unclosed bracket makes the file mask invalid, and the error ends the search.
    TfmResult* window = Run(Criteria([](RSearchOptions& o) { o.FileIncludeMask = QStringLiteral("[abc"); }));
    QMessageBox* report = OpenTopLevel<QMessageBox>();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->text().contains(QStringLiteral("[abc")));
    const QString error = report->text();
    report->close();
    EXPECT_TRUE(Text(window, "lbTime").contains(QStringLiteral("Mit Fehler beendet: ")));
    Key(window, Qt::Key_P, Qt::ControlModifier);
    TformDlgMemo* dialog = OpenTopLevel<TformDlgMemo>();
    ASSERT_NE(dialog, nullptr);
    // A protocol ended by an error shows the error icon.
    EXPECT_EQ(dialog->FIconKind, TMsgDlgType::mtError);
    const QStringList protocol = dialog->Lines();
    dialog->close();
    ASSERT_GE(protocol.size(), 3);
    // The third line from the end carries the reported message text.
    EXPECT_EQ(protocol[protocol.size() - 3], error);
    EXPECT_TRUE(protocol.last().startsWith(QStringLiteral("Mit Fehler beendet. (")));
    EXPECT_FALSE(Shown(window, "pnCancel"));
}

TEST_F(ResultWindow, PopupMenuOffersItsEntriesOnlyWhenNoSearchRuns) {
    TfmResult* window = Run(Criteria());
    auto* pm = Child<QMenu>(window, "pm");
    QStringList entries;
    for (QAction* action : pm->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    // The menu's entries and separators, in their order, with each separator written as "-".
    EXPECT_EQ(
        entries.join(QLatin1Char(' ')),
        QStringLiteral("miRepeat - miViewType miProtocol - miCopyToClipboard - miExportHTML miExportRTF - "
                       "miExportOptionen miWithHeader miCheckFilter miCheckSelection miCheckColumns "
                       "miUseFieldnames - miExportTXT miExportCSVtabulator miExportCSVcolon "
                       "miExportCSVsemicolon miExportXML miExportJSON"));

    Key(window, Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([pm] { return pm->isVisible(); }, Patience));
    // Ctrl+M opens the menu at the window's top-left corner.
    EXPECT_EQ(pm->pos(), window->mapToGlobal(QPoint(0, 0)));
    auto* selection = Child<QAction>(pm, "miCheckSelection");
    EXPECT_TRUE(Child<QAction>(pm, "miWithHeader")->isChecked());
    EXPECT_EQ(selection->text(), QStringLiteral("Selektion beachten"));
    EXPECT_FALSE(selection->isChecked());
    // Triggering flips both the stored setting and the check mark, while the caption stays the
    // same.
    selection->trigger();
    EXPECT_TRUE(GetExportCheckSelection());
    EXPECT_TRUE(selection->isChecked());
    EXPECT_EQ(selection->text(), QStringLiteral("Selektion beachten"));
    pm->hide();

    // Holds the workers, so the next F5 starts a run that stays running until the end of the test.
    THeldWorkers held(window);
    Key(window, Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([window] { return window->IsSearchRunning(); }, Patience));
    Key(window, Qt::Key_M, Qt::ControlModifier);
    auto* top = Child<QWidget>(window, "pnTop");
    // Neither Ctrl+M nor a context-menu request on the top panel may open the menu while a search
    // runs.
    emit top->customContextMenuRequested(QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_FALSE(pm->isVisible());
}

TEST_F(ResultWindow, FilterHistoryGoesToTheOtherWindowsAndTheSettings) {
    TfmResult* first = NewWindow();
    first->Prepare(Criteria());
    TfmResult* second = NewWindow();
    second->Prepare(Criteria());
    auto* secondFilter = Child<QComboBox>(second, "FilterEdit");
    // Text typed in the second window but not applied.
    secondFilter->setEditText(QStringLiteral("getippt"));

    auto* box = Child<TqimSearchBox>(first, "vtSearchBox");
    box->FilterEdit()->setEditText(QStringLiteral("abc"));
    // Applying in the first window adds "abc" to the second window's history and to the settings.
    // The text typed there is left as it was.
    box->ApplyFilter();
    EXPECT_EQ(HistoryOf(secondFilter), QStringList{QStringLiteral("abc")});
    EXPECT_EQ(secondFilter->currentText(), QStringLiteral("getippt"));
    EXPECT_EQ(GetResultFilterList(), QStringLiteral("abc"));

    TfmResult* third = NewWindow();
    // A window opened later loads the history from the settings, with an empty edit text.
    third->Prepare(Criteria());
    EXPECT_EQ(HistoryOf(Child<QComboBox>(third, "FilterEdit")), QStringList{QStringLiteral("abc")});
    EXPECT_TRUE(Child<QComboBox>(third, "FilterEdit")->currentText().isEmpty());
}

} // namespace
} // namespace Ostwerk
