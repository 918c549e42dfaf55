#pragma once
// Checkable items of the main window's menu show their state in the caption: U+2714 (checked) or
// U+25A2 (unchecked) and two blanks in front of the text, instead of the style's check column.
#include <QString>

class QAction;

namespace Ostwerk {

// The caption with its state prefix; a prefix already present is replaced, never repeated.
QString CheckCaption(const QString& caption, bool checked);

bool ItemChecked(const QAction* aItem);
void SetItemChecked(QAction* aItem, bool aChecked);
// Brings the item's caption in line with its state.
void SetCheckCaption(QAction* aItem);

} // namespace Ostwerk
