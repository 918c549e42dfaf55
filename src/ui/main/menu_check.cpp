/*
 * Keeps a menu item's check state in its data value instead of QAction's own checked flag, and
 * shows that state as a mark and two blanks in front of the caption.
 */
#include "ui/main/menu_check.h"

#include <QAction>

namespace Ostwerk {

namespace {
const QString CheckedMark = QString::fromUtf8("\xE2\x9C\x94");
const QString UncheckedMark = QString::fromUtf8("\xE2\x96\xA2");
const QString TwoBlanks = QStringLiteral("  ");
} // namespace

QString CheckCaption(const QString& caption, bool checked) {
    QString text = caption;
    // Removes every mark and every double blank anywhere in the caption, not only a leading
    // prefix.
    text.remove(CheckedMark).remove(UncheckedMark).remove(TwoBlanks);
    return (checked ? CheckedMark : UncheckedMark) + TwoBlanks + text;
}

bool ItemChecked(const QAction* aItem) {
    return aItem->data().toBool();
}

void SetItemChecked(QAction* aItem, bool aChecked) {
    aItem->setData(aChecked);
}

void SetCheckCaption(QAction* aItem) {
    aItem->setText(CheckCaption(aItem->text(), ItemChecked(aItem)));
}

} // namespace Ostwerk
