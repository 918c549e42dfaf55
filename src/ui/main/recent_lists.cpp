#include "ui/main/recent_lists.h"

#include "settings/settings_defs.h"
#include "ui/components/checked_combo_box.h"
#include "ui/components/search_box.h"
#include "ui/components/virtual_string_tree.h" // search_box.h needs the complete tree type

#include <QComboBox>

namespace Ostwerk {

namespace {

const QChar Separator = QLatin1Char(';');
const QChar Quote = QLatin1Char('"');

int FindEntry(const TqimCheckedComboBox* list, const QString& text, Qt::CaseSensitivity cs) {
    return cs == Qt::CaseInsensitive ? list->IndexOf(text) : int(list->Items().indexOf(text));
}

} // namespace

QString ComboListText(const QStringList& entries) {
    QStringList pieces;
    for (const QString& entry : entries) {
        if (entry.contains(Separator) || entry.contains(Quote)) {
            QString quoted = entry;
            pieces.append(Quote + quoted.replace(Quote, QStringLiteral("\"\"")) + Quote);
        } else {
            pieces.append(entry);
        }
    }
    return pieces.join(Separator);
}

QStringList SplitComboListText(const QString& text) {
    QStringList entries;
    QString entry;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != Quote)
                entry += c;
            else if (i + 1 < text.size() && text[i + 1] == Quote)
                entry += text[++i];
            else
                quoted = false;
        } else if (c == Separator) {
            if (!entry.isEmpty()) entries.append(entry);
            entry.clear();
        } else if (c == Quote && entry.isEmpty()) {
            quoted = true;
        } else {
            entry += c;
        }
    }
    if (!entry.isEmpty()) entries.append(entry);
    return entries;
}

QStringList SplitCheckedListText(const QString& text) {
    return text.split(Separator, Qt::SkipEmptyParts);
}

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
    combo->addItems(SplitComboListText(stored));
    PushComboItem(combo, current, HistoryCount, Qt::CaseInsensitive);
    combo->setEditText(current);
}

void CheckEntry(TqimCheckedComboBox* list, const QString& text, Qt::CaseSensitivity cs) {
    int index = FindEntry(list, text, cs);
    if (index < 0) index = list->AddItem(text);
    list->SetChecked(index, true);
}

void CommitCheckedList(TqimCheckedComboBox* list, Qt::CaseSensitivity cs) {
    QStringList pieces;
    // Blanks around a piece are no part of a name the user means.
    for (const QString& piece : SplitCheckedListText(list->Text()))
        if (const QString name = piece.trimmed(); !name.isEmpty()) pieces.append(name);
    list->UncheckAll();
    for (const QString& name : pieces)
        CheckEntry(list, name, cs);
}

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
    return ComboListText(entries);
}

} // namespace Ostwerk
