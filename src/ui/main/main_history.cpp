// The main window's memory of earlier input: loading history entries into the fields, the history
// slider and the recently-used lists with their context menus.
#include "ui/main/main_form.h"

#include "app/date_texts.h"
#include "base/errors.h"
#include "ui/components/checked_combo_box.h"
#include "ui/components/db_check_box.h"
#include "ui/main/date_picker.h"
#include "ui/main/recent_lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace Ostwerk {

namespace {

const QString AttributeSeparator = QStringLiteral(";");

QString AllAttributeNames() {
    QStringList names;
    for (int bit = 0; bit < FileAttributeCount; ++bit)
        names.append(AttributeName(TFileAttribute(bit)));
    return names.join(AttributeSeparator);
}

} // namespace

Qt::CaseSensitivity TfmMain::EntryCase(const TqimCheckedComboBox* aList) const {
    // Linux file systems tell upper and lower case apart; masks match either case.
    return aList == cbPaths ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Rebuilds every recent list and its checked entries from history entry 1, then fills the
// remaining fields from that entry. Unlike LoadHistoryEntry, it replaces the dropdown contents,
// and it leaves replacing switched off.
void TfmMain::LoadLastSearch() {
    RGrepOptions history;
    ReadHistoryEntry(1, history);
    const RSearchOptions& o = history.SearchOptions;
    {
        // Detaches the change handlers so that each setter in this block does not fire them on a
        // half-filled form. The handlers after the block run once, on the complete state, after
        // this guard has gone out of scope.
        const THandlersDetached detached(this);
        // Paths and masks are sorted lists. The stored history string supplies the entries, and
        // the option string supplies the ones that get checked.
        InitCheckedList(cbPaths, history.PathsList, o.Paths, true);
        InitCheckedList(cbPathIncludeMask, history.PathIncludeMaskList, o.PathIncludeMask, true);
        InitCheckedList(cbPathExcludeMask, history.PathExcludeMaskList, o.PathExcludeMask, true);
        InitCheckedList(cbFileIncludeMask, history.FileIncludeMaskkList, o.FileIncludeMask, true);
        InitCheckedList(cbFileExcludeMask, history.FileExcludeMaskkList, o.FileExcludeMask, true);
        const QString attributes = AllAttributeNames();
        // Both attribute boxes always offer every attribute, in bit order. Only the stored set
        // gets checked, so they are not read from the history lists.
        InitCheckedList(cbAttributesInclude, attributes,
                        AttributeNames(o.AttributesInclude, AttributeSeparator), false);
        InitCheckedList(cbAttributesExclude, attributes,
                        AttributeNames(o.AttributesExclude, AttributeSeparator), false);
        InitComboList(cbSearchInclude, history.SearchListInclude, o.SearchInclude);
        InitComboList(cbSearchExclude, history.SearchListExclude, o.SearchExclude);
        InitComboList(cbReplace, history.ReplaceList, o.Replace);

        SetPickerDate(dpDateStartInclude, o.DateStartInclude);
        SetPickerDate(dpDateEndInclude, o.DateEndInclude);
        SetPickerDate(dpDateStartExclude, o.DateStartExclude);
        SetPickerDate(dpDateEndExclude, o.DateEndExclude);
        SetSizeIndex(cbMinSizeInclude, quint64(o.MinSizeInclude));
        SetSizeIndex(cbMaxSizeInclude, quint64(o.MaxSizeInclude));
        SetSizeIndex(cbMinSizeExclude, quint64(o.MinSizeExclude));
        SetSizeIndex(cbMaxSizeExclude, quint64(o.MaxSizeExclude));

        // This must follow InitCheckedList, which sets every list it fills back to editable.
        cbAttributesInclude->SetReadOnly(true);
        cbAttributesExclude->SetReadOnly(true);
        ckWithSubDirs->setChecked(o.WithSubDirs);
        ckCaseSensitiveInclude->setChecked(o.CaseSensitiveInclude);
        ckWholeWordInclude->setChecked(o.WholeWordInclude);
        ckCaseSensitiveExclude->setChecked(o.CaseSensitiveExclude);
        ckWholeWordExclude->setChecked(o.WholeWordExclude);
        // A replacement is never started by accident: the user switches it on each time.
        ckWithReplace->setChecked(false);
    }
    // These handlers run with the handlers attached again, so controls that depend on the texts
    // and check boxes follow the loaded state.
    cbChange();
    cbSearchIncludeChange();
    cbSearchExcludeChange();
    ckWithReplaceClick();
}

// Replaces only the texts and check states with those of history entry n. The dropdown lists keep
// their entries. Unlike LoadLastSearch, this restores the saved replace switch.
void TfmMain::LoadHistoryEntry(quint8 n) {
    RGrepOptions history;
    ReadHistoryEntry(n, history);
    const RSearchOptions& o = history.SearchOptions;
    {
        const THandlersDetached detached(this);
        cbPaths->SetText(o.Paths);
        ckWithSubDirs->setChecked(o.WithSubDirs);
        cbPathIncludeMask->SetText(o.PathIncludeMask);
        cbPathExcludeMask->SetText(o.PathExcludeMask);
        cbFileIncludeMask->SetText(o.FileIncludeMask);
        cbFileExcludeMask->SetText(o.FileExcludeMask);

        // The stored attribute set becomes ';'-joined names, the same format InitCheckedList
        // splits for the attribute boxes.
        cbAttributesInclude->SetText(AttributeNames(o.AttributesInclude, AttributeSeparator));
        SetPickerDate(dpDateStartInclude, o.DateStartInclude);
        SetPickerDate(dpDateEndInclude, o.DateEndInclude);
        SetSizeIndex(cbMinSizeInclude, quint64(o.MinSizeInclude));
        SetSizeIndex(cbMaxSizeInclude, quint64(o.MaxSizeInclude));
        cbSearchInclude->setEditText(o.SearchInclude);
        ckCaseSensitiveInclude->setChecked(o.CaseSensitiveInclude);
        ckWholeWordInclude->setChecked(o.WholeWordInclude);

        cbAttributesExclude->SetText(AttributeNames(o.AttributesExclude, AttributeSeparator));
        SetPickerDate(dpDateStartExclude, o.DateStartExclude);
        SetPickerDate(dpDateEndExclude, o.DateEndExclude);
        SetSizeIndex(cbMinSizeExclude, quint64(o.MinSizeExclude));
        SetSizeIndex(cbMaxSizeExclude, quint64(o.MaxSizeExclude));
        cbSearchExclude->setEditText(o.SearchExclude);
        ckCaseSensitiveExclude->setChecked(o.CaseSensitiveExclude);
        ckWholeWordExclude->setChecked(o.WholeWordExclude);

        ckWithReplace->setChecked(o.WithReplace);
        cbReplace->setEditText(o.Replace);
    }
    cbChange();
    cbSearchIncludeChange();
    cbSearchExcludeChange();
    ckWithReplaceClick();
}

// Checking entries changes the box, so handlers are detached for the commit. The case rule comes
// from EntryCase, so path entries that differ only in case stay separate.
void TfmMain::CommitCheckedList(TqimCheckedComboBox* aList) {
    const THandlersDetached detached(this);
    Ostwerk::CommitCheckedList(aList, EntryCase(aList));
}

void TfmMain::CommitComboList(QComboBox* aCombo) {
    const THandlersDetached detached(this);
    Ostwerk::CommitComboList(aCombo);
}

// Merges the typed text of every editable list into its recent entries. The attribute boxes are
// read-only with a fixed list and are left out.
void TfmMain::CommitAllLists() {
    for (TqimCheckedComboBox* list :
         {cbPaths, cbPathIncludeMask, cbPathExcludeMask, cbFileIncludeMask, cbFileExcludeMask})
        CommitCheckedList(list);
    for (QComboBox* combo : {cbSearchInclude, cbSearchExclude, cbReplace})
        CommitComboList(combo);
}

// Appends the delete action as the last action of the list's popup menu. ListBoxPopupMenu enables
// or disables whatever action comes last, so nothing may be added after this one.
void TfmMain::AddDeleteEntryItem(TqimCheckedComboBox* aList) {
    QMenu* menu = aList->ListBoxPopupMenu();
    menu->addSeparator();
    QAction* item = menu->addAction(QStringLiteral("Eintrag löschen"));
    item->setObjectName(QStringLiteral("miDeleteEntry"));
    connect(item, &QAction::triggered, this, [this, aList] { DeleteEntryClick(aList); });
}

// Acts on the row that ListBoxPopupMenu made current under the click point. Without a current row,
// nothing is deleted.
void TfmMain::DeleteEntryClick(TqimCheckedComboBox* aList) {
    const QModelIndex current = aList->view()->currentIndex();
    if (current.isValid()) aList->DeleteItem(current.row());
}

// Prepares the popup before it shows. The row under FListPopupPoint becomes current so that the
// delete action removes that row. Delete is disabled when no row is there, or when the row equals
// the default of the ini definition named by aCatchAllEntry. An empty aCatchAllEntry skips that
// test.
void TfmMain::ListBoxPopupMenu(TqimCheckedComboBox* aList, const QString& aCatchAllEntry) {
    QAbstractItemView* view = aList->view();
    const QModelIndex entry = view->indexAt(FListPopupPoint);
    bool deletable = entry.isValid();
    if (deletable) view->setCurrentIndex(entry);
    if (deletable && !aCatchAllEntry.isEmpty()) {
        try {
            deletable = entry.data().toString() != GetIniDef(aCatchAllEntry).Default;
        } catch (const EFyndraError&) {
            // Without the definition there is no catch-all mask to keep.
        }
    }
    aList->ListBoxPopupMenu()->actions().constLast()->setEnabled(deletable);
}

// The slider gets one position per used history entry and starts at its maximum. Detaching keeps
// setValue from firing tbHistoryChange and reloading an entry. With one entry or none, only the
// hint label shows.
void TfmMain::UpdateHistorySlider() {
    const THandlersDetached detached(this);
    const int count = UsedHistoryCount();
    tbHistory->setMaximum(count);
    tbHistory->setValue(count);
    tbHistory->setVisible(count > 1);
    lbHistoryHint->setVisible(count <= 1);
}

// Mirrors the slider so that the maximum position maps to the minimum entry number. For example,
// with minimum 1 and maximum 5, position 5 gives entry 1 and position 2 gives entry 4.
quint8 TfmMain::HistoryEntryAt(int aPosition) const {
    return quint8(tbHistory->maximum() + tbHistory->minimum() - aPosition);
}

void TfmMain::tbHistoryChange() {
    LoadHistoryEntry(HistoryEntryAt(tbHistory->value()));
}

// Stores the texts now in the fields as recent entries of their lists.
void TfmMain::tbHistoryChanged() {
    CommitAllLists();
}

// Shows the saved time of the entry at aPosition next to the handle. The style option is built
// with aPosition instead of the slider's current value, so the handle rectangle is computed for
// that position.
void TfmMain::tbHistoryToolTip(int aPosition) {
    RGrepOptions history;
    ReadHistoryEntry(HistoryEntryAt(aPosition), history);
    QStyleOptionSlider option;
    option.initFrom(tbHistory);
    option.orientation = tbHistory->orientation();
    option.minimum = tbHistory->minimum();
    option.maximum = tbHistory->maximum();
    option.sliderPosition = aPosition;
    option.sliderValue = aPosition;
    const QRect thumb =
        tbHistory->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, tbHistory);
    QToolTip::showText(tbHistory->mapToGlobal(thumb.topLeft()), FormatLongDateTime(history.Timestamp),
                       tbHistory);
}

} // namespace Ostwerk
