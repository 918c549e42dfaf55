/*
 * Tests the info dialog's text helpers and the dialog itself. The first group feeds plain values
 * into the formatting functions and compares the German display strings. The fixture group opens
 * the dialog from the main form's miOpenInfo action. It checks labels, tab captions, Ctrl+Tab
 * cycling, list tabs that fill the shared tree when entered, callback-driven extra tabs, and that
 * a reopened dialog returns to its last position. InfoFormTest holds the dialog in a QPointer, so
 * its destructor deletes the dialog only while it still exists.
 */
#include "main_form_fixture.h"

#include "base/program_info.h"
#include "ui/app/message_dialog.h"
#include "ui/components/virtual_string_tree.h"
#include "ui/info/info_form.h"
#include "ui/info/info_texts.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>

namespace Ostwerk::Test {
namespace {

constexpr quint64 GiB = 1024ull * 1024 * 1024;

TEST(InfoTextsTest, MemoryAndClockFormats) {
    // The percentage is the second value over the first: 4 of 16 GiB gives 25 %. Sizes show one
    // decimal with a comma, so 1.5 GiB appears as "1,5 GB".
    EXPECT_EQ(MemoryText({16 * GiB, 4 * GiB}), QStringLiteral("16,0 GB (25 %)"));
    EXPECT_EQ(MemoryText({GiB + GiB / 2, GiB + GiB / 2}), QStringLiteral("1,5 GB (100 %)"));
    // No swap at all: nothing is used of nothing.
    EXPECT_EQ(MemoryText({0, 0}), QStringLiteral("0,0 GB (0 %)"));
    // The value is taken in MHz: 2394.454 divided by 1000 shows with two decimals as "2,39 GHz".
    // Zero yields NoValueText.
    EXPECT_EQ(FrequencyText(2394.454), QStringLiteral("2,39 GHz"));
    EXPECT_EQ(FrequencyText(0), NoValueText);
}

// Builds a monitor placed left of the origin by its own width, in landscape when wider than tall,
// with fixed 96 ppi, 24 bpp and 60 Hz.
TMonitorProperties Monitor(quint32 aNum, int aWidth, int aHeight, bool aPrimary) {
    TMonitorProperties m;
    m.MonitorNum = aNum;
    m.Width = quint32(aWidth);
    m.Height = quint32(aHeight);
    m.Left = quint32(-aWidth);
    m.PixelsPerInch = 96;
    m.BitsPerPixel = 24;
    m.Frequency = 60;
    m.isPrimary = aPrimary;
    m.isLandscape = aHeight < aWidth;
    return m;
}

TEST(InfoTextsTest, DisplaysLineMarksThePrimaryMonitor) {
    // Monitors are joined with ", " and only the primary one gets "(prim.)".
    EXPECT_EQ(DisplaysText({Monitor(0, 1920, 1080, true), Monitor(1, 1080, 1920, false)}),
              QStringLiteral("1920x1080 - 96 ppi/24 bpp - 60 Hz (prim.), 1080x1920 - 96 ppi/24 bpp - 60 Hz"));
    EXPECT_TRUE(DisplaysText({}).isEmpty());
}

TEST(InfoTextsTest, MonitorMemoListsEachMonitorInItsBlock) {
    TMonitorProperties first = Monitor(0, 1920, 1080, true);
    first.DeviceName = QStringLiteral("HDMI-1");
    first.DeviceString = QStringLiteral("Dell U2415");
    TMonitorProperties second = Monitor(1, 1080, 1920, false);
    second.BitsPerPixel = 15;
    // Blocks are separated by blank lines. The name and description lines are left out when a
    // monitor has no device name or string. A depth of 15 bits gets empty parentheses where 24
    // gets "True Color".
    EXPECT_EQ(MonitorsMemoText({first, second}),
              QStringLiteral("ID:\t0-0 (primär)\nName:\tHDMI-1\nBez.:\tDell U2415\nOrient.:\tLandscape\n"
                             "Anschl.:\teingebaut\nPos.:\t[-1920, 0]\nAufl.:\t1920 x 1080 px\nPPI:\t96\n"
                             "BPP:\t24 (True Color)\nFreq.:\t60 Hz"
                             "\n\n\n\n"
                             "ID:\t1-1\nOrient.:\tPortrait\nAnschl.:\teingebaut\nPos.:\t[-1080, 0]\n"
                             "Aufl.:\t1080 x 1920 px\nPPI:\t96\nBPP:\t15 ()\nFreq.:\t60 Hz"));
}

TEST(InfoTextsTest, SystemTexts) {
    const QHash<QString, QString> debian{{QStringLiteral("NAME"), QStringLiteral("Debian GNU/Linux")},
                                         {QStringLiteral("VERSION_ID"), QStringLiteral("12")}};
    // Name and version come from the NAME and VERSION_ID keys, and the bitness from the machine
    // string. With no keys the name falls back to "Linux".
    EXPECT_EQ(OperatingSystemText(debian, QStringLiteral("x86_64")),
              QStringLiteral("Debian GNU/Linux 12 (64bit)"));
    EXPECT_EQ(OperatingSystemText({}, QStringLiteral("i686")), QStringLiteral("Linux (32bit)"));
    // The login is followed by the full name in parentheses, or by a dash when there is no full
    // name.
    EXPECT_EQ(UserText({QStringLiteral("anna"), QStringLiteral("Anna Berg")}),
              QStringLiteral("anna (Anna Berg)"));
    EXPECT_EQ(UserText({QStringLiteral("anna"), QString()}), QStringLiteral("anna (–)"));
    // Arguments holding a space or a quote, and empty ones, are quoted, with inner quotes doubled;
    // plain arguments stay as they are.
    EXPECT_EQ(CommandLineText({QStringLiteral("/usr/bin/fyndra"), QStringLiteral("paths=/a b"),
                               QStringLiteral("x\"y"), QString()}),
              QStringLiteral("/usr/bin/fyndra \"paths=/a b\" \"x\"\"y\" \"\""));
}

class InfoFormTest : public MainFormTest {
protected:
    // Deletes the dialog only if closing has not already deleted it.
    ~InfoFormTest() override {
        if (Info) delete Info.data();
    }

    // Opens the main form, triggers the info action, which must be enabled, and waits until the
    // dialog is the active window so that key clicks reach it.
    void OpenInfo() {
        Open();
        QAction* item = Form->findChild<QAction*>(QStringLiteral("miOpenInfo"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        Info = Form->findChild<TfmInfo*>();
        ASSERT_TRUE(Info);
        Info->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Info));
        QCoreApplication::processEvents();
    }

    // The tab bar named "ct" selects which page and which list the dialog shows.
    QTabBar* Tabs() const { return Ostwerk::Test::Child<QTabBar>(Info, "ct"); }

    QPointer<TfmInfo> Info;
};

TEST_F(InfoFormTest, ShowsTheProgramsVersionAndSixTabs) {
    OpenInfo();
    EXPECT_EQ(Info->windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(Info->minimumWidth(), 350);
    EXPECT_EQ(Info->minimumHeight(), Info->maximumHeight());
    EXPECT_EQ(Info->property(HelpContextProperty).toInt(), 270);
    EXPECT_FALSE(Ostwerk::Test::Child<QLabel>(Info, "imgApp")->pixmap().isNull());
    EXPECT_EQ(Ostwerk::Test::Child<QLabel>(Info, "lbAppTitle")->text(),
              QStringLiteral("Fyndra V.3 - Version: ") + QLatin1String(ProgramInfo::Version));
    EXPECT_EQ(Ostwerk::Test::Child<QLabel>(Info, "lbAppCompanyName")->text(),
              QString::fromUtf8(ProgramInfo::Company));
    EXPECT_EQ(Ostwerk::Test::Child<QLabel>(Info, "lbAppCopyright")->text(),
              QString::fromUtf8(ProgramInfo::Copyright));
    QStringList captions;
    for (int i = 0; i < Tabs()->count(); ++i)
        captions << Tabs()->tabText(i);
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("System"), QStringLiteral("Hardware"), QStringLiteral("Anzeige"),
                           QStringLiteral("Apps"), QStringLiteral("Prozesse"), QStringLiteral("Module")}));
    // Tab 0's tooltip ends with the hint on switching tabs by keyboard.
    EXPECT_TRUE(
        Tabs()->tabToolTip(0).endsWith(QStringLiteral("\n\n(<Strg+Tab> und <Strg+Shift+Tab> zum Wechseln)")));
    // The settings file of this run, in quotes.
    EXPECT_EQ(Ostwerk::Test::Child<QLabel>(Info, "lbEinstellungen")->text(),
              QLatin1Char('"') + Tree.Path(QStringLiteral("fyndra.ini")) + QLatin1Char('"'));
}

TEST_F(InfoFormTest, CtrlTabWrapsAroundTheTabs) {
    OpenInfo();
    ASSERT_EQ(Tabs()->currentIndex(), 0);
    // Ctrl+Shift+Backtab from the first tab wraps to the last of the six, index 5, and Ctrl+Tab
    // from there wraps back to 0.
    QTest::keyClick(Info, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Tabs()->currentIndex(), 5);
    QTest::keyClick(Info, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    QTest::keyClick(Info, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Tabs()->currentIndex(), 1);
    // Changing tabs also changes the visible panel: the hardware panel shows and the system panel
    // hides.
    EXPECT_TRUE(Ostwerk::Test::Child<QWidget>(Info, "pnHardware")->isVisible());
    EXPECT_FALSE(Ostwerk::Test::Child<QWidget>(Info, "pnSystem")->isVisible());
}

TEST_F(InfoFormTest, ListTabsFillTheTreeWhenEntered) {
    OpenInfo();
    // The test program's own executable, found through the /proc/self/exe link, must appear in
    // both the module and the process list.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    auto* tree = Ostwerk::Test::Child<TqimVirtualStringTree>(Info, "vt");
    Tabs()->setCurrentIndex(5);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(Info->List().contains(self));
    // The tree shows one row per list entry.
    EXPECT_EQ(tree->model()->rowCount(), Info->List().size());
    Tabs()->setCurrentIndex(4);
    EXPECT_TRUE(Info->List().contains(self));
    // Apps: the windows of the desktop, or one row saying there is no list.
    Tabs()->setCurrentIndex(3);
    EXPECT_FALSE(Info->List().isEmpty());
    // Leaving a list tab empties the tree.
    Tabs()->setCurrentIndex(2);
    EXPECT_TRUE(Info->List().isEmpty());
    EXPECT_FALSE(tree->isVisible());
    EXPECT_TRUE(Ostwerk::Test::Child<QPlainTextEdit>(Info, "mmMonitors")
                    ->toPlainText()
                    .startsWith(QStringLiteral("ID:\t0-0")));
}

TEST_F(InfoFormTest, AdditionalTabsFillTheTreeFromTheirCallback) {
    // A dialog without a parent. The extra tab comes after the six built-in ones, giving seven.
    TfmInfo info(nullptr);
    QStringList asked;
    info.InitAdditionalTabs(
        {{QStringLiteral("Extra"), [&](TfmInfo* sender, const QString& caption, QStringList& list) {
              EXPECT_EQ(sender, &info);
              asked << caption;
              list << QStringLiteral("eins") << QStringLiteral("zwei");
          }}});
    info.show();
    info.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&info));
    auto* tabs = Ostwerk::Test::Child<QTabBar>(&info, "ct");
    ASSERT_EQ(tabs->count(), 7);
    // Wrapping backward from tab 0 enters the extra tab at index 6. This calls the callback once
    // with the dialog and the caption, and the lines it appends become the list.
    QTest::keyClick(&info, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), 6);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Extra")});
    EXPECT_EQ(info.List(), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
    QTest::keyClick(&info, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(info.List().isEmpty());
}

TEST_F(InfoFormTest, ReopensWhereItWasClosed) {
    OpenInfo();
    Info->move(60, 70);
    const QPoint position = Info->pos();
    Info->close();
    // Closing leads to a deferred delete. Flushing the posted deletes makes the QPointer null
    // before the dialog is reopened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Info.isNull());
    Form->findChild<QAction*>(QStringLiteral("miOpenInfo"))->trigger();
    Info = Form->findChild<TfmInfo*>();
    ASSERT_TRUE(Info);
    // The new dialog appears where the old one stood when it was closed.
    EXPECT_EQ(Info->pos(), position);
}

} // namespace
} // namespace Ostwerk::Test
