/*
 * Exercises the start-up checks on the settings file. Each test points settings provider slot 0 at
 * an in-memory provider bound to a file in a temporary folder. It writes a General section by hand
 * and then calls CheckSettings. WhenModal callbacks record what each expected message box shows
 * and press a button, while TUnexpectedModal rejects any modal message a test does not expect, so
 * that message cannot block the test. Further tests check that the banner follows General.Banner,
 * that an unreadable file only warns, that the stored style is applied or warned about without
 * stopping the start, and that ApplyStyleSetting stores a style only once it applies.
 */
#include "ui/app/start_checks.h"

#include "platform/file_utils.h"
#include "settings/ini_mem_file_provider.h"
#include "settings/settings_defs.h"
#include "support/when_modal.h"
#include "ui/app/message_dialog.h"
#include "ui/app/splash_screen.h"
#include "ui/app/styles.h"
#include "ui/app/styles_folder_test.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Ostwerk {
namespace {

using Testing::ButtonWithText;
using Testing::OpenMessages;
using Testing::WhenModal;

// A one-rule sheet, enough for a style file to load.
const QByteArray Sheet = "QWidget { color: #101010; }";

// What a message box showed, copied out so it can be checked after the box has closed.
struct RShownMessage {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    // Button captions, sorted by Describe so the order of the buttons in the box does not matter.
    QStringList Buttons;
    QString DefaultButton;
    int HelpContext = 0;
};

RShownMessage Describe(QMessageBox* box) {
    RShownMessage m{
        box->windowTitle(), box->text(), box->icon(), {}, {}, box->property(HelpContextProperty).toInt()};
    for (QAbstractButton* button : box->buttons())
        m.Buttons << button->text();
    m.Buttons.sort();
    // DefaultButton stays empty when the box has none.
    if (box->defaultButton()) m.DefaultButton = box->defaultButton()->text();
    return m;
}

// Closes messages left open, such as a style warning still showing after CheckSettings. It then
// runs deferred deletions now, so none of them happens during a later test.
void CloseOpenMessages() {
    for (QMessageBox* box : OpenMessages())
        box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A modal message nobody expects would block the test: it is recorded and rejected.
class TUnexpectedModal {
public:
    TUnexpectedModal() {
        // Polls the active modal widget every 20 ms. A message box found there is recorded and
        // rejected, which ends its modal loop and lets the code under test go on.
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                FTexts << box->text();
                box->reject();
            }
        });
        FTimer.start(20);
    }
    // Returns a copy, so the list can be compared while the guard keeps polling.
    QStringList Texts() const { return FTexts; }

private:
    QTimer FTimer;
    QStringList FTexts;
};

// The store works on a settings file of the test's own; styles come from a folder of the test's own.
class StartChecksTest : public Ostwerk::Test::TStylesFolderTest {
protected:
    void SetUp() override {
        TStylesFolderTest::SetUp();
        // The settings file lives in the temporary folder, so writes never reach the real one.
        FPath = FDir.filePath(QStringLiteral("Fyndra.ini"));
        // Keeps the previous provider of slot 0, to put back in TearDown.
        FSaved = Ini().Provider(0);
        FProvider = std::make_shared<TIniMemFileProvider>();
        FProvider->SetFilename(FPath);
        Ini().SetProvider(0, FProvider);
    }
    void TearDown() override {
        // Messages are closed before the provider is restored and before the base class resets the
        // look.
        CloseOpenMessages();
        Ini().SetProvider(0, FSaved);
        TStylesFolderTest::TearDown();
    }

    // The section name the store uses for General settings, so the hand-written file matches what
    // CheckSettings reads.
    static QString UserGeneral() {
        return Ini().SectionName(SettingDef(QStringLiteral("General"), QString(), QString(), QString()));
    }
    // Opening WriteOnly replaces any earlier content. The file is written directly, before
    // CheckSettings reads it, with values in single quotes.
    void WriteGeneral(const QString& version, const QString& style) {
        QFile file(FPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("[%1]\nVersion='%2'\nStyle='%3'\n").arg(UserGeneral(), version, style).toUtf8());
    }
    void WriteStyle(const QString& name) {
        TStylesFolderTest::WriteStyle(name + QStringLiteral(".vsf"), Sheet);
    }

    QString FPath;
    IIniProviderPtr FSaved;
    std::shared_ptr<TIniMemFileProvider> FProvider;
};

TEST_F(StartChecksTest, SettingsOfANewerVersionStopTheStartUnlessTheDeveloperGoesOn) {
    const QString newer =
        QStringLiteral("Die Einstellungen wurden mit einer neueren Programm-Version gespeichert.\n\n");
    const QString ok = ButtonCaption(TMsgDlgBtn::mbOK);
    const QString cancel = ButtonCaption(TMsgDlgBtn::mbCancel);
    struct Case {
        bool DevelopmentMode;
        QString Press;
        bool Result;
        QMessageBox::Icon Icon;
        QStringList Buttons; // sorted
        QString DefaultButton;
        QString Text;
    };
    // Release mode shows only OK, with a critical icon, and stops the start. Development mode
    // warns with OK and Cancel, makes Cancel the default and goes on only when OK is pressed.
    const std::vector<Case> cases{
        {false,
         ok,
         false,
         QMessageBox::Critical,
         {ok},
         ok,
         newer + QStringLiteral("Verwenden Sie bitte nur die letzte installierte Version der Anwendung!")},
        {true,
         cancel,
         false,
         QMessageBox::Warning,
         {cancel, ok},
         cancel,
         newer + QStringLiteral("Im RELEASE-Modus würde die Anwendung hier beendet werden!")},
        {true,
         ok,
         true,
         QMessageBox::Warning,
         {cancel, ok},
         cancel,
         newer + QStringLiteral("Im RELEASE-Modus würde die Anwendung hier beendet werden!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "development mode " << c.DevelopmentMode << ", " << c.Press.toStdString());
        // Rewritten each round with a version newer than the program's.
        WriteGeneral(QStringLiteral("99.0"), StandardStyleName);
        RShownMessage shown;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            shown = Describe(box);
            // ButtonWithText gives null when no button has the caption, and then nothing is
            // pressed.
            if (QAbstractButton* button = ButtonWithText(box, c.Press)) button->click();
        });
        EXPECT_EQ(CheckSettings(c.DevelopmentMode), c.Result);

        EXPECT_EQ(shown.Title, QStringLiteral("Fyndra V.3"));
        EXPECT_EQ(shown.Text, c.Text);
        EXPECT_EQ(shown.Icon, c.Icon);
        EXPECT_EQ(shown.Buttons, c.Buttons);
        EXPECT_EQ(shown.DefaultButton, c.DefaultButton);
        EXPECT_EQ(shown.HelpContext, 215);
        // In every case the newer version number is kept, not overwritten by this program's.
        EXPECT_EQ(Ini().GetAsString(QStringLiteral("General.Version")), QStringLiteral("99.0"));
    }
}

TEST_F(StartChecksTest, CurrentSettingsPassWithoutMessageAndRecordTheVersion) {
    WriteGeneral(QStringLiteral("3.2.0"), StandardStyleName);
    const TUnexpectedModal guard;
    EXPECT_TRUE(CheckSettings(false));
    EXPECT_EQ(guard.Texts(), QStringList());
    EXPECT_TRUE(OpenMessages().isEmpty());
    // Passing the check stores this program's version in place of 3.2.0.
    EXPECT_EQ(Ini().GetAsString(QStringLiteral("General.Version")), ProgramFileVersion());
}

TEST_F(StartChecksTest, BannerShowsOnlyWhenTheSettingAsksForIt) {
    WriteGeneral(QStringLiteral("3.2.0"), StandardStyleName);
    ASSERT_TRUE(CheckSettings(false));
    for (const bool on : {false, true}) {
        // Each round starts with no fade and a hidden banner, so what it sees comes from
        // ShowBanner alone.
        StopSplash();
        TfmSplashScreen::Instance()->hide();
        Ini().SetAsBoolean(QStringLiteral("General.Banner"), on);
        ShowBanner();
        EXPECT_EQ(CurrentFade() != nullptr, on) << on;
        EXPECT_EQ(TfmSplashScreen::Instance()->isVisible(), on) << on;
    }
    StopSplash();
    TfmSplashScreen::Instance()->hide();
}

TEST_F(StartChecksTest, UnreadableSettingsFileIsReportedAndTheStartGoesOn) {
    // A folder with the settings file's name makes the file unreadable.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("Fyndra.ini")));
    RShownMessage shown;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        shown = Describe(box);
        box->accept();
    });
    // The warning is accepted and CheckSettings still returns true.
    EXPECT_TRUE(CheckSettings(false));
    EXPECT_EQ(shown.Title, QStringLiteral("Fyndra V.3"));
    EXPECT_EQ(shown.Icon, QMessageBox::Warning);
    EXPECT_TRUE(shown.Text.contains(FPath)) << shown.Text.toStdString();
    EXPECT_TRUE(shown.Text.startsWith(QStringLiteral("Die Einstellungen können nicht gelesen werden.")));
}

// Stored is the style written to the settings. Dark picks whether the scheme reader reports 1
// (dark) or 2 (light). DarkStyleFile says whether the dark style file exists, Active is the style
// expected afterwards, and Warning says whether a load warning stays open.
struct RStyleCase {
    const char* Stored;
    bool Dark;
    bool DarkStyleFile;
    const char* Active; // empty: the native look
    bool Warning;
};

class StartStyleTest : public StartChecksTest, public testing::WithParamInterface<RStyleCase> {};

TEST_P(StartStyleTest, AppliesTheStoredStyleOrWarnsWithoutStopping) {
    const RStyleCase c = GetParam();
    WriteStyle(QStringLiteral("Alpha"));
    if (c.DarkStyleFile) WriteStyle(DarkStyleName);
    SetColorSchemeReader([c] { return std::optional<uint>(c.Dark ? 1u : 2u); });
    const QString stored = QString::fromLatin1(c.Stored);
    // The version equals the program's, so the newer-version message cannot appear.
    WriteGeneral(ProgramFileVersion(), stored);

    const TUnexpectedModal guard;
    EXPECT_TRUE(CheckSettings(false));
    EXPECT_EQ(guard.Texts(), QStringList());
    const QString active = QString::fromLatin1(c.Active);
    // An empty Active stands for the native Qt style.
    EXPECT_EQ(ActiveStyleName(), active.isEmpty() ? NativeStyleName() : active);

    const QList<QMessageBox*> open = OpenMessages();
    // A style that cannot load leaves exactly one warning open after CheckSettings has returned
    // true.
    ASSERT_EQ(open.size(), c.Warning ? 1 : 0);
    if (c.Warning) {
        const RShownMessage shown = Describe(open.first());
        EXPECT_EQ(shown.Title, QStringLiteral("Fensterstil laden"));
        EXPECT_EQ(shown.Text, QStringLiteral("Der Fensterstil \"") + stored +
                                  QStringLiteral("\" konnte nicht geladen werden!"));
        EXPECT_EQ(shown.Icon, QMessageBox::Warning);
        EXPECT_EQ(shown.Buttons, QStringList{ButtonCaption(TMsgDlgBtn::mbOK)});
        EXPECT_EQ(shown.HelpContext, 215);
    }
}

// <Standard> becomes the dark style only when dark is reported and that style's file exists;
// otherwise it is the native look. A stored style that loads is applied, and a missing one falls
// back to the native look with a warning.
INSTANTIATE_TEST_SUITE_P(StoredStyles, StartStyleTest,
                         testing::Values(RStyleCase{"<Standard>", true, false, "", false},
                                         RStyleCase{"<Standard>", true, true, "Windows11 Modern Dark", false},
                                         RStyleCase{"<Standard>", false, true, "", false},
                                         RStyleCase{"Alpha", false, false, "Alpha", false},
                                         RStyleCase{"Fehlt", false, false, "", true}));

TEST_F(StartChecksTest, ApplyStyleSettingStoresOnlyAStyleThatApplies) {
    WriteStyle(QStringLiteral("Alpha"));
    // With no CheckSettings call, the style files and settings definitions are loaded and
    // registered here by hand.
    LoadStyleFiles();
    RegisterSettings();

    ApplyStyleSetting(QStringLiteral("Alpha"));
    EXPECT_EQ(ActiveStyleName(), QStringLiteral("Alpha"));
    EXPECT_EQ(Ini().GetAsString(QStringLiteral("General.Style")), QStringLiteral("Alpha"));

    // A failing style throws EStyleError and leaves both the active style and the stored setting
    // at Alpha.
    EXPECT_THROW(ApplyStyleSetting(QStringLiteral("Fehlt")), EStyleError);
    EXPECT_EQ(ActiveStyleName(), QStringLiteral("Alpha"));
    EXPECT_EQ(Ini().GetAsString(QStringLiteral("General.Style")), QStringLiteral("Alpha"));
}

} // namespace
} // namespace Ostwerk
