#pragma once
// The information window: the program's version texts, and tabs with facts about the operating
// system, the hardware, the displays, the open applications, the processes and the modules.
#include "ui/info/info_rows.h"

#include <QIcon>
#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QTabBar;

namespace Ostwerk {

class TqimVirtualStringTree;
class TfmInfo;

// A tab beyond the six built-in ones: its callback fills the list of the tab's tree.
struct RTabContent {
    QString TabCaption;
    std::function<void(TfmInfo* aSender, const QString& aCaption, QStringList& aList)> Callback;
};

class TfmInfo : public QWidget {
    Q_OBJECT
public:
    using TFormCloseEvent = std::function<void(TfmInfo* aSender)>;

    explicit TfmInfo(QWidget* aOwner);

    void InitIniFilename(const QString& aIniFilename);
    void InitHelp(int aHelpContext);
    void InitImage(const QIcon& aImage);
    void InitCloseEvent(TFormCloseEvent aFormCloseEvent);
    void InitAdditionalTabs(const QList<RTabContent>& aTabs);

    // The rows of the list tab shown now (tests and the tree's cells).
    const QStringList& List() const { return FList.Rows; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum TTab { tbSystem, tbHardware, tbDisplay, tbApps, tbProcesses, tbModules, tbAdditional };

    void FormCreate();
    void FormActivate();
    void FillHeader();
    void FillRows(QWidget* aPanel, const TInfoRows& aRows);
    void ctActiveTabChanging(int aOldIndex);
    void ctActiveTabChanged(int aIndex);
    void ShowList(const RInfoList& aList);
    void MoveTab(int aDelta);
    QWidget* PanelOf(int aIndex) const;

    QString FIniFilename;
    TFormCloseEvent FFormCloseEvent;
    QList<RTabContent> FTabsList;
    RInfoList FList;
    bool FActivated = false;
    int FActiveTab = -1;

    QLabel* imgApp = nullptr;
    QLabel* lbAppTitle = nullptr;
    QLabel* lbAppCopyright = nullptr;
    QLabel* lbAppDescription = nullptr;
    QLabel* lbAppComment = nullptr;
    QLabel* lbAppCompanyName = nullptr;
    QTabBar* ct = nullptr;
    QWidget* pnSystem = nullptr;
    QPlainTextEdit* mmDebug = nullptr;
    QWidget* pnHardware = nullptr;
    QPlainTextEdit* mmMonitors = nullptr;
    TqimVirtualStringTree* vt = nullptr;
};

} // namespace Ostwerk
