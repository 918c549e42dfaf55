/*
 * Runs the single help window: a text browser showing local page files, back and forward buttons
 * that follow the browser's history, a contents button and a search field. Pressing Enter in the
 * field runs Search, which asks FindPages for every page holding all the query words and fills a
 * side list with their titles. Activating an entry loads its file. The help folder is looked up
 * through HelpFolder on each search, so a changed folder applies to the next search.
 */
#include "ui/app/help_window.h"

#include "app/app_title.h"
#include "ui/app/help_files.h"
#include "ui/app/shell.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace Ostwerk {

namespace {

// Instance creates this window without a parent, and it is kept for the rest of the run.
THelpWindow* Window = nullptr;

QString ReadPage(const QString& aFileName) {
    QFile file(aFileName);
    // Decoded as UTF-8; an unreadable file gives an empty text.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString PageTitle(const QString& aHtml, const QString& aFallback) {
    // Non-greedy and across line breaks, so the first title element wins even when it is split
    // over lines. A page without one shows its file name.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(aHtml);
    return match.hasMatch() ? match.captured(1).trimmed() : aFallback;
}

} // namespace

THelpWindow* THelpWindow::Instance() {
    if (!Window) Window = new THelpWindow();
    return Window;
}

// A top-level window of its own, not owned by any other window.
THelpWindow::THelpWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("fmHelp"));
    setWindowTitle(QStringLiteral("Hilfe - ") + AppTitle());
    resize(860, 640);

    auto* back = new QPushButton(QStringLiteral("◀ Zurück"), this);
    back->setObjectName(QStringLiteral("bnBack"));
    auto* forward = new QPushButton(QStringLiteral("Vor ▶"), this);
    forward->setObjectName(QStringLiteral("bnForward"));
    auto* contents = new QPushButton(QStringLiteral("Inhalt"), this);
    contents->setObjectName(QStringLiteral("bnContents"));
    auto* browser = new QPushButton(QStringLiteral("Im Browser öffnen"), this);
    browser->setObjectName(QStringLiteral("bnBrowser"));
    browser->setToolTip(QStringLiteral("zeigt die Seite im Web-Browser an"));
    FQuery = new QLineEdit(this);
    FQuery->setObjectName(QStringLiteral("edSearch"));
    FQuery->setPlaceholderText(QStringLiteral("In allen Seiten suchen (Enter)"));
    FQuery->setClearButtonEnabled(true);

    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("tbPage"));
    FBrowser->setOpenExternalLinks(true);
    FFound = new QListWidget(this);
    FFound->setObjectName(QStringLiteral("lbFound"));
    FFound->hide();

    auto* bar = new QHBoxLayout;
    for (QWidget* button : std::initializer_list<QWidget*>{back, forward, contents, browser})
        bar->addWidget(button);
    bar->addWidget(FQuery, 1);
    auto* split = new QSplitter(this);
    split->addWidget(FFound);
    split->addWidget(FBrowser);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    // Both buttons start disabled; the browser's history signals enable them once there is a page
    // to go to.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(FBrowser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(back, &QPushButton::clicked, FBrowser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, FBrowser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] {
        // Context 100 resolves to the start page. Nothing happens when there is no help folder.
        if (const QString start = HelpPageFile(100); !start.isEmpty()) ShowPage(start);
    });
    connect(browser, &QPushButton::clicked, this, &THelpWindow::OpenInBrowser);
    connect(FQuery, &QLineEdit::returnPressed, this, &THelpWindow::Search);
    connect(FFound, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The "<nichts gefunden>" entry carries no file, so activating it does nothing.
        if (const QString file = item->data(Qt::UserRole).toString(); !file.isEmpty())
            FBrowser->setSource(QUrl::fromLocalFile(file));
    });
    // Forwards a single click as an activation, so one click opens a page as well.
    connect(FFound, &QListWidget::itemClicked, FFound, &QListWidget::itemActivated);
}

void THelpWindow::ShowPage(const QString& aFileName) {
    FBrowser->setSource(QUrl::fromLocalFile(aFileName));
    show();
    raise();
    activateWindow();
}

QString THelpWindow::CurrentPage() const {
    return FBrowser->source().toLocalFile();
}

QStringList THelpWindow::FindPages(const QString& aFolder, const QString& aQuery) {
    // For example, "Datei  öffnen" gives two words. A query of only blanks gives none, and so no
    // pages.
    const QStringList words = aQuery.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList found;
    if (words.isEmpty()) return found;
    const QDir folder(aFolder);
    for (const QString& name : folder.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        // Matching runs on the rendered text, so tag names and attributes never count as hits.
        const QString text = QTextDocumentFragment::fromHtml(ReadPage(folder.filePath(name))).toPlainText();
        if (std::all_of(words.begin(), words.end(),
                        [&](const QString& word) { return text.contains(word, Qt::CaseInsensitive); }))
            found.append(name);
    }
    return found;
}

void THelpWindow::Search() {
    FFound->clear();
    const QString folder = HelpFolder();
    const QStringList pages = folder.isEmpty() ? QStringList() : FindPages(folder, FQuery->text());
    for (const QString& name : pages) {
        const QString file = QDir(folder).filePath(name);
        auto* item = new QListWidgetItem(PageTitle(ReadPage(file), name), FFound);
        item->setData(Qt::UserRole, file);
    }
    // The placeholder only appears for a non-blank query; an empty field just hides the list.
    if (pages.isEmpty() && !FQuery->text().trimmed().isEmpty())
        new QListWidgetItem(QStringLiteral("<nichts gefunden>"), FFound);
    FFound->setVisible(FFound->count() > 0);
}

void THelpWindow::OpenInBrowser() {
    // A page not loaded from a local file gives an empty name and is not opened.
    if (const QString page = CurrentPage(); !page.isEmpty()) OpenFile(page);
}

} // namespace Ostwerk
