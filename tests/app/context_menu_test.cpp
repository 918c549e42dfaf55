/*
 * Tests registering a program as a file-manager context-menu entry. Each test points the XDG data,
 * config and config-dirs variables at a temporary tree. It then calls RegisterContextMenu,
 * IsContextMenuRegistered and UnregisterContextMenu and inspects the files that land there.
 * Register and unregister return the number of files they could not write or remove, with 0
 * meaning all went through. They throw EArgumentError for an id that cannot name a file, and
 * register also throws for a program on a network path. SetNetworkPathTest replaces that network
 * check, so each test decides its answer; the fixture makes it answer "not a network path" and
 * resets it afterwards.
 */
#include "app/context_menu.h"
#include "base/errors.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

using Ostwerk::Test::ReadAll;

// The id appears in lower case in the kio and nemo file names and verbatim as the unique-id in
// uca.xml, as the checks below expect.
const QString Id = QStringLiteral("Fyndra3");
// The menu text also names the script file in nautilus/scripts, so its trailing dots must survive
// as part of a file name.
const QString MenuText = QStringLiteral("Fyndra V.3...");

// A home of its own: the user's data and configuration folders and the system's configuration
// folder lie in a temporary folder.
class ContextMenuTest : public ::testing::Test {
protected:
    // Saves each variable's value and whether it was set at all, so TearDown can leave a formerly
    // unset variable unset rather than empty.
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            FSaved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Tree.Path("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(Tree.Path("etc")));
        // The program lies in a folder whose name has a blank, so the Exec line of the desktop
        // entry must quote the path.
        Program = Tree.AddFile(QStringLiteral("Programme mit Blank/fyndra"), "#!/bin/sh\n");
        // No path counts as a network path here, so registering is never refused in the tests that
        // keep this hook.
        SetNetworkPathTest([](const QString&) { return false; });
    }
    void TearDown() override {
        // The hook is reset before the environment is restored, so a hook replaced by a single
        // test does not leak into the next one.
        SetNetworkPathTest({});
        for (const RSaved& s : FSaved)
            s.Set ? qputenv(s.Name, s.Value) : qunsetenv(s.Name);
    }

    QString Data(const char* relative) const {
        return Tree.Path(QStringLiteral("data/") + QLatin1String(relative));
    }
    QString Config(const char* relative) const {
        return Tree.Path(QStringLiteral("config/") + QLatin1String(relative));
    }
    // These are the files one registration writes, in a fixed order. Unregistering removes the
    // first five outright. The sixth, the shared uca.xml, only loses its entry, which is why the
    // removal check below uses mid(0, 5).
    QStringList Written() const {
        return {Data("applications/fyndra.desktop"),
                Data("kio/servicemenus/fyndra3.desktop"),
                Data("nautilus/scripts/Fyndra V.3..."),
                Data("nemo/actions/fyndra3.nemo_action"),
                Data("nemo/actions/fyndra3-folder.nemo_action"),
                Config("Thunar/uca.xml")};
    }

    Ostwerk::Test::TTempTree Tree;
    QString Program;

private:
    // Name points at a string literal from SetUp, so it stays valid for the fixture's whole life.
    struct RSaved {
        const char* Name;
        QByteArray Value;
        bool Set;
    };
    std::vector<RSaved> FSaved;
};

TEST_F(ContextMenuTest, RegisteringWritesEveryFileManagersEntryOnceAndRemovingTakesThemAway) {
    EXPECT_FALSE(IsContextMenuRegistered(Id));
    ASSERT_EQ(RegisterContextMenu(Program, Id, MenuText), 0);
    EXPECT_TRUE(IsContextMenuRegistered(Id));
    EXPECT_FALSE(IsContextMenuRegistered(QStringLiteral("Andere")));
    for (const QString& path : Written())
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    // Dolphin and Nautilus run only entries the user may execute.
    EXPECT_TRUE(QFileInfo(Data("kio/servicemenus/fyndra3.desktop")).isExecutable());
    EXPECT_TRUE(QFileInfo(Data("nautilus/scripts/Fyndra V.3...")).isExecutable());

    const QByteArray desktop = ReadAll(Data("applications/fyndra.desktop"));
    EXPECT_TRUE(desktop.contains("\nExec=\"" + QFile::encodeName(Program) + "\" paths=%f\n"))
        << desktop.data();
    EXPECT_FALSE(desktop.contains("MimeType=")) << "claiming types would make it the default for folders";
    EXPECT_TRUE(ReadAll(Config("Thunar/uca.xml")).contains("<unique-id>Fyndra3</unique-id>"));

    // Snapshots every file and the time uca.xml was last modified. A second registration must then
    // produce identical content and must not even rewrite uca.xml.
    std::vector<QByteArray> first;
    for (const QString& path : Written())
        first.push_back(ReadAll(path));
    const QDateTime thunarTime = QFileInfo(Config("Thunar/uca.xml")).lastModified();
    ASSERT_EQ(RegisterContextMenu(Program, Id, MenuText), 0);
    for (int i = 0; i < Written().size(); ++i)
        EXPECT_EQ(ReadAll(Written()[i]), first[i]) << Written()[i].toStdString();
    // Registering again keeps the single entry instead of appending a second one with the same
    // unique-id.
    EXPECT_EQ(ReadAll(Config("Thunar/uca.xml")).count("<unique-id>Fyndra3</unique-id>"), 1);
    EXPECT_EQ(QFileInfo(Config("Thunar/uca.xml")).lastModified(), thunarTime)
        << "an unchanged file is not rewritten";

    EXPECT_EQ(UnregisterContextMenu(Id), 0);
    EXPECT_FALSE(IsContextMenuRegistered(Id));
    for (const QString& path : Written().mid(0, 5))
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(ReadAll(Config("Thunar/uca.xml")).contains("Fyndra3"));
    EXPECT_EQ(UnregisterContextMenu(Id), 0) << "removing what is not there is no failure";
}

TEST_F(ContextMenuTest, TheUsersOtherEntriesStay) {
    const QByteArray ownActions =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
        "\t<name>Terminal hier öffnen</name>\n\t<unique-id>1-1</unique-id>\n"
        "\t<command>exo-open --working-directory %f</command>\n</action>\n"
        "<action><name>Zweite</name><unique-id>2-2</unique-id></action>\n</actions>\n";
    // The user's own action list has a non-ASCII name and two actions. Registering must add to it,
    // and unregistering must restore these exact bytes.
    Tree.AddFile(QStringLiteral("config/Thunar/uca.xml"), ownActions);
    const QString otherScript =
        Tree.AddFile(QStringLiteral("data/nautilus/scripts/Packen"), "#!/bin/sh\nzip\n");
    // A menu editor's copy of the program's desktop entry is the user's own.
    const QByteArray ownEntry = "[Desktop Entry]\nType=Application\nName=Meine Suche\nExec=fyndra\n";
    // This desktop entry has the same file name but was not written by the program. Unregistering
    // leaves it, and IsContextMenuRegistered still reports false.
    Tree.AddFile(QStringLiteral("data/applications/fyndra.desktop"), ownEntry);
    EXPECT_FALSE(IsContextMenuRegistered(Id));
    EXPECT_EQ(UnregisterContextMenu(Id), 0);
    EXPECT_EQ(ReadAll(Data("applications/fyndra.desktop")), ownEntry);
    EXPECT_EQ(ReadAll(Config("Thunar/uca.xml")), ownActions);

    ASSERT_EQ(RegisterContextMenu(Program, Id, MenuText), 0);
    const QByteArray registered = ReadAll(Config("Thunar/uca.xml"));
    // Everything before the closing </actions> tag stays byte for byte, so the new action is
    // inserted after the user's actions.
    EXPECT_TRUE(registered.startsWith(ownActions.left(ownActions.indexOf("</actions>"))))
        << registered.data();
    EXPECT_TRUE(registered.contains("<unique-id>Fyndra3</unique-id>"));
    ASSERT_EQ(UnregisterContextMenu(Id), 0);
    EXPECT_EQ(ReadAll(Config("Thunar/uca.xml")), ownActions);
    EXPECT_EQ(ReadAll(otherScript), "#!/bin/sh\nzip\n");
}

TEST_F(ContextMenuTest, AUserWithoutThunarActionsKeepsTheSystemDefaults) {
    // The user has no uca.xml of their own, only one in the XDG_CONFIG_DIRS folder. The list that
    // registering writes must contain both that system action and the new one.
    Tree.AddFile(QStringLiteral("etc/Thunar/uca.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action><name>Terminal</name>"
                 "<unique-id>0-0</unique-id></action>\n</actions>\n");
    ASSERT_EQ(RegisterContextMenu(Program, Id, MenuText), 0);
    const QByteArray actions = ReadAll(Config("Thunar/uca.xml"));
    EXPECT_TRUE(actions.contains("<unique-id>0-0</unique-id>")) << actions.data();
    EXPECT_TRUE(actions.contains("<unique-id>Fyndra3</unique-id>")) << actions.data();
}

TEST_F(ContextMenuTest, ANewMenuTextReplacesTheScriptOfTheOldOne) {
    // A slash cannot be part of a file name, so it becomes a hyphen in the script's name.
    ASSERT_EQ(RegisterContextMenu(Program, Id, QStringLiteral("Alt/Text")), 0);
    EXPECT_TRUE(QFileInfo::exists(Data("nautilus/scripts/Alt-Text")));
    ASSERT_EQ(RegisterContextMenu(Program, Id, MenuText), 0);
    // Only the script named after the new text remains; re-registering removes the one named after
    // the old text.
    EXPECT_EQ(QDir(Data("nautilus/scripts")).entryList(QDir::Files), QStringList{MenuText});
}

TEST_F(ContextMenuTest, EveryFileThatCannotBeWrittenOrRemovedCountsOnce) {
    // A file where a folder belongs stops every write, whoever runs the test.
    for (const char* blocker :
         {"data/applications", "data/kio", "data/nautilus", "data/nemo", "config/Thunar"})
        Tree.AddFile(QLatin1String(blocker), "kein Ordner");
    // Five blocking files yield six failures. The single data/nemo file blocks both nemo action
    // files, and each of the six target files counts once.
    EXPECT_EQ(RegisterContextMenu(Program, Id, MenuText), 6);
    EXPECT_FALSE(IsContextMenuRegistered(Id));

    // A second tree, in which unregistering meets files it finds but cannot remove.
    Ostwerk::Test::TTempTree other;
    qputenv("XDG_DATA_HOME", QFile::encodeName(other.Path("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(other.Path("config")));
    // Folders in the place of the files, and an action list that is no XML, cannot be removed.
    for (const char* blocker :
         {"data/kio/servicemenus/fyndra3.desktop/x", "data/nemo/actions/fyndra3.nemo_action/x",
          "data/nemo/actions/fyndra3-folder.nemo_action/x"})
        other.AddFile(QLatin1String(blocker));
    // The action element is never closed, so the file is not well-formed XML.
    const QByteArray broken = "<actions><action><unique-id>Fyndra3</unique-id></actions>";
    other.AddFile(QStringLiteral("config/Thunar/uca.xml"), broken);
    // Four failures: the three folders standing where files belong, and the unreadable uca.xml.
    // The absent desktop entry and script do not count.
    EXPECT_EQ(UnregisterContextMenu(Id), 4);
    EXPECT_EQ(ReadAll(other.Path("config/Thunar/uca.xml")), broken)
        << "a file it cannot read stays as it was";
    const QString ownScript =
        other.AddFile(QStringLiteral("data/nautilus/scripts/") + MenuText, "#!/bin/sh\nmeins\n");
    // Five failures: the three folders, the unreadable uca.xml, and the script whose name is
    // already taken by the user's own file. Only the applications entry can be written.
    EXPECT_EQ(RegisterContextMenu(Program, Id, MenuText), 5);
    EXPECT_EQ(ReadAll(ownScript), "#!/bin/sh\nmeins\n") << "the user's own script of that name stays";
}

TEST_F(ContextMenuTest, AProgramOnANetworkFileSystemIsRefusedBeforeAnythingIsWritten) {
    QString asked;
    // The hook records the path it is asked about and calls it a network path.
    SetNetworkPathTest([&](const QString& path) {
        asked = path;
        return true;
    });
    try {
        RegisterContextMenu(Program, Id, MenuText);
        ADD_FAILURE() << "no error";
    } catch (const EArgumentError& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral(
                "Der Kontextmenüeintrag im Dateimanager sollte nicht auf einen Netzwerkpfad verweisen!"));
    }
    // The check receives the program path as passed, and it runs before any folder is created.
    EXPECT_EQ(asked, Program);
    EXPECT_FALSE(QFileInfo::exists(Tree.Path("data")));
    EXPECT_FALSE(QFileInfo::exists(Tree.Path("config")));
}

TEST_F(ContextMenuTest, AnIdThatCannotNameAFileIsRefused) {
    // An empty id, an id with a parent-folder step, and an id starting with a dot are refused by
    // both calls.
    for (const char* id : {"", "../x", ".versteckt"}) {
        EXPECT_THROW(RegisterContextMenu(Program, QLatin1String(id), MenuText), EArgumentError) << id;
        EXPECT_THROW(UnregisterContextMenu(QLatin1String(id)), EArgumentError) << id;
    }
    EXPECT_FALSE(QFileInfo::exists(Tree.Path("data")));
}

TEST_F(ContextMenuTest, TheDesktopEntryPassesTheValidatorWhateverTheProgramsName) {
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
    // The folder name holds a quote, a dollar sign, a percent sign and a backslash, all of which
    // need escaping in an Exec value.
    const QString odd = Tree.AddFile(QStringLiteral("a \"b\" $c 100% \\d/fyndra"));
    ASSERT_EQ(RegisterContextMenu(odd, Id, MenuText), 0);
    // The KDE service menu is KDE's own format, outside the desktop entry rules.
    QProcess run;
    run.start(validator, {Data("applications/fyndra.desktop")});
    // Waits at most 30 seconds, so a hanging validator fails the test instead of stalling it.
    ASSERT_TRUE(run.waitForFinished(30000));
    const QByteArray output = run.readAllStandardOutput() + run.readAllStandardError();
    EXPECT_EQ(run.exitCode(), 0) << output.data();
    EXPECT_FALSE(output.contains("error:")) << output.data();
}

} // namespace
} // namespace Ostwerk
