/*
 * Tests how TIni saves and restores a window's geometry through a TIniMemFileProvider that writes
 * a temporary file. The geometry is stored per user and desktop size as one quoted line
 * "x,y,width,height,State" under the form's name, with the client size as width and height.
 * Loading rebuilds the outer bounds from the client size, fits them into the work area, and
 * changes nothing when the line lacks exactly five items. An older layout, keyed by monitor size
 * and class name, is read once and then deleted.
 */
#include "platform/file_utils.h"
#include "settings/ini.h"
#include "settings/ini_mem_file_provider.h"
#include "support/ini_files.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <vector>

namespace Ostwerk {
namespace {

using Test::ReadIniText;
using Test::TTempTree;

const QRect Desktop(0, 0, 1920, 1080);
// The third rectangle acts as the work area in the cases below; it is 40 pixels shorter than the
// desktop.
const RScreenAreas Screens{Desktop, Desktop, QRect(0, 0, 1920, 1040)};

// A window with a frame of 8 pixels at the sides and the bottom and 31 at the top.
RFormGeometry MainForm() {
    // The outer bounds 516 by 369 are the client 500 by 330 plus 8+8 at the sides and 31+8 at the
    // top and bottom.
    return {QStringLiteral("fmMain"), QStringLiteral("TfmMain"), QRect(10, 20, 516, 369), QSize(500, 330),
            TWindowState::wsNormal};
}

class IniFormSize : public ::testing::Test {
protected:
    IniFormSize() {
        Provider->SetFilename(Path);
        Ini.AddProvider(Provider);
    }
    void HandWrite(const QString& text) { Tree.AddFile(QStringLiteral("s.ini"), text.toUtf8()); }

    TTempTree Tree;
    QString Path = Tree.Path(QStringLiteral("s.ini"));
    std::shared_ptr<TIniMemFileProvider> Provider = std::make_shared<TIniMemFileProvider>();
    TIni Ini;
    QString User = GetWindowsUserName();
};

TEST_F(IniFormSize, SavedGeometryIsOneQuotedLinePerUserAndDesktopSize) {
    RFormGeometry form = MainForm();
    form.Bounds.moveTo(100, 80);
    Ini.SaveFormSizeToIni(form, true, Desktop, 0);
    EXPECT_EQ(ReadIniText(Path),
              QStringLiteral("[%1/Forms 1920x1080]\nfmMain='100,80,500,330,Normal'\n\n").arg(User));

    form.State = TWindowState::wsMaximized;
    form.ClientSize = QSize(640, 480);
    // With the flag false and the state maximized, the position is written as "-".
    Ini.SaveFormSizeToIni(form, false, Desktop, 0);
    EXPECT_EQ(ReadIniText(Path),
              QStringLiteral("[%1/Forms 1920x1080]\nfmMain='-,-,640,480,Maximized'\n\n").arg(User));
}

TEST_F(IniFormSize, StoredGeometryIsRestoredInsideTheWorkArea) {
    struct Case {
        const char* Stored;
        QRect Bounds;
        QSize Client;
        TWindowState State;
    };
    // "-" keeps the form's current position 10,20, and blanks around numbers or any letter case of
    // the state are accepted. A top of 900 gives 900+369 = 1269, beyond 1040, so the top becomes
    // 1040-369 = 671; likewise a left of 1800 becomes 1920-516 = 1404.
    const std::vector<Case> cases{
        {"100,80,500,330,Normal", QRect(100, 80, 516, 369), QSize(500, 330), TWindowState::wsNormal},
        {"-,-,640,480,Maximized", QRect(10, 20, 656, 519), QSize(640, 480), TWindowState::wsMaximized},
        {"100, 80 ,500,330,Minimized", QRect(100, 80, 516, 369), QSize(500, 330), TWindowState::wsMinimized},
        {"100,80,500,330,normal", QRect(100, 80, 516, 369), QSize(500, 330), TWindowState::wsNormal},
        // The bottom edge would leave the work area: moved up until it touches it.
        {"100,900,500,330,Normal", QRect(100, 1040 - 369, 516, 369), QSize(500, 330), TWindowState::wsNormal},
        {"1800,80,500,330,Normal", QRect(1920 - 516, 80, 516, 369), QSize(500, 330), TWindowState::wsNormal},
        {"\"100\",80,x,330,Normal", QRect(100, 80, 516, 369), QSize(500, 330), TWindowState::wsNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        HandWrite(
            QStringLiteral("[%1/Forms 1920x1080]\nfmMain='%2'\n").arg(User, QString::fromLatin1(c.Stored)));
        RFormGeometry form = MainForm();
        // Starting maximized shows that a stored Normal state really replaces the current one.
        form.State = TWindowState::wsMaximized;
        ASSERT_TRUE(Ini.LoadFormSizeFromIni(form, Screens, 0));
        EXPECT_EQ(form.Bounds, c.Bounds);
        EXPECT_EQ(form.ClientSize, c.Client);
        EXPECT_EQ(form.State, c.State);
    }
}

TEST_F(IniFormSize, GeometryWithoutExactlyFiveItemsChangesNothing) {
    for (const char* stored : {"", "100,80,500,330", "100,80,500,330,Normal,extra"}) {
        SCOPED_TRACE(stored);
        HandWrite(
            QStringLiteral("[%1/Forms 1920x1080]\nfmMain='%2'\n").arg(User, QString::fromLatin1(stored)));
        RFormGeometry form = MainForm();
        EXPECT_FALSE(Ini.LoadFormSizeFromIni(form, Screens, 0));
        EXPECT_EQ(form.Bounds, MainForm().Bounds);
        EXPECT_EQ(form.ClientSize, MainForm().ClientSize);
    }
}

TEST_F(IniFormSize, OlderLayoutIsUsedOnceAndThenRemoved) {
    // Two monitors: the older layout named the section after the monitor and the key after the class.
    const RScreenAreas twoMonitors{QRect(0, 0, 3840, 1080), QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
    // The old section is named after the monitor rectangle of 1920 by 1080, while the desktop is
    // 3840 wide.
    HandWrite(QStringLiteral("[%1/Forms 1920x1080]\nTfmMain='200,100,600,400,Normal'\nOther=1\n").arg(User));
    RFormGeometry form = MainForm();
    ASSERT_TRUE(Ini.LoadFormSizeFromIni(form, twoMonitors, 0));
    // The client 600 by 400 plus the frame gives 616 by 439.
    EXPECT_EQ(form.Bounds, QRect(200, 100, 616, 439));
    EXPECT_EQ(ReadIniText(Path), QStringLiteral("[%1/Forms 1920x1080]\nOther=1\n").arg(User));

    RFormGeometry again = MainForm();
    EXPECT_FALSE(Ini.LoadFormSizeFromIni(again, twoMonitors, 0));
    // Saving afterwards writes the new layout, named after the full desktop and the form name.
    Ini.SaveFormSizeToIni(form, true, twoMonitors.Desktop, 0);
    EXPECT_TRUE(ReadIniText(Path).contains(
        QStringLiteral("[%1/Forms 3840x1080]\nfmMain='200,100,600,400,Normal'\n").arg(User)));
}

} // namespace
} // namespace Ostwerk
