/*
 * Moves the recent lists between stored ';'-separated strings and combo boxes. The Init functions
 * fill a box from stored text. The Commit functions merge what the user typed into its entries and
 * check it. CheckedListText and ComboListText return the text for storing. Plain combo boxes go
 * through HistoryEntries, PushComboItem and HistoryText, capped at HistoryCount.
 */
#include "ui/main/recent_lists.h"

#include "app/quoted_list.h"
#include "settings/settings_defs.h"
#include "ui/components/checked_combo_box.h"
#include "ui/components/search_box.h"
#include "ui/components/virtual_string_tree.h" // search_box.h needs the complete tree type

#include <QComboBox>

namespace Ostwerk {

namespace {

const QChar Separator = QLatin1Char(';');

// Insensitive lookup uses the list's own IndexOf. Sensitive lookup uses an exact match in Items().
int FindEntry(const TqimCheckedComboBox* list, const QString& text, Qt::CaseSensitivity cs) {
    return cs == Qt::CaseInsensitive ? list->IndexOf(text) : int(list->Items().indexOf(text));
}

} // namespace

// Splits on ';' except inside double quotes, keeps the quotes, and drops empty pieces. For
// example, a;"b;c";;d gives a, "b;c" and d.
QStringList SplitCheckedListText(const QString& text) {
    QStringList entries;
    QString entry;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (c != Separator || quoted) {
            entry += c;
        } else if (!entry.isEmpty()) {
            entries << entry;
            entry.clear();
        }
    }
    if (!entry.isEmpty()) entries << entry;
    return entries;
}

// Entries come first, then checks. Checked names not found among the entries are skipped, not
// added.
void InitCheckedList(TqimCheckedComboBox* list, const QString& stored, const QString& checked, bool sorted) {
    list->SetDropDownCount(HistoryCount);
    list->SetDelimiter(Separator);
    list->SetSorted(sorted);
    list->SetReadOnly(false);
    list->ClearItems();
    for (const QString& entry : SplitCheckedListText(stored))
        list->AddItem(entry);
    list->UncheckAll();
    for (const QString& name : SplitCheckedListText(checked))
        if (const int index = list->IndexOf(name); index >= 0) list->SetChecked(index, true);
}

void InitComboList(QComboBox* combo, const QString& stored, const QString& current) {
    combo->setMaxVisibleItems(HistoryCount);
    combo->clear();
    combo->addItems(HistoryEntries(stored));
    PushComboItem(combo, current, HistoryCount, Qt::CaseInsensitive);
    combo->setEditText(current);
}

// A name missing from the list is added, so typed text becomes a lasting entry.
void CheckEntry(TqimCheckedComboBox* list, const QString& text, Qt::CaseSensitivity cs) {
    int index = FindEntry(list, text, cs);
    if (index < 0) index = list->AddItem(text);
    list->SetChecked(index, true);
}

// Afterwards exactly the typed, trimmed names are checked, and any new ones are added as entries.
void CommitCheckedList(TqimCheckedComboBox* list, Qt::CaseSensitivity cs) {
    QStringList pieces;
    // Blanks around a piece are no part of a name the user means.
    for (const QString& piece : SplitCheckedListText(list->Text()))
        if (const QString name = piece.trimmed(); !name.isEmpty()) pieces.append(name);
    list->UncheckAll();
    for (const QString& name : pieces)
        CheckEntry(list, name, cs);
}

// An empty text leaves the history unchanged.
void CommitComboList(QComboBox* combo) {
    const QString text = combo->currentText();
    if (!text.isEmpty()) PushComboItem(combo, text, HistoryCount, Qt::CaseInsensitive);
}

QString CheckedListText(const TqimCheckedComboBox* list) {
    return list->Items().join(Separator);
}

QString ComboListText(const QComboBox* combo) {
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries.append(combo->itemText(i));
    return HistoryText(entries);
}

} // namespace Ostwerk
