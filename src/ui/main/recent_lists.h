#pragma once
// The recently-used lists of the main window's fields and their text form in a history entry.
//
// Checked lists (paths and masks) keep any number of sorted entries; their text form is the entries
// joined by ";" without quoting. Text lists (search and replacement texts) keep at most
// HistoryCount entries, most recent first; an entry holding ";" or '"' is enclosed in '"' with inner
// quotes doubled. Look-ups ignore letter case unless a caller asks for exact names.
#include <QString>
#include <QStringList>
#include <Qt>

class QComboBox;

namespace Ostwerk {

class TqimCheckedComboBox;

// Splits at ";" outside double quotes; empty entries are dropped. The quotes stay in the entry:
// the path list reads them to keep a folder's "," and ";".
QStringList SplitCheckedListText(const QString& text);

// Fills a checked list from its stored text and checks the entries the checked text names; names
// that are not among the entries are ignored.
void InitCheckedList(TqimCheckedComboBox* list, const QString& stored, const QString& checked, bool sorted);
// Fills a text list from its stored text; current becomes the field's text and the top entry.
void InitComboList(QComboBox* combo, const QString& stored, const QString& current);

// Turns the typed field text into checked entries, adding the new ones; the rest is unchecked.
void CommitCheckedList(TqimCheckedComboBox* list, Qt::CaseSensitivity cs);
// Checks the entry equal to text, adding it first when the list has none.
void CheckEntry(TqimCheckedComboBox* list, const QString& text, Qt::CaseSensitivity cs);
// Puts the field's text at the top of its list, in the spelling typed, and selects it.
void CommitComboList(QComboBox* combo);

// The lists' entries in their text form.
QString CheckedListText(const TqimCheckedComboBox* list);
QString ComboListText(const QComboBox* combo);

} // namespace Ostwerk
