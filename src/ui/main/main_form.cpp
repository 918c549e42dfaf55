/*
 * Builds the main window, wires its handlers and runs its lifecycle from creation to close. The
 * constructor builds the controls, connects the handlers and runs FormCreate; the first showing
 * defers FormActivate, which loads the last search, applies the command line and may press Start.
 * Every change handler is gated by the FHandlersDetached counter, which THandlersDetached raises
 * for a scope while code fills fields, so a filling step triggers no handler midway. Edits end in
 * CheckInput, which tests the rules in order, shows the first failure at its field and enables or
 * disables Start. Start validates, collects the options through GetGrepOptions (which also stores
 * them as history entry 1), asks for confirmation when replacing and hands the options to a new
 * result window.
 */
#include "ui/main/main_form.h"

#include "app/app_title.h"
#include "app/home_path.h"
#include "base/cmd_line_list.h"
#include "base/errors.h"
#include "platform/debugger.h"
#include "ui/app/display_functions.h"
#include "ui/app/file_dialogs.h"
#include "ui/app/keyboard.h"
#include "ui/app/message_dialog.h"
#include "ui/app/window_geometry.h"
#include "ui/components/checked_combo_box.h"
#include "ui/components/db_check_box.h"
#include "ui/main/app_help.h"
#include "ui/main/date_picker.h"
#include "ui/main/error_balloon.h"
#include "ui/main/input_checks.h"
#include "ui/main/menu_check.h"
#include "ui/main/recent_lists.h"
#include "ui/result/result_form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>

#include <functional>

namespace Ostwerk {

namespace {

// Help context given to the window through HelpContextProperty and to the message dialogs opened
// from Start.
constexpr int WindowHelpContext = 240;
// Lower bound for the window's size: FormCreate takes the larger of this and what the layout
// needs.
const QSize DesignClientSize(500, 330);

// Confirmation shown by bnStartClick before a search with replacement; only the Yes answer lets
// the search run.
const QString ReplaceConfirmText =
    QStringLiteral("Sie haben die Ersetzung des Suchtextes aktiviert.\r\n\r\n"
                   "Die Änderungen an allen Fundstellen werden sofort in den Dateien gespeichert. "
                   "Dieser Vorgang kann nicht rückgängig gemacht werden!\r\n\r\nSind Sie sicher?");

} // namespace

// Controls must exist before ConnectHandlers connects to them, and FormCreate relies on both the
// layout and the connected handlers.
TfmMain::TfmMain(QWidget* parent) : QWidget(parent) {
    // Not freed on close: the program body owns the main window and the event loop ends with it.
    setObjectName(QStringLiteral("fmMain"));
    BuildControls();
    ConnectHandlers();
    FormCreate();
}

TfmMain::~TfmMain() {
    // The hook's lambda captures this, so it is cleared before the window goes away.
    SetApplicationHelpHook({});
    // Fields being destroyed still signal changes; they must not reach a window that is half gone.
    ++FHandlersDetached;
    // Deleting the panel here destroys every criteria field while the TfmMain members still exist
    // and the counter raised above keeps their signals from running any handler.
    delete pnMain;
}

void TfmMain::FormCreate() {
    // Built before anything reads SelectedSize or SetSizeIndex, which both index into this array.
    FSizeArray = BuildSizeArray();
    {
        // Raising the minimum to 1 can move the value from 0 and emit valueChanged; detached, that
        // does not run tbHistoryChange before any history is shown.
        const THandlersDetached detached(this);
        tbHistory->setPageStep(HistoryCount);
        tbHistory->setMinimum(1);
    }
    // Runs after the range is set, with handlers attached again.
    UpdateHistorySlider();
    cbPaths->setFocus();
    setWindowTitle(QStringLiteral("Dateisuche - ") + AppTitle());

    // The width may grow, the height stays at its design value (or what the fonts need).
    resize(DesignClientSize);
    // Activating the layout first makes totalMinimumSize report what the fonts actually need.
    layout()->activate();
    const QSize needed = layout()->totalMinimumSize();
    const int width = std::max(DesignClientSize.width(), needed.width());
    const int height = std::max(DesignClientSize.height(), needed.height());
    // Example: design 500x330 and a layout needing 560x310 give a 560x330 window, at least 560
    // wide and fixed at 330 high.
    resize(width, height);
    setMinimumWidth(width);
    setFixedHeight(height);

    // The menu check starts from the stored setting; FormActivate may override it for one start.
    SetItemChecked(miAutoUpdates, GetAutoUpdateCheck());
    SetApplicationHelpHook([this](int context) { return AppHelp(context); });
    InstallHelpKey();
    setProperty(HelpContextProperty, WindowHelpContext);
    FillStylesMenu();
    ActivateDrops();
    // Runs after the size limits are set, so a stored geometry is applied within them.
    LoadWindowGeometry(this);
}

void TfmMain::ConnectHandlers() {
    // Any text change in the path or mask lists reruns validation, unless fields are being filled
    // by code.
    for (TqimCheckedComboBox* list :
         {cbPaths, cbPathIncludeMask, cbPathExcludeMask, cbFileIncludeMask, cbFileExcludeMask})
        connect(list, &QComboBox::editTextChanged, this, [this] {
            if (!FHandlersDetached) cbChange();
        });
    connect(cbSearchInclude, &QComboBox::editTextChanged, this, [this] {
        if (!FHandlersDetached) cbSearchIncludeChange();
    });
    connect(cbSearchExclude, &QComboBox::editTextChanged, this, [this] {
        if (!FHandlersDetached) cbSearchExcludeChange();
    });
    // toggled also fires for setChecked calls, so the handler is gated like the others.
    connect(ckWithReplace, &QCheckBox::toggled, this, [this] {
        if (!FHandlersDetached) ckWithReplaceClick();
    });
    for (TqimDatePicker* picker :
         {dpDateStartInclude, dpDateEndInclude, dpDateStartExclude, dpDateEndExclude})
        connect(picker, &TqimDatePicker::Changed, this, [this, picker] {
            if (!FHandlersDetached) dpDateChange(picker);
        });
    // A size change can make a minimum exceed its maximum, so it is validated like a text change.
    for (QComboBox* size : {cbMinSizeInclude, cbMaxSizeInclude, cbMinSizeExclude, cbMaxSizeExclude})
        connect(size, &QComboBox::currentIndexChanged, this, [this] {
            if (!FHandlersDetached) cbChange();
        });
    // Clicks come from the user only, so these two connections need no gate.
    connect(bnSelectPath, &QPushButton::clicked, this, &TfmMain::bnSelectPathClick);
    connect(bnStart, &QPushButton::clicked, this, &TfmMain::bnStartClick);

    // Keyboard and wheel moves change the value directly; dragging shows a tool tip while moving
    // and applies on release.
    connect(tbHistory, &QSlider::valueChanged, this, [this] {
        if (!FHandlersDetached) tbHistoryChange();
    });
    connect(tbHistory, &QSlider::sliderMoved, this, &TfmMain::tbHistoryToolTip);
    connect(tbHistory, &QSlider::sliderReleased, this, &TfmMain::tbHistoryChanged);

    // The lists' own menus: "Eintrag löschen", refused for the catch-all include masks.
    for (TqimCheckedComboBox* list :
         {cbPaths, cbPathIncludeMask, cbPathExcludeMask, cbFileIncludeMask, cbFileExcludeMask}) {
        // Passed on so ListBoxPopupMenu can refuse to delete the default entry of the two include
        // lists; the other three lists get an empty string.
        const QString catchAllEntry = list == cbPathIncludeMask ? QStringLiteral("Search-01.PathIncludeMask")
                                      : list == cbFileIncludeMask
                                          ? QStringLiteral("Search-01.FileIncludeMask")
                                          : QString();
        // The filter lets eventFilter record where a context menu was asked for inside the
        // drop-down list.
        list->view()->viewport()->installEventFilter(this);
        connect(list, &TqimCheckedComboBox::OnListBoxPopupMenu, this,
                [this, list, catchAllEntry] { ListBoxPopupMenu(list, catchAllEntry); });
        AddDeleteEntryItem(list);
    }

    // Both keys go through bnStartClick, which runs its own CheckInput first.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::Key_F9)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &TfmMain::bnStartClick);
    // Ctrl+M opens the same menu as a right click, anchored at the window's top left corner.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this), &QShortcut::activated, this,
            &TfmMain::PopupAtClientOrigin);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this), &QShortcut::activated, this,
            &TfmMain::CopyWindowPicture);
    // The menu opens at the clicked point, mapped from window to screen coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pm->popup(mapToGlobal(pos)); });
}

void TfmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FActivated makes the deferred start work run on the first showing only, not on later
    // restores.
    if (FActivated) return;
    FActivated = true;
    // After the window is on the screen, so that a search started at once has its owner visible.
    QTimer::singleShot(0, this, &TfmMain::FormActivate);
}

void TfmMain::FormActivate() {
    // The last search is loaded first so the command line options override it field by field.
    LoadLastSearch();
    ApplyCommandLine(CmdLine());
    // Reads the check as the command line may have set it; the next line then restores the stored
    // setting.
    if (ItemChecked(miAutoUpdates)) RunCheckVersion(false);
    // A command-line override holds for this start only.
    SetItemChecked(miAutoUpdates, GetAutoUpdateCheck());
    // Pressed last, so the search runs on the loaded search plus the command line options and
    // still passes CheckInput.
    if (StartAfterOpen) bnStartClick();
}

void TfmMain::closeEvent(QCloseEvent* event) {
    // Geometry is saved before the result windows are closed and the close is accepted.
    SaveWindowGeometry(this, true);
    HideErrorBalloon();
    QList<TfmResult*> windows = TfmResult::Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        (*it)->close();
    event->accept();
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    // Only the position is recorded; the event then continues through the base filter, so the
    // list's own menu still opens.
    if (event->type() == QEvent::ContextMenu) FListPopupPoint = static_cast<QContextMenuEvent*>(event)->pos();
    return QWidget::eventFilter(watched, event);
}

void TfmMain::cbChange() {
    // Only a beep here; CheckInput itself shows the balloon and disables Start.
    if (!CheckInput()) Beep();
}

// Each rule is a lazy std::function, so a rule's work runs only after all earlier rules passed.
// Example: an empty path list fails the first rule, its message appears at cbPaths, Start is
// disabled and MissingStartFolder is never called.
bool TfmMain::CheckInput() {
    // Each check runs only when the ones before it passed: a folder is looked for only in a valid
    // list, and a mask is compiled only when it holds no forbidden character.
    using TCheck = std::function<QString()>;
    struct RRule {
        QWidget* Control;
        TCheck Error; // empty: passed
    };
    // Turns a condition into the rule's result: an empty string when valid, the message otherwise.
    const auto fixed = [](bool valid, const QString& message) { return valid ? QString() : message; };
    // Read once and shared by the three path rules.
    const QString paths = cbPaths->Text();
    const RRule rules[]{
        {cbPaths, [&] { return fixed(!SplitList(paths).isEmpty(), EmptyPathText); }},
        {cbPaths, [&] { return fixed(IsValidPathList(paths), InvalidPathText); }},
        {cbPaths,
         [&] {
             // An empty result means every start folder exists; otherwise the named folder goes
             // into the message.
             const QString missing = MissingStartFolder(paths);
             return missing.isEmpty() ? QString() : MissingFolderText(missing);
         }},
        {cbPathIncludeMask,
         [&] { return fixed(!cbPathIncludeMask->Text().isEmpty(), EmptyIncludeMaskText); }},
        {cbPathIncludeMask,
         [&] { return fixed(IsValidMaskList(cbPathIncludeMask->Text()), InvalidPathMaskText); }},
        {cbPathIncludeMask, [&] { return PathMaskError(cbPathIncludeMask->Text()); }},
        {cbPathExcludeMask,
         [&] { return fixed(IsValidMaskList(cbPathExcludeMask->Text()), InvalidPathMaskText); }},
        {cbPathExcludeMask, [&] { return PathMaskError(cbPathExcludeMask->Text()); }},
        {cbFileIncludeMask,
         [&] { return fixed(!cbFileIncludeMask->Text().isEmpty(), EmptyIncludeMaskText); }},
        {cbFileIncludeMask,
         [&] { return fixed(IsValidMaskList(cbFileIncludeMask->Text()), InvalidFileMaskText); }},
        {cbFileIncludeMask, [&] { return FileMaskError(cbFileIncludeMask->Text()); }},
        {cbFileExcludeMask,
         [&] { return fixed(IsValidMaskList(cbFileExcludeMask->Text()), InvalidFileMaskText); }},
        {cbFileExcludeMask, [&] { return FileMaskError(cbFileExcludeMask->Text()); }},
        {cbMinSizeInclude,
         [&] {
             // SelectedSize gives 0 for the first entry and for no selection, so IsSizeRangeEmpty
             // receives 0 in those cases.
             return fixed(!IsSizeRangeEmpty(SelectedSize(cbMinSizeInclude), SelectedSize(cbMaxSizeInclude)),
                          MinAboveMaxText);
         }},
        {cbMinSizeExclude,
         [&] {
             return fixed(!IsSizeRangeEmpty(SelectedSize(cbMinSizeExclude), SelectedSize(cbMaxSizeExclude)),
                          MinAboveMaxText);
         }},
    };
    // Rules run in array order and the first non-empty message wins; later rules are not
    // evaluated.
    for (const RRule& rule : rules) {
        const QString error = rule.Error();
        if (error.isEmpty()) continue;
        ShowErrorBalloon(rule.Control, error);
        bnStart->setEnabled(false);
        return false;
    }
    // Reached only when every rule passed: the balloon goes and Start is enabled.
    HideErrorBalloon();
    bnStart->setEnabled(true);
    return true;
}

void TfmMain::cbSearchIncludeChange() {
    // Case, whole-word and replacement options only make sense with an include text, so they
    // follow whether it is empty.
    const bool hasText = !cbSearchInclude->currentText().isEmpty();
    for (TqimDBCheckBox* box : {ckCaseSensitiveInclude, ckWholeWordInclude, ckWithReplace})
        box->setEnabled(hasText);
    // The replacement text is editable only when there is an include text and replacement is
    // checked.
    cbReplace->setEnabled(hasText && ckWithReplace->isChecked());
}

void TfmMain::cbSearchExcludeChange() {
    const bool hasText = !cbSearchExclude->currentText().isEmpty();
    for (TqimDBCheckBox* box : {ckCaseSensitiveExclude, ckWholeWordExclude})
        box->setEnabled(hasText);
}

void TfmMain::ckWithReplaceClick() {
    // IsOn also needs the box enabled, so a box left checked while the include text is empty
    // counts as off.
    const bool on = IsOn(ckWithReplace);
    if (!on) {
        // Switching replacement off clears both the selection and the edit text, so no stale text
        // is later taken for a replacement.
        cbReplace->setCurrentIndex(-1);
        cbReplace->setEditText(QString());
    }
    cbReplace->setEnabled(on);
}

void TfmMain::dpDateChange(TqimDatePicker* aPicker) {
    // Keeps a checked picker with a date: checking one that has date 0 fills in today, and
    // unchecking resets its date to 0.
    if (aPicker->Checked() && aPicker->Date() == 0)
        aPicker->SetDate(EncodeDateTime(QDate::currentDate()));
    else if (!aPicker->Checked())
        aPicker->SetDate(0);
}

void TfmMain::SetPickerDate(TqimDatePicker* aPicker, TDateTime aValue) {
    // A value whose day is NullDate leaves the picker unchecked with date 0; any other value is
    // set and checked.
    const bool hasDate = DayOf(aValue) != NullDate();
    aPicker->SetDate(hasDate ? aValue : 0);
    aPicker->SetChecked(hasDate);
}

void TfmMain::SetSizeIndex(QComboBox* aList, quint64 aBytes) {
    aList->setCurrentIndex(SizeIndexOf(FSizeArray, aBytes));
}

quint64 TfmMain::SelectedSize(const QComboBox* aList) const {
    const int index = aList->currentIndex();
    // Index 0, no selection (-1) and any index past the array all give 0.
    return index > 0 && index < int(FSizeArray.size()) ? FSizeArray[size_t(index)] : 0;
}

bool TfmMain::IsOn(const TqimDBCheckBox* aBox) const {
    // Both checked and enabled are needed, so options disabled by an empty search text never reach
    // the search.
    return aBox->isChecked() && aBox->isEnabled();
}

void TfmMain::bnSelectPathClick() {
    // Commits first so the dialog starts from the current path text, and that text also joins the
    // list.
    CommitCheckedList(cbPaths);
    // With Shift held the chosen folders are added to the checked entries; without it they replace
    // them.
    const bool add = IsKeyDown(Qt::Key_Shift);
    const QString folders = SelectFolders(cbPaths->Text(), true, QStringLiteral("Durchsuchen"),
                                          add ? QStringLiteral("hinzufügen") : QStringLiteral("auswählen"));
    if (folders.isEmpty()) return;
    {
        // Detached while entries are checked, so cbChange validates once after the last change.
        const THandlersDetached detached(this);
        if (!add) cbPaths->UncheckAll();
        CheckEntry(cbPaths, folders, EntryCase(cbPaths));
    }
    cbChange();
}

void TfmMain::GetGrepOptions(RGrepOptions& aOptions) {
    // Commits the typed texts into their lists first, so the list texts stored below include them.
    CommitAllLists();
    RSearchOptions& o = aOptions.SearchOptions;
    o.Paths = cbPaths->Text();
    o.WithSubDirs = ckWithSubDirs->isChecked();
    o.PathIncludeMask = cbPathIncludeMask->Text();
    o.PathExcludeMask = cbPathExcludeMask->Text();
    o.FileIncludeMask = cbFileIncludeMask->Text();
    o.FileExcludeMask = cbFileExcludeMask->Text();
    const QString separator = QStringLiteral(";");
    o.AttributesInclude = ParseAttributeNames(cbAttributesInclude->Text(), separator);
    o.AttributesExclude = ParseAttributeNames(cbAttributesExclude->Text(), separator);
    // An unchecked picker always gives 0, whatever date it still holds.
    o.DateStartInclude = dpDateStartInclude->Checked() ? dpDateStartInclude->Date() : 0;
    o.DateEndInclude = dpDateEndInclude->Checked() ? dpDateEndInclude->Date() : 0;
    o.DateStartExclude = dpDateStartExclude->Checked() ? dpDateStartExclude->Date() : 0;
    o.DateEndExclude = dpDateEndExclude->Checked() ? dpDateEndExclude->Date() : 0;
    o.MinSizeInclude = qint64(SelectedSize(cbMinSizeInclude));
    o.MaxSizeInclude = qint64(SelectedSize(cbMaxSizeInclude));
    o.MinSizeExclude = qint64(SelectedSize(cbMinSizeExclude));
    o.MaxSizeExclude = qint64(SelectedSize(cbMaxSizeExclude));
    o.SearchInclude = cbSearchInclude->currentText();
    o.SearchExclude = cbSearchExclude->currentText();
    o.CaseSensitiveInclude = IsOn(ckCaseSensitiveInclude);
    o.WholeWordInclude = IsOn(ckWholeWordInclude);
    o.CaseSensitiveExclude = IsOn(ckCaseSensitiveExclude);
    o.WholeWordExclude = IsOn(ckWholeWordExclude);
    o.WithReplace = IsOn(ckWithReplace);
    // Without replacement the replacement text is empty even if the field still holds text.
    o.Replace = o.WithReplace ? cbReplace->currentText() : QString();

    aOptions.PathsList = CheckedListText(cbPaths);
    aOptions.PathIncludeMaskList = CheckedListText(cbPathIncludeMask);
    aOptions.PathExcludeMaskList = CheckedListText(cbPathExcludeMask);
    aOptions.FileIncludeMaskkList = CheckedListText(cbFileIncludeMask);
    aOptions.FileExcludeMaskkList = CheckedListText(cbFileExcludeMask);
    aOptions.SearchListInclude = ComboListText(cbSearchInclude);
    aOptions.SearchListExclude = ComboListText(cbSearchExclude);
    aOptions.ReplaceList = ComboListText(cbReplace);
    aOptions.Timestamp = DateTimeFromQDateTime(QDateTime::currentDateTime());
    // Every collected search becomes history entry 1, and the slider is refreshed to include it.
    WriteHistoryEntry(1, aOptions);
    UpdateHistorySlider();
}

void TfmMain::bnStartClick() {
    // F5, F9 and the command line's "start" obey the same checks as the button.
    if (!CheckInput()) {
        Beep();
        return;
    }
    RGrepOptions options;
    try {
        // An EFyndraError thrown while collecting ends Start with an error dialog; no result
        // window is opened.
        GetGrepOptions(options);
    } catch (const EFyndraError& error) {
        MsgDlg(false, error.Message(), AppTitle(), TMsgDlgType::mtError, this, {}, WindowHelpContext);
        return;
    }
    // The confirmation defaults to Yes; any other answer, including closing the dialog, cancels
    // the search.
    if (options.SearchOptions.WithReplace &&
        MsgDlgEx(true, ReplaceConfirmText, AppTitle(), TMsgDlgType::mtConfirmation,
                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbAbort}, TMsgDlgBtn::mbYes, this, {},
                 WindowHelpContext) != mrYes)
        return;
    // The history keeps the "~" as typed; the search needs the folder.
    options.SearchOptions.Paths = ExpandHomeInPathList(options.SearchOptions.Paths);
    // Created without a parent; closeEvent closes every window listed by TfmResult::Windows.
    auto* result = new TfmResult();
    result->Start(options);
}

void TfmMain::PopupAtClientOrigin() {
    pm->popup(mapToGlobal(QPoint(0, 0)));
}

void TfmMain::CopyWindowPicture() {
    // A developer's aid for screenshots of the window.
    if (IsDebuggerAttached()) CopyWindowToClipboard(this, false);
}

void TfmMain::RunCheckVersion(bool aAlways) {
    // CheckVersion stays empty until it is assigned, and calling an empty std::function throws,
    // hence the test.
    if (CheckVersion) CheckVersion(aAlways);
}

} // namespace Ostwerk
