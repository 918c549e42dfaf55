// The result window's exports as a user starts them from the popup menu.
#include "export/export_kinds.h"
#include "platform/file_utils.h"
#include "settings/ini_mem_file_provider.h"
#include "settings/settings_defs.h"
#include "support/temp_tree.h"
#include "ui/components/virtual_string_tree.h"
#include "ui/result/result_export.h"
#include "ui/result/result_form.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Test::TTempTree;

// Milliseconds SetUp's search of the five-file tree may take before the test fails.
constexpr int Patience = 20000;

// Returns an empty array when the file can't be opened, so a cancelled or failed export reads the
// same as an empty file.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Skips the two-byte byte-order mark that the TXT export starts with and reads the rest as UTF-16
// code units. The integer division drops an odd trailing byte: 13 bytes give 11 after the mark,
// which is 5 characters.
QString Utf16Text(const QByteArray& bytes) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
}

// Each test gets a result window that has already searched a five-file tree. The save dialog is
// replaced by a recorder that answers with FAnswer, so a menu entry exports without user input.
class ResultExport : public testing::Test {
protected:
    // The order matters. The ini store gets its file before the settings are registered and set.
    // The dialog hook is installed before any export can run. The search has ended before vt is
    // looked up.
    void SetUp() override {
        auto store = std::dynamic_pointer_cast<TIniMemFileProvider>(Ini().Provider(0));
        store->SetFilename(FSettingsFolder.Path(QStringLiteral("fyndra.ini")));
        RegisterSettings();
        SetViewType(TViewType::vtList);
        // Clears the remembered file name of every kind, so the first dialog of each kind proposes
        // the default name.
        for (const QString& kind : ExportKinds())
            SetExportFileName(kind, {});
        // Puts every export option into a known state; single tests then change only the option
        // they are about.
        SetExportWithHeader(false);
        SetExportCheckFilter(true);
        SetExportCheckSelection(false);
        SetExportCheckColumns(true);
        SetExportUseFieldnames(true);
        // The five names are chosen with care: <, & and > test HTML escaping, and ; meets the
        // semicolon CSV separator. With all five accepted, an unfiltered TXT export has five
        // lines.
        for (const char* name : {"a.txt", "b<&>.txt", "c;d.log", "sub/e.txt", "sub/f.dat"})
            FTree.AddFile(QString::fromUtf8(name), "x");
        // The dialog hook is global. The program's own function is kept here so TearDown can
        // restore it before the next test.
        FProgramDialog = ExportSaveDialog();
        // The request is copied before FOnDialog runs and before the answer is set. FDialogs
        // therefore holds the file name the program proposed. An empty FAnswer makes the export
        // write nothing, as the cancel test relies on.
        ExportSaveDialog() = [this](RExportDialog& dialog, QWidget*) {
            FDialogs.push_back(dialog);
            if (FOnDialog) FOnDialog();
            dialog.Filename = FAnswer;
        };
        FWindow = new TfmResult();
        RGrepOptions options;
        options.SearchOptions.Paths = FTree.Root();
        options.SearchOptions.PathIncludeMask = QStringLiteral("*");
        options.SearchOptions.FileIncludeMask = QStringLiteral("*.*");
        FWindow->Start(options);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !FWindow->IsSearchRunning(); }, Patience));
        vt = FWindow->findChild<TqimVirtualStringTree*>(QStringLiteral("vt"));
    }
    // Restores the hook first. Deferred deletions are then flushed, so whatever closing schedules
    // is gone before the next test.
    void TearDown() override {
        ExportSaveDialog() = FProgramDialog;
        if (FWindow) FWindow->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Fires the popup-menu action with this object name, as a click would. A missing action ends
    // the test; a disabled one is reported but still triggered.
    void Trigger(const char* entry) {
        QAction* action = FWindow->findChild<QAction*>(QLatin1String(entry));
        ASSERT_NE(action, nullptr) << entry;
        EXPECT_TRUE(action->isEnabled()) << entry;
        action->trigger();
    }
    // The recorder answers with a path in FOut. The result is what ended up in that file, or empty
    // if nothing was written.
    QByteArray Export(const char* entry, const QString& name) {
        FAnswer = FOut.Path(name);
        Trigger(entry);
        return ReadAll(FAnswer);
    }
    // Replaces the selection with the given top-level rows. Each model row is mapped to its node
    // and selected as a range of one node.
    void SelectRows(std::initializer_list<int> rows) {
        vt->clearSelection();
        for (int row : rows) {
            const TNode node = vt->Model()->NodeOf(vt->Model()->index(row, 0));
            vt->SelectNodes(node, node, true);
        }
    }

    TTempTree FSettingsFolder;
    TTempTree FTree;
    TTempTree FOut;
    // Becomes null if the window is deleted, so TearDown never closes a destroyed window.
    QPointer<TfmResult> FWindow;
    TqimVirtualStringTree* vt = nullptr;
    std::vector<RExportDialog> FDialogs;
    // Runs inside the dialog call, while the export waits for its file name; tests use it to act
    // at that moment.
    std::function<void()> FOnDialog;
    TExportDialogFunc FProgramDialog;
    QString FAnswer;
};

TEST_F(ResultExport, EveryEntryWritesItsKindAndProposesTheLastFileNext) {
    struct REntry {
        const char* Entry;
        const char* Setting;
        const char* Extension;
        const char* Start;
    };
    // Each row holds a menu entry, the setting its file name is stored under, the extension of the
    // default name, and the bytes the file must begin with.
    for (const REntry& e : {REntry{"miExportTXT", "TXT", "txt", "\xFF\xFE/"},
                            REntry{"miExportCSVtabulator", "CSV_Tabulator", "csv", "\xFF\xFE"},
                            REntry{"miExportCSVcolon", "CSV_Colon", "csv", "\xFF\xFE"},
                            REntry{"miExportCSVsemicolon", "CSV_SemiColon", "csv", "\xFF\xFE"},
                            REntry{"miExportXML", "XML", "xml", "\xEF\xBB\xBF<?xml"},
                            REntry{"miExportJSON", "JSON", "json", "\xEF\xBB\xBF{"},
                            REntry{"miExportHTML", "HTML", "htm", "<!DOCTYPE html>"},
                            REntry{"miExportRTF", "RTF", "rtf", "{\\rtf1"}}) {
        // Cleared per kind, so the check below sees exactly this kind's two dialogs.
        FDialogs.clear();
        const QString name = QStringLiteral("out.") + QLatin1String(e.Extension);
        // The first export proposes the default name and then stores the chosen path under the
        // kind's setting.
        EXPECT_TRUE(Export(e.Entry, name).startsWith(e.Start)) << e.Entry;
        const QString setting = QLatin1String(e.Setting);
        EXPECT_EQ(GetExportFileName(setting), FOut.Path(name));
        // The second export of the same kind must propose the path the first one wrote.
        Export(e.Entry, name);
        ASSERT_EQ(FDialogs.size(), 2u);
        EXPECT_EQ(FDialogs[0].Filename, DefaultExportFilename(QLatin1String(e.Extension))) << e.Entry;
        EXPECT_EQ(FDialogs[1].Filename, FOut.Path(name)) << e.Entry;
    }
    // Once the exports have run, the XML kind reads back as UTF-8 even with etNone given as
    // fallback.
    EXPECT_EQ(GetExportEncoding(QStringLiteral("XML"), TEncodingType::etNone, false), TEncodingType::etUTF8);
}

TEST_F(ResultExport, CancelingTheDialogWritesNothingAndKeepsTheSetting) {
    const QString existing = FOut.AddFile(QStringLiteral("keep.csv"), "alt");
    SetExportFileName(QStringLiteral("CSV_Tabulator"), existing);
    // An empty answer is the recorder's cancel. The existing file must keep its three bytes, and
    // the setting must keep its path.
    FAnswer.clear();
    Trigger("miExportCSVtabulator");
    EXPECT_EQ(ReadAll(existing), QByteArray("alt"));
    EXPECT_EQ(GetExportFileName(QStringLiteral("CSV_Tabulator")), existing);
}

TEST_F(ResultExport, TheSelectionOptionLimitsTheFileListAndTheTables) {
    SetExportCheckSelection(true);
    SelectRows({0, 2});
    // Rows 0 and 2 are selected, giving two CRLF-ended TXT lines. The HTML table has three <tr>:
    // the two rows plus one more row that is always present.
    EXPECT_EQ(Utf16Text(Export("miExportTXT", QStringLiteral("two.txt"))).count(QStringLiteral("\r\n")), 2);
    EXPECT_EQ(
        QString::fromUtf8(Export("miExportHTML", QStringLiteral("two.htm"))).count(QStringLiteral("<tr>")),
        3);
    SelectRows({1});
    // One selected row is no selection for the tables: they show every row.
    EXPECT_EQ(
        QString::fromUtf8(Export("miExportHTML", QStringLiteral("one.htm"))).count(QStringLiteral("<tr>")),
        6);
    // The file list honours even a single selected row, unlike the tables just above.
    EXPECT_EQ(Utf16Text(Export("miExportTXT", QStringLiteral("one.txt"))).count(QStringLiteral("\r\n")), 1);
}

TEST_F(ResultExport, WithTheFilterOptionOffTheFilteredOutFilesAreWrittenToo) {
    // Filtering by "a.txt" leaves one row visible, so the filtered TXT export has one line.
    vt->DoFilter(QStringLiteral("a.txt"));
    ASSERT_TRUE(vt->qimFiltered());
    EXPECT_EQ(Utf16Text(Export("miExportTXT", QStringLiteral("f.txt"))).count(QStringLiteral("\r\n")), 1);
    const QString filtered = QString::fromUtf8(Export("miExportHTML", QStringLiteral("f.htm")));
    EXPECT_FALSE(filtered.contains(QStringLiteral("c;d.log")));
    SetExportCheckFilter(false);
    // With the filter option off, all five files are written, including the escaped name.
    EXPECT_EQ(Utf16Text(Export("miExportTXT", QStringLiteral("all.txt"))).count(QStringLiteral("\r\n")), 5);
    const QString all = QString::fromUtf8(Export("miExportHTML", QStringLiteral("all.htm")));
    EXPECT_TRUE(all.contains(QStringLiteral("c;d.log")));
    EXPECT_TRUE(all.contains(QStringLiteral("b&lt;&amp;&gt;.txt")));
    // Exporting must not lift the list's filter.
    EXPECT_TRUE(vt->qimFiltered());
}

TEST_F(ResultExport, EscapeStopsTheRowsAndTheDocumentIsStillComplete) {
    SetExportWithHeader(true);
    // Esc is pressed while the dialog is open; the export sees it at its first row.
    FOnDialog = [this] {
        // The key release is posted rather than sent. It arrives only once events are processed
        // after the dialog returns, which is when the export is writing its rows.
        QWidget* focus = FWindow->focusWidget() ? FWindow->focusWidget() : FWindow.data();
        QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    };
    const QByteArray xml = Export("miExportXML", QStringLiteral("stopped.xml"));
    QXmlStreamReader reader(xml);
    QStringList names;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement) names << reader.name().toString();
    // Even when stopped, the XML must be well-formed. With the header on, the Columns element is
    // written, but no File element is.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Columns")));
    EXPECT_EQ(names.count(QStringLiteral("File")), 0);
    // Without the hook, the same export writes its rows again, proving the stop held only for that
    // run.
    FOnDialog = {};
    EXPECT_TRUE(Export("miExportXML", QStringLiteral("whole.xml")).contains("<File>"));
}

TEST_F(ResultExport, ARepeatAskedForDuringAnExportIsIgnored) {
    // The export walks the list's nodes; a new run would clear them under it.
    FOnDialog = [this] {
        // Triggers Repeat while the export waits in its dialog. The search must not start, or it
        // would clear the nodes the export is about to walk.
        FWindow->findChild<QAction*>(QStringLiteral("miRepeat"))->trigger();
        EXPECT_FALSE(FWindow->IsSearchRunning());
    };
    // All five rows still arrive after the ignored repeat.
    EXPECT_EQ(Utf16Text(Export("miExportTXT", QStringLiteral("all.txt"))).count(QStringLiteral("\r\n")), 5);
    EXPECT_FALSE(FWindow->IsSearchRunning());
}

TEST_F(ResultExport, AFailedWriteIsReportedAndTheWindowGoesOn) {
    // The answer names an existing directory, so writing the file fails.
    FAnswer = FOut.AddDir(QStringLiteral("folder.json"));
    Trigger("miExportJSON");
    QMessageBox* box = nullptr;
    // The report is found as a visible top-level message box, since the window does not return it.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible()) box = found;
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->text().isEmpty());
    box->close();
    // The failed write leaves the directory as it was, and the next export to a proper file
    // succeeds.
    EXPECT_TRUE(QFileInfo(FAnswer).isDir());
    EXPECT_FALSE(Export("miExportJSON", QStringLiteral("ok.json")).isEmpty());
}

} // namespace
} // namespace Ostwerk
