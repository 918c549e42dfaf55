// The criteria summary at the top of the result window, its live counters and the histories of
// the search box.
#include "ui/result/result_form.h"

#include "app/quoted_list.h"
#include "settings/settings_defs.h"
#include "ui/components/elide_label.h"
#include "ui/components/virtual_string_tree.h"
#include "ui/result/result_texts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace Ostwerk {

// The text is set even when the row is hidden.
void TfmResult::ShowRow(TSummaryRow aRow, bool aVisible, const QString& aValue) {
    FRows[size_t(aRow)].Panel->setVisible(aVisible);
    FRows[size_t(aRow)].Value->setText(aValue);
}

bool TfmResult::IsRowShown(TSummaryRow aRow) const {
    // isHidden reflects only an explicit hide of the panel, so the answer is right even before the
    // window itself is shown; isVisible would then be false for every row.
    return !FRows[size_t(aRow)].Panel->isHidden();
}

// Resets the summary for a new search: criteria texts, visibility of optional rows, zeroed
// counters, the "Starten..." state, and both histories from the settings.
void TfmResult::FillHeader() {
    const RSearchOptions& o = FGrepOptions.SearchOptions;
    FRows[rDirectories].Value->setText(o.Paths);
    // With subdirectories the "0" is a counter that ShowCounts later replaces. Without them this
    // fixed text stays, because ShowCounts skips that row.
    FRows[rWithSubDirs].Value->setText(o.WithSubDirs ? QStringLiteral("0")
                                                     : QStringLiteral("(ohne Unterverzeichnisse)"));
    // An include mask that lets everything through tells nothing, an empty one neither.
    ShowRow(rPathIncludeMasks,
            !o.PathIncludeMask.isEmpty() && !MaskHasPiece(o.PathIncludeMask, QStringLiteral("*")),
            o.PathIncludeMask);
    // Exclude masks are shown whenever they are non-empty; only the include masks get the
    // pass-everything check.
    ShowRow(rPathExcludeMasks, !o.PathExcludeMask.isEmpty(), o.PathExcludeMask);
    FRows[rDirectoriesFound].Value->setText(QStringLiteral("0"));
    // For file masks the pass-everything piece is "*.*", not "*".
    ShowRow(rFileIncludeMask,
            !o.FileIncludeMask.isEmpty() && !MaskHasPiece(o.FileIncludeMask, QStringLiteral("*.*")),
            o.FileIncludeMask);
    ShowRow(rFileExcludeMask, !o.FileExcludeMask.isEmpty(), o.FileExcludeMask);

    ShowRow(rAttributesExclude, !o.AttributesExclude.IsEmpty(), AttributesText(true, o.AttributesExclude));
    ShowRow(rAttributesInclude, !o.AttributesInclude.IsEmpty(), AttributesText(false, o.AttributesInclude));
    // A bound of 0 counts as unset, so the row shows when either end of the range is set.
    ShowRow(rDateExclude, o.DateStartExclude > 0 || o.DateEndExclude > 0,
            SummaryDateRange(o.DateStartExclude, o.DateEndExclude));
    ShowRow(rDateInclude, o.DateStartInclude > 0 || o.DateEndInclude > 0,
            SummaryDateRange(o.DateStartInclude, o.DateEndInclude));
    ShowRow(rSizeExclude, o.MinSizeExclude != 0 || o.MaxSizeExclude != 0,
            SummarySizeRange(o.MinSizeExclude, o.MaxSizeExclude));
    ShowRow(rSizeInclude, o.MinSizeInclude != 0 || o.MaxSizeInclude != 0,
            SummarySizeRange(o.MinSizeInclude, o.MaxSizeInclude));
    FRows[rFilesAllowed].Value->setText(QStringLiteral("0"));

    ShowRow(rSearchExclude, o.IsSearchExclude(), QuotedText(o.SearchExclude));
    // Each case row follows its search row's visibility, so case handling is never shown for a
    // search that is not run.
    ShowRow(rCaseSensitiveExclude, o.IsSearchExclude(), CaseText(o.CaseSensitiveExclude, o.WholeWordExclude));
    ShowRow(rSearchInclude, o.IsSearchInclude(), QuotedText(o.SearchInclude));
    ShowRow(rCaseSensitiveInclude, o.IsSearchInclude(), CaseText(o.CaseSensitiveInclude, o.WholeWordInclude));
    // Replacing only happens together with an include search, so the replace text is hidden
    // without one.
    ShowRow(rReplace, o.IsSearchInclude() && o.WithReplace, QuotedText(o.Replace));

    FRows[rResult].Value->setText(QStringLiteral("Starten..."));
    lbCountTasks->setText(QStringLiteral("0 / 0"));
    // The filter and search histories come from the settings each time a search starts.
    SetHistory(true, HistoryEntries(GetResultFilterList()));
    SetHistory(false, HistoryEntries(GetResultSearchList()));
}

void TfmResult::SetLabel(QLabel* aLabel, const QString& aText) {
    // Unchanged text skips the immediate repaint. This matters because ShowCounts passes about
    // twenty labels through here on every update.
    if (aLabel->text() == aText) return;
    aLabel->setText(aText);
    aLabel->repaint(); // the window thread is busy between two signals of the search
}

void TfmResult::ShowCounts(const RResults& aResults) {
    struct RCount {
        TSummaryRow Row;
        // A pointer to member, so one loop reads a different counter of RResults for each row.
        qint64 RResults::*Field;
    };
    // The counters shown with "-": what each stage subtracted from the totals above it.
    static const RCount subtracted[] = {
        {rPathExcludeMasks, &RResults::CountDirectoriesExclude},
        {rPathIncludeMasks, &RResults::CountDirectoriesInclude},
        {rWithSubDirs, &RResults::CountDirectoriesError},
        {rFileExcludeMask, &RResults::CountFilesMaskExclude},
        {rFileIncludeMask, &RResults::CountFilesMaskInclude},
        {rAttributesExclude, &RResults::CountFilesAttributesExclude},
        {rAttributesInclude, &RResults::CountFilesAttributesInclude},
        {rDateExclude, &RResults::CountFilesDateExclude},
        {rDateInclude, &RResults::CountFilesDateInclude},
        {rSizeExclude, &RResults::CountFilesSizeExclude},
        {rSizeInclude, &RResults::CountFilesSizeInclude},
        {rFilesAllowed, &RResults::CountFilesError},
        {rSearchExclude, &RResults::CountFilesContentExclude},
        {rSearchInclude, &RResults::CountFilesContentInclude},
        {rCaseSensitiveInclude, &RResults::CountFilesContentError},
    };
    SetLabel(FRows[rDirectories].Count, CountText(aResults.CountDirectoriesFound));
    // Each count label shows the number that its stage removed; the totals go to the value labels
    // below.
    for (const RCount& count : subtracted)
        SetLabel(FRows[size_t(count.Row)].Count, SubtractedCountText(aResults.*count.Field));
    // Only with subdirectories does the row hold a counter; otherwise FillHeader's fixed text
    // stays.
    if (FGrepOptions.SearchOptions.WithSubDirs)
        SetLabel(FRows[rWithSubDirs].Value, CountText(aResults.CountDirectoriesAllowed()));
    SetLabel(FRows[rDirectoriesFound].Value, CountText(aResults.CountFilesFound));
    SetLabel(FRows[rFilesAllowed].Value, CountText(aResults.CountFilesAllowed()));
    // The progress text depends on which rows FillHeader chose to show for the include search and
    // the replace.
    SetLabel(FRows[rResult].Value,
             ProgressText(aResults, IsRowShown(rSearchInclude), IsRowShown(rReplace), FFatalError));
    SetLabel(lbCountTasks, TasksText(aResults));
}

QComboBox* TfmResult::HistoryField(bool aFilter) const {
    return aFilter ? vtSearchBox->FilterEdit() : vtSearchBox->SearchEdit();
}

// Replaces a field's entries without touching what the user is typing.
void TfmResult::SetHistory(bool aFilter, const QStringList& aEntries) {
    QComboBox* field = HistoryField(aFilter);
    // The text being typed stays, and nothing is canceled: the entries change behind it.
    const QSignalBlocker blockField(field);
    const QSignalBlocker blockEdit(field->lineEdit());
    const QString text = field->currentText();
    field->clear();
    field->addItems(aEntries);
    // Index -1 selects no entry, so the restored text below is not replaced by the first item.
    field->setCurrentIndex(-1);
    field->setEditText(text);
}

void TfmResult::ShareHistory(bool aFilter, const QString& aText) {
    // The text about to be used goes to the top, as the box itself will put it.
    QComboBox* field = HistoryField(aFilter);
    QStringList entries;
    for (int i = 0; i < field->count(); ++i)
        entries << field->itemText(i);
    // For example, entries [b, a, c] with text a become [a, b, c]. An empty text leaves the order
    // as it is.
    if (!aText.isEmpty()) {
        entries.removeAll(aText);
        entries.prepend(aText);
    }
    // The same limit that FormCreate gave the box, so all windows and the settings hold at most
    // HistoryCount entries.
    while (entries.size() > HistoryCount)
        entries.removeLast();
    // Every other result window gets the new list; this window's own box updates itself.
    for (TfmResult* window : Windows())
        if (window != this) window->SetHistory(aFilter, entries);
    // Stored in the settings too, so FillHeader of a later search starts from it.
    if (aFilter)
        SetResultFilterList(HistoryText(entries));
    else
        SetResultSearchList(HistoryText(entries));
}

} // namespace Ostwerk
