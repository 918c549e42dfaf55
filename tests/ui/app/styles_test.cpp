/*
 * Covers style handling. Style files ending in .vsf are read from a Styles folder into named
 * sheets. A style name selects either such a sheet, which becomes the application style sheet, or
 * a Qt style, which replaces the widget style and clears the sheet. The fixture supplies a
 * temporary folder and restores the native look after each test, and SetPortalScheme replaces the
 * reader of the system colour scheme. The tests cover the name list, which files load, names that
 * ignore case, errors on unknown names, how <Standard> follows dark mode, how dark mode is
 * detected, and IsValidStyleSheet.
 */
#include "support/qt_printers.h"
#include "ui/app/styles.h"
#include "ui/app/styles_folder_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace Ostwerk {
namespace {

// Two sheets with different content, so a test can tell which one is applied.
const QByteArray AlphaSheet = "QWidget { color: #101010; }";
const QByteArray DarkSheet = "QWidget { background-color: #202020; color: #e8e8e8; }";

// Only the window and window-text roles are set; every other role keeps Qt's default.
QPalette PaletteWithWindow(const QColor& window, const QColor& text) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}
// A near-black window with near-white text and the reverse, for dark-mode detection from the
// palette.
const QPalette DarkPalette = PaletteWithWindow(QColor(0x20, 0x20, 0x20), QColor(0xf0, 0xf0, 0xf0));
const QPalette LightPalette = PaletteWithWindow(QColor(0xf0, 0xf0, 0xf0), QColor(0x10, 0x10, 0x10));

// Takes a copy, so the caller's list keeps its order.
QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

class StylesTest : public Ostwerk::Test::TStylesFolderTest {
protected:
    // Installs a reader that returns the given value on every call. The cases below use nullopt
    // for no portal answer.
    static void SetPortalScheme(std::optional<uint> scheme) {
        SetColorSchemeReader([scheme] { return scheme; });
    }
    static QString QtStyleName() { return qApp->style()->name(); }
};

TEST_F(StylesTest, StylesFolderLiesBesideTheProgramUnlessOverridden) {
    // The fixture set the base folder to the temporary folder, and an empty base brings back the
    // program's own folder.
    EXPECT_EQ(StylesFolder(), FDir.path() + QStringLiteral("/Styles"));
    SetStylesBaseFolder(QString());
    EXPECT_EQ(StylesFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/Styles"));
}

TEST_F(StylesTest, ListStartsWithStandardThenSortsIgnoringCaseWithoutNativeAndDark) {
    // The dark style is loaded too, but it must not appear in the list.
    for (const char* name : {"Gamma", "beta", "alpha", "Windows11 Modern Dark"}) {
        WriteStyle(QString::fromLatin1(name) + QStringLiteral(".vsf"), AlphaSheet);
    }
    LoadStyleFiles();

    const QStringList names = StyleNames();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first(), QStringLiteral("<Standard>"));
    const QStringList rest = names.mid(1);
    // Everything after <Standard> is ordered without regard to case.
    EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    })) << rest.join(u',').toStdString();
    // Ordinal sorting would put "Gamma" before "alpha".
    EXPECT_LT(rest.indexOf(QStringLiteral("alpha")), rest.indexOf(QStringLiteral("Gamma")));

    // Expected are the three loaded sheets plus every Qt style key except the native one, which
    // the menu shows as <Standard>.
    QStringList expected{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("Gamma")};
    for (const QString& key : QStyleFactory::keys())
        if (key != NativeStyleName()) expected << key;
    EXPECT_EQ(Sorted(rest), Sorted(expected));
    // Though left out of the list, the dark style still exists by name.
    EXPECT_TRUE(StyleExists(QStringLiteral("Windows11 Modern Dark")));
}

TEST_F(StylesTest, LoadsOnlyValidSheetsDirectlyInTheFolderThatMatchTheMask) {
    struct Case {
        QString FileName;
        QByteArray Content;
        bool Loaded;
    };
    // A file loads when all of these hold. Its extension is .vsf in any case. Its content is UTF-8
    // with at least one rule and balanced braces, where braces in comments and quoted strings do
    // not count. Its name is no Qt style key. The style name is the part before the last dot.
    const std::vector<Case> cases{
        {QStringLiteral("Hell.vsf"), AlphaSheet, true},
        {QStringLiteral("Groß.VSF"), AlphaSheet, true},
        {QStringLiteral("Zwei.Punkte.vsf"), AlphaSheet, true},
        {QStringLiteral("Notiz.txt"), AlphaSheet, false},
        {QStringLiteral("Leer.vsf"), "", false},
        {QStringLiteral("Nur Leerraum.vsf"), " \n\t", false},
        {QStringLiteral("Ohne Regel.vsf"), "color: red;", false},
        {QStringLiteral("Offen.vsf"), "QWidget { color: red;", false},
        {QStringLiteral("Zu.vsf"), "QWidget { color: red; } }", false},
        {QStringLiteral("Verkehrt.vsf"), "} QWidget {", false},
        {QStringLiteral("Kommentar.vsf"), "/* { */ QWidget { color: red; }", true},
        {QStringLiteral("Offener Kommentar.vsf"), "QWidget { color: red; } /* {", false},
        {QStringLiteral("Zeichenkette.vsf"), "QLabel { font-family: \"}\"; qproperty-text: '{'; }", true},
        {QStringLiteral("Offene Zeichenkette.vsf"), "QLabel { font-family: \"a; }", false},
        {QStringLiteral("Kein UTF-8.vsf"), "QWidget { font-family: \"\xff\xfe\"; }", false},
        {QStringLiteral("fusion.vsf"), AlphaSheet, false}, // a Qt style keeps its name
    };
    QStringList expected;
    for (const Case& c : cases) {
        WriteStyle(c.FileName, c.Content);
        // Zwei.Punkte.vsf, for example, gives the name Zwei.Punkte.
        if (c.Loaded) expected << c.FileName.left(c.FileName.lastIndexOf(u'.'));
    }
    // A folder with the style extension is skipped, and files in subfolders are not searched.
    ASSERT_TRUE(QDir(StylesFolder()).mkdir(QStringLiteral("Ordner.vsf")));
    ASSERT_TRUE(QDir(StylesFolder()).mkdir(QStringLiteral("Unter")));
    WriteStyle(QStringLiteral("Unter/Tief.vsf"), AlphaSheet);

    // LoadStyleFiles returns the names it added.
    EXPECT_EQ(Sorted(LoadStyleFiles()), Sorted(expected));
    for (const Case& c : cases) {
        const QString name = c.FileName.left(c.FileName.lastIndexOf(u'.'));
        // fusion is a Qt style, so it exists whether or not its file loaded.
        if (name != QStringLiteral("fusion")) {
            EXPECT_EQ(StyleExists(name), c.Loaded) << name.toStdString();
        }
    }
    EXPECT_FALSE(StyleExists(QStringLiteral("Ordner")));
    EXPECT_FALSE(StyleExists(QStringLiteral("Tief")));
    // A second load finds every name taken.
    EXPECT_TRUE(LoadStyleFiles().isEmpty());
}

TEST_F(StylesTest, MissingFolderLoadsNothing) {
    // A relative name and an absolute path that do not exist both give an empty list.
    EXPECT_TRUE(LoadStyleFiles(QStringLiteral("Fehlt")).isEmpty());
    EXPECT_TRUE(LoadStyleFiles(FDir.filePath(QStringLiteral("auch/nicht/da"))).isEmpty());
}

TEST_F(StylesTest, StyleFileSetsTheApplicationStyleSheet) {
    WriteStyle(QStringLiteral("Alpha.vsf"), AlphaSheet);
    WriteStyle(QStringLiteral("Dunkel.vsf"), DarkSheet);
    LoadStyleFiles();

    // TrySetStyleName reports failure through its result, while ApplyStyle, used below, throws.
    ASSERT_TRUE(TrySetStyleName(QStringLiteral("Alpha")));
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(AlphaSheet));
    EXPECT_EQ(ActiveStyleName(), QStringLiteral("Alpha"));
    EXPECT_EQ(ActiveStyleMenuName(), QStringLiteral("Alpha"));

    // From one sheet to the next, and names ignore case.
    ApplyStyle(QStringLiteral("dunkel"));
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(DarkSheet));
    // The active name comes back in the case of the file name.
    EXPECT_EQ(ActiveStyleName(), QStringLiteral("Dunkel"));
}

TEST_F(StylesTest, QtStyleReplacesTheStyleAndClearsTheSheet) {
    WriteStyle(QStringLiteral("Alpha.vsf"), AlphaSheet);
    LoadStyleFiles();
    // Every Qt style, asked for in upper case, must replace a loaded sheet.
    for (const QString& key : QStyleFactory::keys()) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(TrySetStyleName(QStringLiteral("Alpha")));
        ASSERT_FALSE(qApp->styleSheet().isEmpty());

        ASSERT_TRUE(TrySetStyleName(key.toUpper()));
        EXPECT_TRUE(qApp->styleSheet().isEmpty());
        EXPECT_EQ(QtStyleName().compare(key, Qt::CaseInsensitive), 0) << QtStyleName().toStdString();
        EXPECT_EQ(ActiveStyleName(), key);
        // The native Qt style appears in the menu as <Standard>.
        EXPECT_EQ(ActiveStyleMenuName(), key == NativeStyleName() ? QStringLiteral("<Standard>") : key);
    }
}

TEST_F(StylesTest, UnknownStyleLeavesTheLookAndFailsAsItsCallerAsks) {
    WriteStyle(QStringLiteral("Alpha.vsf"), AlphaSheet);
    LoadStyleFiles();
    ApplyStyle(QStringLiteral("Alpha"));
    const QString name = QStringLiteral("Gibt es nicht");

    EXPECT_FALSE(StyleExists(name));
    EXPECT_FALSE(TrySetStyleName(name));
    try {
        ApplyStyle(name);
        ADD_FAILURE() << "no error";
    } catch (const EStyleError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Der Fensterstil \"Gibt es nicht\" konnte nicht geladen werden!"));
    }
    // The failed attempts leave the Alpha sheet in place.
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(AlphaSheet));
    EXPECT_EQ(ActiveStyleName(), QStringLiteral("Alpha"));
}

TEST_F(StylesTest, StandardFollowsDarkModeAndFallsBackToTheNativeLook) {
    struct Case {
        const char* Label;
        uint Scheme;
        bool DarkLoaded;
        bool DarkExpected;
    };
    // <Standard> gives the dark style only with scheme 1 and that style loaded. Otherwise it gives
    // the native Qt style and no sheet.
    const std::vector<Case> cases{
        {"dark mode, dark style loaded", 1, true, true},
        {"dark mode, no dark style", 1, false, false},
        {"light mode, dark style loaded", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // The temporary folder persists between rounds, so loaded styles are dropped and the dark
        // file is removed when a round must not have it.
        UnloadStyleFiles();
        WriteStyle(QStringLiteral("Alpha.vsf"), AlphaSheet);
        if (c.DarkLoaded)
            WriteStyle(QStringLiteral("Windows11 Modern Dark.vsf"), DarkSheet);
        else
            QFile::remove(StylesFolder() + QStringLiteral("/Windows11 Modern Dark.vsf"));
        LoadStyleFiles();
        SetPortalScheme(c.Scheme);

        // The reporting call and the throwing call must reach the same result, each starting from
        // Alpha.
        for (const bool tryOnly : {true, false}) {
            ASSERT_TRUE(TrySetStyleName(QStringLiteral("Alpha")));
            if (tryOnly)
                EXPECT_TRUE(TrySetStyleName(QStringLiteral("<Standard>")));
            else
                EXPECT_NO_THROW(ApplyStyle(QStringLiteral("<Standard>")));

            EXPECT_EQ(ActiveStyleMenuName(), QStringLiteral("<Standard>"));
            if (c.DarkExpected) {
                EXPECT_EQ(ActiveStyleName(), QStringLiteral("Windows11 Modern Dark"));
                EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(DarkSheet));
            } else {
                EXPECT_EQ(ActiveStyleName(), NativeStyleName());
                EXPECT_TRUE(qApp->styleSheet().isEmpty());
                EXPECT_EQ(QtStyleName().compare(NativeStyleName(), Qt::CaseInsensitive), 0);
            }
        }
    }
}

TEST_F(StylesTest, OnlyTheExactStandardNameFollowsTheSystem) {
    SetPortalScheme(1u);
    // Style names otherwise ignore case, but <standard> in lower case is not the standard name and
    // names no loaded style.
    EXPECT_FALSE(TrySetStyleName(QStringLiteral("<standard>")));
    // With no style file loaded and scheme 1 reported, this three-argument call still succeeds and
    // ends on the native look.
    EXPECT_TRUE(TrySetStyleName(QStringLiteral("Eigener Standard"), QStringLiteral("Eigener Standard"),
                                QStringLiteral("Fehlt")));
    EXPECT_EQ(ActiveStyleName(), NativeStyleName());
}

TEST_F(StylesTest, DarkModeFollowsThePortalElseThePalette) {
    struct Case {
        const char* Label;
        std::optional<uint> Scheme;
        QPalette Palette;
        bool Dark;
    };
    // Portal values 1 and 2 decide by themselves. No answer, 0 or an unknown value such as 7
    // leaves the decision to the palette.
    const std::vector<Case> cases{
        {"no portal, dark palette", std::nullopt, DarkPalette, true},
        {"no portal, light palette", std::nullopt, LightPalette, false},
        {"no preference, dark palette", 0u, DarkPalette, true},
        {"no preference, light palette", 0u, LightPalette, false},
        {"portal dark, light palette", 1u, LightPalette, true},
        {"portal light, dark palette", 2u, DarkPalette, false},
        {"unknown value, dark palette", 7u, DarkPalette, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        SetPortalScheme(c.Scheme);
        QApplication::setPalette(c.Palette);
        EXPECT_EQ(IsDarkMode(), c.Dark);
    }
}

// Qt's parser reports a broken sheet only as a warning, when widgets are polished.
QStringList ParserWarnings;
// Keeps only warnings; other messages are dropped while this handler is installed.
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) ParserWarnings << message;
}

TEST_F(StylesTest, ShippedDarkStyleParsesAndServesDarkMode) {
    const QString repository = QStringLiteral(FYNDRA_SOURCE_DIR);
    // The shipped styles folder must load exactly one style, the dark one.
    ASSERT_EQ(LoadStyleFiles(repository + QStringLiteral("/styles")),
              QStringList{QStringLiteral("Windows11 Modern Dark")});
    SetPortalScheme(1u);

    ParserWarnings.clear();
    // Warnings are captured only while the sheet is applied and the widgets are polished. The
    // previous handler goes back before the checks.
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    ApplyStyle(QStringLiteral("<Standard>"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QComboBox);
    layout->addWidget(new QCheckBox);
    layout->addWidget(new QTreeView);
    // Polishing makes Qt parse the sheet for each widget kind, which is when a broken rule is
    // reported.
    for (QWidget* widget : window.findChildren<QWidget*>())
        widget->ensurePolished();
    qInstallMessageHandler(previous);

    EXPECT_EQ(ActiveStyleName(), QStringLiteral("Windows11 Modern Dark"));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(ParserWarnings, QStringList());
    // The sheet, not the palette, makes the look dark.
    EXPECT_TRUE(IsDarkPalette(window.findChild<QLineEdit*>()->palette()));
}

TEST(StyleSheetText, ValidityNeedsBalancedRules) {
    struct Case {
        QString Sheet;
        bool Valid;
    };
    // A sheet needs at least one rule and balanced braces. An escaped quote does not end a string,
    // so the brace inside that string does not count.
    const std::vector<Case> cases{
        {QStringLiteral("QWidget { color: red; }"), true},
        {QStringLiteral("QWidget { color: red; } QLabel {}"), true},
        {QStringLiteral("QLabel { qproperty-text: \"a\\\"}\"; }"), true}, // escaped quote in a string
        {QString(), false},
        {QStringLiteral("/* nur ein Kommentar */"), false},
        {QStringLiteral("QWidget { QLabel { }"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidStyleSheet(c.Sheet), c.Valid) << c.Sheet.toStdString();
}

} // namespace
} // namespace Ostwerk
