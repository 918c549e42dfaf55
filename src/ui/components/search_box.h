#pragma once
// Bar with a "Filter:" and a "Suche:" field that drives filter and search of one linked tree.
#include <QFlags>
#include <QPointer>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;

namespace Ostwerk {

class TqimVirtualStringTree;

enum class TSearchBoxOption { soLabels = 1, soFilter = 2, soSearch = 4 };
using TSearchBoxOptions = QFlags<TSearchBoxOption>;

// Links a tree or a search box just placed in a window with an unlinked partner found in that
// window; a tree found from the search box's side is set to fill its parent.
void LinkToUnlinkedPartner(QWidget* widget);

// Puts a text at the top of a history list: moved there when present, inserted when not; the list
// is cut to maximum entries (0 = no limit) and the top entry selected. With a look-up ignoring case
// the entry found takes the spelling of text.
void PushComboItem(QComboBox* combo, const QString& text, int maximum,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);

class TqimSearchBox : public QWidget {
    Q_OBJECT
public:
    // May change the text about to be used.
    using TFilterSearchBeforeEvent = std::function<void(TqimSearchBox* sender, QString& aSearchText)>;

    explicit TqimSearchBox(QWidget* parent = nullptr);
    ~TqimSearchBox() override;

    TqimVirtualStringTree* qimTreeView() const { return FTreeView; }
    void SetqimTreeView(TqimVirtualStringTree* tree);
    TSearchBoxOptions qimSearchBoxOptions() const { return FSearchBoxOptions; }
    void SetqimSearchBoxOptions(TSearchBoxOptions options);
    quint8 qimMaxEntries() const { return FMaxEntries; }
    void SetqimMaxEntries(quint8 maxEntries) { FMaxEntries = maxEntries; }
    quint8 qimDropDownCount() const { return FDropDownCount; }
    void SetqimDropDownCount(quint8 count);
    QComboBox* FilterEdit() const { return FFilterEdit; }
    QComboBox* SearchEdit() const { return FSearchEdit; }

    TFilterSearchBeforeEvent qimBeforeFilterEvent;
    TFilterSearchBeforeEvent qimBeforeSearchEvent;

    // Places the bar right below the linked tree when the tree sits in a box layout and the bar in
    // none yet: the bar takes over the space below the tree, 2 pixels apart from it.
    void InitSearchBox();
    // The linked tree is being destroyed: forget it without touching any layout.
    void TreeDestroyed() { FTreeView = nullptr; }
    void FocusFilter();
    void FocusSearch();
    void ApplyFilter();
    void ApplySearch(bool backward);
    // Empty a field without the cancel that typing causes; true when it held text.
    bool ClearFilterField();
    bool ClearSearchField();

signals:
    // The field's text was filtered or searched for in the linked tree, taking that many milliseconds.
    void qimAfterFilterEvent(quint32 milliseconds);
    void qimAfterSearchEvent(quint32 milliseconds);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* MakeField(const QString& caption, const QString& hint, const QString& objectName,
                         int labelMargin);
    void SetFieldText(QComboBox* field, const QString& text);
    void FilterTextChanged();
    void CancelFilter(); // and keep the focused row in view
    void SearchTextChanged();

    QPointer<TqimVirtualStringTree> FTreeView;
    TSearchBoxOptions FSearchBoxOptions = TSearchBoxOptions(TSearchBoxOption::soLabels) |
                                          TSearchBoxOption::soFilter | TSearchBoxOption::soSearch;
    QWidget* FFilterPanel = nullptr;
    QComboBox* FFilterEdit = nullptr;
    QWidget* FSearchPanel = nullptr;
    QComboBox* FSearchEdit = nullptr;
    quint8 FMaxEntries = 0;
    quint8 FDropDownCount = 0;
    bool FSettingText = false;
    bool FDockedByInit = false; // InitSearchBox put the bar into the tree's layout
    bool FDestroying = false;
};

} // namespace Ostwerk
