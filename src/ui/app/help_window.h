#pragma once
// The window that shows the help pages: back and forward, the contents, a search through all
// pages, and the current page in the user's browser on request.
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace Ostwerk {

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    // The one help window, created on first use.
    static THelpWindow* Instance();
    // Shows a page file (a full file name) and brings the window to the front.
    void ShowPage(const QString& aFileName);
    QString CurrentPage() const;

    // Pages of the help folder whose text holds every word of the query, by file name.
    static QStringList FindPages(const QString& aFolder, const QString& aQuery);

private:
    THelpWindow();
    void Search();
    void OpenInBrowser();

    QTextBrowser* FBrowser = nullptr;
    QLineEdit* FQuery = nullptr;
    QListWidget* FFound = nullptr;
};

} // namespace Ostwerk
