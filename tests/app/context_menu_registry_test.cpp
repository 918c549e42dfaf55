/*
 * Tests registering, checking and removing the Explorer context-menu entry against a registry held
 * in memory. TMemoryRegistry stores values per root and key, and counts a key as present when it
 * or any subkey is stored. Writes can be made to fail and chosen keys can refuse deletion. The
 * tests check the written values, the failure counts the calls return, refusal of network paths
 * and that removal spares other programs' keys.
 */
#include "app/context_menu_registry.h"
#include "base/errors.h"
#include "support/qt_printers.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace Ostwerk {
namespace {

// A registry in memory; writes and deletions fail where a test says so.
class TMemoryRegistry : public IRegistry {
public:
    using TKey = std::pair<TRegistryRoot, QString>;
    // Each root and key pair maps value names to data; the empty name is the key's default value.
    std::map<TKey, std::map<QString, QString>> Keys;
    // When it answers true the write stores nothing and returns false.
    std::function<bool(TRegistryRoot, const QString& key, const QString& name)> FailWrite;
    std::set<TKey> Undeletable;
    // Counts every write attempt, failed ones included.
    int Writes = 0;

    bool WriteString(TRegistryRoot root, const QString& key, const QString& name,
                     const QString& data) override {
        ++Writes;
        if (FailWrite && FailWrite(root, key, name)) return false;
        Keys[{root, key}][name] = data;
        return true;
    }
    bool KeyExists(TRegistryRoot root, const QString& key) override {
        // A subkey only matches after a backslash, so "*\\shell\\Fyndra30" never makes
        // "*\\shell\\Fyndra3" present.
        for (const auto& [stored, values] : Keys)
            if (stored.first == root &&
                (stored.second == key || stored.second.startsWith(key + QLatin1Char('\\'))))
                return true;
        return false;
    }
    bool DeleteKeyTree(TRegistryRoot root, const QString& key) override {
        // A missing key throws, so removing an entry that is not there passes only if the code
        // checks first.
        if (!KeyExists(root, key)) throw EInOutError(QStringLiteral("kein Schlüssel ") + key);
        // Only keys named exactly in Undeletable refuse; their subkeys are not looked at.
        if (Undeletable.count({root, key})) return false;
        std::erase_if(Keys, [&](const auto& item) {
            return item.first.first == root &&
                   (item.first.second == key || item.first.second.startsWith(key + QLatin1Char('\\')));
        });
        return true;
    }
    QString Value(TRegistryRoot root, const QString& key, const QString& name = QString()) const {
        const auto found = Keys.find({root, key});
        // Separate markers tell a missing key from a missing value in a failed expectation.
        if (found == Keys.end()) return QStringLiteral("<kein Schlüssel>");
        const auto value = found->second.find(name);
        return value == found->second.end() ? QStringLiteral("<kein Wert>") : value->second;
    }
};

const QString Program = QStringLiteral("C:\\Programme\\Fyndra\\Fyndra.exe");
const QString Id = QStringLiteral("Fyndra3");
const QString Text = QStringLiteral("Fyndra V.3...");

TEST(RegistryContextMenu, WritesTheEntryBelowBothRootsForEveryClassKey) {
    TMemoryRegistry registry;
    EXPECT_EQ(RegisterContextMenu(Program, Id, Text, registry), 0);
    // The directory background gets %V, every other class key %1.
    const std::vector<std::pair<const char*, const char*>> classKeys{
        {"*\\shell\\Fyndra3", "%1"},         {"Directory\\background\\shell\\Fyndra3", "%V"},
        {"Directory\\shell\\Fyndra3", "%1"}, {"Drive\\shell\\Fyndra3", "%1"},
        {"Folder\\shell\\Fyndra3", "%1"},
    };
    for (const auto& [classKey, placeholder] : classKeys) {
        // Each key is written twice: directly below the classes root and below SOFTWARE\Classes of
        // the local machine.
        for (const auto& [root, prefix] : {std::pair{TRegistryRoot::ClassesRoot, ""},
                                           std::pair{TRegistryRoot::LocalMachine, "SOFTWARE\\Classes\\"}}) {
            const QString key = QString::fromLatin1(prefix) + QString::fromLatin1(classKey);
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(registry.Value(root, key), Text);
            EXPECT_EQ(registry.Value(root, key, QStringLiteral("Icon")),
                      QStringLiteral("\"C:\\Programme\\Fyndra\\Fyndra.exe\",0"));
            EXPECT_EQ(registry.Value(root, key + QStringLiteral("\\command")),
                      QStringLiteral("C:\\Programme\\Fyndra\\Fyndra.exe /paths=\"") +
                          QString::fromLatin1(placeholder) + QLatin1Char('"'));
        }
    }
    // 5 class keys × 2 roots × (entry key + command subkey) = 20 keys.
    EXPECT_EQ(registry.Keys.size(), 20u);
    EXPECT_TRUE(IsContextMenuRegistered(Id, registry));

    // Registering again overwrites the same values.
    EXPECT_EQ(RegisterContextMenu(Program, Id, Text, registry), 0);
    EXPECT_EQ(registry.Keys.size(), 20u);
}

TEST(RegistryContextMenu, EveryFailedDefaultValueCountsAndAFailedIconEndsTheRegistration) {
    struct Case {
        const char* Name;
        std::function<bool(TRegistryRoot, const QString&, const QString&)> Fail;
        int Expected;
    };
    // Expected counts: 10 entry keys and 10 command keys each have a default value, so 20. The
    // local machine half of those gives 10. The command keys alone give 10.
    const std::vector<Case> cases{
        {"every default value",
         [](TRegistryRoot, const QString&, const QString& name) { return name.isEmpty(); }, 20},
        {"machine-wide default values (no administrator rights)",
         [](TRegistryRoot root, const QString&, const QString& name) {
             return root == TRegistryRoot::LocalMachine && name.isEmpty();
         },
         10},
        {"the commands only",
         [](TRegistryRoot, const QString& key, const QString&) {
             return key.endsWith(QLatin1String("\\command"));
         },
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemoryRegistry registry;
        registry.FailWrite = c.Fail;
        EXPECT_EQ(RegisterContextMenu(Program, Id, Text, registry), c.Expected);
    }

    TMemoryRegistry registry;
    // Unlike the default values, a failed Icon write throws EInOutError instead of being counted.
    registry.FailWrite = [](TRegistryRoot root, const QString&, const QString& name) {
        return root == TRegistryRoot::LocalMachine && name == QLatin1String("Icon");
    };
    EXPECT_THROW(RegisterContextMenu(Program, Id, Text, registry), EInOutError);
}

TEST(RegistryContextMenu, ProgramOnANetworkPathIsRefusedBeforeAnyWrite) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"\\\\server\\freigabe\\Fyndra.exe", true},
        {"\\\\?\\UNC\\server\\freigabe\\Fyndra.exe", true},
        {"\\\\?\\unc\\server\\freigabe\\Fyndra.exe", true},
        {"//server/freigabe/Fyndra.exe", true},
        {"\\\\?\\C:\\Programme\\Fyndra.exe", false},
        {"C:\\Programme\\Fyndra\\Fyndra.exe", false},
    };
    for (const auto& [program, refused] : cases) {
        SCOPED_TRACE(program);
        TMemoryRegistry registry;
        if (!refused) {
            EXPECT_EQ(RegisterContextMenu(QString::fromUtf8(program), Id, Text, registry), 0);
            continue;
        }
        try {
            RegisterContextMenu(QString::fromUtf8(program), Id, Text, registry);
            ADD_FAILURE() << "accepted";
        } catch (const EArgumentError& error) {
            EXPECT_EQ(error.Message(),
                      QStringLiteral("Der Kontextmenüeintrag im Windows-Explorer sollte nicht auf einen "
                                     "Netzwerkpfad verweisen!"));
        }
        // No write attempt at all proves the check runs before the first write.
        EXPECT_EQ(registry.Writes, 0);
    }
}

TEST(RegistryContextMenu, RemovalDeletesEveryKeyAndCountsTheOnesThatStay) {
    TMemoryRegistry registry;
    // Another program's entry below the same shell key must outlive the removal.
    registry.Keys[{TRegistryRoot::ClassesRoot, QStringLiteral("*\\shell\\Anderes")}][QString()] =
        QStringLiteral("x");
    ASSERT_EQ(RegisterContextMenu(Program, Id, Text, registry), 0);
    EXPECT_EQ(UnregisterContextMenu(Id, registry), 0);
    EXPECT_FALSE(IsContextMenuRegistered(Id, registry));
    EXPECT_EQ(registry.Keys.size(), 1u); // another program's entry stays
    // Nothing there: no failure.
    EXPECT_EQ(UnregisterContextMenu(Id, registry), 0);

    ASSERT_EQ(RegisterContextMenu(Program, Id, Text, registry), 0);
    // Two keys refuse deletion, so removal reports 2 and the entry still counts as registered.
    registry.Undeletable = {
        {TRegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Classes\\Drive\\shell\\Fyndra3")},
        {TRegistryRoot::ClassesRoot, QStringLiteral("*\\shell\\Fyndra3")}};
    EXPECT_EQ(UnregisterContextMenu(Id, registry), 2);
    EXPECT_TRUE(IsContextMenuRegistered(Id, registry));
}

} // namespace
} // namespace Ostwerk
