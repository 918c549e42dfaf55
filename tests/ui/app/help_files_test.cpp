/*
 * Checks the help pages under docs/help in the source tree and the code that finds and shows them.
 * HelpPageOf maps a help context to a page file name, FindHelpFolder looks for installed help near
 * the program, SetHelpFolder sets the folder that HelpPageFile builds paths from, and THelpWindow
 * shows and searches pages. Tests that call SetHelpFolder end by passing std::nullopt.
 */
#include "ui/app/help_files.h"
#include "ui/app/help_window.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

// The source-folder macro is a string literal, so it joins "/docs/help" by literal concatenation
// at compile time.
const QString Pages = QStringLiteral(FYNDRA_SOURCE_DIR "/docs/help");

QString ReadText(const QString& aFileName) {
    QFile file(aFileName);
    // An unreadable file gives an empty string, so the checks that follow fail instead of
    // crashing.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void Touch(const QString& aFileName) {
    // Creates missing parent folders first, so a nested path such as usr/share/.../index.html is
    // made in one call.
    QDir().mkpath(QFileInfo(aFileName).path());
    QFile file(aFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The help contexts the windows, menus and messages carry.
const int UsedContexts[] = {100, 215, 230, 240, 250, 260, 270};

// Every used context must name an existing page, and no two may share one: after duplicates are
// removed the count must still be 7. Context 100 and the unknown 9999 both lead to the start page.
TEST(HelpFilesTest, EveryHelpContextHasItsOwnPage) {
    QStringList pages;
    for (const int context : UsedContexts) {
        const QString page = HelpPageOf(context);
        EXPECT_TRUE(QFileInfo(QDir(Pages).filePath(page)).isFile()) << context << " " << page.toStdString();
        pages << page;
    }
    pages.removeDuplicates();
    EXPECT_EQ(pages.size(), std::size(UsedContexts));
    EXPECT_EQ(HelpPageOf(100), HelpStartPage);
    EXPECT_EQ(HelpPageOf(9999), HelpStartPage);
}

TEST(HelpFilesTest, EveryLinkInThePagesResolves) {
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]+)\""));
    static const QRegularExpression anchor(QStringLiteral("id=\"([^\"]+)\""));
    const QDir folder(Pages);
    const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    int links = 0;
    for (const QString& page : pages) {
        const QString html = ReadText(folder.filePath(page));
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << page.toStdString();
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (target.startsWith(QLatin1String("https://"))) continue;
            ++links;
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            const QString fragment = target.section(QLatin1Char('#'), 1);
            const QString targetFile = file.isEmpty() ? folder.filePath(page) : folder.filePath(file);
            // ASSERT stops the test at the first missing file, since reading anchors from it is
            // pointless.
            ASSERT_TRUE(QFileInfo(targetFile).isFile())
                << page.toStdString() << " -> " << target.toStdString();
            if (fragment.isEmpty()) continue;
            QStringList ids;
            for (auto ids_it = anchor.globalMatch(ReadText(targetFile)); ids_it.hasNext();)
                ids << ids_it.next().captured(1);
            EXPECT_TRUE(ids.contains(fragment)) << page.toStdString() << " -> " << target.toStdString();
        }
    }
    // Fails if the pattern matched nothing, which would otherwise let the test pass without
    // checking anything.
    EXPECT_GT(links, 0);
}

// For the program folder usr/bin, a help folder is accepted only if it holds index.html. The
// folder beside the program wins over the one under usr/share once both have a start page.
TEST(HelpFilesTest, HelpIsFoundBesideTheProgramThenInTheDataFolder) {
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("usr/bin"));
    QDir().mkpath(program);
    EXPECT_TRUE(FindHelpFolder(program).isEmpty());
    // A folder without the start page is no help.
    QDir().mkpath(root.filePath(QStringLiteral("usr/bin/help")));
    EXPECT_TRUE(FindHelpFolder(program).isEmpty());
    Touch(root.filePath(QStringLiteral("usr/share/fyndra/help/index.html")));
    EXPECT_EQ(FindHelpFolder(program), root.filePath(QStringLiteral("usr/share/fyndra/help")));
    Touch(root.filePath(QStringLiteral("usr/bin/help/index.html")));
    EXPECT_EQ(FindHelpFolder(program), root.filePath(QStringLiteral("usr/bin/help")));
}

// With an empty folder HelpPageFile gives an empty path; with the pages folder set, context 240
// resolves to hauptfenster.html inside it.
TEST(HelpFilesTest, NoHelpFolderGivesNoPage) {
    SetHelpFolder(QString());
    EXPECT_TRUE(HelpPageFile(240).isEmpty());
    SetHelpFolder(Pages);
    EXPECT_EQ(HelpPageFile(240), QDir(Pages).filePath(QStringLiteral("hauptfenster.html")));
    SetHelpFolder(std::nullopt);
}

// A lower-case query must find the same page as the capitalised one, a known word together with an
// unknown one finds nothing, and a blank query finds nothing.
TEST(HelpFilesTest, SearchFindsPagesHoldingEveryWord) {
    struct RCase {
        const char* Query;
        bool Found;
        const char* Page;
    };
    const RCase cases[] = {
        {"Pseudo-Dateisysteme", true, "suchregeln.html"},
        {"pseudo-dateisysteme /proc", true, "suchregeln.html"},
        {"Byte-Order-Markierung temporäre", true, "ersetzung.html"},
        {"Pseudo-Dateisysteme Qwertzuiop", false, ""},
        {"   ", false, ""},
    };
    for (const RCase& c : cases) {
        const QStringList found = THelpWindow::FindPages(Pages, QString::fromUtf8(c.Query));
        EXPECT_EQ(!found.isEmpty(), c.Found) << c.Query;
        if (c.Found) {
            EXPECT_TRUE(found.contains(QLatin1String(c.Page))) << c.Query;
        }
    }
}

// Shows context 240, then 270, steps back to 240's page and then to the start page through the
// contents button. The window is hidden at the end so it does not stay visible for later tests.
TEST(HelpFilesTest, HelpWindowShowsPagesAndGoesBack) {
    SetHelpFolder(Pages);
    THelpWindow* window = THelpWindow::Instance();
    window->ShowPage(HelpPageFile(240));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QFileInfo(window->CurrentPage()).fileName(), QStringLiteral("hauptfenster.html"));
    window->ShowPage(HelpPageFile(270));
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("tbPage"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Info-Fenster")));
    window->findChild<QPushButton*>(QStringLiteral("bnBack"))->click();
    EXPECT_EQ(QFileInfo(window->CurrentPage()).fileName(), QStringLiteral("hauptfenster.html"));
    window->findChild<QPushButton*>(QStringLiteral("bnContents"))->click();
    EXPECT_EQ(QFileInfo(window->CurrentPage()).fileName(), HelpStartPage);
    window->hide();
    SetHelpFolder(std::nullopt);
}

} // namespace
} // namespace Ostwerk
