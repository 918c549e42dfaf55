/*
 * Keeps the entries in a QStandardItemModel of user-checkable items and shows the checked ones,
 * joined by the delimiter, in the line edit. Changes flow both ways. Model signals call
 * UpdateText, which rewrites the field, and typing calls EditTextChanged, which sets the checks.
 * FUpdating is the guard they share: while it is set, neither direction reacts to what the other
 * writes. ResetCurrentIndex keeps the current index at -1 so that the base never shows a single
 * entry's text. Clicks and Space in the open list toggle checks through eventFilter, and the
 * list's context menu checks all entries, none, or the reverse.
 */
#include "ui/components/checked_combo_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>

namespace Ostwerk {

// Example: widths {80, 120} with 10 drop-down lines gives 120 + 30 = 150, since 2 entries fit
// without a scroll bar. With 12 entries it would be 170. A current width of 200 wins over either.
int MaximizedDropDownWidth(const QList<int>& aTextWidths, int aDropDownCount, int aCurrentWidth) {
    // No entries: there is nothing to widen for, so the width stays as it is.
    if (aTextWidths.isEmpty()) return aCurrentWidth;
    const int longest = *std::max_element(aTextWidths.begin(), aTextWidths.end());
    const int width = longest + (aTextWidths.size() < aDropDownCount ? 30 : 50);
    return std::max(width, aCurrentWidth);
}

TqimCheckedComboBox::TqimCheckedComboBox(QWidget* parent) : QComboBox(parent) {
    FModel = new QStandardItemModel(this);
    setModel(FModel);
    setEditable(true);
    // Enter must not add the typed text as a new entry; typed text only sets checks.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // completion would rewrite the typed list
    // -1 from the start, so the field shows the checked list and not a selected entry.
    setCurrentIndex(-1);
    // The viewport receives the mouse releases and the view the key presses; eventFilter tells
    // them apart by the watched object.
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
    // A little air between the entries, so that their check boxes do not touch.
    if (auto* list = qobject_cast<QListView*>(view())) list->setSpacing(1);

    FListMenu = new QMenu(view());
    FListMenu->setObjectName(QStringLiteral("ListBoxPopupMenu"));
    FListMenu->addAction(QStringLiteral("&Alle"), this, [this] { CheckAll(); });
    FListMenu->addAction(QStringLiteral("&Keine"), this, [this] { UncheckAll(); });
    FListMenu->addAction(QStringLiteral("&Umkehren"), this, [this] { InvertChecks(); });
    // Lets the owner add or change actions each time, just before the menu opens.
    connect(FListMenu, &QMenu::aboutToShow, this, [this] { emit OnListBoxPopupMenu(FListMenu); });
    view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // pos is in viewport coordinates, so it is mapped from the viewport and not from the view.
    connect(view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { FListMenu->popup(view()->viewport()->mapToGlobal(pos)); });

    // A check change emits itemChanged, so every toggle rewrites the field.
    connect(FModel, &QStandardItemModel::itemChanged, this, [this] { UpdateText(); });
    // The base selects the first entry added to an empty list; the field lists checks only.
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this] { ResetCurrentIndex(); });
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateText(); });
    connect(FModel, &QAbstractItemModel::rowsMoved, this, [this] { UpdateText(); });
    // Picking an entry in the list would make it current; the index goes back to -1 so the field
    // keeps listing checks.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) ResetCurrentIndex();
    });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) { EditTextChanged(text); });
}

void TqimCheckedComboBox::SetDelimiter(const QString& aDelimiter) {
    FDelimiter = aDelimiter;
    UpdateText();
}

// Switching sorting off keeps the present order. Switching it on takes every row out and appends
// them again, ordered by text ignoring case. The stable sort keeps texts that differ only in case
// in their old order.
void TqimCheckedComboBox::SetSorted(bool aValue) {
    if (FSorted == aValue) return;
    FSorted = aValue;
    if (!FSorted) return;
    QList<QList<QStandardItem*>> rows;
    while (FModel->rowCount() > 0)
        rows.append(FModel->takeRow(0));
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first()->text(), b.first()->text(), Qt::CaseInsensitive) < 0;
    });
    for (const auto& row : rows)
        FModel->appendRow(row);
    UpdateText();
}

bool TqimCheckedComboBox::ReadOnly() const {
    return lineEdit()->isReadOnly();
}

void TqimCheckedComboBox::SetReadOnly(bool aValue) {
    lineEdit()->setReadOnly(aValue);
}

void TqimCheckedComboBox::SetTextHint(const QString& aHint) {
    lineEdit()->setPlaceholderText(aHint);
}

void TqimCheckedComboBox::SetText(const QString& aText) {
    setEditText(aText);
}

QStringList TqimCheckedComboBox::Items() const {
    QStringList items;
    for (int i = 0; i < FModel->rowCount(); ++i)
        items.append(FModel->item(i)->text());
    return items;
}

// Counts the entries that compare less than or equal to aText, so a new entry goes after its
// equals. Example: "a", "B", "c" with "b" gives 2, after "B".
int TqimCheckedComboBox::SortedPosition(const QString& aText) const {
    int position = 0;
    while (position < FModel->rowCount() &&
           QString::compare(FModel->item(position)->text(), aText, Qt::CaseInsensitive) <= 0)
        ++position;
    return position;
}

int TqimCheckedComboBox::AddItem(const QString& aText, bool aChecked) {
    return InsertItem(FModel->rowCount(), aText, aChecked);
}

int TqimCheckedComboBox::InsertItem(int aIndex, const QString& aText, bool aChecked) {
    // Unsorted lists clamp the index: 99 with 3 rows gives 3, and -5 gives 0. Sorted lists ignore
    // aIndex.
    const int position = FSorted ? SortedPosition(aText) : std::clamp(aIndex, 0, int(FModel->rowCount()));
    auto* item = new QStandardItem(aText);
    // Without ItemIsSelectable the entries can be checked but not selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(aChecked ? Qt::Checked : Qt::Unchecked);
    // insertRow emits rowsInserted, which resets the current index the base may have set.
    FModel->insertRow(position, item);
    UpdateText();
    return position;
}

void TqimCheckedComboBox::MoveItem(int aFrom, int aTo) {
    const int count = FModel->rowCount();
    // Equal, out-of-range or sorted moves change nothing.
    if (FSorted || aFrom == aTo || aFrom < 0 || aFrom >= count || aTo < 0 || aTo >= count) return;
    const QList<QStandardItem*> row = FModel->takeRow(aFrom);
    // aTo counts after the removal: moving 0 to 2 in [a, b, c] gives [b, c, a]. The remove and
    // insert signals rewrite the field.
    FModel->insertRow(aTo, row);
}

void TqimCheckedComboBox::DeleteItem(int aIndex) {
    if (aIndex >= 0 && aIndex < FModel->rowCount()) FModel->removeRow(aIndex);
}

void TqimCheckedComboBox::ClearItems() {
    FModel->removeRows(0, FModel->rowCount());
}

int TqimCheckedComboBox::IndexOf(const QString& aText) const {
    for (int i = 0; i < FModel->rowCount(); ++i)
        if (QString::compare(FModel->item(i)->text(), aText, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool TqimCheckedComboBox::Checked(int aIndex) const {
    // item() gives null for a row out of range, which reads as unchecked.
    const QStandardItem* item = FModel->item(aIndex);
    return item && item->checkState() == Qt::Checked;
}

void TqimCheckedComboBox::SetChecked(int aIndex, bool aChecked) {
    // An out-of-range index does nothing; a real change emits itemChanged and so calls UpdateText.
    if (QStandardItem* item = FModel->item(aIndex))
        item->setCheckState(aChecked ? Qt::Checked : Qt::Unchecked);
}

void TqimCheckedComboBox::SetAllChecks(const std::function<bool(bool)>& newState) {
    {
        // The guard stops each SetChecked from rewriting the field; the text is built once, after
        // the scope ends. Example: inverting [a checked, b unchecked] shows "b".
        const QScopedValueRollback guard(FUpdating, true);
        for (int i = 0; i < FModel->rowCount(); ++i)
            SetChecked(i, newState(Checked(i)));
    }
    UpdateText();
}

void TqimCheckedComboBox::CheckAll() {
    SetAllChecks([](bool) { return true; });
}

void TqimCheckedComboBox::UncheckAll() {
    SetAllChecks([](bool) { return false; });
}

void TqimCheckedComboBox::InvertChecks() {
    SetAllChecks([](bool checked) { return !checked; });
}

QStringList TqimCheckedComboBox::CheckedItems() const {
    QStringList checked;
    for (int i = 0; i < FModel->rowCount(); ++i)
        if (Checked(i)) checked.append(FModel->item(i)->text());
    return checked;
}

void TqimCheckedComboBox::UpdateText() {
    // Also stops the re-entry from setText, whose editTextChanged would otherwise re-parse the
    // text just written.
    if (FUpdating) return;
    const QScopedValueRollback guard(FUpdating, true);
    const QString text = CheckedItems().join(FDelimiter);
    // Writes only on a real difference, so an unchanged list emits no edit signal.
    if (lineEdit()->text() != text) lineEdit()->setText(text);
}

// Example with ";": "b ; x;;A" splits into "b ", "x" and "A", and the empty part is skipped. After
// trimming, "A" and "b" match entries ignoring case and "x" matches none. A and b are checked and
// all others unchecked. The guard leaves the typed text in the field as it is.
void TqimCheckedComboBox::EditTextChanged(const QString& aText) {
    // A selected entry means the base shows that entry's text, not typed text.
    if (FUpdating || currentIndex() >= 0) return;
    const QScopedValueRollback guard(FUpdating, true);
    // The wanted states are collected first and applied once, so a name typed twice does no harm.
    QList<bool> wanted(FModel->rowCount(), false);
    for (const QString& part : aText.split(FDelimiter, Qt::SkipEmptyParts)) {
        const int index = IndexOf(part.trimmed());
        if (index >= 0) wanted[index] = true;
    }
    for (int i = 0; i < FModel->rowCount(); ++i)
        SetChecked(i, wanted[i]);
}

// The guard stops EditTextChanged from acting on whatever the base writes when the index is
// cleared; UpdateText then puts the checked list back.
void TqimCheckedComboBox::ResetCurrentIndex() {
    if (FUpdating) return;
    {
        const QScopedValueRollback guard(FUpdating, true);
        setCurrentIndex(-1);
    }
    UpdateText();
}

void TqimCheckedComboBox::showPopup() {
    // The base sizes the popup first, so the widening comes after it.
    QComboBox::showPopup();
    if (!FMaximizeDropDownList) return;
    const QFontMetrics metrics(view()->font());
    QList<int> widths;
    for (int i = 0; i < FModel->rowCount(); ++i)
        widths.append(metrics.horizontalAdvance(FModel->item(i)->text()));
    QWidget* popup = view()->window();
    // view()->window() is the popup container, which is the widget that gets resized.
    const int width = MaximizedDropDownWidth(widths, maxVisibleItems(), popup->width());
    if (width > popup->width()) popup->resize(width, popup->height());
}

bool TqimCheckedComboBox::eventFilter(QObject* watched, QEvent* event) {
    // A click or space toggles the entry's check and keeps the list open.
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is in viewport coordinates, as the event was sent to the viewport.
        const QModelIndex index = view()->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && index.isValid())
            SetChecked(index.row(), !Checked(index.row()));
        // A left release is consumed even outside an entry, so the base neither selects nor closes
        // the list. Other buttons pass on.
        return mouse->button() == Qt::LeftButton;
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Space toggles the keyboard-current row only when there is one.
        if (key->key() == Qt::Key_Space && view()->currentIndex().isValid()) {
            SetChecked(view()->currentIndex().row(), !Checked(view()->currentIndex().row()));
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace Ostwerk
