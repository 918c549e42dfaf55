/*
 * The information window shows a program picture and header lines above a tab bar, and each tab
 * shows one panel below it: a caption and value grid, the monitor text or a shared list tree. All
 * panels share one fixed-height lower part and only the active one is visible. Switching tabs
 * hides the old panel, empties the list if that panel was the tree, fills the new panel again and
 * shows it. The system tab is filled only once, after the first show, and the other tabs are
 * filled on every switch. The tree reads each cell's text and hint from FList by row index, so
 * ShowList replaces FList and the tree's nodes together.
 */
#include "ui/info/info_form.h"

#include "app/app_title.h"
#include "base/program_info.h"
#include "platform/debugger.h"
#include "ui/app/display_functions.h"
#include "ui/app/message_dialog.h"
#include "ui/components/elide_label.h"
#include "ui/components/virtual_string_tree.h"
#include "ui/info/info_texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace Ostwerk {

namespace {

// FormCreate resizes the window to this size, and its height is the smallest fixed height the
// window gets.
const QSize DesignClientSize(500, 430);
constexpr int MinimumWidth = 350;
// The tab bar and the panels share this fixed height, so switching between panels with different
// contents never changes the window's height.
constexpr int LowerPartHeight = 260;
constexpr int PictureSize = 96;
const QString TabHint = QStringLiteral("(<Strg+Tab> und <Strg+Shift+Tab> zum Wechseln)");

// Tabs as wide as their captions, but no narrower than 25 and no wider than 120 pixels.
class TInfoTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        // A caption wider than 120 pixels is cut off at its right end by the elide mode set on the
        // bar.
        size.setWidth(std::clamp(size.width(), 25, 120));
        return size;
    }
};

// The window owns the label through its parent, and the object name lets the label be found by
// name.
QLabel* HeaderLine(QWidget* aParent, const char* aName) {
    auto* label = new TqimElideLabel(aParent);
    label->setObjectName(QLatin1String(aName));
    return label;
}

} // namespace

TfmInfo::TfmInfo(QWidget* aOwner) : QWidget(aOwner, Qt::Window) {
    setObjectName(QStringLiteral("fmInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Info"));

    imgApp = new QLabel(this);
    imgApp->setObjectName(QStringLiteral("imgApp"));
    imgApp->setFixedSize(PictureSize, PictureSize);
    lbAppTitle = HeaderLine(this, "lbAppTitle");
    QFont bold = lbAppTitle->font();
    bold.setBold(true);
    lbAppTitle->setFont(bold);
    lbAppCopyright = HeaderLine(this, "lbAppCopyright");
    lbAppDescription = HeaderLine(this, "lbAppDescription");
    lbAppComment = HeaderLine(this, "lbAppComment");
    lbAppCompanyName = HeaderLine(this, "lbAppCompanyName");
    auto* lines = new QVBoxLayout;
    for (QLabel* line : {lbAppTitle, lbAppCopyright, lbAppDescription, lbAppComment, lbAppCompanyName})
        lines->addWidget(line);
    lines->addStretch(1);
    auto* upper = new QHBoxLayout;
    upper->addWidget(imgApp, 0, Qt::AlignTop);
    upper->addLayout(lines, 1);

    ct = new TInfoTabBar(this);
    ct->setElideMode(Qt::ElideRight);
    ct->setObjectName(QStringLiteral("ct"));
    ct->setTabsClosable(false);
    ct->setMovable(false);
    ct->setExpanding(false);
    ct->setDrawBase(true);
    for (const char* caption : {"System", "Hardware", "Anzeige", "Apps", "Prozesse", "Module"})
        ct->addTab(QString::fromUtf8(caption));

    pnSystem = new QWidget(this);
    pnSystem->setObjectName(QStringLiteral("pnSystem"));
    mmDebug = new QPlainTextEdit(pnSystem);
    mmDebug->setObjectName(QStringLiteral("mmDebug"));
    mmDebug->setReadOnly(true);
    mmDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    pnHardware = new QWidget(this);
    pnHardware->setObjectName(QStringLiteral("pnHardware"));
    // The monitor text has no panel of its own; PanelOf returns it directly as the display tab's
    // panel.
    mmMonitors = new QPlainTextEdit(this);
    mmMonitors->setObjectName(QStringLiteral("mmMonitors"));
    mmMonitors->setReadOnly(true);
    mmMonitors->setLineWrapMode(QPlainTextEdit::NoWrap);
    vt = new TqimVirtualStringTree(this);
    vt->setObjectName(QStringLiteral("vt"));

    auto* lower = new QWidget(this);
    lower->setFixedHeight(LowerPartHeight);
    auto* panels = new QVBoxLayout(lower);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(0);
    panels->addWidget(ct);
    // Each panel gets stretch 1, and only one is visible at a time, so the visible panel fills the
    // space below the tab bar.
    for (QWidget* panel : std::initializer_list<QWidget*>{pnSystem, pnHardware, mmMonitors, vt})
        panels->addWidget(panel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 1);
    layout->addWidget(lower);

    connect(ct, &QTabBar::currentChanged, this, &TfmInfo::ctActiveTabChanged);
    // Each shortcut is created as a child of the window and calls the slot when it is triggered.
    auto shortcut = [this](QKeySequence keys, auto slot) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), [this] { MoveTab(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [this] { MoveTab(-1); });
    // Shift with Tab can arrive as Backtab, so both key combinations move to the previous tab.
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [this] { MoveTab(-1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
        if (IsDebuggerAttached()) CopyWindowToClipboard(this, false);
    });
    FormCreate();
}

void TfmInfo::FormCreate() {
    resize(DesignClientSize);
    layout()->activate();
    // Activating the layout first makes its minimum size current. The height becomes the larger of
    // 430 and what the layout needs; for example, a layout needing 452 gives a fixed height of
    // 452. The width can still grow from 350.
    const int height = std::max(DesignClientSize.height(), layout()->totalMinimumSize().height());
    setMinimumWidth(MinimumWidth);
    setFixedHeight(height);
    FList = {};
    // FormActivate fills the debug text only when isVisible is true, and that holds here only with
    // a debugger attached.
    mmDebug->setVisible(IsDebuggerAttached());
    for (QWidget* panel : std::initializer_list<QWidget*>{pnHardware, mmMonitors, vt})
        panel->hide();
    // FActiveTab records the tab whose panel is shown, which ctActiveTabChanged hides on the next
    // switch. At this point only pnSystem is still shown.
    FActiveTab = tbSystem;

    // One column with no header and no expansion makes the tree a flat list.
    vt->AddMainColumn(QString(), QString(), 250, 50, QString());
    vt->header()->hide();
    vt->setRootIsDecorated(false);
    vt->setItemsExpandable(false);
    vt->SetEmptyListMessage(QStringLiteral("<wird geladen>"));
    // Each node's row index selects its text. A row at or past the list's end gives empty text;
    // for example, with 3 rows, row 5 shows nothing.
    vt->Model()->OnGetText = [this](TNode node, int) {
        const int row = vt->Model()->NodeIndex(node);
        return row < FList.Rows.size() ? FList.Rows[row] : QString();
    };
    vt->Model()->OnGetHint = [this](TNode node, int) {
        const int row = vt->Model()->NodeIndex(node);
        return row < FList.Hints.size() && !FList.Hints[row].isEmpty() ? FList.Hints[row] : QString();
    };
}

void TfmInfo::InitIniFilename(const QString& aIniFilename) {
    FIniFilename = aIniFilename;
}

void TfmInfo::InitHelp(int aHelpContext) {
    setProperty(HelpContextProperty, aHelpContext);
}

void TfmInfo::InitImage(const QIcon& aImage) {
    // The picture is requested at 96 by 96 pixels for the window's device pixel ratio.
    imgApp->setPixmap(aImage.pixmap(QSize(PictureSize, PictureSize), devicePixelRatio()));
}

void TfmInfo::InitCloseEvent(TFormCloseEvent aFormCloseEvent) {
    FFormCloseEvent = std::move(aFormCloseEvent);
}

// Extra tabs come after the built-in six. ctActiveTabChanged finds an extra tab's entry in
// FTabsList by its index minus tbAdditional, so the order of FTabsList must match the order of the
// tabs.
void TfmInfo::InitAdditionalTabs(const QList<RTabContent>& aTabs) {
    for (const RTabContent& tab : aTabs) {
        FTabsList.append(tab);
        ct->addTab(tab.TabCaption);
    }
}

void TfmInfo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Without a picture of the opener's, the program's own icon.
    if (imgApp->pixmap().isNull() && !QApplication::windowIcon().isNull())
        InitImage(QApplication::windowIcon());
    // The window is filled only on its first show. The zero timer lets the window appear before
    // the information is gathered.
    if (FActivated) return;
    FActivated = true;
    QTimer::singleShot(0, this, &TfmInfo::FormActivate);
}

void TfmInfo::FormActivate() {
    // The tooltips are set here so that they also cover extra tabs added before the window was
    // shown.
    for (int i = 0; i < ct->count(); ++i)
        ct->setTabToolTip(i, ct->tabText(i) + QStringLiteral("\n\n") + TabHint);
    FillHeader();
    FillRows(pnSystem, SystemRows(FIniFilename));
    if (mmDebug->isVisible()) mmDebug->setPlainText(SystemDebugText());
}

void TfmInfo::FillHeader() {
    lbAppTitle->setText(
        QStringLiteral("%1 - Version: %2").arg(AppTitle(), QString::fromUtf8(ProgramInfo::Version)));
    lbAppCopyright->setText(QString::fromUtf8(ProgramInfo::Copyright));
    lbAppDescription->setText(QString::fromUtf8(ProgramInfo::Description));
    lbAppComment->setText(QStringLiteral("(%1)").arg(QLocale(QLocale::German).nativeLanguageName()));
    lbAppCompanyName->setText(QString::fromUtf8(ProgramInfo::Company));
}

void TfmInfo::FillRows(QWidget* aPanel, const TInfoRows& aRows) {
    // Deleting the layout leaves its widgets in place, so the labels from the last fill are
    // deleted separately; otherwise they would pile up each time the hardware tab is opened.
    // mmDebug is not a QLabel, so it survives and is added to the grid again.
    delete aPanel->layout();
    qDeleteAll(aPanel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly));
    auto* grid = new QGridLayout(aPanel);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const auto& [label, value] : aRows) {
        auto* caption = new QLabel(label + QLatin1Char(':'), aPanel);
        auto* text = new TqimElideLabel(value, aPanel);
        text->setObjectName(QStringLiteral("lb") + label);
        text->SetElideMode(Qt::ElideMiddle);
        text->setToolTip(value);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(caption, row, 0);
        grid->addWidget(text, row, 1);
        ++row;
    }
    grid->setRowStretch(row, 1);
    // The debug text takes a third column across all rows, including the empty stretch row.
    if (aPanel == pnSystem) grid->addWidget(mmDebug, 0, 2, row + 1, 1);
}

QWidget* TfmInfo::PanelOf(int aIndex) const {
    switch (aIndex) {
    case tbSystem:
        return pnSystem;
    case tbHardware:
        return pnHardware;
    case tbDisplay:
        return mmMonitors;
    default:
        // Every index past the display tab uses the list tree: apps, processes, modules and any
        // extra tabs.
        return vt;
    }
}

void TfmInfo::ctActiveTabChanging(int aOldIndex) {
    if (aOldIndex < 0) return;
    PanelOf(aOldIndex)->hide();
    // Leaving a list tab empties the tree and FList, so the next list tab starts from no rows.
    if (PanelOf(aOldIndex) == vt) ShowList({});
}

void TfmInfo::ctActiveTabChanged(int aIndex) {
    // The tab bar has already changed its current tab, so the old tab comes from FActiveTab. The
    // old panel is hidden and cleared before the new panel is filled.
    ctActiveTabChanging(FActiveTab);
    FActiveTab = aIndex;
    switch (aIndex) {
    case tbSystem:
        break;
    case tbHardware:
        FillRows(pnHardware, HardwareRows());
        break;
    case tbDisplay:
        mmMonitors->setPlainText(MonitorsMemoText(GetMonitorList()));
        break;
    case tbApps:
        ShowList(AppsList());
        break;
    case tbProcesses:
        ShowList(ProcessesList());
        break;
    case tbModules:
        ShowList(ModulesList());
        break;
    default:
        if (aIndex >= tbAdditional && aIndex - tbAdditional < FTabsList.size()) {
            const RTabContent& tab = FTabsList[aIndex - tbAdditional];
            QStringList rows;
            if (tab.Callback) tab.Callback(this, tab.TabCaption, rows);
            // The callback supplies only rows, so the hints are a list of empty strings of the
            // same length.
            ShowList({rows, QStringList(rows.size())});
        }
        break;
    }
    PanelOf(aIndex)->show();
    if (PanelOf(aIndex) == vt) vt->setFocus();
}

void TfmInfo::ShowList(const RInfoList& aList) {
    // The model is emptied, then FList is replaced, then one top-level node is added per row. This
    // keeps the node count equal to the number of rows that the text callback indexes.
    vt->Model()->Clear();
    FList = aList;
    vt->Model()->AddNodes(NoNode, 0, int(FList.Rows.size()));
}

void TfmInfo::MoveTab(int aDelta) {
    const int count = ct->count();
    // Adding count before the modulo keeps the index from going negative; for example, with 6
    // tabs, index 0 and delta -1 give (0-1+6)%6 = 5, the last tab.
    ct->setCurrentIndex((ct->currentIndex() + aDelta + count) % count);
}

void TfmInfo::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    for (QWidget* panel : std::initializer_list<QWidget*>{pnSystem, pnHardware, mmMonitors, vt})
        panel->hide();
    // The opener's callback runs after every panel has been hidden.
    if (FFormCloseEvent) FFormCloseEvent(this);
}

} // namespace Ostwerk
