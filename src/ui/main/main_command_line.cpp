// The criteria options of the command line, applied once on top of the last search.
#include "ui/main/main_form.h"

#include "base/cmd_line_list.h"
#include "ui/components/checked_combo_box.h"
#include "ui/components/db_check_box.h"
#include "ui/main/date_picker.h"
#include "ui/main/menu_check.h"
#include "ui/main/recent_lists.h"

#include <QComboBox>
#include <QFileInfo>

namespace Ostwerk {

// Unchecks every entry first, so attributes missing from aAttributes end up unchecked; then, for
// each attribute bit present, finds the entry by AttributeName and checks it. An attribute whose
// name has no entry (IndexOf below 0) is skipped without error.
void TfmMain::SetAttributeChecks(TqimCheckedComboBox* aList, TFileAttributes aAttributes) {
    aList->UncheckAll();
    for (int bit = 0; bit < FileAttributeCount; ++bit) {
        if (!aAttributes.Contains(TFileAttribute(bit))) continue;
        if (const int index = aList->IndexOf(AttributeName(TFileAttribute(bit))); index >= 0)
            aList->SetChecked(index, true);
    }
}

// Each helper reads one option into the shared text, on, number or date variable and changes its
// field only when TryGetValue returns true, so options absent from the command line leave the
// loaded search as it was. The order below matters: the include search text is applied before
// "replace", so cbSearchIncludeChange has already enabled or disabled ckWithReplace by the time
// the replace option reads that state.
void TfmMain::ApplyCommandLine(const TCmdLineList& aCmdLine) {
    QString text;
    bool on = false;
    quint64 number = 0;
    TDateTime date = 0;

    auto applySwitch = [&](const char* key, TqimDBCheckBox* box) {
        if (aCmdLine.TryGetValue(QLatin1String(key), on)) box->setChecked(on);
    };
    auto applyList = [&](const char* key, TqimCheckedComboBox* list) {
        if (!aCmdLine.TryGetValue(QLatin1String(key), text)) return;
        // The value replaces the list's text and the commit also adds it to the recently-used
        // entries.
        list->SetText(text);
        CommitCheckedList(list);
    };
    auto applyAttributes = [&](const char* key, TqimCheckedComboBox* list) {
        if (!aCmdLine.TryGetValue(QLatin1String(key), text)) return;
        // Commas become semicolons first, so "a,b" and "a;b" both reach ParseAttributeNames as
        // "a;b".
        SetAttributeChecks(
            list, ParseAttributeNames(text.replace(QLatin1Char(','), QLatin1Char(';')), QStringLiteral(";")));
    };
    auto applyDate = [&](const char* key, TqimDatePicker* picker) {
        if (!aCmdLine.TryGetValue(QLatin1String(key), date)) return;
        SetPickerDate(picker, date);
        // Runs after SetPickerDate so the checked state and the date agree, as they do after an
        // edit by hand.
        dpDateChange(picker);
    };
    auto applyMinSize = [&](const char* key, QComboBox* list) {
        if (aCmdLine.TryGetValue(QLatin1String(key), number))
            list->setCurrentIndex(MinSizeIndexFor(FSizeArray, number));
    };
    auto applyMaxSize = [&](const char* key, QComboBox* list) {
        if (aCmdLine.TryGetValue(QLatin1String(key), number))
            list->setCurrentIndex(MaxSizeIndexFor(FSizeArray, number, list->currentIndex()));
    };
    auto applySearch = [&](const char* key, QComboBox* combo, void (TfmMain::*changed)()) {
        if (!aCmdLine.TryGetValue(QLatin1String(key), text)) return;
        {
            // The text is set with handlers detached; the commit and the change handler, passed as
            // a member pointer, then run once with the final text.
            const THandlersDetached detached(this);
            combo->setEditText(text);
        }
        CommitComboList(combo);
        (this->*changed)();
    };

    // FormActivate reads this check for the update check and then restores the stored setting.
    if (aCmdLine.TryGetValue(QStringLiteral("autoupdates"), on)) SetItemChecked(miAutoUpdates, on);
    // A desktop entry started from the menu passes "paths=" with nothing after it: the loaded
    // folders stay.
    if (aCmdLine.TryGetValue(QStringLiteral("paths"), text) && !text.isEmpty()) {
        const QFileInfo file(text);
        // For a file, as in "paths=/data/notes.txt", the name "notes.txt" becomes the file include
        // mask and the folder "/data" becomes the path list.
        if (file.isFile()) {
            cbFileIncludeMask->SetText(file.fileName());
            CommitCheckedList(cbFileIncludeMask);
            text = file.absolutePath();
        } else {
            // Quotes around a folder belong to the path list: they keep its "," and ";".
            aCmdLine.TryGetRawValue(QStringLiteral("paths"), text);
        }
        cbPaths->SetText(text);
        CommitCheckedList(cbPaths);
    }
    applySwitch("subdirs", ckWithSubDirs);
    applyList("pathinclude", cbPathIncludeMask);
    applyList("pathexclude", cbPathExcludeMask);
    applyList("fileinclude", cbFileIncludeMask);
    applyList("fileexclude", cbFileExcludeMask);
    applyAttributes("attributinclude", cbAttributesInclude);
    applyAttributes("attributexclude", cbAttributesExclude);
    applyDate("datestartinclude", dpDateStartInclude);
    applyDate("datestartexclude", dpDateStartExclude);
    applyDate("dateendinclude", dpDateEndInclude);
    applyDate("dateendexclude", dpDateEndExclude);
    applyMinSize("sizemininclude", cbMinSizeInclude);
    applyMinSize("sizeminexclude", cbMinSizeExclude);
    applyMaxSize("sizemaxinclude", cbMaxSizeInclude);
    applyMaxSize("sizemaxexclude", cbMaxSizeExclude);
    applySearch("searchinclude", cbSearchInclude, &TfmMain::cbSearchIncludeChange);
    applySearch("searchexclude", cbSearchExclude, &TfmMain::cbSearchExcludeChange);
    applySwitch("sensitiveinclude", ckCaseSensitiveInclude);
    applySwitch("sensitiveexclude", ckCaseSensitiveExclude);
    applySwitch("wholewordinclude", ckWholeWordInclude);
    applySwitch("wholewordexclude", ckWholeWordExclude);
    if (aCmdLine.TryGetValue(QStringLiteral("replace"), text)) {
        {
            const THandlersDetached detached(this);
            // Without an include text there is nothing to replace; a box left checked would switch
            // replacement on with an empty text as soon as one is typed.
            ckWithReplace->setChecked(ckWithReplace->isEnabled());
            cbReplace->setEditText(text);
        }
        CommitComboList(cbReplace);
        ckWithReplaceClick();
    }
    // Validates the combined criteria once at the end, beeping and disabling Start at the first
    // problem.
    cbChange();
}

} // namespace Ostwerk
