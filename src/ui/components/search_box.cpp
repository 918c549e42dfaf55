/*
 * A bar with a filter field and a search field that drives the filter and search runs of one
 * linked tree. LinkToUnlinkedPartner pairs a new or reparented bar or tree with an unlinked
 * partner in the same window, and SetqimTreeView keeps the link two-sided through the tree's
 * SetqimSearchBox. Keys on either field reach eventFilter: the key press is swallowed and the
 * action runs on the release, calling ApplyFilter, ApplySearch, the focus methods or the Esc path.
 * Typing in a field cancels the tree's current filter or search, unless FSettingText marks the
 * change as coming from the code. PushComboItem keeps each field's history list.
 */
#include "ui/components/search_box.h"

#include "ui/components/virtual_string_tree.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace Ostwerk {

// Pairs at most one partner per call: the first match in the window's findChildren order that has
// no partner yet.
void LinkToUnlinkedPartner(QWidget* widget) {
    // A widget without a parent is its own window, so there is nothing to pair with yet; for the
    // bar, event() tries again on each parent change.
    if (!widget->parentWidget()) return;
    const QWidget* form = widget->window();
    if (auto* tree = qobject_cast<TqimVirtualStringTree*>(widget)) {
        // An already linked widget keeps its partner; this function never relinks.
        if (tree->qimSearchBox()) return;
        for (TqimSearchBox* box : form->findChildren<TqimSearchBox*>())
            if (!box->qimTreeView()) {
                tree->SetqimSearchBox(box);
                return;
            }
    } else if (auto* box = qobject_cast<TqimSearchBox*>(widget)) {
        if (box->qimTreeView()) return;
        for (TqimVirtualStringTree* tree : form->findChildren<TqimVirtualStringTree*>())
            if (!tree->qimSearchBox()) {
                QWidget* parent = tree->parentWidget();
                // A tree whose parent has no layout gets a zero-margin vertical layout holding
                // only itself, so it fills the parent and InitSearchBox, reached through
                // SetqimTreeView, finds the box layout it needs.
                if (parent && !parent->layout()) {
                    auto* layout = new QVBoxLayout(parent);
                    layout->setContentsMargins(0, 0, 0, 0);
                    layout->addWidget(tree);
                }
                box->SetqimTreeView(tree);
                return;
            }
    }
}

// Example: items "b","a","c" and text "a" case-sensitive: findText gives 1, so "a" is removed and
// put in front as "a","b","c"; with maximum 2 the list becomes "a","b". Ignoring case, item "Abc"
// at position 0 and text "abc" make the item read "abc". With empty text only the cut to maximum
// happens and the current index stays.
void PushComboItem(QComboBox* combo, const QString& text, int maximum, Qt::CaseSensitivity cs) {
    if (!text.isEmpty()) {
        // MatchFixedString compares whole strings without case; adding MatchCaseSensitive makes
        // the comparison exact.
        const Qt::MatchFlags match =
            cs == Qt::CaseSensitive ? Qt::MatchExactly | Qt::MatchCaseSensitive : Qt::MatchFixedString;
        const int position = combo->findText(text, match);
        if (position < 0)
            combo->insertItem(0, text);
        else if (position == 0 && combo->itemText(0) != text)
            combo->setItemText(0, text);
        else if (position > 0) {
            combo->removeItem(position);
            combo->insertItem(0, text);
        }
    }
    // Cutting drops the bottom entries, which are the oldest pushed; a maximum of 0 or less keeps
    // all.
    if (maximum > 0)
        while (combo->count() > maximum)
            combo->removeItem(combo->count() - 1);
    // On an editable combo this can rewrite the edit text, so the callers here set FSettingText
    // around the call to keep the change from cancelling the run.
    if (!text.isEmpty()) combo->setCurrentIndex(0);
}

// The two panels get stretch 1 each and share the width equally; the filter panel's right margin
// of 10 plus the search label's left margin of 10 leave 20 pixels between the filter field and the
// search caption.
TqimSearchBox::TqimSearchBox(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FFilterEdit = MakeField(QStringLiteral("Filter:"),
                            QStringLiteral("mit <Enter> filtern, mit <Esc> Filter deaktivieren"),
                            QStringLiteral("FilterEdit"), 0);
    FFilterPanel = FFilterEdit->parentWidget();
    FSearchEdit =
        MakeField(QStringLiteral("Suche:"),
                  QStringLiteral("mit <Enter> suchen, mit <F3> weiter suchen, mit <Shift+F3> rückwärts "
                                 "suchen, mit <Esc> deaktivieren"),
                  QStringLiteral("SearchEdit"), 10);
    FSearchPanel = FSearchEdit->parentWidget();
    FFilterPanel->layout()->setContentsMargins(0, 0, 10, 0);
    layout->addWidget(FFilterPanel, 1);
    layout->addWidget(FSearchPanel, 1);
    resize(200, 21);
    // Typing into a field cancels what that field last started; changes made through SetFieldText
    // or PushComboItem are ignored by the handlers.
    connect(FFilterEdit, &QComboBox::editTextChanged, this, [this] { FilterTextChanged(); });
    connect(FSearchEdit, &QComboBox::editTextChanged, this, [this] { SearchTextChanged(); });
    // Runs after the fields and connections exist, because a partner found here can dock and show
    // the bar at once.
    LinkToUnlinkedPartner(this);
}

// FDestroying is set first so that any call back into SetqimTreeView while unlinking leaves the
// parent's layout and the bar's visibility alone; FTreeView is a QPointer and is null when the
// tree is already gone.
TqimSearchBox::~TqimSearchBox() {
    FDestroying = true;
    if (FTreeView) FTreeView->SetqimSearchBox(nullptr);
}

bool TqimSearchBox::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) LinkToUnlinkedPartner(this);
    return QWidget::event(event);
}

// The field is parented to its panel, so the caller finds the panel as the field's parentWidget.
// NoInsert keeps Enter from adding entries by itself; history comes only from PushComboItem. The
// filter is installed on both the combo and its line edit, because key events arrive at the line
// edit.
QComboBox* TqimSearchBox::MakeField(const QString& caption, const QString& hint, const QString& objectName,
                                    int labelMargin) {
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(labelMargin, 0, 0, 0);
    layout->setSpacing(0);
    auto* label = new QLabel(caption, panel);
    label->setFixedWidth(50); // the field starts 50 pixels from the panel's left edge
    auto* field = new QComboBox(panel);
    field->setObjectName(objectName);
    field->setEditable(true);
    field->setInsertPolicy(QComboBox::NoInsert);
    field->setFrame(false);
    field->setToolTip(hint);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    field->installEventFilter(this);
    field->lineEdit()->installEventFilter(this);
    layout->addWidget(label);
    layout->addWidget(field, 1);
    return field;
}

// The early return ends the two-sided linking: when the tree's setter calls back here, FTreeView
// already holds the argument. The new tree is stored before the old one is told, so the old one
// sees the bar already moved on.
void TqimSearchBox::SetqimTreeView(TqimVirtualStringTree* tree) {
    if (FTreeView == tree) return;
    TqimVirtualStringTree* old = FTreeView;
    FTreeView = tree;
    if (old) {
        old->SetqimSearchBox(nullptr);
        // Only a bar that InitSearchBox docked is taken out of the layout and hidden; a bar placed
        // by its owner stays where it is.
        if (FDockedByInit && !FDestroying) {
            // The tree gets the space below it back.
            if (QLayout* layout = parentWidget() ? parentWidget()->layout() : nullptr)
                layout->removeWidget(this);
            hide();
        }
        FDockedByInit = false;
    }
    if (tree) {
        tree->SetqimSearchBox(this);
        InitSearchBox();
    }
}

void TqimSearchBox::SetqimSearchBoxOptions(TSearchBoxOptions options) {
    FSearchBoxOptions = options;
    update();
}

// Applies to both drop-down lists; quint8 caps the count at 255.
void TqimSearchBox::SetqimDropDownCount(quint8 count) {
    FDropDownCount = count;
    FFilterEdit->setMaxVisibleItems(count);
    FSearchEdit->setMaxVisibleItems(count);
}

// Docks only when the tree's parent has a QBoxLayout that holds the tree. Example: a layout
// holding a toolbar and the tree puts the tree at position 1 and the bar at 2.
void TqimSearchBox::InitSearchBox() {
    if (!FTreeView || !FTreeView->parentWidget()) return;
    if (parentWidget() && parentWidget()->layout() && parentWidget()->layout()->indexOf(this) >= 0)
        return; // placed by its owner
    QWidget* treeParent = FTreeView->parentWidget();
    auto* layout = qobject_cast<QBoxLayout*>(treeParent->layout());
    if (!layout) return;
    const int position = layout->indexOf(FTreeView);
    if (position < 0) return;
    // A tree alone in its layout fills it: the bar is set 2 pixels below it.
    if (layout->count() == 1) layout->setSpacing(2);
    // Changing the parent hides the widget, hence the show() below; the ParentChange this causes
    // reaches LinkToUnlinkedPartner, which returns because the bar is already linked.
    setParent(treeParent);
    layout->insertWidget(position + 1, this);
    FDockedByInit = true;
    show();
}

// Selecting all lets the first typed key replace the old text.
void TqimSearchBox::FocusFilter() {
    FFilterEdit->setFocus();
    FFilterEdit->lineEdit()->selectAll();
}

void TqimSearchBox::FocusSearch() {
    FSearchEdit->setFocus();
    FSearchEdit->lineEdit()->selectAll();
}

// editTextChanged fires during setEditText, while the flag is still set, so FilterTextChanged and
// SearchTextChanged ignore it.
void TqimSearchBox::SetFieldText(QComboBox* field, const QString& text) {
    FSettingText = true;
    field->setEditText(text);
    FSettingText = false;
}

// Only empties the field; a cancel must be called separately, as the Esc path does.
bool TqimSearchBox::ClearFilterField() {
    if (FFilterEdit->currentText().isEmpty()) return false;
    SetFieldText(FFilterEdit, QString());
    return true;
}

bool TqimSearchBox::ClearSearchField() {
    if (FSearchEdit->currentText().isEmpty()) return false;
    SetFieldText(FSearchEdit, QString());
    return true;
}

void TqimSearchBox::FilterTextChanged() {
    if (!FSettingText) CancelFilter();
}

// The current row is centred after the cancel so it stays in view when the hidden rows return.
void TqimSearchBox::CancelFilter() {
    if (!FTreeView) return;
    FTreeView->DoFilterCancel();
    const QModelIndex current = FTreeView->currentIndex();
    if (current.isValid()) FTreeView->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void TqimSearchBox::SearchTextChanged() {
    if (FSettingText || !FTreeView) return;
    FTreeView->DoSearchCancel();
}

// The before-handler gets the text by reference and may change what is filtered and pushed to the
// history; it runs even when no tree is linked. Empty text cancels instead. The duration is the
// difference of two quint32 TickCount values, which stays correct across a wrap of the counter.
void TqimSearchBox::ApplyFilter() {
    QString text = FFilterEdit->currentText();
    if (qimBeforeFilterEvent) qimBeforeFilterEvent(this, text);
    if (!FTreeView) return;
    if (text.isEmpty()) {
        CancelFilter();
        return;
    }
    FSettingText = true;
    // FMaxEntries defaults to 0, which keeps the history without a limit.
    PushComboItem(FFilterEdit, text, FMaxEntries);
    FSettingText = false;
    const quint32 start = TickCount();
    FTreeView->DoFilter(text);
    emit qimAfterFilterEvent(TickCount() - start);
}

// Follows the same order as ApplyFilter: handler, check for a tree, cancel on empty text, history,
// then the timed run.
void TqimSearchBox::ApplySearch(bool backward) {
    QString text = FSearchEdit->currentText();
    if (qimBeforeSearchEvent) qimBeforeSearchEvent(this, text);
    if (!FTreeView) return;
    if (text.isEmpty()) {
        FTreeView->DoSearchCancel();
        return;
    }
    FSettingText = true;
    PushComboItem(FSearchEdit, text, FMaxEntries);
    FSettingText = false;
    const quint32 start = TickCount();
    FTreeView->DoSearch(text, backward);
    emit qimAfterSearchEvent(TickCount() - start);
}

// Only key presses and releases on the two combos or their line edits are handled; every other
// event passes on to QWidget.
bool TqimSearchBox::eventFilter(QObject* watched, QEvent* event) {
    const bool isFilter = watched == FFilterEdit || watched == FFilterEdit->lineEdit();
    const bool isSearch = watched == FSearchEdit || watched == FSearchEdit->lineEdit();
    if ((!isFilter && !isSearch) ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QComboBox* field = isFilter ? FFilterEdit : FSearchEdit;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Only Ctrl and Alt are compared, so Ctrl+Shift+F still counts as Ctrl+F, while Ctrl+Alt+F
    // matches neither.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const bool ctrlF = key->key() == Qt::Key_F && mods == Qt::ControlModifier;
    const bool altF = key->key() == Qt::Key_F && mods == Qt::AltModifier;
    const bool ownKey =
        enter || ctrlF || altF || key->key() == Qt::Key_Escape || (isSearch && key->key() == Qt::Key_F3);
    // The press of an own key is consumed so the combo does not act on it, and its action waits
    // for the release; keys that are not own keys go on to the field.
    if (event->type() == QEvent::KeyPress) {
        if (enter) field->lineEdit()->selectAll(); // Enter as a character only selects the text
        return ownKey;
    }
    if (!ownKey) return false;
    if (ctrlF)
        FocusSearch();
    else if (altF)
        FocusFilter();
    else if (key->key() == Qt::Key_Escape) {
        if (isFilter) {
            // ClearFilterField suppresses the cancel that typing would cause, so the cancel is
            // called here, and it runs even when the field was already empty.
            ClearFilterField();
            CancelFilter();
        } else {
            ClearSearchField();
            if (FTreeView) FTreeView->DoSearchCancel();
        }
    } else if (isFilter)
        ApplyFilter();
    else
        ApplySearch(key->modifiers() & Qt::ShiftModifier);
    return true;
}

} // namespace Ostwerk
