#pragma once
// Editable drop-down list whose entries carry check boxes; the field text lists the checked
// entries in list order, joined by ";", and typing a text checks the entries it names.
#include <QComboBox>
#include <QStringList>
#include <functional>

class QMenu;
class QStandardItemModel;

namespace Ostwerk {

// The drop-down width after widening to the longest entry: 30 pixels added when every entry fits
// into the drop-down lines, 50 when a scroll bar is needed; never narrower than currentWidth.
int MaximizedDropDownWidth(const QList<int>& aTextWidths, int aDropDownCount, int aCurrentWidth);

class TqimCheckedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TqimCheckedComboBox(QWidget* parent = nullptr);

    QString Delimiter() const { return FDelimiter; }
    void SetDelimiter(const QString& aDelimiter);

    bool MaximizeDropDownList() const { return FMaximizeDropDownList; }
    void SetMaximizeDropDownList(bool aValue) { FMaximizeDropDownList = aValue; }

    bool Sorted() const { return FSorted; }
    void SetSorted(bool aValue);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int aValue) { setMaxVisibleItems(aValue); }
    bool ReadOnly() const;
    void SetReadOnly(bool aValue);
    // Shown while the text is empty.
    void SetTextHint(const QString& aHint);
    QString Text() const { return currentText(); }
    // Checks the entries the text names (letter case ignored) and unchecks the others.
    void SetText(const QString& aText);

    QStringList Items() const;
    // The position in the list; a sorted list places the entry by its text.
    int AddItem(const QString& aText, bool aChecked = false);
    int InsertItem(int aIndex, const QString& aText, bool aChecked = false);
    // Ignored by a sorted list, which keeps its order.
    void MoveItem(int aFrom, int aTo);
    void DeleteItem(int aIndex);
    void ClearItems();
    // The first entry equal to aText ignoring letter case, -1 when there is none.
    int IndexOf(const QString& aText) const;

    bool Checked(int aIndex) const;
    void SetChecked(int aIndex, bool aChecked);
    void CheckAll();
    void UncheckAll();
    void InvertChecks();
    QStringList CheckedItems() const;

    QMenu* ListBoxPopupMenu() const { return FListMenu; }
    void showPopup() override;

signals:
    // The drop-down list's context menu is about to open.
    void OnListBoxPopupMenu(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int SortedPosition(const QString& aText) const;
    void SetAllChecks(const std::function<bool(bool)>& newState);
    void UpdateText();
    void EditTextChanged(const QString& aText);
    void ResetCurrentIndex();

    QStandardItemModel* FModel = nullptr;
    QMenu* FListMenu = nullptr;
    QString FDelimiter = QStringLiteral(";");
    bool FMaximizeDropDownList = true;
    bool FSorted = false;
    bool FUpdating = false;
};

} // namespace Ostwerk
