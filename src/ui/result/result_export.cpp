// The result window's exports: the list written as file list, CSV, XML or JSON, or saved as shown
// in HTML or RTF.
#include "ui/result/result_export.h"

#include "export/export_document.h"
#include "export/export_kinds.h"
#include "export/export_table.h"
#include "ui/app/error_report.h"
#include "ui/app/file_dialogs.h"
#include "ui/components/virtual_string_tree.h"
#include "ui/result/result_files_lock.h"
#include "ui/result/result_form.h"
#include "ui/result/result_paths.h"
#include "ui/result/result_view.h"
#include "ui/result/wait_banner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>

namespace Ostwerk {

namespace {

// At most one event round per this many milliseconds: with 100, a call 40 ms after the last round
// returns at once, and one at 130 ms runs the events again.
constexpr qint64 PumpIntervalMs = 100;

// Without WithEncoding only Filename is written back, so EncodingType and Compression keep what
// the caller put in the dialog.
void ShowSaveDialog(RExportDialog& aDialog, QWidget*) {
    if (aDialog.WithEncoding)
        aDialog.Filename = SelectFile(aDialog.Filename, aDialog.Extensions, TFileDialogKind::fdSave,
                                      aDialog.WithCompression, aDialog.Compression, aDialog.EncodingTypes,
                                      aDialog.EncodingType, aDialog.DefaultEncodingType, aDialog.Title);
    else
        aDialog.Filename =
            SelectFile(aDialog.Filename, aDialog.Extensions, TFileDialogKind::fdSave, aDialog.Title);
}

// Lets the window breathe during a long write, so that the banner shows and Esc reaches it: at the
// first row and then every 100 ms.
class TEventPump {
public:
    // The first call finds the clock invalid, so events run at once and the clock starts; later
    // calls run them again only after the interval has passed since the last round.
    void Pump() {
        if (FClock.isValid() && FClock.elapsed() < PumpIntervalMs) return;
        QCoreApplication::processEvents();
        FClock.start();
    }

private:
    QElapsedTimer FClock;
};

} // namespace

// The window's export state, the wait banner, the tree's wait cursor, its update bracket and its
// export operation.
class TfmResult::TExportStep {
public:
    // The state is swapped before the banner is shown, so any event that runs while the export is
    // under way sees Exporting and RunSearch leaves the tree's nodes alone; the destructor undoes
    // the tree steps in reverse order.
    explicit TExportStep(TfmResult& aWindow)
        : FWindow(aWindow), FPrevious(std::exchange(aWindow.FState, TRunState::Exporting)),
          FBanner(*aWindow.WaitBanner, QStringLiteral("Exportieren...")), FTree(*aWindow.vt) {
        FTree.WaitCursor();
        FTree.BeginUpdate();
        FTree.StartOperation(TVTOperationKind::okExport);
    }
    ~TExportStep() {
        FTree.EndOperation(TVTOperationKind::okExport);
        FTree.EndUpdate();
        FTree.DefaultCursor();
        // Only an untouched Exporting is rolled back: a close that began while events ran set
        // Closing, which must stay final.
        if (FWindow.FState == TRunState::Exporting) FWindow.FState = FPrevious;
    }
    TExportStep(const TExportStep&) = delete;
    TExportStep& operator=(const TExportStep&) = delete;

private:
    TfmResult& FWindow;
    const TRunState FPrevious;
    TWaitBannerGuard FBanner;
    TqimVirtualStringTree& FTree;
};

// A function-local static, so tests can assign another answer through the returned reference and
// every export then asks it.
TExportDialogFunc& ExportSaveDialog() {
    static TExportDialogFunc dialog = ShowSaveDialog;
    return dialog;
}

// The files are cleared from the copied results, so the source carries only the counters and
// criteria; the rows are read from FFiles when they are written. Every column is listed with its
// visibility, and ExportedColumns picks those the export keeps.
std::shared_ptr<const RExportSource> TfmResult::ExportSource(bool aWithColumns) const {
    auto source = std::make_shared<RExportSource>();
    source->GrepOptions = FGrepOptions;
    source->Results = FResults;
    source->Results.ResultList.clear();
    std::vector<RColumnState> columns;
    vt->IterateColumns(false, [&](TqimVirtualTreeColumn* column) {
        columns.push_back({column->Index, vt->IsColumnVisible(column->Index)});
    });
    source->Columns = ExportedColumns(columns, aWithColumns, FView->ViewType(),
                                      FGrepOptions.SearchOptions.IsSearchInclude());
    source->Tree.IsFiltered = vt->qimFiltered();
    source->Tree.FilterText = vt->qimFilterText();
    source->Tree.FilterCount = vt->qimFilterCount();
    source->Tree.SelectedCount = qint64(vt->GetSelectedNodes().size());
    source->Tree.CheckSelection = GetExportCheckSelection();
    return source;
}

// Only file nodes give rows, and a node whose index lies outside the list gives none. The file
// list stays locked for the whole walk, including the event rounds.
void TfmResult::WriteRows(TExportParams& aExportParams, const RExportSource& aSource) {
    TFileRowWriter rows(aExportParams, aSource);
    TEventPump pump;
    const TLockedFiles files(FFiles);
    const std::vector<TNode> nodes =
        vt->GetLastLevelNodes(aExportParams.WithSelection, !aExportParams.WithFilter);
    for (TNode node : nodes) {
        pump.Pump();
        // Checked after the pump, so an Esc delivered in that round stops the walk before the next
        // row.
        if (vt->OperationCanceled(TVTOperationKind::okExport)) break;
        if (vt->Model()->NodeType(node) != ntFile) continue;
        if (const RFile* file = files.At(vt->Model()->NodeIndex(node))) rows.Write(*file);
    }
}

void TfmResult::ExportTree(TExportType aExportType) {
    try {
        const TExportStep step(*this);
        const RExportKind& kind = ExportKind(aExportType);
        std::unique_ptr<TExportParams> params = CreateExportParams(aExportType);
        params->WithHeader = GetExportWithHeader();
        params->WithFilter = GetExportCheckFilter();
        params->WithSelection = GetExportCheckSelection();
        params->WithColumns = GetExportCheckColumns();
        params->WithUseFieldnames = GetExportUseFieldnames();
        // Built before the header fillers and the row method, which both share this one snapshot.
        const std::shared_ptr<const RExportSource> source = ExportSource(params->WithColumns);
        AssignHeaderFillers(*params, IsDocumentKind(aExportType), source);
        // The lambda holds its own reference to the source, keeping it alive for as long as the
        // params keep the row method.
        params->RowMethod = [this, source](TExportParams& p) { WriteRows(p, *source); };
        params->PrepareAsync();
        params->EncodingType = GetExportEncoding(kind.SettingName, kind.DefaultEncodingType, true);
        params->Filename = GetExportFileName(kind.SettingName);
        // With no name stored for this kind, a default name with the kind's extension is proposed.
        if (params->Filename.isEmpty()) params->Filename = DefaultExportFilename(kind.DefaultExtension);
        params->SelectFileMethod = [this](TExportParams& p) {
            RExportDialog dialog{
                p.Title,        p.Extensions,          p.Filename,        true,         p.EncodingTypes,
                p.EncodingType, p.DefaultEncodingType, p.WithCompression, p.Compression};
            ExportSaveDialog()(dialog, this);
            p.Filename = dialog.Filename;
            p.EncodingType = dialog.EncodingType;
            // Compression is taken from the dialog only when it was offered.
            if (p.WithCompression) p.Compression = dialog.Compression;
        };
        // A false PrepareFile ends the export quietly, and the stored name and encoding are then
        // left unchanged; the step's destructor still restores the tree and the state.
        if (!params->PrepareFile()) return;
        SetExportFileName(kind.SettingName, params->Filename);
        SetExportEncoding(kind.SettingName, params->EncodingType);
        params->DoExport();
    } catch (const std::exception& e) {
        ReportError(ErrorMessage(e), this);
    }
}

void TfmResult::ExportHTML() {
    ExportRendered(TRenderType::rtHTML);
}

void TfmResult::ExportRTF() {
    ExportRendered(TRenderType::rtRTF);
}

// The dialog is asked before the export step begins, so neither the banner nor the Exporting state
// is shown while the user picks a name; an empty name means the dialog was canceled.
void TfmResult::ExportRendered(TRenderType aRenderType) {
    try {
        const RExportKind& kind = RenderKind(aRenderType);
        RExportDialog dialog;
        dialog.Title = kind.SettingName;
        dialog.Extensions = kind.Extensions;
        dialog.WithEncoding = false;
        dialog.Filename = GetExportFileName(kind.SettingName);
        if (dialog.Filename.isEmpty()) dialog.Filename = DefaultExportFilename(kind.DefaultExtension);
        const TEncodingType encodingType =
            GetExportEncoding(kind.SettingName, kind.DefaultEncodingType, false);
        ExportSaveDialog()(dialog, this);
        if (dialog.Filename.isEmpty()) return;

        const TExportStep step(*this);
        // The filter option off: the rendering holds the filtered-out rows too.
        const bool includeFiltered = vt->qimFiltered() && !GetExportCheckFilter();
        // A single selected row does not count as a selection: the whole list is rendered then.
        const bool onlySelected = GetExportCheckSelection() && vt->GetSelectedNodes().size() > 1;
        std::vector<RTableColumn> columns;
        std::vector<int> indexes;
        // The captions and the indexes are filled in step, so cell i of each row belongs to header
        // column i.
        vt->IterateColumns(true, [&](TqimVirtualTreeColumn* column) {
            columns.push_back(
                {column->Caption, column->Width, column->Alignment == TColumnAlignment::taRightJustify});
            indexes.push_back(column->Index);
        });
        const TTextEncoding* encoding = GetEncoding(encodingType);
        // The encoding is checked before it is dereferenced for the stream.
        EnsureEncoding(encoding);
        TExportTextStream stream(std::make_unique<TFileExportTarget>(dialog.Filename), *encoding);
        std::unique_ptr<TTableWriter> writer;
        if (aRenderType == TRenderType::rtHTML)
            writer = std::make_unique<THtmlTableWriter>(stream, QStringLiteral("Fyndra V.3"));
        else
            writer = std::make_unique<TRtfTableWriter>(stream);
        writer->Begin(columns);
        QStringList cells;
        TEventPump pump;
        {
            const TLockedFiles files(FFiles);
            for (const auto& row : vt->GetRenderRows(onlySelected, includeFiltered)) {
                pump.Pump();
                if (vt->OperationCanceled(TVTOperationKind::okExport)) break;
                cells.clear();
                for (int column : indexes)
                    cells << FView->GetText(row.Node, column);
                writer->Row(row.Depth, cells);
            }
        }
        // A canceled walk still reaches End, so the rows written so far are closed off and the
        // name is stored.
        writer->End();
        SetExportFileName(kind.SettingName, dialog.Filename);
    } catch (const std::exception& e) {
        ReportError(ErrorMessage(e), this);
    }
}

} // namespace Ostwerk
